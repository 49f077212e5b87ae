/*
 * Drives Ui::SearchLineEdit through synthetic keys, clicks and the clipboard, and checks what it
 * holds, what it reports and what it draws. The tests build the field on the stack as a child of
 * the fixture's shown parent, so it is destroyed before that parent. Two event streams are
 * recorded into vectors, and clearing those vectors between steps is what makes the later counts
 * exact. The drawing test moves the focus between two fields and lets the event loop run before it
 * takes a picture.
 */
#include "ui/widgets/search_line_edit.h"

#include "rpl/rpl.h"
#include "styles/style_widgets.h"
#include "support/style_guard.h"
#include "support/test_artifacts.h"

#include <QtGui/QClipboard>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include <vector>

namespace {

class SearchLineEditTest : public ::testing::Test {
protected:
	void SetUp() override {
		_parent.resize(500, 100);
		_parent.show();
	}

	// Declared before the parent widget, so it is constructed first and destroyed last: the style
	// outlives the widgets that are drawn with it.
	Tests::StyleGuard _style;
	QWidget _parent;

};

TEST_F(SearchLineEditTest, MaximumLengthHoldsForTypingPastingAndSetting) {
	auto edit = Ui::SearchLineEdit(&_parent, st::defaultSearchEdit, 30);
	edit.show();
	edit.setFocus();
	QTest::keyClicks(&edit, QString(35, 'a'));
	EXPECT_EQ(edit.text(), QString(30, 'a'));
	// The field is full at this point. Without emptying it the paste would have no room, and the
	// check would still see the typed letters.
	edit.clear();
	QApplication::clipboard()->setText(QString(500, 'b'));
	edit.paste();
	EXPECT_EQ(edit.text(), QString(30, 'b'));
	edit.setText(QString(31, 'c'));
	EXPECT_EQ(edit.text(), QString(30, 'c'));
}

TEST_F(SearchLineEditTest, SubmitsOnceAndEmptyOnClearing) {
	auto edit = Ui::SearchLineEdit(&_parent, st::defaultSearchEdit);
	edit.show();
	edit.setFocus();
	auto submitted = std::vector<QString>();
	auto changes = std::vector<QString>();
	// Declared after the vectors, so it is destroyed before them. The handlers hold references to
	// both vectors and must be gone first.
	auto lifetime = rpl::lifetime();
	edit.submitted() | rpl::with_next([&](const QString &text) {
		submitted.push_back(text);
	}, lifetime);
	edit.changes() | rpl::with_next([&](const QString &text) {
		changes.push_back(text);
	}, lifetime);

	QTest::keyClicks(&edit, "tag");
	QTest::keyClick(&edit, Qt::Key_Return);
	QTest::keyClick(&edit, Qt::Key_Return);
	// Return was pressed twice on the same text, yet one entry is expected: a repeat of what was
	// just submitted is not sent again.
	EXPECT_EQ(submitted, std::vector<QString>{ "tag" });

	// Deleting the text submits "".
	for (auto i = 0; i != 3; ++i) {
		// Three presses take "tag" through "ta" and "t" to the empty text. The check below allows
		// one new entry, so the two shorter texts must not be submitted.
		QTest::keyClick(&edit, Qt::Key_Backspace);
	}
	EXPECT_EQ(submitted, (std::vector<QString>{ "tag", "" }));
	EXPECT_TRUE(edit.clearButton()->isHidden());

	// The clear button clears silently: one submit, one change.
	QTest::keyClicks(&edit, "x");
	EXPECT_FALSE(edit.clearButton()->isHidden());
	submitted.clear();
	// Typing "x" has already reported a change. Dropping it here leaves the vector with what the
	// click alone causes.
	changes.clear();
	QTest::mouseClick(edit.clearButton(), Qt::LeftButton);
	EXPECT_TRUE(edit.text().isEmpty());
	EXPECT_EQ(submitted, std::vector<QString>{ "" });
	EXPECT_EQ(changes, std::vector<QString>{ "" });
	EXPECT_TRUE(edit.clearButton()->isHidden());

	// Return after the clear submits the same text again.
	QTest::keyClicks(&edit, "tag");
	submitted.clear();
	QTest::keyClick(&edit, Qt::Key_Return);
	EXPECT_EQ(submitted, std::vector<QString>{ "tag" });
}

TEST_F(SearchLineEditTest, SearchButtonAndSeparatorFollowTheText) {
	const auto &st = st::defaultSearchEdit;
	auto plain = Ui::SearchLineEdit(&_parent, st);
	plain.show();
	// Built without the last constructor argument, the field takes the full size of the style, and
	// its search button stays hidden even with text in it. The accessors still have to return
	// usable objects, since both are dereferenced below.
	EXPECT_EQ(plain.size(), st.size);
	QTest::keyClicks(&plain, "a");
	EXPECT_TRUE(plain.searchButton()->isHidden());
	EXPECT_TRUE(plain.separator()->isHidden());

	// The 0 stands where the first test passes its length limit, and it does not block input: the
	// "r" typed below is accepted.
	auto edit = Ui::SearchLineEdit(&_parent, st, 0, true);
	edit.move(0, 40);
	edit.show();
	// The field gives up room for the button and the gap before it, even while the button is
	// hidden. With a style width of 300, a button of 70 and a skip of 10 it would be 220 wide, so
	// showing the button later needs no resize.
	EXPECT_EQ(edit.width(), st.size.width() - edit.searchButton()->width() - st.searchButtonSkip);
	EXPECT_TRUE(edit.searchButton()->isHidden());
	QTest::keyClicks(&edit, "r");
	EXPECT_FALSE(edit.searchButton()->isHidden());
	EXPECT_FALSE(edit.separator()->isHidden());
	EXPECT_EQ(edit.searchButton()->text(), "Search");
	QTest::keyClick(&edit, Qt::Key_Backspace);
	EXPECT_TRUE(edit.searchButton()->isHidden());
	EXPECT_TRUE(edit.separator()->isHidden());
}

// A placeholder the field's width shortens is whole in the field's tip,
// on a resize and a new placeholder alike; a tip of its owner stays.
TEST_F(SearchLineEditTest, AnElidedPlaceholderIsWholeInTheTip) {
	const auto text = QString("Enter template name, content, tag model");
	auto edit = Ui::SearchLineEdit(&_parent, st::defaultSearchEdit);
	edit.setFixedWidth(120);
	edit.setPlaceholderText(text);
	edit.show();
	// Fatal on purpose: if the text fitted into 120 pixels, the checks of the tip below would say
	// nothing about shortened placeholders.
	ASSERT_TRUE(edit.placeholderElided());
	EXPECT_EQ(edit.toolTip(), text);

	edit.setFixedWidth(480);
	EXPECT_FALSE(edit.placeholderElided());
	EXPECT_TRUE(edit.toolTip().isEmpty());

	edit.setFixedWidth(120);
	EXPECT_EQ(edit.toolTip(), text);
	edit.setPlaceholderText("Search");
	EXPECT_FALSE(edit.placeholderElided());
	EXPECT_TRUE(edit.toolTip().isEmpty());

	// Set while the placeholder fits and the tip is empty. The new placeholder and the narrower
	// width that follow are the two events that filled the tip above, and neither may replace this
	// text.
	edit.setToolTip("Search the list");
	edit.setPlaceholderText(text);
	edit.setFixedWidth(100);
	EXPECT_EQ(edit.toolTip(), "Search the list");
}

TEST_F(SearchLineEditTest, PlaceholderOnlyWhenUnfocusedAndEmpty) {
	const auto &st = st::defaultSearchEdit;
	auto edit = Ui::SearchLineEdit(&_parent, st);
	auto other = QLineEdit(&_parent);
	other.move(0, 50);
	other.show();
	edit.setPlaceholderText("Enter template name");
	edit.show();
	// The focus goes to a second field, so that the first one is surely without it when its
	// placeholder is drawn.
	other.setFocus();
	QApplication::processEvents();
	const auto placeholder = st.placeholderFg->color;
	// The area where text is drawn: it starts after the left margin, the search icon and the
	// icon's margin, and spans the full height. Keeping the icon out matters for the pixel count
	// below, which would otherwise count icon pixels of a similar colour.
	const auto left = QRect(st.textMargins.left() + st.search.width + st.iconMargins.left(), 0, 120, st.size.height());
	Tests::CheckWidgetShot(edit, "search_field_placeholder", edit.size(), {
		{ edit.placeholder(), "Enter template name", placeholder, left } });

	edit.setFocus();
	QApplication::processEvents();
	ASSERT_TRUE(edit.hasFocus());
	const auto focused = edit.grab().toImage();
	auto ink = 0;
	for (auto y = 0; y != focused.height(); ++y) {
		for (auto x = left.left(); x < left.right(); ++x) {
			const auto c = QColor(focused.pixel(x, y));
			// A pixel counts as placeholder ink when all three channels lie within 11 of the
			// placeholder's colour. For a red of 150 that is 139 to 161. The tolerance also
			// catches edge pixels blended slightly with the background.
			ink += (std::abs(c.red() - placeholder.red()) < 12
				&& std::abs(c.green() - placeholder.green()) < 12
				&& std::abs(c.blue() - placeholder.blue()) < 12) ? 1 : 0;
		}
	}
	EXPECT_EQ(ink, 0);

	QTest::keyClicks(&edit, "Shipping");
	Tests::CheckWidgetShot(edit, "search_field_text", edit.size(), {
		{ edit.text(), "Shipping", st.textFg->color, left } });
}

} // namespace
