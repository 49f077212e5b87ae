/*
 * Drives a length-limited text edit through the clipboard and the keyboard, and checks that its
 * text, counter and style sheet stay in step. Every test builds the edit from the same style,
 * calls prepare(500) and show(), and only then pastes or types. Length is counted in UTF-16 units,
 * as QString::size() does, so an emoji takes two of the 500.
 */
#include "ui/widgets/custom_text_edit.h"

#include "support/style_guard.h"
#include "support/test_artifacts.h"

#include <QtGui/QClipboard>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

namespace custom_text_edit_test {
namespace {

// The feedback page's message box.
[[nodiscard]] Ui::CustomTextEditStyle MessageStyle() {
	auto result = Ui::CustomTextEditStyle();
	result.size = QSize(800, 180);
	result.padding = QMargins(12, 0, 4, 14);
	result.textFg = QColor(0x1f, 0x21, 0x24);
	result.borderWidth = 1;
	result.border = QColor(0xea, 0xeb, 0xef);
	result.borderOver = QColor(0x1f, 0xab, 0xa5);
	result.borderFocus = QColor(0x1f, 0xab, 0xa5);
	result.radius = 4;
	result.emptyFg = QColor(0xcc, 0xcc, 0xcc);
	return result;
}

class CustomTextEditTest : public ::testing::Test {
protected:
	Tests::StyleGuard _style;
	const Ui::CustomTextEditStyle _st = MessageStyle();
};

// Goes through the clipboard and Ctrl+V, so the edit's own paste handling does the cutting.
// Replaces whatever the clipboard held.
void Paste(Ui::CustomTextEdit &edit, const QString &text) {
	QApplication::clipboard()->setText(text);
	edit.setFocus();
	QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
}

TEST_F(CustomTextEditTest, CountsAndCutsAtTheLimit) {
	auto edit = Ui::CustomTextEdit(nullptr, _st);
	edit.prepare(500);
	edit.show();
	EXPECT_EQ(edit.counter()->text(), "0/500");
	EXPECT_EQ(edit.size(), QSize(800, 180));
	EXPECT_EQ(edit.styleSheet(), edit.emptySheet());
	EXPECT_TRUE(edit.emptySheet().contains("color: #cccccc"));
	EXPECT_TRUE(edit.filledSheet().contains("color: #1f2124"));
	EXPECT_TRUE(edit.filledSheet().contains(
		"QTextEdit:hover{border: 1px solid #1faba5;}"));

	// 600 digits overrun the limit by 100: the text must stop at 500 units and the counter must
	// show the cut length, not the pasted one.
	auto digits = QString();
	for (auto i = 0; i != 600; ++i) {
		digits += QChar('0' + (i % 10));
	}
	Paste(edit, digits);
	EXPECT_EQ(edit.toPlainText(), digits.left(500));
	EXPECT_EQ(edit.counter()->text(), "500/500");
	EXPECT_EQ(edit.styleSheet(), edit.filledSheet());

	// Clearing must reset both the count and the style sheet; a single typed letter then brings
	// the filled sheet back.
	edit.clear();
	EXPECT_EQ(edit.counter()->text(), "0/500");
	EXPECT_EQ(edit.styleSheet(), edit.emptySheet());
	QTest::keyClicks(&edit, "a");
	EXPECT_EQ(edit.styleSheet(), edit.filledSheet());
	EXPECT_EQ(edit.counter()->text(), "1/500");
}

TEST_F(CustomTextEditTest, NeverSplitsAnEmojiAndCountsUnits) {
	auto edit = Ui::CustomTextEdit(nullptr, _st);
	edit.prepare(500);
	edit.show();
	const auto emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // two units
	struct Case {
		int prefix = 0;
		int kept = 0;
	};
	// 499 units then an emoji: its first half would be the 500th unit.
	const Case cases[] = { { 499, 499 }, { 498, 500 }, { 497, 499 } };
	// 498 + 2 fills the limit exactly. 497 + 2 leaves one free unit that the second emoji can't
	// use, so 499 are kept and the tail must not slip into the gap.
	for (const auto &[prefix, kept] : cases) {
		edit.clear();
		Paste(edit, QString(prefix, 'x') + emoji + emoji + "tail");
		const auto text = edit.toPlainText();
		EXPECT_EQ(text.size(), kept) << prefix;
		EXPECT_FALSE(text.back().isHighSurrogate()) << prefix;
		EXPECT_EQ(edit.counter()->text(), QString("%1/500").arg(kept));
	}
	// Control characters are kept as text and counted like any other.
	edit.clear();
	Paste(edit, QString("a\tb") + QChar(0x07) + "c");
	// The expected number is read from the edit itself, so this ties the counter to the text
	// without fixing the length.
	EXPECT_EQ(edit.counter()->text(),
		QString("%1/500").arg(edit.toPlainText().size()));
	EXPECT_TRUE(edit.toPlainText().startsWith("a\tb"));
}

TEST_F(CustomTextEditTest, CounterSitsInTheLowerRightCorner) {
	auto edit = Ui::CustomTextEdit(nullptr, _st);
	edit.prepare(500);
	edit.show();
	QTest::keyClicks(&edit, "Labels");
	// Lets pending layout work finish before the counter's geometry is read.
	QApplication::processEvents();
	const auto counter = edit.counter()->geometry();
	// Right padding 4, the 8-px spacer and the layout's own spacing.
	EXPECT_LE(counter.right(), edit.width() - 4 - 8);
	// With a width of 800 the right edge must lie between 776 and 788, which leaves up to 12 px
	// for the layout's spacing.
	EXPECT_GE(counter.right(), edit.width() - 4 - 8 - 12);
	EXPECT_LE(counter.bottom(), edit.height() - 14);
	EXPECT_GT(counter.top(), edit.height() / 2);
	Tests::CheckWidgetShot(edit, "custom_text_edit", QSize(800, 180), {
		{ edit.counter()->text(), "6/500", QColor(0xcc, 0xcc, 0xcc),
			counter },
	});
}

} // namespace
} // namespace custom_text_edit_test
