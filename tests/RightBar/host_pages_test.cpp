/*
 * Drives two pages of the right-hand panel, the one for items bound to a workbook column and the
 * one for serial-number items, and checks what the widgets, the scene's items and the undo stack
 * hold after an action. A test opens or imports items, selects them so that the panel shows the
 * wanted page, then types, clicks or emits signals. The base fixture supplies the page accessors
 * and the workbook import. Some fixtures add recording pages that write to the shared log
 * Tests::Calls, while others run with the real code pages. Converting an item changes its kind, so
 * tests fetch it from the scene and select it again afterwards.
 */
#include "Data/data_excel_document.h"
#include "Data/data_excel_selected.h"
#include "Dialog/confirm.h"
#include "Database/global.h"
#include "Dialog/select_data.h"
#include "Graphics/items/item_excel.h"
#include "Graphics/items/item_serial_number.h"
#include "RightBar/bar_code.h"
#include "RightBar/excel.h"
#include "RightBar/qr_code.h"
#include "RightBar/rfid.h"
#include "RightBar/serial_number_format_view.h"
#include "RightBar/serial_number.h"
#include "styles/style_RightBar.h"
#include "support/press_button.h"
#include "support/recording_page.h"
#include "support/scene_fixture.h"
#include "support/fake_http_server.h"
#include "support/test_artifacts.h"
#include "support/toast_recorder.h"
#include "text_pages_window.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/combo_box.h"
#include "ui/widgets/label.h"
#include "ui/widgets/line_edit.h"
#include "ui/widgets/number_picker.h"
#include "ui/widgets/text_switch_editor.h"
#include "ui/widgets/toast.h"

#include <QtCore/QFile>
#include <QtGui/QValidator>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTextEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using Graphics::Item::Excel;
using Kind = Core::GraphicsType;

// The window with the panel's own pages.
class HostWindow : public Tests::TextPagesWindow {
protected:
	void SetUp() override {
		// Cleared ahead of the base set-up, so the log starts without entries from an earlier test
		// but keeps whatever is recorded while the window is being built.
		Tests::Calls.clear();
		TextPagesWindow::SetUp();
	}

	// The cast yields null when the panel holds no page of this type under the id. excel()
	// dereferences the result directly, so it needs the page to be present.
	[[nodiscard]] RightBar::Excel *excelPage() const {
		return dynamic_cast<RightBar::Excel*>(
			panel()->getPage(RightBar::ExcelPage));
	}
	[[nodiscard]] RightBar::Excel::Inner *excel() const {
		return excelPage()->inner();
	}
	[[nodiscard]] RightBar::SerialNumber::Inner *serial() const {
		return dynamic_cast<RightBar::SerialNumber*>(
			panel()->getPage(RightBar::SerialNumberPage))->inner();
	}
	// Walks the live scene on every call and keeps the items that are of the Excel class and also
	// report a workbook match. The result therefore follows conversions, undo and unlinking, where
	// a stored pointer or list would not.
	[[nodiscard]] QList<Excel*> bound() const {
		auto result = QList<Excel*>();
		for (const auto item : scene()->itemList(false)) {
			const auto excel = dynamic_cast<Excel*>(item);
			if (excel && excel->isMatchExcel()) {
				result.push_back(excel);
			}
		}
		return result;
	}
	// Binds column 0 of a workbook of `rows` under a header through the
	// scene's import and its data-selection dialog.
	void bindWorkbook(const std::vector<QString> &rows, int columns = 1) {
		// The header goes in as row 0 and the data follows it. Three data rows thus make a sheet
		// of four rows, numbered 0 to 3.
		auto sheet = Data::DataSheet();
		sheet.rows.push_back(std::vector<QString>(columns, "Name"));
		for (const auto &row : rows) {
			sheet.rows.push_back(std::vector<QString>(columns, row));
		}
		_workbook = _dir.filePath("people.xlsx");
		Data::DataExcelDocument(
			_workbook,
			true,
			Core::Settings::Language::English).createExcelFile({ &sheet });
		auto selected = std::make_shared<Data::DataExcelSelected>();
		// Counts from 1 to leave the header row out: with three data rows the selected set is 1,
		// 2, 3.
		for (auto i = 1; i <= int(rows.size()); ++i) {
			selected->selectedRows.insert(i);
		}
		for (auto column = 0; column != columns; ++column) {
			selected->sheetColTypes.push_back({ { { Kind::Text, 0 } } });
			selected->setColSelected(column);
		}
		scene()->importExcel("people.xlsx", _workbook, selected, nullptr, nullptr);
		// The import continues in this dialog, and nothing is bound until it is confirmed. A
		// failed ASSERT leaves this helper alone and not the calling test, which is how googletest
		// treats fatal checks in a subroutine.
		const auto dialog = topDialog<Dialog::SelectData>();
		ASSERT_NE(dialog, nullptr);
		Tests::PressButton(*dialog, "Confirm");
		// Binding may finish after the dialog's button press, so events are pumped for up to five
		// seconds. Once this passes, callers can take bound().front().
		ASSERT_TRUE(Tests::SpinUntil([&] { return !bound().isEmpty(); }, 5000));
	}
	// Emits the list's signal by hand, without moving its current row and even if the list is
	// disabled. The rows are 0 for text, 1 for barcode, 2 for QR code and 3 for RFID.
	void pickKind(int index) {
		Q_EMIT excel()->kindList()->currentIndexChanged(index);
	}

	// Full path of the file written by bindWorkbook, kept so that a test can delete the workbook
	// after binding.
	QString _workbook;

};

// The barcode, 2-D code and RFID pages are recording pages of a fixed
// height here.
class HostPagesTest : public HostWindow {
protected:
	// The page number opens a log line: "7 bind 1" comes from the barcode page and "8 check B2"
	// from the QR code page. As a fixture member this is constructed before SetUp runs, so it is
	// in place when the window is built.
	Tests::RecordingPages _codePages{ { 7, 8, 12 }, 120 };

};

TEST_F(HostPagesTest, BoundTextShowsItsCellAsTextAndConverts) {
	open<Excel>({});
	// A cell that would become bold text and a picture if the content box read it as rich text.
	const auto markup = QString("<b>x</b><img src='leak.png'>");
	bindWorkbook({ "Anna\nBerg", QString(32767, 'w'), markup });
	const auto item = bound().front();
	ASSERT_TRUE(select({ item }, RightBar::ExcelPage));
	ASSERT_NE(scene()->excelSelected(), nullptr);
	EXPECT_EQ(excel()->sourceBox()->text(), scene()->excelSelected()->realName);
	EXPECT_EQ(excel()->currentPage(), panel()->getPage(RightBar::TextPage));
	EXPECT_EQ(excel()->kindList()->count(), 4);
	EXPECT_EQ(excel()->kindList()->currentIndex(), 0);
	EXPECT_EQ(excel()->contentBox()->toPlainText(), item->text());
	EXPECT_FALSE(excel()->counter()->isVisible());

	// Rows as the user steps through them: markup stays text, and the
	// box never looks for the picture.
	const auto rows = std::vector<QString>{ markup, QString(32767, 'w'), "Anna\nBerg", QString::fromUtf8("\xF0\x9F\x98\x80 ok") };
	for (const auto &row : rows) {
		panel()->setExcelPreviewContent(row);
		EXPECT_EQ(excel()->contentBox()->toPlainText(), row);
		EXPECT_EQ(excel()->contentText(), row);
		// Text inserted as plain has its "<" escaped in the HTML export, so a literal "<img" would
		// appear here if the cell had been parsed as markup.
		EXPECT_FALSE(excel()->contentBox()->document()->toHtml().contains("<img"));
		EXPECT_LE(excel()->contentBox()->height(), st::excelPageStyle.contentMaxHeight);
	}
	panel()->setExcelPreviewContent("Anna\nBerg");
	// Two short lines still fit into the smallest height, while the ten line breaks below make
	// eleven lines and reach the cap.
	EXPECT_EQ(excel()->contentBox()->height(), st::excelPageStyle.contentLineHeight);
	panel()->setExcelPreviewContent(QString(10, '\n'));
	EXPECT_EQ(excel()->contentBox()->height(), st::excelPageStyle.contentMaxHeight);
	panel()->setExcelPreviewContent("A1");
	EXPECT_EQ(excel()->contentBox()->document()->documentMargin(), 0.);
	EXPECT_EQ(excel()->contentBox()->height(), st::excelPageStyle.contentLineHeight);
	EXPECT_TRUE(excel()->contentBox()->styleSheet().contains("#EAEBEF"));
	// A long line wraps: the box grows with the document, within its cap.
	panel()->setExcelPreviewContent(QString(60, 'w'));
	EXPECT_GT(excel()->contentBox()->height(), st::excelPageStyle.contentLineHeight);
	EXPECT_LE(excel()->contentBox()->height(), st::excelPageStyle.contentMaxHeight);

	// The holder lines the embedded page up with the host's rows.
	EXPECT_EQ(excel()->holder()->x(), st::textPageStyle.padding - st::barCodeStyle.padding);
	// The embedded page is measured again with a delay, so the holder's height is compared after a
	// wait.
	QTest::qWait(300);
	EXPECT_EQ(excel()->holder()->height(), panel()->getPage(RightBar::TextPage)->resizeHeight());
	Tests::CheckWidgetShot(*excelPage(), "right_bar_excel_text", excelPage()->size(), {
		{ excel()->errorText()->isVisible() ? QString() : "Data Source", "Data Source",
			st::excelPageStyle.sourceTitle.textFg->color, QRect() },
	});

	// Conversion through the list: one undo step, the new kind embedded.
	const auto before = stack()->count();
	// Drops the calls logged while the rows were stepped through, so that the bind entry looked
	// for below can come from the conversion alone.
	Tests::Calls.clear();
	pickKind(1);
	ASSERT_EQ(stack()->count(), before + 1);
	EXPECT_EQ(stack()->command(stack()->count() - 1)->text(), "Eidt item type");
	// The item is taken from the scene again, because the pointer fetched at the start dates from
	// before the conversion.
	ASSERT_TRUE(select({ bound().front() }, RightBar::ExcelPage));
	EXPECT_EQ(bound().front()->type(), int(Kind::BarCode));
	EXPECT_EQ(excel()->currentPage(), panel()->getPage(RightBar::BarCodePage));
	EXPECT_EQ(excel()->kindList()->currentIndex(), 1);
	// Searches for one entry instead of comparing the whole log, as the conversion and the new
	// selection may record other calls around it.
	EXPECT_NE(std::find(Tests::Calls.begin(), Tests::Calls.end(), "7 bind 1"), Tests::Calls.end());
	// Undo and redo reach only the embedded page.
	Tests::Calls.clear();
	stack()->undo();
	EXPECT_EQ(bound().front()->type(), int(Kind::Text));
	// An entry passes if it starts with "7 undo 27" or does not mention undo at all; "8 undo 27"
	// would fail, since the QR code page is not the embedded one. The 27 is the id that the
	// conversion command carries on the stack.
	for (const auto &call : Tests::Calls) {
		EXPECT_TRUE(call.rfind("7 undo 27", 0) == 0 || call.find("undo") == std::string::npos) << call;
	}
}

TEST_F(HostPagesTest, CodeCountersErrorsAndTheRfidTip) {
	open<Excel>({});
	bindWorkbook({ "A1", "B2" });
	ASSERT_TRUE(select({ bound().front() }, RightBar::ExcelPage));
	pickKind(2);
	ASSERT_TRUE(select({ bound().front() }, RightBar::ExcelPage));
	ASSERT_EQ(bound().front()->type(), int(Kind::QrCode));
	EXPECT_TRUE(excel()->counter()->isVisible());
	// The cell holds "A1", yet the counter reads 0: its text is handed in through
	// updateContentLimit, as the "2/500" further down shows, and is not worked out from the
	// content box.
	EXPECT_EQ(excel()->counter()->text(), "0/500");
	EXPECT_EQ(excel()->contentBox()->height(), st::excelPageStyle.contentMaxHeight);

	// A data row stepped to reaches the embedded page's check.
	Tests::Calls.clear();
	panel()->setExcelPreviewContent("B2");
	// Compares the whole log, so a second check, or a call to another recording page, would fail
	// here.
	EXPECT_EQ(Tests::Calls, (std::vector<std::string>{ "8 check B2" }));
	excelPage()->updateError("Too long");
	EXPECT_TRUE(excel()->errorText()->isVisible());
	EXPECT_TRUE(excel()->errorIcon()->isVisible());
	// Error and counter exclude each other: setting an error hides the counter.
	EXPECT_FALSE(excel()->counter()->isVisible());
	EXPECT_TRUE(excel()->contentBox()->styleSheet().contains("#D43030"));
	QCoreApplication::processEvents();
	Tests::CheckWidgetShot(*excelPage(), "right_bar_excel_qrcode_error", excelPage()->size(), {
		{ excel()->errorText()->text(), "Too long", st::errorLabel.textFg->color, excel()->errorText()->geometry() },
	});
	// Clearing the error does not bring the counter back. It returns when the embedded page next
	// reports a length through updateContentLimit.
	excelPage()->updateError(QString());
	EXPECT_FALSE(excel()->errorText()->isVisible());
	EXPECT_FALSE(excel()->counter()->isVisible());
	EXPECT_TRUE(excel()->contentBox()->styleSheet().contains("#EAEBEF"));
	excelPage()->updateContentLimit("2/500");
	EXPECT_TRUE(excel()->counter()->isVisible());
	EXPECT_EQ(excel()->counter()->text(), "2/500");

	pickKind(3);
	ASSERT_TRUE(select({ bound().front() }, RightBar::ExcelPage));
	ASSERT_EQ(bound().front()->type(), int(Kind::Rfid));
	EXPECT_TRUE(excel()->rfidTip()->isVisible());
	EXPECT_LT(excel()->rfidTip()->y(), excel()->sourceBox()->y());
	EXPECT_EQ(excel()->kindList()->currentIndex(), 3);
	EXPECT_FALSE(excel()->counter()->isVisible());
	EXPECT_EQ(excel()->contentBox()->height(), st::excelPageStyle.contentMaxHeight);
	QCoreApplication::processEvents();
	const auto tip = excel()->rfidTip()->findChild<Ui::Label*>();
	ASSERT_NE(tip, nullptr);
	// The label's position is relative to the tip, whereas the picture is taken of the whole page,
	// so the rectangle is mapped into page coordinates.
	Tests::CheckWidgetShot(*excelPage(), "right_bar_excel_rfid", excelPage()->size(), {
		{ tip->text(), "Use an RFID printer and official RFID labels for RFID printing.",
			st::rfidPageStyle.noticeLabel.textFg->color,
			QRect(excel()->rfidTip()->mapTo(excelPage(), tip->pos()), tip->size()) },
	});

	// Idle after a bind: no layout pass wakes the form.
	QTest::qWait(600);
	const auto passes = excel()->layoutPasses();
	QTest::qWait(2000);
	EXPECT_EQ(excel()->layoutPasses(), passes);
}

TEST_F(HostPagesTest, SeveralBoundTextsHideTheirContent) {
	auto elements = std::vector<json11::Json>();
	for (auto i = 0; i != 2; ++i) {
		elements.push_back(element("text_excel_fixed.json", { { "mirrorId", "" } }));
	}
	const auto items = open<Excel>(elements);
	ASSERT_EQ(items.size(), 2);
	// With two items selected there is no single cell to show, so the content box is both hidden
	// and emptied.
	ASSERT_TRUE(select({ items[0], items[1] }, RightBar::ExcelPage));
	ASSERT_TRUE(excel()->isMultiple());
	EXPECT_FALSE(excel()->contentBox()->isVisible());
	EXPECT_TRUE(excel()->contentBox()->toPlainText().isEmpty());
	EXPECT_FALSE(excel()->counter()->isVisible());
	// A length reported by an embedded page must not make the counter visible while several items
	// are selected.
	excelPage()->updateContentLimit("3/500");
	EXPECT_FALSE(excel()->counter()->isVisible());
}

TEST_F(HostPagesTest, ContinuousStockOffersNoRfid) {
	// Has to be set before open, because the label built there takes its type from it, which the
	// check of labelType confirms.
	_editorType = 1;
	const auto items = open<Excel>({
		element("text_excel_fixed.json", { { "mirrorId", "" } }),
		element("text_serial.json", { { "mirrorId", "" } }),
	});
	ASSERT_EQ(items.size(), 2);
	ASSERT_EQ(scene()->label().labelType, 1);
	ASSERT_TRUE(select({ items[0] }, RightBar::ExcelPage));
	// RFID is the last of the four rows, so leaving it out keeps the other rows in place: row 2 is
	// still the QR code.
	ASSERT_EQ(excel()->kindList()->count(), 3);
	EXPECT_EQ(excel()->kindList()->itemText(2), "QR code");
	ASSERT_TRUE(select({ items[1] }, RightBar::SerialNumberPage));
	const auto serial = dynamic_cast<RightBar::SerialNumber*>(
		panel()->getPage(RightBar::SerialNumberPage))->inner();
	// Here the button still exists and is merely hidden, unlike the kind list above, which has no
	// RFID row at all.
	EXPECT_FALSE(serial->chooser()->button(RightBar::RfidPage)->isVisible());
	EXPECT_TRUE(serial->chooser()->button(RightBar::QrCodePage)->isVisible());
}

TEST_F(HostPagesTest, LockedItemsRefuseTheConversion) {
	open<Excel>({});
	bindWorkbook({ "A1" });
	const auto item = bound().front();
	ASSERT_TRUE(select({ item }, RightBar::ExcelPage));
	// Created before the lock is set, so that it is already listening when the refused conversion
	// raises its message.
	auto toasts = Tests::ToastRecorder();
	item->setLocked(true);
	// The item stays selected while it is locked, so the page has to follow the change of the lock
	// without a new selection.
	EXPECT_FALSE(excel()->kindList()->isEnabled());
	const auto before = stack()->count();
	// The emitted signal gets past the disabled list and reaches the handler, which must check the
	// lock itself: no command, no change of kind, and a warning instead.
	pickKind(1);
	EXPECT_EQ(stack()->count(), before);
	EXPECT_EQ(item->type(), int(Kind::Text));
	EXPECT_EQ(excel()->kindList()->currentIndex(), 0);
	ASSERT_FALSE(toasts.shown.empty());
	EXPECT_EQ(toasts.shown.back().text, "Elements locked");
	EXPECT_EQ(toasts.shown.back().type, Ui::Toast::Warning);
	item->setLocked(false);
	EXPECT_TRUE(excel()->kindList()->isEnabled());
}

TEST_F(HostPagesTest, UnlinkAsksAndEmptiesTheHistory) {
	open<Excel>({});
	bindWorkbook({ "A1" });
	ASSERT_TRUE(select({ bound().front() }, RightBar::ExcelPage));
	excel()->unlinkButton()->clicked(Qt::NoModifier, Qt::LeftButton);
	auto confirm = topDialog<Dialog::Confirm>();
	ASSERT_NE(confirm, nullptr);
	EXPECT_EQ(confirm->args().text, "Disconnect from Excel data source?");
	EXPECT_EQ(
		confirm->args().subText,
		"Once disconnected, template content becomes fixed.");
	EXPECT_EQ(
		confirm->args().confirmStyle.size,
		st::disconnectExcelConfirm.size);
	EXPECT_TRUE(confirm->args().options
		== Dialog::LayerOptions(Dialog::LayerOption::Push));
	// Cancelling must leave binding and data selection as they were. The wait for the dialog to
	// disappear matters, since topDialog could otherwise return this old dialog after the second
	// click.
	Tests::PressButton(*topLayer(), "Cancel");
	ASSERT_TRUE(Tests::SpinUntil([&] { return topDialog<Dialog::Confirm>() == nullptr; }, 3000));
	EXPECT_EQ(bound().size(), 1);
	EXPECT_NE(scene()->excelSelected(), nullptr);

	excel()->unlinkButton()->clicked(Qt::NoModifier, Qt::LeftButton);
	confirm = topDialog<Dialog::Confirm>();
	ASSERT_NE(confirm, nullptr);
	Tests::PressButton(*topLayer(), "Confirm");
	// Checked straight after the button press without pumping events, so the unlinking has to
	// finish within the click.
	EXPECT_TRUE(bound().isEmpty());
	EXPECT_EQ(scene()->excelSelected(), nullptr);
	// The history is emptied as well, so undo cannot lead back to a step made while the item was
	// still bound.
	EXPECT_EQ(stack()->count(), 0);
}

TEST_F(HostPagesTest, ChoosingDataAgainReopensTheWorkbookOrTellsItIsGone) {
	open<Excel>({});
	bindWorkbook({ "A1" });
	ASSERT_TRUE(select({ bound().front() }, RightBar::ExcelPage));
	// The item stays bound when its file is deleted, so the page and its button remain usable and
	// the missing workbook is noticed at the click.
	QFile::remove(_workbook);
	const auto button = excel()->sourceBox()->findChild<Ui::IconButton*>();
	ASSERT_NE(button, nullptr);
	button->clicked(Qt::NoModifier, Qt::LeftButton);
	EXPECT_EQ(topDialog<Dialog::SelectData>(), nullptr);
	// Some layer must still come up in place of the selection dialog, so the user's click does not
	// end in silence.
	EXPECT_NE(topLayer(), nullptr);
}

// Helpers for the serial-number page, without recording pages, so that one fixture can add them
// and another can run with the real code pages.
class SerialPageBase : public HostWindow {
protected:
	QList<Excel*> serials(std::vector<json11::Json> elements) {
		// A json11 value cannot be changed in place, so its object is copied, altered and assigned
		// back. The vector is taken by value, which keeps the caller's elements untouched.
		for (auto &element : elements) {
			auto object = element.object_items();
			object["mirrorId"] = "";
			element = object;
		}
		const auto items = open<Excel>(std::move(elements));
		return items;
	}
	// Replaces the field's text through real key events, so validators and live updates run for
	// each character. Focus stays in the field afterwards: the edit is not on the undo stack until
	// the test moves the focus away or presses Return.
	void typeInto(QLineEdit *field, const QString &text) {
		focus(field);
		field->selectAll();
		QTest::keyClick(field, Qt::Key_Delete);
		QTest::keyClicks(field, text);
	}
	void leave() {
		focus(serial()->chooser());
		serial()->setFocus();
		QApplication::setActiveWindow(serial()->window());
		QCoreApplication::processEvents();
	}
	// The page in the assembled panel once the re-measure has run.
	void shot(const QString &name) {
		QTest::qWait(300);
		const auto page = panel()->getPage(RightBar::SerialNumberPage);
		// Looks among the direct children of the page's inner widget, so a label of the same text
		// inside an embedded page is not picked up. If none matches, the entry carries an empty
		// text and an empty rectangle.
		const auto label = [&](const char *text) {
			for (const auto child : serial()->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
				if (child->text() == QString(text)) {
					return Tests::ShotText{ child->text(), text, QColor("#1F2124"),
						QRect(child->mapTo(page, QPoint()), child->size()) };
				}
			}
			return Tests::ShotText{ QString(), text, QColor("#1F2124"), QRect() };
		};
		Tests::CheckWidgetShot(*page, name, page->size(), {
			label("Data Format"), label("Starting Value"), label("Number Length"),
		});
	}
	// Counts the commands with id 53, the ones that carry serial parameters. QUndoStack::count
	// includes undone commands until a new push drops them, so undo alone does not lower the
	// result.
	[[nodiscard]] int serialSteps() const {
		auto result = 0;
		for (auto i = 0; i != stack()->count(); ++i) {
			result += (stack()->command(i)->id() == 53) ? 1 : 0;
		}
		return result;
	}

};

class SerialPageTest : public SerialPageBase {
protected:
	// Stands in for the code pages as in the workbook tests, so conversions here embed recorders
	// in place of the real pages.
	Tests::RecordingPages _codePages{ { 7, 8, 12 }, 120 };

};

TEST_F(SerialPageTest, StartValueRaisesTheLengthAndCommitsBothOnce) {
	const auto items = serials({ element("text_serial.json", {
		{ "serialNoStart", 1 }, { "serialNoLength", 1 },
		{ "serialNoIndex", 0 }, { "serialNoPrefix", "" },
		{ "serialNoSuffix", "" }, { "serialNoIncrement", 1 } }) });
	ASSERT_EQ(items.size(), 1);
	const auto item = items.front();
	ASSERT_TRUE(select({ item }, RightBar::SerialNumberPage));
	const auto start = serial()->startInput();
	const auto picker = serial()->lengthPicker();
	EXPECT_EQ(start->text(), "1");
	EXPECT_EQ(serial()->currentPage(), panel()->getPage(RightBar::TextPage));

	typeInto(start, "12345");
	// The number length may not be smaller than the digits of the start value: typing 12345 lifts
	// both the minimum and the value from 1 to 5.
	EXPECT_EQ(picker->minimum(), 5);
	EXPECT_EQ(picker->value(), 5);
	// The item follows each key at once, but the undo stack does not: nothing is recorded while
	// the field keeps the focus.
	EXPECT_EQ(item->text(), "12345");
	EXPECT_EQ(serialSteps(), 0);
	QTest::keyClick(start, Qt::Key_Backspace);
	// Removing a digit leaves 1234 and lowers the minimum to 4, but the length stays at 5: it is
	// raised on demand and not reduced again.
	EXPECT_EQ(picker->minimum(), 4);
	EXPECT_EQ(picker->value(), 5);
	QTest::keyClicks(start, "5");
	focus(serial()->incrementInput());
	// All the typing since the field was entered becomes one command when the focus leaves.
	ASSERT_EQ(serialSteps(), 1);
	EXPECT_EQ(stack()->command(stack()->count() - 1)->text(), "SerialNumber Parms");
	// Shows in the view's document.
	EXPECT_EQ(layers().front()["serialNoStart"].int_value(), 12345);

	// One undo restores both start value and length, so the raised length has to travel in the
	// same command as the start value.
	stack()->undo();
	EXPECT_EQ(item->serialStart(), 1);
	EXPECT_EQ(item->serialLength(), 1);
	EXPECT_EQ(start->text(), "1");
	EXPECT_EQ(picker->value(), 1);

	// Zeros, an empty box, and a value put back before leaving.
	typeInto(start, "000");
	// Leading zeros collapse while typing, so "000" ends as a single "0".
	EXPECT_EQ(start->text(), "0");
	typeInto(start, "");
	focus(serial()->incrementInput());
	// Leaving the box empty brings back 1, and not the 0 that was typed in between.
	EXPECT_EQ(start->text(), "1");
	const auto steps = serialSteps();
	typeInto(start, "77");
	typeInto(start, "1");
	focus(serial()->incrementInput());
	// The field ends on the value it had before the edit, so the detour through 77 records no
	// command.
	EXPECT_EQ(serialSteps(), steps);
	shot("right_bar_serial_text");
}

TEST_F(SerialPageTest, AffixesIncrementAndLength) {
	const auto items = serials({ element("text_serial.json", {
		{ "serialNoIncrement", 5000 }, { "serialNoPrefix", "" } }) });
	ASSERT_EQ(items.size(), 1);
	const auto item = items.front();
	ASSERT_TRUE(select({ item }, RightBar::SerialNumberPage));
	const auto increment = serial()->incrementInput();
	EXPECT_EQ(increment->text(), "5000");
	// The loaded 5000 is shown as it is until the field is entered and left. Then it is cut to
	// 1000, and the item takes the new value without an undo step.
	focus(increment);
	focus(serial()->startInput());
	EXPECT_EQ(increment->text(), "1000");
	EXPECT_EQ(item->serialIncrement(), 1000);
	EXPECT_EQ(serialSteps(), 0);

	const auto prefix = serial()->prefixInput();
	// The style follows the content: the grey belongs to an empty prefix and gives way to the dark
	// colour once there is text.
	EXPECT_TRUE(prefix->styleSheet().contains("#CCCCCC"));
	typeInto(prefix, "abcdefghijk");
	// Eleven letters are typed and the eleventh is refused, so ten is the limit.
	EXPECT_EQ(prefix->text(), "abcdefghij");
	EXPECT_TRUE(prefix->styleSheet().contains("#1F2124"));
	const auto validator = prefix->validator();
	auto pos = 0;
	auto emoji = QString::fromUcs4(U"\U0001F600");
	// U+1F600 is the first code point of the Unicode emoticons block, which ends at U+1F64F. The
	// second probe, U+1F650, lies just past the block and is accepted.
	EXPECT_EQ(validator->validate(emoji, pos), QValidator::Invalid);
	auto outside = QString::fromUcs4(U"\U0001F650");
	EXPECT_EQ(validator->validate(outside, pos), QValidator::Acceptable);
	QTest::keyClick(prefix, Qt::Key_Return);
	// Return commits the prefix. Leaving the field afterwards finds nothing new and must not add a
	// second command.
	EXPECT_EQ(serialSteps(), 1);
	focus(serial()->startInput());
	EXPECT_EQ(serialSteps(), 1);
	EXPECT_EQ(item->serialPrefix(), "abcdefghij");

	// Digits only in the counter fields.
	typeInto(serial()->startInput(), "-4a");
	// Of "-4a" the sign and the letter are refused, which leaves "4".
	EXPECT_EQ(serial()->startInput()->text(), "4");

	const auto picker = serial()->lengthPicker();
	const auto steps = serialSteps();
	picker->setValue(10, false);
	picker->plusButton()->clicked(Qt::NoModifier, Qt::LeftButton);
	// Ten is the top of the picker, so plus changes nothing there. Of the calls made since the
	// steps were counted, only the press of minus, from 10 to 9, adds a command.
	EXPECT_EQ(picker->value(), 10);
	picker->minusButton()->clicked(Qt::NoModifier, Qt::LeftButton);
	EXPECT_EQ(picker->value(), 9);
	EXPECT_EQ(serialSteps(), steps + 1);
	EXPECT_EQ(item->serialLength(), 9);
	stack()->undo();
	EXPECT_EQ(item->serialLength(), 10);
	EXPECT_EQ(picker->value(), 10);
	EXPECT_TRUE(prefix->styleSheet().startsWith("QLineEdit#specialPrefix{color: #1F2124 !important; border-radius: 4px;}"));
}

TEST_F(SerialPageTest, SeveralItemsUndoEachToItsOwnValues) {
	// The items differ in start value, prefix and length, so an undo that wrote the first item's
	// values to all of them would show. The third one is locked and must stay out of the edit.
	const auto items = serials({
		element("text_serial.json", { { "serialNoStart", 3 }, { "serialNoPrefix", "P" }, { "serialNoLength", 3 } }),
		element("text_serial.json", { { "serialNoStart", 8 }, { "serialNoPrefix", "Q" }, { "serialNoLength", 4 } }),
		element("text_serial.json", { { "serialNoStart", 9 }, { "locked", true } }),
	});
	ASSERT_EQ(items.size(), 3);
	ASSERT_TRUE(select({ items[0], items[1], items[2] }, RightBar::SerialNumberPage));
	// The inputs show the values of the first selected item.
	EXPECT_EQ(serial()->startInput()->text(), "3");
	typeInto(serial()->startInput(), "50");
	EXPECT_EQ(items[2]->serialStart(), 9);
	focus(serial()->incrementInput());
	ASSERT_EQ(serialSteps(), 1);
	// The typed 50 reaches both unlocked items through one command. It has two digits, fewer than
	// their lengths of 3 and 4, so neither length has to grow.
	EXPECT_EQ(items[0]->serialStart(), 50);
	EXPECT_EQ(items[1]->serialStart(), 50);
	EXPECT_EQ(items[2]->serialStart(), 9);
	stack()->undo();
	// The command keeps old values per item: the starts return to 3 and 8, not to a common one.
	EXPECT_EQ(items[0]->serialStart(), 3);
	EXPECT_EQ(items[1]->serialStart(), 8);
	EXPECT_EQ(items[1]->serialLength(), 4);
	stack()->redo();
	EXPECT_EQ(items[1]->serialStart(), 50);
	// Redo writes back the edited start value alone; the second item keeps its own prefix and
	// length.
	EXPECT_EQ(items[1]->serialPrefix(), "Q");
	EXPECT_EQ(items[1]->serialLength(), 4);

	// A locked first item keeps its counter: the inputs are off.
	items[0]->setLocked(true);
	// The first item decides whether the inputs are enabled. The third was locked during the edit
	// above, and the fields still took text.
	EXPECT_FALSE(serial()->startInput()->isEnabled());
	EXPECT_FALSE(serial()->chooser()->isEnabled());
	items[0]->setLocked(false);
	EXPECT_TRUE(serial()->startInput()->isEnabled());
}

TEST_F(SerialPageTest, TheChooserChangesTheKindAsOneStep) {
	const auto items = serials({ element("text_serial.json") });
	ASSERT_EQ(items.size(), 1);
	ASSERT_TRUE(select({ items.front() }, RightBar::SerialNumberPage));
	const auto chooser = serial()->chooser();
	EXPECT_EQ(chooser->button(RightBar::TextPage)->x(), 1);
	// QRect::right is the last column inside the rectangle, so this leaves one free pixel on the
	// right, matching x = 1 on the left. For a chooser 200 wide the button ends at column 198 and
	// column 199 stays free.
	EXPECT_EQ(chooser->button(RightBar::RfidPage)->geometry().right(), chooser->width() - 2);
	const auto before = stack()->count();
	chooser->button(RightBar::TextPage)->clicked(Qt::NoModifier, Qt::LeftButton);
	// Pressing the button of the current kind is not a conversion and must leave the stack alone.
	EXPECT_EQ(stack()->count(), before);

	// Text and position are copied before the click, to be compared with the converted item
	// afterwards.
	const auto text = items.front()->text();
	const auto position = items.front()->scenePos();
	chooser->button(RightBar::BarCodePage)->clicked(Qt::NoModifier, Qt::LeftButton);
	ASSERT_EQ(stack()->count(), before + 1);
	// Commands are numbered from zero, so the old count is the index of the one just pushed.
	EXPECT_EQ(stack()->command(before)->id(), 27);
	const auto selected = scene()->selectedItems();
	ASSERT_EQ(selected.size(), 1);
	const auto code = dynamic_cast<Excel*>(selected.front());
	ASSERT_NE(code, nullptr);
	EXPECT_EQ(code->type(), int(Kind::BarCode));
	EXPECT_TRUE(code->isMatchSerialNumber());
	EXPECT_EQ(code->text(), text);
	EXPECT_EQ(code->scenePos(), position);
	ASSERT_TRUE(select({ code }, RightBar::SerialNumberPage));
	EXPECT_EQ(serial()->currentPage(), panel()->getPage(RightBar::BarCodePage));
	EXPECT_TRUE(chooser->button(RightBar::BarCodePage)->isChecked());
	shot("right_bar_serial_barcode");
	stack()->undo();
	// Compares the kinds of the whole scene, so a barcode left behind next to the restored text
	// would fail.
	EXPECT_EQ(Tests::Kinds(*scene()), std::vector<int>{ int(Kind::Text) });
}

TEST_F(SerialPageTest, APanelThatGoesRecordsNoEditOfAFocusedField) {
	const auto items = serials({ element("text_serial.json") });
	ASSERT_EQ(items.size(), 1);
	// A second panel, separate from the window's own, so that the test can destroy it at a chosen
	// moment. Inside this test the variable hides the fixture's panel() accessor.
	auto panel = std::make_unique<RightBar::RightBar>(
		nullptr,
		RightBar::Config::All(1000));
	panel->propertyChange()->setScene(scene());
	panel->resize(260, 700);
	panel->show();
	panel->onSelectedItemsChanged({ items.front() });
	ASSERT_EQ(panel->currentType(), RightBar::SerialNumberPage);
	const auto start = static_cast<RightBar::SerialNumber*>(
		panel->getPage(RightBar::SerialNumberPage))->inner()->startInput();
	typeInto(start, "42");
	// The edit has to be pending at this point: had the focus already gone, the command would be
	// on the stack and the check below would prove nothing.
	ASSERT_TRUE(start->hasFocus());
	const auto before = stack()->count();
	// Destroying the panel takes the focus from the field, which normally commits the typed value.
	// During destruction that must not push a command.
	panel = nullptr;
	EXPECT_EQ(stack()->count(), before);
	stack()->clear();
}

// For this older item class the chooser switches the embedded page and nothing else: the item
// keeps its type and the stack its length.
TEST_F(SerialPageTest, OlderSerialTextsSwitchOnlyThePage) {
	const auto items = open<Graphics::Item::SerialNumber>({ element("serial_number.json") });
	ASSERT_EQ(items.size(), 1);
	ASSERT_TRUE(select({ items.front() }, RightBar::SerialNumberPage));
	EXPECT_TRUE(serial()->hasItems());
	const auto before = stack()->count();
	serial()->chooser()->button(RightBar::QrCodePage)->clicked(Qt::NoModifier, Qt::LeftButton);
	EXPECT_EQ(serial()->currentPage(), panel()->getPage(RightBar::QrCodePage));
	EXPECT_EQ(stack()->count(), before);
	EXPECT_EQ(items.front()->type(), int(Kind::SerialNumber));
}

// The hosts with the program's own barcode, 2-D code and RFID pages.
using CodeHostTest = HostWindow;

TEST_F(CodeHostTest, EmbeddedCodePagesReportTheirChecksToTheDataHost) {
	open<Excel>({});
	bindWorkbook({ "A1", "B2" });
	ASSERT_TRUE(select({ bound().front() }, RightBar::ExcelPage));
	pickKind(1);
	ASSERT_TRUE(select({ bound().front() }, RightBar::ExcelPage));
	const auto barCode = dynamic_cast<RightBar::BarCode*>(
		panel()->getPage(RightBar::BarCodePage));
	ASSERT_NE(barCode, nullptr);
	ASSERT_EQ(excel()->currentPage(), barCode);
	// The host shows the cell's content itself, so the embedded page hides its own input and
	// reports to the host found through excelParent.
	EXPECT_FALSE(barCode->inner()->input()->isVisible());
	EXPECT_EQ(barCode->excelParent(), excelPage());

	barCode->checkEditText(QString());
	// The result of the check appears in the host's error line, while the page's own label stays
	// hidden, so the message is not shown twice.
	EXPECT_TRUE(excel()->errorText()->isVisible());
	EXPECT_EQ(excel()->errorText()->text(), "Data missing");
	EXPECT_FALSE(barCode->inner()->errorLabel()->isVisible());
	barCode->checkEditText("A1");
	EXPECT_FALSE(excel()->errorText()->isVisible());

	// The column's code shows in the list without an edit.
	const auto steps = stack()->count();
	panel()->setExcelCodeType(Kind::BarCode, 2);
	// The code type 2 lands on row 1 of the list, so the value passed in is not the row index.
	// Showing it must not count as an edit.
	EXPECT_EQ(barCode->inner()->symbologies()->currentIndex(), 1);
	EXPECT_EQ(stack()->count(), steps);
	// An edit through the list, made before the current selection is remembered, so the comparison
	// below concerns just the step after it.
	barCode->inner()->symbologies()->setCurrentIndex(2);

	// A bound barcode's symbology passes the tab's selection and a copy.
	const auto selected = scene()->excelSelected();
	ASSERT_NE(selected, nullptr);
	barCode->inner()->symbologies()->setCurrentIndex(0);
	// index() is the position after the last command done, so index() - 1 is the command that was
	// just executed.
	ASSERT_EQ(stack()->command(stack()->index() - 1)->id(), 37);
	EXPECT_NE(scene()->excelSelected(), nullptr);
	// The edit gives the scene a new selection object instead of altering the old one. Undo can
	// therefore put the very same object back, which the pointer comparison checks.
	EXPECT_NE(scene()->excelSelected(), selected);
	stack()->undo();
	EXPECT_EQ(scene()->excelSelected(), selected);

	pickKind(2);
	ASSERT_TRUE(select({ bound().front() }, RightBar::ExcelPage));
	const auto qrCode = dynamic_cast<RightBar::QrCode*>(
		panel()->getPage(RightBar::QrCodePage));
	ASSERT_NE(qrCode, nullptr);
	ASSERT_EQ(excel()->currentPage(), qrCode);
	EXPECT_FALSE(qrCode->inner()->form()->input()->isVisible());
	// One character more than the limit of 500. The host shows both the error and the count
	// 501/500, while the form's own counter stays hidden.
	qrCode->checkEditText(QString(501, QChar('a')));
	EXPECT_EQ(excel()->errorText()->text(), "Data too long");
	EXPECT_EQ(excel()->counter()->text(), "501/500");
	EXPECT_FALSE(qrCode->inner()->form()->counter()->isVisible());
	qrCode->checkEditText("B2");
	EXPECT_FALSE(excel()->errorText()->isVisible());

	pickKind(3);
	ASSERT_TRUE(select({ bound().front() }, RightBar::ExcelPage));
	const auto rfid = dynamic_cast<RightBar::Rfid*>(
		panel()->getPage(RightBar::RfidPage));
	ASSERT_NE(rfid, nullptr);
	ASSERT_EQ(excel()->currentPage(), rfid);
	EXPECT_FALSE(rfid->inner()->content()->isVisible());
	// Hex mode is switched on first, because the rule under test concerns hex digits: "12G" fails
	// on the G and "12" passes.
	rfid->inner()->hexButton()->clicked(Qt::NoModifier, Qt::LeftButton);
	rfid->checkEditText("12G");
	EXPECT_EQ(excel()->errorText()->text(), "Only support 0~9, A-F");
	EXPECT_TRUE(excel()->errorText()->isVisible());
	rfid->checkEditText("12");
	EXPECT_FALSE(excel()->errorText()->isVisible());
}

using CodeSerialHostTest = SerialPageBase;

TEST_F(CodeSerialHostTest, TheSerialHostEmbedsTheRealCodePages) {
	const auto items = serials({ element("text_serial.json") });
	ASSERT_EQ(items.size(), 1);
	ASSERT_TRUE(select({ items.front() }, RightBar::SerialNumberPage));
	serial()->chooser()->button(RightBar::BarCodePage)->clicked(
		Qt::NoModifier,
		Qt::LeftButton);
	const auto selected = scene()->selectedItems();
	ASSERT_EQ(selected.size(), 1);
	ASSERT_TRUE(select({ selected.front() }, RightBar::SerialNumberPage));
	const auto barCode = dynamic_cast<RightBar::BarCode*>(
		panel()->getPage(RightBar::BarCodePage));
	ASSERT_NE(barCode, nullptr);
	EXPECT_EQ(serial()->currentPage(), barCode);
	// The serial host does not register as a data host, so the page has no parent to report to,
	// yet it hides its input all the same.
	EXPECT_EQ(barCode->excelParent(), nullptr);
	EXPECT_FALSE(barCode->inner()->input()->isVisible());
	EXPECT_TRUE(barCode->inner()->symbologies()->isVisible());
	// The real page has to offer a height of its own, since there is no fixed one as with the
	// recording pages.
	EXPECT_GT(barCode->resizeHeight(), 0);
	shot("right_bar_serial_real_barcode");
}

} // namespace

namespace {

// The quitting flag has no way back: the quit runs in a child process.
using SerialPageQuittingDeathTest = SerialPageTest;

// The alias gives the suite its name, and googletest runs suites whose names end in DeathTest
// before the others.
TEST_F(SerialPageQuittingDeathTest, FinishedEditsWhileQuittingCommitNothing) {
	const auto items = serials({ element("text_serial.json") });
	ASSERT_EQ(items.size(), 1);
	ASSERT_TRUE(select({ items.front() }, RightBar::SerialNumberPage));
	typeInto(serial()->startInput(), "42");
	// The typed 42 is still pending here, so the child process starts with an edit that a change
	// of focus would normally commit.
	ASSERT_EQ(serialSteps(), 0);
	// The flag is raised first, then the focus leaves the edited field, a second field is changed
	// and finished, and the focus moves once more. Exit code 0 means that no serial command was
	// recorded on any of these paths, 1 that at least one was. The child's changes do not reach
	// the parent process.
	EXPECT_EXIT({
		Global::setQuitingApp();
		focus(serial()->prefixInput());
		QTest::keyClicks(serial()->prefixInput(), "Z");
		Q_EMIT serial()->prefixInput()->editingFinished();
		focus(serial()->incrementInput());
		// Without the static destructors: the child's request threads
		// still run, and std::exit tears Qt down under them.
		std::_Exit((serialSteps() == 0) ? 0 : 1);
	}, ::testing::ExitedWithCode(0), "");
}

} // namespace
