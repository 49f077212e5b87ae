/*
 * Builds label scenes for editing, previewing or printing and compares the pictures they render
 * with expected pixels, golden pictures and the label renderer's pages. The first fixture points
 * the program's global settings, language and toast parent at its own members and takes them back
 * in TearDown. The second adds a fake HTTP server and covers how an editing scene gets its stock
 * picture: from the label folder if a usable file lies there, otherwise by a download that is
 * stored in that folder and recorded with the label. Downloads finish in the event loop, so those
 * tests spin until the server has seen the request and then look at the scene, the folder and the
 * database.
 */
#include "Graphics/widgets/Scene/scene.h"

#include "Database/global.h"
#include "Database/sql_layer.h"
#include "Graphics/document/label_document.h"
#include "Graphics/document/label_renderer.h"
#include "Graphics/items/item_bar_code.h"
#include "Graphics/items/item_document_kinds.h"
#include "Graphics/items/item_image.h"
#include "Graphics/items/item_line.h"
#include "Graphics/items/item_multi_select_border.h"
#include "Graphics/items/item_qr_code.h"
#include "Graphics/items/item_rfid.h"
#include "Graphics/items/item_shape.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/view.h"
#include "Storage/file_download.h"
#include "core/core_settings.h"
#include "lang/lang_instance.h"
#include "styles/palette.h"
#include "styles/style_Graphics.h"
#include "support/code_reader.h"
#include "graphics_items/element_fixture.h"
#include "support/editor_context_for_tests.h"
#include "support/fixed_label.h"
#include "support/fake_http_server.h"
#include "support/label_stock.h"
#include "support/shared_database.h"
#include "support/test_artifacts.h"
#include "support/test_files.h"
#include "support/working_folder.h"
#include "support/scene_inner.h"
#include "ui/style/style_core.h"
#include "ui/style/style_core_font.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QUndoStack>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using Graphics::Scene;
using Graphics::Template;

// The scale of a 300 dpi page relative to a 203 dpi one, about 1.478. Scenes are laid out at 8
// units per mm at scale 1, so 3 mm become 24 units there and 35.47 here.
constexpr auto kPrintScale = 300.f / 203.f;

// Width, height and margins are in millimetres. The case tables fill this struct by position, so a
// new or moved field changes what their values mean.
struct StockSpec {
	float width = 50.f;
	float height = 30.f;
	double left = 0.;
	double top = 0.;
	double right = 0.;
	double bottom = 0.;
	// 0 leaves the label as it is, 1 turns it a quarter, which swaps width and height: 50 by 30 mm
	// then renders 240 by 400.
	int pageDirect = 0;
	QString previewUrl;
	QString labelId;
};

// The direction is set on the finished template, so width, height and margins in the spec are
// those of the unturned label.
[[nodiscard]] std::shared_ptr<Template> MakeTemplate(const StockSpec &stock) {
	auto label = Tests::StockLabel(
		QSizeF(stock.width, stock.height),
		0,
		QMarginsF(stock.left, stock.top, stock.right, stock.bottom));
	label.labelId = stock.labelId;
	label.previewUrl = stock.previewUrl;
	auto result = Tests::Stock(label);
	result->setPageDirection(Graphics::Direction(stock.pageDirect));
	return result;
}

// Selects the constructor and its flags in MakeScene. Preview and print scenes differ in what they
// paint under the elements.
enum class Kind {
	Editing,
	Preview,
	Print,
};

// An editing scene is built empty and gets its document through init at scale 1, so `scale` has no
// effect on it. The other kinds take document and scale in the constructor.
[[nodiscard]] std::unique_ptr<Scene> MakeScene(
		const StockSpec &stock,
		Kind kind,
		float scale = 1.f) {
	if (kind == Kind::Editing) {
		auto result = std::make_unique<Scene>(MakeTemplate(stock), nullptr);
		result->init(Tests::EmptyDocument(), 1.f, 0);
		return result;
	}
	return std::make_unique<Scene>(
		MakeTemplate(stock),
		Tests::EmptyDocument(),
		scale,
		0,
		nullptr,
		kind == Kind::Preview,
		kind == Kind::Print,
		nullptr,
		kind == Kind::Print,
		false);
}

[[nodiscard]] QByteArray Png(QSize size, QColor left, QColor right) {
	auto image = QImage(size, QImage::Format_ARGB32);
	image.fill(left);
	// The right part takes the width that the halving leaves, so an odd width has no uncovered
	// column: 5 pixels split into 2 and 3. The painter is a temporary and is finished at the end
	// of this statement, before the picture is encoded.
	QPainter(&image).fillRect(
		QRect(size.width() / 2, 0, size.width() - size.width() / 2, size.height()),
		right);
	return Tests::Png(image);
}

// The comparison includes alpha, so a translucent pixel does not match a colour from qRgb. A null
// picture has no pixels and counts as matching, which is why size or isNull has to be looked at
// separately.
[[nodiscard]] bool AllOf(const QImage &image, QRgb colour) {
	const auto converted = image.convertToFormat(QImage::Format_ARGB32);
	for (auto y = 0; y != converted.height(); ++y) {
		for (auto x = 0; x != converted.width(); ++x) {
			if (converted.pixel(x, y) != colour) {
				return false;
			}
		}
	}
	return true;
}

// The longest run of `colour` along any row of `image`.
[[nodiscard]] int WidestRun(const QImage &image, QRgb colour) {
	auto result = 0;
	for (auto y = 0; y != image.height(); ++y) {
		auto run = 0;
		for (auto x = 0; x != image.width(); ++x) {
			// Another colour sets the run back to zero, and a new row starts from zero too. A row
			// of red, red, black, red gives 2.
			run = (image.pixel(x, y) == colour) ? (run + 1) : 0;
			result = std::max(result, run);
		}
	}
	return result;
}

// The scene with some room around its rectangle, one unit per pixel.
[[nodiscard]] QImage Around(Scene &scene) {
	// Ten units on each side bring lines that lie on or beyond the edge into the picture. A 400 by
	// 240 scene gives 420 by 260 pixels, and scene x 100 lands in column 110 if the scene starts
	// at 0.
	const auto source = scene.sceneRect().adjusted(-10, -10, 10, 10);
	auto result = QImage(source.size().toSize(), QImage::Format_ARGB32);
	result.fill(Qt::black);
	auto p = QPainter(&result);
	scene.render(&p, QRectF(result.rect()), source);
	return result;
}

// The fixed text-free label of the golden pictures: a rectangle, a line, a
// Code 128 without its text and a QR code, read at the scene's scale as a
// document brings them.
void AddFixedElements(Scene &scene, double scale) {
	using namespace Graphics::Item;
	const auto records = Tests::FixedLabel(
		"20261217",
		"https://example.invalid/label/42");
	// The assertion leaves just this lambda, so after a null item the test is marked failed but
	// the remaining elements are still added.
	const auto add = [&](auto item) {
		ASSERT_NE(item, nullptr);
		// The scene takes ownership of an added item, hence the release.
		scene.addItem(item.release());
	};
	add(Shape::fromJson(records.shape.toJson(), scale));
	add(Line::fromJson(records.line.toJson(), scale, true));
	add(BarCode::fromJson(records.code.toJson(), scale));
	add(QrCode::fromJson(records.qr.toJson(), scale));
}

// The picture with the codes' elements painted over in white.
[[nodiscard]] QImage WithoutCodes(QImage image, Scene &scene) {
	auto p = QPainter(&image);
	for (const auto item : scene.itemList(false)) {
		if (dynamic_cast<Graphics::Item::BarCode*>(item)
			|| dynamic_cast<Graphics::Item::QrCode*>(item)) {
			// Scene coordinates are used as pixels here, which holds for pictures at one unit per
			// pixel, such as the 203 dpi page.
			p.fillRect(item->sceneBoundingRect(), Qt::white);
		}
	}
	// `image` is a parameter and is moved out by the return while `p` still exists, so the
	// painting has to end first.
	p.end();
	return image;
}

// GoogleTest makes a new fixture object for each test, so temporary folder, settings and language
// start fresh. The shared database outlives the test, and tests that depend on its labels clear
// them first.
class SceneRenderTest : public ::testing::Test {
protected:
	// Runs once per suite, and so a second time for the derived fetch tests, which inherit it.
	static void SetUpTestSuite() {
		style::internal::StartFonts();
		style::StartManager(100);
	}
	void SetUp() override {
		// A failed temporary folder has an empty path, and the label folder would then become
		// /Label/ at the file system's root. A fatal failure here keeps the test body from
		// running.
		ASSERT_TRUE(_dir.isValid());
		Lang::SetInstance(&_lang);
		Graphics::SetToastParentForTests(&_window);
		// The trailing slash matters, because file names are appended to this path directly.
		_settings.labelFolder = _dir.path() + "/Label/";
		QDir().mkpath(_settings.labelFolder.current());
		Global::SetSettingsForTests(&_settings);
		Q_UNUSED(Tests::SharedDatabase());
	}
	void TearDown() override {
		// The globals hold pointers to members of this fixture, which is destroyed right after
		// TearDown, so they are cleared while the members still exist.
		Global::SetSettingsForTests(nullptr);
		Graphics::SetToastParentForTests(nullptr);
		Lang::SetInstance(nullptr);
	}

	// Where the scene looks for a downloaded picture and stores it, `name` being the last part of
	// the picture's address.
	[[nodiscard]] QString cached(const QString &name) const {
		return _settings.labelFolder.current() + name;
	}
	// The file closes when the function returns, so the bytes are on disk before the caller builds
	// a scene that reads them. A failed open ends this helper but not the calling test.
	void write(const QString &path, const QByteArray &bytes) {
		auto file = QFile(path);
		ASSERT_TRUE(file.open(QIODevice::WriteOnly));
		file.write(bytes);
	}

	QTemporaryDir _dir;
	Core::Settings _settings;
	Lang::Instance _lang;
	QWidget _window;

};

TEST_F(SceneRenderTest, BackgroundRectAndPreviewTargetFollowTheMargins) {
	struct Case {
		const char *name;
		StockSpec stock;
		float scale = 1.f;
		QSize image;
		QRect target;
		double backgroundX = 0.;
	};
	// 799 is 100 mm at 203 dots per inch (799.2), while the target counts 8 units per mm and
	// reaches 800. In the turned case the 1 mm bottom margin becomes 8 units on the left and the 2
	// mm left margin 16 units on top, which leaves 232 by 384 of 240 by 400.
	const Case cases[] = {
		{ "50x30", { 50.f, 30.f, 0., 0., 0., 0., 0, {}, {} }, 1.f, { 400, 240 }, { 0, 0, 400, 240 } },
		{ "100 wide", { 100.f, 30.f, 0., 0., 0., 0., 0, {}, {} }, 1.f, { 799, 240 }, { 0, 0, 800, 240 } },
		// 3 mm at 12 units per mm widen the rect by 36; the target starts
		// at round(35.47).
		{
			"300 dpi, 3 mm left",
			{ 50.f, 30.f, 3., 0., 0., 0., 0, {}, {} },
			kPrintScale,
			{ 591, 354 },
			{ 35, 0, 556, 355 },
			-36.,
		},
		// A turned page takes its left margin from the bottom one.
		{
			"turned",
			{ 50.f, 30.f, 2., 0., 0., 1., 1, {}, {} },
			1.f,
			{ 240, 400 },
			{ 8, 16, 232, 384 },
			-8.,
		},
	};
	for (const auto &c : cases) {
		auto scene = MakeScene(c.stock, Kind::Preview, c.scale);
		const auto background = scene->sceneBackgroundRect();
		EXPECT_EQ(background.x(), c.backgroundX) << c.name;
		// With neither a base image nor a size given, the picture's size comes from the label,
		// margins included.
		const auto image = scene->toImage(0., true, QImage(), QSize());
		EXPECT_EQ(image.size(), c.image) << c.name;
		EXPECT_EQ(image.format(), QImage::Format_ARGB32) << c.name;
		EXPECT_TRUE(AllOf(image, qRgb(255, 255, 255))) << c.name;

		// A mark in the scene's top-left corner lands at the target's.
		auto shape = Graphics::Item::ShapeDoc();
		shape.frame.rect = QRectF(0, 0, 40, 40);
		shape.penWidth = 8.;
		scene->addItem(Graphics::Item::Shape::fromJson(
			shape.toJson(),
			c.scale).release());
		const auto marked = scene->toImage(0., true, QImage(), QSize());
		// Three pixels in from the corner lies within the 8 unit wide stroke of the shape's
		// outline.
		const auto inside = c.target.topLeft() + QPoint(3, 3);
		EXPECT_EQ(marked.pixel(inside), qRgb(0, 0, 0)) << c.name;
		// The white neighbour is read two pixels left of the target. For a target that starts at 0
		// this would be column -2, outside the picture.
		if (c.target.x() > 2) {
			EXPECT_EQ(
				marked.pixel(c.target.topLeft() + QPoint(-2, 3)),
				qRgb(255, 255, 255)) << c.name;
		}
	}

	// The whole label of the canvas counts exactly 8 units per mm.
	auto stock = StockSpec();
	stock.left = 2.;
	stock.right = 3.;
	auto scene = MakeScene(stock, Kind::Editing);
	const auto area = scene->sceneRect();
	const auto label = scene->getLabelRect();
	// Margins of 2 and 3 mm add 5 times 8, or 40 units, to the width, and the left one moves the
	// start by 2 times 8, or 16.
	EXPECT_DOUBLE_EQ(label.width(), area.width() + 40.);
	EXPECT_DOUBLE_EQ(label.x(), area.x() - 16.);
	EXPECT_DOUBLE_EQ(label.height(), area.height());
}

TEST_F(SceneRenderTest, ImageSizeComesFromTheBaseImageOrTheGivenSize) {
	auto print = MakeScene(StockSpec(), Kind::Print, kPrintScale);
	const auto page = print->toImage(1., false, QImage(), QSize(591, 354));
	EXPECT_EQ(page.size(), QSize(591, 354));
	EXPECT_TRUE(AllOf(page, qRgb(255, 255, 255)));

	// A base image wins and is only painted over: the preview page's
	// scene paints nothing under its elements.
	auto base = QImage(QSize(30, 20), QImage::Format_ARGB32);
	base.fill(qRgb(0, 0, 255));
	auto preview = MakeScene(StockSpec(), Kind::Preview);
	const auto over = preview->toImage(1., true, base, QSize(400, 240));
	EXPECT_EQ(over.size(), QSize(30, 20));
	EXPECT_TRUE(AllOf(over, qRgb(0, 0, 255)));
	// The caller's base must stay as it was. Since nothing is painted here, the print scene below,
	// which does paint white, makes its own call with the same base.
	EXPECT_TRUE(AllOf(base, qRgb(0, 0, 255)));
	EXPECT_EQ(print->toImage(1., false, base, QSize(400, 240)).size(), QSize(30, 20));

	// Empty or too large to allocate: no image, nothing else changes.
	const QSize refused[] = {
		QSize(),
		QSize(0, 100),
		QSize(10421, 10419), // 108,576,499 pixels fit
		QSize(10421, 10420),
		QSize(100000, 100000),
	};
	for (const auto &size : refused) {
		const auto image = print->toImage(1., false, QImage(), size);
		// The signs are looked at first, because an empty QSize is -1 by -1 and its product would
		// be a positive 1. The 64-bit product is needed for the last size, whose ten billion
		// pixels overflow an int. 10421 by 10420 is 108,586,820 and lies just over the limit.
		const auto fits = size.width() > 0
			&& size.height() > 0
			&& qint64(size.width()) * size.height() < 108576769;
		EXPECT_EQ(image.isNull(), !fits) << size.width() << "x" << size.height();
	}
}

TEST_F(SceneRenderTest, RenderingShowsNoSelectionAndKeepsIt) {
	auto editor = Tests::EditorContextForTests();
	auto scene = MakeScene(StockSpec(), Kind::Editing);
	AddFixedElements(*scene, 1.);
	// Rendered before anything is selected, as the reference for the picture with a selection.
	const auto plain = scene->toImage(1., true, QImage(), QSize());
	const auto items = scene->itemList(false);
	ASSERT_EQ(items.size(), 4);
	scene->clearSelection();
	items[0]->setSelected(true);
	items[2]->setSelected(true);
	// Brings the common border up to date with the two selected items, so that there is a visible
	// border which the rendering has to hide.
	scene->updateSelectionBound();
	const auto border = scene->selectionBorder();
	ASSERT_TRUE(border && border->isVisible());
	const auto selected = scene->selectedItemList(false);
	ASSERT_EQ(selected.size(), 2);
	// Reads the z values in the order of the list taken earlier, so an item that rendering raised
	// or lowered shows up as a changed number.
	const auto stacking = [&] {
		auto result = std::vector<double>();
		for (const auto item : items) {
			result.push_back(item->zValue());
		}
		return result;
	};
	const auto before = stacking();

	// Besides the equal picture, selection, stacking and border have to be as before, because
	// rendering hides the selection on the live scene and must restore it.
	EXPECT_EQ(scene->toImage(1., true, QImage(), QSize()), plain);
	EXPECT_EQ(scene->selectedItemList(false), selected);
	EXPECT_EQ(stacking(), before);
	EXPECT_TRUE(border->isVisible());
	Tests::SaveArtifact(plain, "scene_render_editing_preview");
}

TEST_F(SceneRenderTest, PrintPagesLeaveTheRfidElementOutAndPutItBack) {
	auto editor = Tests::EditorContextForTests();
	auto scene = MakeScene(StockSpec(), Kind::Editing);
	const auto rfid = scene->addRfid();
	ASSERT_NE(rfid, nullptr);
	ASSERT_TRUE(rfid->isSelected());
	// The second argument tells a preview (true) from a print page (false), and it decides whether
	// the RFID element is drawn. The scene itself is an editing one in both calls.
	const auto page = scene->toImage(1., false, QImage(), QSize(400, 240));
	EXPECT_TRUE(AllOf(page, qRgb(255, 255, 255)));
	// Comparing pointers shows that the very same element is back in the scene and not a new one
	// made from its data.
	EXPECT_EQ(scene->getRfidItem(), rfid);
	EXPECT_TRUE(rfid->isSelected());

	// Previews keep it.
	const auto preview = scene->toImage(1., true, QImage(), QSize());
	EXPECT_FALSE(AllOf(preview, qRgb(255, 255, 255)));
	Tests::SaveArtifact(preview, "scene_render_rfid_preview");
}

// The fixed label at both printer resolutions, pixel for pixel; a changed
// render is left beside the artefacts for a look.
TEST_F(SceneRenderTest, FixedLabelMatchesItsGoldenPicture) {
	// Lines reach the editor window for their button's tooltip.
	auto editor = Tests::EditorContextForTests();
	for (const auto dpi : { 203, 300 }) {
		// 203 dpi gives scale 1 and 300 dpi about 1.478. The elements are read at the same scale
		// as the scene, so they keep their place on the label.
		const auto scale = float(dpi) / 203.f;
		auto scene = MakeScene(StockSpec(), Kind::Print, scale);
		AddFixedElements(*scene, scale);
		// Millimetres to whole dots: 50 by 30 mm are 399.6 by 239.8 dots at 203 dpi, rounded to
		// 400 by 240, and 590.6 by 354.3 at 300 dpi, rounded to 591 by 354.
		const auto size = QSize(
			int(std::lround(50. * dpi / 25.4)),
			int(std::lround(30. * dpi / 25.4)));
		const auto page = scene->toImage(1., false, QImage(), size);
		const auto name = QString("scene_label_%1").arg(dpi);
		// Saved before the golden picture is loaded, so a page is left to look at even when that
		// picture is missing and the assertion ends the test.
		Tests::SaveArtifact(page, name);
		auto golden = QImage(QString(TAVRIO_GRAPHICS_FIXTURES "/%1.png").arg(name));
		ASSERT_FALSE(golden.isNull()) << dpi;
		// QImage's comparison fails when the formats differ, and a PNG without alpha loads in
		// another format than the page's.
		golden = golden.convertToFormat(QImage::Format_ARGB32);
		EXPECT_EQ(page, golden) << dpi;
		if (page != golden) {
			page.save(QDir::tempPath() + "/" + name + ".actual.png");
		}
		// The print road's page, which the label renderer draws from the
		// scene's records (lengths at the page's scale already).
		auto canvas = QImage();
		ASSERT_TRUE(scene->renderPage(canvas, size)) << dpi;
		EXPECT_EQ(canvas, golden) << dpi;
		// The scene's own drawing, which the renderer stands in for.
		EXPECT_EQ(scene->sceneImage(false, QImage(), size), golden) << dpi;
		// The codes on the page still read: right half, top and bottom.
		const auto half = page.width() / 2;
		// Each cut holds one code for the reader. At 203 dpi the bars are sought in rows 0 to 89
		// and the square in rows 100 to 239, both from column 200 on; at 300 dpi the rows are 0 to
		// 132 and 147 to 353.
		const auto bars = Tests::ReadCode(page.copy(
			half, 0, page.width() - half, int(90 * scale)));
		EXPECT_EQ(bars.text, "20261217") << dpi;
		const auto square = Tests::ReadCode(page.copy(
			half, int(100 * scale), page.width() - half, page.height() - int(100 * scale)));
		EXPECT_EQ(square.text, "https://example.invalid/label/42") << dpi;

		// Preview and print differ only in what lies under the elements,
		// in the target and in the codes, which a printer page draws in
		// whole dots: on a white base the rest agrees.
		if (dpi == 203) {
			auto preview = MakeScene(StockSpec(), Kind::Preview, scale);
			AddFixedElements(*preview, scale);
			const auto shown = preview->toImage(1., true, QImage(), QSize());
			// Both pictures are masked with the print scene's rectangles, so the same areas turn
			// white and the comparison covers the rest.
			EXPECT_EQ(WithoutCodes(shown, *scene), WithoutCodes(page, *scene));
		}
	}
}

// The print pages of texts and tables, drawn by the label renderer from
// the print scene's records, equal the scene's own rendering of its items.
TEST_F(SceneRenderTest, PrintPagesOfTextsAndTablesEqualTheScenesOwnRendering) {
	auto editor = Tests::EditorContextForTests();
	const auto fixture = [](const char *name) {
		auto result = Tests::ElementFixture(name);
		// A mirror source would bring a twin the records do not hold.
		result["mirrorId"] = "";
		return json11::Json(result);
	};
	struct Case {
		const char *name;
		std::vector<json11::Json> layers;
	};
	const Case cases[] = {
		{ "text", { fixture("text_free.json") } },
		{ "time", { fixture("time.json") } },
		{ "serial number", { fixture("serial_number.json") } },
		{ "serial text", { fixture("text_serial.json") } },
		{ "address", { fixture("address.json") } },
		{ "table", { fixture("table_merged.json") } },
		{ "all with the codes", {
			fixture("text_free.json"),
			fixture("time.json"),
			fixture("serial_number.json"),
			fixture("address.json"),
			fixture("table_merged.json"),
			fixture("shape.json") } },
	};
	for (const auto dpi : { 203, 300 }) {
		const auto scale = float(dpi) / 203.f;
		const auto size = QSize(
			int(std::lround(50. * dpi / 25.4)),
			int(std::lround(30. * dpi / 25.4)));
		for (const auto &c : cases) {
			auto document = Graphics::LabelDocument();
			document.label = Tests::StockLabel();
			document.layers = c.layers;
			// The comparison below needs a renderer that can draw the whole document, so this is
			// settled before a page is asked for.
			ASSERT_TRUE(Graphics::LabelRenderer::drawsAll(document));
			auto scene = std::make_unique<Scene>(
				MakeTemplate(StockSpec()),
				document,
				scale,
				0,
				nullptr,
				false,
				true,
				false,
				true);
			// A layer that failed to load would be absent from both drawings, which would still be
			// equal. The count rules that out.
			ASSERT_EQ(scene->itemList(false).size(), c.layers.size())
				<< c.name;
			const auto own = scene->sceneImage(false, QImage(), size);
			auto page = QImage();
			ASSERT_TRUE(scene->renderPage(page, size)) << c.name;
			// Blanks in the case name become underscores for the file name: "serial number" at 203
			// dpi gives scene_text_kinds_203_serial_number.
			const auto name = QString("scene_text_kinds_%1_%2"
				).arg(dpi
				).arg(QString(c.name).replace(' ', '_'));
			Tests::SaveArtifact(page, name);
			// Two blank pages would be equal as well, so the page has to show something.
			EXPECT_FALSE(AllOf(page, qRgb(255, 255, 255))) << c.name;
			EXPECT_EQ(page, own) << c.name << ' ' << dpi;
			if (page != own) {
				own.save(QDir::tempPath() + "/" + name + ".scene.png");
				page.save(QDir::tempPath() + "/" + name + ".page.png");
			}
		}
	}
}

// A print page of pictures, a restyled sticker and the RFID element is
// drawn by the label renderer from the scene's records, as the scene
// itself renders it.
TEST_F(SceneRenderTest, PicturesStickersAndRfidPrintFromTheRecordsAsTheSceneDraws) {
	using namespace Graphics::Item;
	auto editor = Tests::EditorContextForTests();
	const auto folder = Tests::WorkingFolder();
	// The files below are written under gWorkingDir, so the folder has to be valid first.
	ASSERT_TRUE(folder.valid());
	const auto photo = gWorkingDir + "Tavrio/File/User/photo.png";
	Tests::WriteFile(photo, Png({ 120, 60 }, QColor(40, 40, 40), QColor(170, 170, 170)));
	Tests::WriteFile(
		gWorkingDir + "Tavrio/File/Stickers/star.svg",
		R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100"><path d="M50 5 L61 38 L95 38 L68 59 L79 92 L50 72 L21 92 L32 59 L5 38 L39 38 Z" fill="#ff0000"/></svg>)");
	// The fields that pictures and stickers have in common, in units at scale 1. The three
	// rectangles do not overlap, and the z indexes 1001 to 1003 fix their order.
	const auto frame = [](int type, QRectF rect, int z) {
		return ElementObject{
			{ "type", type },
			{ "x", rect.x() },
			{ "y", rect.y() },
			{ "width", rect.width() },
			{ "height", rect.height() },
			{ "rotationAngle", 0 },
			{ "locked", false },
			{ "zIndex", z },
			{ "isAspectRatio", false },
		};
	};
	auto grey = frame(Core::GraphicsType::Picture, QRectF(10, 10, 160, 80), 1001);
	grey["data"] = photo.toStdString();
	grey["filterType"] = 0;
	// The same photo as above, placed lower and read with another filter type and a contrast, so
	// one source file yields two different drawings.
	auto cut = frame(Core::GraphicsType::Picture, QRectF(10, 120, 160, 80), 1002);
	cut["data"] = photo.toStdString();
	cut["filterType"] = 1;
	cut["contrast"] = 100;
	auto star = frame(Core::GraphicsType::Sticker, QRectF(220, 40, 120, 120), 1003);
	// The address ends in the name of the SVG written to the Stickers folder above. Turning the
	// fill off and setting a thickness restyles it, so the picture cannot simply be drawn as it is
	// stored.
	star["data"] = "http://127.0.0.1:1/s/star.svg";
	star["stickerId"] = 9;
	star["typeIds"] = "";
	star["isFill"] = false;
	star["thickness"] = 4;
	for (const auto dpi : { 203, 300 }) {
		const auto scale = float(dpi) / 203.f;
		auto scene = MakeScene(StockSpec(), Kind::Print, scale);
		for (const auto &object : { grey, cut, star }) {
			auto item = Image::fromJson(object, scale);
			ASSERT_NE(item, nullptr);
			scene->addItem(item.release());
		}
		ASSERT_NE(scene->addRfid(), nullptr);
		// Asked of the document the scene itself gives out, since the page is drawn from those
		// records and not from the objects above.
		ASSERT_TRUE(Graphics::LabelRenderer::drawsAll(scene->document(0)));
		const auto size = QSize(
			int(std::lround(50. * dpi / 25.4)),
			int(std::lround(30. * dpi / 25.4)));
		// The scene's own drawing is the reference for both renderer pages below.
		const auto page = scene->sceneImage(false, QImage(), size);
		Tests::SaveArtifact(page, QString("scene_render_pictures_%1").arg(dpi));
		EXPECT_FALSE(AllOf(page, qRgb(255, 255, 255))) << dpi;
		// Twice: the second page takes the pictures the first one read.
		for (auto i = 0; i != 2; ++i) {
			auto canvas = QImage();
			ASSERT_TRUE(scene->renderPage(canvas, size)) << dpi;
			EXPECT_EQ(canvas, page) << dpi << " page " << i;
		}
	}
}

TEST_F(SceneRenderTest, WhatLiesUnderTheElementsDependsOnTheSceneKind) {
	const auto red = qRgb(255, 0, 0);
	const auto blue = qRgb(0, 0, 255);
	auto picture = QPixmap(10, 10);
	picture.fill(QColor(red));
	// Blue appears nowhere else, so it remains exactly where a scene paints nothing. The base also
	// sets the picture's size, which is why the size passed below is empty.
	auto base = QImage(QSize(400, 240), QImage::Format_ARGB32);
	base.fill(blue);
	struct Case {
		const char *name;
		Kind kind;
		bool force = false;
		bool preview = true;
		QRgb expected = 0;
	};
	const Case cases[] = {
		{ "editing: the picture", Kind::Editing, false, true, red },
		{ "print: the brush", Kind::Print, false, false, qRgb(255, 255, 255) },
		{ "print preview: nothing", Kind::Preview, false, true, blue },
		{ "data selection: the picture", Kind::Preview, true, true, red },
	};
	for (const auto &c : cases) {
		auto scene = MakeScene(StockSpec(), c.kind);
		scene->showBackgroundInPreview(c.force);
		// Set directly, because the stock has no picture address. The 10 by 10 picture has to
		// cover the whole 400 by 240 page for the result to be red throughout.
		Tests::SceneInner(*scene).background() = std::make_shared<QPixmap>(picture);
		const auto image = scene->toImage(1., c.preview, base, QSize());
		EXPECT_TRUE(AllOf(image, c.expected)) << c.name;
	}
}

TEST_F(SceneRenderTest, GuidesKeepTheirWidthOnScreen) {
	const auto red = qRgb(0xD4, 0x30, 0x30);
	const auto guide = st::canvasGuideFg->color.rgb();
	auto scene = MakeScene(StockSpec(), Kind::Editing);
	auto view = Graphics::View(scene.get(), 0);
	// Without the area beyond the edge shown, the frame's red must not occur at all, so the red
	// counted later comes from the frame.
	EXPECT_EQ(WidestRun(Around(*scene), red), 0);
	Tests::SceneInner(*scene).beyondEdgeShown() = true;
	// One guide goes behind the items and one in front, so both drawing passes are measured.
	Tests::SceneInner(*scene).backgroundLines() = { QLineF(100, 20, 100, 200) };
	Tests::SceneInner(*scene).foregroundLines() = { QLineF(300, 20, 300, 200) };
	// Pairs of zoom in percent and line width in scene units. At 50 percent a line has to be 2
	// units wide to fill one screen pixel; at 100 and 150 percent it measures 1 unit.
	const std::pair<int, int> widths[] = { { 50, 2 }, { 100, 1 }, { 150, 1 } };
	for (const auto &[zoom, width] : widths) {
		view.setZoom(zoom);
		ASSERT_EQ(scene->viewZoom(), zoom);
		const auto image = Around(*scene);
		// The frame's left edge and the two vertical guides, across.
		auto across = 0;
		// Starting at row 30 keeps clear of the frame's top edge near row 10, which would count as
		// one very long run. The 20 columns hold the left edge at about column 10.
		for (auto y = 30; y != 200; ++y) {
			auto run = 0;
			for (auto x = 0; x != 20; ++x) {
				run = (image.pixel(x, y) == red) ? (run + 1) : 0;
				across = std::max(across, run);
			}
		}
		EXPECT_EQ(across, width) << zoom;
		auto guides = 0;
		for (auto y = 40; y != 200; ++y) {
			auto run = 0;
			// With the ten pixel border the guides at 100 and 300 land near columns 110 and 310,
			// inside this range. They start at row 30, so the rows from 40 on cross both.
			for (auto x = 90; x != 330; ++x) {
				run = (image.pixel(x, y) == guide) ? (run + 1) : 0;
				guides = std::max(guides, run);
			}
		}
		EXPECT_EQ(guides, width) << zoom;
	}
}

// The server is new for each test, so its hit counts start at zero and a test can wait for exactly
// one request.
class ScenePreviewFetchTest : public SceneRenderTest {
protected:
	[[nodiscard]] StockSpec stock(const QString &path) const {
		auto result = StockSpec();
		result.previewUrl = _server.url(path);
		// Has to be the id that storeLabel writes and stored reads, since the path of a fetched
		// picture is recorded under it.
		result.labelId = "L1";
		return result;
	}
	[[nodiscard]] static Core::Label stored() {
		return Global::getLabelById("L1", false);
	}
	// Leaves previewLocalPath unset, so a path found there later was written by the scene.
	void storeLabel() {
		auto label = Core::Label();
		label.labelId = "L1";
		label.labelName = "Stock";
		label.width = 50.f;
		label.height = 30.f;
		Global::insertOrReplaceLabel(label);
	}

	Tests::FakeHttpServer _server;

};

TEST_F(ScenePreviewFetchTest, ACachedPictureShowsWithoutNetworkAndTurnsWithThePage) {
	const auto bytes = Png(QSize(40, 20), Qt::red, Qt::blue);
	write(cached("stock.png"), bytes);
	for (const auto pageDirect : { 0, 1 }) {
		auto s = stock("/p/stock.png");
		s.pageDirect = pageDirect;
		auto scene = MakeScene(s, Kind::Editing);
		// Looked at without running the event loop first: a cached picture is there as soon as the
		// scene is built.
		ASSERT_NE(scene->background(), nullptr) << pageDirect;
		EXPECT_EQ(
			scene->background()->size(),
			pageDirect ? QSize(20, 40) : QSize(40, 20));
		const auto image = scene->toImage(1., true, QImage(), QSize());
		Tests::SaveArtifact(image, QString("scene_cached_preview_%1").arg(pageDirect));
		// Left half red, right half blue; turned, the top is red.
		const auto far = pageDirect
			? QPoint(image.width() / 2, image.height() - 5)
			: QPoint(image.width() - 5, image.height() / 2);
		EXPECT_EQ(image.pixel(5, 5), qRgb(255, 0, 0)) << pageDirect;
		EXPECT_EQ(image.pixel(far), qRgb(0, 0, 255)) << pageDirect;
	}
	EXPECT_TRUE(_server.requests().empty());
}

// Every open label of one stock shows one decoded picture of it (a stock
// switch of all tabs decodes it once); a picture written anew is read anew.
TEST_F(ScenePreviewFetchTest, LabelsOfOneStockShareItsDecodedPicture) {
	write(cached("shared.png"), Png(QSize(40, 20), Qt::red, Qt::blue));
	auto first = MakeScene(stock("/p/shared.png"), Kind::Editing);
	auto second = MakeScene(stock("/p/shared.png"), Kind::Editing);
	ASSERT_NE(first->background(), nullptr);
	// Compares the pointers, so equal content in two separate pictures would not do.
	EXPECT_EQ(second->background(), first->background());
	auto turned = stock("/p/shared.png");
	turned.pageDirect = 1;
	auto third = MakeScene(turned, Kind::Editing);
	ASSERT_NE(third->background(), nullptr);
	EXPECT_EQ(third->background()->size(), QSize(20, 40));

	// The new file has another size, which tells a fresh read from the shared picture. The first
	// scene holds on to its own and stays at 40 by 20.
	write(cached("shared.png"), Png(QSize(60, 30), Qt::blue, Qt::red));
	auto fourth = MakeScene(stock("/p/shared.png"), Kind::Editing);
	ASSERT_NE(fourth->background(), nullptr);
	EXPECT_EQ(fourth->background()->size(), QSize(60, 30));
	EXPECT_EQ(first->background()->size(), QSize(40, 20));
	EXPECT_TRUE(_server.requests().empty());
}

TEST_F(ScenePreviewFetchTest, AMissingEmptyOrBrokenCacheIsFetchedAndStored) {
	const auto picture = Png(QSize(40, 20), Qt::red, Qt::blue);
	_server.route("/p/stock.png", Tests::FakeResponse::Ok(picture));
	struct Case {
		const char *name;
		// Without a value no file is written at all, while an empty array writes a file of zero
		// bytes.
		std::optional<QByteArray> cache;
	};
	const Case cases[] = {
		{ "missing", std::nullopt },
		{ "zero bytes", QByteArray() },
		{ "not a picture", QByteArray(200, 'x') },
	};
	for (const auto &c : cases) {
		// The previous case left a label with a recorded path and a cached file. Both are cleared,
		// or the next case would pass on old results.
		ASSERT_TRUE(Tests::SharedDatabase().deleteObjects("label"));
		storeLabel();
		QFile::remove(cached("stock.png"));
		if (c.cache) {
			write(cached("stock.png"), *c.cache);
		}
		// The server counts across the cases, so each one measures against the count at its start.
		const auto before = _server.hits("/p/stock.png");
		auto scene = MakeScene(stock("/p/stock.png"), Kind::Editing);
		ASSERT_TRUE(Tests::SpinUntil([&] {
			return scene->background() != nullptr;
		})) << c.name;
		EXPECT_EQ(_server.hits("/p/stock.png"), before + 1) << c.name;
		EXPECT_EQ(scene->background()->size(), QSize(40, 20)) << c.name;
		auto file = QFile(cached("stock.png"));
		ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.name;
		// The file holds the reply's bytes as they came, not a picture encoded again.
		EXPECT_EQ(file.readAll(), picture) << c.name;
		EXPECT_EQ(stored().previewLocalPath, cached("stock.png")) << c.name;
	}
	// Now cached: the next scene shows it without asking.
	const auto hits = _server.hits("/p/stock.png");
	auto again = MakeScene(stock("/p/stock.png"), Kind::Editing);
	EXPECT_NE(again->background(), nullptr);
	// Gives an unwanted request time to reach the server before the count is compared.
	Tests::SpinFor(50);
	EXPECT_EQ(_server.hits("/p/stock.png"), hits);
}

// Each reply the scene must not show, or not keep.
TEST_F(ScenePreviewFetchTest, RefusedRepliesLeaveThePlainBackground) {
	// Padded with a comment, a one-pixel bitmap is exactly 64 bytes.
	auto tiny = QByteArray("P1\n#");
	// Four bytes are there already and the ending takes six, so 54 fill characters make 64.
	// Cutting the last byte for the 63 byte reply also removes the single pixel.
	tiny += QByteArray(64 - tiny.size() - 6, 'c') + "\n1 1\n1";
	ASSERT_EQ(tiny.size(), 64);
	ASSERT_FALSE(QImage::fromData(tiny).isNull());
	_server.route("/p/63.png", Tests::FakeResponse::Ok(tiny.left(63)));
	_server.route("/p/64.png", Tests::FakeResponse::Ok(tiny));
	_server.route("/p/junk.png", Tests::FakeResponse::Ok(QByteArray(500, 'j')));
	// One byte more than the limit for files held in memory.
	_server.route("/p/big.png", Tests::FakeResponse::Ok(
		QByteArray(int(Storage::kMaxFileInMemory) + 1, 'b')));
	_server.route("/p/gone.png", Tests::FakeResponse::Code(404));

	// `written` says whether a file is left in the label folder, `shown` whether the scene gets a
	// background. They differ for the junk reply: its 500 bytes are stored but do not decode.
	struct Case {
		const char *path;
		bool written = false;
		bool shown = false;
	};
	const Case cases[] = {
		{ "/p/63.png", false, false },
		{ "/p/64.png", true, true },
		{ "/p/junk.png", true, false },
		{ "/p/big.png", false, false },
		{ "/p/gone.png", false, false },
	};
	for (const auto &c : cases) {
		const auto name = QFileInfo(c.path).fileName();
		ASSERT_TRUE(Tests::SharedDatabase().deleteObjects("label"));
		storeLabel();
		auto scene = MakeScene(stock(c.path), Kind::Editing);
		ASSERT_TRUE(Tests::SpinUntil([&] {
			return _server.hits(c.path) == 1;
		})) << c.path;
		// Something that must not happen cannot be waited for, so after the request has arrived
		// the reply gets a fixed time to be handled.
		Tests::SpinFor(300);
		EXPECT_EQ(scene->background() != nullptr, c.shown) << c.path;
		EXPECT_EQ(QFile::exists(cached(name)), c.written) << c.path;
		// The path is recorded for a picture that was shown, so the junk file stays in the folder
		// without being entered in the label.
		EXPECT_EQ(
			stored().previewLocalPath,
			c.shown ? cached(name) : QString()) << c.path;
	}
}

TEST_F(ScenePreviewFetchTest, AddressesOutsideTheWebOrWithoutANameAreNotFetched) {
	// A readable picture, so a scene that did open the file address would show it. It lies beside
	// the label folder and does not disturb the listing at the end.
	const auto outside = _dir.path() + "/outside.png";
	write(outside, Png(QSize(8, 8), Qt::red, Qt::red));
	// Two schemes that are not web addresses, a path that ends in a slash and has no file name,
	// and a name whose encoded slash would lead out of the label folder once decoded.
	const QString addresses[] = {
		"file://" + outside,
		"qrc:/stock.png",
		_server.url("/p/"),
		_server.url("/p/..%2Fescape.png"),
	};
	for (const auto &address : addresses) {
		auto s = StockSpec();
		s.previewUrl = address;
		auto scene = MakeScene(s, Kind::Editing);
		Tests::SpinFor(100);
		EXPECT_EQ(scene->background(), nullptr) << address.toStdString();
	}
	EXPECT_TRUE(_server.requests().empty());
	EXPECT_TRUE(QDir(_settings.labelFolder.current()).entryList(
		QDir::Files).isEmpty());
}

TEST_F(ScenePreviewFetchTest, LateRepliesDoNothing) {
	auto held = Tests::FakeResponse::Ok(Png(QSize(40, 20), Qt::red, Qt::blue));
	// The server counts the request but keeps the reply until release, so the scene's state can be
	// changed in between.
	held.hold = true;
	_server.route("/p/late.png", held);

	// The scene is gone when the reply comes.
	{
		auto scene = MakeScene(stock("/p/late.png"), Kind::Editing);
		ASSERT_TRUE(Tests::SpinUntil([&] {
			return _server.hits("/p/late.png") == 1;
		}));
	}
	_server.release("/p/late.png");
	Tests::SpinFor(300);
	EXPECT_FALSE(QFile::exists(cached("late.png")));

	// The scene is reloading.
	auto scene = MakeScene(stock("/p/late.png"), Kind::Editing);
	ASSERT_TRUE(Tests::SpinUntil([&] {
		return _server.hits("/p/late.png") == 2;
	}));
	// Set before the release, so the reply meets a scene that is already reloading. It must then
	// neither show the picture nor write the file.
	scene->setReloading(true);
	_server.release("/p/late.png");
	Tests::SpinFor(300);
	EXPECT_EQ(scene->background(), nullptr);
	EXPECT_FALSE(QFile::exists(cached("late.png")));
}

TEST_F(ScenePreviewFetchTest, AnUnwritableCacheLeavesThePlainBackground) {
	_server.route("/p/stock.png", Tests::FakeResponse::Ok(
		Png(QSize(40, 20), Qt::red, Qt::blue)));
	// The folder is a file: nothing can be written below it.
	QDir(_settings.labelFolder.current()).removeRecursively();
	// The path has no trailing slash here, because a file now takes the folder's name. Creating a
	// file below it fails even for a user whom folder permissions would not stop.
	write(_dir.path() + "/Label", "file");
	auto scene = MakeScene(stock("/p/stock.png"), Kind::Editing);
	ASSERT_TRUE(Tests::SpinUntil([&] {
		return _server.hits("/p/stock.png") == 1;
	}));
	Tests::SpinFor(300);
	EXPECT_EQ(scene->background(), nullptr);
}

} // namespace
