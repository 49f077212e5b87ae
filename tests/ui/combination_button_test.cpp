/*
 * Drives a two-part button and its popup with real mouse clicks inside a shown window. The fixture
 * records the numbers the button reports, 1 for the main part and 2 for the popup's option, and
 * the tests compare that list with what is visible, checked and disabled. Sizes are worked out
 * from the style record and the font, and the looks are checked through named widget shots.
 */
#include "ui/widgets/combination_button.h"

#include "rpl/rpl.h"
#include "styles/style_widgets.h"
#include "support/style_guard.h"
#include "support/test_artifacts.h"

#include <QtGui/QFontMetrics>

#include <cmath>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>

#include <gtest/gtest.h>

namespace {

class CombinationButtonTest : public ::testing::Test {
protected:
	void SetUp() override {
		_window.resize(400, 200);
		// The layout belongs to the window, and addWidget makes the button the window's child, so
		// neither pointer is deleted by hand.
		_layout = new QHBoxLayout(&_window);
		_button = new Ui::CombinationButton("Switch to Bluetooth");
		_layout->addWidget(_button, 0, Qt::AlignTop | Qt::AlignLeft);
		_window.show();
		// Waits until the window is on screen, so that visibility and geometry are real when a
		// test starts.
		ASSERT_TRUE(QTest::qWaitForWindowExposed(&_window));
		_button->actions() | rpl::with_next([=](int action) {
			_actions.push_back(action);
		}, _lifetime);
	}

	void click(QWidget *widget) {
		QTest::mouseClick(widget, Qt::LeftButton);
		// Lets events queued by the click be handled before the caller looks at the result.
		QApplication::processEvents();
	}

	// Members go in reverse order: `_lifetime` ends the subscription before `_actions` is
	// destroyed, and the style outlives the widgets.
	Tests::StyleGuard _style;
	QWidget _window;
	QHBoxLayout *_layout = nullptr;
	Ui::CombinationButton *_button = nullptr;
	std::vector<int> _actions;
	rpl::lifetime _lifetime;

};

TEST_F(CombinationButtonTest, ToggleShowsAndHidesThePopup) {
	const auto popup = _button->popup();
	// The two parts stand 5 pixels apart.
	EXPECT_EQ(_button->width(), _button->mainButton()->width() + _button->toggleButton()->width() + 5);
	EXPECT_EQ(_button->height(), st::combinationButton.height);
	EXPECT_FALSE(popup->isVisible());
	click(_button->toggleButton());
	EXPECT_TRUE(popup->isVisible());
	EXPECT_TRUE(_button->toggleButton()->isChecked());
	// It hangs in the window under the toggle, not clipped to the button.
	EXPECT_EQ(popup->window(), &_window);
	// QRect::bottom() is the last row inside: with top 0 and height 30 it is 29, so the popup
	// starts at 30, touching the button.
	EXPECT_EQ(popup->geometry().top(), _button->geometry().bottom() + 1);
	click(_button->toggleButton());
	EXPECT_FALSE(popup->isVisible());
	EXPECT_FALSE(_button->toggleButton()->isChecked());
	EXPECT_TRUE(_actions.empty());
}

TEST_F(CombinationButtonTest, MainActionFiresOnceAndDisablesBoth) {
	click(_button->toggleButton());
	ASSERT_TRUE(_button->popup()->isVisible());
	click(_button->mainButton());
	// Opening the popup reported nothing, so the main click is the sole entry.
	EXPECT_EQ(_actions, std::vector<int>{ 1 });
	EXPECT_FALSE(_button->popup()->isVisible());
	EXPECT_TRUE(_button->mainButton()->isDisabled());
	EXPECT_TRUE(_button->toggleButton()->isDisabled());
	// Both parts are disabled by now; these clicks must add no action and open no popup.
	click(_button->mainButton());
	click(_button->toggleButton());
	EXPECT_EQ(_actions, std::vector<int>{ 1 });
	EXPECT_FALSE(_button->popup()->isVisible());
}

TEST_F(CombinationButtonTest, OptionFiresTwoOnceAndDisablesBoth) {
	click(_button->toggleButton());
	const auto option = _button->popup()->optionButton();
	EXPECT_EQ(option->text(), "Switch to Bluetooth");
	click(option);
	EXPECT_EQ(_actions, std::vector<int>{ 2 });
	EXPECT_FALSE(_button->popup()->isVisible());
	EXPECT_TRUE(_button->mainButton()->isDisabled());
	EXPECT_TRUE(_button->toggleButton()->isDisabled());
	// The first choice is final here too: neither part reacts after the option was taken.
	click(_button->toggleButton());
	EXPECT_FALSE(_button->popup()->isVisible());
	click(_button->mainButton());
	EXPECT_EQ(_actions, std::vector<int>{ 2 });
}

TEST_F(CombinationButtonTest, ShowsWithItsPopup) {
	click(_button->toggleButton());
	QApplication::processEvents();
	const auto &st = st::combinationButton;
	Tests::CheckWidgetShot(*_button, "combination_button", _button->size(), {
		{ _button->mainButton()->text(), "Disconnect", st.button.textFg->color, QRect() } });
	const auto popup = _button->popup();
	Tests::CheckWidgetShot(*popup, "combination_button_popup", popup->size(), {
		{ popup->optionButton()->text(), "Switch to Bluetooth", st.popupButton.textFg->color, QRect() } });
	// The popup is still open, so this shot shows how the two sit together.
	Tests::CheckWidgetShot(_window, "combination_button_window", _window.size());
}

TEST_F(CombinationButtonTest, ThePopupHoldsItsOptionWhole) {
	const auto &st = st::combinationButton;
	// One text much shorter and one longer than the fixture's, so a fixed width can't pass both.
	for (const auto text : { "USB", "Switch to Bluetooth connection" }) {
		SCOPED_TRACE(text);
		const auto button = new Ui::CombinationButton(text);
		// The layout hands this button to the window, which deletes it.
		_layout->addWidget(button, 0, Qt::AlignBottom | Qt::AlignLeft);
		const auto option = button->popup()->optionButton();
		// As wide as its text and the record's padding, whatever the text.
		const auto advance = QFontMetricsF(option->font()).horizontalAdvance(text);
		// The fractional advance is rounded up, 61.2 to 62, because a width cut down to 61 would
		// clip the last letter.
		EXPECT_EQ(
			option->width(),
			int(std::ceil(advance))
				+ st.popupButton.padding.left()
				+ st.popupButton.padding.right());
		EXPECT_EQ(option->height(), st.popupButton.height);
		EXPECT_GE(button->popup()->width(), option->width());
		EXPECT_EQ(
			button->width(),
			button->mainButton()->width() + button->toggleButton()->width() + 5);
	}
}

} // namespace
