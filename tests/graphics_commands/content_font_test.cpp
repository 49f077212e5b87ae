/*
 * Tests the undo commands that change the content, font, spacing and highlight of text elements
 * and barcodes. Each test builds a list of old and new values per item, pushes a command over it
 * and reads the items back after undo and redo. Some commands apply their change when pushed and
 * notify at once, while text content and highlight edits are pushed after the fact and stay silent
 * until the first undo. The recorded calls tell the two apart. Several tests also cover the
 * placeholder, which has its own color and edited flag.
 */
#include "command_fixture.h"

#include "Graphics/items/commands/content.h"
#include "Graphics/items/commands/font.h"
#include "Graphics/items/commands/text_highlight.h"
#include "Graphics/items/item_bar_code.h"
#include "Graphics/items/item_text_control.h"
#include "lang/lang_keys.h"
#include "rpl/with_next.h"
#include "styles/style_Graphics.h"

#include <QtCore/QResource>
#include <QtGui/QFontMetrics>
#include <QtGui/QTextDocument>

namespace {

using namespace Graphics::Item::Command;
using Graphics::Item::BarCode;
using Graphics::Item::Text;

class PropertyCommandTest : public Tests::CommandTest {
protected:
	BarCode *barCode(QPointF position) {
		const auto result = new BarCode(position);
		scene.addItem(result);
		return result;
	}

	// Looked up through the language keys, so the tests hold whatever the wording is.
	[[nodiscard]] static QString Placeholder() {
		return tr::lng_draw_default_text(tr::now);
	}

	// A text element showing the grey placeholder.
	Text *placeholder(QPointF position) {
		const auto result = text(position, false, Placeholder());
		// Clears the edited flag explicitly, whatever the constructor made of the words.
		result->setIsEdited(false);
		return result;
	}

	// Command is named by the caller and State follows from the list. The command must be
	// constructible from the states, the scene and the callback.
	template <typename Command, typename State>
	void push(const QList<State> &states) {
		stack.push(new Command(states, &scene, record()));
	}

};

TEST_F(PropertyCommandTest, TextUndoToThePlaceholderRestoresItsLook) {
	const auto item = placeholder(QPointF(30, 40));
	const auto before = item->rect();
	// As the scene leaves it after typing in place.
	item->setPlainText("Hello there", true);
	item->setIsEdited(true);
	item->setRect(QRectF(
		before.topLeft(),
		QSizeF(before.width() + 60, item->rect().height())), false);
	const auto after = item->rect();
	// Deselected here so that the selection seen later can be put down to the command: the push
	// leaves it empty, the undo selects the item.
	item->setSelected(false);

	// Each side of the entry is a text, its edited flag and a rect, old state first.
	stack.push(new TextContent(
		{ { item, { Placeholder(), false, before }, { "Hello there", true, after } } },
		&scene,
		record()));

	// The push is silent: the scene applied the edit already.
	EXPECT_TRUE(calls.empty());
	EXPECT_EQ(item->text(), "Hello there");
	EXPECT_EQ(item->rect(), after);
	EXPECT_TRUE(selected().isEmpty());

	stack.undo();
	EXPECT_EQ(item->text(), Placeholder());
	EXPECT_FALSE(item->isEdited());
	EXPECT_EQ(item->defaultTextColor(), QColor(Qt::gray));
	// The old rect does not decide the width: it is worked out anew from the placeholder's words,
	// one handle size and the padding on both sides, then cut to a whole number. Were these 100, 6
	// and 4, the width would be 100 + 6 + 8 = 114. Corner and height do come from the old rect.
	const auto font = item->textControl()->document()->defaultFont();
	const auto width = int(QFontMetrics(font).horizontalAdvance(Placeholder())
		+ st::itemBorder.handleSize
		+ 2 * st::defaultTextItem.padding);
	EXPECT_EQ(item->rect().width(), width);
	EXPECT_EQ(item->rect().topLeft(), before.topLeft());
	EXPECT_EQ(item->rect().height(), before.height());
	EXPECT_EQ(calls, (std::vector<Call>{ { TextContentId, Action::Undo } }));
	EXPECT_EQ(selected(), QList<QGraphicsItem*>{ item });

	stack.redo();
	EXPECT_EQ(item->text(), "Hello there");
	EXPECT_TRUE(item->isEdited());
	EXPECT_EQ(item->defaultTextColor(), QColor(Qt::black));
	EXPECT_EQ(item->rect(), after);
}

// A text without a set width grows with its words: redo gives it back as
// the edit left it, its rect included, without pinning that width, or the
// next words would wrap.
TEST_F(PropertyCommandTest, TextRedoKeepsAFreeWidthFree) {
	const auto item = text(QPointF(30, 40), false, "Hi");
	ASSERT_FALSE(item->isFixedWidth());
	const auto before = item->rect();
	item->setText("Hi and more");
	// Taken while the text is in its own free layout, as the count to compare with after the redo.
	const auto lines = item->textControl()->document()->lineCount();
	// The rect the scene recorded need not be the one the text lays
	// itself out in again.
	const auto after = item->rect().adjusted(0, 0, -4, 0);
	// This rect is 4 narrower than the one the text chose itself, so a redo that just lays the
	// text out again would fail the rect check below.
	item->setRect(after, false);

	stack.push(new TextContent(
		{ { item, { "Hi", true, before }, { "Hi and more", true, after } } },
		&scene,
		record()));
	stack.undo();
	EXPECT_EQ(item->text(), "Hi");
	stack.redo();
	EXPECT_EQ(item->text(), "Hi and more");
	EXPECT_EQ(item->rect(), after);
	// The recorded rect is back, but it must not have become a set width. A pinned width would be
	// too narrow for the words and could raise the line count.
	EXPECT_FALSE(item->isFixedWidth());
	EXPECT_EQ(item->textControl()->document()->lineCount(), lines);

	// The next words widen the box instead of wrapping.
	item->setText("Hi and more and more");
	EXPECT_GT(item->rect().width(), after.width());
	EXPECT_EQ(item->textControl()->document()->lineCount(), lines);
}

TEST_F(PropertyCommandTest, TextUndoKeepsRealOldTextsAndTakesPlaceholderText) {
	const auto real = text(QPointF(0, 0), false, "New");
	const auto literal = text(QPointF(0, 100), false, "New");
	const auto rect = real->rect();
	const auto other = literal->rect();
	// The edited state says real text, but the old text is the placeholder.
	stack.push(new TextContent(
		{
			{ real, { "Old", true, rect }, { "New", true, rect } },
			{ literal, { Placeholder(), true, other }, { "New", true, other } },
		},
		&scene,
		record()));
	stack.undo();
	// An old text that differs from the placeholder comes back as real text, with its flag and
	// rect.
	EXPECT_EQ(real->text(), "Old");
	EXPECT_TRUE(real->isEdited());
	EXPECT_EQ(real->rect(), rect);
	// The flag in the old state was true, but the text equals the placeholder. The text decides,
	// so the flag ends up false.
	EXPECT_EQ(literal->text(), Placeholder());
	EXPECT_FALSE(literal->isEdited());
}

TEST_F(PropertyCommandTest, TextRedoOfAnEmptyingEditClearsTheTwin) {
	const auto item = text(QPointF(20, 20), false, "Words");
	const auto twin = text(QPointF(200, 120), false, "Words");
	const auto id = QStringLiteral("{twin}");
	// The pair is linked in both ways, by a shared id and by partner pointers in each direction.
	item->setMirrorId(id);
	twin->setMirrorId(id);
	item->setMirrorPartner(twin);
	twin->setMirrorPartner(item);
	twin->setIsMirrorSelected(true);
	// The twin has to start out as edited, or the check at the end would prove nothing.
	ASSERT_TRUE(twin->isEdited());

	const auto rect = item->rect();
	// The new state is an empty text with the flag off, as left by deleting all the words.
	stack.push(new TextContent(
		{ { item, { "Words", true, rect }, { QString(), false, rect } } },
		&scene,
		record()));
	// The redo under test needs an undo first, because the push stands for an edit the scene has
	// already made.
	stack.undo();
	EXPECT_EQ(item->text(), "Words");
	stack.redo();
	// An emptied text shows the placeholder in gray rather than staying blank.
	EXPECT_EQ(item->text(), Placeholder());
	EXPECT_FALSE(item->isEdited());
	EXPECT_EQ(item->defaultTextColor(), QColor(Qt::gray));
	// The entry names the main item alone, so the twin's flag must have been cleared through the
	// link.
	EXPECT_FALSE(twin->isEdited());
	EXPECT_EQ(calls.back(), Call(TextContentId, Action::Redo));
}

// All four rects and both old texts differ, so giving one barcode the state of the other would
// show.
TEST_F(PropertyCommandTest, BarCodeContentGivesEachItsOwnOldState) {
	const auto first = barCode(QPointF(10, 10));
	const auto second = barCode(QPointF(10, 120));
	first->setText("111");
	second->setText("222");
	const auto oldFirst = QRectF(0, 0, 170, 80);
	const auto oldSecond = QRectF(0, 0, 190, 90);
	const auto newFirst = QRectF(0, 0, 200, 80);
	const auto newSecond = QRectF(0, 0, 210, 95);

	stack.push(new BarCodeContent(
		{
			{ first, { "111", true, oldFirst }, { "98765", true, newFirst } },
			{ second, { "222", true, oldSecond }, { "98765", true, newSecond } },
		},
		&scene,
		record()));
	EXPECT_EQ(first->text(), "98765");
	EXPECT_EQ(second->text(), "98765");
	// Unlike a text edit, barcode content is applied by the push itself, which therefore notifies
	// as a redo.
	EXPECT_EQ(calls, (std::vector<Call>{ { BarCodeContentId, Action::Redo } }));

	stack.undo();
	EXPECT_EQ(first->text(), "111");
	EXPECT_EQ(second->text(), "222");
	EXPECT_EQ(first->rect(), oldFirst);
	EXPECT_EQ(second->rect(), oldSecond);
	stack.redo();
	EXPECT_EQ(second->text(), "98765");
	EXPECT_EQ(first->rect(), newFirst);
	EXPECT_EQ(second->rect(), newSecond);
	// Both barcodes end up selected, not just the last one in the list.
	EXPECT_EQ(selected().size(), 2);
}

TEST_F(PropertyCommandTest, BoldUndoRestoresEachItemsOwnValue) {
	const auto a = text(QPointF(0, 0), false);
	const auto b = text(QPointF(0, 60), false);
	const auto c = text(QPointF(0, 120), false);
	const auto code = barCode(QPointF(200, 10));
	a->setBold(true);
	c->setBold(true);
	// Old values are true, false, true and the new value is true for all. Undo must return to each
	// item's own value; switching all of them off would lose bold on the first and third.
	push<TextFontBold>(QList<FontBold::FontBoldState>{
		{ a, true, true },
		{ b, false, true },
		{ c, true, true },
		{ code, false, true },
	});
	EXPECT_TRUE(b->fontModel().isBold());
	// The text variant leaves the barcode alone.
	EXPECT_FALSE(code->fontModel().isBold());
	stack.undo();
	EXPECT_TRUE(a->fontModel().isBold());
	EXPECT_FALSE(b->fontModel().isBold());
	EXPECT_TRUE(c->fontModel().isBold());
	stack.redo();
	for (const auto item : { a, b, c }) {
		EXPECT_TRUE(item->fontModel().isBold());
	}
	EXPECT_EQ(calls, (std::vector<Call>{
		{ FontBoldId, Action::Redo },
		{ FontBoldId, Action::Undo },
		{ FontBoldId, Action::Redo },
	}));

	// The same check the other way round: the barcode variant changes the barcode and skips the
	// text element in its list.
	push<BarCodeFontItalic>(QList<FontItalic::FontItalicState>{
		{ code, false, true },
		{ a, false, true },
	});
	EXPECT_TRUE(code->fontModel().isItalic());
	EXPECT_FALSE(a->fontModel().isItalic());
	stack.undo();
	EXPECT_FALSE(code->fontModel().isItalic());
}

TEST_F(PropertyCommandTest, FamilyUndoMakesThePlaceholderBlack) {
	const auto item = placeholder(QPointF(10, 10));
	const auto family = item->fontModel().family();
	push<TextFontFamily>(QList<FontFamily::FontFamilyState>{
		{ item, family, "Serif" },
	});
	EXPECT_EQ(item->fontModel().family(), "Serif");
	// The flag is cleared again so that the undo is seen to set it.
	item->setIsEdited(false);
	stack.undo();
	EXPECT_EQ(item->fontModel().family(), family);
	// The words are still the placeholder's, yet undoing a family change leaves the item marked as
	// edited and black.
	EXPECT_TRUE(item->isEdited());
	EXPECT_EQ(item->defaultTextColor(), QColor(Qt::black));
}

TEST_F(PropertyCommandTest, LockedItemsKeepTheirFontAndLockedBarCodesTheirSize) {
	const auto item = text(QPointF(10, 10), false);
	const auto code = barCode(QPointF(200, 10));
	const auto family = item->fontModel().family();
	const auto codeFamily = code->fontModel().family();
	const auto size = code->fontModel().pixelSize();
	const auto align = code->textAlign();
	item->setLocked(true);
	code->setLocked(true);
	push<TextFontFamily>(QList<FontFamily::FontFamilyState>{
		{ item, family, "Serif" },
	});
	push<BarCodeFontFamily>(QList<FontFamily::FontFamilyState>{
		{ code, codeFamily, "Serif" },
	});
	// The inner braces fill the item with its old and new value. The members for automatic size
	// are left at their defaults.
	push<BarCodeFontSize>(QList<FontSize::FontSizeState>{
		{ { code, size, size + 10 } },
	});
	push<BarCodeFontAlign>(QList<FontAlign::FontAlignState>{
		{ code, align, Qt::AlignRight },
	});
	// All four commands were pushed, but none may touch a locked item. They stay on the stack all
	// the same.
	EXPECT_EQ(item->fontModel().family(), family);
	EXPECT_EQ(code->fontModel().family(), codeFamily);
	EXPECT_EQ(code->fontModel().pixelSize(), size);
	EXPECT_EQ(code->textAlign(), align);

	// Unlocking after the push shows that the lock is looked at on each run and not remembered
	// from the first one.
	code->setLocked(false);
	auto changes = 0;
	auto lifetime = rpl::lifetime();
	code->changes() | rpl::with_next([&] {
		++changes;
	}, lifetime);
	// The first undo takes back the alignment and the second the size, so the redo that follows is
	// the size command's. With the lock gone it now takes effect: the size grows by 10.
	stack.undo();
	stack.undo();
	stack.redo();
	EXPECT_EQ(code->fontModel().pixelSize(), size + 10);
	EXPECT_GE(changes, 1);
}

TEST_F(PropertyCommandTest, CableEditorSizeUndoRestoresAutomaticSize) {
	state().kind = 2;
	state().backgroundRect = QRectF(0., 0., 400., 240.);
	const auto item = text(QPointF(), false, "Slot");
	item->setBoundSlot(Text::BoundFirst);
	item->setBoundLayoutEnabled();
	item->setAutoPixelSize(true);
	const auto size = item->fontModel().pixelSize();

	// This local hides the fixture method of the same name, but push() still finds the method, as
	// it calls it from its own scope.
	auto record = FontSize::FontSizeState();
	record.item = item;
	record.oldValue = size;
	record.newValue = size + 6;
	// The flag says that the old and new automatic size in this state are meant to be used.
	record.autoPixelSizeTracked = true;
	record.oldAutoPixelSize = true;
	record.newAutoPixelSize = false;
	push<TextFontSize>(QList<FontSize::FontSizeState>{ record });
	// The push switches automatic size off along with setting the larger size. Undo has to turn it
	// on again, or the text would stay at a fixed size.
	EXPECT_FALSE(item->autoPixelSize());
	stack.undo();
	EXPECT_TRUE(item->autoPixelSize());
	stack.redo();
	EXPECT_FALSE(item->autoPixelSize());
	EXPECT_EQ(item->fontModel().pixelSize(), size + 6);
}

// Here the fixture's kind is left as it is, unlike in the test above, and the automatic size in
// the state must then be ignored.
TEST_F(PropertyCommandTest, GeneralEditorSizeUndoLeavesAutomaticSize) {
	const auto item = text(QPointF(), false);
	item->setAutoPixelSize(true);
	const auto size = item->fontModel().pixelSize();
	auto record = FontSize::FontSizeState();
	record.item = item;
	record.oldValue = size;
	record.newValue = size + 6;
	record.autoPixelSizeTracked = true;
	// This is the opposite of what the item has. If undo applied it, the last check would find
	// automatic size switched off.
	record.oldAutoPixelSize = false;
	push<TextFontSize>(QList<FontSize::FontSizeState>{ record });
	stack.undo();
	EXPECT_EQ(item->fontModel().pixelSize(), size);
	EXPECT_TRUE(item->autoPixelSize());
}

TEST_F(PropertyCommandTest, HighlightPushIsSilentAndUndoNotifies) {
	const auto item = text(QPointF(), false);
	item->setSelected(false);
	// The page highlights before the bridge pushes.
	item->setHighlightText(true);
	// The state goes from 0 to 1, that is from not highlighted to highlighted, and the item is
	// already at the new value.
	push<TextHighlight>(QList<TextHighlight::TextHighlightState>{
		{ item, 0, 1 },
	});
	// Neither a call nor a selection may come from the push, since the change was made before it.
	EXPECT_TRUE(calls.empty());
	EXPECT_TRUE(selected().isEmpty());
	EXPECT_TRUE(item->fontModel().isHighlight());
	stack.undo();
	EXPECT_FALSE(item->fontModel().isHighlight());
	EXPECT_EQ(calls, (std::vector<Call>{ { TextHighlightId, Action::Undo } }));
	stack.redo();
	EXPECT_TRUE(item->fontModel().isHighlight());
}

// Four commands for four separate properties of one item go on the stack, so undoing one must not
// disturb the others.
TEST_F(PropertyCommandTest, SpacingDirectionAndAlignmentRoundTrip) {
	const auto item = text(QPointF(), false);
	// This points at the item's own model, so every read below sees the current values, not those
	// at the start.
	const auto model = &item->fontModel();
	const auto spacing = model->letterSpacing();
	const auto rows = model->rowSpacing();
	const auto direction = model->direction();
	const auto align = model->alignment();
	push<LetterSpacing>(QList<LetterSpacing::LetterSpacingState>{
		{ item, spacing, spacing + 4. },
	});
	push<RowSpacing>(QList<RowSpacing::RowSpacingState>{
		{ item, rows, rows + 0.5 },
	});
	push<FontTextDirection>(
		QList<FontTextDirection::FontTextDirectionState>{
			{ item, direction, Graphics::Item::TextVertical },
		});
	push<TextFontAlign>(QList<FontAlign::FontAlignState>{
		{ item, align, Qt::AlignRight | Qt::AlignBottom },
	});
	EXPECT_EQ(model->letterSpacing(), spacing + 4.);
	// Each value must still hold after the later pushes, so setting direction or alignment may not
	// reset the spacing.
	EXPECT_EQ(model->rowSpacing(), rows + 0.5);
	EXPECT_EQ(model->direction(), Graphics::Item::TextVertical);
	EXPECT_EQ(model->alignment(), Qt::AlignRight | Qt::AlignBottom);
	// Index 0 is the oldest command on the stack, so the texts come in the order of the pushes.
	EXPECT_EQ(stack.text(0), "Letter spacing");
	EXPECT_EQ(stack.text(1), "Row spacing");
	// Undoes the commands from last to first until none is left, which brings every property back
	// to the value read at the start.
	while (stack.canUndo()) {
		stack.undo();
	}
	EXPECT_EQ(model->letterSpacing(), spacing);
	EXPECT_EQ(model->rowSpacing(), rows);
	EXPECT_EQ(model->direction(), direction);
	EXPECT_EQ(model->alignment(), align);
}

} // namespace
