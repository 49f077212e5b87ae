/*
 * Drives the barcode, QR code and RFID pages of the right bar and, at the end, the tab bar that
 * shares its width equally. Typing in a content box changes the item at once as a preview, and the
 * undo step is pushed only when the box loses the focus; lists and buttons push theirs directly.
 * Undo then has to bring both the item and the form back. Several tests also render the scene and
 * decode the picture, which shows that the drawn code really holds the text. Reported events are
 * compared where a control must report its use or stay silent.
 */
#include "RightBar/bar_code.h"
#include "RightBar/equal_width_tab_bar.h"
#include "RightBar/qr_code.h"
#include "RightBar/qr_code_text_page.h"
#include "RightBar/rfid.h"
#include "RightBar/rfid_data_type_tips.h"
#include "RightBar/serial_number.h"

#include "Graphics/items/commands/base.h"
#include "Graphics/items/item_bar_code.h"
#include "Graphics/items/item_font.h"
#include "Graphics/items/item_qr_code.h"
#include "Graphics/items/item_rfid.h"
#include "RightBar/bar_code_input.h"
#include "RightBar/text_property.h"
#include "Util/code_util.h"
#include "Workspace/editor_host.h"
#include "lang/lang_instance.h"
#include "styles/style_RightBar.h"
#include "styles/style_widgets.h"
#include "support/code_reader.h"
#include "support/toast_recorder.h"
#include "support/test_artifacts.h"
#include "text_pages_window.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/combo_box.h"
#include "ui/widgets/label.h"
#include "ui/widgets/text_edit.h"

#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QTextCursor>
#include <QtTest/QTest>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QUndoStack>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Graphics::Item::BarCode;
using Graphics::Item::QrCode;
using Graphics::Item::Rfid;
namespace Command = Graphics::Item::Command;

class BarCodePageTest : public Tests::TextPagesWindow {
protected:
	[[nodiscard]] RightBar::BarCode *page() const {
		return dynamic_cast<RightBar::BarCode*>(
			panel()->getPage(RightBar::BarCodePage));
	}
	[[nodiscard]] RightBar::BarCode::Inner *inner() const {
		return page()->inner();
	}
	// x is fixed and y places the codes one under another. The default text has 8 characters,
	// hence the counter's 8/70.
	json11::Json::object barcode(double y, const char *data = "TAV-2048") {
		return element("barcode.json", {
			{ "y", y },
			{ "x", 40 },
			{ "data", data },
		});
	}
	// Replaces the box's text as typing would, one change.
	void typeText(const QString &text) {
		// The focus does not move, so this only previews; a commit needs the box to be entered and
		// left.
		inner()->input()->setPlainText(text);
	}
	// Leaves the box for the size box, which commits.
	void leaveInput() {
		focus(inner()->textProperty()->_fontSize->lineEdit());
	}
	[[nodiscard]] std::string counter() const {
		return inner()->counter()->text().toStdString();
	}
	// The search is case-sensitive: this page writes the colour in capitals, the RFID page in
	// small letters.
	[[nodiscard]] bool redBorder() const {
		return inner()->input()->styleSheet().contains("#D43030");
	}

};

// Runs one barcode through symbology and text pairs. For each pair the form's message, the red
// border, the item's error look and the counter must agree.
TEST_F(BarCodePageTest, ContentChecksShowTheErrorOnFormAndItem) {
	const auto codes = open<BarCode>({ barcode(4) });
	ASSERT_EQ(codes.size(), 1);
	const auto item = codes[0];
	ASSERT_TRUE(select({ item }, RightBar::BarCodePage));
	ASSERT_NE(page(), nullptr);
	EXPECT_EQ(counter(), "8/70");
	EXPECT_FALSE(redBorder());

	struct Case {
		Graphics::Item::BarCodeType type;
		QString text;
		const char *error;
	};
	const auto digits = [](int count) {
		return QString(count, QChar('7'));
	};
	const Case cases[] = {
		{ Graphics::Item::Code128, QString(), "Data missing" },
		{ Graphics::Item::Code128, "A", "" },
		{ Graphics::Item::Code39, QString(31, QChar('A')), "Data too long" },
		{ Graphics::Item::Code39, QString(30, QChar('A')), "" },
		// Twelve digits derive to thirteen, within the limit.
		{ Graphics::Item::Ean13, digits(12), "" },
		{ Graphics::Item::Ean13, digits(14), "Data too long" },
		// Too long wins over invalid.
		{ Graphics::Item::Ean13, QString(14, QChar('x')), "Data too long" },
		{ Graphics::Item::Ean13, "12ab", "Invalid format" },
		// Seven digits fit EAN-8's limit of 8 as typed.
		{ Graphics::Item::Ean8, digits(7), "" },
		// A line break is no Code 128 character.
		{ Graphics::Item::Code128, "line\none", "Invalid format" },
	};
	for (const auto &c : cases) {
		// The list's rows follow the enum's values. The symbology goes first, because both the
		// limit and the accepted characters depend on it.
		inner()->symbologies()->setCurrentIndex(int(c.type));
		ASSERT_EQ(item->barCodeType(), c.type);
		typeText(c.text);
		// A hidden label may still hold the text of an earlier case, so hidden counts as no error.
		const auto shown = inner()->errorLabel()->isVisible()
			? inner()->errorLabel()->text().toStdString()
			: std::string();
		EXPECT_EQ(shown, c.error) << c.text.toStdString();
		EXPECT_EQ(redBorder(), *c.error != 0) << c.text.toStdString();
		EXPECT_EQ(item->isInvalid(), *c.error != 0) << c.text.toStdString();
		// The counter shows the length as typed, not as derived: twelve digits in EAN-13 count as
		// 12, although the code will hold thirteen.
		EXPECT_EQ(
			counter(),
			std::to_string(c.text.size()) + '/'
				+ std::to_string(RightBar::BarCodeLengthLimit(int(c.type))));
	}
	// Numbers outside the known symbologies, below and above, fall back to 70 instead of reading
	// past the limits.
	EXPECT_EQ(RightBar::BarCodeLengthLimit(-1), 70);
	EXPECT_EQ(RightBar::BarCodeLengthLimit(14), 70);
	// Typing previews only: the symbology changes are the only commands.
	for (auto i = 0; i != stack()->count(); ++i) {
		EXPECT_EQ(stack()->command(i)->id(), Command::BarCodeTypeId);
	}
	// An undone symbology brings its own limit back to the counter.
	stack()->undo();
	EXPECT_EQ(item->barCodeType(), Graphics::Item::Ean8);
	EXPECT_EQ(inner()->symbologies()->currentIndex(), 3);
	EXPECT_EQ(counter(), "8/8");
}

TEST_F(BarCodePageTest, EanForcesTextBelowAndLeftAlignment) {
	const auto codes = open<BarCode>({ barcode(4, "123456789012") });
	ASSERT_EQ(codes.size(), 1);
	const auto item = codes[0];
	// Set before the selection and against what EAN allows, so the form has to show below and left
	// although the item stores above and centred.
	item->setBarCodeType(Graphics::Item::Ean13);
	item->setTextPos(Graphics::Item::BarCodeTextAbove);
	item->setTextAlign(Qt::AlignHCenter | Qt::AlignVCenter);
	ASSERT_TRUE(select({ item }, RightBar::BarCodePage));
	clearEvents();
	// The buttons are numbered 0 below, 1 above and 2 none, which is not the order of these lines.
	const auto below = inner()->positionButton(0);
	const auto none = inner()->positionButton(2);
	const auto above = inner()->positionButton(1);
	const auto style = inner()->textProperty();
	EXPECT_TRUE(below->isChecked());
	EXPECT_FALSE(below->isDisabled());
	EXPECT_TRUE(none->isDisabled());
	EXPECT_TRUE(above->isDisabled());
	EXPECT_TRUE(style->_alignLeft->isChecked());
	EXPECT_FALSE(style->_alignLeft->isDisabled());
	for (const auto button : { style->_alignCenter.data(),
			style->_alignRight.data(), style->_alignJustify.data() }) {
		EXPECT_TRUE(button->isDisabled());
	}
	EXPECT_EQ(inner()->symbologies()->currentText(), "EAN-13");

	// Left is already shown as checked, so the click neither reports nor pushes, even though the
	// item still stores another alignment.
	style->_alignLeft->clicked(Qt::NoModifier, Qt::LeftButton);
	EXPECT_EQ(stack()->count(), 0);
	EXPECT_TRUE(events().empty());

	// Below is shown as checked too, but here the click compares with the item, which still stores
	// above: one step and one event.
	below->clicked(Qt::NoModifier, Qt::LeftButton);
	ASSERT_EQ(stack()->count(), 1);
	EXPECT_EQ(stack()->command(0)->id(), Command::BarCodeTextPosId);
	EXPECT_EQ(item->textPos(), Graphics::Item::BarCodeTextBelow);
	EXPECT_EQ(events(), Tests::Events({ { "barcode_set_text_position",
		"文字靠下", "", "" } }));
	QCoreApplication::processEvents();
	Tests::CheckWidgetShot(*page(), "right_bar_barcode_ean13", page()->size(), {
		{ inner()->typeTitle()->text(), "Encoding Type",
			QColor(0x1F, 0x21, 0x24), inner()->typeTitle()->geometry() },
		{ inner()->positionTitle()->text(), "Text Position",
			QColor(0x1F, 0x21, 0x24), inner()->positionTitle()->geometry() },
	});
}

TEST_F(BarCodePageTest, PositionPushesOnlyForItemsThatDifferAndUndoes) {
	const auto codes = open<BarCode>({ barcode(4), barcode(40) });
	ASSERT_EQ(codes.size(), 2);
	// The second code differs from the first in text position, so the two-item selection further
	// down is a mixed one.
	codes[1]->setTextPos(Graphics::Item::BarCodeTextNone);
	ASSERT_TRUE(select({ codes[0] }, RightBar::BarCodePage));
	// Taking the text away can change the item's size and place, so both are kept to show that the
	// undo restores them exactly.
	const auto rect = codes[0]->rect();
	const auto place = codes[0]->scenePos();
	clearEvents();

	// The position the item has: the event and no command.
	inner()->positionButton(0)->clicked(Qt::NoModifier, Qt::LeftButton);
	EXPECT_EQ(stack()->count(), 0);
	EXPECT_EQ(events().size(), 1u);

	// None differs from the item's below, so this click pushes a step, and the button follows the
	// item after both the change and the undo.
	inner()->positionButton(2)->clicked(Qt::NoModifier, Qt::LeftButton);
	ASSERT_EQ(stack()->count(), 1);
	EXPECT_EQ(stack()->command(0)->text(), "BarCode text position");
	EXPECT_EQ(codes[0]->textPos(), Graphics::Item::BarCodeTextNone);
	EXPECT_TRUE(inner()->positionButton(2)->isChecked());
	stack()->undo();
	EXPECT_EQ(codes[0]->textPos(), Graphics::Item::BarCodeTextBelow);
	EXPECT_EQ(codes[0]->rect(), rect);
	EXPECT_EQ(codes[0]->scenePos(), place);
	EXPECT_TRUE(inner()->positionButton(0)->isChecked());

	// Two barcodes: list, box and positions off, one alignment for both.
	ASSERT_TRUE(select({ codes[0], codes[1] }, RightBar::BarCodePage));
	EXPECT_FALSE(inner()->symbologies()->isEnabled());
	EXPECT_FALSE(inner()->input()->isEnabled());
	for (const auto position : { 0, 1, 2 }) {
		EXPECT_TRUE(inner()->positionButton(position)->isDisabled());
	}
	const auto right = inner()->textProperty()->_alignRight.data();
	EXPECT_FALSE(right->isDisabled());
	right->clicked(Qt::NoModifier, Qt::LeftButton);
	// The position step was undone, so the stack stood at 0 and the push replaced it: the
	// alignment is command 0 and the index is 1.
	ASSERT_EQ(stack()->index(), 1);
	EXPECT_EQ(stack()->command(0)->id(), Command::FontAlignId);
	// 2 is the plain Qt::AlignRight, with no vertical flag added to it.
	EXPECT_EQ(int(codes[0]->textAlign()), 2);
	EXPECT_EQ(int(codes[1]->textAlign()), 2);
}

TEST_F(BarCodePageTest, SizeTextReportsAndHandsOneSizeOrNothing) {
	const auto codes = open<BarCode>({ barcode(4) });
	ASSERT_EQ(codes.size(), 1);
	ASSERT_TRUE(select({ codes[0] }, RightBar::BarCodePage));
	clearEvents();
	const auto box = inner()->textProperty()->_fontSize.data();
	// Text that is no number is dropped before both the event and the step.
	box->setCurrentText("abc");
	EXPECT_EQ(stack()->count(), 0);
	EXPECT_TRUE(events().empty());
	box->setCurrentText("30");
	ASSERT_EQ(stack()->count(), 1);
	EXPECT_EQ(codes[0]->fontModel().pixelSize(), 30);
	EXPECT_EQ(events(), Tests::Events({ { "barcode_set_fontsize", "30",
		"条形码", "" } }));

	// A locked first item disables the form; unlocking enables it again.
	codes[0]->setLocked(true);
	EXPECT_FALSE(inner()->isEnabled());
	codes[0]->setLocked(false);
	EXPECT_TRUE(inner()->isEnabled());
}

TEST_F(BarCodePageTest, TypedContentIsEncodedCommittedOnceAndUndone) {
	const auto codes = open<BarCode>({ barcode(4, "AB12") });
	ASSERT_EQ(codes.size(), 1);
	const auto item = codes[0];
	ASSERT_TRUE(select({ item }, RightBar::BarCodePage));
	// The pages and the view find the tab's view by one lookup.
	EXPECT_EQ(Workspace::EditorHost::CurrentView(), _view);
	EXPECT_TRUE(_view->isCurrentEditingView());
	// Renders the scene and decodes the barcode from the picture, so a stale drawing fails even
	// where the item's text is right.
	const auto read = [&] {
		return Tests::ReadCode(scene()->toImage(false)).text.toStdString();
	};
	ASSERT_EQ(read(), "AB12");

	// Entering the box records the text that the later step will restore, so the focus has to come
	// before the first key.
	focus(inner()->input());
	inner()->input()->moveCursor(QTextCursor::End);
	QTest::keyClicks(inner()->input(), "3");
	EXPECT_EQ(item->text(), "AB123");
	// The item already has the new text, but nothing is on the stack until the box is left.
	EXPECT_EQ(stack()->count(), 0);
	leaveInput();
	ASSERT_EQ(stack()->count(), 1);
	EXPECT_EQ(stack()->command(0)->text(), "BarCode content");
	Tests::SaveArtifact(scene()->toImage(false), "right_bar_barcode_typed");
	EXPECT_EQ(read(), "AB123");
	// The layer is read back as well: the commit has to reach the document, not just the drawing.
	const auto saved = layers();
	ASSERT_EQ(saved.size(), 1u);
	EXPECT_EQ(saved[0]["data"].string_value(), "AB123");

	stack()->undo();
	EXPECT_EQ(item->text(), "AB12");
	EXPECT_EQ(inner()->input()->toPlainText(), "AB12");
	EXPECT_EQ(read(), "AB12");

	// Leaving the box unchanged records a step too.
	focus(inner()->input());
	leaveInput();
	// The undone step is replaced by the new one, so the count stays 1. The index going from 0 to
	// 1 is what shows the push.
	EXPECT_EQ(stack()->count(), 1);
	EXPECT_EQ(stack()->index(), 1);
	EXPECT_EQ(item->text(), "AB12");

	// Emptied, the item shows its error look and the form its red border.
	focus(inner()->input());
	inner()->input()->selectAll();
	// The box keeps the focus, so this is still the preview: the item is invalid before any step
	// exists.
	QTest::keyClick(inner()->input(), Qt::Key_Delete);
	EXPECT_TRUE(item->isInvalid());
	QCoreApplication::processEvents();
	Tests::CheckWidgetShot(*page(), "right_bar_barcode_missing", page()->size(), {
		{ inner()->errorLabel()->text(), "Data missing",
			QColor(0xD4, 0x30, 0x30), inner()->errorLabel()->geometry() },
		{ inner()->counter()->text(), "0/70", QColor(0x99, 0x99, 0x99),
			inner()->counter()->geometry() },
	});
}

TEST_F(BarCodePageTest, ARebindBetweenFocusAndLeaveCommitsOnlyRecordedItems) {
	const auto codes = open<BarCode>({ barcode(4), barcode(40, "OTHER") });
	ASSERT_EQ(codes.size(), 2);
	ASSERT_TRUE(select({ codes[0] }, RightBar::BarCodePage));
	focus(inner()->input());
	// The panel rebinds (a selection change from the canvas) while the
	// box keeps the focus.
	page()->bind({ codes[1] });
	leaveInput();
	// The item bound after the focus-in had no record: nothing to commit
	// and no wrong old text.
	EXPECT_EQ(stack()->count(), 0);
	EXPECT_EQ(codes[1]->text(), "OTHER");
}

class QrCodePageTest : public Tests::TextPagesWindow {
protected:
	[[nodiscard]] RightBar::QrCode *page() const {
		return dynamic_cast<RightBar::QrCode*>(
			panel()->getPage(RightBar::QrCodePage));
	}
	[[nodiscard]] RightBar::QrCodeTextPage *form() const {
		return page()->inner()->form();
	}
	// The overrides settle format, level, text and Excel match, so the tests do not depend on what
	// the sample stores for them. Format 0 is QR Code.
	json11::Json::object qrcode(double y, const char *data = "AB12") {
		return element("qrcode_excel.json", {
			{ "y", y },
			{ "x", 4 },
			{ "data", data },
			{ "codes", 0 },
			{ "errorCorrectionLevel", 0 },
			{ "isMatchExcel", false },
			{ "excelTextColumn", -1 },
		});
	}
	[[nodiscard]] std::string shownError() const {
		return form()->errorLabel()->isVisible()
			? form()->errorLabel()->text().toStdString()
			: std::string();
	}

};

// Runs texts through the three formats. Empty text is refused in all of them; format 2 also
// refuses characters beyond ASCII and a line break inside the text, but takes one at the end.
TEST_F(QrCodePageTest, ContentRulesFollowTheFormat) {
	const auto codes = open<QrCode>({ qrcode(4) });
	ASSERT_EQ(codes.size(), 1);
	ASSERT_TRUE(select({ codes[0] }, RightBar::QrCodePage));
	ASSERT_NE(page(), nullptr);
	EXPECT_EQ(form()->counter()->text(), "4/500");
	struct Case {
		int format;
		QString text;
		const char *error;
	};
	// One character outside the basic plane, stored as two UTF-16 units. The single 0xD800 in the
	// table is half of such a pair.
	const auto emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
	// 500 characters is exactly the limit and still passes; the text one longer is tried after the
	// loop.
	const Case cases[] = {
		{ 0, QString(500, QChar('a')), "" },
		{ 0, QString(), "Data missing" },
		{ 1, QString(), "Data missing" },
		{ 2, QString(), "Data missing" },
		{ 2, "A", "" },
		{ 2, QString::fromUtf8("caf\xC3\xA9"), "Invalid Data" },
		{ 2, QString::fromUtf8("\xE4\xB8\xAD"), "Invalid Data" },
		{ 2, emoji, "Invalid Data" },
		{ 2, QString(QChar(0xD800)), "Invalid Data" },
		{ 2, "a\nb", "Invalid Data" },
		{ 2, "ab\n", "" },
		{ 0, QString::fromUtf8("caf\xC3\xA9") + emoji, "" },
		{ 1, QString::fromUtf8("\xE4\xB8\xAD"), "" },
	};
	for (const auto &c : cases) {
		// The format is chosen before the text, so the check that follows the text already uses
		// the rules of this row.
		form()->formats()->setCurrentIndex(c.format);
		form()->input()->setPlainText(c.text);
		EXPECT_EQ(shownError(), c.error) << c.format << ' '
			<< c.text.toStdString();
		EXPECT_EQ(
			form()->input()->styleSheet().contains("#D43030"),
			*c.error != 0) << c.text.toStdString();
	}
	// A host text over the limit is too long in every format.
	for (const auto format : { 0, 1, 2 }) {
		form()->setFormat(format);
		// True means that an error was found: 501 is one over the limit of 500, and the length is
		// judged before the format's own rules matter.
		EXPECT_TRUE(form()->checkContent(QString(501, QChar('a'))));
		EXPECT_EQ(shownError(), "Data too long");
	}

	form()->setFormat(2);
	form()->input()->setPlainText(QString::fromUtf8("\xE4\xB8\xAD"));
	QCoreApplication::processEvents();
	Tests::CheckWidgetShot(*page(), "right_bar_qrcode_datamatrix", page()->size(), {
		{ form()->formatTitle()->text(), "Encoding Type",
			QColor(0x1F, 0x21, 0x24), form()->formatTitle()->geometry() },
		{ form()->levelTitle()->text(), "Fault Tolerance",
			QColor(0x1F, 0x21, 0x24), form()->levelTitle()->geometry() },
		{ form()->errorLabel()->text(), "Invalid Data",
			QColor(0xD4, 0x30, 0x30), form()->errorLabel()->geometry() },
	});
}

TEST_F(QrCodePageTest, CounterGoesThroughTheTranslationsTags) {
	const auto codes = open<QrCode>({ qrcode(4) });
	ASSERT_EQ(codes.size(), 1);
	ASSERT_TRUE(select({ codes[0] }, RightBar::QrCodePage));
	// A translation that puts the total first.
	auto dir = QTemporaryDir();
	ASSERT_TRUE(dir.isValid());
	const auto path = dir.filePath("reordered.strings");
	auto file = QFile(path);
	ASSERT_TRUE(file.open(QIODevice::WriteOnly));
	// The page fills {total} with the limit and {limit} with the typed length, so seven letters
	// give "500 max, 7 used". A translation has to use the tags in that sense.
	file.write("\"lng_qrcode_count\" = \"{total} max, {limit} used\";\n");
	// Closing flushes the text to disk; the pack could otherwise load an empty file.
	file.close();
	auto pack = Lang::Instance();
	ASSERT_TRUE(pack.loadFromCustomFile(path));
	auto &own = Lang::GetInstance();
	// The pack is a local object, so the former instance must be back before the test returns. No
	// fatal check stands between the two calls, as it would leave a dangling pointer behind.
	Lang::SetInstance(&pack);
	form()->input()->setPlainText("ABCDEFG");
	// Copied out while the other pack is active; the comparison can then wait until the old one is
	// back.
	const auto reordered = form()->counter()->text().toStdString();
	Lang::SetInstance(&own);
	EXPECT_EQ(reordered, "500 max, 7 used");
	// A further change is needed to write the counter anew; it then shows the usual order again.
	form()->input()->setPlainText("AB");
	EXPECT_EQ(form()->counter()->text(), "2/500");

	// The empty box of a QR Code: the error line and the red border.
	form()->input()->clear();
	QCoreApplication::processEvents();
	Tests::CheckWidgetShot(*page(), "right_bar_qrcode_missing", page()->size(), {
		{ form()->errorLabel()->text(), "Data missing",
			QColor(0xD4, 0x30, 0x30), form()->errorLabel()->geometry() },
		{ form()->counter()->text(), "0/500", QColor(0x99, 0x99, 0x99),
			form()->counter()->geometry() },
	});
}

// Walks level, format and content through one stack, with an undo after the format and the
// content, and ends with a locked item.
TEST_F(QrCodePageTest, LevelFormatAndContentEachPushOneCommand) {
	const auto codes = open<QrCode>({ qrcode(4) });
	ASSERT_EQ(codes.size(), 1);
	const auto item = codes[0];
	ASSERT_TRUE(select({ item }, RightBar::QrCodePage));
	clearEvents();

	// Row 2 is the level reported as 25%, and the item stores the row itself.
	form()->levels()->setCurrentIndex(2);
	ASSERT_EQ(stack()->count(), 1);
	EXPECT_EQ(stack()->command(0)->id(), Command::QrCodeErrLevelId);
	EXPECT_EQ(item->errorCorrectionLevel(), 2);
	EXPECT_EQ(events(), Tests::Events({ { "qrcode_set_fault", "25%", "", "" } }));

	form()->formats()->setCurrentIndex(1);
	ASSERT_EQ(stack()->count(), 2);
	EXPECT_EQ(stack()->command(1)->id(), Command::QrCodeFormatId);
	EXPECT_EQ(int(item->format()), 1);
	stack()->undo();
	EXPECT_EQ(form()->formats()->currentIndex(), 0);
	EXPECT_EQ(form()->format(), 0);
	// The item is put back to format 1, so the silent set to 0 that follows would show up as a
	// change if it pushed one.
	stack()->redo();
	clearEvents();
	// A silent set reports nothing and pushes nothing.
	form()->setFormat(0);
	EXPECT_TRUE(events().empty());
	EXPECT_EQ(stack()->count(), 2);
	// Back to QR Code for the content.
	stack()->undo();
	EXPECT_EQ(form()->format(), 0);

	// Two more characters can make the code grow, so the undo is checked for the size as well as
	// the text.
	const auto rect = item->rect();
	focus(form()->input());
	form()->input()->moveCursor(QTextCursor::End);
	QTest::keyClicks(form()->input(), "34");
	EXPECT_EQ(item->text(), "AB1234");
	EXPECT_EQ(stack()->index(), 1);
	// Moving to the level list commits the typed text. It takes the place of the undone format
	// step, so the content is command 1 and the index becomes 2.
	focus(form()->levels());
	ASSERT_EQ(stack()->index(), 2);
	EXPECT_EQ(stack()->command(1)->id(), Command::QrCodeContentId);
	const auto read = Tests::ReadCode(scene()->toImage(false));
	EXPECT_EQ(read.text.toStdString(), "AB1234");
	EXPECT_EQ(read.format.toStdString(), "QRCode");
	stack()->undo();
	EXPECT_EQ(item->text(), "AB12");
	EXPECT_EQ(item->rect(), rect);
	EXPECT_EQ(form()->input()->toPlainText(), "AB12");

	// A locked item gets nothing pushed.
	item->setLocked(true);
	EXPECT_FALSE(page()->inner()->isEnabled());
	const auto before = stack()->index();
	// A disabled list still accepts a row set by code, so the greyed form alone does not stop
	// this; the change must also be refused where the step would be pushed.
	form()->levels()->setCurrentIndex(3);
	EXPECT_EQ(stack()->index(), before);
}

// Locking the element while its content is typed takes the box's focus:
// what was typed before keeps its undo step.
TEST_F(QrCodePageTest, ContentTypedBeforeALockKeepsItsUndoStep) {
	const auto codes = open<QrCode>({ qrcode(4) });
	ASSERT_EQ(codes.size(), 1);
	const auto item = codes[0];
	ASSERT_TRUE(select({ item }, RightBar::QrCodePage));
	focus(form()->input());
	form()->input()->moveCursor(QTextCursor::End);
	QTest::keyClicks(form()->input(), "34");
	ASSERT_EQ(item->text(), "AB1234");
	// The lock disables the form, and Qt takes the focus from a disabled widget. The box therefore
	// loses it as if the user had left, and the typed text is committed.
	item->setLocked(true);
	QCoreApplication::processEvents();
	EXPECT_FALSE(form()->input()->hasFocus());
	ASSERT_EQ(stack()->count(), 1);
	EXPECT_EQ(stack()->command(0)->id(), Command::QrCodeContentId);
	// A locked element takes no text: the step applies once unlocked.
	item->setLocked(false);
	stack()->undo();
	EXPECT_EQ(item->text(), "AB12");
}

class RfidPageTest : public Tests::TextPagesWindow {
protected:
	[[nodiscard]] RightBar::Rfid *page() const {
		return dynamic_cast<RightBar::Rfid*>(
			panel()->getPage(RightBar::RfidPage));
	}
	[[nodiscard]] RightBar::Rfid::Inner *inner() const {
		return page()->inner();
	}
	// Fatal checks cannot be used in a function that returns a value, so a failure is added and
	// null returned. Callers must test the result before using it.
	Rfid *openRfid(int type, int area, const char *content) {
		const auto made = open<Rfid>({ element("rfid.json", {
			{ "rfidDataType", type },
			{ "rfidStorageArea", area },
			{ "rfidString", content },
		}) });
		// The count is tested first, because the selection reads made[0].
		if (made.size() != 1
			|| !select({ made[0] }, RightBar::RfidPage)
			|| !page()) {
			ADD_FAILURE() << "no RFID page";
			return nullptr;
		}
		return made[0];
	}
	[[nodiscard]] std::string shownError() const {
		return inner()->errorText()->isVisible()
			? inner()->errorText()->text().toStdString()
			: std::string();
	}
	void leave() {
		// This moves the focus without a click, so leaving the box does not switch the data type.
		focus(inner()->asciiButton());
	}

};

TEST_F(RfidPageTest, BindShowsTheElementAndChecksItsType) {
	// Type 1 is HEX and area 3 is USER; type 0 is ASCII and area 1 is EPC in the tests below.
	const auto item = openRfid(1, 3, "ABC");
	ASSERT_NE(item, nullptr);
	EXPECT_TRUE(inner()->hexButton()->isChecked());
	EXPECT_TRUE(inner()->userButton()->isChecked());
	EXPECT_FALSE(inner()->asciiButton()->isChecked());
	EXPECT_EQ(inner()->content()->toPlainText(), "ABC");
	EXPECT_EQ(shownError(), "");

	struct Case {
		int type;
		QString text;
		const char *error;
	};
	const auto hex = "Only support 0~9, A-F";
	const auto ascii = "Only numbers, letters and symbols are supported";
	// HEX refuses the space that ASCII takes, both refuse empty text, and small hex letters pass
	// the check. Type 5 is neither of the two and accepts anything.
	const Case cases[] = {
		{ 1, "AB 12", hex },
		{ 0, "AB 12", "" },
		{ 1, "", hex },
		{ 0, "", ascii },
		{ 0, QString::fromUtf8("caf\xC3\xA9"), ascii },
		{ 0, "a\tb", ascii },
		{ 1, "abc123", "" },
		{ 5, "anything \xC3\xA9", "" },
	};
	for (const auto &c : cases) {
		// The type is changed on the item, and the check has to use it without a new selection.
		item->setCodeFormat(c.type);
		EXPECT_EQ(inner()->checkContent(c.text).toStdString(), c.error)
			<< c.type << ' ' << c.text.toStdString();
	}
	// An element change while unfocused shows and re-checks.
	item->setCodeFormat(0);
	item->setText(QString::fromUtf8("\xC3\xA9"));
	EXPECT_EQ(inner()->content()->toPlainText(), QString::fromUtf8("\xC3\xA9"));
	EXPECT_EQ(shownError(), ascii);
	EXPECT_TRUE(inner()->content()->styleSheet().contains("#d43030"));
	item->setText("ok");
	EXPECT_EQ(shownError(), "");
	EXPECT_FALSE(inner()->content()->styleSheet().contains("#d43030"));
}

TEST_F(RfidPageTest, TypingCommitsOnceAndTheInputFollowsTheType) {
	const auto item = openRfid(0, 1, "AB");
	ASSERT_NE(item, nullptr);
	focus(inner()->content());
	inner()->content()->moveCursor(QTextCursor::End);
	QTest::keyClicks(inner()->content(), "xyz");
	EXPECT_EQ(item->text(), "ABxyz");
	// While focused the element's changes leave the input alone.
	item->setText("other");
	EXPECT_EQ(inner()->content()->toPlainText(), "ABxyz");
	item->setText("ABxyz");
	EXPECT_EQ(stack()->count(), 0);
	leave();
	// Three keys, one step: the old text comes from entering the box and the new one from leaving
	// it.
	ASSERT_EQ(stack()->count(), 1);
	EXPECT_EQ(stack()->command(0)->id(), Command::RfidPropertyId);
	stack()->undo();
	EXPECT_EQ(item->text(), "AB");
	EXPECT_EQ(inner()->content()->toPlainText(), "AB");

	// Typing back to the text it had pushes nothing.
	focus(inner()->content());
	inner()->content()->moveCursor(QTextCursor::End);
	QTest::keyClicks(inner()->content(), "q");
	QTest::keyClick(inner()->content(), Qt::Key_Backspace);
	leave();
	// Unlike the barcode box, this one compares the texts on leaving. The index stays at 0, where
	// the undo left it.
	EXPECT_EQ(stack()->index(), 0);

	// USER: one command from EPC, type and content kept.
	inner()->userButton()->clicked(Qt::NoModifier, Qt::LeftButton);
	ASSERT_EQ(stack()->index(), 1);
	EXPECT_EQ(item->storageArea(), 3);
	EXPECT_EQ(item->codeFormat(), 0);
	EXPECT_EQ(item->text(), "AB");
	stack()->undo();
	EXPECT_EQ(item->storageArea(), 1);
	EXPECT_TRUE(inner()->epcButton()->isChecked());

	// HEX: letters become capitals, the rest is refused with a toast.
	inner()->hexButton()->clicked(Qt::NoModifier, Qt::LeftButton);
	EXPECT_EQ(item->codeFormat(), 1);
	// Created before the keys are sent, since the toasts come up while typing.
	auto toasts = Tests::ToastRecorder();
	focus(inner()->content());
	inner()->content()->moveCursor(QTextCursor::End);
	// From "AB", c is added as C, while g and the Return key are refused, which leaves "ABC".
	QTest::keyClicks(inner()->content(), "cg");
	QTest::keyClick(inner()->content(), Qt::Key_Return);
	EXPECT_EQ(item->text(), "ABC");
	ASSERT_FALSE(toasts.shown.empty());
	EXPECT_EQ(toasts.shown.back().text, "Only support 0~9, A-F");
	EXPECT_EQ(toasts.shown.back().type, Ui::Toast::Warning);
	leave();

	// An element made ASCII elsewhere (an undo) sets the input's mode too.
	const auto before = stack()->index();
	item->setCodeFormat(0);
	EXPECT_TRUE(inner()->asciiButton()->isChecked());
	focus(inner()->content());
	inner()->content()->moveCursor(QTextCursor::End);
	// The same g that HEX refused is accepted now, which shows that the input's filter changed
	// along with the checked button.
	QTest::keyClicks(inner()->content(), "g");
	EXPECT_EQ(item->text(), "ABCg");
	leave();
	EXPECT_EQ(stack()->index(), before + 1);
}

TEST_F(RfidPageTest, HelpPopupAndEmbeddedForm) {
	const auto item = openRfid(0, 1, "AB");
	ASSERT_NE(item, nullptr);
	const auto tips = inner()->tips();
	ASSERT_NE(tips, nullptr);
	const auto table = tips->table();
	// The table's example encodes: "123ABC" in ASCII is the bytes 31 32 33 41 42 43, while in HEX
	// the same text is the data itself.
	EXPECT_EQ(table->cell(1, 1)->text(), "123ABC");
	EXPECT_EQ(table->cell(1, 2)->text(), "313233414243");
	EXPECT_EQ(table->cell(2, 2)->text(), "123ABC");
	tips->show();
	// Drawing the popup once lets its layout settle before the heights are read.
	tips->grab();
	QCoreApplication::processEvents();
	// The popup grows by what the banner's text needs beyond its record.
	const auto &tipsStyle = st::rfidDataTypeTipsStyle;
	const auto banner = tips->bannerText()->parentWidget()->height();
	// If the banner needs 10 pixels more than its styled height, the popup is 10 pixels taller
	// than its styled size; with no extra text the two are equal.
	EXPECT_EQ(
		tips->height(),
		tipsStyle.size.height() + banner - tipsStyle.headerSize.height());
	// The first two columns together give the x of the line before the third; both arrows must be
	// centred on it.
	const auto border = st::rfidDataTypeTipsStyle.dataTypeHead.maxSize.width()
		+ st::rfidDataTypeTipsStyle.inputHead.maxSize.width();
	for (const auto index : { 0, 1 }) {
		const auto arrow = table->arrow(index);
		EXPECT_EQ(arrow->x() + arrow->width() / 2, border);
	}
	Tests::CheckWidgetShot(*tips, "right_bar_rfid_tips", tips->size(), {
		{ table->cell(0, 0)->text(), "Data Type",
			st::rfidDataTypeTipsStyle.dataTypeHead.textFg->color,
			QRect(table->mapTo(tips, table->cell(0, 0)->pos()),
				table->cell(0, 0)->size()) },
	});
	tips->hide();

	// The height of the standalone form, kept to compare with the embedded one. The picture below
	// also has to be taken before the content box is hidden.
	const auto full = inner()->height();
	Tests::CheckWidgetShot(*page(), "right_bar_rfid_page", page()->size(), {
		{ inner()->dataTypeTitle()->text(), "Data Type",
			st::rfidPageStyle.titleLabel.textFg->color,
			inner()->dataTypeTitle()->geometry() },
		{ inner()->storageTitle()->text(), "Storage Location",
			st::rfidPageStyle.titleLabel.textFg->color,
			inner()->storageTitle()->geometry() },
	});
	// Embedded, the form ends after the storage buttons.
	const auto serial = dynamic_cast<RightBar::SerialNumber*>(
		panel()->getPage(RightBar::SerialNumberPage));
	ASSERT_NE(serial, nullptr);
	// With a serial-number page as parent, the form hides its content box and is measured from the
	// bottom of the storage buttons plus one group gap.
	page()->setSerialNumberParent(serial);
	EXPECT_FALSE(inner()->content()->isVisible());
	EXPECT_LT(inner()->height(), full);
	EXPECT_EQ(
		inner()->height(),
		inner()->userButton()->y() + inner()->userButton()->height()
			+ st::rfidPageStyle.groupSpacing);
	// Clearing the parent must restore the full form, and it also leaves the page standing alone
	// again when the test ends.
	page()->setSerialNumberParent(nullptr);
	EXPECT_EQ(inner()->height(), full);
}

TEST(EqualWidthTabBarTest, TabsShareTheWidth) {
	auto bar = RightBar::EqualWidthTabBar();
	// Without expanding, Qt leaves each tab at its hint; the hints are
	// read as the tabs are laid out, at the bar's width.
	bar.setExpanding(false);
	// 301 is not divisible by four on purpose: each tab gets 301 / 4 = 75 pixels, rounded down,
	// and one pixel is left over.
	bar.resize(301, 40);
	for (const auto name : { "7%", "15%", "25%", "30%" }) {
		bar.addTab(name);
	}
	for (auto i = 0; i != 4; ++i) {
		EXPECT_EQ(bar.tabRect(i).width(), 75) << i;
	}
}

} // namespace
