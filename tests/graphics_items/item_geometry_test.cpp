/*
 * Checks the geometry and link behaviour that items inherit from their base, using a test item
 * whose limits, ratio, forced width and handle mask are plain fields. A test adds an item to the
 * scene, sets those fields, attaches recorders to its streams and then calls a setter, so that
 * both the resulting rectangle and the number of events are known. Edge setters ignore a request
 * outside the limits, while corner setters clamp it. The remaining tests cover rotation, clipboard
 * bytes, list conversion, selection and the end of a mirrored item.
 */
#include "test_item.h"

#include <QtWidgets/QGraphicsRectItem>

#include <cmath>
#include <limits>

namespace {

using namespace Graphics::Item;
using Tests::Recorder;
using Tests::TestItem;

using GeometryTest = Tests::ItemSceneTest;

TEST_F(GeometryTest, SetRectFiresOnlyOnARealChange) {
	const auto item = add(QRectF(0, 0, 100, 50));
	const auto rects = Recorder<QRectF>(item->rectChanges());
	const auto changes = Recorder<rpl::empty_value>(item->changes());
	const auto updates = item->paintRectUpdates;

	// Neither call may fire or update the paint rectangle. 100 + 1e-13 is a different double from
	// 100, so the second call shows that rectangles are compared with a tolerance.
	item->setRect(QRectF(0, 0, 100, 50));
	item->setRect(QRectF(0, 0, 100 + 1e-13, 50));
	EXPECT_TRUE(rects.values.empty());
	EXPECT_EQ(item->paintRectUpdates, updates);

	// With false the rectangle is stored and the paint rectangle updated, but both streams stay
	// silent.
	item->setRect(QRectF(0, 0, 120, 50), false);
	EXPECT_EQ(item->rect(), QRectF(0, 0, 120, 50));
	EXPECT_EQ(item->paintRectUpdates, updates + 1);
	EXPECT_TRUE(rects.values.empty());
	EXPECT_TRUE(changes.values.empty());

	item->setRect(QRectF(0, 0, 140, 50));
	ASSERT_EQ(rects.values.size(), 1U);
	EXPECT_EQ(rects.values.front(), QRectF(0, 0, 140, 50));
	EXPECT_EQ(changes.values.size(), 1U);
}

TEST_F(GeometryTest, SetRectIgnoresNonFiniteRects) {
	const auto item = add(QRectF(0, 0, 100, 50));
	const auto rects = Recorder<QRectF>(item->rectChanges());
	constexpr auto kNan = std::numeric_limits<double>::quiet_NaN();
	constexpr auto kInf = std::numeric_limits<double>::infinity();
	// One bad component is enough to drop the whole rectangle, wherever it sits; the good
	// components beside it are not taken.
	item->setRect(QRectF(kNan, 0, 10, 10));
	item->setRect(QRectF(0, 0, kInf, 10));
	item->setRect(QRectF(0, -kInf, 10, kNan));
	EXPECT_EQ(item->rect(), QRectF(0, 0, 100, 50));
	EXPECT_TRUE(rects.values.empty());
}

TEST_F(GeometryTest, EdgeSettersMoveOneEdgeWithinTheLimits) {
	struct Case {
		const char *name;
		void (Base::*setter)(double);
		double value;
		// An entry of {} is a default QSizeF, which is invalid, and the loop below turns it into
		// no minimum.
		QSizeF minimum;
		double ratio;
		double forcedWidth;
		QRectF expected; // Empty when the request is ignored.
	};
	const auto start = QRectF(0, 0, 100, 50);
	// With a ratio, the other dimension follows and stays centred: right at 200 with ratio 2 gives
	// height 100 around the old middle y = 25, so the top is -25. Left at 60 leaves exactly the
	// minimum width 40 and passes, while 60.5 leaves 39.5 and is ignored. A forced width of 30
	// replaces the old 100 when the top or bottom moves, and the left edge stays.
	const Case cases[] = {
		{ "left leaves the minimum", &Base::setLeft, 60, { 40, 0 }, 0, 0,
			{ 60, 0, 40, 50 } },
		{ "left leaves less", &Base::setLeft, 60.5, { 40, 0 }, 0, 0, {} },
		{ "right keeps the left", &Base::setRight, 130, {}, 0, 0,
			{ 0, 0, 130, 50 } },
		{ "right with a ratio", &Base::setRight, 200, {}, 2, 0,
			{ 0, -25, 200, 100 } },
		{ "left with a ratio", &Base::setLeft, 50, {}, 2, 0,
			{ 50, 12.5, 50, 25 } },
		{ "top with a ratio", &Base::setTop, -50, {}, 2, 0,
			{ -50, -50, 200, 100 } },
		{ "bottom below the minimum", &Base::setBottom, 10, { 0, 20 }, 0, 0,
			{} },
		{ "bottom with a forced width", &Base::setBottom, 80, {}, 0, 30,
			{ 0, 0, 30, 80 } },
		{ "top with a forced width", &Base::setTop, 10, {}, 0, 30,
			{ 0, 10, 30, 40 } },
	};
	for (const auto &test : cases) {
		const auto item = add(start);
		item->minimum = test.minimum.isValid() ? test.minimum : QSizeF(0, 0);
		item->ratio = test.ratio;
		item->forcedWidth = test.forcedWidth;
		const auto rects = Recorder<QRectF>(item->rectChanges());
		(item->*test.setter)(test.value);
		// An ignored request must leave the start rectangle and fire nothing, not even an event
		// with the old value.
		if (test.expected.isNull()) {
			EXPECT_EQ(item->rect(), start) << test.name;
			EXPECT_TRUE(rects.values.empty()) << test.name;
		} else {
			EXPECT_EQ(item->rect(), test.expected) << test.name;
			ASSERT_EQ(rects.values.size(), 1U) << test.name;
			EXPECT_EQ(rects.values.front(), test.expected) << test.name;
		}
	}
}

TEST_F(GeometryTest, EdgeSettersRefuseMoreThanTheMaximum) {
	const auto item = add(QRectF(0, 0, 100, 50));
	item->maximum = QSizeF(150, 80);
	// A width equal to the maximum is accepted. The next two requests go over it, by 0.5 and by 1,
	// and are refused outright, not cut down to 150 and 80.
	item->setRight(150);
	EXPECT_EQ(item->rect().width(), 150);
	item->setRight(150.5);
	item->setBottom(81);
	EXPECT_EQ(item->rect(), QRectF(0, 0, 150, 50));
}

TEST_F(GeometryTest, CornerSettersKeepTheAnchorAndClamp) {
	struct Case {
		const char *name;
		void (Base::*setter)(const QPointF&);
		QPointF point;
		double ratio;
		QSizeF minimum;
		std::optional<QSizeF> maximum;
		QRectF expected;
	};
	const auto start = QRectF(0, 0, 100, 100);
	// The corner opposite the dragged one stays put. Top-left dragged to (70, 80) leaves 30 x 20,
	// which ratio 1 cuts to 20 x 20 against the anchor (100, 100). With ratio 2, top-right at (80,
	// 30) takes the width 80, so the height is 40 and the top 60. A drag past the anchor gives a
	// side of zero, never a negative one, and the limits are applied from the anchor as well: 10 x
	// 5 grows to 40 x 20 with its right edge still at 100.
	const Case cases[] = {
		{ "square keeps the smaller side", &Base::setTopLeft, { 70, 80 }, 1,
			{}, {}, { 80, 80, 20, 20 } },
		{ "square, taller drag", &Base::setBottomRight, { 30, 60 }, 1,
			{}, {}, { 0, 0, 30, 30 } },
		{ "tall ratio follows the height", &Base::setBottomRight, { 90, 60 },
			0.5, {}, {}, { 0, 0, 30, 60 } },
		{ "wide ratio follows the width", &Base::setTopRight, { 80, 30 }, 2,
			{}, {}, { 0, 60, 80, 40 } },
		{ "past the anchor collapses", &Base::setBottomRight, { -30, 70 }, 0,
			{}, {}, { 0, 0, 0, 70 } },
		{ "past the anchor, top-left", &Base::setTopLeft, { 150, 120 }, 0,
			{}, {}, { 100, 100, 0, 0 } },
		{ "clamped to the minimum", &Base::setBottomLeft, { 90, 5 }, 0,
			{ 40, 20 }, {}, { 60, 0, 40, 20 } },
		{ "clamped to the maximum", &Base::setBottomRight, { 500, 500 }, 0,
			{}, QSizeF(150, 120), { 0, 0, 150, 120 } },
	};
	for (const auto &test : cases) {
		const auto item = add(start);
		item->ratio = test.ratio;
		item->minimum = test.minimum.isValid() ? test.minimum : QSizeF(0, 0);
		item->maximum = test.maximum;
		const auto rects = Recorder<QRectF>(item->rectChanges());
		(item->*test.setter)(test.point);
		EXPECT_EQ(item->rect(), test.expected) << test.name;
		// A corner moves two edges, but listeners hear of it once.
		EXPECT_EQ(rects.values.size(), 1U) << test.name;
	}
}

TEST_F(GeometryTest, ContentRectInsetsTheSidesWithHandles) {
	struct Case {
		std::optional<int> mask;
		QRectF content;
		QSizeF offset;
	};
	// Each side that has a handle loses 4 units, and the offset is the total lost: 100 - 92 = 8
	// across. A corner handle counts for both of its sides, so two opposite corners inset all
	// four, the same as no mask at all.
	const Case cases[] = {
		{ std::nullopt, { 4, 4, 92, 42 }, { 8, 8 } },
		{ 0, { 0, 0, 100, 50 }, { 0, 0 } },
		{ DirectTop, { 0, 4, 100, 46 }, { 0, 4 } },
		{ DirectTopLeft | DirectBottomRight, { 4, 4, 92, 42 }, { 8, 8 } },
		{ DirectTopRight, { 0, 4, 96, 46 }, { 4, 4 } },
	};
	for (const auto &test : cases) {
		const auto item = add(QRectF(0, 0, 100, 50));
		item->mask = test.mask;
		EXPECT_EQ(item->contentRect(), test.content) << test.mask.value_or(-1);
		EXPECT_EQ(item->paintRect(), test.content);
		EXPECT_EQ(item->paintRectOffsetSize(), test.offset);
	}
}

TEST_F(GeometryTest, TopLeftIsTakenWithoutTheRotation) {
	const auto item = add(QRectF(0, 0, 100, 50), QPointF(10, 20));
	EXPECT_EQ(item->getTopLeft(), QPointF(10, 20));
	for (auto turn = 0; turn != 3; ++turn) {
		// The reported corner must be the same after each turn; the tolerance leaves room for
		// rounding in the rotation.
		item->rotate(true);
		const auto corner = item->getTopLeft();
		EXPECT_NEAR(corner.x(), 10., 1e-9) << turn;
		EXPECT_NEAR(corner.y(), 20., 1e-9) << turn;
	}
	// The rotated corner itself is elsewhere.
	EXPECT_NE(item->mapToScene(QPointF()), QPointF(10, 20));
}

TEST_F(GeometryTest, InitialHeightIsTheShorterLabelSideAt203Dpi) {
	state().labelSizeMm = QSizeF(50., 30.);
	EXPECT_EQ(Base::getInitHeight(), 239); // 30 mm = 239.76 dots.
	state().labelSizeMm = QSizeF(10., 70.);
	// The shorter side is now the width: 10 mm is 79.92 dots, cut to 79 and not rounded to 80.
	EXPECT_EQ(Base::getInitHeight(), 79);
}

TEST_F(GeometryTest, ClipboardBytesAreTheDumpedObject) {
	const auto item = add(QRectF(0, 0, 10, 10));
	item->object = json11::Json::object{
		{ "width", 10 },
		{ "type", 11 },
		{ "content", "a b" },
	};
	// The keys come out sorted and not in the order they were given above.
	EXPECT_EQ(
		item->toQByteArray(),
		QByteArray(R"({"content": "a b", "type": 11, "width": 10})"));
}

TEST_F(GeometryTest, ListConversionsKeepOrderAndDropOthers) {
	const auto first = add(QRectF(0, 0, 10, 10));
	const auto second = add(QRectF(0, 0, 10, 10));
	// Kept on the stack and never added to the scene, which would otherwise try to delete it.
	auto plain = QGraphicsRectItem(0, 0, 5, 5);
	// The plain rectangle and the null are dropped, and the rest keep the order of the list, not
	// the order in which they were created.
	const auto items = CovertBaseItems({ second, &plain, nullptr, first });
	EXPECT_EQ(items, (QList<Base*>{ second, first }));
	EXPECT_EQ(
		CovertBaseTQGraphicsItems({ first, nullptr, second }),
		(QList<QGraphicsItem*>{ first, second }));
}

TEST_F(GeometryTest, MultiSelectionFiresOnlyOnChange) {
	const auto item = add(QRectF(0, 0, 10, 10));
	const auto changes = Recorder<bool>(item->multiSelectionChanges());
	// The item starts unselected, so this first call is no change.
	item->setMultiSelection(false);
	item->setMultiSelection(true);
	item->setMultiSelection(true);
	item->setMultiSelection(false);
	EXPECT_EQ(changes.values, (std::vector<bool>{ true, false }));
}

TEST_F(GeometryTest, DestructionEndsStreamsAndUnlinksThePartner) {
	const auto main = add(QRectF(0, 0, 40, 20));
	const auto twin = addTwin(main);
	const auto rects = Recorder<QRectF>(twin->rectChanges());
	// Destroying a QGraphicsItem also takes it off its scene, so the scene will not delete it
	// again.
	delete twin;
	EXPECT_TRUE(rects.done);
	EXPECT_EQ(main->mirrorPartner(), nullptr);
	EXPECT_FALSE(main->isMirrorLinked());
	// The main item lives on without reaching the dead twin.
	main->setRect(QRectF(0, 0, 50, 20));
	main->setLocked(true);
	main->setIsFixedWidth(true);
	EXPECT_TRUE(main->isLocked());
}

} // namespace
