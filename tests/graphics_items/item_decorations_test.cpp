/*
 * Renders a selected element into a picture and checks its frame, handle dots and lock icon by
 * sampling or counting pixels of an expected colour. Most cases place one element with element(),
 * change its state, take a picture with grab() and probe it in scene units, so the expected points
 * derive from the element's paint rect. Later cases check state instead: rotation, and the lock
 * shared between a main item and its twin.
 */
#include "test_item.h"

#include "Graphics/items/item_multi_select_border.h"
#include "support/scene_pointer.h"
#include "support/test_artifacts.h"

#include <QtGui/QImage>
#include <QtGui/QPen>
#include <QtTest/QSignalSpy>

namespace {

using namespace Graphics::Item;
using Tests::Recorder;
using Tests::TestItem;

// Pixels per scene unit of the pictures checked here.
constexpr auto kScale = 4.;

// Compares channel by channel and ignores alpha. #cccccc and white differ by 51 in each channel,
// so the default of 24 still tells them apart.
[[nodiscard]] bool Near(QColor a, QColor b, int tolerance = 24) {
	return std::abs(a.red() - b.red()) <= tolerance
		&& std::abs(a.green() - b.green()) <= tolerance
		&& std::abs(a.blue() - b.blue()) <= tolerance;
}

const auto kTeal = QColor("#1faba5");
const auto kWhite = QColor(Qt::white);

class DecorationsTest : public Tests::ItemSceneTest {
protected:
	// A 100 x 50 element at (20, 20): its paint rect in the scene is
	// (24, 24, 92, 42).
	TestItem *element() {
		// The insets of 4 put the paint rect's right edge at 116, its bottom at 66 and its centre
		// at (70, 45); the sampled points follow from these. The tests expect a frame without
		// selecting the item first, so they count on add() leaving it selected.
		return add(QRectF(0, 0, 100, 50), QPointF(20, 20));
	}

	QImage grab(const QString &name) {
		auto result = Tests::RenderScene(
			scene,
			QRectF(0, 0, 160, 100),
			kScale);
		Tests::SaveArtifact(result, "graphics_items_" + name);
		return result;
	}

	// For (70, 21) this reads pixel (281, 85). The point must lie in the 160 x 100 units that
	// grab() draws.
	[[nodiscard]] static QColor at(const QImage &image, QPointF scene) {
		// The middle of the pixel cell that starts at the scene point.
		return image.pixelColor((scene * kScale).toPoint() + QPoint(1, 1));
	}

	// Pixels of the colour along a column or a row of scene units.
	[[nodiscard]] static int countInColumn(
			const QImage &image,
			double x,
			double fromY,
			double toY,
			QColor color) {
		// The rows are half-open and the loop stops on equality, so fromY must not exceed toY.
		// From 16 to 32 it visits rows 64 to 127, and a line one unit thick counts 4.
		auto result = 0;
		const auto column = int(x * kScale) + 1;
		for (auto y = int(fromY * kScale); y != int(toY * kScale); ++y) {
			result += Near(image.pixelColor(column, y), color) ? 1 : 0;
		}
		return result;
	}

};

TEST_F(DecorationsTest, FrameAndDotsKeepTheirScreenSizeWhenZoomedOut) {
	// Sizes are in scene units: at zoom 50 they double to look the same on the screen, while at
	// 200 they stay as at 100.
	struct Case {
		int zoom;
		int frameUnits;
		int dotUnits;
	};
	const Case cases[] = {
		{ 100, 1, 8 },
		{ 50, 2, 16 },
		{ 200, 1, 8 },
	};
	for (const auto &test : cases) {
		const auto item = element();
		context.setZoom(test.zoom);
		const auto image = grab(QString("zoom_%1").arg(test.zoom));
		// A frame column away from the dots.
		EXPECT_EQ(
			countInColumn(image, 47, 16, 32, kTeal),
			int(test.frameUnits * kScale)) << test.zoom;
		// The top dot is centred on (70, 24).
		EXPECT_NEAR(
			countInColumn(image, 70, 4, 44, kTeal),
			test.dotUnits * kScale,
			2) << test.zoom;
		// The next case places its element on the same spot, so this one must leave the scene
		// first.
		delete item;
	}
}

TEST_F(DecorationsTest, EdgeDotsOnlyForTheBaseHandles) {
	const auto item = element();
	auto image = grab("edge_dots");
	// A dot 8 units wide reaches 4 units past the edge it sits on, so (70, 21), 3 units above the
	// top edge, hits the dot and misses the frame line.
	EXPECT_TRUE(Near(at(image, { 70, 21 }), kTeal)); // Top.
	EXPECT_TRUE(Near(at(image, { 70, 67 }), kTeal)); // Bottom.
	EXPECT_TRUE(Near(at(image, { 21, 45 }), kTeal)); // Left.
	EXPECT_TRUE(Near(at(image, { 118, 45 }), kTeal)); // Right.
	EXPECT_TRUE(Near(at(image, { 21, 21 }), kWhite)); // Corners.
	EXPECT_TRUE(Near(at(image, { 118, 67 }), kWhite));

	item->mask = 255;
	item->update();
	image = grab("all_dots");
	EXPECT_TRUE(Near(at(image, { 21, 21 }), kTeal));
	EXPECT_TRUE(Near(at(image, { 118, 67 }), kTeal));
}

TEST_F(DecorationsTest, LockedItemShowsGreyFrameAndLockIconWithoutDots) {
	const auto item = element();
	item->setLocked(true);
	auto image = grab("locked");
	EXPECT_TRUE(Near(at(image, { 47, 24 }), QColor("#cccccc"), 10));
	EXPECT_TRUE(Near(at(image, { 70, 21 }), kWhite));
	// The icon is 20 x 20 on the paint rect's bottom-right, raised by 3:
	// (106, 53); its disc is grey beside the padlock.
	EXPECT_EQ(item->lockIconRect(), QRectF(86, 33, 20, 20));
	// The icon's centre is (116, 63) in the scene. A point 8 units to its left is inside the
	// radius of 10, and (104, 63), 12 units to the left, is outside.
	const auto disc = at(image, { 108, 63 });
	EXPECT_LT(disc.lightness(), 215);
	EXPECT_GT(disc.lightness(), 120);
	EXPECT_TRUE(Near(at(image, { 104, 63 }), kWhite));

	Tests::ScenePointer pointer(scene);
	pointer.hover(QPointF(116, 63));
	ASSERT_TRUE(item->isLockIconHovered());
	image = grab("locked_hovered");
	EXPECT_LT(at(image, { 108, 63 }).lightness(), 80);
}

TEST_F(DecorationsTest, MultiSelectedItemShowsOnlyItsFrame) {
	const auto item = element();
	item->setMultiSelection(true);
	// Locked as well, to show that multi-selection hides the icon too: on a locked item selected
	// alone, (108, 63) is grey.
	item->setLocked(true);
	const auto image = grab("multi_selected");
	EXPECT_TRUE(Near(at(image, { 47, 24 }), QColor("#cccccc"), 10));
	EXPECT_TRUE(Near(at(image, { 70, 21 }), kWhite));
	EXPECT_TRUE(Near(at(image, { 108, 63 }), kWhite));
}

TEST_F(DecorationsTest, TwinHasADashedFrameAndNoDots) {
	const auto main = element();
	main->setSelected(false);
	const auto twin = addTwin(main);
	ASSERT_TRUE(twin->isSelected());
	const auto area = twin->mapToScene(twin->paintRect()).boundingRect();
	const auto image = Tests::RenderScene(scene, scene.sceneRect(), 2.);
	Tests::SaveArtifact(image, "graphics_items_twin");
	auto teal = 0;
	auto white = 0;
	const auto y = int(area.top() * 2.);
	// Eight pixels, or 4 units at this scale of 2, are left out at both ends to stay clear of the
	// corners. Blended pixels between a dash and a gap may count as neither colour.
	for (auto x = int(area.left() * 2.) + 8; x < int(area.right() * 2.) - 8; ++x) {
		const auto color = image.pixelColor(x, y);
		teal += Near(color, kTeal, 60) ? 1 : 0;
		white += Near(color, kWhite, 10) ? 1 : 0;
	}
	EXPECT_GT(teal, 20);
	EXPECT_GT(white, 20);
	// No dot outside the middle of its top edge.
	const auto dot = QPointF(area.center().x(), area.top() - 3) * 2.;
	EXPECT_TRUE(Near(image.pixelColor(dot.toPoint()), kWhite));
}

TEST_F(DecorationsTest, GuideHighlightPaintsOnlyADashedGreyFrame) {
	const auto item = element();
	const auto changes = Recorder<bool>(item->guideHighlightChanges());
	item->setGuideHighlight(true);
	item->setGuideHighlight(true);
	EXPECT_EQ(changes.values, std::vector<bool>{ true });
	const auto image = grab("guide_highlight");
	auto grey = 0;
	auto white = 0;
	// A step of 0.25 units is one pixel, so 320 pixels of the top edge are read; a dashed line
	// must leave many of both colours.
	for (auto x = 30.; x < 110.; x += 0.25) {
		const auto color = at(image, { x, 24 });
		grey += Near(color, QColor("#999999"), 12) ? 1 : 0;
		white += Near(color, kWhite, 10) ? 1 : 0;
	}
	EXPECT_GT(grey, 40);
	EXPECT_GT(white, 40);
	EXPECT_TRUE(Near(at(image, { 70, 21 }), kWhite));
}

TEST_F(DecorationsTest, UnselectedAndRfidItemsHaveNoDecorations) {
	const auto item = element();
	item->setSelected(false);
	auto image = grab("unselected");
	EXPECT_TRUE(Near(at(image, { 47, 24 }), kWhite));
	item->rfid = true;
	item->setSelected(true);
	image = grab("rfid");
	EXPECT_TRUE(Near(at(image, { 47, 24 }), kWhite));
}

TEST_F(DecorationsTest, SceneSelectionColourPaintsFrameAndDots) {
	const auto item = element();
	state().selectBrush = QBrush(QColor("#d43030"));
	item->update();
	const auto image = grab("custom_colour");
	EXPECT_TRUE(Near(at(image, { 47, 24 }), QColor("#d43030")));
	EXPECT_TRUE(Near(at(image, { 70, 21 }), QColor("#d43030")));
}

TEST_F(DecorationsTest, QuarterTurnsKeepTheCentreAndTheRect) {
	const auto item = element();
	const auto centre = item->sceneBoundingRect().center();
	for (auto turn = 1; turn <= 4; ++turn) {
		item->rotate(true);
		// The angle wraps into 0 to 270: the fourth turn gives 0, and turning back from 0 gives
		// 270 rather than -90.
		EXPECT_EQ(item->rotation(), (turn % 4) * 90.);
		const auto now = item->sceneBoundingRect().center();
		EXPECT_NEAR(now.x(), centre.x(), 1e-9);
		EXPECT_NEAR(now.y(), centre.y(), 1e-9);
	}
	EXPECT_EQ(item->rect(), QRectF(0, 0, 100, 50));
	item->rotate(false);
	EXPECT_EQ(item->rotation(), 270.);
	item->rotate(false);
	EXPECT_EQ(item->rotation(), 180.);
}

TEST_F(DecorationsTest, TurningAMainItemOutsideTheSceneTurnsItsTwin) {
	const auto main = element();
	const auto twin = addTwin(main);
	// The twin follows the main item's turn while it is out of the scene, in the opposite sense:
	// it ends at 270 when the main item turns once. Back in the scene, it stays put at the next
	// turn.
	scene.removeItem(twin);
	main->rotate(true);
	EXPECT_EQ(twin->rotation(), 270.);
	scene.addItem(twin);
	main->rotate(true);
	EXPECT_EQ(twin->rotation(), 270.);
	delete twin;
}

TEST_F(DecorationsTest, LockingReachesThePartnerOnceAndTheMovableFlag) {
	const auto main = element();
	const auto twin = addTwin(main);
	// Set beforehand to show that locking clears the flag on the main item and leaves the twin's
	// alone, even when the lock is set through the twin.
	twin->setFlag(QGraphicsItem::ItemIsMovable, true);
	const auto mainLocks = Recorder<bool>(main->lockChanges());
	const auto twinLocks = Recorder<bool>(twin->lockChanges());
	auto selection = QSignalSpy(&scene, &QGraphicsScene::selectionChanged);

	twin->setLocked(true);
	EXPECT_TRUE(main->isLocked());
	EXPECT_EQ(mainLocks.values, std::vector<bool>{ true });
	EXPECT_EQ(twinLocks.values, std::vector<bool>{ true });
	EXPECT_FALSE(main->flags() & QGraphicsItem::ItemIsMovable);
	EXPECT_TRUE(twin->flags() & QGraphicsItem::ItemIsMovable);
	EXPECT_EQ(selection.count(), 2);

	main->setLocked(true);
	EXPECT_EQ(mainLocks.values.size(), 1U);

	main->setLocked(false);
	EXPECT_FALSE(twin->isLocked());
	EXPECT_TRUE(main->flags() & QGraphicsItem::ItemIsMovable);
}

TEST(MultiSelectBorderTest, LooksAndCursor) {
	auto context = Tests::EditorContextForTests();
	auto scene = QGraphicsScene(0, 0, 200, 100);
	const auto border = new MultiSelectBorder();
	EXPECT_TRUE(border->rect().isNull());
	EXPECT_EQ(border->zValue(), 99999.);
	EXPECT_EQ(border->pen().style(), Qt::DashLine);
	EXPECT_EQ(border->pen().widthF(), 1.);
	EXPECT_EQ(border->pen().color(), kTeal);
	EXPECT_EQ(border->brush().style(), Qt::NoBrush);
	border->setRect(20, 20, 100, 50);
	scene.addItem(border);

	auto pointer = Tests::ScenePointer(scene);
	pointer.hover(QPointF(60, 40));
	EXPECT_EQ(border->cursor().shape(), Qt::ClosedHandCursor);
	pointer.hover(QPointF(180, 90));
	EXPECT_EQ(border->cursor().shape(), Qt::ArrowCursor);
	const auto image = Tests::RenderScene(scene, scene.sceneRect(), 2.);
	Tests::SaveArtifact(image, "graphics_items_multi_select_border");
}

} // namespace
