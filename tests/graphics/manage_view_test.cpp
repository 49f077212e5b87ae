#include "Graphics/widgets/manage_view.h"

#include "Graphics/document/label_document.h"
#include "Graphics/document/label_pictures.h"
#include "Graphics/items/item_document_kinds.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/view.h"
#include "Util/manage_template.h"
#include "support/fixed_label.h"
#include "support/scene_fixture.h"
#include "support/scene_drawing.h"
#include "support/scene_inner.h"
#include "support/test_artifacts.h"

#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtTest/QTest>

#include <memory>

#include <gtest/gtest.h>

namespace {

using Util::ManageTemplate;

// A text of the element records the documents bring.
[[nodiscard]] json11::Json::object TextRecord(
		const char *data,
		QRectF rect,
		double rotation) {
	return json11::Json::object{
		{ "type", int(Core::GraphicsType::Text) },
		{ "x", rect.x() },
		{ "y", rect.y() },
		{ "width", rect.width() },
		{ "height", rect.height() },
		{ "rotationAngle", rotation },
		{ "locked", false },
		{ "zIndex", 2001 },
		{ "data", data },
		{ "isEdited", true },
		{ "isFixedWidth", true },
		{ "textAttribution", json11::Json::object{
			{ "alignment", 0 },
			{ "fontName", "DejaVu Sans" },
			{ "fontSize", 24 },
			{ "lineSpacing", 1 },
		} },
	};
}

// A saved language keeps the picture of the label as the canvas draws
// it: margins, the elements and their codes, nothing of the selection; a
// label turned by its direction and one whose length follows its content
// too, in the scene's own orientation and size, within the renderer's
// known differences from the scene (a turned text a pixel, an adaptive
// label's texts four).
TEST(ManageViewTest, ASavedLanguageKeepsTheLabelAsTheCanvasDrawsIt) {
	auto dir = QTemporaryDir();
	ASSERT_TRUE(dir.isValid());

	struct Case {
		const char *name;
		QMarginsF margins;
		bool stock = false;
		bool turned = false;
		bool adaptive = false;
		// The farthest the ink may lie from the scene's.
		int distance = 0;
		bool pageTurned = false;
	};
	for (const auto &c : {
			Case{ "plain", QMarginsF() },
			Case{ "margins", QMarginsF(3., 2., 1., 4.) },
			Case{ "stock", QMarginsF(2., 1., 2., 1.), true },
			Case{ "turned", QMarginsF(3., 2., 1., 4.), false, true, false, 1 },
			Case{ "turned_stock", QMarginsF(2., 1., 2., 1.), true, true, false, 1 },
			Case{ "adaptive", QMarginsF(1., 1., 1., 1.), false, false, true, 4 },
			Case{ "adaptive_turned", QMarginsF(), true, true, true, 4 },
			Case{ "page_turned", QMarginsF(3., 2., 1., 4.), true, true, false, 1, true } }) {
		auto options = Tests::SceneFixture::Options();
		options.labelMm = QSizeF(50., 30.);
		options.marginsMm = c.margins;
		auto f = Tests::SceneFixture(options);
		// The pictures go to the user's folder.
		f.editor().settings.userFolder = dir.path() + "/";
		const auto records = Tests::FixedLabel(
			"20261217",
			"https://example.invalid/label/42");
		f.add(records.shape.toJson());
		f.add(records.line.toJson());
		f.add(records.code.toJson());
		const auto qr = f.add(records.qr.toJson());
		ASSERT_NE(qr, nullptr);
		if (c.pageTurned) {
			f.view().setPageDirectValue(Graphics::Direction::Turned);
		}
		if (c.turned) {
			f.view().toggleDirection();
			ASSERT_EQ(
				f.scene().labelTemplate()->direction(),
				Graphics::Direction::Turned);
			// What the canvas adds there is turned a quarter.
			f.add(TextRecord("SIDE", QRectF(170, 120, 90, 30), -90.));
		}
		if (c.adaptive) {
			Tests::MakeContinuous(f.scene());
			f.add(TextRecord("LONGER THAN THE LABEL", QRectF(390, 20, 320, 40), 0.));
			f.view().updateContinuousLabelWidth(false);
			ASSERT_TRUE(QTest::qWaitFor([&] {
				return f.scene().label().width > 50.f;
			})) << c.name;
		}
		if (c.stock) {
			const auto stock = Tests::TwoHalvesStock();
			Tests::SceneInner(f.scene()).background()
				= std::make_shared<QPixmap>(QPixmap::fromImage(stock));
		}
		const auto canvas = Tests::SceneDrawing(f.scene());
		qr->setSelected(true);
		// The scene's own picture, through the renderer too.
		const auto image = f.scene().toImage(1., true, QImage(), QSize());
		ASSERT_EQ(image.size(), canvas.size()) << c.name;
		EXPECT_LE(Tests::InkDistance(image, canvas), c.distance) << c.name;
		EXPECT_LE(
			Tests::PaperDifferences(image, canvas),
			image.width() * image.height() / 100) << c.name;

		const auto id = f.scene().labelTemplate()->templateId();
		auto &record = ManageTemplate::openedGTemplat[id];
		record.templateId = id;
		f.view().manageView()->saveCurrent();
		const auto path = ManageTemplate::getGTemplatPreImage(
			record.currentLanguage,
			&record);
		ManageTemplate::openedGTemplat.erase(id);
		ASSERT_TRUE(path.startsWith(dir.path())) << path.toStdString();

		const auto saved = QImage(path).convertToFormat(QImage::Format_ARGB32);
		Tests::SaveArtifact(saved, QString("manage_view_%1").arg(c.name));
		Tests::SaveArtifact(canvas, QString("manage_view_canvas_%1").arg(c.name));
		ASSERT_EQ(saved.size(), canvas.size()) << c.name;
		EXPECT_LE(Tests::InkDistance(saved, canvas), c.distance) << c.name;
		EXPECT_LE(
			Tests::PaperDifferences(saved, canvas),
			saved.width() * saved.height() / 100) << c.name;
		EXPECT_TRUE(qr->isSelected()) << c.name;
	}
}

// The label's document gives what its picture elements show from the same
// pass that writes their records, keyed by the records it holds: a
// picture of the label or a print run finds each without reading it
// again.
TEST(LabelPictureTest, ADocumentGivesThePicturesItsElementsShowAsItWritesThem) {
	auto f = Tests::SceneFixture();
	auto picture = Graphics::Item::ImageDoc();
	picture.frame.rect = QRectF(10., 10., 80., 80.);
	ASSERT_NE(f.add(picture.toJson()), nullptr);
	picture.frame.rect = QRectF(120., 10., 60., 40.);
	picture.contrast = 90;
	ASSERT_NE(f.add(picture.toJson()), nullptr);
	f.add(Tests::FixedLabel("1", "2").shape.toJson());

	auto shown = std::shared_ptr<const Graphics::LabelPictures>();
	const auto document = f.scene().document(f.scene().excelRowIndex(), &shown);
	ASSERT_NE(shown, nullptr);
	EXPECT_EQ(shown->size(), 2);
	auto found = 0;
	for (const auto &entry : document.layers) {
		const auto &record = entry.object_items();
		if (entry["type"].int_value() == Core::GraphicsType::Picture) {
			const auto mine = shown->find(record);
			ASSERT_NE(mine, nullptr);
			EXPECT_FALSE(mine->shown.isNull());
			++found;
		}
	}
	EXPECT_EQ(found, 2);
	// What it gives is what the canvas's items show.
	const auto canvas = f.scene().shownPictures();
	EXPECT_EQ(canvas->size(), shown->size());
	for (const auto &entry : document.layers) {
		if (const auto mine = shown->find(entry.object_items())) {
			const auto theirs = canvas->find(entry.object_items());
			ASSERT_NE(theirs, nullptr);
			EXPECT_EQ(mine->shown, theirs->shown);
		}
	}
}

} // namespace
