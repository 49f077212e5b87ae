// Snapping, label pull and guide lines of a drag on the editing scene, at
// the interface scale of 100 % (the 200 % cases run in a process of their
// own, tests/graphics_scale200).
#include "Graphics/widgets/Scene/scene.h"

#include "Graphics/items/item_base.h"
#include "Graphics/items/item_document_kinds.h"
#include "Graphics/items/item_line.h"
#include "Graphics/items/item_table.h"
#include "Graphics/widgets/Scene/scene_impl.h"
#include "Graphics/widgets/view.h"
#include "styles/style_Graphics.h"
#include "support/scene_fixture.h"
#include "support/test_artifacts.h"
#include "support/scene_inner.h"
#include "ui/style/style_core_scale.h"

#include <QtGui/QImage>
#include <QtWidgets/QUndoStack>

#include <gtest/gtest.h>

namespace {

using Tests::SceneFixture;
using Graphics::Item::Base;

constexpr auto kExact = 1e-9;

[[nodiscard]] QRectF Painted(const Base *item) {
	return item->mapRectToScene(item->paintRect());
}

[[nodiscard]] SceneFixture::Options AtZoom(int zoom) {
	auto result = SceneFixture::Options();
	result.zoom = zoom;
	return result;
}

// Presses in the middle of the element and moves the mouse by `by` in two
// steps; the button stays down, so the step's guides can be read.
void Hold(SceneFixture &f, Base *item, QPointF by) {
	const auto from = Painted(item).center();
	f.press(from);
	f.move(from + by / 2.);
	f.move(from + by);
}

// How much of the guide colour a pixel drawn over white shows, from 0 to
// 1; -1 for a pixel of some other colour.
[[nodiscard]] double GuideShare(QColor pixel) {
	const auto guide = QColor("#86bbb9");
	const auto share = [](int value, int full) {
		return (255 - value) / double(255 - full);
	};
	const auto r = share(pixel.red(), guide.red());
	const auto g = share(pixel.green(), guide.green());
	const auto b = share(pixel.blue(), guide.blue());
	const auto low = std::min({ r, g, b });
	const auto high = std::max({ r, g, b });
	return (high - low > 0.1) ? -1. : (r + g + b) / 3.;
}

// Where the view puts the mouse for a scene point.
[[nodiscard]] QPointF Mouse(SceneFixture &f, QPointF scene) {
	return f.view().mapToScene(f.toView(scene));
}

// A 30 x 20 element dragged by (20, 0) from (40, 40): its left edge lands
// on 60, right 90, top 40, bottom 60; the label's lines are far away.
const auto kDragged = QRectF(40., 40., 30., 20.);
const auto kBy = QPointF(20., 0.);

TEST(SceneSnap, LimitIsFiveViewPixelsBelowZoom100AndFiveUnitsElse) {
	struct Row {
		int zoom = 0;
		double limit = 0.;
	};
	const Row rows[] = {
		{ 100, 5. },
		{ 50, 10. },
		{ 25, 20. },
		{ 200, 5. },
		{ 0, 5. },
	};
	for (const auto &row : rows) {
		for (const auto inside : { true, false }) {
			// Zoom 0 cannot be shown: the view reports it at 100 %.
			auto f = SceneFixture(AtZoom(row.zoom ? row.zoom : 100));
			if (!row.zoom) {
				f.view().setZoom(0);
			}
			const auto distance = inside ? (row.limit - 0.001) : row.limit;
			// Its right edge `distance` left of where the drag ends.
			const auto target = f.addShape(
				QRectF(60. - distance - 20., 140., 20., 20.));
			const auto dragged = f.addShape(kDragged);
			Hold(f, dragged, kBy);
			const auto expected = inside ? Painted(target).right() : 60.;
			EXPECT_NEAR(Painted(dragged).left(), expected, kExact)
				<< row.zoom << " " << distance;
			EXPECT_EQ(Painted(dragged).top(), 40.) << row.zoom;
			f.release(Painted(dragged).center());
		}
	}
}

TEST(SceneSnap, TopmostTargetThenTableOrderDecideTies) {
	// Two targets 2 units from the left edge, one each side: the topmost
	// wins.
	for (const auto leftOnTop : { false, true }) {
		auto f = SceneFixture();
		const auto left = f.addShape(QRectF(58. - 20., 140., 20., 20.));
		const auto right = f.addShape(QRectF(62., 200., 20., 20.));
		const auto top = std::max(left->zValue(), right->zValue()) + 1.;
		(leftOnTop ? left : right)->setZValue(top);
		const auto dragged = f.addShape(kDragged);
		Hold(f, dragged, kBy);
		EXPECT_NEAR(Painted(dragged).left(), leftOnTop ? 58. : 62., kExact)
			<< leftOnTop;
		f.release(Painted(dragged).center());
	}

	// One 4 x 4 target whose centre lines lie 1 unit inside the dragged
	// right and bottom edges and whose right and bottom lie 1 unit
	// outside: x takes right-to-centre (before right-to-right), y takes
	// bottom-to-bottom (before bottom-to-centre).
	auto f = SceneFixture();
	const auto target = f.addShape(QRectF(87., 57., 4., 4.));
	const auto dragged = f.addShape(kDragged);
	Hold(f, dragged, kBy);
	const auto snapped = Painted(dragged);
	EXPECT_NEAR(snapped.right(), Painted(target).center().x(), kExact);
	EXPECT_NEAR(snapped.bottom(), Painted(target).bottom(), kExact);
	EXPECT_EQ(snapped.size(), kDragged.size());
	f.release(snapped.center());
}

TEST(SceneSnap, AxesSnapApartAndTheDragKeepsTheCursorOffset) {
	auto f = SceneFixture();
	// Only the x axis has a line within reach: its left at 63.
	const auto target = f.addShape(QRectF(63., 140., 40., 20.));
	const auto dragged = f.addShape(kDragged);
	const auto from = Painted(dragged).center();
	Hold(f, dragged, kBy);
	EXPECT_EQ(Painted(dragged).topLeft(), QPointF(63., 40.));
	EXPECT_EQ(Tests::SceneInner(f.scene()).lastScenePos(), Mouse(f, from + kBy) + QPointF(3., 0.));
	EXPECT_TRUE(target->isGuideHighlight());

	// The recorded move is the snapped one.
	f.release(from + kBy);
	EXPECT_EQ(Painted(dragged).topLeft(), QPointF(63., 40.));
	const auto stack = f.view().undoStack();
	ASSERT_EQ(stack->count(), 1);
	stack->undo();
	EXPECT_EQ(Painted(dragged).topLeft(), kDragged.topLeft());
	stack->redo();
	EXPECT_EQ(Painted(dragged).topLeft(), QPointF(63., 40.));
}

TEST(SceneSnap, TwinsSnapInPairsOnlyAndAreNeverTargets) {
	// An element with its own twin snaps by the element's rect, and the
	// twin stays point-symmetric to it, whichever of the two lies on top
	// (an undo puts the element back above its twin).
	for (const auto sourceOnTop : { false, true }) {
		auto f = SceneFixture();
		f.addShape(QRectF(63., 140., 40., 20.));
		const auto dragged = f.addShape(kDragged);
		const auto twin = f.scene().addMirrorItem(dragged);
		ASSERT_NE(twin, nullptr);
		if (sourceOnTop) {
			f.scene().removeItem(dragged);
			f.scene().addItem(dragged);
			ASSERT_EQ(f.scene().itemList(false).front(), dragged);
		}
		dragged->setSelected(true);
		twin->setSelected(true);
		Hold(f, dragged, kBy);
		EXPECT_EQ(Painted(dragged).topLeft(), QPointF(63., 40.));
		const auto centre = f.scene().sceneRect().center();
		const auto reflected = centre * 2. - Painted(twin).bottomRight();
		EXPECT_NEAR(reflected.x(), 63., 1e-6) << sourceOnTop;
		EXPECT_NEAR(reflected.y(), 40., 1e-6) << sourceOnTop;
		f.release(Painted(dragged).center());
	}
	// Three selected with a twin among them do not snap.
	{
		auto f = SceneFixture();
		f.addShape(QRectF(63., 140., 40., 20.));
		const auto other = f.addShape(QRectF(40., 80., 30., 20.));
		const auto dragged = f.addShape(kDragged);
		const auto twin = f.scene().addMirrorItem(dragged);
		ASSERT_NE(twin, nullptr);
		dragged->setSelected(true);
		twin->setSelected(true);
		other->setSelected(true);
		Hold(f, dragged, kBy);
		EXPECT_EQ(Painted(dragged).topLeft(), QPointF(60., 40.));
		EXPECT_EQ(Painted(other).topLeft(), QPointF(60., 80.));
		f.release(Painted(dragged).center());
	}
	// A drag that starts on a twin does not snap: the twin's own lines
	// 3 units from a target's stay so.
	{
		auto f = SceneFixture();
		const auto source = f.addShape(QRectF(200., 160., 30., 20.));
		const auto twin = f.scene().addMirrorItem(source);
		ASSERT_NE(twin, nullptr);
		source->setSelected(true);
		twin->setSelected(true);
		const auto start = Painted(twin);
		f.addShape(QRectF(start.left() + kBy.x() + 3., 140., 20., 20.));
		Hold(f, twin, kBy);
		EXPECT_EQ(Painted(twin).left(), start.left() + kBy.x());
		f.release(Painted(twin).center());
	}
	// A twin is no target; hidden and locked elements are.
	struct Row {
		const char *name;
		bool twin = false;
		bool hidden = false;
		bool locked = false;
		double expected = 0.;
	};
	const Row rows[] = {
		{ "twin", true, false, false, 60. },
		{ "hidden", false, true, false, 63. },
		{ "locked", false, false, true, 63. },
	};
	for (const auto &row : rows) {
		auto f = SceneFixture();
		const auto label = f.scene().sceneRect();
		auto target = (Base*)nullptr;
		if (row.twin) {
			// A source far away whose twin's left lies at 63.
			const auto source = f.addShape(QRectF(
				label.right() - 63. - 40.,
				label.bottom() - 160.,
				40.,
				20.));
			target = f.scene().addMirrorItem(source);
			ASSERT_NE(target, nullptr);
			ASSERT_NEAR(Painted(target).left(), 63., 1e-6);
			f.scene().clearSelection();
		} else {
			target = f.addShape(QRectF(63., 140., 40., 20.), row.locked);
		}
		target->setVisible(!row.hidden);
		const auto dragged = f.addShape(kDragged);
		Hold(f, dragged, kBy);
		EXPECT_NEAR(Painted(dragged).left(), row.expected, kExact) << row.name;
		f.release(Painted(dragged).center());
	}
}

// The handle of `part` on the element's paint rect, in scene units.
[[nodiscard]] QPointF HandleAt(const Base *item, QPointF local) {
	return item->mapToScene(local);
}

TEST(SceneSnap, HandleDragsSnapTheDraggedEdges) {
	struct Row {
		const char *name;
		double rotation = 0.;
		// In the element's own paint rect: 0 left or top, 0.5 middle,
		// 1 right or bottom.
		QPointF handle;
		QPointF by;
		bool fixedWidth = false;
	};
	// The element's paint rect is (100, 60, 60, 30); the target's left is
	// 3 right of the dragged right edge and its top 2 below the bottom.
	const Row rows[] = {
		{ "bottom-right corner", 0., QPointF(1., 1.), QPointF(20., 20.), true },
		{ "right", 0., QPointF(1., 0.5), QPointF(20., 0.), true },
		{ "bottom", 0., QPointF(0.5, 1.), QPointF(0., 20.), false },
	};
	for (const auto &row : rows) {
		auto f = SceneFixture();
		const auto element = f.addShape(QRectF(100., 60., 60., 30.));
		const auto target = f.addShape(QRectF(183., 112., 20., 20.));
		element->setSelected(true);
		const auto paint = element->paintRect();
		const auto handle = HandleAt(element, QPointF(
			paint.x() + row.handle.x() * paint.width(),
			paint.y() + row.handle.y() * paint.height()));
		f.press(handle);
		f.move(handle + row.by);
		const auto after = Painted(element);
		if (row.by.x() != 0.) {
			EXPECT_NEAR(after.right(), Painted(target).left(), kExact) << row.name;
		} else {
			EXPECT_EQ(after.right(), 160.) << row.name;
		}
		if (row.by.y() != 0.) {
			EXPECT_NEAR(after.bottom(), Painted(target).top(), kExact) << row.name;
		} else {
			EXPECT_EQ(after.bottom(), 90.) << row.name;
		}
		EXPECT_EQ(after.topLeft(), QPointF(100., 60.)) << row.name;
		EXPECT_EQ(element->isFixedWidth(), row.fixedWidth) << row.name;
		f.release(handle + row.by);
	}
}

TEST(SceneSnap, RotatedElementSnapsTheEdgeSeenOnScreen) {
	auto f = SceneFixture();
	const auto element = f.addShape(QRectF(100., 60., 60., 30.));
	element->setRotationAboutCenter(90.);
	element->setSelected(true);
	const auto before = Painted(element);
	ASSERT_NEAR(before.width(), 30., 1e-6);
	// The raw right handle lies at the bottom on screen.
	const auto paint = element->paintRect();
	const auto handle = HandleAt(
		element,
		QPointF(paint.right(), paint.center().y()));
	ASSERT_NEAR(handle.y(), before.bottom(), 1e-6);
	const auto target = f.addShape(QRectF(
		before.right() + 40.,
		before.bottom() + 24.,
		20.,
		20.));
	f.press(handle);
	f.move(handle + QPointF(0., 10.));
	f.move(handle + QPointF(0., 20.));
	const auto after = Painted(element);
	EXPECT_NEAR(after.bottom(), Painted(target).top(), kExact);
	EXPECT_NEAR(after.top(), before.top(), 1e-6);
	EXPECT_NEAR(after.left(), before.left(), 1e-6);
	EXPECT_NEAR(after.right(), before.right(), 1e-6);
	EXPECT_TRUE(element->isFixedWidth());
	f.release(handle + QPointF(0., 20.));
}

TEST(SceneSnap, LinesAndTablesGetNoHandleSnap) {
	// A line's end dragged 2 units short of a target's left edge.
	{
		auto f = SceneFixture();
		auto doc = Graphics::Item::LineDoc();
		doc.frame.rect = QRectF(40., 60., 120., 8.);
		const auto line = dynamic_cast<Graphics::Item::Line*>(
			f.add(doc.toJson()));
		ASSERT_NE(line, nullptr);
		line->setSelected(true);
		const auto end = line->mapToScene(line->line().p2());
		f.addShape(QRectF(end.x() + 22., 140., 20., 20.));
		f.press(end);
		f.move(end + QPointF(20., 0.));
		EXPECT_NEAR(line->mapToScene(line->line().p2()).x(), end.x() + 20., 1e-6);
		f.release(end + QPointF(20., 0.));
	}
	// A table's corner dragged 2 units short of a target's left edge.
	{
		auto f = SceneFixture();
		const auto table = f.scene().addTable(QPointF(40., 40.));
		ASSERT_NE(table, nullptr);
		table->setSelected(true);
		const auto before = Painted(table);
		f.addShape(QRectF(before.right() + 22., before.bottom() + 40., 20., 20.));
		const auto corner = table->mapToScene(table->paintRect().bottomRight());
		f.press(corner);
		f.move(corner + QPointF(20., 0.));
		EXPECT_NE(Painted(table).right(), before.right() + 22.);
		f.release(corner + QPointF(20., 0.));
	}
}

// The label pull, with no other element on the label.
TEST(SceneLabelPull, MovingPullsTheNearestLabelLine) {
	struct Row {
		const char *name;
		int zoom = 100;
		// The dragged element's left and width where the mouse leaves it;
		// a width of 0 means 30.
		double left = 0.;
		double width = 0.;
		// Its left after the pull.
		double expected = 0.;
	};
	// The label's horizontal centre, for the rows that need it.
	const auto centre = SceneFixture().scene().sceneRect().center().x();
	const Row rows[] = {
		{ "3 from the left edge", 100, 3., 0., 0. },
		{ "6 from the left edge", 100, 6., 0., 6. },
		// The left edge on the label's already: the right edge 3 short of
		// the centre pulls.
		{ "exact 0 is no candidate", 100, 0., centre - 3., 3. },
		{ "centre at 1 beats left at 2", 100, 2., 2. * (centre - 3.), 3. },
		{ "equal distance: the left group", 100, 2., 2. * (centre - 4.), 0. },
		{ "zoom 50 reaches 10", 50, 10., 0., 0. },
		{ "zoom 50 not 12", 50, 12., 0., 12. },
	};
	for (const auto &row : rows) {
		auto f = SceneFixture(AtZoom(row.zoom));
		const auto width = row.width ? row.width : 30.;
		const auto dragged = f.addShape(QRectF(row.left + 20., 40., width, 20.));
		Hold(f, dragged, QPointF(-20., 0.));
		EXPECT_NEAR(Painted(dragged).left(), row.expected, kExact) << row.name;
		EXPECT_EQ(Painted(dragged).top(), 40.) << row.name;
		f.release(Painted(dragged).center());
	}
}

TEST(SceneLabelPull, TwinAtTheEdgeIsPulledThroughItsSources) {
	// Three selected, the leftmost a twin 3 from the label's left edge:
	// the sources move by +3 and the twin follows onto the edge.
	{
		auto f = SceneFixture();
		const auto label = f.scene().sceneRect();
		const auto source = f.addShape(QRectF(
			label.right() - 23. - 30.,
			label.bottom() - 80.,
			30.,
			20.));
		const auto twin = f.scene().addMirrorItem(source);
		ASSERT_NE(twin, nullptr);
		ASSERT_NEAR(Painted(twin).left(), 23., 1e-6);
		// Reaching past the label's right edge, so that the selection's
		// right and centre are far from the label's.
		const auto other = f.addShape(QRectF(
			label.right() - 60.,
			20.,
			68.,
			30.));
		source->setSelected(true);
		twin->setSelected(true);
		other->setSelected(true);
		const auto from = Painted(source).center();
		const auto start = Painted(other).left();
		f.press(from);
		f.move(from + QPointF(10., 0.));
		f.move(from + QPointF(20., 0.));
		EXPECT_NEAR(Painted(twin).left(), 0., 1e-6);
		EXPECT_NEAR(Painted(other).left(), start + 23., 1e-6);
		EXPECT_EQ(
			Tests::SceneInner(f.scene()).lastScenePos(),
			Mouse(f, from + QPointF(20., 0.)) + QPointF(3., 0.));
		f.release(from + QPointF(20., 0.));
	}
	// A pair pressed on its twin: the twin alone moves, onto the edge.
	{
		auto f = SceneFixture();
		const auto label = f.scene().sceneRect();
		const auto source = f.addShape(QRectF(
			label.right() - 43. - 30.,
			label.bottom() - 80.,
			30.,
			20.));
		const auto twin = f.scene().addMirrorItem(source);
		ASSERT_NE(twin, nullptr);
		source->setSelected(true);
		twin->setSelected(true);
		Hold(f, twin, QPointF(-40., 0.));
		EXPECT_NEAR(Painted(twin).left(), 0., 1e-6);
		EXPECT_NEAR(Painted(source).right(), label.right(), 1e-6);
		f.release(Painted(twin).center());
	}
}

TEST(SceneLabelPull, ScalingPullsTheDraggedEdgeOntoTheLabel) {
	auto f = SceneFixture();
	const auto label = f.scene().sceneRect();
	const auto element = f.addShape(QRectF(
		label.right() - 60.,
		60.,
		30.,
		30.));
	element->setSelected(true);
	const auto handle = element->mapToScene(QPointF(
		element->paintRect().right(),
		element->paintRect().center().y()));
	// The right edge ends 4 inside the label's right edge.
	f.press(handle);
	f.move(handle + QPointF(26., 0.));
	EXPECT_NEAR(Painted(element).right(), label.right(), kExact);
	EXPECT_TRUE(element->isFixedWidth());
	f.release(handle + QPointF(26., 0.));
}

TEST(SceneGuides, EqualLinesGetAGuideAndTheTargetItsFrame) {
	auto f = SceneFixture();
	// Its top on the dragged bottom (60), every other line far.
	const auto target = f.addShape(QRectF(120., 60., 40., 20.));
	const auto dragged = f.addShape(kDragged);
	Hold(f, dragged, kBy);
	EXPECT_EQ(
		Tests::SceneInner(f.scene()).foregroundLines(),
		(QList<QLineF>{ QLineF(60., 60., 160., 60.) }));
	EXPECT_TRUE(target->isGuideHighlight());
	EXPECT_FALSE(dragged->isGuideHighlight());

	const auto shown = f.grab();
	Tests::SaveArtifact(shown, "scene_snap_guide_line");
	// Between the two rects, a dashed line of the guide colour: the view
	// smooths it over the two pixel rows around it.
	const auto y = f.toView(QPointF(100., 60.)).y();
	auto covered = 0;
	auto dashes = 0;
	auto inDash = false;
	for (auto x = f.toView(QPointF(94., 60.)).x();
			x != f.toView(QPointF(117., 60.)).x();
			++x) {
		auto most = 0.;
		for (auto dy = -1; dy <= 1; ++dy) {
			const auto share = GuideShare(QColor(shown.pixel(x, y + dy)));
			ASSERT_GE(share, 0.) << x << " " << (y + dy);
			most = std::max(most, share);
		}
		const auto dash = (most > 0.3);
		covered += dash;
		dashes += (dash && !inDash);
		inDash = dash;
	}
	EXPECT_GE(dashes, 3);
	EXPECT_GT(covered, 8);

	// 0.4 away the line and the frame are gone; just inside they stay.
	// (0.4 itself is not a binary fraction: 60.4 - 60 falls below it.)
	for (const auto &[shift, shown] : {
			std::pair{ 0.39, true },
			std::pair{ 0.41, false } }) {
		target->setPos(target->pos() + QPointF(0., shift));
		f.scene().movingItemAuxiliaryLine();
		EXPECT_EQ(Tests::SceneInner(f.scene()).foregroundLines().size(), shown ? 1 : 0) << shift;
		EXPECT_EQ(target->isGuideHighlight(), shown) << shift;
		target->setPos(target->pos() - QPointF(0., shift));
	}
	f.release(Painted(dragged).center());
	EXPECT_TRUE(Tests::SceneInner(f.scene()).foregroundLines().isEmpty());
	EXPECT_FALSE(target->isGuideHighlight());
}

TEST(SceneGuides, LabelLinesShowExactAlignmentAndReachPastTheMargins) {
	auto options = SceneFixture::Options();
	options.marginsMm = QMarginsF(1., 2., 3., 4.);
	auto f = SceneFixture(options);
	const auto label = f.scene().sceneRect();
	const auto dragged = f.addShape(QRectF(23., 40., 30., 20.));
	// Pulled onto the label's left edge: one vertical label line, through
	// the margins and 20 past them.
	Hold(f, dragged, QPointF(-20., 0.));
	ASSERT_EQ(Painted(dragged).left(), 0.);
	EXPECT_EQ(
		Tests::SceneInner(f.scene()).backgroundLines(),
		(QList<QLineF>{ QLineF(
			0.,
			label.top() - 16. - 20.,
			0.,
			label.bottom() + 32. + 20.) }));
	Tests::SaveArtifact(f.grab(), "scene_snap_label_line");

	// At 100 % only exact equality counts.
	dragged->setPos(dragged->pos() + QPointF(0.5, 0.));
	f.scene().moveItemsBeyondEdgeAuxiliaryLine();
	EXPECT_TRUE(Tests::SceneInner(f.scene()).backgroundLines().isEmpty());

	// A horizontal one along the label's bottom.
	dragged->setPos(dragged->pos() + QPointF(0., label.bottom() - 60.));
	f.scene().moveItemsBeyondEdgeAuxiliaryLine();
	EXPECT_EQ(
		Tests::SceneInner(f.scene()).backgroundLines(),
		(QList<QLineF>{ QLineF(
			label.left() - 8. - 20.,
			label.bottom(),
			label.right() + 24. + 20.,
			label.bottom()) }));
	f.release(Painted(dragged).center());
	EXPECT_TRUE(Tests::SceneInner(f.scene()).backgroundLines().isEmpty());
}

TEST(SceneGuides, NothingSelectedComparesAgainstTheOrigin) {
	auto f = SceneFixture();
	const auto edge = f.addShape(QRectF(0., 60., 20., 20.));
	const auto flat = f.addShape(QRectF(100., 100., 0., 0.));
	ASSERT_TRUE(f.scene().selectedItemList(false).isEmpty());
	f.scene().movingItemAuxiliaryLine();
	EXPECT_TRUE(edge->isGuideHighlight());
	EXPECT_FALSE(flat->isGuideHighlight());
	f.scene().moveItemsBeyondEdgeAuxiliaryLine();
	// The label's left and top lines pass through the origin.
	EXPECT_EQ(Tests::SceneInner(f.scene()).backgroundLines().size(), 2);

	auto pos = QPointF(7., 7.);
	Tests::SceneInner(f.scene()).interaction().calculateMovingSnapPosition(pos);
	Tests::SceneInner(f.scene()).interaction().calculateMovingBeyondEdge(pos);
	Tests::SceneInner(f.scene()).interaction().calculateScalingSnapPosition();
	Tests::SceneInner(f.scene()).interaction().calculateScalingBeyondEdge();
	EXPECT_EQ(pos, QPointF(7., 7.));
	EXPECT_EQ(Painted(edge).topLeft(), QPointF(0., 60.));
}

TEST(SceneGuides, AloneOnTheLabelNothingSnapsOrLights) {
	auto f = SceneFixture();
	const auto dragged = f.addShape(kDragged);
	Hold(f, dragged, kBy);
	EXPECT_EQ(Painted(dragged).topLeft(), QPointF(60., 40.));
	EXPECT_TRUE(Tests::SceneInner(f.scene()).foregroundLines().isEmpty());
	EXPECT_TRUE(Tests::SceneInner(f.scene()).backgroundLines().isEmpty());
	f.release(Painted(dragged).center());
}

} // namespace
