// Canvas items and the view's controls at an interface scale of 200 %:
// frames, handles, badges and buttons are drawn twice as large, while the
// items keep their scene-unit sizes.
#include "Graphics/items/item_base.h"
#include "Graphics/items/item_rfid.h"
#include "Graphics/items/item_table.h"
#include "Graphics/items/item_table_header.h"
#include "Graphics/items/item_table_widget.h"
#include "Graphics/widgets/direct_view.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/excel_preview.h"
#include "Graphics/widgets/research_view.h"
#include "Graphics/widgets/view.h"
#include "Graphics/widgets/zoom_view.h"
#include "graphics_items/element_fixture.h"
#include "graphics_items/table_fixture.h"
#include "styles/style_Graphics.h"
#include "support/scene_fixture.h"
#include "support/test_artifacts.h"
#include "ui/style/style_core_scale.h"

#include <QtGui/QImage>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

using Graphics::Item::Base;
using Tests::SceneFixture;

// Pixels per scene unit of the item pictures.
constexpr auto kShotScale = 1.;

[[nodiscard]] SceneFixture::Options ShotOptions() {
	auto result = SceneFixture::Options();
	result.interfaceScale = 200;
	result.labelMm = QSizeF(80., 50.);
	return result;
}

[[nodiscard]] bool CloseTo(QColor a, QColor b, int tolerance = 24) {
	return std::abs(a.red() - b.red()) <= tolerance
		&& std::abs(a.green() - b.green()) <= tolerance
		&& std::abs(a.blue() - b.blue()) <= tolerance;
}

const auto kShotTeal = QColor("#1faba5");

// The item and a margin, drawn on white.
QImage Shot(
		SceneFixture &f,
		const Base *item,
		const QString &name) {
	const auto area = item->sceneBoundingRect().adjusted(-24, -24, 24, 24);
	auto result = Tests::RenderScene(f.scene(), area, kShotScale);
	Tests::SaveArtifact(result, name);
	return result;
}

// The colour at a scene point of a shot made by Shot().
[[nodiscard]] QColor ShotPixel(const QImage &image, const Base *item, QPointF scene) {
	const auto origin = item->sceneBoundingRect().topLeft()
		- QPointF(24, 24);
	return image.pixelColor(((scene - origin) * kShotScale).toPoint());
}

// Pixels of a colour along a row of a shot, from scene x `from` to `to`.
[[nodiscard]] int ShotRowCount(
		const QImage &image,
		const Base *item,
		double y,
		double from,
		double to,
		QColor color) {
	auto result = 0;
	for (auto x = from; x < to; x += 1. / kShotScale) {
		result += CloseTo(ShotPixel(image, item, { x, y }), color) ? 1 : 0;
	}
	return result;
}

TEST(ItemShotsAt200, SelectedItemsShowDoubleHandles) {
	auto f = SceneFixture(ShotOptions());
	ASSERT_EQ(style::Scale(), 200);

	// The bounds reach half a handle, 8 units, past the paint rect.
	const auto shape = f.addShape(QRectF(300, 40, 120, 60));
	shape->setSelected(true);
	const auto framed = shape->mapRectToScene(shape->paintRect());
	EXPECT_EQ(shape->sceneBoundingRect(), framed.adjusted(-8, -8, 8, 8));
	(void)Shot(f, shape, "scale200_shape_selected");

	const auto text = f.add(Tests::ElementFixture("text_free.json"));
	ASSERT_NE(text, nullptr);
	text->setSelected(true);
	const auto image = Shot(f, text, "scale200_text_selected");
	// The left edge dot sits on the middle of the left side: 16 across,
	// twice its 100 % size.
	const auto painted = text->mapRectToScene(text->paintRect());
	const auto y = painted.center().y();
	EXPECT_NEAR(
		ShotRowCount(image, text, y, painted.left() - 12, painted.left() + 12, kShotTeal),
		16,
		2);
	EXPECT_TRUE(CloseTo(
		ShotPixel(image, text, { painted.center().x(), painted.top() }),
		kShotTeal));
}

TEST(ItemShotsAt200, LockedItemHasTheGreyFrameAndADoubleBadge) {
	auto f = SceneFixture(ShotOptions());
	const auto shape = f.addShape(QRectF(40, 40, 200, 100), true);
	shape->setSelected(true);
	const auto image = Shot(f, shape, "scale200_locked_item");

	const auto painted = shape->mapRectToScene(shape->paintRect());
	EXPECT_TRUE(CloseTo(
		ShotPixel(image, shape, { painted.center().x() - 30, painted.top() }),
		QColor("#cccccc"),
		10));
	// No handles on a locked item: white above the top middle.
	EXPECT_TRUE(CloseTo(
		ShotPixel(image, shape, { painted.center().x(), painted.top() - 4 }),
		Qt::white,
		10));
	const auto badge = shape->mapRectToScene(shape->lockIconRect());
	EXPECT_EQ(badge.size(), QSizeF(40, 40));
	// The badge's grey disc beside the padlock.
	const auto disc = ShotPixel(image, shape, badge.center() + QPointF(0, 4));
	EXPECT_LT(disc.lightness(), 235);
}

TEST(ItemShotsAt200, RfidButtonFollowsTheState) {
	auto f = SceneFixture(ShotOptions());
	auto object = Tests::ElementFixture("rfid.json");
	object["width"] = 400;
	object["height"] = 200;
	object["x"] = 40;
	object["y"] = 40;
	const auto rfid = static_cast<Graphics::Item::Rfid*>(f.add(object));
	ASSERT_NE(rfid, nullptr);
	const auto button = rfid->mapRectToScene(rfid->rfidButtonRect());
	ASSERT_FALSE(button.isEmpty());
	EXPECT_EQ(button.size(), QSizeF(146, 68));

	// Normal, selected and selected with content it cannot hold: the
	// button's picture and caption take the state's colour.
	struct Case {
		const char *name;
		bool selected;
		QString text;
		QColor caption;
	};
	const Case cases[] = {
		{ "normal", false, "E2801160", QColor("#53565a") },
		{ "selected", true, "E2801160", kShotTeal },
		{ "error", true, "E28011G0", QColor("#d43030") },
	};
	rfid->setCodeFormat(Graphics::Item::RfidHex);
	const auto area = rfid->sceneBoundingRect().united(button)
		.adjusted(-24, -24, 24, 24);
	const auto inImage = button.translated(-area.topLeft()).toRect();
	for (const auto &c : cases) {
		rfid->setSelected(c.selected);
		rfid->setText(c.text);
		const auto image = Tests::RenderScene(f.scene(), area, 1.);
		Tests::SaveArtifact(image, QString("scale200_rfid_") + c.name);
		for (const auto &other : cases) {
			const auto count = Tests::PixelsNear(image, inImage, other.caption);
			if (&other == &c) {
				EXPECT_GT(count, 100) << c.name;
			} else {
				EXPECT_LT(count, 20) << c.name << " shows " << other.name;
			}
		}
	}
}

TEST(ItemShotsAt200, TableMenuButtonsAreDouble) {
	auto f = SceneFixture(ShotOptions());
	const auto table = static_cast<Graphics::Item::Table*>(
		f.add(Tests::TableObject(3, 3, Tests::Cells(3, 3))));
	ASSERT_NE(table, nullptr);
	table->setSelected(true);
	const auto grid = table->tableWidget();
	grid->setActive(true);
	grid->setRangeSelected(QTableWidgetSelectionRange(0, 0, 2, 0), true);
	grid->showToolView(true);
	const auto tools = grid->toolView();
	ASSERT_FALSE(tools->isHidden());
	(void)Shot(f, table, "scale200_table");
	Tests::SaveArtifact(tools->grab().toImage(), "scale200_table_tools");
	for (const auto button : { tools->mergeButton(), tools->deleteButton() }) {
		EXPECT_FALSE(button->isHidden());
		EXPECT_EQ(button->size(), QSize(48, 48));
	}
}

TEST(ViewChromeAt200, ZoomDirectionPagerAndSurveyAreDouble) {
	auto f = SceneFixture(ShotOptions());
	auto &view = f.view();
	view.resize(1400, 900);
	const auto preview = view.excelPreview();
	preview->setRowCount(5);
	preview->show();
	const auto banner = view.researchView();
	ASSERT_NE(banner, nullptr);
	banner->show();
	QTest::qWait(50);

	EXPECT_EQ(view.directView()->size(), QSize(64, 64));
	EXPECT_EQ(preview->size(), QSize(272, 64));
	EXPECT_EQ(preview->text(), "1/5");
	EXPECT_EQ(banner->height(), 64);

	Tests::SaveArtifact(view.grab().toImage(), "scale200_view_chrome");
	Tests::SaveArtifact(view.zoomView()->grab().toImage(), "scale200_zoom_box");
	Tests::SaveArtifact(
		view.directView()->grab().toImage(),
		"scale200_direction_switch");
	const auto pager = preview->grab().toImage();
	Tests::SaveArtifact(pager, "scale200_pager");
	Tests::SaveArtifact(banner->grab().toImage(), "scale200_survey_card");
	// The text and both chevrons are painted: the chevrons in their
	// resting grey on the generated blank part.
	const auto &st = st::excelPreview;
	EXPECT_GT(Tests::PixelsNear(pager, pager.rect(), st.fg->color), 40);
	for (const auto button : { preview->previousButton(), preview->nextButton() }) {
		EXPECT_EQ(button->size(), QSize(32, 32));
		EXPECT_GT(
			Tests::PixelsNear(pager, button->geometry(), QColor("#cccccc")),
			20);
	}
}

} // namespace
