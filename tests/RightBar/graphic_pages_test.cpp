/*
 * Drives the right bar's line and shape pages through a real window. A test opens items built from
 * JSON fixtures, selects some so that a page binds to them, then acts on the page's controls and
 * compares the item's pen or kind, the undo stack and the control's own display. Two rules run
 * through the expectations: the width box shows the pen's width minus 2, and the first selected
 * item decides what the form displays while edits go to the unlocked items. Selection must come
 * before any use of the controls, since it is what binds the page.
 */
#include "RightBar/line.h"
#include "RightBar/shape.h"

#include "Graphics/items/item_line.h"
#include "Graphics/items/item_shape.h"
#include "RightBar/line_property.h"
#include "styles/style_RightBar.h"
#include "support/test_artifacts.h"
#include "text_pages_window.h"
#include "ui/widgets/label.h"
#include "ui/widgets/scroll_area.h"

#include <QtGui/QPen>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QUndoStack>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Graphics::Item::Line;
using Graphics::Item::Shape;
namespace Command = Graphics::Item::Command;

// Picks entry `index` of a box as the user does: the list's activation.
void Choose(Ui::ComboBox *box, int index) {
	// setCurrentIndex alone does not emit activated in Qt; that signal is reserved for the user's
	// choice. Both steps are needed: the first updates the display, the second is what makes the
	// page edit the items.
	box->setCurrentIndex(index);
	Q_EMIT box->activated(index);
}

// Types a text into the editable width box and commits it with Return.
void Type(Ui::ComboBox *box, const QString &text) {
	// lineEdit() is null for a box that is not editable. ASSERT_NE leaves only this helper, so the
	// calling test goes on to its own checks.
	const auto edit = box->lineEdit();
	ASSERT_NE(edit, nullptr);
	// Selecting the old text first makes the typed keys replace it instead of adding to it.
	edit->selectAll();
	QTest::keyClicks(edit, text);
	QTest::keyClick(edit, Qt::Key_Return);
}

class LinePageTest : public Tests::TextPagesWindow {
protected:
	[[nodiscard]] RightBar::Line *page() const {
		// Looks the page up on each call and yields null if it has another type. row()
		// dereferences the result unchecked, so tests call select() first.
		return dynamic_cast<RightBar::Line*>(
			panel()->getPage(RightBar::LinePage));
	}
	[[nodiscard]] RightBar::LineProperty *row() const {
		return page()->inner()->lineProperty();
	}
	// Position and rotation are forced over whatever the caller passes, while "locked" is only a
	// default. A test can therefore lock a line through changes, but sets its y through the
	// parameter.
	json11::Json::object line(
			double y,
			json11::Json::object changes = {}) {
		changes["y"] = y;
		changes["x"] = 4;
		changes["rotationAngle"] = 0;
		if (!changes.count("locked")) {
			changes["locked"] = false;
		}
		return element("line.json", std::move(changes));
	}

};

TEST_F(LinePageTest, WidthShowsPenMinusTwoAndChoosingPushesOneCommand) {
	const auto lines = open<Line>({ line(4, { { "thickness", 1 } }) });
	// Stops here on a wrong count, because the indexing below would otherwise run past the end of
	// the list.
	ASSERT_EQ(lines.size(), 1);
	const auto item = lines[0];
	ASSERT_TRUE(select({ item }, RightBar::LinePage));
	ASSERT_NE(page(), nullptr);
	ASSERT_EQ(item->pen().widthF(), 3.);
	EXPECT_EQ(row()->widthBox()->currentText(), "1");

	// Entry i stands for width i + 1: index 3 shows "4", and the pen becomes 4 + 2 = 6.
	Choose(row()->widthBox(), 3);
	ASSERT_EQ(stack()->count(), 1);
	EXPECT_EQ(stack()->command(0)->text(), "Change line width");
	EXPECT_EQ(item->pen().widthF(), 6.);
	EXPECT_EQ(row()->widthBox()->currentText(), "4");

	// An undo of the width refreshes only the width box.
	row()->styleBox()->setCurrentIndex(2);
	stack()->undo();
	EXPECT_EQ(item->pen().widthF(), 3.);
	EXPECT_EQ(row()->widthBox()->currentText(), "1");
	// Index 2 was put into the box without activated, so no command carries it. It survives only
	// if undoing the width leaves the style box alone.
	EXPECT_EQ(row()->styleBox()->currentIndex(), 2);
}

TEST_F(LinePageTest, TypedWidthsAreClampedAndNonNumbersIgnored) {
	const auto lines = open<Line>({ line(4, { { "thickness", 1 } }) });
	ASSERT_EQ(lines.size(), 1);
	const auto item = lines[0];
	ASSERT_TRUE(select({ item }, RightBar::LinePage));
	struct Case {
		const char *typed;
		double pen;
		int commands;
	};
	// The cases run in order on one item and one stack, so pen and command count carry over. Typed
	// numbers are limited to 1 through 10 before the 2 is added: 500 gives 10 + 2 = 12, 0 gives 1
	// + 2 = 3, 7 gives 9. "abc" leaves the pen at 3 and pushes nothing.
	const Case cases[] = {
		{ "abc", 3., 0 },
		{ "500", 12., 1 },
		{ "0", 3., 2 },
		{ "7", 9., 3 },
	};
	focus(row()->widthBox()->lineEdit());
	for (const auto &c : cases) {
		Type(row()->widthBox(), c.typed);
		EXPECT_EQ(item->pen().widthF(), c.pen) << c.typed;
		EXPECT_EQ(stack()->count(), c.commands) << c.typed;
	}
}

TEST_F(LinePageTest, StyleIndexFollowsThePenAndSkipsLockedLines) {
	// Patterns: 3 dash-dot, 0 solid; the list's indexes follow pen styles.
	const auto lines = open<Line>({
		line(4, { { "pattern", 3 } }),
		line(10, { { "pattern", 0 }, { "locked", true } }),
		line(16, { { "pattern", 1 } }),
	});
	ASSERT_EQ(lines.size(), 3);
	ASSERT_TRUE(select({ lines[0], lines[1], lines[2] }, RightBar::LinePage));
	EXPECT_EQ(lines[0]->pen().style(), Qt::DashDotLine);
	EXPECT_EQ(row()->styleBox()->currentIndex(), 3);
	// The locked second line does not disable the form, as the first selected line is unlocked.
	EXPECT_TRUE(page()->inner()->isEnabled());

	// One command covers both unlocked lines; the locked one between them keeps its solid pen.
	Choose(row()->styleBox(), 2);
	ASSERT_EQ(stack()->count(), 1);
	EXPECT_EQ(stack()->command(0)->text(), "Change line style");
	EXPECT_EQ(lines[0]->pen().style(), Qt::DotLine);
	EXPECT_EQ(lines[1]->pen().style(), Qt::SolidLine);
	EXPECT_EQ(lines[2]->pen().style(), Qt::DotLine);

	// An undo of the style refreshes only the style box.
	RightBar::ShowLineWidth(row()->widthBox(), QPen(QBrush(), 7));
	stack()->undo();
	EXPECT_EQ(row()->styleBox()->currentIndex(), 3);
	// The 5 comes from the unrelated pen shown above, 7 - 2. A refresh of both boxes would have
	// replaced it with the selected line's own width.
	EXPECT_EQ(row()->widthBox()->currentText(), "5");

	// Solid, none and custom pens show the solid entry.
	for (const auto style : { Qt::SolidLine, Qt::NoPen, Qt::CustomDashLine }) {
		// For the drawn styles the index is the Qt value minus 1, e.g. DashDotLine 4 gives 3.
		// NoPen (0) would give -1 and CustomDashLine (6) would give 5, one past DashDotDotLine's
		// 4, so both need to fall back to 0.
		EXPECT_EQ(RightBar::LineStyleIndexOfPen(QPen(style)), 0) << style;
	}
}

TEST_F(LinePageTest, ALockedFirstLineDisablesTheFormUntilUnlocked) {
	const auto lines = open<Line>({
		line(4, { { "locked", true } }),
		line(10),
	});
	ASSERT_EQ(lines.size(), 2);
	ASSERT_TRUE(select({ lines[0], lines[1] }, RightBar::LinePage));
	// The second line is unlocked, yet the form is disabled: the first line alone decides.
	EXPECT_FALSE(page()->inner()->isEnabled());
	// No new selection follows, so the form has to react to the line's own change of lock.
	lines[0]->setLocked(false);
	EXPECT_TRUE(page()->inner()->isEnabled());

	// A later binding ends the first line's subscription.
	ASSERT_TRUE(select({ lines[1] }, RightBar::LinePage));
	lines[0]->setLocked(true);
	EXPECT_TRUE(page()->inner()->isEnabled());
}

TEST_F(LinePageTest, SelectingScrollsToTheTopAndTheOpenListIsShown) {
	const auto lines = open<Line>({ line(4) });
	ASSERT_EQ(lines.size(), 1);
	ASSERT_TRUE(select({ lines[0] }, RightBar::LinePage));
	page()->resize(240, 120);
	QCoreApplication::processEvents();
	const auto bar = page()->scroll()->verticalScrollBar();
	// Scrolls only if the form overflows the 120 pixel height; with no overflow the bar has no
	// range and stays at 0.
	if (bar->maximum() > 0) {
		page()->scroll()->scrollToY(bar->maximum());
		EXPECT_GT(bar->value(), 0);
	}
	// Clearing first makes the next select() a new selection of the same line, not a repeat of the
	// current one.
	scene()->clearSelection();
	ASSERT_TRUE(select({ lines[0] }, RightBar::LinePage));
	EXPECT_EQ(bar->value(), 0);

	page()->resize(240, 400);
	QCoreApplication::processEvents();
	// The title's geometry is relative to the row, so the offsets of the row and the inner form
	// are added to place it within the page's shot.
	Tests::CheckWidgetShot(*page(), "right_bar_line_page", page()->size(), {
		{ row()->styleTitle()->text(), "Style",
			row()->styleTitle()->textColor, row()->styleTitle()->geometry()
				.translated(row()->pos() + page()->inner()->pos()) },
	});
	row()->styleBox()->showPopup();
	QCoreApplication::processEvents();
	// The list view sits inside a separate top-level popup, so its window() is grabbed rather than
	// the page.
	const auto popup = row()->styleBox()->listView()->window();
	Tests::SaveArtifact(popup->grab().toImage(), "right_bar_line_page_list");
	EXPECT_TRUE(popup->isVisible());
	row()->styleBox()->hidePopup();
}

class ShapePageTest : public Tests::TextPagesWindow {
protected:
	[[nodiscard]] RightBar::Shape *page() const {
		return dynamic_cast<RightBar::Shape*>(
			panel()->getPage(RightBar::ShapePage));
	}
	[[nodiscard]] RightBar::Shape::Inner *inner() const {
		return page()->inner();
	}
	// Works like the line helper, but places shapes along x and writes the kind as a string, the
	// form in which the layers hold it.
	json11::Json::object shape(
			double x,
			int kind,
			json11::Json::object changes = {}) {
		changes["x"] = x;
		changes["y"] = 4;
		changes["rotationAngle"] = 0;
		changes["shape"] = std::to_string(kind);
		if (!changes.count("locked")) {
			changes["locked"] = false;
		}
		return element("shape.json", std::move(changes));
	}

};

TEST_F(ShapePageTest, GridOrderAndPlaces) {
	const auto shapes = open<Shape>({ shape(4, 0) });
	ASSERT_EQ(shapes.size(), 1);
	ASSERT_TRUE(select({ shapes[0] }, RightBar::ShapePage));
	// Button position and kind value differ at the end: button 7 holds kind 8 (ellipse) and button
	// 8 holds kind 7 (diamond).
	const auto kinds = std::vector<int>{ 0, 1, 2, 3, 4, 5, 6, 8, 7 };
	const auto &st = st::shapePageStyle;
	for (auto i = 0; i != int(kinds.size()); ++i) {
		const auto button = inner()->kindButton(i);
		EXPECT_EQ(int(button->value()), kinds[i]) << i;
		// Rows have three buttons, so 0, 3 and 6 start at the left edge and the others are
		// measured from their left neighbour.
		if (i % 3 == 0) {
			EXPECT_EQ(button->x(), 2 * st.padding) << i;
		} else {
			const auto before = inner()->kindButton(i - 1);
			EXPECT_EQ(
				button->x(),
				before->x() + before->width() - 1 + st.buttonSpacing) << i;
		}
	}
	EXPECT_TRUE(inner()->kindButton(0)->isChecked());
	// Compares addresses, not contents: the button has to refer to the shared style object itself.
	EXPECT_EQ(&inner()->kindButton(7)->st(), &st.ellipseButton);
	EXPECT_EQ(&inner()->kindButton(8)->st(), &st.diamondButton);
	const auto &line = st::linePageStyle;
	const auto row = inner()->lineProperty();
	EXPECT_EQ(
		row->height(),
		row->styleTitle()->height() + line.labelSpacing + line.comboHeight
			+ line.groupSpacing
			+ row->widthTitle()->height() + line.labelSpacing
			+ line.comboHeight);
}

TEST_F(ShapePageTest, ChoosingAKindChangesAllUnlockedInOneCommand) {
	const auto shapes = open<Shape>({
		shape(4, 8),
		shape(30, 0),
	});
	ASSERT_EQ(shapes.size(), 2);
	const auto rects = QList<QRectF>{ shapes[0]->rect(), shapes[1]->rect() };
	ASSERT_TRUE(select({ shapes[0], shapes[1] }, RightBar::ShapePage));
	// The first shape's kind 8 is shown, at button 7, although the second shape is kind 0.
	EXPECT_TRUE(inner()->kindButton(7)->isChecked());
	clearEvents();

	// The checked kind: no event, no command.
	QTest::mouseClick(inner()->kindButton(7), Qt::LeftButton);
	EXPECT_EQ(stack()->count(), 0);
	EXPECT_TRUE(events().empty());

	QTest::mouseClick(inner()->kindButton(8), Qt::LeftButton);
	ASSERT_EQ(stack()->count(), 1);
	EXPECT_EQ(stack()->command(0)->text(), "Change shape");
	EXPECT_EQ(shapes[0]->shapeType(), Core::Diamond);
	EXPECT_EQ(shapes[1]->shapeType(), Core::Diamond);
	// Two shapes changed, but the choice is recorded as one event, just as it is one command.
	const auto recorded = events();
	ASSERT_EQ(recorded.size(), 1u);
	EXPECT_EQ(recorded[0], Tests::Event(
		"shape_switch", "菱形", "形状", ""));
	const auto layers = this->layers();
	auto diamonds = 0;
	for (const auto &layer : layers) {
		// json11's string_value() returns an empty string for a number, so this also checks that
		// the kind is saved as the string "7".
		if (layer["type"].int_value() == 11
			&& layer["shape"].string_value() == "7") {
			++diamonds;
		}
	}
	EXPECT_EQ(diamonds, 2);
	// Taken after the change and before the undo, so that redo can be compared with the exact
	// positions the command first produced.
	const auto moved = QList<QPointF>{ shapes[0]->pos(), shapes[1]->pos() };

	stack()->undo();
	EXPECT_EQ(shapes[0]->shapeType(), Core::Ellipse);
	EXPECT_EQ(shapes[1]->shapeType(), Core::Rectangle);
	EXPECT_EQ(shapes[0]->rect(), rects[0]);
	EXPECT_EQ(shapes[1]->rect(), rects[1]);
	EXPECT_TRUE(inner()->kindButton(7)->isChecked());
	// An undone command stays on the stack for redo, so count() is still 1; index() is what moves
	// back.
	EXPECT_EQ(stack()->count(), 1);
	stack()->redo();
	EXPECT_EQ(shapes[0]->pos(), moved[0]);
	EXPECT_EQ(shapes[1]->pos(), moved[1]);
	EXPECT_TRUE(inner()->kindButton(8)->isChecked());

	QCoreApplication::processEvents();
	Tests::SaveArtifact(
		_view->window()->grab().toImage(),
		"right_bar_shape_page_window");
}

TEST_F(ShapePageTest, AllLockedRecordsTheEventAndPushesNothing) {
	const auto shapes = open<Shape>({
		shape(4, 0, { { "locked", true } }),
	});
	ASSERT_EQ(shapes.size(), 1);
	ASSERT_TRUE(select({ shapes[0] }, RightBar::ShapePage));
	EXPECT_FALSE(inner()->isEnabled());
	clearEvents();
	// Sets the value on the group directly, since a mouse click would not get through the disabled
	// form. The event is recorded even though no unlocked shape is left to edit, and no command is
	// pushed.
	inner()->group()->setValue(Core::Diamond);
	EXPECT_EQ(stack()->count(), 0);
	EXPECT_EQ(events().size(), 1u);
	EXPECT_EQ(shapes[0]->shapeType(), Core::Rectangle);

	page()->resize(240, 600);
	QCoreApplication::processEvents();
	Tests::CheckWidgetShot(*page(), "right_bar_shape_page_locked", page()->size(), {
		{ inner()->title()->text(), "Select Shape",
			inner()->title()->textColor,
			inner()->title()->geometry().translated(inner()->pos()) },
	});
	// A lock from the tool bar's side reaches the form at once.
	shapes[0]->setLocked(false);
	EXPECT_TRUE(inner()->isEnabled());
}

TEST_F(ShapePageTest, LineStyleAndWidthFollowThePenAndUndo) {
	const auto shapes = open<Shape>({
		shape(4, 0, { { "pattern", 1 } }),
		shape(30, 0, { { "locked", true }, { "pattern", 0 } }),
	});
	ASSERT_EQ(shapes.size(), 2);
	// A pen of width 4.5 from the document.
	shapes[0]->setLineWidth(2.5);
	ASSERT_TRUE(select({ shapes[0], shapes[1] }, RightBar::ShapePage));
	const auto row = inner()->lineProperty();
	EXPECT_EQ(row->styleBox()->currentIndex(), 1);
	// 4.5 - 2 = 2.5 matches no whole-number entry, so the box shows it as text.
	EXPECT_EQ(row->widthBox()->currentText(), "2.5");

	Choose(row->styleBox(), 4);
	ASSERT_EQ(stack()->count(), 1);
	EXPECT_EQ(shapes[0]->pen().style(), Qt::DashDotDotLine);
	EXPECT_NE(shapes[1]->pen().style(), Qt::DashDotDotLine);

	Choose(row->widthBox(), 5);
	ASSERT_EQ(stack()->count(), 2);
	EXPECT_EQ(shapes[0]->pen().widthF(), 8.);
	stack()->undo();
	// Undo brings back the fractional width exactly, not the nearest entry of the list.
	EXPECT_EQ(shapes[0]->pen().widthF(), 4.5);
	EXPECT_EQ(row->widthBox()->currentText(), "2.5");
	EXPECT_EQ(row->styleBox()->currentIndex(), 4);
	stack()->undo();
	EXPECT_EQ(row->styleBox()->currentIndex(), 1);
	EXPECT_EQ(stack()->index(), 0);

	// A selection without shapes keeps the controls; edits reach nothing.
	page()->bind({});
	EXPECT_EQ(row->styleBox()->currentIndex(), 1);
	// Both commands are undone at this point, so a push would drop them and leave a count of 1. A
	// count still at 2 shows that nothing was pushed.
	Choose(row->styleBox(), 3);
	EXPECT_EQ(stack()->count(), 2);
}

TEST_F(ShapePageTest, AnEarlierShapeNoLongerReachesTheForm) {
	const auto shapes = open<Shape>({
		shape(4, 0),
		shape(30, 0, { { "pattern", 2 } }),
	});
	ASSERT_EQ(shapes.size(), 2);
	ASSERT_TRUE(select({ shapes[0] }, RightBar::ShapePage));
	ASSERT_TRUE(select({ shapes[1] }, RightBar::ShapePage));
	const auto row = inner()->lineProperty();
	EXPECT_EQ(row->styleBox()->currentIndex(), 2);
	// The first shape is no longer bound, so neither its lock nor its pattern may show in the
	// form, which now follows the second shape.
	shapes[0]->setLocked(true);
	shapes[0]->setLinePattern(4);
	EXPECT_TRUE(inner()->isEnabled());
	EXPECT_EQ(row->styleBox()->currentIndex(), 2);
	// A pen style outside dash ... dash-dot-dot reads as solid; a width
	// below 3 has no entry and shows its text.
	shapes[1]->setLinePattern(0);
	EXPECT_EQ(row->styleBox()->currentIndex(), 0);
	shapes[1]->setLineWidth(0);
	// The setter accepts 0, unlike typed text, which is raised to 1. The box follows the bound
	// shape's pen directly, with no command involved.
	EXPECT_EQ(row->widthBox()->currentText(), "0");
	// Calls the undo handler by hand on an empty stack; rereading the pen must give the same text.
	page()->onUndoCommand(Command::LineWidthId, Command::Action::Undo);
	EXPECT_EQ(row->widthBox()->currentText(), "0");
	EXPECT_EQ(stack()->count(), 0);
}

using PenPagesTest = Tests::TextPagesWindow;

// The line and shape pages share their boxes' wiring: a value set by code
// (as bind and undo do, or another page sharing the row) edits nothing,
// the user's choice edits the unlocked items once.
TEST_F(PenPagesTest, OnlyTheUsersChoiceEditsTheLineAndShapePages) {
	// Takes the object by value and returns the changed copy. Pattern 1 gives both items the same
	// starting index in the style box, and both are unlocked so that edits reach them.
	const auto place = [](json11::Json::object object, double x) {
		object["x"] = x;
		object["y"] = 4;
		object["rotationAngle"] = 0;
		object["locked"] = false;
		object["pattern"] = 1;
		return object;
	};
	const auto items = open<QGraphicsItem>({
		place(element("line.json"), 4),
		place(element("shape.json", { { "shape", "0" } }), 30),
	});
	ASSERT_EQ(items.size(), 2);
	const auto line = dynamic_cast<Line*>(items[0]);
	const auto shape = dynamic_cast<Shape*>(items[1]);
	ASSERT_NE(line, nullptr);
	ASSERT_NE(shape, nullptr);
	struct Case {
		const char *name;
		QGraphicsItem *item;
		int page;
		// The row and pen are functions so that they are evaluated inside the loop, after
		// select(), and the pen is read afresh for each comparison.
		Fn<RightBar::LineProperty*()> row;
		Fn<QPen()> pen;
	};
	const Case cases[] = {
		{ "line", line, RightBar::LinePage, [&] {
			return static_cast<RightBar::Line*>(
				panel()->getPage(RightBar::LinePage)
			)->inner()->lineProperty();
		}, [&] { return line->pen(); } },
		{ "shape", shape, RightBar::ShapePage, [&] {
			return static_cast<RightBar::Shape*>(
				panel()->getPage(RightBar::ShapePage)
			)->inner()->lineProperty();
		}, [&] { return shape->pen(); } },
	};
	for (const auto &c : cases) {
		ASSERT_TRUE(select({ c.item }, c.page)) << c.name;
		const auto row = c.row();
		// The stack is shared by both cases: the line starts at 0 and leaves 2 commands, so the
		// shape starts at 2. Counts are therefore checked relative to this value.
		const auto before = stack()->count();
		const auto pen = c.pen();
		ASSERT_EQ(row->styleBox()->currentIndex(), 1) << c.name;

		// None of these three calls emits activated, so the boxes now differ from the pen while
		// the item stays as it was.
		row->styleBox()->setCurrentIndex(3);
		row->widthBox()->setCurrentIndex(6);
		row->widthBox()->setCurrentText("5");
		EXPECT_EQ(stack()->count(), before) << c.name;
		EXPECT_EQ(c.pen().style(), pen.style()) << c.name;
		EXPECT_EQ(c.pen().widthF(), pen.widthF()) << c.name;

		Choose(row->styleBox(), 2);
		EXPECT_EQ(stack()->count(), before + 1) << c.name;
		EXPECT_EQ(c.pen().style(), Qt::DotLine) << c.name;
		// Index 4 is width 5, so the pen becomes 5 + 2 = 7. The choice must push a command
		// although the box already showed "5" from the code above.
		Choose(row->widthBox(), 4);
		EXPECT_EQ(stack()->count(), before + 2) << c.name;
		EXPECT_EQ(c.pen().widthF(), 7.) << c.name;
	}
}

} // namespace
