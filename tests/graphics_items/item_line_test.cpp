/*
 * Checks a line item on a graphics scene: its geometry, end handles, pen, stored form, turn button
 * and mirrored twin. Lines are built directly or from a JSON fixture with a few keys changed, then
 * driven through setters or a simulated pointer, and judged by scene coordinates, recorded change
 * events or rendered pixels. An item added to a scene belongs to it, so the raw pointers held here
 * are good until that scene is cleared or destroyed, or the item is deleted. Several checks rest
 * on state left by the steps before them, so the order within a test matters.
 */
#include "test_item.h"

#include "Graphics/items/item_document_kinds.h"
#include "Graphics/items/item_line.h"
#include "Graphics/items/item_top_button.h"
#include "element_fixture.h"
#include "support/scene_pointer.h"
#include "support/test_artifacts.h"
#include "ui/widgets/tooltip.h"

#include <QtGui/QImage>

#include <cmath>
#include <limits>
#include <memory>

namespace {

using namespace Graphics::Item;
using Tests::Recorder;
using Json = json11::Json;

// Line widths 1 and 10: the dashes keep their lengths in scene units.
[[nodiscard]] QVector<qreal> PaintedDashes(const QPen &pen) {
	const auto stroke = Line::StrokePen(pen);
	auto result = stroke.dashPattern();
	if (stroke.style() == Qt::SolidLine) {
		return {};
	}
	for (auto &dash : result) {
		// QPen counts dashes in multiples of its width, so the width is multiplied back in: a dash
		// of 12 units under a stroke 4 wide is stored as 3, and 3 * 4 gives 12 again.
		dash *= stroke.widthF();
	}
	return result;
}

// The fixture is unlocked and laid level first and the changes are applied last, so a test can
// still ask for a locked or turned line.
[[nodiscard]] Json::object LineObject(Json::object changes = {}) {
	auto result = Tests::ElementFixture("line.json");
	result["locked"] = false;
	result["rotationAngle"] = 0;
	for (auto &[key, value] : changes) {
		result[key] = value;
	}
	return result;
}

// Runs of dark pixels along a row, as (dark, length) from the first dark
// pixel to the last.
[[nodiscard]] std::vector<std::pair<bool, int>> Runs(
		const QImage &image,
		int y) {
	auto result = std::vector<std::pair<bool, int>>();
	// A row without dark pixels leaves both at -1; the second loop then never starts and the
	// result is empty.
	auto first = -1;
	auto last = -1;
	for (auto x = 0; x != image.width(); ++x) {
		if (qGray(image.pixel(x, y)) < 128) {
			first = (first < 0) ? x : first;
			last = x;
		}
	}
	// White, dark, dark, white, dark, white gives (true, 2), (false, 1), (true, 1): the outer
	// white is cut off, so the runs begin and end dark and alternate in between.
	for (auto x = first; x >= 0 && x <= last; ++x) {
		const auto dark = qGray(image.pixel(x, y)) < 128;
		if (result.empty() || result.back().first != dark) {
			result.emplace_back(dark, 0);
		}
		++result.back().second;
	}
	return result;
}

// The base class supplies the scene, the context, state() and adopt() that the tests use.
class LineTest : public Tests::ItemSceneTest {
protected:
	Line *addLine(QPointF position) {
		return adopt(std::make_unique<Line>(position));
	}

	// The item's own line stays level when the item is turned, so both ends are mapped through the
	// item to see where they really lie.
	[[nodiscard]] static QLineF SceneLine(const Line *line) {
		return QLineF(
			line->mapToScene(line->line().p1()),
			line->mapToScene(line->line().p2()));
	}

};

TEST_F(LineTest, RectAndHandlesFollowTheEnds) {
	const auto line = std::make_unique<Line>(QPointF(20, 30));
	EXPECT_EQ(line->line(), QLineF(20, 30, 100, 30));
	// The ends are at x 20 and 100. The box adds 4 units past each end, half of an 8 unit handle,
	// and 10 units on either side of the line; paintRect() leaves out the handle margin.
	EXPECT_EQ(line->rect(), QRectF(16, 20, 88, 20));
	EXPECT_EQ(line->paintRect(), QRectF(20, 20, 80, 20));
	EXPECT_EQ(line->topLeftRect(), QRectF(16, 26, 8, 8));
	EXPECT_EQ(line->bottomRightRect(), QRectF(96, 26, 8, 8));
	EXPECT_EQ(line->part(), 129);
	EXPECT_EQ(line->lineWidth(), 1.);
	EXPECT_FALSE(line->isPrintScene());

	const auto rects = Recorder<QRectF>(line->rectChanges());
	line->setLine(QLineF(0, 0, 0, 100));
	// For an upright line the margins change axes: 10 to the left and right, 4 above and below.
	EXPECT_EQ(line->rect(), QRectF(-10, -4, 20, 108));
	EXPECT_EQ(line->paintRect(), QRectF(-10, 0, 20, 100));
	ASSERT_EQ(rects.values.size(), 1u);
	// Setting an equal line must not fire again, so the count stays at one.
	line->setLine(QLineF(0, 0, 0, 100));
	EXPECT_EQ(rects.values.size(), 1u);

	// The hit band: within 10 units of the line, plus half its width.
	EXPECT_TRUE(line->shape().contains(QPointF(10.4, 50)));
	// A new line has a pen 3 wide, so the band ends at 10 + 1.5 = 11.5 units: 10.4 is inside and
	// 11.6 is outside.
	EXPECT_FALSE(line->shape().contains(QPointF(11.6, 50)));
}

TEST_F(LineTest, EndDragKeepsLengthAndSnapsToQuarterTurns) {
	const auto line = addLine(QPointF(100, 100));
	auto pointer = Tests::ScenePointer(scene);
	pointer.hover(QPointF(180, 100));
	EXPECT_EQ(line->hoverPart(), DirectBottomRight);
	EXPECT_EQ(line->cursor().shape(), Qt::SizeHorCursor);

	// Too close to the other end: pushed out to 40 units.
	pointer.press(QPointF(180, 100));
	pointer.move(QPointF(150, 100));
	pointer.move(QPointF(110, 100));
	// The pointer is 10 units from the fixed end at x 100, so the moved end stops at 140 while the
	// drag is still going on, not just at release.
	EXPECT_EQ(line->line(), QLineF(100, 100, 140, 100));
	EXPECT_FALSE(line->topButton()->isVisible());
	pointer.release(QPointF(110, 100));
	EXPECT_EQ(line->line(), QLineF(100, 100, 140, 100));
	EXPECT_EQ(line->rect(), QRectF(96, 90, 48, 20));
	EXPECT_EQ(line->rotation(), 0.);
	EXPECT_TRUE(line->topButton()->isVisible());

	// Up and right at 50 degrees: snapped upright, the item turned.
	const auto changes = Recorder<QRectF>(line->rectChanges());
	// From the fixed end (100, 100) this is 51 to the right and 61 up, about 79.5 long. The angle
	// is past 45 degrees, so the nearest quarter turn is upright.
	pointer.drag(QPointF(140, 100), QPointF(151, 39));
	EXPECT_EQ(line->rotation(), 90.);
	EXPECT_EQ(line->line().dy(), 0.);
	EXPECT_FALSE(changes.values.empty());
	// The pointer's distance from the fixed end is kept as the length; only the direction is
	// snapped. The second end therefore lands near (100, 20.5), not at the pointer.
	const auto length = QLineF(100, 100, 151, 39).length();
	const auto placed = SceneLine(line);
	EXPECT_NEAR(placed.length(), length, 1e-6);
	EXPECT_NEAR(placed.x1(), 100., 1e-6);
	EXPECT_NEAR(placed.y1(), 100., 1e-6);
	EXPECT_NEAR(placed.x2(), 100., 1e-6);
	EXPECT_NEAR(placed.y2(), 100. - length, 1e-6);
	pointer.hover(placed.p2());
	// The cursor follows the direction seen in the scene, although the item's own line is still
	// level.
	EXPECT_EQ(line->cursor().shape(), Qt::SizeVerCursor);

	// The first end, dragged to the left of the other one: the moved end
	// becomes the second, and the line lies level again.
	const auto fixed = placed.p2();
	pointer.drag(QPointF(100, 100), QPointF(20, 24));
	EXPECT_EQ(line->rotation(), 0.);
	const auto turned = SceneLine(line);
	// The fixed end is near (100, 20.5), so the pointer is 80 to the left and about 3.5 below: the
	// line snaps level with a length of about 80.1, and its second end is near x 19.9.
	const auto reach = QLineF(fixed, QPointF(20, 24)).length();
	EXPECT_NEAR(turned.x1(), fixed.x(), 1e-6);
	EXPECT_NEAR(turned.y1(), fixed.y(), 1e-6);
	EXPECT_NEAR(turned.x2(), fixed.x() - reach, 1e-6);
	EXPECT_NEAR(turned.y2(), fixed.y(), 1e-6);
}

TEST_F(LineTest, PatternsAndWidthsKeepDashLengths) {
	struct Case {
		int pattern;
		Qt::PenStyle style;
		QVector<qreal> dashes;
	};
	// Patterns outside 0 to 4, here 7 and -1, fall back to a solid line, which has no dashes.
	const Case cases[] = {
		{ 0, Qt::SolidLine, {} },
		{ 1, Qt::DashLine, { 12, 7 } },
		{ 2, Qt::DotLine, { 4, 4 } },
		{ 3, Qt::DashDotLine, { 2, 4, 12, 4 } },
		{ 4, Qt::DashDotDotLine, { 10, 3, 2, 3, 2, 3 } },
		{ 7, Qt::SolidLine, {} },
		{ -1, Qt::SolidLine, {} },
	};
	const auto line = addLine(QPointF(10, 10));
	for (const auto &test : cases) {
		// Both widths must give the same scene lengths, so the stored dash pattern has to shrink
		// as the pen grows.
		for (const auto width : { 1., 10. }) {
			line->setLinePattern(test.pattern);
			line->setLineWidth(width);
			EXPECT_EQ(line->pen().style(), test.style) << test.pattern;
			EXPECT_EQ(line->linePattern(), PatternFromPenStyle(test.style));
			const auto painted = PaintedDashes(line->pen());
			// Sizes are asserted before the loop indexes both lists by the same counter.
			ASSERT_EQ(painted.size(), test.dashes.size()) << test.pattern;
			for (auto i = 0; i != painted.size(); ++i) {
				EXPECT_NEAR(painted[i], test.dashes[i], 1e-9) << test.pattern;
			}
		}
	}

	// A width as the panel sends it: whole pen widths, in the limits,
	// and a number that is not one changes nothing.
	struct WidthCase {
		double width;
		int pen;
		bool fires;
	};
	// The pen is the whole part of the width plus 2, held between 1 and 200: 1.5 gives 1 + 2 = 3,
	// and -7 gives -5, raised to 1. The rows run in order on one line, so the last two expect the
	// 200 left by the row before them.
	const WidthCase widths[] = {
		{ 1.5, 3, true },
		{ 4., 6, true },
		{ -7., 1, true },
		{ 1e12, 200, true },
		{ std::numeric_limits<double>::quiet_NaN(), 200, false },
		{ std::numeric_limits<double>::infinity(), 200, false },
	};
	for (const auto &test : widths) {
		// A fresh recorder for each row counts the events of that one call.
		const auto changes = Recorder<rpl::empty_value>(line->changes());
		line->setLineWidth(test.width);
		EXPECT_EQ(line->pen().width(), test.pen) << test.width;
		EXPECT_EQ(changes.values.size(), test.fires ? 1u : 0u) << test.width;
	}
}

TEST_F(LineTest, DashesArePaintedInSceneUnitsWithoutAntialiasingInPrint) {
	// A dashed line 4 wide, drawn at one pixel per unit.
	const auto item = adopt(Line::fromJson(
		LineObject({ { "pattern", 1 }, { "thickness", 2 }, { "y", 20 } }),
		1.,
		true));
	EXPECT_TRUE(item->isPrintScene());
	// A selected line also paints its handles, which would disturb the runs.
	item->setSelected(false);
	const auto image = Tests::RenderScene(scene, scene.sceneRect(), 1.);
	const auto runs = Runs(image, 24);
	// Without a minimum count, an empty row would pass the loop below unnoticed.
	ASSERT_GE(runs.size(), 9u);
	// The last run is left out, since the line may end in the middle of a dash.
	for (auto i = 0; i + 1 < int(runs.size()); ++i) {
		EXPECT_EQ(runs[i].second, runs[i].first ? 12 : 7) << i;
	}

	// Turned by 30 degrees: only black and white in print, greys on the
	// canvas.
	const auto greys = [&](bool printScene) {
		// This deletes the items of the scene, the dashed line above included, so its pointer must
		// not be used from here on.
		scene.clear();
		const auto turned = adopt(Line::fromJson(
			LineObject({ { "rotationAngle", 30 } }),
			1.,
			printScene));
		turned->setSelected(false);
		const auto shot = Tests::RenderScene(scene, scene.sceneRect(), 1.);
		auto result = 0;
		for (auto y = 0; y != shot.height(); ++y) {
			for (auto x = 0; x != shot.width(); ++x) {
				const auto gray = qGray(shot.pixel(x, y));
				// Pure black and pure white are skipped; what remains are the blended edge pixels
				// that antialiasing leaves on a slanted line.
				result += (gray > 0 && gray < 255) ? 1 : 0;
			}
		}
		return result;
	};
	EXPECT_EQ(greys(true), 0);
	EXPECT_GT(greys(false), 0);
}

TEST_F(LineTest, ReadsBothStoredFormsAndWritesTheBand) {
	// Two stored ends: taken in whole units; the rotation key is ignored.
	const auto legacy = Line::fromJson(LineObject({
		{ "rotationAngle", 45 },
		{ "line", Json::object{
			{ "p1", Json::object{ { "x", 10.4 }, { "y", 20 } } },
			{ "p2", Json::object{ { "x", 110 }, { "y", 20 } } } } },
	}), 1.);
	ASSERT_NE(legacy, nullptr);
	EXPECT_EQ(legacy->line(), QLineF(10, 20, 110, 20));
	EXPECT_EQ(legacy->rotation(), 0.);

	// The ends alone make a line; without them the rect is required.
	auto ends = LineObject({ { "line", Json::object{
		{ "p1", Json::object{ { "x", 0 }, { "y", 0 } } },
		{ "p2", Json::object{ { "x", 0 }, { "y", 50 } } } } } });
	for (const auto key : { "x", "y", "width", "height" }) {
		ends.erase(key);
	}
	const auto upright = Line::fromJson(ends, 1.);
	ASSERT_NE(upright, nullptr);
	EXPECT_NEAR(SceneLine(upright.get()).length(), 50., 1e-6);
	EXPECT_NEAR(SceneLine(upright.get()).dx(), 0., 1e-6);

	const auto plain = Line::fromJson(LineObject({
		{ "x", 0 },
		{ "y", 0 },
		{ "width", 100 },
		{ "height", 20 },
		{ "thickness", 1.5 },
		{ "zIndex", 3 },
	}), 1.);
	ASSERT_NE(plain, nullptr);
	// The stored rect is a band with the line along its middle: y 0 and height 20 put it at y 10.
	EXPECT_EQ(plain->line(), QLineF(0, 10, 100, 10));
	// A stored thickness is rounded, unlike a width set by the panel: 1.5 becomes 2, plus 2 makes
	// a pen of 4. The rounded 2 is also what gets written back.
	EXPECT_EQ(plain->pen().width(), 4);
	EXPECT_EQ(plain->zValue(), 2004.);
	const auto written = plain->serialization();
	EXPECT_EQ(written.at("thickness").number_value(), 2.);
	EXPECT_EQ(written.at("x").number_value(), 0.);
	EXPECT_EQ(written.at("y").number_value(), 0.);
	EXPECT_EQ(written.at("width").number_value(), 100.);
	EXPECT_EQ(written.at("height").number_value(), 20.);
	EXPECT_EQ(written.at("type").int_value(), 10);
	// Two stored ends are a form that is read but not written; the band replaces them.
	EXPECT_FALSE(written.count("line"));

	const auto scaled = Line::fromJson(LineObject({ { "thickness", 1 } }), 2.);
	// The scale applies to the thickness before the fixed 2 is added: 1 * 2 + 2 = 4.
	EXPECT_EQ(scaled->pen().width(), 4);

	for (const auto key : { "pattern", "thickness", "locked", "zIndex", "x" }) {
		auto object = LineObject();
		object.erase(key);
		// A missing key makes loading fail with null, while a key holding an odd value still gives
		// a line, as OddValuesGiveALineThatDraws checks.
		EXPECT_EQ(Line::fromJson(object, 1.), nullptr) << key;
	}
}

TEST_F(LineTest, WrittenLinesComeBackWhereTheyWere) {
	// A quarter-turned line and one at 45 degrees: the band written
	// keeps its length, so reading it back puts the line where it was.
	for (const auto angle : { 90, 45 }) {
		const auto line = adopt(Line::fromJson(
			LineObject({ { "rotationAngle", angle }, { "x", 120 } }),
			1.));
		const auto before = SceneLine(line);
		const auto again = adopt(Line::fromJson(line->serialization(), 1.));
		const auto after = SceneLine(again);
		// Loading keeps 45 as it is; snapping to quarter turns belongs to dragging an end.
		EXPECT_EQ(again->rotation(), angle);
		EXPECT_NEAR(after.x1(), before.x1(), 1e-6) << angle;
		EXPECT_NEAR(after.y1(), before.y1(), 1e-6) << angle;
		EXPECT_NEAR(after.x2(), before.x2(), 1e-6) << angle;
		EXPECT_NEAR(after.y2(), before.y2(), 1e-6) << angle;
	}
}

TEST_F(LineTest, OddValuesGiveALineThatDraws) {
	struct Case {
		const char *key;
		Json value;
		int pen;
		Qt::PenStyle style;
	};
	// Each row changes one key, and the fixture supplies the other: a thickness of 2, so a pen of
	// 4, or the dash-dot pattern. Thickness -5 gives -3, raised to 1; a number that is not finite
	// counts as thickness 1, so a pen of 3. A pattern given as a string of digits is read as its
	// number, while an object or a bool gives a solid line.
	const Case cases[] = {
		{ "thickness", -5, 1, Qt::DashDotLine },
		{ "thickness", std::numeric_limits<double>::quiet_NaN(), 3, Qt::DashDotLine },
		{ "thickness", std::numeric_limits<double>::infinity(), 3, Qt::DashDotLine },
		{ "thickness", 1e12, 200, Qt::DashDotLine },
		{ "pattern", Json::object{ { "a", 1 } }, 4, Qt::SolidLine },
		{ "pattern", true, 4, Qt::SolidLine },
		{ "pattern", "2", 4, Qt::DotLine },
	};
	for (const auto &test : cases) {
		const auto line = adopt(Line::fromJson(
			LineObject({ { test.key, test.value } }),
			1.));
		EXPECT_EQ(line->pen().width(), test.pen) << test.value.dump();
		EXPECT_EQ(line->pen().style(), test.style) << test.value.dump();
	}
	// Every pen paints.
	const auto image = Tests::RenderScene(scene, scene.sceneRect(), 1.);
	EXPECT_FALSE(image.isNull());

	// No length: nothing to draw and no box, only the end handles.
	scene.clear();
	const auto point = adopt(Line::fromJson(LineObject({
		{ "line", Json::object{
			{ "p1", Json::object{ { "x", 50 }, { "y", 50 } } },
			{ "p2", Json::object{ { "x", 50 }, { "y", 50 } } } } },
	}), 1.));
	EXPECT_EQ(point->line().length(), 0.);
	EXPECT_TRUE(point->isSelected());
	// The selected line's button would add marks of its own, so it is hidden before the render.
	point->topButton()->setVisible(false);
	const auto shot = Tests::RenderScene(scene, scene.sceneRect(), 1.);
	auto marked = QRect();
	for (auto y = 0; y != shot.height(); ++y) {
		for (auto x = 0; x != shot.width(); ++x) {
			if (shot.pixel(x, y) != qRgb(255, 255, 255)) {
				marked |= QRect(x, y, 1, 1);
			}
		}
	}
	// The box is one 8 unit handle centred on (50, 50). QRect::contains() returns false for a null
	// rect, so this also fails when nothing at all was painted.
	EXPECT_TRUE(QRect(46, 46, 8, 8).contains(marked));
}

TEST_F(LineTest, LockedLineIgnoresStyleAndItsButton) {
	const auto line = addLine(QPointF(100, 120));
	const auto button = line->topButton();
	ASSERT_NE(button, nullptr);
	EXPECT_EQ(button->scene(), &scene);
	EXPECT_GT(button->zValue(), line->zValue());
	auto pointer = Tests::ScenePointer(scene);
	// Taken while the button is shown, so the same spot can be pressed again after locking.
	const auto center = button->sceneBoundingRect().center().toPoint();
	pointer.press(center);
	pointer.release(center);
	EXPECT_EQ(state().toolBarClicks, std::vector<int>{ Line::kRotateClockwise });

	line->setLocked(true);
	const auto changes = Recorder<rpl::empty_value>(line->changes());
	line->setLinePattern(2);
	line->setLineWidth(5.);
	EXPECT_EQ(line->pen().style(), Qt::SolidLine);
	EXPECT_EQ(line->pen().width(), 3);
	EXPECT_TRUE(changes.values.empty());
	EXPECT_FALSE(button->isVisible());
	// Forcing the button visible shows that a locked line refuses the click itself, not merely by
	// hiding its button: the count stays at one.
	button->setVisible(true);
	pointer.press(center);
	pointer.release(center);
	EXPECT_EQ(state().toolBarClicks.size(), 1u);

	// The same width again still tells the panels.
	line->setLocked(false);
	line->setLineWidth(1.);
	EXPECT_EQ(changes.values.size(), 1u);
}

TEST_F(LineTest, ButtonFollowsSelectionAndLeavesWithTheLine) {
	const auto line = addLine(QPointF(100, 120));
	const auto button = line->topButton();
	EXPECT_TRUE(button->isVisible());
	// A press on the visible button's place counts as one on the line.
	const auto onButton = button->sceneBoundingRect().center();
	EXPECT_TRUE(line->hitMoveAreaTest(onButton));
	line->setMultiSelection(true);
	EXPECT_FALSE(button->isVisible());
	EXPECT_FALSE(line->hitMoveAreaTest(onButton));
	// The middle of the line still counts as a hit; it is the hidden button's place that no longer
	// does.
	EXPECT_TRUE(line->hitMoveAreaTest(QPointF(140, 120)));
	line->setMultiSelection(false);
	EXPECT_TRUE(button->isVisible());
	line->setSelected(false);
	EXPECT_FALSE(button->isVisible());
	line->setSelected(true);

	// Above the line, and turned beside it once upright.
	EXPECT_LT(button->sceneBoundingRect().bottom(), 110.);
	line->rotate(true);
	EXPECT_LT(button->sceneBoundingRect().right(), 130.);

	// QGraphicsScene::removeItem() hands ownership to the caller, so the line has to be added
	// again for the scene to delete it later.
	scene.removeItem(line);
	EXPECT_EQ(button->scene(), nullptr);
	scene.addItem(line);
	EXPECT_EQ(line->topButton(), button);
	EXPECT_EQ(button->scene(), &scene);

	// Raised above the button's old place, then the scene goes, deleting
	// its items from the bottom as last drawn: the line goes first and
	// takes its button along.
	const auto other = addLine(QPointF(10, 10));
	other->setZValue(line->zValue() + 5);
	line->setZValue(other->zValue() + 5);
	// The button's z value must follow each change of the line's.
	EXPECT_GT(button->zValue(), line->zValue());
	(void)Tests::RenderScene(scene, scene.sceneRect(), 1.);
}

TEST_F(LineTest, SceneDestroyedWithTheButtonBelowOrAboveTheLine) {
	// The scene deletes its items from the bottom as last drawn: the
	// button may go before the line that holds it, or after.
	for (const auto buttonBelow : { false, true }) {
		auto own = std::make_unique<QGraphicsScene>(0, 0, 400, 300);
		// The new scene is made current before the line is created, and in the next pass it
		// replaces the one just destroyed.
		context.setCurrentScene(own.get());
		const auto line = new Line(QPointF(100, 120));
		line->setSelected(true);
		own->addItem(line);
		const auto button = line->topButton();
		ASSERT_NE(button, nullptr) << buttonBelow;
		ASSERT_EQ(button->scene(), own.get()) << buttonBelow;
		if (buttonBelow) {
			button->setZValue(line->zValue() - 1);
		}
		(void)Tests::RenderScene(*own, own->sceneRect(), 1.);
		// The check is the destruction itself: line and button must each be deleted once, in
		// either order.
		own.reset();
	}

	// Deleted first, the button is no longer held by its line.
	auto own = std::make_unique<QGraphicsScene>(0, 0, 400, 300);
	context.setCurrentScene(own.get());
	const auto line = new Line(QPointF(100, 120));
	own->addItem(line);
	ASSERT_NE(line->topButton(), nullptr);
	delete line->topButton();
	// The line must forget the deleted button, or destroying the scene next would reach it a
	// second time.
	EXPECT_EQ(line->topButton(), nullptr);
	own.reset();
	// The local scene is gone, so the context is pointed back at the one from the test class.
	context.setCurrentScene(&scene);
}

TEST_F(LineTest, TwinTurnsOppositeAndMirrorsTheEnds) {
	const auto line = addLine(QPointF(40, 60));
	const auto twin = addLine(QPointF(0, 0));
	twin->resetRotation(180.);
	const auto id = QStringLiteral("{pair}");
	line->setMirrorId(id);
	twin->setMirrorId(id);
	// Each line has to know the other, under the same mirror id, before the first sync.
	line->setMirrorPartner(twin);
	twin->setMirrorPartner(line);
	twin->setIsMirrorSelected(true);
	// The one explicit sync; the later turn and drag must reach the twin on their own.
	line->syncToMirrorObj();

	const auto mirrored = [&] {
		const auto own = SceneLine(line);
		const auto other = SceneLine(twin);
		// This is twice the centre, so subtracting a point reflects it: with a centre of (200,
		// 120), the point (40, 60) goes to 400 - 40 and 240 - 60, that is (360, 180).
		const auto center = scene.sceneRect().center() * 2.;
		// The same segment reflected through the label centre, either way
		// round.
		const auto a = center - own.p1();
		const auto b = center - own.p2();
		const auto near = [](QPointF x, QPointF y) {
			return QLineF(x, y).length() < 1e-6;
		};
		return (near(a, other.p1()) && near(b, other.p2()))
			|| (near(a, other.p2()) && near(b, other.p1()));
	};
	EXPECT_TRUE(mirrored());

	line->resetRotation(90.);
	// The twin stays half a turn ahead: 90 + 180 = 270.
	EXPECT_EQ(twin->rotation(), 270.);
	EXPECT_TRUE(mirrored());

	auto pointer = Tests::ScenePointer(scene);
	const auto end = SceneLine(line).p2().toPoint();
	pointer.drag(end, end + QPoint(30, 5));
	EXPECT_TRUE(mirrored());
}

TEST_F(LineTest, GrabOfPatternsAndDecorations) {
	// Rows 30 units apart hold the five patterns with thickness 0 to 8, so pens 2 to 10 wide; the
	// last one is selected and shows its decorations.
	for (auto pattern = 0; pattern != 5; ++pattern) {
		const auto line = adopt(Line::fromJson(LineObject({
			{ "pattern", pattern },
			{ "thickness", pattern * 2 },
			{ "x", 20 },
			{ "y", 10 + pattern * 30 },
			{ "width", 200 },
		}), 1.));
		line->setSelected(pattern == 4);
	}
	const auto upright = adopt(Line::fromJson(LineObject({
		{ "pattern", 1 },
		{ "rotationAngle", 90 },
		{ "x", 220 },
		{ "y", 100 },
		{ "width", 160 },
	}), 1.));
	upright->setSelected(false);
	const auto locked = adopt(Line::fromJson(LineObject({
		{ "locked", true },
		{ "rotationAngle", 30 },
		{ "x", 60 },
		{ "y", 180 },
		{ "width", 120 },
	}), 1.));
	locked->setSelected(true);
	const auto image = Tests::RenderScene(scene, scene.sceneRect(), 2.);
	Tests::SaveArtifact(image, "graphics_items_lines");
	// Two pixels per unit for a scene of 400 by 240.
	EXPECT_EQ(image.size(), QSize(800, 480));
}

} // namespace
