#include "Graphics/document/label_renderer.h"

#include "Data/data_excel_selected.h"
#include "Graphics/document/label_document.h"
#include "Graphics/items/item_document_kinds.h"
#include "support/code_reader.h"
#include "support/excel_workbook.h"
#include "support/fixed_label.h"
#include "support/label_stock.h"
#include "support/test_artifacts.h"
#include "ui/style/style_core.h"
#include "ui/style/style_core_font.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <cmath>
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

[[nodiscard]] LabelRenderer::PageOptions At(int dpi, QSize size = QSize()) {
	auto result = LabelRenderer::PageOptions();
	result.dpi = dpi;
	result.size = size;
	return result;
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

} // namespace
