/*
 * Checks that a command holding full before and after snapshots of label slots applies the after
 * set when pushed and the before set when undone. The fixture prepares the editor state and makes
 * the slots, Snap() builds each snapshot, and the tests push the command and read the result back
 * from the items. Selection is the delicate part: the command may change it for the items it names
 * and must leave the others alone.
 */
#include "command_fixture.h"

#include "Graphics/items/commands/bound_text_layout.h"

namespace {

using namespace Graphics::Item::Command;
using Graphics::Item::Text;
using Tests::Recorder;

class BoundTextLayoutTest : public Tests::CommandTest {
protected:
	BoundTextLayoutTest() {
		state().kind = 2;
		state().backgroundRect = QRectF(0., 0., 400., 240.);
	}

	// As the cable editor makes the slots of an empty label.
	Text *slot(Text::BoundSlot which, bool editable, const QString &text) {
		// The parameter named text hides the fixture method, so the call needs this->.
		const auto result = this->text(QPointF(), false, text);
		result->setEditable(editable);
		result->setBoundSlot(which);
		result->setRotation(0.);
		result->setBoundLayoutEnabled();
		result->setAutoPixelSize(true);
		result->setSelected(false);
		return result;
	}

	// The style is read from the item at the moment of the call, so a snapshot carries the look
	// the slot has right then, and edited is true in each.
	[[nodiscard]] static BoundTextLayout::Snapshot Snap(
			Text *item,
			double rotation,
			const QString &text,
			bool editable,
			bool selected) {
		auto result = BoundTextLayout::Snapshot();
		result.item = item;
		result.rotation = rotation;
		result.editable = editable;
		result.text = text;
		result.edited = true;
		result.selected = selected;
		result.style = item->captureBoundStyle();
		return result;
	}

};

TEST_F(BoundTextLayoutTest, AppliesSnapshotsAndSelectsOnlyWhatTheyAsk) {
	const auto first = slot(Text::BoundFirst, true, "One");
	const auto second = slot(Text::BoundSecond, true, "Two");
	const auto other = element(QPointF(300, 200));
	// This item is in no snapshot, so its selection must survive both push and undo.
	other->setSelected(true);
	first->setSelected(true);

	auto state = BoundTextLayout::State();
	state.before = {
		Snap(first, 0., "One", true, true),
		Snap(second, 0., "Two", true, false),
	};
	auto style = second->captureBoundStyle();
	style.bold = true;
	state.after = {
		Snap(first, 180., "One", true, false),
		Snap(second, 180., "Deux", true, true),
	};
	// Bold is set in this one snapshot, so it must arrive with the push and go with the undo.
	state.after[1].style = style;

	// Recording starts before the push. The first slot's text is "One" on both sides, so nothing
	// should be recorded.
	const auto firstTexts = Recorder<QString>(first->textChanges());
	stack.push(new BoundTextLayout(state, &scene, record()));
	EXPECT_EQ(first->rotation(), 180.);
	EXPECT_EQ(second->rotation(), 180.);
	EXPECT_EQ(second->text(), "Deux");
	EXPECT_TRUE(second->captureBoundStyle().bold);
	// An equal text does not reach the text control.
	EXPECT_TRUE(firstTexts.values.empty());
	EXPECT_FALSE(first->isSelected());
	EXPECT_TRUE(second->isSelected());
	EXPECT_TRUE(other->isSelected());
	// The restoring mark must be off again once the command is through.
	EXPECT_FALSE(first->isRestoring());
	EXPECT_EQ(calls, (std::vector<Call>{ { 75, Action::Redo } }));

	stack.undo();
	EXPECT_EQ(first->rotation(), 0.);
	EXPECT_EQ(second->text(), "Two");
	EXPECT_FALSE(second->captureBoundStyle().bold);
	EXPECT_TRUE(first->isSelected());
	EXPECT_FALSE(second->isSelected());
	EXPECT_TRUE(other->isSelected());
	EXPECT_EQ(calls.back(), Call(75, Action::Undo));
}

TEST_F(BoundTextLayoutTest, AnUnselectableItemStaysUnselected) {
	// A first slot that cannot be edited cannot be selected either.
	const auto locked = slot(Text::BoundFirst, false, "One");
	const auto second = slot(Text::BoundSecond, true, "Two");
	auto state = BoundTextLayout::State();
	// The snapshot asks for the locked slot to be selected, but Qt ignores setSelected(true) on an
	// item without ItemIsSelectable.
	state.after = {
		Snap(locked, 0., "One", false, true),
		Snap(second, 0., "Two", true, false),
	};
	stack.push(new BoundTextLayout(state, &scene, {}));
	EXPECT_FALSE(locked->flags() & QGraphicsItem::ItemIsSelectable);
	EXPECT_FALSE(locked->isSelected());
	EXPECT_FALSE(second->isSelected());
	EXPECT_FALSE(locked->editable());
}

} // namespace
