#include "Data/data_login.h"
#include "Database/global.h"
#include "Dialog/copy_line_edit.h"
#include "Dialog/label_list_task.h"
#include "Dialog/offset_spin_widget.h"
#include "Dialog/print_page.h"
#include "Dialog/print_preview.h"
#include "Dialog/progress.h"
#include "Dialog/tip_box.h"
#include "Graphics/document/label_document.h"
#include "Graphics/document/label_renderer.h"
#include "Graphics/items/item_bar_code.h"
#include "Graphics/items/item_document_kinds.h"
#include "Graphics/items/item_editor_context.h"
#include "Graphics/items/item_excel.h"
#include "Graphics/items/item_rfid.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/tab_widget.h"
#include "Graphics/widgets/view.h"
#include "Printer/do_printing.h"
#include "Printer/printer_error_handler.h"
#include "Printer/printer_protocol.h"
#include "Printer/usb_printer.h"
#include "print_dialog_fixture.h"
#include "support/fake_storage_service.h"
#include "support/program_code_reader.h"
#include "support/scoped_waits.h"
#include "support/sim_printer.h"
#include "support/storage_client.h"
#include "support/test_clock.h"
#include "support/test_artifacts.h"
#include "support/user_info.h"
#include "core/core_settings.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/checkbox.h"
#include "ui/widgets/combo_box.h"
#include "ui/image/image_prepare.h"
#include "ui/widgets/double_spin_box.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QUndoStack>

#include <gtest/gtest.h>
#include <gsl/gsl>

namespace {

using Dialog::PrintPreview;
using Kind = Core::GraphicsType;
using Tests::SimFault;

constexpr auto kRunMs = 30000;

[[nodiscard]] bool Near(const QRect &a, const QRect &b, int slack = 2) {
	return std::abs(a.left() - b.left()) <= slack
		&& std::abs(a.top() - b.top()) <= slack
		&& std::abs(a.right() - b.right()) <= slack
		&& std::abs(a.bottom() - b.bottom()) <= slack;
}

// The rectangle of RectangleLayer() and a Code 128 counting "S001" on
// over it, where the narrowest stock and the 288-dot head show both.
[[nodiscard]] QString SerialAndRectangleLayers() {
	auto shape = Graphics::Item::ShapeDoc();
	shape.frame.rect = QRectF(40., 40., 80., 32.);
	const auto serial = Tests::PrintDialogSuite::SerialCode(QRectF(5., 2., 140., 36.));
	return QString::fromStdString(json11::Json(json11::Json::array{
		shape.toJson(),
		serial.toJson(),
	}).dump());
}

class PrintRunTest : public Tests::PrintDialogSuite {
protected:
	void SetUp() override {
		PrintDialogSuite::SetUp();
		_records = int(Dialog::LabelListTask::getInstance()->printRecords().size());
	}

	[[nodiscard]] std::vector<Dialog::PrintRecordConect> newRecords() const {
		const auto task = Dialog::LabelListTask::getInstance();
		task->finishPrintRecordTasks();
		auto all = task->printRecords();
		return { all.begin() + _records, all.end() };
	}

	// The pages of a label on `label`'s stock with `layers`, drawn from
	// its document as the dialog prepares it.
	[[nodiscard]] static std::shared_ptr<const Graphics::LabelDocument> PrintDocument(
			const Core::Label &label,
			const QString &layers = RectangleLayer(),
			bool adaptive = false) {
		auto read = Graphics::LabelDocument::Parse(QString::fromUtf8(
			Document(QSizeF(40., 30.), 0, layers)));
		EXPECT_TRUE(read.has_value());
		if (!read) {
			return nullptr;
		}
		read->label = label;
		read->adaptiveLength = adaptive;
		return Dialog::PrintPage::Prepared(std::move(*read));
	}
	[[nodiscard]] static Dialog::PrintPage Pages(
			std::shared_ptr<const Graphics::LabelDocument> document) {
		const auto turned = Dialog::PrintPage::Turned(*document);
		return Dialog::PrintPage(std::move(document), turned);
	}
	[[nodiscard]] static Dialog::PrintPage Pages(const Core::Label &label) {
		return Pages(PrintDocument(label));
	}

	// Presses Print and waits until both dialogs are gone.
	[[nodiscard]] bool runToEnd(PrintPreview *dialog) {
		dialog->printButton->clicked({}, Qt::LeftButton);
		return QTest::qWaitFor([&] { return !_dialog; }, kRunMs);
	}

	// Pages through the first `count` pages of the preview as a user does,
	// prints them and checks that each printed page is its preview, bit
	// for bit; the printed pages, empty when the run did not end.
	[[nodiscard]] std::vector<Tests::SimPage> printAsPreviewed(
			PrintPreview *dialog,
			const std::shared_ptr<Tests::SimPrinter> &printer,
			int count) {
		auto shown = std::vector<QImage>();
		for (auto page = 1; page <= count; ++page) {
			dialog->repaint();
			shown.push_back(dialog->pageRaster());
			EXPECT_FALSE(shown.back().isNull()) << page;
			dialog->nextPageButton->clicked({}, Qt::LeftButton);
		}
		const auto first = printer->pages().size();
		if (!runToEnd(dialog)) {
			ADD_FAILURE() << "the run did not end";
			return {};
		}
		const auto &pages = printer->pages();
		EXPECT_EQ(pages.size(), first + count);
		auto result = std::vector<Tests::SimPage>();
		const auto headBytes = printer->raster().headBytes;
		for (auto i = 0; i < count && first + i < pages.size(); ++i) {
			EXPECT_EQ(
				pages[first + i].rows,
				Tests::ExpectedRows(shown[i], headBytes)) << "page " << (i + 1);
			result.push_back(pages[first + i]);
		}
		return result;
	}

	int _records = 0;

};

TEST_F(PrintRunTest, ResolutionAndTurnTables) {
	const int dpi[] = { 203, 300, 600, 180, 288, 300, 300, 300 };
	for (auto code = 0; code != 8; ++code) {
		EXPECT_EQ(Dialog::ResolutionDpi(code), dpi[code]) << code;
	}
	EXPECT_EQ(Dialog::ResolutionDpi(8 + 1), 300);
	const int normal[] = { 0, 90, 180, -90 };
	const int turned[] = { -90, 0, 90, 0 };
	for (auto d = 0; d != 4; ++d) {
		EXPECT_EQ(Dialog::PageTurn(d, false), normal[d]) << d;
		EXPECT_EQ(Dialog::PageTurn(d, true), turned[d]) << d;
	}
	EXPECT_EQ(Dialog::PageTurn(5, false), 0);
	EXPECT_EQ(Dialog::PageTurn(-1, true), 0);
}

TEST_F(PrintRunTest, PageGeometry) {
	struct Case {
		const char *name;
		QSizeF mm;
		double editLeft = 0.;
		int direction = 0;
		bool fixedWidth = false;
		QString labelName = "Shelf";
		QSize canvas;
		QRect ink;
	};
	// The outline covers 80 × 32 dots from (40, 40) at 203 dpi.
	const auto ink = QRect(40, 40, 80, 32);
	const Case cases[] = {
		{ "plain", { 40., 30. }, 0., 0, false, "Shelf", { 319, 239 }, ink },
		{ "cut fractions", { 40.6, 30.9 }, 0., 0, false, "Shelf",
			{ 319, 239 }, ink },
		{ "left margin", { 40., 30. }, 2., 0, false, "Shelf", { 319, 239 },
			ink.translated(16, 0) },
		{ "fixed width", { 40., 10. }, 0., 0, true, "lab", { 288, 79 },
			QRect(120, 40, 80, 32).intersected(QRect(0, 0, 288, 79)) },
		{ "direction 1", { 40., 30. }, 0., 1, false, "Shelf", { 239, 319 },
			QRect(240 - 72, 40, 32, 80) },
		{ "direction 5", { 40., 30. }, 0., 5, false, "Shelf", { 319, 239 },
			ink },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.name);
		auto label = Core::Label();
		label.labelName = c.labelName;
		label.width = float(c.mm.width());
		label.height = float(c.mm.height());
		label.editLeft = c.editLeft;
		label.direction = c.direction;
		auto page = Pages(label);
		auto options = Dialog::PageOptions();
		options.fixedWidth = c.fixedWidth;
		const auto shown = page.show(1, 203);
		const auto canvas = page.canvas(shown, options);
		EXPECT_EQ(canvas.size(), c.canvas);
		EXPECT_TRUE(Near(Ink(canvas), c.ink, 3))
			<< Ink(canvas).x() << "," << Ink(canvas).y() << " "
			<< Ink(canvas).width() << "x" << Ink(canvas).height();
		if (c.editLeft > 0) {
			EXPECT_TRUE(Ink(canvas.copy(0, 0, 16, 239)).isNull());
		}
	}

	// At 300 dpi the offsets move the canvas by whole dots, toward zero.
	auto label = Core::Label();
	label.width = 40.f;
	label.height = 30.f;
	auto page = Pages(label);
	auto options = Dialog::PageOptions();
	options.dpi = 300;
	const auto shown = page.show(1, 300);
	const auto base = page.canvas(shown, options);
	options.horizontalOffset = -1;
	options.verticalOffset = 2;
	const auto moved = page.canvas(shown, options);
	EXPECT_EQ(base.size(), QSize(472, 354));
	EXPECT_EQ(moved.size(), base.size());
	EXPECT_EQ(Ink(moved), Ink(base).translated(-11, 23));

	// A stock without area gives no page at all.
	label.width = 0.f;
	auto none = Pages(label);
	EXPECT_TRUE(none.page(1, Dialog::PageOptions()).image.isNull());
}

// A run keeps its render, grey and canvas from page to page: each page
// equals the page a fresh page function gives, and a page still held by
// its caller is not drawn over.
// A continuous label of adaptive length is as long as its elements need on
// its page: the stock the page is shown on and the page drawn agree.
TEST_F(PrintRunTest, AnAdaptiveLabelPrintsAsLongAsItsElements) {
	auto label = Core::Label();
	label.labelName = "Shelf";
	label.labelType = 1;
	label.width = 80.f;
	label.height = 30.f;
	const auto document = PrintDocument(label, RectangleLayer(), true);
	ASSERT_NE(document, nullptr);
	auto page = Pages(document);
	const auto shown = page.show(1, 203);
	// The rectangle ends at 15 mm; a label is at least 20 mm long.
	EXPECT_EQ(shown.width, 20.f);
	const auto canvas = page.canvas(shown, Dialog::PageOptions());
	// 20 mm, not the stock's 80: within the dot the page rounds away.
	EXPECT_NEAR(canvas.width(), 20. * 203. / 25.4, 1.);
	const auto ink = Ink(canvas);
	EXPECT_FALSE(ink.isNull());
	EXPECT_TRUE(canvas.rect().contains(ink));
	// The label renderer draws the page as a scene of the label draws its
	// items, at the length the scene measures.
	auto scene = Graphics::Scene(
		Graphics::Template::fromDocument(*document),
		*document,
		1.f,
		1,
		nullptr,
		false,
		true,
		false);
	scene.setAdaptiveLength(true);
	const auto options = Dialog::PageOptions();
	const auto byScene = ScenePage(scene, 1, false, options);
	EXPECT_EQ(byScene.label.width, 20.f);
	ASSERT_FALSE(byScene.image.isNull());
	EXPECT_EQ(byScene.image, page.page(1, options).image);
	const auto items = scene.sceneImage(
		false,
		QImage(),
		Dialog::PrintPage::CanvasSize(shown, false, 203));
	EXPECT_EQ(
		Dialog::PrintPage::Laid(items, shown, false, options).image,
		byScene.image);
}

TEST_F(PrintRunTest, KeptBuffersGiveTheFreshPages) {
	struct Case {
		const char *name;
		int direction = 0;
		bool fixedWidth = false;
		QString labelName = "Shelf";
		double editLeft = 0.;
	};
	const Case cases[] = {
		{ "plain" },
		{ "direction 1", 1 },
		{ "fixed width", 0, true, "lab" },
		{ "left margin", 0, false, "Shelf", 2. },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.name);
		auto label = Core::Label();
		label.labelName = c.labelName;
		label.width = 40.f;
		label.height = (c.fixedWidth ? 10.f : 30.f);
		label.direction = c.direction;
		label.editLeft = c.editLeft;
		// A serial count beside the rectangle: each page differs.
		const auto document = PrintDocument(label, SerialAndRectangleLayers());
		ASSERT_NE(document, nullptr);
		auto options = Dialog::PageOptions();
		options.dpi = 300;
		options.fixedWidth = c.fixedWidth;

		auto kept = Pages(document);
		const auto fresh = [&](int number) {
			auto page = Pages(document);
			return page.canvas(page.show(number, 300), options);
		};
		const auto first = kept.canvas(kept.show(1, 300), options);
		ASSERT_FALSE(Ink(first).isNull());
		EXPECT_EQ(first, fresh(1));
		if (!c.direction && !c.fixedWidth && !c.editLeft) {
			// The grey page's rows are copied as the painter lays them.
			auto drawn = QImage(first.size(), QImage::Format_ARGB32);
			drawn.fill(Qt::white);
			auto p = QPainter(&drawn);
			auto page = Graphics::LabelRenderer::PageOptions();
			page.dpi = 300;
			page.size = Dialog::PrintPage::CanvasSize(label, false, 300);
			const auto grey = Images::ConvertToGrayscale(
				Graphics::LabelRenderer::page(*document, 0, page));
			p.drawImage(grey.rect(), grey);
			p.end();
			EXPECT_EQ(first, drawn);
		}

		// The next page counts on: nothing of the first stays.
		const auto second = kept.canvas(kept.show(2, 300), options);
		EXPECT_EQ(second, fresh(2));
		EXPECT_NE(second, first);
		EXPECT_NE(second.constBits(), first.constBits());

		// Held by its caller, a page is not drawn over; given up, its
		// buffer carries the next page.
		const auto snapshot = second.copy();
		auto third = kept.canvas(kept.show(1, 300), options);
		EXPECT_EQ(second, snapshot);
		EXPECT_EQ(third, first);
		const auto bits = third.constBits();
		third = QImage();
		const auto fourth = kept.canvas(kept.show(1, 300), options);
		EXPECT_EQ(fourth.constBits(), bits);
		EXPECT_EQ(fourth, first);

		// The fitted one-bit page is the fresh one's too.
		options.headDots = 576;
		auto fit = Pages(document);
		EXPECT_EQ(kept.page(5, options).image, fit.page(5, options).image);
		EXPECT_EQ(kept.page(6, options).image, fit.page(6, options).image);
		options.headDots = 0;
	}
}

TEST_F(PrintRunTest, RangeAndCopiesGiveTheJobsInOrder) {
	auto waits = Tests::ScopedWaits(20);
	const auto printer = connectPrinter(1, "PLN01");
	ASSERT_NE(printer, nullptr);
	const auto view = openBound(Rows(5), Kind::QrCode, 0);
	ASSERT_NE(view, nullptr);
	const auto before = view->contentsJson(nullptr, QString(), false, 0);
	const auto undo = view->undoStack()->count();
	const auto dialog = showDialog(view);
	ASSERT_NE(dialog, nullptr);
	dialog->customRangeRadio->clicked();
	dialog->rangeFromEdit->setText("2");
	dialog->rangeToEdit->setText("4");
	dialog->copiesBox->setValue(3);
	dialog->darknessBox->setValue(9);
	ASSERT_TRUE(runToEnd(dialog));

	const auto &pages = printer->pages();
	ASSERT_EQ(pages.size(), 9u);
	for (auto i = 0; i != 9; ++i) {
		SCOPED_TRACE(i);
		EXPECT_EQ(pages[i].labelIndex, i + 1);
		EXPECT_EQ(pages[i].labelTotal, 9);
		EXPECT_EQ(pages[i].density, 9);
		EXPECT_EQ(pages[i].labelType, 7);
		EXPECT_EQ(pages[i].cutOption, 7);
		const auto read = Tests::ReadCode(pages[i].toImage());
		EXPECT_EQ(read.text, QString("ROW-%1").arg(2 + i / 3));
	}
	EXPECT_TRUE(printer->violations().isEmpty())
		<< printer->violations().join('\n').toStdString();
	// Every job after the first waited for the page delay.
	EXPECT_GE(waits.count(100), 9);
	EXPECT_EQ(waits.count(500), 1);

	const auto records = newRecords();
	ASSERT_EQ(records.size(), 1u);
	const auto &record = records.front();
	EXPECT_EQ(record.labelSize, "30mm*40mm");
	EXPECT_EQ(record.width, 40);
	EXPECT_EQ(record.printCount, 9);
	EXPECT_EQ(record.rangeStart, 2);
	EXPECT_EQ(record.rangeEnd, 4);
	EXPECT_EQ(record.labelType, 0);
	EXPECT_EQ(record.excelFlag, 0);
	EXPECT_EQ(record.excelFileId, -1);
	EXPECT_TRUE(record.workbookPath.endsWith("rows.xlsx"));
	EXPECT_TRUE(QRegularExpression("Tavrio/File/User/[0-9a-f]{32}\\.png$")
		.match(record.picturePath).hasMatch()) << record.picturePath.toStdString();
	EXPECT_TRUE(QFileInfo(record.picturePath).isFile());
	const auto document = QByteArray::fromBase64(record.document.toLatin1());
	EXPECT_TRUE(document.contains("\"layers\""));
	EXPECT_FALSE(record.printContent.isEmpty());

	// The editor's label is as it was.
	EXPECT_EQ(view->undoStack()->count(), undo);
	EXPECT_EQ(
		view->contentsJson(nullptr, QString(), false, 0).dump(),
		before.dump());
}

// The run's record is written from the label's document, as the server
// stores it: its picture goes up and the record names the stored copy,
// while the editor's label keeps the local file.
TEST_F(PrintRunTest, TheRecordNamesTheUploadedPictureOfTheDocument) {
	auto waits = Tests::ScopedWaits(20);
	auto storage = Tests::FakeStorageService(_server);
	ASSERT_NE(Tests::UseStorageClient(), nullptr);
	const auto session = Data::Login::getInstance();
	session->setUserInfo(Tests::UserWithId(42));
	const auto signOut = gsl::finally([&] { session->setUserInfo({}); });
	const auto printer = connectPrinter(1, "PLN01");
	ASSERT_NE(printer, nullptr);

	const auto folder = QDir(Global::settings().userFolder.current());
	ASSERT_TRUE(folder.mkpath("."));
	const auto path = folder.filePath("record_photo.png");
	auto photo = QImage(16, 16, QImage::Format_ARGB32);
	photo.fill(Qt::black);
	ASSERT_TRUE(photo.save(path, "PNG"));
	auto picture = Graphics::Item::ImageDoc();
	picture.frame.rect = QRectF(20., 20., 64., 64.);
	picture.data = path;
	const auto layers = QString::fromStdString(json11::Json(
		json11::Json::array{ picture.toJson() }).dump());
	const auto view = EditorWindowSuite::open(
		Document(QSizeF(40., 30.), 0, layers));
	ASSERT_NE(view, nullptr);
	const auto before = view->contentsJson(nullptr, QString(), false, 0);
	const auto dialog = showDialog(view);
	ASSERT_NE(dialog, nullptr);
	ASSERT_TRUE(runToEnd(dialog));

	const auto records = newRecords();
	ASSERT_EQ(records.size(), 1u);
	auto error = std::string();
	const auto document = json11::Json::parse(QByteArray::fromBase64(
		records.front().document.toLatin1()).toStdString(), error);
	ASSERT_TRUE(document.is_object()) << error;
	const auto written = document["layers"][0];
	const auto address = QString::fromStdString(
		written["data"].string_value());
	const auto domain = QString(Tests::FakeStorageService::kDomain);
	ASSERT_TRUE(address.startsWith(domain)) << address.toStdString();
	const auto stored = storage.object(address.mid(domain.size()));
	ASSERT_NE(stored, nullptr) << address.toStdString();
	EXPECT_EQ(QImage::fromData(stored->body).pixelColor(0, 0), QColor(Qt::black));
	// The record's document is the label's, at its size and stock.
	EXPECT_EQ(document["size"]["width"].number_value(), 40.);
	EXPECT_EQ(written["x"].dump(), before["layers"][0]["x"].dump());
	EXPECT_EQ(
		view->contentsJson(nullptr, QString(), false, 0).dump(),
		before.dump());

	// A picture that cannot go up leaves the record of the print all the
	// same, naming the picture by its path.
	storage.failNext(100, [](const Tests::FakeRequest &) {
		return Tests::FakeStorageService::Error(500, "Broken", "Down.");
	});
	const auto again = showDialog(view);
	ASSERT_NE(again, nullptr);
	ASSERT_TRUE(runToEnd(again));
	const auto both = newRecords();
	ASSERT_EQ(both.size(), 2u);
	const auto kept = json11::Json::parse(QByteArray::fromBase64(
		both.back().document.toLatin1()).toStdString(), error);
	ASSERT_TRUE(kept.is_object()) << error;
	EXPECT_EQ(kept["layers"][0]["data"].string_value(), path.toStdString());
}

TEST_F(PrintRunTest, CutChoiceReachesThePrinterAsItsOption) {
	auto waits = Tests::ScopedWaits(20);
	// The band header keeps three bits of the option: none arrives as 7.
	struct Case {
		QByteArray name;
		int choice = 0;
		int option = 0;
	};
	const Case cases[] = {
		{ "PLR01", 0, 7 },
		{ "PLR01", 1, 2 },
		{ "PLR01", 2, 3 },
		{ "PLR01", 3, 1 },
		{ "PLV01", 0, 4 },
		{ "PLV01", 1, 2 },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(QString("%1 %2").arg(
			QString::fromLatin1(c.name)).arg(c.choice).toStdString());
		const auto printer = connectPrinter(1, c.name, true);
		ASSERT_NE(printer, nullptr);
		const auto view = openBound(Rows(1), Kind::QrCode);
		ASSERT_NE(view, nullptr);
		const auto dialog = showDialog(view);
		ASSERT_NE(dialog, nullptr);
		ASSERT_TRUE(dialog->showCutMode);
		dialog->cutModeBox->setCurrentIndex(c.choice);
		ASSERT_TRUE(runToEnd(dialog));
		ASSERT_EQ(printer->pages().size(), 1u);
		EXPECT_EQ(printer->pages().front().cutOption, c.option);
		disconnectPrinter();
	}
}

TEST_F(PrintRunTest, PreviewShowsThePagePrintedBitForBit) {
	auto waits = Tests::ScopedWaits(20);
	const auto printer = connectPrinter(1, "PLN01");
	ASSERT_NE(printer, nullptr);
	for (auto direction = 0; direction != 4; ++direction) {
		SCOPED_TRACE(direction);
		const auto view = openBound(
			Rows(3),
			Kind::QrCode,
			0,
			Document(
				QSizeF(40., 30.),
				direction,
				RectangleLayer(QRectF(200., 150., 80., 32.))));
		ASSERT_NE(view, nullptr);
		const auto dialog = showDialog(view);
		ASSERT_NE(dialog, nullptr);
		// The bound code sits at an edge of the page in every direction:
		// a vertical offset would cut it.
		dialog->offsetView->horizontalSpin->setValue(1);
		const auto pages = printAsPreviewed(dialog, printer, 3);
		ASSERT_EQ(pages.size(), 3u);
		for (auto i = 0; i != 3; ++i) {
			SCOPED_TRACE(i);
			const auto image = pages[i].toImage();
			Tests::SaveArtifact(
				image,
				QString("print_run_direction%1_page%2").arg(direction).arg(i + 1));
			// Turned by 180° the code at the label's corner loses the row
			// and column the canvas cuts off: only the bits are compared.
			if (direction != 2) {
				const auto read = Tests::ReadCode(image);
				EXPECT_EQ(read.text, QString("ROW-%1").arg(i + 1));
			}
		}
	}
}

// A serial barcode whose stored box is wider or narrower than its
// content would make it: the preview of each page and the page printed
// are one, and page 1 keeps the box the label stored.
TEST_F(PrintRunTest, ASerialBarcodeOfAStoredWidthPrintsAsItsPreview) {
	auto waits = Tests::ScopedWaits(20);
	const auto printer = connectPrinter(1, "PLN01");
	ASSERT_NE(printer, nullptr);
	const struct {
		const char *name;
		int width;
		bool fixed;
	} cases[] = {
		{ "wide", 300, false },
		{ "narrow", 120, false },
		{ "wide, fixed", 300, true },
		{ "narrow, fixed", 120, true },
	};
	for (const auto &[name, width, fixed] : cases) {
		SCOPED_TRACE(name);
		const auto code = json11::Json::object{
			{ "type", int(Kind::BarCode) },
			{ "codes", "code128" },
			{ "data", "TVR-0001" },
			{ "layout", "0" },
			{ "x", 20 },
			{ "y", 20 },
			{ "width", width },
			{ "height", 80 },
			{ "rotationAngle", 0 },
			{ "locked", false },
			{ "zIndex", 2001 },
			{ "isFixedWidth", fixed },
			{ "isMatchExcel", false },
			{ "excelTextColumn", -1 },
			{ "textAttribution", json11::Json::object{ { "fontSize", 20 } } },
			{ "serialNoType", "5" },
			{ "serialNoStart", 1 },
			{ "serialNoIncrement", 1 },
			{ "serialNoLength", 4 },
			{ "serialNoPrefix", "TVR-" },
			{ "serialNoSuffix", "" },
			{ "serialNoCurrent", 1 },
			{ "serialNoIndex", 0 },
		};
		const auto view = EditorWindowSuite::open(Document(
			QSizeF(50., 20.),
			0,
			QString::fromStdString(
				json11::Json(json11::Json::array{ code }).dump())));
		ASSERT_NE(view, nullptr);
		const auto dialog = showDialog(view);
		ASSERT_NE(dialog, nullptr);
		dialog->rangeToEdit->setText("3");
		settle();
		const auto pages = printAsPreviewed(dialog, printer, 3);
		ASSERT_EQ(pages.size(), 3u);
		// The label lies centred on the head; the bars within the stored
		// box, as wide as the canvas draws them.
		const auto page = pages.front().toImage();
		Tests::SaveArtifact(page, QString("print_run_serial_%1_%2"
		).arg(width).arg(fixed ? "fixed" : "free"));
		const auto ink = Ink(page);
		const auto left = (page.width() - 400) / 2;
		EXPECT_GE(ink.left(), left + 20);
		EXPECT_LE(ink.right(), left + 20 + width);
		const auto read = Tests::ReadCodes(page);
		ASSERT_EQ(read.size(), 1u);
		EXPECT_EQ(read.front().text, "TVR-0001");
		_tabs->removeTabWithView(view);
	}
}

// A clock showing the time of day at `y`, in scene units, and a text
// large enough that its glyphs are filled as outlines, as a layers array.
[[nodiscard]] QString ClockAndLargeTextLayers(int y) {
	const auto font = [](int size) {
		return json11::Json::object{
			{ "alignment", 0 },
			{ "fontName", "DejaVu Sans" },
			{ "fontSize", size },
			{ "lineSpacing", 1 },
		};
	};
	const auto clock = json11::Json::object{
		{ "type", int(Kind::DateTime) },
		{ "x", 10 },
		{ "y", y },
		{ "width", 300 },
		{ "height", 34 },
		{ "rotationAngle", 0 },
		{ "locked", false },
		{ "zIndex", 2004 },
		{ "data", "1700000000000" },
		{ "formatter", 7 },
		{ "formatterTime", 1 },
		{ "realTime", true },
		{ "isEdited", true },
		{ "isFixedWidth", false },
		{ "textAttribution", font(20) },
	};
	const auto large = json11::Json::object{
		{ "type", int(Kind::Text) },
		{ "x", 10 },
		{ "y", 10 },
		{ "width", 300 },
		{ "height", 120 },
		{ "rotationAngle", 0 },
		{ "locked", false },
		{ "zIndex", 2005 },
		{ "data", "Wg8" },
		{ "isEdited", true },
		{ "isFixedWidth", true },
		{ "textAttribution", font(72) },
	};
	return QString::fromStdString(json11::Json(
		json11::Json::array{ clock, large }).dump());
}

// A page renders the same every time, large outline glyphs included, but
// for its clock: that shows the time the page is made.
TEST_F(PrintRunTest, APageIsTheSameEveryTimeButForItsClock) {
	auto clock = Tests::TestClock();
	clock.setWall(QDateTime(QDate(2026, 3, 2), QTime(10, 0, 0)));
	auto label = Core::Label();
	label.labelName = "Shelf";
	label.width = 40.f;
	label.height = 30.f;
	const auto make = [&] {
		return Pages(PrintDocument(label, ClockAndLargeTextLayers(190)));
	};
	auto pages = make();
	auto options = Dialog::PageOptions();
	options.dpi = 300;
	const auto first = pages.page(1, options).image;
	ASSERT_FALSE(first.isNull());
	EXPECT_EQ(pages.page(1, options).image, first);
	EXPECT_EQ(pages.page(2, options).image, first);

	clock.setWall(QDateTime(QDate(2026, 3, 2), QTime(11, 30, 0)));
	const auto later = pages.page(1, options).image;
	EXPECT_NE(later, first);
	auto fresh = make();
	EXPECT_EQ(fresh.page(1, options).image, later);
	Tests::SaveArtifact(first, "print_run_clock_1000");
	Tests::SaveArtifact(later, "print_run_clock_1130");
}

// The run prints the page the preview showed, rendered again, with the
// time of printing on its clock.
TEST_F(PrintRunTest, TheRunPrintsTheTimeOfPrinting) {
	auto waits = Tests::ScopedWaits(20);
	auto clock = Tests::TestClock();
	clock.setWall(QDateTime(QDate(2026, 3, 2), QTime(10, 0, 0)));
	const auto printer = connectPrinter(1, "PLN01");
	ASSERT_NE(printer, nullptr);
	const auto view = openBound(
		Rows(1),
		Kind::QrCode,
		0,
		Document(QSizeF(40., 30.), 0, ClockAndLargeTextLayers(190)));
	ASSERT_NE(view, nullptr);
	const auto dialog = showDialog(view);
	ASSERT_NE(dialog, nullptr);
	dialog->repaint();
	const auto shown = dialog->pageRaster();
	ASSERT_FALSE(shown.isNull());
	dialog->repaint();
	ASSERT_EQ(dialog->pageRaster(), shown);

	clock.setWall(QDateTime(QDate(2026, 3, 2), QTime(11, 30, 0)));
	ASSERT_NE(dialog->printPages, nullptr);
	// A page drawn again now.
	const auto &pages = *dialog->printPages;
	const auto expected = Dialog::PrintPage::Render(
		*pages.document(),
		pages.turned(),
		1,
		dialog->pageOptions()).image;
	ASSERT_NE(expected, shown);

	const auto first = printer->pages().size();
	ASSERT_TRUE(runToEnd(dialog));
	ASSERT_EQ(printer->pages().size(), first + 1);
	EXPECT_EQ(
		printer->pages()[first].rows,
		Tests::ExpectedRows(expected, printer->raster().headBytes));
	Tests::SaveArtifact(
		printer->pages()[first].toImage(),
		"print_run_clock_printed");
}

// The resolution follows the head variant the printer's status reports:
// a 300 dpi head gets a 300 dpi page, and what it prints is still the
// preview, bit for bit.
TEST_F(PrintRunTest, PrinterOfResolutionCode1PrintsAt300Dpi) {
	auto waits = Tests::ScopedWaits(20);
	for (const auto variant : { 0, 1 }) {
		SCOPED_TRACE(variant);
		const auto printer = connectPrinter(1, "PLN01", false, {}, variant);
		ASSERT_NE(printer, nullptr);
		const auto view = openBound(
			Rows(1),
			Kind::QrCode,
			0,
			Document(QSizeF(40., 30.), 0, RectangleLayer()));
		ASSERT_NE(view, nullptr);
		// The canvas draws its codes for the same resolution.
		EXPECT_EQ(
			Graphics::Item::EditorContext::Current().printDpi(),
			variant ? 300. : 203.);
		const auto dialog = showDialog(view);
		ASSERT_NE(dialog, nullptr);
		EXPECT_EQ(dialog->pageOptions().dpi, variant ? 300 : 203);
		dialog->repaint();
		const auto shown = dialog->pageRaster();
		ASSERT_FALSE(shown.isNull());
		const auto first = printer->pages().size();
		ASSERT_TRUE(runToEnd(dialog));
		const auto &pages = printer->pages();
		ASSERT_EQ(pages.size(), first + 1);
		const auto &page = pages[first];
		EXPECT_EQ(page.rows, Tests::ExpectedRows(
			shown,
			printer->raster().headBytes));
		// 30 mm at 300 dpi is 354 lines, at 203 dpi 239.
		EXPECT_NEAR(
			page.toImage().height(),
			variant ? 354 : 239,
			1);
	}
	// Without a printer the page is made at 203 dpi.
	disconnectPrinter();
	const auto view = openBound(Rows(1), Kind::QrCode);
	ASSERT_NE(view, nullptr);
	EXPECT_EQ(Graphics::Item::EditorContext::Current().printDpi(), 203.);
	const auto dialog = showDialog(view);
	ASSERT_NE(dialog, nullptr);
	EXPECT_EQ(dialog->pageOptions().dpi, 203);
	cancel();
}

// The progress dialog's close button hides the run, it does not end it:
// the labels after it print, no second run starts over it, and the record
// counts every label printed.
TEST_F(PrintRunTest, ARunWhoseProgressIsClosedPrintsOnAndCountsEveryLabel) {
	auto waits = Tests::ScopedWaits(20);
	const auto printer = connectPrinter(1, "PLN01");
	ASSERT_NE(printer, nullptr);
	const auto view = openBound(Rows(5), Kind::QrCode, 0);
	ASSERT_NE(view, nullptr);
	const auto dialog = showDialog(view);
	ASSERT_NE(dialog, nullptr);
	dialog->customRangeRadio->clicked();
	dialog->rangeFromEdit->setText("1");
	dialog->rangeToEdit->setText("5");
	dialog->copiesBox->setValue(3);
	dialog->printButton->clicked({}, Qt::LeftButton);
	ASSERT_TRUE(QTest::qWaitFor([&] {
		return printer->pagesNow() >= 1;
	}, kRunMs));
	const auto progress = dialog->progressDialog.data();
	ASSERT_NE(progress, nullptr);
	QTest::mouseClick(progress->closeButton.data(), Qt::LeftButton);
	ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->progressDialog; }, kRunMs));
	ASSERT_TRUE(_dialog);
	ASSERT_LT(printer->pagesNow(), 15);
	const auto starts = dialog->printRunStarts;
	dialog->printButton->clicked({}, Qt::LeftButton);
	EXPECT_EQ(dialog->printRunStarts, starts);
	EXPECT_EQ(dialog->progressDialog, nullptr);

	ASSERT_TRUE(QTest::qWaitFor([&] { return !_dialog; }, kRunMs));
	settle();
	const auto &pages = printer->pages();
	ASSERT_EQ(pages.size(), 15u);
	EXPECT_EQ(pages.back().labelIndex, 15);
	const auto records = newRecords();
	ASSERT_EQ(records.size(), 1u);
	EXPECT_EQ(records.front().printCount, 15);
}

// A paused run whose dialog is closed could never be resumed: it ends
// there with its record, and Print starts the next one.
TEST_F(PrintRunTest, APausedRunWhoseProgressIsClosedEndsAndPrintStartsAgain) {
	auto waits = Tests::ScopedWaits(20);
	const auto printer = connectPrinter(1, "PLN01");
	ASSERT_NE(printer, nullptr);
	const auto view = openBound(Rows(5), Kind::QrCode, 0);
	ASSERT_NE(view, nullptr);
	const auto dialog = showDialog(view);
	ASSERT_NE(dialog, nullptr);
	dialog->copiesBox->setValue(20);
	dialog->printButton->clicked({}, Qt::LeftButton);
	// A page the printer holds is counted once its sent report reaches
	// the dialog: a run paused before that printed nothing it knows of,
	// and leaves no record.
	ASSERT_TRUE(QTest::qWaitFor([&] {
		return dialog->printedCount >= 1;
	}, kRunMs));
	const auto progress = dialog->progressDialog.data();
	ASSERT_NE(progress, nullptr);
	QTest::mouseClick(progress->pauseButton.data(), Qt::LeftButton);
	ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->printPaused; }, kRunMs));
	QTest::mouseClick(progress->closeButton.data(), Qt::LeftButton);
	ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->progressDialog; }, kRunMs));
	settle();
	const auto printed = printer->pagesNow();
	ASSERT_LT(printed, 20);
	const auto records = newRecords();
	ASSERT_EQ(records.size(), 1u);
	EXPECT_GE(records.front().printCount, 1);

	const auto starts = dialog->printRunStarts;
	dialog->printButton->clicked({}, Qt::LeftButton);
	EXPECT_EQ(dialog->printRunStarts, starts + 1);
	EXPECT_NE(dialog->progressDialog, nullptr);
}

// A run whose progress was closed and that the printer then holds or
// ends, in the middle of its second label: its progress comes back over
// the print dialog with what an open one shows, Resume where the printer
// could take the label again, and closed, the record counts the one label.
TEST_F(PrintRunTest, ARunWhoseProgressIsClosedShowsItAgainWhenItFails) {
	auto waits = Tests::ScopedWaits(20);
	using Fault = SimFault::Kind;
	const struct {
		const char *name;
		int model;
		Fault kind;
		int value;
		int count;
		// The printer error texts shown: a failure of the run's own, or
		// the printer's error code.
		int text;
		bool resume;
	} cases[] = {
		{ "disconnected", 1, Fault::Unplug, 0, -1, kPrintFailureDisconnected, false },
		{ "silent", 22, Fault::Hung, 0, -1, kPrintFailureSilent, false },
		{ "out of labels", 1, Fault::Error, 2, -1, 2, true },
		{ "cover open", 1, Fault::Error, 1, -1, 1, true },
		{ "band refused", 6, Fault::RejectBand, 0, 6, kPrintFailureNotTaken, true },
	};
	const auto texts = PrinterErrorHandler();
	for (const auto &c : cases) {
		SCOPED_TRACE(c.name);
		const auto printer = connectPrinter(c.model, "PLN01");
		ASSERT_NE(printer, nullptr);
		const auto bands = Ui::Platform::PlanBands(
			239,
			printer->raster().bandLines).count;
		auto fault = SimFault();
		fault.kind = c.kind;
		fault.value = c.value;
		fault.count = c.count;
		fault.afterBands = bands + bands / 2;
		printer->addFault(fault);
		const auto records = newRecords().size();

		const auto dialog = showDialog(EditorWindowSuite::open(Document()));
		ASSERT_NE(dialog, nullptr);
		dialog->copiesBox->setValue(4);
		dialog->printButton->clicked({}, Qt::LeftButton);
		const auto closed = dialog->progressDialog.data();
		ASSERT_NE(closed, nullptr);
		QTest::mouseClick(closed->closeButton.data(), Qt::LeftButton);
		ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->progressDialog; }, kRunMs));
		ASSERT_TRUE(_dialog);

		// Resume is offered while the session still holds the printer;
		// the run ends once it lets it go.
		ASSERT_TRUE(QTest::qWaitFor([&] {
			const auto shown = dialog->progressDialog.data();
			return !_dialog
				|| (shown && (c.resume
					? shown->hintLabel.isVisible()
					: dialog->runFailed));
		}, kRunMs)) << printer->logNow().join('\n').toStdString();
		ASSERT_TRUE(_dialog);
		settle();
		const auto progress = dialog->progressDialog.data();
		ASSERT_NE(progress, nullptr);
		EXPECT_EQ(topDialog<Dialog::Progress>(), progress);
		const auto info = texts.getErrorInfoByKey(c.text);
		EXPECT_EQ(progress->hintLabel.text(), info.solution);
		EXPECT_TRUE(progress->hintLabel.isVisible());
		// Whole: no line of it is cut away.
		const auto &hint = progress->hintLabel;
		EXPECT_LT(
			std::min(
				hint.fontMetrics().boundingRect(
					QRect(0, 0, hint.width(), 1000),
					Qt::AlignCenter | Qt::TextWordWrap,
					info.solution).height(),
				hint.maximumHeight()) - hint.height(),
			hint.fontMetrics().height() / 2);
		EXPECT_EQ(progress->stateIcon.printState(), PrintStatusPaused);
		EXPECT_FALSE(progress->pauseButton->isVisible());
		EXPECT_EQ(progress->resumeButton->isVisible(), c.resume);
		EXPECT_EQ(progress->cancelPrintButton->isVisible(), c.resume);
		if (c.text < 0) {
			EXPECT_TRUE(progress->failureShown());
			EXPECT_EQ(progress->titleLabel.text(), info.errorTitle);
			EXPECT_EQ(progress->counterLabel.text(), "1 of 4 labels printed.");
		} else {
			// Held by the printer's error on the second label.
			EXPECT_EQ(progress->counterLabel.text(), "2/4");
		}
		Tests::SaveArtifact(
			progress->grab().toImage(),
			QString("print_run_closed_%1").arg(QString(c.name).replace(' ', '_')));

		// Closed again, the run ends there: the print dialog as it was,
		// and the record of the one label that printed.
		QTest::mouseClick(progress->closeButton.data(), Qt::LeftButton);
		ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->progressDialog; }, kRunMs));
		settle();
		ASSERT_TRUE(_dialog);
		EXPECT_EQ(topDialog<PrintPreview>(), dialog);
		EXPECT_EQ(printer->pages().size(), 1u);
		const auto made = newRecords();
		ASSERT_EQ(made.size(), records + 1);
		EXPECT_EQ(made.back().printCount, 1);
		cancel();
		disconnectPrinter();
	}
}

TEST_F(PrintRunTest, InvalidBarcodeStopsBeforeItsPage) {
	auto waits = Tests::ScopedWaits(20);
	const auto printer = connectPrinter(1, "PLN01");
	ASSERT_NE(printer, nullptr);
	const auto view = openBound(
		{ "R1", "R2", "", "R4" },
		Kind::BarCode,
		0);
	ASSERT_NE(view, nullptr);
	const auto dialog = showDialog(view);
	ASSERT_NE(dialog, nullptr);
	dialog->printButton->clicked({}, Qt::LeftButton);
	// Its pages are drawn ahead from the document: the code that cannot
	// be encoded is told with its page.
	auto pooled = false;
	ASSERT_TRUE(QTest::qWaitFor([&] {
		pooled = pooled || (_dialog && _dialog->pagePool);
		return !_dialog;
	}, kRunMs));
	settle();
	EXPECT_TRUE(pooled);
	// Pages 1 and 2 went out; page 3 stopped the run with a stop request.
	EXPECT_EQ(printer->pages().size(), 2u);
	const auto box = tipBox();
	ASSERT_NE(box, nullptr);
	EXPECT_EQ(box->option().kind, 1);
	EXPECT_TRUE(box->option().title.contains("Notice"));
	EXPECT_EQ(box->option().okText, "Confirm");
	EXPECT_TRUE(box->option().text.startsWith("Data in column 1, row 3 ()"))
		<< box->option().text.toStdString();
	Dialog::hideDialog();
	settle();
	EXPECT_EQ(newRecords().size(), 1u);

	// Unbound and invalid on the first page: no job, no record.
	const auto plain = EditorWindowSuite::open(Document());
	ASSERT_NE(plain, nullptr);
	plain->labelScene()->addByType(Kind::BarCode, QPointF(40, 40));
	const auto code = plain->labelScene()->itemList(false);
	ASSERT_FALSE(code.isEmpty());
	for (const auto item : code) {
		if (const auto excel = dynamic_cast<Graphics::Item::Excel*>(item)) {
			excel->setText(QString());
		}
	}
	const auto before = printer->pages().size();
	const auto records = newRecords().size();
	const auto second = showDialog(plain);
	ASSERT_NE(second, nullptr);
	second->printButton->clicked({}, Qt::LeftButton);
	ASSERT_TRUE(QTest::qWaitFor([&] { return !_dialog; }, kRunMs));
	settle();
	ASSERT_NE(tipBox(), nullptr);
	EXPECT_TRUE(tipBox()->option().text.startsWith("Data () does not comply"))
		<< tipBox()->option().text.toStdString();
	Dialog::hideDialog();
	EXPECT_EQ(printer->pages().size(), before);
	EXPECT_EQ(newRecords().size(), records);
}

TEST_F(PrintRunTest, RfidPayloadIsCheckedBeforeTheRecord) {
	auto waits = Tests::ScopedWaits(20);
	const auto printer = connectPrinter(1, "PLN01");
	ASSERT_NE(printer, nullptr);
	struct Case {
		QString text;
		int type = 0;
		int area = 1;
		bool valid = false;
		// The session sends the block only while it fits its frame.
		bool blockSent = true;
	};
	const Case cases[] = {
		{ "ABC", 1, 1, true },
		{ "Tag 7", 0, 2, true },
		{ "", 0, 1, false },
		{ "A\tB", 0, 1, false },
		{ "XYZ", 1, 1, false },
		{ QString(200, 'a'), 0, 2, true, false },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.text.left(10).toStdString());
		const auto view = EditorWindowSuite::open(Document());
		ASSERT_NE(view, nullptr);
		view->labelScene()->addByType(Kind::Rfid, QPointF(0, 0));
		const auto rfid = view->labelScene()->getRfidItem();
		ASSERT_NE(rfid, nullptr);
		rfid->setCodeFormat(c.type);
		rfid->setText(c.text);
		rfid->setStorageArea(c.area);
		const auto records = newRecords().size();
		const auto pages = printer->pages().size();
		const auto dialog = showDialog(view);
		ASSERT_NE(dialog, nullptr);
		dialog->printButton->clicked({}, Qt::LeftButton);
		ASSERT_TRUE(QTest::qWaitFor([&] { return !_dialog; }, kRunMs));
		settle();
		if (c.valid) {
			ASSERT_EQ(printer->pages().size(), pages + 1);
			EXPECT_EQ(!printer->pages().back().rfid.isEmpty(), c.blockSent);
			EXPECT_EQ(newRecords().size(), records + 1);
			EXPECT_EQ(tipBox(), nullptr);
		} else {
			EXPECT_EQ(printer->pages().size(), pages);
			EXPECT_EQ(newRecords().size(), records);
			ASSERT_NE(tipBox(), nullptr);
			EXPECT_EQ(tipBox()->option().text, "RFID Format Error!");
			Dialog::hideDialog();
			settle();
		}
	}
}

TEST_F(PrintRunTest, PagesBeyondTheRowsKeepTheLastRowAndCountOn) {
	const auto view = openBound(Rows(5), Kind::QrCode, 0);
	ASSERT_NE(view, nullptr);
	view->labelScene()->addByType(Kind::SerialNumber, QPointF(200, 120));
	const auto dialog = showDialog(view);
	ASSERT_NE(dialog, nullptr);
	dialog->repaint();
	ASSERT_NE(dialog->printPages, nullptr);
	auto images = std::vector<QImage>();
	for (const auto page : { 5, 6, 7 }) {
		SCOPED_TRACE(page);
		const auto made = dialog->printPages->page(page, Dialog::PageOptions());
		ASSERT_FALSE(made.image.isNull());
		images.push_back(made.image);
		auto codes = QStringList();
		for (const auto &read : Tests::ReadCodes(made.image)) {
			codes.push_back(read.text);
		}
		EXPECT_EQ(codes, QStringList{ "ROW-5" });
	}
	// The serial counts on where the rows end.
	EXPECT_NE(images[0], images[1]);
	EXPECT_NE(images[1], images[2]);
	// The editor's own serial item stays where it was.
	for (const auto item : view->labelScene()->itemList(false)) {
		const auto excel = dynamic_cast<Graphics::Item::Excel*>(item);
		if (excel && excel->isMatchSerialNumber()) {
			EXPECT_EQ(excel->serialIndex(), 0);
		}
	}
}

} // namespace
