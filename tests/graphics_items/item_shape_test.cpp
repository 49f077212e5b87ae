/*
 * Checks the shape item from end to end: default geometry, loading and saving through JSON, locked
 * setters, dash drawing, outline hit testing and corner resizing. Most tests take the fixture
 * object, override a few keys, build a shape with `Shape::fromJson` and compare its pen, rect and
 * kind, or a rendered picture, with worked numbers. Two offsets recur: the rect is 4 units larger
 * than the stored content on each side, and the pen is 2 units wider than the stored thickness.
 * Tests that need a scene hand the shape over with `adopt`, and hit testing needs a paint first.
 */
#include "test_item.h"

#include "Graphics/items/item_document_kinds.h"
#include "Graphics/items/item_line.h"
#include "Graphics/items/item_shape.h"
#include "element_fixture.h"
#include "support/scene_pointer.h"
#include "support/test_artifacts.h"

#include <QtGui/QImage>

#include <limits>

namespace {

using namespace Graphics::Item;
using Tests::Recorder;
using Json = json11::Json;

// Overrides replace or add keys on top of the fixture; keys not named keep the fixture's values,
// which the expected numbers below rely on (content 120 by 90, thickness 3, kind 7).
[[nodiscard]] Json::object ShapeObject(Json::object changes = {}) {
	auto result = Tests::ElementFixture("shape.json");
	for (auto &[key, value] : changes) {
		result[key] = value;
	}
	return result;
}

// Lengths of the dark runs along a row of a picture, the first and the
// last left out as they meet the corners.
[[nodiscard]] std::vector<int> InnerDashes(const QImage &image, int y) {
	// A run is stored only once a light pixel follows it, so a run touching the right border of
	// the picture is never counted. With two runs or fewer nothing is trimmed and the result may
	// still hold corner pieces, so callers should check the size first.
	auto result = std::vector<int>();
	auto run = 0;
	for (auto x = 0; x != image.width(); ++x) {
		if (qGray(image.pixel(x, y)) < 128) {
			++run;
		} else if (run) {
			result.push_back(run);
			run = 0;
		}
	}
	if (result.size() > 2) {
		result.erase(result.begin());
		result.pop_back();
	}
	return result;
}

class ShapeTest : public Tests::ItemSceneTest {
protected:
	// Paints once, as the hit rule needs the outline of a paint.
	void paint() {
		(void)Tests::RenderScene(scene, scene.sceneRect(), 1.);
	}

};

TEST_F(ShapeTest, NewShapesAndKindsTakeTheirDefaultSize) {
	// A label whose shorter side is 60 units: half-size figures.
	state().labelSizeMm = QSizeF(20., 60.02 * 25.4 / 203.);
	ASSERT_EQ(Base::getInitHeight(), 60);
	const auto small = std::make_unique<Shape>(QPointF(10, 20));
	// The 4-unit margin on each side makes this 120 by 60 of content; the larger label below gives
	// 160 by 80.
	EXPECT_EQ(small->rect(), QRectF(0, 0, 128, 68));
	EXPECT_EQ(small->pos(), QPointF(10, 20));
	EXPECT_EQ(small->shapeType(), Core::Rectangle);

	state().labelSizeMm = QSizeF(50., 30.);
	const auto shape = adopt(std::make_unique<Shape>(QPointF(30, 40)));
	EXPECT_EQ(shape->rect(), QRectF(0, 0, 168, 88));
	EXPECT_EQ(shape->part(), 255);
	EXPECT_EQ(shape->minimumSize(), QSizeF(48, 48));

	// The recorders start after the shape is set up, so they count just the calls that follow.
	const auto kinds = Recorder<rpl::empty_value>(shape->shapeTypeChanges());
	const auto changes = Recorder<rpl::empty_value>(shape->changes());
	shape->setShapeType(Core::Circle);
	// A circle takes the shorter default side for both dimensions and fixes the ratio at 1; going
	// back to an ellipse restores 168 by 88, and ratio 0 leaves the sides independent.
	EXPECT_EQ(shape->rect(), QRectF(0, 0, 88, 88));
	EXPECT_EQ(shape->pos(), QPointF(30, 40));
	EXPECT_EQ(shape->widthDivHeight(), 1.);
	shape->setShapeType(Core::Ellipse);
	EXPECT_EQ(shape->rect(), QRectF(0, 0, 168, 88));
	EXPECT_EQ(shape->widthDivHeight(), 0.);
	EXPECT_EQ(kinds.values.size(), 2u);

	shape->setRect(QRectF(0, 0, 100, 100));
	// Counted after `setRect`, so a change reported by the resize does not blur the check. Setting
	// the same kind again keeps the custom size and sends no kind change, yet still reports one
	// general change.
	const auto before = changes.values.size();
	shape->setShapeType(Core::Ellipse);
	EXPECT_EQ(shape->rect(), QRectF(0, 0, 100, 100));
	EXPECT_EQ(kinds.values.size(), 2u);
	EXPECT_EQ(changes.values.size(), before + 1);
}

TEST_F(ShapeTest, ReadsItsKeysAndWritesThemBack) {
	const auto shape = Shape::fromJson(ShapeObject({
		{ "thickness", 1 },
		{ "x", 30 },
		{ "y", 20 },
	}), 2.);
	ASSERT_NE(shape, nullptr);
	// At scale 2 the pen is 1 * 2 + 2 = 4: the extra 2 units are not scaled. Neither is the
	// margin: the width is 120 * 2 + 8 = 248 and x is 30 * 2 - 4 = 56. The origin is the rect's
	// centre, so the rotation turns the shape in place.
	EXPECT_EQ(shape->pen().widthF(), 4.);
	EXPECT_EQ(shape->rect(), QRectF(0, 0, 248, 188));
	EXPECT_EQ(shape->pos(), QPointF(56, 36));
	EXPECT_EQ(shape->shapeType(), Core::Diamond);
	EXPECT_EQ(shape->pen().style(), Qt::DashDotDotLine);
	EXPECT_EQ(shape->rotation(), 270.);
	EXPECT_EQ(shape->transformOriginPoint(), QPointF(124, 94));

	struct ZCase {
		int stored;
		double z;
	};
	// Loading is not one to one: stored 1 and 2 both end at z 2, while 0 becomes 1.
	for (const auto test : { ZCase{ 0, 1. }, ZCase{ 1, 2. }, ZCase{ 2, 2. }, ZCase{ 7, 7. } }) {
		EXPECT_EQ(
			Shape::fromJson(ShapeObject({ { "zIndex", test.stored } }), 1.)
				->zValue(),
			test.z) << test.stored;
	}

	// The kind as digits or as a number, without resizing; the pattern
	// likewise.
	for (const auto &stored : { Json("3"), Json(3) }) {
		const auto read = Shape::fromJson(ShapeObject({
			{ "shape", stored },
			{ "pattern", "2" },
		}), 1.);
		EXPECT_EQ(read->shapeType(), Core::InvertedTriangle);
		EXPECT_EQ(read->rect(), QRectF(0, 0, 128, 98));
		EXPECT_EQ(read->pen().style(), Qt::DotLine);
	}

	// Written and read back at scale 1: the same item.
	auto original = Shape::fromJson(ShapeObject({
		{ "locked", true },
		{ "isMirrorSelected", true },
		{ "mirrorId", "{m}" },
		{ "thickness", 2.5 },
	}), 1.);
	const auto written = original->serialization();
	EXPECT_EQ(written.at("shape").string_value(), "7");
	EXPECT_EQ(written.at("borderRadius").int_value(), 0);
	// The pen is 4.5 wide here, so writing has to take the 2 units off again, or the line would
	// grow with every save and load.
	EXPECT_EQ(written.at("thickness").number_value(), 2.5);
	const auto again = Shape::fromJson(written, 1.);
	EXPECT_EQ(Tests::Dump(*again), Tests::Dump(*original));
	EXPECT_EQ(again->shapeType(), Core::Diamond);
	EXPECT_TRUE(again->isLocked());
	EXPECT_TRUE(again->getIsMirrorSelected());
	EXPECT_EQ(again->mirrorId(), "{m}");
	// Compared in scene coordinates, so position, rotation and origin must all survive together.
	EXPECT_EQ(again->mapToScene(again->rect()), original->mapToScene(original->rect()));

	// A new shape writes line width 1, pattern 0.
	const auto plain = Shape(QPointF(10, 10)).serialization();
	EXPECT_EQ(plain.at("thickness").number_value(), 1.);
	EXPECT_EQ(plain.at("pattern").int_value(), 0);
	// Saved geometry is that of the content: x is 10 + 4 and the width is 168 - 8.
	EXPECT_EQ(plain.at("x").number_value(), 14.);
	EXPECT_EQ(plain.at("width").number_value(), 160.);
}

TEST_F(ShapeTest, OddValuesAndMissingKeys) {
	// Each row replaces one key and lists all three results, so a bad value is also shown to leave
	// the other two properties alone.
	struct Case {
		const char *key;
		Json value;
		double pen;
		Core::ShapeType kind;
		Qt::PenStyle style;
	};
	const auto nan = std::numeric_limits<double>::quiet_NaN();
	const Case cases[] = {
		{ "thickness", -4, 1., Core::Diamond, Qt::DashDotDotLine },
		{ "thickness", nan, 3., Core::Diamond, Qt::DashDotDotLine },
		{ "thickness", 1e12, 200., Core::Diamond, Qt::DashDotDotLine },
		{ "shape", Json::object{ { "a", 3 } }, 5., Core::Rectangle, Qt::DashDotDotLine },
		{ "shape", true, 5., Core::Rectangle, Qt::DashDotDotLine },
		{ "shape", 12, 5., Core::Rectangle, Qt::DashDotDotLine },
		{ "pattern", Json::array{ 1 }, 5., Core::Diamond, Qt::SolidLine },
		{ "pattern", false, 5., Core::Diamond, Qt::SolidLine },
	};
	// Thickness -4 would give a pen of -2 and is held at 1; 1e12 is held at 200; NaN falls back to
	// line width 1, so a pen of 3. An unusable kind becomes a rectangle and an unusable pattern a
	// solid line.
	for (const auto &test : cases) {
		const auto shape = adopt(Shape::fromJson(
			ShapeObject({ { test.key, test.value } }),
			1.));
		EXPECT_EQ(shape->pen().widthF(), test.pen) << test.value.dump();
		EXPECT_EQ(shape->shapeType(), test.kind) << test.value.dump();
		EXPECT_EQ(shape->pen().style(), test.style) << test.value.dump();
	}
	// The shapes built from odd values must also get through drawing.
	paint();

	for (const auto key : { "zIndex", "thickness", "width", "height",
			"pattern", "shape", "x", "y", "locked", "rotationAngle" }) {
		// A fresh object on each pass keeps exactly one key missing, so a null result can be put
		// down to that key.
		auto object = ShapeObject();
		object.erase(key);
		EXPECT_EQ(Shape::fromJson(object, 1.), nullptr) << key;
	}
	auto optional = ShapeObject();
	optional.erase("isMirrorSelected");
	optional.erase("mirrorId");
	EXPECT_NE(Shape::fromJson(optional, 1.), nullptr);
}

TEST_F(ShapeTest, SettersOfALockedShapeDoNothing) {
	const auto shape = adopt(std::make_unique<Shape>(QPointF(20, 20)));
	shape->setLocked(true);
	const auto changes = Recorder<rpl::empty_value>(shape->changes());
	shape->setShapeType(Core::Triangle);
	shape->setLinePattern(1);
	shape->setLineWidth(4.);
	EXPECT_EQ(shape->shapeType(), Core::Rectangle);
	EXPECT_EQ(shape->pen().style(), Qt::SolidLine);
	EXPECT_EQ(shape->pen().widthF(), 3.);
	EXPECT_TRUE(changes.values.empty());

	shape->setLocked(false);
	struct Case {
		int pattern;
		Qt::PenStyle style;
	};
	// Patterns 5 and -1 are out of range and give a solid line.
	for (const auto test : { Case{ 0, Qt::SolidLine }, Case{ 5, Qt::SolidLine },
			Case{ -1, Qt::SolidLine }, Case{ 3, Qt::DashDotLine } }) {
		shape->setLinePattern(test.pattern);
		EXPECT_EQ(shape->pen().style(), test.style) << test.pattern;
		EXPECT_EQ(shape->linePattern(), PatternFromPenStyle(test.style));
	}
	shape->setLineWidth(1.5);
	EXPECT_EQ(shape->pen().widthF(), 3.5);
	shape->setLineWidth(std::numeric_limits<double>::infinity());
	EXPECT_EQ(shape->pen().widthF(), 3.5);
	// Four pattern calls and the one accepted width make five; the infinite width leaves the pen
	// as it was.
	EXPECT_EQ(changes.values.size(), 5u);
}

TEST_F(ShapeTest, DashesKeepTheirLengthAtAnyWidth) {
	// A dashed rectangle drawn at two pixels per unit: its top edge.
	for (const auto width : { 1, 4 }) {
		// Deletes the shape of the previous pass, which would otherwise be drawn on the same edge.
		scene.clear();
		const auto shape = adopt(Shape::fromJson(ShapeObject({
			{ "shape", 0 },
			{ "pattern", 1 },
			{ "thickness", width },
			{ "rotationAngle", 0 },
			{ "x", 20 },
			{ "y", 20 },
			{ "width", 300 },
			{ "height", 100 },
		}), 1.));
		shape->setSelected(false);
		const auto image = Tests::RenderScene(scene, scene.sceneRect(), 2.);
		// The edge runs along y = 20 + pen / 2.
		const auto row = int((20. + (width + 2.) / 2.) * 2.);
		const auto dashes = InnerDashes(image, row);
		ASSERT_GE(dashes.size(), 10u) << width;
		for (const auto dash : dashes) {
			// 24 pixels are 12 units at both widths. Qt measures dash patterns in pen widths, so
			// an unadjusted pattern would double its dashes between pens of 3 and 6.
			EXPECT_NEAR(dash, 24, 1) << width;
		}
	}
}

TEST_F(ShapeTest, OnlyTheOutlineIsTouched) {
	const auto shape = adopt(Shape::fromJson(ShapeObject({
		{ "shape", 0 },
		{ "rotationAngle", 0 },
		{ "pattern", 0 },
	}), 1.));
	// Before a paint there is no outline: everything lets clicks through.
	EXPECT_TRUE(shape->isTouchedOnTransparentArea(shape->rect().center()));
	paint();
	// Content (4, 4, 120, 90); the pen of 5 runs 2.5 inside it.
	EXPECT_TRUE(shape->isTouchedOnTransparentArea(QPointF(64, 49)));
	// The top line is centred on y = 4 + 2.5 = 6.5 and covers 4 to 9, so y = 7 hits it and y = 12
	// below already falls through to the inside.
	EXPECT_FALSE(shape->isTouchedOnTransparentArea(QPointF(64, 7)));
	EXPECT_FALSE(shape->isTouchedOnTransparentArea(QPointF(6.5, 49)));
	EXPECT_TRUE(shape->isTouchedOnTransparentArea(QPointF(64, 12)));
}

TEST_F(ShapeTest, ACircleStaysSquareWhileResized) {
	for (const auto kind : { Core::Circle, Core::Ellipse }) {
		scene.clear();
		const auto shape = adopt(std::make_unique<Shape>(QPointF(40, 40)));
		shape->setShapeType(kind);
		const auto corner = shape->mapToScene(
			shape->bottomRightRect().center()).toPoint();
		auto pointer = Tests::ScenePointer(scene);
		// An uneven drag tells the kinds apart: the ellipse follows it exactly, 168 + 40 by 88 +
		// 10, while the circle must grow with equal sides.
		pointer.drag(corner, corner + QPoint(40, 10));
		const auto size = shape->rect().size();
		if (kind == Core::Circle) {
			EXPECT_EQ(size.width(), size.height());
			EXPECT_GT(size.width(), 88.);
		} else {
			EXPECT_EQ(size, QSizeF(208, 98));
		}
	}
}

TEST_F(ShapeTest, GrabOfEveryKind) {
	const auto patterns = 5;
	// Kinds fill a grid of three columns and rows. The last cell starts at (270, 166) and ends at
	// (380, 230), inside the 400 by 240 scene that gives the 800 by 480 picture. Only that size is
	// asserted; the drawing itself goes to the saved picture.
	for (auto kind = 0; kind != 9; ++kind) {
		const auto shape = adopt(Shape::fromJson(ShapeObject({
			{ "shape", kind },
			{ "pattern", kind % patterns },
			{ "thickness", 1 + (kind % 3) * 2 },
			{ "rotationAngle", 0 },
			{ "x", 10 + (kind % 3) * 130 },
			{ "y", 10 + (kind / 3) * 78 },
			{ "width", 110 },
			{ "height", 64 },
		}), 1.));
		shape->setSelected(kind == 4);
	}
	const auto image = Tests::RenderScene(scene, scene.sceneRect(), 2.);
	Tests::SaveArtifact(image, "graphics_items_shapes");
	EXPECT_EQ(image.size(), QSize(800, 480));
}

} // namespace
