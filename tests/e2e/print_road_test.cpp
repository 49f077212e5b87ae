#include "core/core_settings.h"
#include "Data/data_login.h"
#include "Database/global.h"
#include "Database/sql_layer.h"
#include "Database/dao.h"
#include "Dialog/copy_line_edit.h"
#include "Dialog/label_list_task.h"
#include "Dialog/offset_spin_widget.h"
#include "Dialog/print_page.h"
#include "Dialog/print_page_pool.h"
#include "Dialog/print_preview.h"
#include "Dialog/progress.h"
#include "Dialog/tip_box.h"
#include "Graphics/items/item_bar_code.h"
#include "Graphics/items/item_document_kinds.h"
#include "Graphics/items/item_excel.h"
#include "Graphics/items/item_rfid.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/view.h"
#include "MainWindow/main_widget.h"
#include "print_dialog_fixture.h"
#include "Printer/do_printing.h"
#include "Printer/printer_error_handler.h"
#include "Printer/printer_protocol.h"
#include "Printer/usb_printer.h"
#include "rpl/lifetime.h"
#include "rpl/with_next.h"
#include "support/program_code_reader.h"
#include "support/fake_storage_service.h"
#include "support/storage_client.h"
#include "support/find_child.h"
#include "support/press_button.h"
#include "support/scoped_waits.h"
#include "support/shared_database.h"
#include "support/sim_printer.h"
#include "support/test_artifacts.h"
#include "support/user_info.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/checkbox.h"
#include "ui/widgets/double_spin_box.h"
#include "ui/widgets/label.h"

#include <QtTest/QTest>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QUndoStack>
#include <QtCore/QDateTime>
#include <QtCore/QRegularExpression>
#include <QtGui/QTransform>

#include <gtest/gtest.h>
#include <gsl/gsl>

#include <set>

namespace {

using Dialog::PrintPreview;
using Kind = Core::GraphicsType;
using Tests::SimFault;

constexpr auto kRunMs = 30000;

// Clear of the codes the binding places at the label's top left.
const auto kRectangle = QRect(200, 160, 80, 32);

[[nodiscard]] QStringList Cells(const char *prefix) {
	auto result = QStringList();
	for (auto i = 1; i <= 4; ++i) {
		result.push_back(QString("%1%2").arg(prefix).arg(i));
	}
	return result;
}

[[nodiscard]] QStringList Texts(const std::vector<Tests::CodeRead> &reads) {
	auto result = QStringList();
	for (const auto &read : reads) {
		result.push_back(read.format + ":" + read.text);
	}
	result.sort();
	return result;
}

// Types into a field through the keyboard, then leaves it.
void Type(QWidget *field, const QString &text) {
	field->setFocus();
	QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
	QTest::keyClick(field, Qt::Key_Backspace);
	QTest::keyClicks(field, text);
	QTest::keyClick(field, Qt::Key_Tab);
}

void Click(QWidget *widget) {
	QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// The label of the road: a Code128 and a QR code bound to the first two
// columns, the text "Tavrio 42" and a rectangle; or the first column
// shown by another kind.
struct RoadLabel {
	int direction = 0;
	QStringList codes = Cells("R");
	// What shows the first column.
	Kind first = Kind::BarCode;
	// Opened by Ctrl+P on the main window, as the keyboard sends it.
	bool byKey = false;
	// With a free text beside the codes and the outline.
	bool text = true;
};

// Moves the bound text and the bound 2-D code of a label apart.
void PlaceTextAndCode(Graphics::Scene *scene, QPointF text, QPointF code) {
	for (const auto item : scene->itemList(false)) {
		const auto excel = dynamic_cast<Graphics::Item::Excel*>(item);
		if (excel && excel->ID() == Kind::Text) {
			excel->setPos(text);
		} else if (excel && excel->ID() == Kind::QrCode) {
			excel->setPos(code);
		}
	}
}

class PrintRoadTest : public Tests::PrintDialogSuite {
protected:
	// Ctrl+P on the main window, as the keyboard sends it; the print
	// dialog it opened, if any.
	PrintPreview *pressCtrlP() {
		QTest::keyClick(_main->window(), Qt::Key_P, Qt::ControlModifier);
		settle();
		_dialog = Tests::FindChild<PrintPreview>(_main->window());
		return _dialog.data();
	}
	// Prints one copy of the label through the dialog; the pages the
	// printer rebuilt.
	void printOnce(PrintPreview *dialog) {
		ASSERT_NE(dialog, nullptr);
		dialog->show();
		dialog->printButton->clicked({}, Qt::LeftButton);
		ASSERT_TRUE(QTest::qWaitFor([&] { return !_dialog; }, kRunMs));
		settle();
	}

	// The road's label in the editor and the dialog over it, its options
	// set through the widgets: copies 2, range 2-3, darkness 12, offsets
	// +1/-2 mm; the preview paged to 2 and 3, keeping what it showed.
	PrintPreview *openRoad(const RoadLabel &label = RoadLabel()) {
		auto columns = std::vector<Column>{
			{ label.codes, label.first },
			{ Cells("R"), Kind::QrCode },
		};
		_view = openBound(
			columns,
			0,
			Document(
				QSizeF(40., 30.),
				label.direction,
				RectangleLayer(QRectF(kRectangle))));
		if (!_view) {
			return nullptr;
		}
		const auto scene = _view->labelScene();
		if (label.text) {
			scene->addByType(Kind::Text, QPointF(200., 60.));
		}
		for (const auto item : scene->itemList(false)) {
			const auto excel = dynamic_cast<Graphics::Item::Excel*>(item);
			if (!excel) {
				continue;
			} else if (excel->ID() == Kind::Text && !excel->isMatchExcel()) {
				excel->setText("Tavrio 42");
			} else if (excel->ID() == Kind::BarCode) {
				// Clear of the edges the offsets cut, in either direction.
				excel->setPos(QPointF(30., 30.));
			} else if (excel->ID() == Kind::QrCode) {
				excel->setPos(QPointF(30., 130.));
			}
		}
		const auto dialog = label.byKey ? pressCtrlP() : showDialog(_view);
		if (!dialog) {
			return nullptr;
		}
		dialog->show();
		Click(dialog->customRangeRadio.data());
		Type(dialog->rangeFromEdit.data(), "2");
		Type(dialog->rangeToEdit.data(), "3");
		Type(dialog->copiesBox.data(), "2");
		Type(dialog->darknessBox.data(), "12");
		Click(dialog->expandOffsetButton.data());
		Click(dialog->offsetView->horizontalSpin->rightButton);
		for (auto i = 0; i != 2; ++i) {
			Click(dialog->offsetView->verticalSpin->leftButton);
		}
		_shown.clear();
		dialog->repaint();
		_counters = QStringList{ dialog->pageCounterLabel->text() };
		_shown.push_back(dialog->pageRaster());
		Click(dialog->nextPageButton.data());
		dialog->repaint();
		_counters.push_back(dialog->pageCounterLabel->text());
		_shown.push_back(dialog->pageRaster());
		return dialog;
	}

	// Clicks Print and runs until both dialogs are gone, calling `during`
	// on the way; the progress counter's texts are kept.
	[[nodiscard]] bool run(
			PrintPreview *dialog,
			Fn<void(Dialog::Progress*)> during = nullptr) {
		_progress.clear();
		_buttonsAt.clear();
		_noButtonsAt.clear();
		Click(dialog->printButton.data());
		return QTest::qWaitFor([&] {
			const auto progress = _dialog ? _dialog->progressDialog : nullptr;
			if (progress) {
				const auto text = progress->counterLabel.text();
				if (!text.isEmpty()
					&& (_progress.isEmpty() || _progress.back() != text)) {
					_progress.push_back(text);
				}
				const auto buttons = progress->pauseButton->isVisible()
					|| progress->cancelPrintButton->isVisible()
					|| progress->resumeButton->isVisible();
				if (!text.isEmpty()) {
					(buttons ? _buttonsAt : _noButtonsAt).push_back(text);
				}
				if (during) {
					during(progress);
				}
			}
			return !_dialog;
		}, kRunMs);
	}

	// Bands of one page of the road's label at 203 dpi.
	[[nodiscard]] static int BandsPerPage(const Tests::SimPrinter &printer) {
		return Ui::Platform::PlanBands(239, printer.raster().bandLines).count;
	}


	// Each page the printer rebuilt is the preview of its page, bit for
	// bit, and holds the codes of its row.
	void expectPreviewPages(
			const Tests::SimPrinter &printer,
			const std::vector<int> &pageOf,
			int lines,
			bool turned = false,
			bool codes = true) {
		const auto &pages = printer.pages();
		ASSERT_EQ(pages.size(), pageOf.size());
		for (auto i = 0; i != int(pages.size()); ++i) {
			SCOPED_TRACE(i);
			const auto &page = pages[i];
			EXPECT_EQ(page.lines, lines);
			EXPECT_EQ(
				page.rows,
				Tests::ExpectedRows(
					_shown[pageOf[i] - 2],
					printer.raster().headBytes));
			if (!codes) {
				continue;
			}
			// A turned page is read in the label's reading direction.
			const auto image = turned
				? page.toImage().transformed(QTransform().rotate(-90))
				: page.toImage();
			const auto expected = QString("R%1").arg(pageOf[i]);
			EXPECT_EQ(
				Texts(Tests::ReadCodes(image)),
				(QStringList{ "Code128:" + expected, "QRCode:" + expected }));
		}
		EXPECT_TRUE(printer.violations().isEmpty())
			<< printer.violations().join('\n').toStdString();
	}

	[[nodiscard]] int recordCount() const {
		const auto task = Dialog::LabelListTask::getInstance();
		task->finishPrintRecordTasks();
		return int(task->printRecords().size());
	}

	Graphics::View *_view = nullptr;
	std::vector<QImage> _shown;
	QStringList _counters;
	QStringList _progress;
	// The counter's texts while the buttons showed, and once they hid.
	QStringList _buttonsAt;
	QStringList _noButtonsAt;

};

TEST_F(PrintRoadTest, TextBarcodeAndQrFromPrintToThePrinter) {
	auto waits = Tests::ScopedWaits(20);
	// The printer holds the label's own stock: no question comes.
	const auto printer = connectPrinter(1, "PLN01", false, "Shelf");
	ASSERT_NE(printer, nullptr);
	ASSERT_TRUE(waitLabel("Shelf"));
	const auto headBytes = printer->raster().headBytes;
	const auto records = recordCount();
	const auto presses = Global::settings().printCount.current();

	auto label = RoadLabel();
	label.byKey = true;
	const auto dialog = openRoad(label);
	ASSERT_NE(dialog, nullptr);
	const auto view = _view;
	const auto scene = view->labelScene();
	const auto document = view->contentsJson(nullptr, QString(), false, 0);
	const auto undo = view->undoStack()->count();
	const auto row = scene->excelRowIndex();
	EXPECT_EQ(dialog->offsetView->horizontalSpin->value, 1);
	EXPECT_EQ(dialog->offsetView->verticalSpin->value, -2);
	EXPECT_EQ(int(dialog->copiesBox->value()), 2);
	EXPECT_EQ(int(dialog->darknessBox->value()), 12);
	EXPECT_EQ(_counters, (QStringList{ "1/2", "2/2" }));
	Tests::SaveArtifact(_shown[0], "print_road_preview_2");
	Tests::SaveArtifact(_shown[1], "print_road_preview_3");

	ASSERT_TRUE(run(dialog));
	EXPECT_FALSE(PrintPreview::isInitPrintView);
	EXPECT_EQ(topLayer(), nullptr);

	expectPreviewPages(*printer, { 2, 2, 3, 3 }, 239);
	const auto &pages = printer->pages();
	ASSERT_EQ(pages.size(), 4u);
	for (auto i = 0; i != 4; ++i) {
		SCOPED_TRACE(i);
		const auto &page = pages[i];
		EXPECT_EQ(page.labelTotal, 4);
		EXPECT_EQ(page.labelIndex, i + 1);
		EXPECT_EQ(page.density, 12);
		EXPECT_EQ(page.labelType, 7);
		EXPECT_EQ(page.cutOption, 7);
		const auto image = page.toImage();
		Tests::SaveArtifact(image, QString("print_road_printed_%1").arg(i + 1));
		// The outline, moved by the offsets (7 and -15 dots) on the label
		// centred on the head.
		const auto left = (headBytes * 8 - 319) / 2;
		const auto rectangle = kRectangle.translated(left + 7, -15);
		const auto around = rectangle.adjusted(-6, -6, 6, 6);
		const auto ink = Ink(image.copy(around)).translated(around.topLeft());
		EXPECT_LE(std::abs(ink.left() - rectangle.left()), 2);
		EXPECT_LE(std::abs(ink.top() - rectangle.top()), 2);
		EXPECT_LE(std::abs(ink.width() - rectangle.width()), 2);
		EXPECT_LE(std::abs(ink.height() - rectangle.height()), 2);
	}
	EXPECT_TRUE(_progress.contains("1/4"));
	EXPECT_EQ(_progress.back(), "4/4");
	// The buttons hide once job 3 is asked for.
	for (const auto &text : _buttonsAt) {
		// "1/1" is the counter before the first job is asked for.
		EXPECT_TRUE(text == "1/1" || text == "1/4" || text == "2/4")
			<< text.toStdString();
	}
	ASSERT_FALSE(_noButtonsAt.isEmpty());
	for (const auto &text : _noButtonsAt) {
		EXPECT_TRUE(text == "3/4" || text == "4/4") << text.toStdString();
	}

	// The editor is untouched; the settings and the record follow.
	EXPECT_EQ(view->undoStack()->count(), undo);
	EXPECT_EQ(scene->excelRowIndex(), row);
	EXPECT_EQ(
		view->contentsJson(nullptr, QString(), false, 0).dump(),
		document.dump());
	EXPECT_EQ(Global::settings().printCount.current(), presses + 1);
	EXPECT_EQ(Global::settings().printInputText.current(), "PLN01");
	const auto all = Dialog::LabelListTask::getInstance()->printRecords();
	ASSERT_EQ(int(all.size()), records + 1);
	EXPECT_EQ(all.back().rangeStart, 2);
	EXPECT_EQ(all.back().rangeEnd, 3);
	EXPECT_EQ(all.back().width, 40);
	EXPECT_EQ(all.back().printCount, 4);
}

// A print leaves its record on the server: the page's preview in the
// object storage, the print log and, signed in, the history entry with
// the bound workbook as a cloud file.
TEST_F(PrintRoadTest, APrintLeavesItsRecordOnTheServer) {
	auto waits = Tests::ScopedWaits(20);
	auto storage = Tests::FakeStorageService(_server);
	ASSERT_NE(Tests::UseStorageClient(), nullptr);
	constexpr auto kCloudBook
		= "https://files.tavrio.test/business/app/excel/road.xlsx";
	_server.route("/printLog", Tests::FakeResponse::Code(200));
	_server.route("/printHistory/save", Tests::FakeResponse::Code(200));
	_server.route("/userExcelFile/add", Tests::FakeResponse::Reply(
		json11::Json::object{
			{ "fileId", 31 },
			{ "fileUrl", kCloudBook },
			{ "fileOriginalName", "road.xlsx" },
		}));
	Global::settings().privacySwitch = 1;
	const auto session = Data::Login::getInstance();
	session->setToken("fake-session-road");
	session->setUserInfo(Tests::UserWithId(4711));
	const auto signOut = gsl::finally([&] {
		session->setToken(QString());
		session->setUserInfo({});
	});
	const auto printer = connectPrinter(1, "PLN01", false, "Shelf");
	ASSERT_NE(printer, nullptr);
	ASSERT_TRUE(waitLabel("Shelf"));
	const auto dialog = openRoad();
	ASSERT_NE(dialog, nullptr);
	// A recently used row that only a reload of the lists shows: the
	// record posts that reload once it is up.
	auto mark = Database::Dao::RecentlyUsed();
	mark.isAutoIncrement = true;
	mark.udt = QDateTime::currentSecsSinceEpoch() + 1000;
	mark.templateName = "print road reload mark";
	ASSERT_TRUE(Tests::SharedDatabase().insertObject("recentlyUsed", mark));
	const auto markId = int64(mark.lastInsertedRowID);
	const auto removeMark = gsl::finally([&] {
		Tests::SharedDatabase().deleteObjects(
			"recentlyUsed",
			Database::Sql::Col("id") == markId);
		session->initRecentlyUsed(QString());
	});
	const auto reloaded = [&] {
		auto list = Data::Login::TemplateList();
		session->getTemplatesData(Data::Login::kListRecent, list);
		for (const auto &[key, entry] : list) {
			if (entry.templateName == mark.templateName) {
				return true;
			}
		}
		return false;
	};
	ASSERT_FALSE(reloaded());
	ASSERT_TRUE(run(dialog));
	const auto task = Dialog::LabelListTask::getInstance();
	task->finishPrintRecordTasks();
	ASSERT_TRUE(Tests::SpinUntil([&] {
		return _server.hits("/printHistory/save") == 1;
	}));
	// The lists are read again once the record is up.
	EXPECT_TRUE(Tests::SpinUntil(reloaded));
	const auto record = task->printRecords().back();

	// The preview the dialog wrote, stored under a dated key.
	auto key = QString();
	for (const auto &call : storage.calls()) {
		if (call.method == "PUT" && call.key.contains("/template/")) {
			key = call.key;
		}
	}
	const auto stored = storage.object(key);
	ASSERT_NE(stored, nullptr) << key.toStdString();
	auto preview = QFile(record.picturePath);
	ASSERT_TRUE(preview.open(QIODevice::ReadOnly));
	EXPECT_EQ(stored->body, preview.readAll());
	EXPECT_FALSE(QImage::fromData(stored->body, "PNG").isNull());
	const auto url = QString(Tests::FakeStorageService::kDomain) + key;

	const auto log = _server.last("/printLog");
	ASSERT_NE(log, nullptr);
	ASSERT_TRUE(log->deciphered.has_value());
	const auto item = log->json();
	EXPECT_EQ(item.object_items().size(), 14u);
	EXPECT_EQ(item["printCount"].int_value(), 4);
	EXPECT_EQ(item["mileage"].int_value(), 160);
	EXPECT_EQ(item["printPreviewUrl"].string_value(), url.toStdString());
	// The serial number of the connected printer's record.
	const auto device = Session->worker()->connectedPrinter();
	EXPECT_EQ(
		item["machineSn"].string_value(),
		std::string(
			device.serialNumber,
			strnlen(device.serialNumber, sizeof(device.serialNumber))));

	auto error = std::string();
	const auto entry = json11::Json::parse(
		_server.last("/printHistory/save")->body.toStdString(),
		error);
	ASSERT_TRUE(entry.is_object()) << error;
	EXPECT_EQ(entry["viewUrl"].string_value(), url.toStdString());
	EXPECT_EQ(entry["printRange"].string_value(), "2-3");
	EXPECT_EQ(entry["excelFileFlag"].int_value(), 1);
	EXPECT_EQ(entry["excelFileId"].int_value(), 31);
	const auto document = json11::Json::parse(QByteArray::fromBase64(
		QByteArray::fromStdString(entry["json"].string_value())
	).toStdString(), error);
	EXPECT_EQ(document["excelPath"].string_value(), kCloudBook);
	EXPECT_TRUE(QFile::exists(record.picturePath));
}

// A turned stock and a 300 dpi head: the printer still prints the preview,
// with the same codes.
TEST_F(PrintRoadTest, TurnedStockAndA300DpiHeadPrintThePreview) {
	auto waits = Tests::ScopedWaits(20);
	struct Case {
		int direction = 0;
		int headVariant = 0;
		int lines = 0;
		QPoint offset;
	};
	const Case cases[] = {
		{ 1, 0, 319, {} },
		{ 0, 1, 354, { 11, -23 } },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.direction * 10 + c.headVariant);
		const auto printer = connectPrinter(
			1,
			"PLN01",
			false,
			"Shelf",
			c.headVariant);
		ASSERT_NE(printer, nullptr);
		auto label = RoadLabel();
		label.direction = c.direction;
		const auto dialog = openRoad(label);
		ASSERT_NE(dialog, nullptr);
		ASSERT_TRUE(run(dialog));
		expectPreviewPages(
			*printer,
			{ 2, 2, 3, 3 },
			c.lines,
			c.direction == 1);
		if (printer->pages().empty()) {
			continue;
		}
		const auto image = printer->pages().front().toImage();
		Tests::SaveArtifact(
			image,
			QString("print_road_variant_%1_%2"
			).arg(c.direction
			).arg(c.headVariant));
		if (c.direction == 1) {
			// Turned: the page is as long as the label is wide.
			EXPECT_LT(image.width(), image.height() * 3);
			continue;
		}
		// The rectangle at 300 dpi, moved by the offsets in dots.
		const auto scale = 300. / 203.;
		const auto canvas = int(std::lround(40. * 300. / 25.4)) - 1;
		const auto left = (printer->raster().headBytes * 8 - canvas) / 2;
		const auto rectangle = QRect(
			int(std::lround(kRectangle.x() * scale)) + left + c.offset.x(),
			int(std::lround(kRectangle.y() * scale)) + c.offset.y(),
			int(std::lround(kRectangle.width() * scale)),
			int(std::lround(kRectangle.height() * scale)));
		const auto around = rectangle.adjusted(-8, -8, 8, 8);
		const auto ink = Ink(image.copy(around)).translated(around.topLeft());
		EXPECT_LE(std::abs(ink.left() - rectangle.left()), 2);
		EXPECT_LE(std::abs(ink.top() - rectangle.top()), 2);
		EXPECT_LE(std::abs(ink.width() - rectangle.width()), 2);
		EXPECT_LE(std::abs(ink.height() - rectangle.height()), 2);
	}
}

// A label of codes and an outline is drawn from its document alone, its
// run's pages ahead of the printer on the pool's threads: each printed
// page is its preview, plain, turned and at 300 dpi.
TEST_F(PrintRoadTest, ALabelOfCodesPrintsItsPreviewsFromItsDocument) {
	auto waits = Tests::ScopedWaits(20);
	struct Case {
		int direction = 0;
		int headVariant = 0;
		int lines = 0;
	};
	const Case cases[] = {
		{ 0, 0, 239 },
		{ 1, 0, 319 },
		{ 0, 1, 354 },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.direction * 10 + c.headVariant);
		const auto printer = connectPrinter(
			1,
			"PLN01",
			false,
			"Shelf",
			c.headVariant);
		ASSERT_NE(printer, nullptr);
		auto label = RoadLabel();
		label.direction = c.direction;
		label.text = false;
		const auto dialog = openRoad(label);
		ASSERT_NE(dialog, nullptr);
		ASSERT_NE(dialog->printPages, nullptr);
		auto pooled = false;
		ASSERT_TRUE(run(dialog, [&](Dialog::Progress*) {
			pooled = pooled || (_dialog && _dialog->pagePool);
		}));
		EXPECT_TRUE(pooled);
		expectPreviewPages(
			*printer,
			{ 2, 2, 3, 3 },
			c.lines,
			c.direction == 1);
	}
}

// A text and a QR code bound to their columns and a Code 128 counting
// "S001" on, over five rows: each printed page is the preview of its page,
// bit for bit, with its row and its serial, drawn from the document on
// the pool's threads, the stock of adaptive length too.
TEST_F(PrintRoadTest, BoundTextAndSerialPrintTheirPreviewsFromTheDocument) {
	auto waits = Tests::ScopedWaits(20);
	constexpr auto kRows = 5;
	struct Case {
		const char *name = "";
		// A continuous stock of adaptive length.
		bool adaptive = false;
		// The code's stored width: the editor gives a new code 160, a
		// record read from elsewhere may hold any.
		double codeWidth = 160.;
	};
	const Case cases[] = {
		{ "fixed stock" },
		{ "a code stored narrower", false, 150. },
		{ "adaptive length", true },
	};
	const auto cells = [](const char *prefix) {
		auto result = QStringList();
		for (auto i = 1; i <= kRows; ++i) {
			result.push_back(QString("%1%2").arg(prefix).arg(i));
		}
		return result;
	};
	const auto serialOf = [](int page) {
		return QString("S%1").arg(page, 3, 10, QChar('0'));
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.name);
		const auto printer = connectPrinter(1, "PLN01", false, "Shelf");
		ASSERT_NE(printer, nullptr);
		const auto serial = SerialCode(QRectF(150., 150., c.codeWidth, 60.));
		auto document = Document(
			QSizeF(40., 30.),
			0,
			QString::fromStdString(
				json11::Json(json11::Json::array{ serial.toJson() }).dump()));
		if (c.adaptive) {
			document.replace("\"editorType\": 3", "\"editorType\": 1");
		}
		_view = openBound({
			{ cells("T"), Kind::Text },
			{ cells("R"), Kind::QrCode },
		}, 0, document);
		ASSERT_NE(_view, nullptr);
		PlaceTextAndCode(
			_view->labelScene(),
			QPointF(60., 20.),
			QPointF(30., 100.));
		const auto dialog = showDialog(_view);
		ASSERT_NE(dialog, nullptr);
		ASSERT_NE(dialog->printPages, nullptr);
		ASSERT_NE(dialog->printDocument, nullptr);
		EXPECT_TRUE(Dialog::PrintPage::DrawsAlone(*dialog->printDocument));
		if (!dialog->customRangeRadio->isChecked()) {
			Click(dialog->customRangeRadio.data());
		}
		Type(dialog->rangeFromEdit.data(), "1");
		Type(dialog->rangeToEdit.data(), QString::number(kRows));

		_shown.clear();
		for (auto page = 1; page <= kRows; ++page) {
			SCOPED_TRACE(page);
			dialog->repaint();
			_shown.push_back(dialog->pageRaster());
			ASSERT_FALSE(_shown.back().isNull());
			EXPECT_EQ(
				Texts(Tests::ReadCodes(_shown.back())),
				(QStringList{
					"Code128:" + serialOf(page),
					QString("QRCode:R%1").arg(page),
				}));
			Click(dialog->nextPageButton.data());
		}
		// The bound text shows its row, above the codes.
		const auto text = [](const QImage &page) {
			return page.copy(0, 0, page.width(), 95);
		};
		EXPECT_FALSE(Ink(text(_shown[0])).isNull());
		EXPECT_NE(text(_shown[0]), text(_shown[1]));
		Tests::SaveArtifact(
			_shown.back(),
			QString("print_road_rows_%1_%2_preview_5"
			).arg(c.adaptive
			).arg(c.codeWidth));

		auto pooled = false;
		ASSERT_TRUE(run(dialog, [&](Dialog::Progress*) {
			pooled = pooled || (_dialog && _dialog->pagePool);
		}));
		EXPECT_TRUE(pooled);
		const auto &pages = printer->pages();
		ASSERT_EQ(int(pages.size()), kRows);
		for (auto i = 0; i != kRows; ++i) {
			SCOPED_TRACE(i + 1);
			const auto &page = pages[i];
			EXPECT_EQ(page.labelIndex, i + 1);
			EXPECT_EQ(
				page.rows,
				Tests::ExpectedRows(_shown[i], printer->raster().headBytes));
			EXPECT_EQ(
				Texts(Tests::ReadCodes(page.toImage())),
				(QStringList{
					"Code128:" + serialOf(i + 1),
					QString("QRCode:R%1").arg(i + 1),
				}));
		}
		Tests::SaveArtifact(
			pages.back().toImage(),
			QString("print_road_rows_%1_%2_printed_5"
			).arg(c.adaptive
			).arg(c.codeWidth));
		EXPECT_TRUE(printer->violations().isEmpty())
			<< printer->violations().join('\n').toStdString();
		disconnectPrinter();
	}
}

// The labels that once printed through a print scene print from their
// document: a continuous label of adaptive length, whose pages take the
// length of their row's content as the scene fitted it, and a label with
// an RFID element bound to a column, whose pages leave the element off and
// send the row's cell as the tag's data. Each printed page is its preview.
TEST_F(PrintRoadTest, AdaptiveAndRfidLabelsPrintTheirPreviewsWithNoScene) {
	auto waits = Tests::ScopedWaits(20);
	constexpr auto kRows = 3;
	const auto texts = QStringList{ "A1", "B2 LONGER ROW TEXT", "C3 MID" };
	struct Case {
		const char *name = "";
		bool adaptive = false;
		// The template turned: the canvas measures its length down it.
		bool turned = false;
	};
	const Case cases[] = {
		{ "adaptive length", true },
		{ "adaptive length, turned", true, true },
		{ "bound RFID", false },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.name);
		auto config = Tests::SimPrinterConfig();
		config.rfidCapable = true;
		config.labelId = "Shelf";
		const auto printer = connectPrinter(config, "PLN01");
		ASSERT_NE(printer, nullptr);
		auto document = Document(
			QSizeF(40., 30.),
			0,
			RectangleLayer(QRectF(kRectangle)));
		auto columns = std::vector<Column>();
		if (c.adaptive) {
			document.replace("\"editorType\": 3", "\"editorType\": 1");
			if (c.turned) {
				document.replace("\"direct\": 0", "\"direct\": 1");
				document.replace("\"pageDirect\": 0", "\"pageDirect\": 1");
			}
			columns = {
				{ texts, Kind::Text },
				{ Cells("R").mid(0, kRows), Kind::QrCode },
			};
		} else {
			columns = { { Cells("R").mid(0, kRows), Kind::Rfid } };
		}
		_view = openBound(columns, 0, document);
		ASSERT_NE(_view, nullptr);
		const auto scene = _view->labelScene();
		PlaceTextAndCode(scene, QPointF(20., 20.), QPointF(20., 100.));
		const auto dialog = showDialog(_view);
		ASSERT_NE(dialog, nullptr);
		ASSERT_NE(dialog->printPages, nullptr);
		if (!dialog->customRangeRadio->isChecked()) {
			Click(dialog->customRangeRadio.data());
		}
		Type(dialog->rangeFromEdit.data(), "1");
		Type(dialog->rangeToEdit.data(), QString::number(kRows));
		// The pages as the print scene the dialog once built showed them.
		auto old = std::vector<QImage>();
		{
			auto made = scene->document(0);
			made.label = scene->label();
			auto print = std::make_shared<Graphics::Scene>(
				Graphics::Template::fromDocument(made),
				made,
				1.f,
				1,
				nullptr,
				false,
				true,
				false);
			print->setCurrentLabel(made.label);
			print->setAdaptiveLength(made.adaptiveLength);
			const auto turned = Dialog::PrintPage::Turned(made);
			for (auto page = 1; page <= kRows; ++page) {
				old.push_back(ScenePage(
					*print,
					page,
					turned,
					dialog->pageOptions()).image);
			}
		}
		_shown.clear();
		auto pictures = std::vector<QImage>();
		auto sizes = std::set<QString>();
		for (auto page = 1; page <= kRows; ++page) {
			SCOPED_TRACE(page);
			dialog->repaint();
			_shown.push_back(dialog->pageRaster());
			ASSERT_FALSE(_shown.back().isNull());
			if (!c.turned) {
				// A turned template's page is drawn from its records as
				// other turned labels are, not as a print scene drew it.
				EXPECT_EQ(_shown.back(), old[page - 1]);
			}
			sizes.insert(dialog->labelSizeLabel->text());
			if (c.adaptive && page == 1) {
				// The length the canvas measures for the row it shows.
				EXPECT_EQ(
					dialog->labelSizeLabel->text(),
					QString("%1mm*30mm").arg(c.turned
						? scene->getAdaptiveLabelHeight(1.f, false)
						: scene->getAdaptiveLabelWidth(1.f, false)));
			}
			// The record's picture shows the element as the canvas does.
			pictures.push_back(dialog->rePaintImage(page, false));
			Click(dialog->nextPageButton.data());
		}
		if (c.adaptive) {
			if (!c.turned) {
				// Each row's text gives its page its own length.
				EXPECT_EQ(int(sizes.size()), kRows);
			}
		} else {
			// The tag's data is no ink: every page is the rectangle alone.
			EXPECT_EQ(_shown[0], _shown[1]);
			EXPECT_EQ(_shown[1], _shown[2]);
			EXPECT_NE(pictures[0], pictures[1]);
			EXPECT_NE(pictures[1], pictures[2]);
		}

		auto pooled = false;
		ASSERT_TRUE(run(dialog, [&](Dialog::Progress*) {
			pooled = pooled || (_dialog && _dialog->pagePool);
		}));
		EXPECT_TRUE(pooled);
		const auto &pages = printer->pages();
		ASSERT_EQ(int(pages.size()), kRows);
		for (auto i = 0; i != kRows; ++i) {
			SCOPED_TRACE(i + 1);
			const auto &page = pages[i];
			EXPECT_EQ(
				page.rows,
				Tests::ExpectedRows(_shown[i], printer->raster().headBytes));
			auto tag = Ui::Platform::RfidData();
			tag.dataType1 = Graphics::Item::RfidAscii;
			tag.data1 = QString("R%1").arg(i + 1);
			EXPECT_EQ(
				page.rfid,
				c.adaptive ? QByteArray() : Ui::Platform::RfidBlock(true, tag));
		}
		Tests::SaveArtifact(
			pages.back().toImage(),
			QString("print_road_no_scene_%1_printed_3").arg(c.adaptive));
		EXPECT_TRUE(printer->violations().isEmpty())
			<< printer->violations().join('\n').toStdString();
		disconnectPrinter();
	}
}

// What goes wrong on the road, one printer script per row; every row ends
// in time with both dialogs gone.
TEST_F(PrintRoadTest, FaultsOnTheRoad) {
	auto waits = Tests::ScopedWaits(20);
	using Kind = SimFault::Kind;
	struct Case {
		const char *name = "";
		QByteArray printer = "PLN01";
		// The printer's script, from the bands of one page.
		Fn<void(Tests::SimPrinter&, int bands)> script;
		QStringList codes = Cells("R");
		// Driven while the run is on, with the printer.
		Fn<void(Tests::SimPrinter&, Dialog::Progress*)> during;
		std::vector<int> pages;
		int attempts = 0;
		int records = 1;
		// The start of the message box left, if any.
		QString message;
		QStringList controls;
		// Set by `during` when what the row drives was seen.
		const bool *seen = nullptr;
		// Copies of each page, when the row needs a longer run.
		int copies = 2;
	};
	const auto fault = [](Kind kind, int value, int afterBands, int count) {
		auto result = SimFault();
		result.kind = kind;
		result.value = value;
		result.afterBands = afterBands;
		result.count = count;
		return result;
	};
	auto resumed = false;
	auto pressed = 0;
	auto held = -1;
	auto cancelled = false;
	const Case cases[] = {
		{
			"error 5 in job 2, cleared, Resume",
			"PLN01",
			[&](Tests::SimPrinter &printer, int bands) {
				resumed = false;
				printer.addFault(fault(Kind::Error, 5, bands, 6));
			},
			Cells("R"),
			[&](Tests::SimPrinter &, Dialog::Progress *progress) {
				// Once the error is gone, the user resumes.
				if (!resumed
					&& _dialog->printPaused
					&& Dialog::CurrentPrinterStatus().errorCode() == 0
					&& progress->resumeButton->isEnabled()) {
					resumed = true;
					progress->resumeCallback();
				}
			},
			{ 2, 2, 3, 3 },
			5,
			1,
			QString(),
			{},
		},
		{
			"a pause before job 3 holds until pause 2",
			"PLN01",
			[&](Tests::SimPrinter &printer, int bands) {
				resumed = false;
				held = -1;
				printer.addFault(fault(Kind::Pause, 1, 2 * bands, 20));
				printer.addFault(fault(Kind::Pause, 2, 2 * bands, -1));
			},
			Cells("R"),
			[&](Tests::SimPrinter &printer, Dialog::Progress *progress) {
				if (progress->stateIcon.printState() == PrintStatusPaused) {
					// Held: job 3 is not sent while paused.
					// Held: no job goes out while the printer is paused.
					resumed = true;
					const auto pages = printer.pagesNow();
					if (held < 0) {
						held = pages;
					}
					EXPECT_EQ(pages, held);
				}
			},
			{ 2, 2, 3, 3 },
			4,
			1,
			QString(),
			{},
			&resumed,
		},
		{
			"Pause, Resume and Cancel send 1, 2 and 3",
			"PLN01",
			[&](Tests::SimPrinter &printer, int) {
				pressed = 0;
				cancelled = false;
				// A printer that pauses on control 1 and prints again on
				// control 2, as it then says in its status.
				const auto raw = &printer;
				printer.setObserver([=](const QByteArray &frame) {
					const auto control = (frame.size() == 6
						&& uchar(frame[3]) == 0x10)
						? int(uchar(frame[4]))
						: 0;
					if (control == 1 || control == 2) {
						raw->clearFaults();
						raw->addFault(fault(Kind::Pause, control, 0, -1));
					}
				});
			},
			Cells("R"),
			[&](Tests::SimPrinter &printer, Dialog::Progress *progress) {
				const auto log = printer.logNow();
				const auto ready = [](const Ui::PushButton *button) {
					return button->isVisible() && button->isEnabled();
				};
				if (pressed == 0 && ready(progress->pauseButton.data())) {
					++pressed;
					Click(progress->pauseButton.data());
				} else if (pressed == 1
					&& log.contains("control 1")
					&& ready(progress->resumeButton.data())) {
					++pressed;
					Click(progress->resumeButton.data());
				} else if (pressed == 2
					&& log.contains("control 2")
					&& ready(progress->pauseButton.data())) {
					++pressed;
					Click(progress->pauseButton.data());
				} else if (pressed == 3
					&& log.count("control 1") == 2
					&& ready(progress->cancelPrintButton.data())) {
					++pressed;
					cancelled = true;
					Click(progress->cancelPrintButton.data());
				}
			},
			{},
			-1,
			1,
			QString(),
			{ "control 1", "control 2", "control 1", "control 3" },
			&cancelled,
			20,
		},
		{
			"a space in R3's Code128 cell",
			"PLN01",
			nullptr,
			{ "R1", "R2", "R 3", "R4" },
			nullptr,
			{ 2, 2 },
			2,
			1,
			"Data in column 1, row 3 (R 3)",
			{ "control 3" },
		},
		{
			"error byte 0x41 at Print",
			"PLH01",
			[&](Tests::SimPrinter &printer, int) {
				printer.addFault(fault(Kind::Busy, 0, 0, -1));
				printer.addFault(fault(Kind::Error, 1, 0, -1));
			},
			Cells("R"),
			nullptr,
			{},
			0,
			0,
			PrinterErrorHandler().getErrorInfoByKey(1).errorSubtitle,
			{},
		},
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.name);
		const auto printer = connectPrinter(1, c.printer, false, "Shelf");
		ASSERT_NE(printer, nullptr);
		if (c.script) {
			c.script(*printer, BandsPerPage(*printer));
		}
		if (c.printer == "PLH01") {
			ASSERT_TRUE(waitErrorCode(1));
		}
		const auto records = recordCount();
		// Every job the session took reports once: the attempts.
		auto reports = 0;
		auto lifetime = rpl::lifetime();
		Session->worker()->printProgress(
		) | rpl::with_next([&](const std::tuple<int, int, int> &) {
			++reports;
		}, lifetime);
		auto label = RoadLabel();
		label.codes = c.codes;
		const auto dialog = openRoad(label);
		ASSERT_NE(dialog, nullptr);
		if (c.copies != 2) {
			Type(dialog->copiesBox.data(), QString::number(c.copies));
		}
		if (!c.message.isEmpty() && c.records == 0) {
			// Held at Print: a box over the dialog, no run.
			Click(dialog->printButton.data());
			settle();
			const auto box = tipBox();
			ASSERT_NE(box, nullptr);
			EXPECT_TRUE(box->option().text.startsWith(c.message))
				<< box->option().text.toStdString();
			EXPECT_EQ(dialog->printRunStarts, 0);
			Dialog::hideDialog();
			settle();
			cancel();
			ASSERT_TRUE(QTest::qWaitFor([&] { return !_dialog; }, kRunMs));
		} else {
			ASSERT_TRUE(run(dialog, [&](Dialog::Progress *progress) {
				if (c.during) {
					c.during(*printer, progress);
				}
			})) << pressed << '\n' << printer->logNow().filter(
				QRegularExpression("^(?!status|band [2-9])")
			).join('\n').toStdString();
			settle();
		}
		if (c.attempts >= 0) {
			EXPECT_EQ(reports, c.attempts);
		}
		if (c.seen) {
			EXPECT_TRUE(*c.seen);
		}
		if (c.controls.isEmpty() || c.controls.back() != "control 3") {
			expectPreviewPages(*printer, c.pages, 239);
		} else {
			// The stop goes in the next status frame; the pages sent
			// before it, then nothing follows it.
			EXPECT_TRUE(QTest::qWaitFor([&] {
				return printer->logNow().contains("control 3");
			}, kRunMs));
			QTest::qWait(200);
			const auto log = printer->logNow();
			auto from = 0;
			for (const auto &control : c.controls) {
				from = int(log.indexOf(control, from));
				EXPECT_GE(from, 0) << control.toStdString();
				from = std::max(from, 0) + 1;
			}
			const auto after = log.mid(log.lastIndexOf("control 3"));
			EXPECT_TRUE(after.filter(QRegularExpression("^band")).isEmpty())
				<< after.join('\n').toStdString();
			auto pageOf = c.pages;
			if (pageOf.empty()) {
				for (const auto &page : printer->pages()) {
					pageOf.push_back(2 + (page.labelIndex - 1) / c.copies);
				}
				EXPECT_LT(int(pageOf.size()), 2 * c.copies);
			}
			expectPreviewPages(*printer, pageOf, 239);
		}
		if (!c.message.isEmpty() && c.records != 0) {
			const auto box = tipBox();
			ASSERT_NE(box, nullptr);
			EXPECT_TRUE(box->option().text.startsWith(c.message))
				<< box->option().text.toStdString();
			Dialog::hideDialog();
			settle();
		}
		EXPECT_EQ(recordCount(), records + c.records);
		EXPECT_EQ(topLayer(), nullptr);
		disconnectPrinter();
	}
}

// A printer of each frame family that goes silent, answers line noise or
// leaves the bus in the middle of the second label: the user is told why
// and that 1 of the 4 labels printed, the print dialog is left as it was
// set, and the record counts the one label.
TEST_F(PrintRoadTest, AFailedPrintSaysWhatPrintedAndKeepsTheChoices) {
	auto waits = Tests::ScopedWaits(20);
	using Kind = SimFault::Kind;
	const struct {
		Kind kind;
		int text;
	} faults[] = {
		{ Kind::Hung, kPrintFailureSilent },
		{ Kind::Garbage, kPrintFailureGarbled },
		{ Kind::Unplug, kPrintFailureDisconnected },
	};
	const auto texts = PrinterErrorHandler();
	for (const auto model : { 1, 22, 6 }) {
		for (const auto &[kind, text] : faults) {
			SCOPED_TRACE(QString("model %1, fault %2"
				).arg(model).arg(int(kind)).toStdString());
			const auto printer = connectPrinter(model, "PLN01", false, "Shelf");
			ASSERT_NE(printer, nullptr);
			const auto bands = BandsPerPage(*printer);
			auto fault = SimFault();
			fault.kind = kind;
			fault.count = -1;
			fault.afterBands = bands + bands / 2;
			printer->addFault(fault);
			const auto records = recordCount();

			const auto dialog = openRoad();
			ASSERT_NE(dialog, nullptr);
			Click(dialog->printButton.data());
			// Resume is offered while the session still holds the
			// printer; the run ends once it lets it go.
			ASSERT_TRUE(QTest::qWaitFor([&] {
				return !_dialog || _dialog->runFailed;
			}, kRunMs)) << printer->logNow().join('\n').toStdString();
			ASSERT_TRUE(_dialog);
			const auto progress = dialog->progressDialog.data();
			ASSERT_NE(progress, nullptr);
			settle();
			const auto info = texts.getErrorInfoByKey(text);
			EXPECT_TRUE(progress->failureShown());
			EXPECT_EQ(progress->titleLabel.text(), info.errorTitle);
			EXPECT_EQ(progress->counterLabel.text(), "1 of 4 labels printed.");
			EXPECT_EQ(progress->hintLabel.text(), info.solution);
			EXPECT_TRUE(progress->hintLabel.isVisible());
			EXPECT_FALSE(progress->resumeButton->isVisible());
			EXPECT_FALSE(progress->pauseButton->isVisible());
			Tests::SaveArtifact(
				progress->grab().toImage(),
				QString("print_failure_%1_%2").arg(model).arg(-text));

			// The user closes it: the print dialog as it was set.
			Click(progress->closeButton.data());
			ASSERT_TRUE(QTest::qWaitFor([&] {
				return !dialog->progressDialog;
			}, kRunMs));
			settle();
			ASSERT_TRUE(_dialog);
			EXPECT_EQ(topDialog<PrintPreview>(), dialog);
			EXPECT_TRUE(dialog->customRangeRadio->isChecked());
			EXPECT_EQ(dialog->rangeFromEdit->text(), "2");
			EXPECT_EQ(dialog->rangeToEdit->text(), "3");
			EXPECT_EQ(int(dialog->copiesBox->value()), 2);
			EXPECT_EQ(int(dialog->darknessBox->value()), 12);
			EXPECT_EQ(dialog->offsetView->horizontalSpin->value, 1);
			EXPECT_EQ(dialog->offsetView->verticalSpin->value, -2);
			EXPECT_FALSE(dialog->printButton->isEnabled());

			expectPreviewPages(*printer, { 2 }, 239, false, model != 22);
			EXPECT_EQ(recordCount(), records + 1);
			const auto all = Dialog::LabelListTask::getInstance()
				->printRecords();
			ASSERT_FALSE(all.empty());
			EXPECT_EQ(all.back().printCount, 1);
			cancel();
			disconnectPrinter();
		}
	}
}

// A bound cell of 10,000 characters: whatever the page shows, the printer
// prints it.
TEST_F(PrintRoadTest, AHugeCellPrintsWhatThePreviewShows) {
	auto waits = Tests::ScopedWaits(20);
	const auto printer = connectPrinter(1, "PLN01", false, "Shelf");
	ASSERT_NE(printer, nullptr);
	auto label = RoadLabel();
	label.first = Kind::Text;
	label.codes[1] = QString(10000, QChar('W'));
	const auto dialog = openRoad(label);
	ASSERT_NE(dialog, nullptr);
	ASSERT_TRUE(run(dialog));
	// The text may cover the codes.
	expectPreviewPages(*printer, { 2, 2, 3, 3 }, 239, false, false);
	if (!printer->pages().empty()) {
		Tests::SaveArtifact(
			printer->pages().front().toImage(),
			"print_road_huge_cell");
	}
}

TEST_F(PrintRoadTest, MismatchedStockPrintsOnTheChosenOne) {
	auto waits = Tests::ScopedWaits(20);
	const auto printer = connectPrinter(1, "PLN01", false, "T40x25");
	ASSERT_NE(printer, nullptr);
	ASSERT_TRUE(waitLabel("T40x25"));
	auto stock = Core::Label();
	stock.labelId = "T-4025";
	stock.labelName = "T40x25";
	stock.width = 40.f;
	stock.height = 25.f;
	stock.labelType = 2;
	Global::insertOrReplaceLabel(stock);
	const auto view = open(Document(QSizeF(40., 30.), 0, RectangleLayer()));
	ASSERT_NE(view, nullptr);

	// "Continue printing" prints on the label's own 30 mm.
	EXPECT_EQ(pressCtrlP(), nullptr);
	ASSERT_NE(tipBox(), nullptr);
	Tests::PressButton(*tipBox(), "Continue printing");
	settle();
	_dialog = Tests::FindChild<PrintPreview>(_main->window());
	printOnce(_dialog.data());
	ASSERT_EQ(printer->pages().size(), 1u);
	EXPECT_EQ(printer->pages()[0].lines, 239);

	// "Switch" takes the loaded stock, known here: no network.
	// Counted by path: the program's start requests may still arrive.
	const auto requests = _server.hits("/label/getPreciseLabel");
	EXPECT_EQ(pressCtrlP(), nullptr);
	ASSERT_NE(tipBox(), nullptr);
	Tests::PressButton(*tipBox(), "Switch");
	settle();
	EXPECT_EQ(
		view->labelScene()->labelTemplate()->label().labelName,
		"T40x25");
	EXPECT_EQ(_server.hits("/label/getPreciseLabel"), requests);
	printOnce(pressCtrlP());
	ASSERT_EQ(printer->pages().size(), 2u);
	EXPECT_EQ(printer->pages()[1].lines, 199);
	EXPECT_TRUE(printer->violations().isEmpty())
		<< printer->violations().join('\n').toStdString();
}

} // namespace
