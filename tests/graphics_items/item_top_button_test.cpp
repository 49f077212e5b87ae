/*
 * Checks the round or rounded button that floats next to a selected element: where it sits, when
 * it shows, what a press does, how it paints and how its tooltip lives and dies. The tests build
 * an element with a known paint rect, attach a button to it, then change the element directly or
 * drive the scene through a simulated pointer. Expected positions are plain scene coordinates
 * worked out from that paint rect, so changing the helpers' margins shifts the numbers throughout.
 */
#include "test_item.h"

#include "Graphics/items/item_top_button.h"
#include "support/scene_pointer.h"
#include "support/test_artifacts.h"
#include "ui/widgets/tooltip.h"

#include <QtWidgets/QLabel>

namespace {

using namespace Graphics::Item;
using Tests::TestItem;

// Kind numbers passed to element(). The kind decides the tooltip text, and a tall line gets its
// button at the side instead of above.
constexpr auto kImage = 0;
constexpr auto kSticker = 2;
constexpr auto kLine = 10;
constexpr auto kRfid = 14;

class TopButtonTest : public Tests::ItemSceneTest {
protected:
	// An element whose paint rect in the scene is `paint`, with its
	// button added as the element kinds add theirs.
	TestItem *element(QRectF paint, int kind) {
		// The element's own rect is 4 units larger than the paint rect on each side. A paint rect
		// of 80 x 40 at (100, 200) becomes a rect of 88 x 48 placed at (96, 196).
		const auto result = add(
			QRectF(QPointF(), paint.size() + QSizeF(8, 8)),
			paint.topLeft() - QPointF(4, 4),
			kind);
		result->rfid = (kind == kRfid);
		return result;
	}

	ItemTopButton *button(TestItem *item, ItemTopButtonShape shape) {
		// The action only counts its runs, and the counter is shared by the buttons of one test.
		const auto result = new ItemTopButton(item, [=] {
			++actions;
		}, shape);
		// The scene owns the button from here on. A test may still delete it by hand, since a
		// graphics item leaves its scene when destroyed.
		scene.addItem(result);
		result->fixPosition();
		return result;
	}

	// Gives a null string while no tooltip widget exists, which compares equal to the empty text
	// of a kind without a tooltip.
	[[nodiscard]] static QString toolTipText(const ItemTopButton *button) {
		const auto tooltip = button->toolTip();
		return tooltip ? tooltip->tipText() : QString();
	}

	// Moves onto the button and away again, so a tooltip made on hover exists afterwards with the
	// pointer elsewhere.
	void hover(ItemTopButton *button) {
		auto pointer = Tests::ScenePointer(scene);
		pointer.hover(button->sceneBoundingRect().center().toPoint());
		pointer.hover(QPointF(390, 230));
	}

	int actions = 0;

};

TEST_F(TopButtonTest, SitsAboveOrBesideItsElement) {
	const auto image = element(QRectF(100, 200, 80, 40), kImage);
	const auto above = button(image, ItemTopButtonCircle);
	// Paint centre x is 140, less half the width of 20 and 1 more: 129. The top is 200, less the
	// height of 20 and a gap of 10: 170.
	EXPECT_EQ(above->pos(), QPointF(129, 170));
	EXPECT_EQ(above->boundingRect(), QRectF(0, 0, 20, 20));
	EXPECT_EQ(above->zValue(), image->zValue() + 0.5);

	const auto line = element(QRectF(50, 0, 10, 200), kLine);
	const auto beside = button(line, ItemTopButtonCircle);
	// Turned sideways: x is 50 - 20 - 10 = 20, and y is the middle 100 - 10 - 1 = 89.
	EXPECT_EQ(beside->pos(), QPointF(20, 89));

	// A line at least as wide as tall gets it above, like the rest.
	const auto flat = element(QRectF(50, 100, 200, 10), kLine);
	EXPECT_EQ(button(flat, ItemTopButtonCircle)->pos(), QPointF(139, 70));

	const auto rfid = element(QRectF(100, 100, 80, 40), kRfid);
	const auto rounded = button(rfid, ItemTopButtonRoundedRect);
	EXPECT_EQ(rounded->boundingRect(), QRectF(0, 0, 44, 38));
	// The same rule with the larger shape: 140 - 22 - 1 = 117 and 100 - 38 - 10 = 52.
	EXPECT_EQ(rounded->pos(), QPointF(117, 52));
}

TEST_F(TopButtonTest, ToolTipTextsByKind) {
	struct Case {
		int kind;
		QString text;
	};
	const Case cases[] = {
		{ kImage, "Replace" },
		{ kSticker, "Replace" },
		{ kLine, "Rotate" },
		{ kRfid, "Delete RFID" },
		{ TestItem::kShape, QString() },
	};
	for (const auto &test : cases) {
		const auto item = element(QRectF(100, 100, 40, 40), test.kind);
		const auto made = button(item, ItemTopButtonCircle);
		// The text must be known before any widget is made.
		EXPECT_EQ(made->toolTipText(), test.text) << test.kind;
		// A document of thousands of elements makes no widget for each:
		// the tooltip is made on the first hover.
		EXPECT_EQ(made->toolTip(), nullptr) << test.kind;
		hover(made);
		EXPECT_EQ(toolTipText(made), test.text) << test.kind;
		EXPECT_EQ(made->toolTip() != nullptr, !test.text.isEmpty());
		if (const auto tooltip = made->toolTip()) {
			EXPECT_EQ(tooltip->parentWidget(), context.mainWindow());
		}
		// The next round uses the same rect, so a button left here would lie under the pointer
		// together with the new one.
		delete made;
	}
}

TEST_F(TopButtonTest, ShowsOnlyForASingleSelectedElementAtRest) {
	const auto image = element(QRectF(100, 100, 80, 40), kImage);
	const auto made = button(image, ItemTopButtonCircle);
	EXPECT_TRUE(made->isVisible());

	// Selecting anew after the flag is set makes the button meet a selection that is already
	// multiple.
	image->setMultiSelection(true);
	image->setSelected(false);
	image->setSelected(true);
	EXPECT_FALSE(made->isVisible());
	image->setMultiSelection(false);

	image->setLocked(true);
	EXPECT_FALSE(made->isVisible());
	image->setLocked(false);
	EXPECT_TRUE(made->isVisible());

	image->setSelected(false);
	EXPECT_FALSE(made->isVisible());
	image->setSelected(true);
	EXPECT_TRUE(made->isVisible());

	// A rect change re-places it.
	image->setRect(QRectF(0, 0, 128, 48));
	// The paint rect is now 120 wide from x = 100, so the centre is 160 and the button starts at
	// 160 - 10 - 1 = 149.
	EXPECT_EQ(made->pos(), QPointF(149, 70));
}

TEST_F(TopButtonTest, HidesDuringADragAndComesBackRePlaced) {
	const auto image = element(QRectF(100, 100, 80, 40), kImage);
	const auto made = button(image, ItemTopButtonCircle);
	auto pointer = Tests::ScenePointer(scene);
	pointer.press(QPointF(140, 120));
	pointer.move(QPointF(150, 125));
	EXPECT_FALSE(made->isVisible());
	pointer.move(QPointF(160, 130));
	EXPECT_FALSE(made->isVisible());
	pointer.release(QPointF(160, 130));
	EXPECT_TRUE(made->isVisible());
	// The drag went from (140, 120) to (160, 130), so the button moves from (129, 70) by (20, 10).
	EXPECT_EQ(made->pos(), QPointF(149, 80));
}

TEST_F(TopButtonTest, PressRunsTheActionWithTheLeftButtonOnly) {
	const auto image = element(QRectF(100, 100, 80, 40), kImage);
	const auto made = button(image, ItemTopButtonCircle);
	auto pointer = Tests::ScenePointer(scene);
	const auto centre = made->sceneBoundingRect().center().toPoint();
	pointer.press(centre, Qt::RightButton);
	pointer.release(centre);
	EXPECT_EQ(actions, 0);
	pointer.press(centre);
	pointer.release(centre);
	EXPECT_EQ(actions, 1);
	// The press must not reach the element as a resize: 88 x 48 is the size it was given.
	EXPECT_EQ(image->rect(), QRectF(0, 0, 88, 48));
}

TEST_F(TopButtonTest, RfidHoverLookAndToolTip) {
	// The tooltip is placed in window coordinates, so the origin of (300, 200) shows up in its
	// expected position below.
	context.setViewOrigin(QPoint(300, 200));
	const auto rfid = element(QRectF(100, 100, 80, 40), kRfid);
	const auto made = button(rfid, ItemTopButtonRoundedRect);
	auto pointer = Tests::ScenePointer(scene);

	const auto area = QRectF(100, 40, 80, 60);
	const auto normal = Tests::RenderScene(scene, area, 4.);
	Tests::SaveArtifact(normal, "graphics_items_rfid_button");
	// Between the icon and the inner square's edge, inside the square.
	const auto inner = (made->pos() + QPointF(8, 19) - area.topLeft()) * 4.;
	EXPECT_EQ(normal.pixelColor(inner.toPoint()), QColor("#ffffff"));

	pointer.hover(made->sceneBoundingRect().center().toPoint());
	const auto hovered = Tests::RenderScene(scene, area, 4.);
	Tests::SaveArtifact(hovered, "graphics_items_rfid_button_hovered");
	EXPECT_EQ(hovered.pixelColor(inner.toPoint()), QColor("#f7f7f7"));
	const auto tooltip = made->toolTip();
	ASSERT_NE(tooltip, nullptr);
	EXPECT_TRUE(tooltip->shown());
	EXPECT_EQ(toolTipText(made), "Delete RFID");
	// Anchored at the middle of the button's top edge, lifted by 15.
	EXPECT_EQ(
		tooltip->x() + tooltip->width() / 2,
		300 + int(made->scenePos().x()) + 22);
	EXPECT_LT(tooltip->geometry().bottom(), 200 + int(made->scenePos().y()) - 15);

	pointer.hover(QPointF(390, 230));
	EXPECT_FALSE(tooltip->shown());
	const auto left = Tests::RenderScene(scene, area, 4.);
	EXPECT_EQ(left.pixelColor(inner.toPoint()), QColor("#ffffff"));
}

TEST_F(TopButtonTest, CircleButtonPaintsItsIconOnTheTheme) {
	const auto line = element(QRectF(100, 100, 80, 40), kLine);
	const auto made = button(line, ItemTopButtonCircle);
	const auto area = made->sceneBoundingRect();
	const auto image = Tests::RenderScene(scene, area, 8.);
	Tests::SaveArtifact(image, "graphics_items_line_button");
	// The button's 20 units are drawn at 8 pixels each, so (80, 8) is the top middle, 1 unit
	// inside the circle, and (2, 2) is a corner outside it.
	EXPECT_EQ(image.pixelColor(80, 8), QColor("#1faba5"));
	EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::white));
	auto iconPixels = 0;
	// Pixels 32 to 127 are the middle 12 units, where near-white pixels count as the icon.
	for (auto y = 32; y != 128; ++y) {
		for (auto x = 32; x != 128; ++x) {
			const auto color = image.pixelColor(x, y);
			iconPixels += (color.lightness() > 240) ? 1 : 0;
		}
	}
	EXPECT_GT(iconPixels, 200);
}

TEST_F(TopButtonTest, ToolTipGoesWithTheButton) {
	const auto image = element(QRectF(100, 100, 80, 40), kImage);
	const auto made = button(image, ItemTopButtonCircle);
	hover(made);
	// QPointer turns null when its widget is destroyed, so it can be checked after the button is
	// gone.
	const auto tooltip = QPointer<Ui::ToolTipWidget>(made->toolTip());
	ASSERT_FALSE(tooltip.isNull());
	delete made;
	EXPECT_TRUE(tooltip.isNull());
	// The element's streams no longer reach the deleted button.
	image->setSelected(false);
	// A subscription that outlived the button would touch freed memory here.
	image->setRect(QRectF(0, 0, 10, 10));
}

} // namespace
