#include "Graphics/document/label_renderer.h"

#include "Data/data_excel_selected.h"
#include "Graphics/document/label_document.h"
#include "Graphics/document/label_pictures.h"
#include "Graphics/items/item_document_kinds.h"
#include "Graphics/items/item_excel.h"
#include "Graphics/items/item_serial_number.h"
#include "Graphics/items/item_table.h"
#include "Graphics/items/item_text.h"
#include "core/dots_per_millimetre.h"
#include "element_fixture.h"
#include "Graphics/items/item_image.h"
#include "Graphics/items/item_rfid.h"
#include "core/settings.h"
#include "test_item.h"
#include "support/code_reader.h"
#include "support/excel_workbook.h"
#include "support/fixed_label.h"
#include "support/label_stock.h"
#include "support/test_artifacts.h"
#include "table_fixture.h"
#include "lang/lang_instance.h"
#include "support/test_files.h"
#include "support/working_folder.h"
#include "ui/style/style_core.h"
#include "ui/style/style_core_font.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtCore/QCoreApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QGraphicsScene>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <memory>
#include <thread>

namespace {

using Graphics::LabelDocument;
using Graphics::LabelRenderer;
using namespace Graphics::Item;

constexpr auto kBars = "20261217";
constexpr auto kSquare = "https://example.invalid/label/42";

// The fixed text-free label of the golden pictures, as records: a
// rectangle, a line, a Code 128 without its text and a QR code.
[[nodiscard]] LabelDocument FixedLabel() {
	const auto records = Tests::FixedLabel(kBars, kSquare);
	auto result = LabelDocument();
	result.label = Tests::StockLabel();
	result.layers = {
		records.shape.toJson(),
		records.line.toJson(),
		LabelDocument::StoredRecord(records.code.toJson()),
		records.qr.toJson(),
	};
	return result;
}

[[nodiscard]] LabelRenderer::PageOptions At(
		int dpi,
		QSize size = QSize(),
		std::optional<qint64> now = std::nullopt) {
	auto result = LabelRenderer::PageOptions();
	result.dpi = dpi;
	result.size = size;
	result.now = now;
	return result;
}

// A checked-in element record with `values` written over it, its text
// written across (a vertical one in a small box shows a few letters).
[[nodiscard]] json11::Json Record(
		const char *name,
		json11::Json::object values = {}) {
	auto result = Tests::ElementFixture(name);
	auto attribution = result["textAttribution"].object_items();
	if (!attribution.empty()) {
		attribution["direct"] = 0;
		result["textAttribution"] = attribution;
	}
	for (auto &[key, value] : values) {
		result[key] = value;
	}
	return result;
}

[[nodiscard]] LabelDocument Holding(std::vector<json11::Json> layers) {
	auto result = LabelDocument();
	result.label = Tests::StockLabel();
	result.layers = std::move(layers);
	return result;
}

[[nodiscard]] bool Blank(const QImage &image) {
	for (auto y = 0; y != image.height(); ++y) {
		for (auto x = 0; x != image.width(); ++x) {
			if (qGray(image.pixel(x, y)) < 128) {
				return false;
			}
		}
	}
	return true;
}

// A workbook of one column under its title, both rows selected.
void BindRows(
		LabelDocument &document,
		const QTemporaryDir &dir,
		const QString &first = "A-1001",
		const QString &second = "B-2002") {
	document.workbook = Tests::WriteWorkbook(
		dir.filePath("rows.xlsx"),
		{ { { "Code" }, { first }, { second } } });
	ASSERT_NE(document.workbook, nullptr);
	auto selected = std::make_shared<Data::DataExcelSelected>();
	selected->selectedRows = { 1, 2 };
	selected->selectedColumns = { 0 };
	selected->selectedColumnSet = { 0 };
	document.selected = selected;
}

[[nodiscard]] QSize PageSize(int dpi) {
	return QSize(
		int(std::lround(50. * dpi / 25.4)),
		int(std::lround(30. * dpi / 25.4)));
}

[[nodiscard]] QImage Golden(int dpi) {
	return QImage(
		QString(TAVRIO_GOLDEN_FIXTURES "/scene_label_%1.png").arg(dpi)
	).convertToFormat(QImage::Format_ARGB32);
}

// The packed fonts and the styles, as the program starts them; nothing
// else: no database, no server, no editor and no scene.
class LabelRendererTest : public ::testing::Test {
protected:
	static void SetUpTestSuite() {
		style::internal::StartFonts();
		style::StartManager(100);
	}
	// The date words of a clock come from the language pack, which the
	// program loads before any label is drawn.
	void SetUp() override {
		Lang::SetInstance(&_lang);
	}
	void TearDown() override {
		Lang::SetInstance(nullptr);
	}

	Lang::Instance _lang;

};

// Renders the pages with no database, no server, no editor and no scene:
// what a worker thread has.
TEST_F(LabelRendererTest, FixedLabelMatchesItsGoldenPictureAndReadsBack) {
	const auto document = FixedLabel();
	for (const auto dpi : { 203, 300 }) {
		const auto page = LabelRenderer::page(
			document,
			0,
			At(dpi, PageSize(dpi)));
		const auto name = QString("label_renderer_%1").arg(dpi);
		Tests::SaveArtifact(page, name);
		const auto golden = Golden(dpi);
		ASSERT_FALSE(golden.isNull()) << dpi;
		EXPECT_EQ(page, golden) << dpi;
		if (page != golden) {
			page.save(QDir::tempPath() + "/" + name + ".actual.png");
		}
		// An empty size is the label's own at the resolution.
		EXPECT_EQ(LabelRenderer::page(document, 0, At(dpi)), page);

		const auto scale = dpi / 203.;
		const auto half = page.width() / 2;
		EXPECT_EQ(Tests::ReadCode(page.copy(
			half,
			0,
			page.width() - half,
			int(90 * scale))).text, kBars) << dpi;
		EXPECT_EQ(Tests::ReadCode(page.copy(
			half,
			int(100 * scale),
			page.width() - half,
			page.height() - int(100 * scale))).text, kSquare) << dpi;
	}
}

TEST_F(LabelRendererTest, PagesDrawnOnWorkerThreadsEqualTheMainThreadsPage) {
	const auto document = FixedLabel();
	const auto options = At(300);
	const auto expected = LabelRenderer::page(document, 0, options);
	ASSERT_FALSE(expected.isNull());
	auto pages = std::vector<QImage>(3);
	auto workers = std::vector<std::thread>();
	for (auto &page : pages) {
		workers.emplace_back([&] {
			page = LabelRenderer::page(document, 0, options);
		});
	}
	for (auto &worker : workers) {
		worker.join();
	}
	for (const auto &page : pages) {
		EXPECT_EQ(page, expected);
	}
}

// The preview is the whole label with its margins, as large as fits, on
// white; the elements' area starts inside the margins.
TEST_F(LabelRendererTest, PreviewFitsTheSizeAndPlacesTheElementsInsideTheMargins) {
	const auto plain = FixedLabel();
	auto inset = plain;
	inset.label.editLeft = 2.;
	inset.label.editTop = 1.;
	const auto shown = LabelRenderer::preview(plain, 0, QSize(800, 800));
	const auto moved = LabelRenderer::preview(inset, 0, QSize(800, 800));
	Tests::SaveArtifact(moved, "label_renderer_preview");
	// 50 x 30 mm fitted into 800 wide: 16 pixels a millimetre.
	ASSERT_EQ(shown.size(), QSize(800, 480));
	ASSERT_EQ(moved.size(), QSize(800, 480));
	// The first ink of the rectangle's left and top edges.
	const auto first = [](const QImage &image, bool across) {
		for (auto i = 0; i != 300; ++i) {
			const auto x = across ? i : 100;
			const auto y = across ? 100 : i;
			if (qGray(image.pixel(x, y)) < 128) {
				return i;
			}
		}
		return -1;
	};
	ASSERT_GT(first(shown, true), 0);
	ASSERT_GT(first(shown, false), 0);
	EXPECT_NEAR(first(moved, true) - first(shown, true), 32, 1);
	EXPECT_NEAR(first(moved, false) - first(shown, false), 16, 1);
	EXPECT_TRUE(LabelRenderer::preview(plain, 0, QSize()).isNull());
}

// A bound code takes the cell of the row the page is drawn for; the
// document itself is left as it was.
TEST_F(LabelRendererTest, ABoundCodeShowsTheCellOfTheRowAsked) {
	auto dir = QTemporaryDir();
	ASSERT_TRUE(dir.isValid());
	auto document = FixedLabel();
	document.workbook = Tests::WriteWorkbook(
		dir.filePath("rows.xlsx"),
		{ { { "Code" }, { "A-1001" }, { "B-2002" } } });
	ASSERT_NE(document.workbook, nullptr);
	auto selected = std::make_shared<Data::DataExcelSelected>();
	selected->selectedRows = { 1, 2 };
	selected->selectedColumns = { 0 };
	selected->selectedColumnSet = { 0 };
	document.selected = selected;
	auto qr = QrCodeDoc();
	qr.frame.rect = QRectF(230, 110, 110, 110);
	qr.data = "stored";
	qr.binding.matchExcel = true;
	qr.binding.excelColumn = 0;
	document.layers.back() = qr.toJson();

	for (const auto &[row, text] : {
			std::pair{ 1, "A-1001" },
			std::pair{ 2, "B-2002" },
			std::pair{ 0, "stored" },
			std::pair{ 3, "stored" } }) {
		const auto page = LabelRenderer::page(document, row, At(203));
		const auto half = page.width() / 2;
		EXPECT_EQ(Tests::ReadCode(page.copy(
			half,
			100,
			page.width() - half,
			page.height() - 100)).text, text) << row;
	}
	EXPECT_EQ(document.layers.back()["data"].string_value(), "stored");
}

// A code aligned to the label's right edge keeps to it on the page, as it
// does on the canvas, wherever its record placed it.
TEST_F(LabelRendererTest, ACodeAlignedToAnEdgeIsPlacedAgainstItOnThePage) {
	auto document = FixedLabel();
	auto qr = QrCodeDoc();
	qr.frame.rect = QRectF(20, 110, 110, 110);
	qr.data = kSquare;
	qr.binding.horizontalAlign = 3;
	document.layers = { qr.toJson() };
	const auto page = LabelRenderer::page(document, 0, At(203));
	ASSERT_FALSE(page.isNull());
	auto right = -1;
	for (auto x = 0; x != page.width(); ++x) {
		for (auto y = 0; y != page.height(); ++y) {
			if (qGray(page.pixel(x, y)) < 128) {
				right = x;
				break;
			}
		}
	}
	// The content's margin stays between the modules and the edge.
	EXPECT_GT(right, page.width() - 12);
	EXPECT_EQ(Tests::ReadCode(page).text, kSquare);
}

TEST_F(LabelRendererTest, BrokenAndUnknownRecordsAreLeftOffThePage) {
	auto document = FixedLabel();
	const auto clean = LabelRenderer::page(document, 0, At(203));
	EXPECT_TRUE(LabelRenderer::drawsAll(document));
	document.layers.push_back(json11::Json("no object"));
	document.layers.push_back(json11::Json::object{ { "type", 9999 } });
	document.layers.push_back(json11::Json::object{
		{ "type", int(Core::GraphicsType::Shape) } });
	EXPECT_FALSE(LabelRenderer::drawsAll(document));
	EXPECT_EQ(LabelRenderer::page(document, 0, At(203)), clean);
	EXPECT_TRUE(LabelRenderer::page(
		document,
		0,
		At(203, QSize(1 << 20, 1 << 20))).isNull());
}

// Row k of the print run counts k - 1 increments from the start; row 0
// shows the stored count.
TEST_F(LabelRendererTest, ASerialCountsOneIncrementARowFromItsStart) {
	for (const auto name : { "serial_number.json", "text_serial.json" }) {
		// Both start at 1, count by 2 and hold 7.
		const auto document = Holding({ Record(name) });
		const auto showing = [&](qint64 current) {
			const auto record = Record(name);
			const auto text = SerialNumberText(
				QString::fromStdString(record["serialNoPrefix"].string_value()),
				current,
				record["serialNoLength"].int_value(),
				QString::fromStdString(record["serialNoSuffix"].string_value()));
			return LabelRenderer::page(Holding({ Record(name, {
				{ "data", text.toStdString() },
				{ "serialNoCurrent", json11::Json(std::int64_t(current)) },
				{ "serialNoIndex", int((current - 1) / 2) },
				{ "stringList", json11::Json::array() },
			}) }), 0, At(203));
		};
		const auto stored = showing(7);
		const auto first = showing(1);
		const auto second = showing(3);
		ASSERT_FALSE(Blank(first)) << name;
		ASSERT_NE(first, second) << name;
		ASSERT_NE(first, stored) << name;
		EXPECT_EQ(LabelRenderer::page(document, 0, At(203)), stored) << name;
		EXPECT_EQ(LabelRenderer::page(document, 1, At(203)), first) << name;
		EXPECT_EQ(LabelRenderer::page(document, 2, At(203)), second) << name;
		EXPECT_EQ(document.layers.front()["serialNoCurrent"].int_value(), 7);
	}
}

// A bound text shows "title:cell" of the row; the stored text outside the
// selected rows.
TEST_F(LabelRendererTest, ABoundTextShowsTheCellOfTheRowAsked) {
	auto dir = QTemporaryDir();
	ASSERT_TRUE(dir.isValid());
	const auto bound = [](const char *data) {
		return Record("text_free.json", {
			{ "data", data },
			{ "stringList", json11::Json::array({ data }) },
			{ "isMatchExcel", true },
			{ "excelTextColumn", 0 },
		});
	};
	auto document = Holding({ bound("stored") });
	BindRows(document, dir);
	const auto showing = [&](const char *text) {
		auto shown = Holding({ bound(text) });
		return LabelRenderer::page(shown, 0, At(203));
	};
	for (const auto &[row, text] : {
			std::pair{ 1, "Code:A-1001" },
			std::pair{ 2, "Code:B-2002" },
			std::pair{ 0, "stored" },
			std::pair{ 3, "stored" } }) {
		const auto page = LabelRenderer::page(document, row, At(203));
		EXPECT_FALSE(Blank(page)) << row;
		EXPECT_EQ(page, showing(text)) << row;
	}
	EXPECT_NE(showing("Code:A-1001"), showing("Code:B-2002"));
}

// A clock shows the time the page is drawn for, in the document's
// language; a fixed time shows its own.
TEST_F(LabelRendererTest, AClockShowsTheGivenNowInTheDocumentsLanguage) {
	constexpr auto kNow = qint64(1767225600000);
	constexpr auto kDayLater = kNow + 86'400'000;
	const auto fixed = [](qint64 instant) {
		return Holding({ Record("time.json", {
			{ "data", std::to_string(instant) },
			{ "stringList", json11::Json::array() },
		}) });
	};
	const auto clock = Holding({ Record("time.json", {
		{ "realTime", true },
		{ "stringList", json11::Json::array() },
	}) });
	const auto now = LabelRenderer::page(clock, 0, At(203, {}, kNow));
	ASSERT_FALSE(Blank(now));
	EXPECT_EQ(now, LabelRenderer::page(fixed(kNow), 0, At(203)));
	const auto later = LabelRenderer::page(clock, 0, At(203, {}, kDayLater));
	EXPECT_EQ(later, LabelRenderer::page(fixed(kDayLater), 0, At(203)));
	EXPECT_NE(now, later);
	// The stored instant, whatever the page's now.
	const auto stored = fixed(1700000000000);
	EXPECT_EQ(
		LabelRenderer::page(stored, 0, At(203, {}, kNow)),
		LabelRenderer::page(stored, 0, At(203, {}, kDayLater)));

	auto chinese = clock;
	chinese.resolveForDrawing();
	chinese.language = Core::Settings::Language::Chinese;
	EXPECT_NE(LabelRenderer::page(chinese, 0, At(203, {}, kNow)), now);
}

// A text that still shows its placeholder is on no printed label.
TEST_F(LabelRendererTest, APlaceholderTextIsLeftOff) {
	const auto placeholder = Holding({ Record("text_free.json", {
		{ "isEdited", false },
	}) });
	EXPECT_TRUE(LabelRenderer::drawsAll(placeholder));
	EXPECT_TRUE(Blank(LabelRenderer::page(placeholder, 0, At(203))));
	EXPECT_FALSE(Blank(LabelRenderer::page(
		Holding({ Record("text_free.json") }),
		0,
		At(203))));
}

// Every text kind and a table with its inputs looked up on the main thread: pages
// drawn on worker threads equal the main thread's, row for row.
TEST_F(LabelRendererTest, TextsAndTablesDrawnOnWorkerThreadsEqualTheMainThreads) {
	auto dir = QTemporaryDir();
	ASSERT_TRUE(dir.isValid());
	auto document = Holding({
		Record("text_free.json", { { "x", 10 }, { "y", 5 } }),
		Record("time.json", { { "realTime", true }, { "y", 45 } }),
		Record("serial_number.json", { { "x", 220 }, { "y", 100 } }),
		Record("address.json", { { "y", 140 } }),
		Record("text_free.json", {
			{ "x", 220 },
			{ "y", 5 },
			{ "isMatchExcel", true },
			{ "excelTextColumn", 0 },
		}),
		Tests::TableObject(1, 2, json11::Json::array{
			Tests::Cell(0, 0, "cell", { { "fontName", "DejaVu Serif" } }),
			Tests::Cell(0, 1, "font", { { "fontName", "DejaVu Sans Mono" } }),
		}, { { "x", 200 }, { "y", 170 } }),
	});
	BindRows(document, dir);
	// The main thread looks a document up itself; a worker draws what was
	// looked up for it, the cells' fonts too.
	const auto unresolved = document;
	document.resolveForDrawing();
	ASSERT_NE(document.fonts, nullptr);
	EXPECT_EQ(document.fonts->cellFamily("DejaVu Serif", 0), "DejaVu Serif");
	const auto options = At(300, {}, qint64(1767225600000));
	auto expected = std::vector<QImage>();
	for (auto row = 1; row != 4; ++row) {
		expected.push_back(LabelRenderer::page(unresolved, row, options));
		ASSERT_FALSE(Blank(expected.back())) << row;
	}
	Tests::SaveArtifact(expected.front(), "label_renderer_text_kinds");
	ASSERT_NE(expected[0], expected[1]);
	// Threads of Qt's own, as the print run's: a text's font engine keeps
	// its cache trimmed by a timer, which a bare thread cannot start.
	auto pages = std::vector<std::vector<QImage>>(3);
	auto workers = std::vector<std::unique_ptr<QThread>>();
	for (auto &list : pages) {
		workers.emplace_back(QThread::create([&] {
			for (auto row = 1; row != 4; ++row) {
				list.push_back(LabelRenderer::page(document, row, options));
			}
		}));
		workers.back()->start();
	}
	for (auto &worker : workers) {
		worker->wait();
	}
	for (const auto &list : pages) {
		EXPECT_EQ(list, expected);
	}
}

// A run's pages drawn one after another on one thread equal each page
// drawn alone on a thread of its own: what a thread keeps of the pages
// before (the unchanged elements, their dots) shows on no page whose
// records differ, also when a row comes back or a cell's code turns
// invalid and valid again.
TEST_F(LabelRendererTest, PagesDrawnInARunEqualEachPageDrawnAlone) {
	auto dir = QTemporaryDir();
	ASSERT_TRUE(dir.isValid());
	auto document = Holding({
		Record("text_free.json", { { "x", 10 }, { "y", 5 } }),
		Record("text_free.json", {
			{ "x", 220 },
			{ "y", 5 },
			{ "isMatchExcel", true },
			{ "excelTextColumn", 0 },
		}),
		Record("barcode.json", {
			{ "codes", "ean13" },
			{ "data", "6901234567892" },
			{ "y", 60 },
			{ "isMatchExcel", true },
			{ "excelTextColumn", 0 },
		}),
		Record("serial_number.json", { { "x", 220 }, { "y", 100 } }),
		Record("shape.json", { { "x", 150 }, { "y", 150 } }),
		Tests::TableObject(1, 2, json11::Json::array{
			Tests::Cell(0, 0, "cell", { { "fontName", "DejaVu Serif" } }),
			Tests::Cell(0, 1, "font", { { "fontName", "DejaVu Sans Mono" } }),
		}, { { "x", 200 }, { "y", 170 } }),
	});
	ASSERT_NO_FATAL_FAILURE(BindRows(document, dir, "6901234567892", "A-1001"));
	document.resolveForDrawing();

	struct Page {
		QImage picture;
		std::vector<QString> invalid;
	};
	const auto draw = [&](int row, bool preview) {
		auto invalid = std::vector<LabelRenderer::InvalidCode>();
		auto options = At(300, {}, qint64(1767225600000));
		options.invalid = &invalid;
		auto result = Page{
			preview
				? LabelRenderer::preview(document, row, QSize(400, 240))
				: LabelRenderer::page(document, row, options),
			{},
		};
		for (const auto &code : invalid) {
			result.invalid.push_back(code.text);
		}
		return result;
	};
	const auto onThread = [](auto &&work) {
		const auto thread = std::unique_ptr<QThread>(QThread::create(work));
		thread->start();
		thread->wait();
	};
	// Rows that stay, change, come back, and go past the workbook's.
	const auto rows = std::vector<int>{ 1, 1, 1, 2, 2, 2, 1, 1, 3, 3 };
	for (const auto preview : { false, true }) {
		auto run = std::vector<Page>();
		onThread([&] {
			for (const auto row : rows) {
				run.push_back(draw(row, preview));
			}
		});
		ASSERT_EQ(run.size(), rows.size());
		for (auto i = std::size_t(); i != rows.size(); ++i) {
			auto alone = Page();
			onThread([&] { alone = draw(rows[i], preview); });
			ASSERT_FALSE(Blank(alone.picture));
			EXPECT_EQ(run[i].picture, alone.picture)
				<< "page " << i << ", row " << rows[i] << ", preview "
				<< preview;
			EXPECT_EQ(run[i].invalid, alone.invalid) << "page " << i;
			if (run[i].picture != alone.picture) {
				Tests::SaveArtifact(run[i].picture, "label_renderer_run");
				Tests::SaveArtifact(alone.picture, "label_renderer_alone");
			}
		}
		if (!preview) {
			// Row 2's cell is no EAN-13 code; row 1's and the stored are.
			EXPECT_TRUE(run[0].invalid.empty());
			EXPECT_EQ(run[4].invalid, std::vector<QString>{ "A-1001" });
		}
		EXPECT_NE(run[0].picture, run[3].picture);
		EXPECT_NE(run[3].picture, run[8].picture);
	}
}

// The grid a table item shows, painted by the canvas for a printer page
// at `dpi` as the label's elements' area is.
[[nodiscard]] QImage CanvasTable(const json11::Json::object &object, int dpi) {
	const auto scale = float(dpi) / 203.f;
	auto table = Table::fromJson(object, scale);
	if (!table) {
		return QImage();
	}
	table->setSelected(false);
	table->setOnPrintPage(true);
	auto scene = QGraphicsScene();
	scene.addItem(table.get());
	// A stored lock reaches the item one turn of the event loop later.
	QCoreApplication::processEvents();
	const auto k = Core::DotsPerMillimetre(dpi);
	const auto area = QRectF(0., 0., 50. * k, 30. * k);
	auto result = QImage(PageSize(dpi), QImage::Format_ARGB32);
	result.fill(Qt::white);
	{
		auto p = QPainter(&result);
		p.setRenderHint(QPainter::Antialiasing, false);
		p.setRenderHint(QPainter::TextAntialiasing, false);
		p.setPen(Qt::black);
		scene.render(&p, QRectF(result.rect()), area, Qt::KeepAspectRatio);
	}
	scene.removeItem(table.get());
	return result;
}

// A table page is its grid as the canvas paints it, whose widget no
// worker may make: merged blocks wrap their text anew, a place with no
// stored cell shows its border, stored lines are kept, a locked table has
// no outer frame, a box smaller than the cells cuts them off.
TEST_F(LabelRendererTest, ATablePageIsItsGridAsTheCanvasPaintsIt) {
	using Tests::Cell;
	const auto mixed = [] {
		auto cells = Tests::Cells(3, 3);
		auto anchor = cells[0].object_items();
		anchor["text"] = "a merged block wraps this text anew";
		anchor["formItemMerge"] = json11::Json::array{ cells[1], cells[3], cells[4] };
		return json11::Json::array{
			anchor,
			Cell(0, 2, "right", {
				{ "horizontalAlign", 2 },
				{ "isBold", true },
				{ "isUnderLine", true } }),
			Cell(1, 2, "two lines", {
				{ "stringList", json11::Json::array{ "two", "lines" } },
				{ "lineSpacing", 1.5 } }),
			// (2, 0) is not stored.
			Cell(2, 1, "italic", { { "isItalic", true } }),
			Cell(2, 2, "x"),
		};
	}();
	struct Case {
		const char *name;
		json11::Json::object table;
	};
	const Case cases[] = {
		{ "grid", Tests::TableObject(2, 3, Tests::Cells(2, 3)) },
		{ "mixed", Tests::TableObject(3, 3, mixed) },
		{ "locked", Tests::TableObject(2, 2, Tests::Cells(2, 2), {
			{ "locked", true } }) },
		// The grid shows within the element's box.
		{ "box smaller than its cells", Tests::TableObject(
			2,
			3,
			Tests::Cells(2, 3),
			{ { "width", 150 }, { "height", 60 } }) },
	};
	for (const auto dpi : { 203, 300 }) {
		for (const auto &c : cases) {
			const auto page = LabelRenderer::page(
				Holding({ c.table }),
				0,
				At(dpi, PageSize(dpi)));
			const auto name = QString("label_renderer_table_%1_%2"
				).arg(QString(c.name).replace(' ', '_')
				).arg(dpi);
			Tests::SaveArtifact(page, name);
			ASSERT_FALSE(Blank(page)) << c.name;
			const auto canvas = CanvasTable(c.table, dpi);
			EXPECT_EQ(page, canvas) << c.name << ' ' << dpi;
			if (page != canvas) {
				page.save(QDir::tempPath() + "/" + name + ".page.png");
				canvas.save(QDir::tempPath() + "/" + name + ".canvas.png");
			}
		}
	}
}

} // namespace

namespace {

constexpr auto kStar = R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100"><path d="M50 5 L61 38 L95 38 L68 59 L79 92 L50 72 L21 92 L32 59 L5 38 L39 38 Z" fill="#ff0000" stroke="#00ff00" stroke-width="3"/></svg>)";

// A photograph-like picture: a diagonal ramp with a dark disc, so grey
// levels and the black-and-white cut both show.
[[nodiscard]] QImage Photo(QSize size) {
	auto result = QImage(size, QImage::Format_ARGB32);
	for (auto y = 0; y != size.height(); ++y) {
		for (auto x = 0; x != size.width(); ++x) {
			const auto v = (x * 255 / size.width() + y * 255 / size.height()) / 2;
			result.setPixel(x, y, qRgb(v, (v * 3) % 256, 255 - v));
		}
	}
	auto p = QPainter(&result);
	p.setRenderHint(QPainter::Antialiasing);
	p.setBrush(QColor(60, 30, 30));
	p.setPen(Qt::NoPen);
	p.drawEllipse(QRectF(
		size.width() / 4.,
		size.height() / 4.,
		size.width() / 2.,
		size.height() / 2.));
	return result;
}

[[nodiscard]] ElementObject Frame(int type, QRectF rect, int z) {
	return ElementObject{
		{ "type", type },
		{ "x", rect.x() },
		{ "y", rect.y() },
		{ "width", rect.width() },
		{ "height", rect.height() },
		{ "rotationAngle", 0 },
		{ "locked", false },
		{ "zIndex", z },
	};
}

[[nodiscard]] ElementObject Picture(
		const QString &path,
		QRectF rect,
		int filter,
		int z) {
	auto result = Frame(Core::GraphicsType::Picture, rect, z);
	result["data"] = path.toStdString();
	result["filterType"] = filter;
	result["contrast"] = 128;
	result["isAspectRatio"] = false;
	return result;
}

[[nodiscard]] ElementObject Sticker(
		const QString &address,
		QRectF rect,
		bool fill,
		int z) {
	auto result = Frame(Core::GraphicsType::Sticker, rect, z);
	result["data"] = address.toStdString();
	result["stickerId"] = 9;
	result["typeIds"] = "";
	result["isFill"] = fill;
	result["thickness"] = 3;
	result["isAspectRatio"] = false;
	return result;
}

[[nodiscard]] ElementObject Rfid() {
	auto rfid = RfidDoc();
	rfid.frame.rect = QRectF(0, 0, 400, 240);
	rfid.rfidString = "PAYLOAD-0042";
	return rfid.toJson();
}

[[nodiscard]] int DarkPixels(const QImage &image) {
	auto result = 0;
	for (auto y = 0; y != image.height(); ++y) {
		for (auto x = 0; x != image.width(); ++x) {
			result += (qGray(image.pixel(x, y)) < 200) ? 1 : 0;
		}
	}
	return result;
}

// Pictures and stickers in a working folder of their own, as the program
// keeps them; the editor seam only for the canvas items the pages are
// compared with.
class LabelRendererPictureTest : public Tests::ItemSceneTest {
protected:
	void SetUp() override {
		ASSERT_TRUE(_folder.valid());
		Tests::WriteFile(photo(), Tests::Png(Photo({ 160, 90 })));
		Tests::WriteFile(stickerFolder() + "/star.svg", kStar);
		Tests::WriteFile(
			stickerFolder() + "/badge.png",
			Tests::Png(Photo({ 40, 40 }).convertToFormat(
				QImage::Format_Grayscale8)));
	}

	[[nodiscard]] static QString stickerFolder() {
		return gWorkingDir + "Tavrio/File/Stickers";
	}
	[[nodiscard]] static QString photo() {
		return gWorkingDir + "Tavrio/File/User/photo.png";
	}

	// A picture in grey, turned; the same in black and white; an outlined
	// and a filled drawing, a raster sticker and the RFID element over all.
	[[nodiscard]] static LabelDocument PictureLabel() {
		auto turned = Picture(photo(), QRectF(10, 10, 150, 90), 0, 1001);
		turned["rotationAngle"] = 20;
		auto result = LabelDocument();
		result.label = Tests::StockLabel();
		result.layers = {
			turned,
			Picture(photo(), QRectF(10, 120, 150, 90), 1, 1002),
			Sticker("http://127.0.0.1:1/s/star.svg", QRectF(180, 20, 90, 90), false, 1003),
			Sticker("http://127.0.0.1:1/s/star.svg", QRectF(280, 20, 90, 90), true, 1004),
			Sticker("http://127.0.0.1:1/s/badge.png", QRectF(200, 130, 80, 80), true, 1005),
			Rfid(),
		};
		return result;
	}

	// The label as the canvas items read from the same records paint it
	// on a printer page: what the scene renders.
	[[nodiscard]] QImage canvasPage(const LabelDocument &document, int dpi) {
		// In the scene's precision: its scale and its millimetre are floats.
		const auto scale = double(float(dpi / 203.));
		const auto k = double(float(dpi / 25.4));
		const auto source = QRectF(
			0.,
			0.,
			document.label.width * k,
			document.label.height * k);
		scene.setSceneRect(source);
		state().printScene = true;
		auto items = std::vector<std::unique_ptr<Image>>();
		for (const auto &entry : document.layers) {
			const auto &object = entry.object_items();
			if (Graphics::WholeNumber(ElementValue(object, "type"), -1)
					== Core::GraphicsType::Rfid) {
				continue;
			}
			auto item = Image::fromJson(object, scale);
			EXPECT_NE(item, nullptr);
			if (!item) {
				continue;
			}
			scene.addItem(item.get());
			item->setSelected(false);
			items.push_back(std::move(item));
		}
		auto result = QImage(PageSize(dpi), QImage::Format_ARGB32);
		result.fill(Qt::white);
		{
			auto p = QPainter(&result);
			p.setRenderHint(QPainter::Antialiasing, false);
			p.setRenderHint(QPainter::TextAntialiasing, false);
			p.setPen(Qt::black);
			scene.render(&p, QRectF(result.rect()), source, Qt::KeepAspectRatio);
		}
		for (auto &item : items) {
			scene.removeItem(item.get());
		}
		state().printScene = false;
		return result;
	}

private:
	Tests::WorkingFolder _folder;

};

TEST_F(LabelRendererPictureTest, PicturesStickersAndRfidPrintAsTheCanvasItemsDo) {
	const auto document = PictureLabel();
	EXPECT_TRUE(LabelRenderer::drawsAll(document));
	const auto pictures = Graphics::LabelPictures::Read(document);
	// Both pictures share a file but not a conversion; both drawings share
	// a file and are restyled per element.
	EXPECT_EQ(pictures->size(), 4);
	for (const auto dpi : { 203, 300 }) {
		auto options = At(dpi, PageSize(dpi));
		options.pictures = pictures;
		const auto page = LabelRenderer::page(document, 0, options);
		Tests::SaveArtifact(page, QString("label_renderer_pictures_%1").arg(dpi));
		const auto canvas = canvasPage(document, dpi);
		Tests::SaveArtifact(canvas, QString("label_renderer_pictures_canvas_%1").arg(dpi));
		ASSERT_EQ(page.size(), PageSize(dpi));
		EXPECT_GT(DarkPixels(page), page.width() * page.height() / 10) << dpi;
		EXPECT_EQ(page, canvas) << dpi;
		if (page != canvas) {
			page.save(QDir::tempPath() + QString("/label_renderer_pictures_%1.actual.png").arg(dpi));
		}
	}

	// The RFID element prints nothing: its payload goes to the tag.
	auto rfid = LabelDocument();
	rfid.label = Tests::StockLabel();
	rfid.layers = { Rfid() };
	EXPECT_TRUE(LabelRenderer::drawsAll(rfid));
	const auto blank = LabelRenderer::page(rfid, 0, At(203));
	EXPECT_EQ(DarkPixels(blank), 0);
}

// The tag's data shows on a preview as the canvas shows the element: an
// overlay of the label with the content in it.
TEST_F(LabelRendererPictureTest, APreviewShowsTheRfidElementAsTheCanvasDoes) {
	auto document = LabelDocument();
	document.label = Tests::StockLabel();
	document.layers = { Rfid() };
	const auto preview = LabelRenderer::preview(document, 0, QSize(400, 240));
	Tests::SaveArtifact(preview, "label_renderer_rfid_preview");
	ASSERT_EQ(preview.size(), QSize(400, 240));

	// 8 pixels a millimetre: the preview's elements' area is the canvas's.
	const auto k = float(Core::DotsPerMillimetre());
	scene.setSceneRect(QRectF(0., 0., 50. * k, 30. * k));
	const auto item = adopt(std::make_unique<Graphics::Item::Rfid>(
		document.layers.front().object_items(),
		1.f,
		false,
		false));
	item->setSelected(false);
	auto canvas = QImage(QSize(400, 240), QImage::Format_ARGB32);
	canvas.fill(Qt::white);
	{
		auto p = QPainter(&canvas);
		p.setRenderHint(QPainter::Antialiasing, false);
		p.setRenderHint(QPainter::TextAntialiasing, false);
		p.setPen(Qt::black);
		scene.render(&p, QRectF(canvas.rect()), scene.sceneRect(), Qt::KeepAspectRatio);
	}
	EXPECT_EQ(preview, canvas);
	auto marked = 0;
	for (auto y = 100; y != 140; ++y) {
		for (auto x = 100; x != 300; ++x) {
			marked += (preview.pixel(x, y) != qRgb(255, 255, 255)) ? 1 : 0;
		}
	}
	EXPECT_GT(marked, 50);
}

TEST_F(LabelRendererPictureTest, UnreadablePicturesPrintAsTheCanvasShowsThem) {
	Tests::WriteFile(gWorkingDir + "Tavrio/File/User/broken.png", "not a picture");
	Tests::WriteFile(gWorkingDir + "Tavrio/File/User/empty.png", QByteArray());
	Tests::WriteFile(stickerFolder() + "/scrawl.svg", "<svg <<< not closed");
	const auto base = [] {
		auto result = LabelDocument();
		result.label = Tests::StockLabel();
		auto shape = ShapeDoc();
		shape.frame.rect = QRectF(20, 20, 100, 60);
		result.layers = { shape.toJson() };
		return result;
	}();
	const auto clean = LabelRenderer::page(base, 0, At(203));
	ASSERT_GT(DarkPixels(clean), 0);
	const auto where = QRectF(150, 40, 120, 120);
	// A picture whose file cannot be shown prints the built-in picture the
	// canvas shows in its place.
	const std::pair<const char*, ElementObject> shownDefault[] = {
		{ "missing file", Picture(gWorkingDir + "Tavrio/File/User/gone.png", where, 0, 1001) },
		{ "not a picture", Picture(gWorkingDir + "Tavrio/File/User/broken.png", where, 0, 1001) },
		{ "empty file", Picture(gWorkingDir + "Tavrio/File/User/empty.png", where, 0, 1001) },
		{ "outside file", Picture("/etc/hostname", where, 0, 1001) },
	};
	for (const auto &[name, record] : shownDefault) {
		auto document = LabelDocument();
		document.label = Tests::StockLabel();
		document.layers = { record };
		auto options = At(203);
		options.pictures = Graphics::LabelPictures::Read(document);
		EXPECT_EQ(options.pictures->size(), 1) << name;
		const auto page = LabelRenderer::page(document, 0, options);
		EXPECT_GT(DarkPixels(page), 0) << name;
		EXPECT_EQ(page, canvasPage(document, 203)) << name;
	}
	const std::pair<const char*, ElementObject> cases[] = {
		{ "not fetched yet", Picture("http://127.0.0.1:1/p/far.png", where, 0, 1001) },
		{ "sticker not here", Sticker("http://127.0.0.1:1/s/gone.svg", where, true, 1001) },
		{ "sticker no drawing", Sticker("http://127.0.0.1:1/s/scrawl.svg", where, true, 1001) },
		{ "no frame", ElementObject{ { "type", 0 }, { "data", photo().toStdString() } } },
	};
	for (const auto &[name, record] : cases) {
		auto document = base;
		document.layers.push_back(record);
		const auto pictures = Graphics::LabelPictures::Read(document);
		EXPECT_EQ(pictures->size(), 0) << name;
		auto options = At(203);
		options.pictures = pictures;
		EXPECT_EQ(LabelRenderer::page(document, 0, options), clean) << name;
		EXPECT_EQ(DarkPixels(LabelRenderer::preview(document, 0, QSize(400, 240))),
			DarkPixels(LabelRenderer::preview(base, 0, QSize(400, 240)))) << name;
	}

	// Pictures not read for the page are left off, not read on the way.
	auto document = base;
	document.layers.push_back(Picture(photo(), where, 0, 1001));
	EXPECT_EQ(LabelRenderer::page(document, 0, At(203)), clean);
}

// The canvas's items give what they show, decoded and converted already:
// a page or a preview takes it without reading the file again, and prints
// what a read of the file would; a contrast drag's screen-sized copy is
// never given.
TEST_F(LabelRendererPictureTest, TheCanvasGivesItsPicturesAsAReadWouldFindThem) {
	// The label as the canvas writes it, from its items.
	auto items = std::vector<std::unique_ptr<Image>>();
	for (const auto &[rect, filter] : {
			std::pair{ QRectF(10, 10, 150, 90), 0 },
			std::pair{ QRectF(10, 120, 150, 90), 1 } }) {
		items.push_back(Image::fromJson(Picture(photo(), rect, filter, 1001), 1.));
		ASSERT_NE(items.back(), nullptr);
	}
	auto document = LabelDocument();
	document.label = Tests::StockLabel();
	auto known = std::vector<std::pair<ElementObject, ShownPicture>>();
	for (const auto &item : items) {
		const auto record = LabelDocument::StoredRecord(item->writtenObject());
		document.layers.push_back(record);
		auto shown = item->shownPicture();
		ASSERT_TRUE(shown.has_value());
		known.emplace_back(record, std::move(*shown));
	}
	auto options = At(203);
	options.pictures = Graphics::LabelPictures::Read(document);
	const auto read = LabelRenderer::page(document, 0, options);
	ASSERT_GT(DarkPixels(read), 0);

	const auto canvas = Graphics::LabelPictures::Known(std::move(known));
	options.pictures = Graphics::LabelPictures::Read(document, canvas.get());
	EXPECT_EQ(options.pictures->size(), 2);
	EXPECT_EQ(LabelRenderer::page(document, 0, options), read);

	// A drag shows a screen-sized copy: nothing is given until it ends,
	// and then the picture at the new contrast.
	const auto &item = items.front();
	item->previewContrast(60);
	EXPECT_FALSE(item->shownPicture().has_value());
	item->setContrast(60);
	const auto shown = item->shownPicture();
	ASSERT_TRUE(shown.has_value());
	const auto again = Image::ReadShown(
		LabelDocument::StoredRecord(item->writtenObject()));
	ASSERT_TRUE(again.has_value());
	EXPECT_EQ(shown->shown, again->shown);
	EXPECT_EQ(shown->untouched, again->untouched);
}

TEST_F(LabelRendererPictureTest, PicturePagesOnWorkerThreadsEqualTheMainThreadsPage) {
	auto document = PictureLabel();
	// An invalid code draws its placeholder, shared by every code.
	auto code = BarCodeDoc();
	code.frame.rect = QRectF(300, 130, 90, 60);
	code.codes = BarCodeType::Ean13; // refuses letters
	code.data = "not digits";
	document.layers.push_back(LabelDocument::StoredRecord(code.toJson()));
	auto options = At(300);
	options.pictures = Graphics::LabelPictures::Read(document);
	const auto expected = LabelRenderer::page(document, 0, options);
	ASSERT_FALSE(expected.isNull());
	Tests::SaveArtifact(expected, "label_renderer_pictures_threads");
	auto pages = std::vector<QImage>(4);
	auto workers = std::vector<std::thread>();
	for (auto &page : pages) {
		workers.emplace_back([&] {
			for (auto i = 0; i != 5; ++i) {
				page = LabelRenderer::page(document, 0, options);
				if (page != expected) {
					return;
				}
			}
		});
	}
	for (auto &worker : workers) {
		worker.join();
	}
	for (const auto &page : pages) {
		EXPECT_EQ(page, expected);
	}
}

// Texts as the canvas items read from the same records paint them on a
// printer page, each alone: free and fixed widths, stored lines and lines
// wrapped anew, turned, vertical, highlighted, and a serial number.
class LabelRendererTextTest : public Tests::ItemSceneTest {
protected:
	static void SetUpTestSuite() {
		style::internal::StartFonts();
		style::StartManager(100);
	}

	[[nodiscard]] QImage canvasPage(const json11::Json::object &record, int dpi) {
		const auto scale = double(float(dpi / 203.));
		const auto k = double(float(dpi / 25.4));
		const auto label = Tests::StockLabel();
		const auto source = QRectF(0., 0., label.width * k, label.height * k);
		scene.setSceneRect(source);
		state().printScene = true;
		auto item = std::unique_ptr<Text>();
		if (Graphics::WholeNumber(ElementValue(record, "type"), -1)
				== Core::GraphicsType::SerialNumber) {
			item = SerialNumber::fromJson(record, scale, false, true);
		} else {
			item = Text::fromJson(record, scale, false, false, false, false, true);
		}
		EXPECT_NE(item, nullptr);
		auto result = QImage(PageSize(dpi), QImage::Format_ARGB32);
		result.fill(Qt::white);
		if (item) {
			scene.addItem(item.get());
			item->setSelected(false);
			auto p = QPainter(&result);
			p.setRenderHint(QPainter::Antialiasing, false);
			p.setRenderHint(QPainter::TextAntialiasing, false);
			p.setPen(Qt::black);
			scene.render(&p, QRectF(result.rect()), source, Qt::KeepAspectRatio);
			p.end();
			scene.removeItem(item.get());
		}
		state().printScene = false;
		return result;
	}

};

TEST_F(LabelRendererTextTest, TextsPrintAsTheCanvasItemsDo) {
	const auto longer = "A longer text that wraps within its box on the page";
	const auto fixed = [&](json11::Json::object values) {
		values["isFixedWidth"] = true;
		values["width"] = 150;
		values["height"] = 80;
		return values;
	};
	const auto attribution = [](json11::Json::object values) {
		auto result = Tests::ElementFixture("text_free.json")[
			"textAttribution"].object_items();
		result["fontName"] = "DejaVu Sans";
		result["fontSize"] = 24;
		for (const auto &[key, value] : values) {
			result[key] = value;
		}
		return json11::Json(result);
	};
	const auto cases = std::vector<std::pair<const char*, json11::Json>>{
		{ "free", Record("text_free.json", {
			{ "textAttribution", attribution({}) },
		}) },
		{ "free, lines wrapped anew", Record("text_free.json", {
			{ "data", "First line\nSecond, longer line" },
			{ "stringList", json11::Json() },
			{ "textAttribution", attribution({ { "alignment", 2 } }) },
		}) },
		{ "fixed, lines wrapped anew", Record("text_free.json", fixed({
			{ "data", longer },
			{ "stringList", json11::Json() },
			{ "textAttribution", attribution({}) },
		})) },
		{ "fixed, stored lines", Record("text_excel_fixed.json", {
			{ "isMatchExcel", false },
			{ "textAttribution", attribution({ { "isHighlight", true } }) },
		}) },
		{ "fixed, turned, justified", Record("text_free.json", fixed({
			{ "data", longer },
			{ "stringList", json11::Json() },
			{ "rotationAngle", 90 },
			{ "textAttribution", attribution({
				{ "alignment", 3 },
				{ "lineSpacing", 1.5 },
			}) },
		})) },
		{ "fixed, vertical", Record("text_free.json", fixed({
			{ "data", "Vertical" },
			{ "stringList", json11::Json() },
			{ "textAttribution", attribution({ { "direct", 1 } }) },
		})) },
		{ "serial", Record("serial_number.json") },
		{ "fixed serial", Record("serial_number.json", fixed({})) },
	};
	for (const auto &[name, record] : cases) {
		auto document = Holding({ record });
		document.resolveForDrawing();
		for (const auto dpi : { 203, 300 }) {
			const auto page = LabelRenderer::page(document, 0, At(dpi, PageSize(dpi)));
			const auto canvas = canvasPage(record.object_items(), dpi);
			ASSERT_FALSE(Blank(canvas)) << name;
			EXPECT_EQ(page, canvas) << name << " at " << dpi;
			if (page != canvas) {
				Tests::SaveArtifact(page, QString("label_renderer_text_%1").arg(dpi));
				Tests::SaveArtifact(canvas, QString("label_renderer_text_canvas_%1").arg(dpi));
			}
		}
	}
}

} // namespace
