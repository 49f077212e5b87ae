/*
 * Drives a Scene through toolbar indexes and typed position and size values, then checks where
 * elements land and what the undo stack holds. Tests build elements through the fixture's helpers,
 * fire one change at a time, and read the result from the painted rects and from entries(). The
 * undo stack is shared by the steps of a test, so it is cleared before a step whose records are
 * counted. Refusals are read as notices through takeNotice(). The last test checks the stacking
 * order with real key presses in an editor window.
 */
#include "Graphics/widgets/Scene/scene.h"

#include "Graphics/items/item_qr_code.h"
#include "Graphics/items/item_rfid.h"
#include "Graphics/items/item_shape.h"
#include "Graphics/items/item_text.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/view.h"
#include "Util/code_util.h"
#include "support/editor_context_for_tests.h"
#include "support/editor_window.h"
#include "support/label_stock.h"
#include "support/scene_fixture.h"
#include "support/test_artifacts.h"
#include "ui/widgets/toast.h"

#include <QtCore/QPointer>
#include <QtCore/QResource>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QUndoStack>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using Graphics::Item::Base;
using Graphics::Scene;
using Graphics::Template;

// An element of any kind with a rect at the origin, its place given by
// its position, so its scene bounding rect is exactly what a test sets.
class Element final : public Base {
public:
	Element(int kind, QRectF rect, QSizeF minimum = {})
	: _kind(kind)
	, _minimum(minimum) {
		setRect(QRectF(QPointF(), rect.size()), false);
		setPos(rect.topLeft());
	}

	// The kind is just a number a test claims. An Element of kind Text is still no
	// Graphics::Item::Text, so code that casts by kind must not be reached with one.
	[[nodiscard]] int ID() const override {
		return _kind;
	}
	[[nodiscard]] QSizeF minimumSize() const override {
		return _minimum;
	}
	[[nodiscard]] int part() const override {
		return _part;
	}
	// Without a handle on a side the painted rect reaches that edge.
	void setPart(int part) {
		// Qt needs this call before the change, while the old bounds still hold; called
		// afterwards, the scene's index could keep stale bounds for the element.
		prepareGeometryChange();
		_part = part;
	}

private:
	int _kind = 0;
	QSizeF _minimum;
	// Handles on all four sides by default, so every element has the same inset between its
	// bounding and its painted rect. Aligning painted edges then aligns bounding edges too, unless
	// a test calls setPart().
	int _part = Graphics::Item::DirectTop
		| Graphics::Item::DirectLeft
		| Graphics::Item::DirectRight
		| Graphics::Item::DirectBottom;

};

// Mapping the rect, not its corners one by one, gives the upright rect around the element in scene
// coordinates, so left, right, top and bottom keep their meaning for a rotated element as well.
[[nodiscard]] QRectF Painted(const Base *item) {
	return item->mapRectToScene(item->paintRect());
}

// An editing scene with its view, over the editor seam of the tests, and
// a window for the notices.
class SceneArrangeTest : public Tests::SceneSuite {
protected:
	void SetUp() override {
		SceneSuite::SetUp();
		open(Graphics::Direction::Normal);
	}

	void open(Graphics::Direction direction) {
		SceneSuite::open(Tests::Stock(direction));
	}

	// Adds first and selects second, so the selection passes through the scene's own rules. The
	// scene owns the element from addItem() on, and the returned pointer is for looking at it
	// only.
	Element *element(int kind, QRectF rect, QSizeF minimum = {}) {
		const auto result = new Element(kind, rect, minimum);
		_scene->addItem(result);
		result->setSelected(true);
		return result;
	}
	// Selected before it joins the scene, past the selection rules that
	// keep an RFID element out of a multiple selection.
	Element *preselected(int kind, QRectF rect) {
		const auto result = new Element(kind, rect);
		result->setSelected(true);
		_scene->addItem(result);
		return result;
	}
	Element *shape(QRectF rect) {
		return element(Core::GraphicsType::Shape, rect);
	}
	// The stack goes first, because a recorded step may still refer to an element that is about to
	// be deleted. removeItem() hands ownership back to the caller, hence the delete.
	void clearScene() {
		stack().clear();
		for (const auto item : _scene->itemList(false)) {
			_scene->removeItem(item);
			delete item;
		}
	}
	// The undo texts from the first step on.
	[[nodiscard]] QStringList entries() const {
		// count() includes steps that were undone, so a text stays listed after undo() until the
		// stack is cleared or a new step replaces it.
		auto result = QStringList();
		for (auto i = 0; i != stack().count(); ++i) {
			result.push_back(stack().text(i));
		}
		return result;
	}
	// The notice shown since the last call, if any.
	[[nodiscard]] static QString takeNotice() {
		// Deleting the toast keeps it from being read again by the next call; with no toast the
		// delete is a no-op and the result is a null string, which compares equal to an empty one.
		const auto toast = Ui::Toast::Current();
		const auto result = toast ? toast->text() : QString();
		delete toast;
		return result;
	}
	[[nodiscard]] QRectF label() const {
		return _scene->sceneRect();
	}
	// Group 1 aligns to the label and group 2 aligns the elements to one another. With a single
	// element selected both groups work against the label.
	void align(ToolBar::Index index, int group) {
		_scene->onToolBarAlignClicked({ index, group });
	}

};

// Runs each of the six alignments in both groups from the same starting place. The edge function
// picks the same side or centre from the painted rect and from the label, so one comparison serves
// all cases.
TEST_F(SceneArrangeTest, OneElementAlignsToTheLabelInEitherGroup) {
	struct Case {
		ToolBar::Index index;
		QString text;
		// The painted edge that must land on the label's, and the label's.
		std::function<double(const QRectF&)> edge;
	};
	const auto cases = std::vector<Case>{
		{ ToolBar::MoveLeft, "Left-align item", &QRectF::left },
		{ ToolBar::MoveHorCenter, "Horizontally center align item",
			[](const QRectF &r) { return r.center().x(); } },
		{ ToolBar::MoveRight, "right-align item", &QRectF::right },
		{ ToolBar::MoveTop, "Top-align item", &QRectF::top },
		{ ToolBar::MoveVerCenter, "Vertically center align item",
			[](const QRectF &r) { return r.center().y(); } },
		{ ToolBar::MoveBottom, "Bottom-align item", &QRectF::bottom },
	};
	const auto item = shape(QRectF(37, 41, 60, 30));
	const auto start = item->pos();
	for (const auto &[index, text, edge] : cases) {
		for (const auto group : { 1, 2 }) {
			// Clearing matters for more than the count: repeated alignments can merge into one
			// step, and a step left from the previous round could swallow this one. The direct
			// setPos() that follows records nothing.
			stack().clear();
			item->setPos(start);
			align(index, group);
			// Offsets are single precision.
			EXPECT_NEAR(edge(Painted(item)), edge(label()), 1e-3)
				<< text.toStdString() << ' ' << group;
			EXPECT_EQ(entries(), QStringList{ text }) << group;
			stack().undo();
			EXPECT_EQ(item->pos(), start) << text.toStdString();
		}
	}

	// A locked element stays, and nothing is recorded.
	stack().clear();
	item->setLocked(true);
	align(ToolBar::MoveLeft, 1);
	EXPECT_EQ(item->pos(), start);
	EXPECT_EQ(stack().count(), 0);
}

TEST_F(SceneArrangeTest, SeveralElementsAlignAsABlockOrToTheirReference) {
	const auto a = shape(QRectF(100, 20, 60, 30));
	const auto b = shape(QRectF(40, 120, 80, 40));

	// Label group: one offset, the leftmost one touching the label.
	align(ToolBar::MoveLeft, 1);
	// The step's text tells the two modes apart: "label" when several elements move as a block,
	// "item" when elements align singly or to each other.
	EXPECT_EQ(entries(), QStringList{ "Left-align label" });
	EXPECT_NEAR(Painted(b).left(), label().left(), 1e-3);
	// The block keeps its inner distances: a started at x 100 and b at x 40, so the difference of
	// 60 must survive whatever offset was applied.
	EXPECT_DOUBLE_EQ(a->x() - b->x(), 60.);
	EXPECT_FALSE(Graphics::kEnabelElemAlign);

	// Element group, right: the greatest bounding right stays.
	stack().clear();
	a->setPos(100, 20);
	b->setPos(40, 120);
	// The bounding rights are 100 + 60 = 160 for a and 40 + 80 = 120 for b. So a is the reference
	// and stays, while b moves right by 40 to x 80.
	align(ToolBar::MoveRight, 2);
	EXPECT_EQ(entries(), QStringList{ "right-align item" });
	EXPECT_EQ(a->pos(), QPointF(100, 20));
	EXPECT_DOUBLE_EQ(Painted(b).right(), Painted(a).right());
	stack().undo();
	EXPECT_EQ(b->pos(), QPointF(40, 120));

	// A tie of bounding lefts: the topmost element is the reference,
	// told apart by painted lefts that differ.
	b->setPart(Graphics::Item::DirectTop
		| Graphics::Item::DirectRight
		| Graphics::Item::DirectBottom);
	// Each element takes its turn on top, so the check cannot pass by selection order or by
	// whichever painted edge lies farther left. Both bounding lefts are put back to 50 in every
	// round.
	for (const auto top : { b, a }) {
		stack().clear();
		a->setPos(50, 20);
		b->setPos(50, 120);
		// The painted lefts have to differ here. If they were equal, the final comparison would
		// hold no matter which element served as the reference.
		ASSERT_LT(Painted(b).left(), Painted(a).left());
		top->setZValue((top == a ? b : a)->zValue() + 1.);
		const auto other = (top == a) ? b : a;
		const auto reference = Painted(top).left();
		align(ToolBar::MoveLeft, 2);
		EXPECT_EQ(entries(), QStringList{ "Left-align item" });
		EXPECT_EQ(top->pos().x(), 50.);
		EXPECT_DOUBLE_EQ(Painted(other).left(), reference);
	}
}

// The centres coincide from the start, 100 + 30 and 110 + 20 both being 130, so the alignment
// moves nothing. It is recorded all the same, and the second click joins the first step instead of
// adding another.
TEST_F(SceneArrangeTest, CentringInPlaceStillRecordsAndRepeatsMerge) {
	const auto a = shape(QRectF(100, 20, 60, 30));
	const auto b = shape(QRectF(110, 120, 40, 40));
	ASSERT_DOUBLE_EQ(Painted(a).center().x(), Painted(b).center().x());

	align(ToolBar::MoveHorCenter, 2);
	align(ToolBar::MoveHorCenter, 2);
	EXPECT_EQ(entries(), QStringList{ "Horizontally center align item" });
	EXPECT_EQ(a->pos(), QPointF(100, 20));
	EXPECT_EQ(b->pos(), QPointF(110, 120));

	// Label group: the selection's centre goes to the label's centre.
	stack().clear();
	align(ToolBar::MoveVerCenter, 1);
	// The union of both painted rects is what gets centred, so neither element has to be centred
	// by itself.
	auto area = Painted(a) | Painted(b);
	EXPECT_NEAR(area.center().y(), label().center().y(), 1e-4);
	EXPECT_EQ(entries(), QStringList{ "Vertically center align label" });

	// Nothing selected: no alignment records anything.
	stack().clear();
	_scene->clearSelection();
	for (auto index = 11; index <= 18; ++index) {
		for (const auto group : { 1, 2 }) {
			align(ToolBar::Index(index), group);
		}
	}
	EXPECT_EQ(stack().count(), 0);
}

// A button names the side seen on screen, while the scene keeps its own axes. On a turned label
// "left" therefore becomes the scene's bottom: the undo text, the edge that moves and the stored
// vertical alignment all follow the scene's side. "Top" likewise ends up in the horizontal
// alignment.
TEST_F(SceneArrangeTest, TurnedLabelsAlignTheEdgeSeenOnScreen) {
	open(Graphics::Direction::Turned);
	const auto text = _scene->add<Graphics::Item::Text>(
		QPointF(60, 50),
		"A1",
		true,
		false,
		false,
		false);
	text->setSelected(true);
	ASSERT_TRUE(text->isMatchExcel());

	align(ToolBar::MoveLeft, 1);
	EXPECT_EQ(entries(), QStringList{ "Bottom-align item" });
	EXPECT_NEAR(Painted(text).bottom(), label().bottom(), 1e-3);
	EXPECT_EQ(text->verticalAlign(), 3);

	// The code is stored even when a locked element does not move.
	stack().clear();
	text->setLocked(true);
	align(ToolBar::MoveTop, 1);
	EXPECT_EQ(stack().count(), 0);
	EXPECT_EQ(text->horizontalAlign(), 1);
}

// The outer two elements stay and the gaps between neighbours are made equal. Nothing is recorded
// when the spacing is even already or when the first element reaches past all the others.
TEST_F(SceneArrangeTest, EqualSpacingSpreadsBetweenTheOuterElements) {
	struct Case {
		const char *name;
		std::vector<QRectF> rects;
		// Expected offsets along x; empty when nothing is recorded.
		std::vector<double> offsets;
	};
	// In "even" the span is 0 to 50 and the widths take 30, which leaves two gaps of 10, so the
	// middle one goes from 15 to 20. In "farthest moves to the end" the second element ends at 75
	// and closes the row: (75 - 80) / 2 is a gap of -2.5, and the third goes from 40 to 10 - 2.5 =
	// 7.5, an offset of -32.5.
	const auto cases = std::vector<Case>{
		{ "even", { { 0, 10, 10, 10 }, { 15, 60, 10, 10 }, { 40, 110, 10, 10 } },
			{ 0., 5., 0. } },
		{ "first spans the others",
			{ { 0, 10, 100, 10 }, { 10, 60, 10, 10 }, { 30, 110, 10, 10 } },
			{} },
		// The farthest-reaching one is taken as the last.
		{ "farthest moves to the end",
			{ { 0, 10, 10, 10 }, { 15, 60, 60, 10 }, { 40, 110, 10, 10 } },
			{ 0., 0., -32.5 } },
		{ "negative gap",
			{ { 0, 10, 30, 10 }, { 5, 60, 30, 10 }, { 20, 110, 30, 10 } },
			{ 0., 5., 0. } },
		{ "already even",
			{ { 0, 10, 10, 10 }, { 20, 60, 10, 10 }, { 40, 110, 10, 10 } },
			{} },
	};
	for (const auto &[name, rects, offsets] : cases) {
		// shape() leaves its element selected, so elements of an earlier case would take part in
		// this spacing if they stayed.
		clearScene();
		auto items = std::vector<Element*>();
		for (const auto &rect : rects) {
			items.push_back(shape(rect));
		}
		align(ToolBar::HorizontalEquidistant, 2);
		if (offsets.empty()) {
			EXPECT_EQ(stack().count(), 0) << name;
			continue;
		}
		EXPECT_EQ(entries(), QStringList{ "Horizontal equidistant" }) << name;
		for (auto i = 0; i != int(items.size()); ++i) {
			EXPECT_DOUBLE_EQ(items[i]->x(), rects[i].x() + offsets[i])
				<< name << ' ' << i;
			// Spacing along x must leave y alone, even though the elements sit at different
			// heights.
			EXPECT_DOUBLE_EQ(items[i]->y(), rects[i].y()) << name;
		}
		stack().undo();
		for (auto i = 0; i != int(items.size()); ++i) {
			EXPECT_EQ(items[i]->pos(), rects[i].topLeft()) << name;
		}
	}

	// Vertically, by the table's index, and not with a locked element.
	stack().clear();
	// The three elements of the last case are still selected, at x 0, 20 and 40. Swapping x and y
	// turns that row into a column at y 0, 20 and 40, ready for the vertical check.
	const auto middle = static_cast<Element*>(_scene->selectedItemList(false)[1]);
	for (const auto item : _scene->selectedItemList(false)) {
		item->setPos(item->y(), item->x());
		static_cast<Element*>(item)->setRect(QRectF(0, 0, 10, 10), false);
	}
	// Moves the middle element off the even place. The span is 0 to 50 with 30 taken up, so the
	// gaps are 10 and it must return to 20.
	middle->setY(15);
	_scene->onToolBarClicked(ToolBar::VerticalEquidistant);
	EXPECT_EQ(entries(), QStringList{ "Vertical equidistant" });
	EXPECT_DOUBLE_EQ(middle->y(), 20.);

	stack().clear();
	middle->setY(15);
	// One locked element among the three is enough to call off the whole spacing, since an even
	// result would need it to move.
	middle->setLocked(true);
	_scene->onToolBarClicked(ToolBar::VerticalEquidistant);
	EXPECT_EQ(stack().count(), 0);
}

// Checks the same alignment twice, by geometry and by pixels, so a painted outline that disagrees
// with paintRect() shows up too.
TEST_F(SceneArrangeTest, AnAlignmentResultLooksRight) {
	const auto rects = { QRectF(0, 0, 120, 40), QRectF(0, 0, 60, 50), QRectF(0, 0, 90, 30) };
	const auto places = { QPointF(30, 20), QPointF(150, 90), QPointF(80, 170) };
	auto shapes = std::vector<Graphics::Item::Shape*>();
	// Walks the places in step with the rects, so both lists must have the same length; a longer
	// rect list would read past the end of the places.
	auto place = places.begin();
	for (const auto &rect : rects) {
		const auto shape = _scene->addShape(*place++);
		shape->setRect(rect);
		shapes.push_back(shape);
	}
	for (const auto shape : shapes) {
		shape->setSelected(true);
	}
	// Drops whatever was recorded while the shapes were being set up, so the alignment is the only
	// step counted.
	stack().clear();
	align(ToolBar::MoveRight, 2);
	ASSERT_EQ(stack().count(), 1);
	// The second shape reaches farthest, 150 + 60 = 210 against 150 and 170, so it is the
	// reference and its right edge is the shared one.
	const auto right = Painted(shapes[1]).right();
	for (const auto shape : shapes) {
		EXPECT_DOUBLE_EQ(Painted(shape).right(), right);
	}

	// Rendering comes after the selection is dropped, so that selection marks do not count as ink.
	_scene->clearSelection();
	_scene->updateSelectionBound();
	// The image has one pixel for each scene unit, so a scene coordinate less the label's left or
	// top is directly a pixel column or row.
	auto image = QImage(
		label().size().toSize(),
		QImage::Format_ARGB32_Premultiplied);
	image.fill(Qt::white);
	{
		// The painter lives in its own block, so it has finished with the image before the image
		// is saved and read.
		auto painter = QPainter(&image);
		_scene->render(&painter, QRectF(image.rect()), label());
	}
	Tests::SaveArtifact(image, "scene_right_aligned");
	// Each outline has ink just inside the shared right edge, none past it.
	const auto white = QColor(Qt::white).rgb();
	// Scans columns x0 to x1 of one row, both ends included. The whole range has to lie inside the
	// image, since pixel() has no valid answer outside it.
	const auto inked = [&](int x0, int x1, int y) {
		for (auto x = x0; x <= x1; ++x) {
			if (image.pixel(x, y) != white) {
				return true;
			}
		}
		return false;
	};
	const auto edge = int(std::round(right - label().left()));
	for (const auto shape : shapes) {
		const auto y = int(Painted(shape).center().y() - label().top());
		// The row runs through the middle of each shape, where it crosses the right side of the
		// outline. Column edge + 1 is left out of both checks, as rounding or antialiasing may
		// tint it.
		EXPECT_TRUE(inked(edge - 4, edge, y));
		EXPECT_FALSE(inked(edge + 2, edge + 12, y));
	}
}

// A typed change carries the field, the old value and the new value; 1 is x, 2 is y, 3 is width
// and 4 is height. A position moves every selected element by new minus old, not to the typed
// value itself.
TEST_F(SceneArrangeTest, TypedPositionMovesTheSelectionAsOneStep) {
	const auto items = std::vector<Element*>{
		shape(QRectF(10, 10, 30, 30)),
		shape(QRectF(60, 50, 30, 30)),
		shape(QRectF(110, 90, 30, 30)),
	};
	// 100 - 80 moves each element by 20, so the first goes from x 10 to 30 and the third from 110
	// to 130.
	_scene->baseInfoChanged({ 1, 80., 100. });
	EXPECT_EQ(entries(), QStringList{ "Move item" });
	EXPECT_EQ(items[0]->pos(), QPointF(30, 10));
	EXPECT_EQ(items[2]->pos(), QPointF(130, 90));

	// A further change of x joins the open step. The second element has now moved 20 + 10, from 60
	// to 90, and a single undo takes back both.
	_scene->baseInfoChanged({ 1, 100., 110. });
	EXPECT_EQ(stack().count(), 1);
	EXPECT_EQ(items[1]->pos(), QPointF(90, 50));
	stack().undo();
	EXPECT_EQ(items[1]->pos(), QPointF(60, 50));

	// Y, and a locked element listed but kept in its place.
	stack().clear();
	items[0]->setLocked(true);
	// 32 - 40 is an offset of -8, so the free elements go from y 50 to 42 and from 90 to 82, which
	// is the place checked again below.
	_scene->baseInfoChanged({ 2, 40., 32. });
	EXPECT_EQ(items[0]->pos(), QPointF(10, 10));
	EXPECT_EQ(items[1]->pos(), QPointF(60, 42));

	// Other field kinds and values that are not numbers do nothing.
	stack().clear();
	const auto nan = std::numeric_limits<double>::quiet_NaN();
	const auto inf = std::numeric_limits<double>::infinity();
	// The list also holds a width of 0 and a height of -5: sizes must be greater than zero, while
	// the same numbers would be fine as positions.
	for (const auto &change : std::vector<std::tuple<int, double, double>>{
			{ 0, 1., 2. }, { 5, 1., 2. }, { -1, 1., 2. },
			{ 1, 1., nan }, { 2, inf, 3. }, { 3, 30., 0. },
			{ 4, 30., -5. }, { 3, 30., inf }, { 4, 30., nan } }) {
		_scene->baseInfoChanged(change);
	}
	EXPECT_EQ(stack().count(), 0);
	EXPECT_EQ(items[2]->pos(), QPointF(110, 82));
	EXPECT_EQ(items[2]->boundingRect().size(), QSizeF(30, 30));

	_scene->clearSelection();
	_scene->baseInfoChanged({ 1, 0., 10. });
	_scene->baseInfoChanged({ 3, 30., 10. });
	EXPECT_EQ(stack().count(), 0);
}

// Pictures and stickers scale both sides together, by the proportion of their minimum size; shapes
// change just the side that was typed.
TEST_F(SceneArrangeTest, TypedSizesKeepTheProportionsOfTheirKind) {
	using namespace Core;
	struct Case {
		const char *name;
		int kind;
		QSizeF size;
		QSizeF minimum;
		int field;
		double value;
		QSizeF expected;
	};
	// For "picture height" the proportion is 40 : 20, so a height of 30 gives a width of 60. For
	// "no minimum" it is the element's 90 : 30, so a height of 60 gives 180. With a height of 0 no
	// proportion can be formed, and the width alone changes.
	const auto cases = std::vector<Case>{
		{ "picture width", GraphicsType::Picture, { 80, 40 }, { 40, 20 },
			3, 100., { 100, 50 } },
		{ "picture height", GraphicsType::Picture, { 80, 40 }, { 40, 20 },
			4, 30., { 60, 30 } },
		{ "sticker width", GraphicsType::Sticker, { 80, 40 }, { 40, 20 },
			3, 60., { 60, 30 } },
		// No minimum height: the element's own proportion holds.
		{ "no minimum", GraphicsType::Picture, { 90, 30 }, { 40, 0 },
			4, 60., { 180, 60 } },
		{ "no height at all", GraphicsType::Picture, { 90, 0 }, { 0, 0 },
			3, 60., { 60, 0 } },
		{ "shape width", GraphicsType::Shape, { 80, 40 }, { 0, 0 },
			3, 120., { 120, 40 } },
		{ "shape height", GraphicsType::Shape, { 80, 40 }, { 0, 0 },
			4, 70., { 80, 70 } },
	};
	for (const auto &c : cases) {
		// The elements of earlier cases stay in the scene, but a typed size goes to every selected
		// element, so they must not stay selected.
		_scene->clearSelection();
		stack().clear();
		const auto item = element(
			c.kind,
			QRectF(QPointF(20, 20), c.size),
			c.minimum);
		// The old value is given as 0 because a size is set to the typed value, unlike a position,
		// where the difference counts.
		_scene->baseInfoChanged({ c.field, 0., c.value });
		EXPECT_EQ(item->boundingRect().size(), c.expected) << c.name;
		EXPECT_EQ(item->pos(), QPointF(20, 20)) << c.name;
		EXPECT_EQ(entries(), QStringList{ "Change size" }) << c.name;
		stack().undo();
		EXPECT_EQ(item->boundingRect().size(), c.size) << c.name;
	}
}

// A QR code stays square, so a typed height of 90 sets the width to 90 as well. In the other
// format the width follows from the typed height by the proportion of the minimum size.
TEST_F(SceneArrangeTest, TypedSizesOfCodesAndTheFixedWidthMark) {
	const auto qr = _scene->add<Graphics::Item::QrCode>(QPointF(20, 20));
	qr->setSelected(true);
	_scene->baseInfoChanged({ 4, 0., 90. });
	EXPECT_EQ(qr->boundingRect().size(), QSizeF(90, 90));

	stack().clear();
	qr->setFormat(Graphics::Item::Pdf417Format);
	const auto minimum = qr->minimumSize();
	// The next line divides by this height.
	ASSERT_GT(minimum.height(), 0.);
	const auto r = minimum.width() / minimum.height();
	_scene->baseInfoChanged({ 4, 0., 50. });
	EXPECT_EQ(stack().count(), 1);
	const auto size = qr->boundingRect().size();
	// The symbol keeps its own height for the width it is given.
	EXPECT_NEAR(size.width(), r * 50., 1e-9);

	// A width typed on a shape fixes its width, a height clears it.
	_scene->clearSelection();
	stack().clear();
	const auto shape = _scene->addShape(QPointF(100, 100));
	shape->setSelected(true);
	ASSERT_FALSE(shape->isFixedWidth());
	const auto height = shape->boundingRect().height();
	_scene->baseInfoChanged({ 3, 0., 150. });
	EXPECT_TRUE(shape->isFixedWidth());
	EXPECT_EQ(shape->boundingRect().width(), 150.);
	EXPECT_EQ(shape->boundingRect().height(), height);
	// This does not merge with the width step before it, so each undo below brings back one state
	// of the fixed-width mark: first set, then clear.
	_scene->baseInfoChanged({ 4, 0., 77. });
	EXPECT_FALSE(shape->isFixedWidth());
	EXPECT_EQ(shape->boundingRect().height(), 77.);
	stack().undo();
	EXPECT_TRUE(shape->isFixedWidth());
	stack().undo();
	EXPECT_FALSE(shape->isFixedWidth());
	EXPECT_NE(shape->boundingRect().width(), 150.);

	// One step per element; a locked element keeps its size.
	stack().clear();
	// The shape from above is still selected, so together with the code two elements are free to
	// change, and the locked one adds no third step.
	qr->setSelected(true);
	const auto locked = element(
		Core::GraphicsType::Shape,
		QRectF(200, 20, 40, 40));
	locked->setLocked(true);
	_scene->baseInfoChanged({ 3, 0., 60. });
	EXPECT_EQ(entries(), (QStringList{ "Change size", "Change size" }));
	EXPECT_EQ(locked->boundingRect().size(), QSizeF(40, 40));
}

// One unsuitable element refuses the turn for the whole selection: a notice appears, nothing is
// recorded, and the elements that could have turned stay as they are too.
TEST_F(SceneArrangeTest, TurnsRefuseLockedTablesAndRfidInEitherDirection) {
	struct Case {
		const char *name;
		std::function<void()> prepare;
		QString notice;
	};
	// The second case holds a table as well as an RFID element and expects the table's notice,
	// which fixes the order in which the reasons are looked at.
	const auto cases = std::vector<Case>{
		{ "locked", [&] {
			shape(QRectF(10, 10, 40, 40));
			shape(QRectF(90, 10, 40, 40))->setLocked(true);
		}, "Elements locked" },
		{ "table and RFID", [&] {
			_scene->addRfid()->setSelected(true);
			preselected(Core::GraphicsType::Table, QRectF(90, 10, 40, 40));
			preselected(Core::GraphicsType::Shape, QRectF(10, 10, 40, 40));
			// Inside a lambda a failed ASSERT ends the lambda alone, so the test goes on with the
			// wrong selection and later checks may fail along with this one.
			ASSERT_EQ(_scene->selectedItemList(false).size(), 3);
		}, "Table rotation not supported" },
		{ "RFID", [&] {
			_scene->addRfid()->setSelected(true);
		}, "Rotation not supported for RFID" },
	};
	for (const auto &[name, prepare, notice] : cases) {
		for (const auto index : { ToolBar::Rotate, ToolBar::Anticlockwise }) {
			clearScene();
			prepare();
			const auto selected = _scene->selectedItemList(false);
			_scene->onToolBarClicked(index);
			EXPECT_EQ(takeNotice(), notice) << name << ' ' << index;
			EXPECT_EQ(stack().count(), 0) << name;
			for (const auto item : selected) {
				EXPECT_EQ(item->rotation(), 0.) << name;
			}
		}
	}
}

TEST_F(SceneArrangeTest, QuarterTurnsAreOneStepEach) {
	const auto item = _scene->addShape(QPointF(60, 40));
	_scene->clearSelection();
	stack().clear();
	item->setSelected(true);
	const auto centre = item->sceneBoundingRect().center();
	for (auto i = 0; i != 4; ++i) {
		_view->setSaved(true);
		_scene->onToolBarClicked(ToolBar::Rotate);
		// The angle wraps, so the four turns give 90, 180, 270 and 0 instead of 360. Marking the
		// view saved before each turn shows that every single one marks it unsaved.
		EXPECT_EQ(item->rotation(), 90. * ((i + 1) % 4)) << i;
		EXPECT_FALSE(_view->isSaved()) << i;
	}
	EXPECT_EQ(entries(), (QStringList{ "Rotate", "Rotate", "Rotate", "Rotate" }));
	// Turning is about the element's centre, so four turns may leave no more than rounding behind.
	EXPECT_NEAR(item->sceneBoundingRect().center().x(), centre.x(), 1e-6);
	EXPECT_NEAR(item->sceneBoundingRect().center().y(), centre.y(), 1e-6);
	stack().undo();
	EXPECT_EQ(item->rotation(), 270.);
	stack().redo();

	// The redo has put the angle back to 0, and a turn the other way from there gives 270, not
	// -90.
	_scene->onToolBarClicked(ToolBar::Anticlockwise);
	EXPECT_EQ(item->rotation(), 270.);
	EXPECT_EQ(takeNotice(), QString());

	// Nothing selected records nothing.
	_scene->clearSelection();
	_scene->onToolBarClicked(ToolBar::Rotate);
	_scene->onToolBarClicked(ToolBar::Anticlockwise);
	// Four clockwise turns and one back make five; the clicks without a selection add none.
	EXPECT_EQ(stack().count(), 5);
}

// Selecting an element together with its twin still gives one step for the whole selection, and
// undo and redo switch all three locks at once.
TEST_F(SceneArrangeTest, LockingIsOneStepThatTwinsFollow) {
	const auto a = _scene->addShape(QPointF(30, 30));
	const auto b = _scene->addShape(QPointF(150, 60));
	const auto twin = _scene->addMirrorItem(a);
	ASSERT_NE(twin, nullptr);
	_scene->clearSelection();
	stack().clear();
	a->setSelected(true);
	b->setSelected(true);
	twin->setSelected(true);
	_view->setSaved(true);

	_scene->onToolBarClicked(ToolBar::Lock);
	EXPECT_EQ(entries(), QStringList{ "Lock item" });
	EXPECT_FALSE(_view->isSaved());
	// A function rather than a value, so that each comparison reads the locks afresh after the
	// undo, redo or unlock before it.
	const auto locked = [&] {
		return std::vector<bool>{
			a->isLocked(),
			b->isLocked(),
			twin->isLocked(),
		};
	};
	EXPECT_EQ(locked(), std::vector<bool>(3, true));
	stack().undo();
	EXPECT_EQ(locked(), std::vector<bool>(3, false));
	stack().redo();
	EXPECT_EQ(locked(), std::vector<bool>(3, true));

	_scene->onToolBarClicked(ToolBar::UnLock);
	EXPECT_EQ(entries(), (QStringList{ "Lock item", "Unlock item" }));
	EXPECT_EQ(locked(), std::vector<bool>(3, false));

	_scene->clearSelection();
	_view->setSaved(true);
	_scene->onToolBarClicked(ToolBar::Lock);
	_scene->onToolBarClicked(ToolBar::UnLock);
	// With nothing selected the clicks must neither add a step nor touch the saved mark, which was
	// set just before them.
	EXPECT_EQ(stack().count(), 2);
	EXPECT_TRUE(_view->isSaved());
}

TEST_F(SceneArrangeTest, MirrorSwitchesTwinsOnAndOff) {
	const auto item = _scene->addShape(QPointF(40, 30));
	_scene->clearSelection();
	stack().clear();
	item->setSelected(true);

	_scene->onToolBarClicked(ToolBar::Mirror);
	EXPECT_EQ(entries(), QStringList{ "Mirror item" });
	// A QPointer turns null if the twin is deleted. Switching the mirror off may delete the twin
	// or just take it out of the scene, and the check further down accepts both.
	const QPointer<Base> twin = item->mirrorPartner();
	ASSERT_TRUE(twin);
	EXPECT_EQ(twin->scene(), _scene.get());
	EXPECT_TRUE(twin->getIsMirrorSelected());
	EXPECT_EQ(std::fmod(twin->rotation(), 360.), 180.);
	// The twin is the element turned by 180 degrees about the label's centre, so the midpoint of
	// the two painted centres has to be that centre.
	const auto middle = (Painted(item).center() + Painted(twin).center()) / 2.;
	EXPECT_NEAR(middle.x(), label().center().x(), 1e-6);
	EXPECT_NEAR(middle.y(), label().center().y(), 1e-6);

	// The twin alone: nothing to do.
	_scene->clearSelection();
	twin->setSelected(true);
	_scene->onToolBarClicked(ToolBar::Mirror);
	EXPECT_EQ(stack().count(), 1);

	// An element with its shown twin and one without: only that one.
	const auto other = _scene->addShape(QPointF(200, 120));
	_scene->clearSelection();
	stack().clear();
	item->setSelected(true);
	twin->setSelected(true);
	other->setSelected(true);
	// The twin already shown is kept, not switched off, because one selected element still lacks a
	// twin. Removal happens when the selection has no such element left, as in the next block.
	_scene->onToolBarClicked(ToolBar::Mirror);
	EXPECT_EQ(entries(), QStringList{ "Mirror item" });
	EXPECT_EQ(item->mirrorPartner(), twin.data());
	ASSERT_NE(other->mirrorPartner(), nullptr);

	// Element and twin selected: the twin goes, undo brings it back.
	_scene->clearSelection();
	stack().clear();
	item->setSelected(true);
	twin->setSelected(true);
	_scene->onToolBarClicked(ToolBar::Mirror);
	EXPECT_EQ(entries(), QStringList{ "Mirror item" });
	EXPECT_EQ(item->mirrorPartner(), nullptr);
	EXPECT_TRUE(item->mirrorId().isEmpty());
	EXPECT_TRUE(!twin || !twin->scene());
	stack().undo();
	ASSERT_NE(item->mirrorPartner(), nullptr);
	EXPECT_EQ(item->mirrorPartner()->scene(), _scene.get());

	// A twin taken out of the scene is made anew.
	const auto gone = other->mirrorPartner();
	// After this the element still has a partner, but one without a scene. The test owns the
	// removed twin from here on.
	_scene->removeItem(gone);
	_scene->clearSelection();
	stack().clear();
	other->setSelected(true);
	_scene->onToolBarClicked(ToolBar::Mirror);
	EXPECT_EQ(entries(), QStringList{ "Mirror item" });
	ASSERT_NE(other->mirrorPartner(), nullptr);
	// The removed twin is still alive at this point, so the new one cannot have been given the
	// same address and the comparison is meaningful.
	EXPECT_NE(other->mirrorPartner(), gone);
	EXPECT_EQ(other->mirrorPartner()->scene(), _scene.get());
	// Cleared before the delete, so no step is left that could refer to the twin.
	stack().clear();
	delete gone;
}

// Works as for turning: a single table, RFID or locked element stops the mirror for the whole
// selection.
TEST_F(SceneArrangeTest, MirrorRefusesTablesRfidAndLockedElements) {
	struct Case {
		const char *name;
		std::function<void()> prepare;
		QString notice;
	};
	const auto cases = std::vector<Case>{
		{ "table", [&] {
			_scene->addShape(QPointF(10, 10))->setSelected(true);
			preselected(Core::GraphicsType::Table, QRectF(90, 10, 40, 40));
			ASSERT_EQ(_scene->selectedItemList(false).size(), 2);
		}, "Table mirroring not supported" },
		{ "RFID", [&] {
			_scene->addRfid()->setSelected(true);
			preselected(Core::GraphicsType::Shape, QRectF(10, 10, 40, 40));
			ASSERT_EQ(_scene->selectedItemList(false).size(), 2);
		}, "Mirror not supported for RFID" },
		{ "locked", [&] {
			_scene->addShape(QPointF(10, 10))->setSelected(true);
			const auto locked = _scene->addShape(QPointF(90, 90));
			locked->setSelected(true);
			locked->setLocked(true);
		}, "Elements locked" },
	};
	for (const auto &[name, prepare, notice] : cases) {
		clearScene();
		prepare();
		// Counted after prepare(), so the later comparison shows whether the refused click added a
		// twin to the scene.
		const auto count = _scene->itemList(false).size();
		_scene->onToolBarClicked(ToolBar::Mirror);
		EXPECT_EQ(takeNotice(), notice) << name;
		EXPECT_EQ(stack().count(), 0) << name;
		EXPECT_EQ(_scene->itemList(false).size(), count) << name;
	}
}

TEST_F(SceneArrangeTest, BringingForwardStacksWithinTheLayer) {
	const auto add = [&](int kind, double z) {
		// The element is left unselected on purpose: selecting one alone raises it, which would
		// spoil the levels given here.
		const auto result = new Element(kind, QRectF(10, 10, 40, 40));
		result->setZValue(z);
		_scene->addItem(result);
		return result;
	};
	using namespace Core;
	const auto twin = _scene->addMirrorItem(_scene->addShape({ 90, 90 }));
	ASSERT_NE(twin, nullptr);
	const auto text = add(GraphicsType::Text, 2001.);
	const auto code = add(GraphicsType::QrCode, 2004.);
	const auto serial = add(GraphicsType::SerialNumber, 2002.);
	add(GraphicsType::Picture, 5000.);
	add(GraphicsType::Shape, 6000.);
	add(GraphicsType::Table, 7000.);

	// Texts, codes and serial numbers share a layer. Its highest level is the code's 2004, so the
	// text goes to 2005, and the picture, shape and table far above it are not counted.
	_scene->bringForward(text);
	EXPECT_EQ(text->zValue(), 2005.);
	// On top already, also when tied.
	_scene->bringForward(text);
	EXPECT_EQ(text->zValue(), 2005.);
	code->setZValue(2005.);
	_scene->bringForward(code);
	EXPECT_EQ(code->zValue(), 2005.);

	serial->setLocked(true);
	_scene->bringForward(serial);
	EXPECT_EQ(serial->zValue(), 2002.);

	// Pictures are a layer of their own: the highest other picture is at 5000, so this one goes to
	// 5001, still below the shape at 6000.
	const auto picture = add(GraphicsType::Picture, 1003.);
	_scene->bringForward(picture);
	EXPECT_EQ(picture->zValue(), 5001.);

	// The element of a twin takes its twin along.
	const auto main = twin->mirrorPartner();
	_scene->bringForward(main);
	EXPECT_EQ(main->zValue(), 7001.);
	EXPECT_EQ(twin->zValue(), 7001.);

	const auto rfid = _scene->addRfid();
	// Gives the RFID element a level it should not have, to show that bringing it forward puts it
	// back to 0 rather than on top.
	rfid->setZValue(3.);
	_scene->bringForward(rfid);
	EXPECT_EQ(rfid->zValue(), 0.);
	_scene->bringForward(nullptr);
}

// The program's editor window: the general editor's own position bar
// takes the arrow keys.
class StackingInTheWindowTest : public Tests::EditorWindowSuite {
protected:
	// The elements from the bottom to the top.
	[[nodiscard]] static std::vector<Base*> Stacked(Scene &scene) {
		auto result = std::vector<Base*>();
		for (const auto item : scene.itemList(false)) {
			result.push_back(static_cast<Base*>(item));
		}
		// A stable sort leaves elements of equal level in the order itemList() gives them, so two
		// calls can be compared as whole lists.
		std::stable_sort(result.begin(), result.end(), [](Base *a, Base *b) {
			return a->zValue() < b->zValue();
		});
		return result;
	}

};

TEST_F(StackingInTheWindowTest, SelectAllAndAnArrowKeepTheStackingOrder) {
	const auto view = open(
		"{\"layers\": [], \"size\": {\"width\": 60, \"height\": 40, "
		"\"labelName\": \"stock\"}, \"width\": 60, \"height\": 40}");
	ASSERT_NE(view, nullptr);
	auto &scene = *view->labelScene();
	for (const auto &text : { "first", "second", "third" }) {
		scene.addText(text, QPointF(20, 20));
	}
	scene.addByType(Core::GraphicsType(10), QPointF(20, 20));
	scene.clearSelection();
	const auto before = Stacked(scene);
	ASSERT_EQ(before.size(), 4u);
	ASSERT_EQ(before.back()->ID(), 10);

	// The key presses go to the view, so it takes the focus before they are sent.
	view->setFocus();
	QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
	EXPECT_EQ(scene.selectedItemList(true).size(), 4);
	// Selecting one element raises it, so raising them one by one during a select-all would
	// reshuffle the stack. Neither the selection, nor the move, nor its undo may do that.
	EXPECT_EQ(Stacked(scene), before);
	const auto position = before.front()->pos();
	QTest::keyClick(view, Qt::Key_Right);
	EXPECT_NE(before.front()->pos(), position);
	EXPECT_EQ(Stacked(scene), before);
	view->undoStack()->undo();
	EXPECT_EQ(Stacked(scene), before);

	// One element selected alone still comes to the top of its layer.
	scene.clearSelection();
	before.front()->setSelected(true);
	EXPECT_EQ(Stacked(scene).back(), before.front());
}

} // namespace
