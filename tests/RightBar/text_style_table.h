#pragma once

#include "Graphics/items/commands/base.h"
#include "Graphics/items/item_font.h"
#include "Graphics/items/item_text.h"
#include "RightBar/text_property.h"
#include "text_pages_window.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/checkbox.h"
#include "ui/widgets/combo_box.h"
#include "ui/widgets/double_spin_box.h"

#include <QtTest/QTest>
#include <QtWidgets/QUndoStack>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace Tests {

// What the style table needs of a page: its row, two bound items of which
// the first fills the row, the element word of its events, and whether
// the page edits direction and inverted colours.
struct StyleTarget {
	RightBar::TextProperty *row = nullptr;
	Graphics::Item::Text *first = nullptr;
	Graphics::Item::Text *second = nullptr;
	std::string element;
	bool directionAndHighlight = true;
};

[[nodiscard]] inline QList<QGraphicsItem*> CommandItems(
		const QUndoStack *stack) {
	const auto command = dynamic_cast<const Graphics::Item::Command::Base*>(
		stack->command(stack->index() - 1));
	return command ? command->getItems() : QList<QGraphicsItem*>();
}

// The same edits on every page that shows the text style row: each pushes
// its one command with each item's own old value, reports its event, and
// the row follows through the undo callback only. The second item starts
// italic, left-aligned and inverted, the first as its fixture has it.
inline void RunStyleTable(
		QUndoStack *stack,
		const StyleTarget &target) {
	using Item = Graphics::Item::Text;
	const auto row = target.row;
	const auto first = target.first;
	const auto second = target.second;
	const auto &element = target.element;
	ASSERT_FALSE(first->fontModel().isItalic());
	ASSERT_TRUE(second->fontModel().isItalic());

	const struct {
		Ui::IconButton *button;
		int id;
		const char *value;
		std::function<bool(const Item*)> read;
	} buttons[] = {
		{ row->_italic.data(), 30, "斜体", [](const Item *item) {
			return item->fontModel().isItalic();
		} },
		{ row->_bold.data(), 31, "加粗", [](const Item *item) {
			return item->fontModel().weight() > 57;
		} },
		{ row->_underline.data(), 32, "下划线", [](const Item *item) {
			return item->fontModel().isUnderline();
		} },
	};
	for (const auto &button : buttons) {
		TextPagesWindow::clearEvents();
		const auto count = stack->index();
		const auto secondOld = button.read(second);
		ASSERT_FALSE(button.button->isChecked()) << button.value;
		QTest::mouseClick(button.button, Qt::LeftButton);
		ASSERT_EQ(stack->index(), count + 1) << button.value;
		EXPECT_EQ(stack->command(count)->id(), button.id);
		EXPECT_TRUE(button.read(first)) << button.value;
		EXPECT_TRUE(button.read(second)) << button.value;
		// The redo's callback, not the click, checked the button.
		EXPECT_TRUE(button.button->isChecked()) << button.value;
		EXPECT_EQ(TextPagesWindow::events(), (Events{ {
			"text_set_fontstyle", button.value, element, "" } }));
		stack->undo();
		EXPECT_FALSE(button.read(first)) << button.value;
		EXPECT_EQ(button.read(second), secondOld) << button.value;
		EXPECT_FALSE(button.button->isChecked()) << button.value;
		EXPECT_EQ(stack->index(), count);
	}

	// Sizes: a whole number in the list's range, nothing for the rest.
	const struct {
		QString text;
		bool pushes;
	} sizes[] = {
		{ "24", true },
		{ "", false },
		{ "abc", false },
		{ "0", false },
		{ "1001", false },
		{ "12.5", false },
	};
	for (const auto &size : sizes) {
		TextPagesWindow::clearEvents();
		const auto count = stack->index();
		row->_fontSize->setCurrentText(size.text);
		if (size.pushes) {
			ASSERT_EQ(stack->index(), count + 1) << size.text.toStdString();
			EXPECT_EQ(stack->command(count)->id(), 29);
			EXPECT_EQ(first->fontModel().pixelSize(), size.text.toInt());
			EXPECT_EQ(second->fontModel().pixelSize(), size.text.toInt());
			EXPECT_EQ(TextPagesWindow::events(), (Events{ {
				"text_set_fontSize", size.text.toStdString(), element, "" } }));
		} else {
			EXPECT_EQ(stack->index(), count) << size.text.toStdString();
			EXPECT_TRUE(TextPagesWindow::events().empty());
		}
	}

	// Spacings carry the box's number and report its text.
	const struct {
		Ui::CustomDoubleSpinBox *box;
		double value;
		int id;
		const char *type;
		std::function<double(const Item*)> read;
	} spacings[] = {
		{ row->_letterSpacing.data(), 3., 35, "字间距", [](const Item *item) {
			return item->fontModel().letterSpacing();
		} },
		{ row->_rowSpacing.data(), 1.5, 36, "行间距", [](const Item *item) {
			return item->fontModel().rowSpacing();
		} },
	};
	for (const auto &spacing : spacings) {
		TextPagesWindow::clearEvents();
		const auto count = stack->index();
		const auto old = spacing.read(first);
		spacing.box->setValue(spacing.value);
		ASSERT_EQ(stack->index(), count + 1) << spacing.type;
		EXPECT_EQ(stack->command(count)->id(), spacing.id);
		EXPECT_DOUBLE_EQ(spacing.read(second), spacing.value);
		EXPECT_EQ(TextPagesWindow::events(), (Events{ {
			"text_set_spacing",
			spacing.box->text().toStdString(),
			element,
			spacing.type } }));
		// Undo sets the box back and makes no command of that.
		stack->undo();
		EXPECT_DOUBLE_EQ(spacing.box->value(), old);
		EXPECT_EQ(stack->index(), count);
		EXPECT_EQ(stack->count(), count + 1);
		stack->redo();
	}

	// Alignment: only the items that differ, none when none does.
	second->setAlignment(Qt::AlignLeft);
	first->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
	TextPagesWindow::clearEvents();
	auto count = stack->index();
	QTest::mouseClick(row->_alignCenter.data(), Qt::LeftButton);
	ASSERT_EQ(stack->index(), count + 1);
	EXPECT_EQ(stack->command(count)->id(), 33);
	EXPECT_EQ(CommandItems(stack), (QList<QGraphicsItem*>{ second }));
	EXPECT_EQ(TextPagesWindow::events(), (Events{ {
		"text_set_fontAlign", "居中对齐", element, "" } }));
	TextPagesWindow::clearEvents();
	QTest::mouseClick(row->_alignCenter.data(), Qt::LeftButton);
	EXPECT_EQ(stack->index(), count + 1);
	EXPECT_EQ(TextPagesWindow::events(), (Events{ {
		"text_set_fontAlign", "居中对齐", element, "" } }));
	count = stack->index();
	QTest::mouseClick(row->_alignJustify.data(), Qt::LeftButton);
	ASSERT_EQ(stack->index(), count + 1);
	EXPECT_EQ(TextPagesWindow::AlignmentByte(first), 8);
	EXPECT_TRUE(row->_alignJustify->isChecked());

	if (!target.directionAndHighlight) {
		EXPECT_TRUE(row->_horizontal->isHidden());
		EXPECT_TRUE(row->_highlight->isHidden());
		return;
	}
	// An already checked direction does nothing at all.
	ASSERT_TRUE(row->_horizontal->isChecked());
	TextPagesWindow::clearEvents();
	count = stack->index();
	QTest::mouseClick(row->_horizontal.data(), Qt::LeftButton);
	EXPECT_EQ(stack->index(), count);
	EXPECT_TRUE(TextPagesWindow::events().empty());
	QTest::mouseClick(row->_vertical.data(), Qt::LeftButton);
	ASSERT_EQ(stack->index(), count + 1);
	EXPECT_EQ(stack->command(count)->id(), 34);
	EXPECT_EQ(second->fontModel().direction(), Graphics::Item::TextVertical);
	EXPECT_TRUE(row->_vertical->isChecked());
	EXPECT_FALSE(row->_underline->isEnabled());
	EXPECT_EQ(TextPagesWindow::events(), (Events{ {
		"text_set_direction", "纵向", element, "" } }));
	stack->undo();
	EXPECT_TRUE(row->_underline->isEnabled());

	// Inverting hands on only the items whose flag changes: undo leaves
	// the one that was inverted before inverted.
	ASSERT_FALSE(first->fontModel().isHighlight());
	ASSERT_TRUE(second->fontModel().isHighlight());
	ASSERT_FALSE(row->_highlight->isSwitchedOn());
	TextPagesWindow::clearEvents();
	count = stack->index();
	QTest::mouseClick(row->_highlight.data(), Qt::LeftButton);
	ASSERT_EQ(stack->index(), count + 1);
	EXPECT_EQ(stack->command(count)->id(), 73);
	EXPECT_EQ(CommandItems(stack), (QList<QGraphicsItem*>{ first }));
	EXPECT_TRUE(first->fontModel().isHighlight());
	EXPECT_EQ(TextPagesWindow::events(), (Events{ {
		"text_set_reverse", "打开", element, "" } }));
	stack->undo();
	EXPECT_FALSE(first->fontModel().isHighlight());
	EXPECT_TRUE(second->fontModel().isHighlight());
	EXPECT_FALSE(row->_highlight->isSwitchedOn());
	EXPECT_EQ(stack->index(), count);
}

} // namespace Tests
