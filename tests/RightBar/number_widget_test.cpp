/*
 * Tests a number field with minus and plus buttons that keeps user input within 1 to 10.
 * setNumber() shows a number silently, while button clicks and committing the field report through
 * numberChanges(), which the fixture collects in _fired. A commit comes from Return or from the
 * field losing focus, so the tests pass focus between the field and a sibling widget. The styles
 * must be started before a stepper is built.
 */
#include "RightBar/number_widget.h"

#include "Database/global.h"
#include "rpl/rpl.h"
#include "styles/style_RightBar.h"
#include "support/fake_http_server.h"
#include "support/test_artifacts.h"
#include "ui/style/style_core.h"
#include "ui/style/style_core_font.h"
#include "ui/widgets/buttons.h"

#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

using RightBar::NumberWidget;

// The steppers read their style records: the styles start first.
void StartStyles() {
	style::internal::StartFonts();
	style::StartManager(100);
}

class NumberWidgetTest : public ::testing::Test {
protected:
	// Runs once for the suite. The death test at the end does not use this fixture and has to
	// start the styles itself.
	static void SetUpTestSuite() {
		StartStyles();
	}
	void SetUp() override {
		_window.resize(300, 120);
		// The window is the parent and deletes the stepper, so the fixture keeps a plain pointer.
		_stepper = new NumberWidget(&_window, st::defaultNumberWidget);
		_stepper->move(20, 20);
		_stepper->numberChanges(
		) | rpl::with_next([=](int value) {
			_fired.push_back(value);
		}, _lifetime);
		_other.setFocusPolicy(Qt::StrongFocus);
		_window.show();
		// A widget can only have the keyboard focus in the active window, and the commits tested
		// here depend on focus.
		QApplication::setActiveWindow(&_window);
		_other.setFocus(Qt::OtherFocusReason);
		QCoreApplication::processEvents();
	}
	void click(Ui::IconButton *button) {
		QTest::mouseClick(button, Qt::LeftButton);
	}
	// Waits up to two seconds for the focus to arrive. A timeout is not reported here and shows up
	// in the checks that follow.
	void focusField() {
		_stepper->field()->setFocus(Qt::MouseFocusReason);
		Tests::SpinUntil([&] { return _stepper->field()->hasFocus(); }, 2000);
	}
	// Losing the focus ends the editing, which is what commits the typed text.
	void leaveField() {
		_other.setFocus(Qt::MouseFocusReason);
		Tests::SpinUntil([&] { return !_stepper->field()->hasFocus(); }, 2000);
	}
	[[nodiscard]] QString shown() const {
		return _stepper->field()->text();
	}
	[[nodiscard]] bool minusOn() const {
		return !_stepper->minus()->isDisabled();
	}
	[[nodiscard]] bool plusOn() const {
		return !_stepper->plus()->isDisabled();
	}

	QWidget _window;
	// Declared after its parent, so it is destroyed first and removes itself from the window,
	// which then does not delete it a second time.
	QWidget _other{ &_window };
	NumberWidget *_stepper = nullptr;
	std::vector<int> _fired;
	// Declared last and so destroyed first: the subscription ends before the vector it writes to.
	rpl::lifetime _lifetime;

};

TEST_F(NumberWidgetTest, SetNumberShowsWithoutFiringAndButtonsFollowBounds) {
	_other.setFocusPolicy(Qt::StrongFocus);
	// A number set from code is shown as it is, even above 10. Only the buttons follow the bounds:
	// plus is off at 12 and still off at 11.
	_stepper->setNumber(12);
	EXPECT_EQ(shown(), "12");
	EXPECT_FALSE(plusOn());
	EXPECT_TRUE(minusOn());
	click(_stepper->minus());
	EXPECT_EQ(shown(), "11");
	EXPECT_FALSE(plusOn());
	click(_stepper->plus());
	EXPECT_EQ(shown(), "11");

	_stepper->setNumber(2);
	click(_stepper->minus());
	EXPECT_EQ(shown(), "1");
	EXPECT_FALSE(minusOn());
	EXPECT_TRUE(plusOn());
	click(_stepper->minus());
	EXPECT_EQ(shown(), "1");

	_stepper->setNumber(9);
	click(_stepper->plus());
	EXPECT_EQ(shown(), "10");
	EXPECT_FALSE(plusOn());
	click(_stepper->plus());
	EXPECT_EQ(shown(), "10");
	// Three clicks took effect: 12 to 11, 2 to 1 and 9 to 10. The setNumber() calls and the clicks
	// on disabled buttons reported nothing.
	EXPECT_EQ(_fired, (std::vector<int>{ 11, 1, 10 }));
}

TEST_F(NumberWidgetTest, CommitsClampTypedNumbers) {
	_other.setFocusPolicy(Qt::StrongFocus);
	struct Case {
		const char *typed;
		bool viaReturn;
		const char *shown;
		int fired;
		bool minus;
		bool plus;
	};
	// The last two columns are the expected enabled states of minus and plus. 25 is pulled down to
	// 10, where plus is off; 0 and -3 are pulled up to 1, where minus is off.
	const auto cases = std::vector<Case>{
		{ "25", true, "10", 10, true, false },
		{ "0", false, "1", 1, false, true },
		{ "-3", false, "1", 1, false, true },
		{ "7", true, "7", 7, true, true },
	};
	for (const auto &entry : cases) {
		SCOPED_TRACE(entry.typed);
		// None of the cases expects 5, so a commit that did nothing cannot pass for a right
		// result.
		_stepper->setNumber(5);
		_fired.clear();
		focusField();
		// Selected so that typing replaces the 5 and is not added to it.
		_stepper->field()->selectAll();
		QTest::keyClicks(_stepper->field(), entry.typed);
		if (entry.viaReturn) {
			QTest::keyClick(_stepper->field(), Qt::Key_Return);
		} else {
			leaveField();
		}
		EXPECT_EQ(shown(), entry.shown);
		ASSERT_FALSE(_fired.empty());
		// Only the last report counts, so earlier ones during the typing would not matter.
		EXPECT_EQ(_fired.back(), entry.fired);
		EXPECT_EQ(minusOn(), entry.minus);
		EXPECT_EQ(plusOn(), entry.plus);
		// After Return the field still has the focus, and leaving it may commit again. That is why
		// it comes after the checks; the next round clears _fired.
		leaveField();
	}
}

TEST_F(NumberWidgetTest, EmptyAndPastedTextCommitNothing) {
	_other.setFocusPolicy(Qt::StrongFocus);
	_stepper->setNumber(5);
	focusField();
	_stepper->field()->selectAll();
	QTest::keyClick(_stepper->field(), Qt::Key_Backspace);
	// Letters and a lone sign are refused or incomplete.
	QTest::keyClicks(_stepper->field(), "ab-");
	// Only the minus sign is left in the field. It is no number, so leaving reports nothing and
	// the text stays.
	leaveField();
	EXPECT_TRUE(_fired.empty());
	EXPECT_EQ(shown(), "-");
	// Stepping up from text that is no number lands on 1, as if it had been 0.
	click(_stepper->plus());
	EXPECT_EQ(shown(), "1");
	EXPECT_EQ(_fired, (std::vector<int>{ 1 }));

	// Focus without typing still commits the shown number.
	_fired.clear();
	_stepper->setNumber(5);
	focusField();
	leaveField();
	EXPECT_EQ(_fired, (std::vector<int>{ 5 }));
}

TEST_F(NumberWidgetTest, FrameColourPrefersFocusOverHover) {
	_other.setFocusPolicy(Qt::StrongFocus);
	_stepper->setNumber(3);
	const auto &st = st::defaultNumberWidget;
	// Each sample sees the state left by the steps before it, so the order idle, hovered, focused,
	// pointer gone must be kept.
	const auto sample = [&](const char *name) {
		const auto shot = Tests::CheckWidgetShot(
			*_stepper,
			QString("number_widget_") + name,
			st.size,
			{});
		// The middle of the top border, away from the buttons.
		return shot.pixelColor(shot.width() / 2, 0);
	};
	const auto close = [](QColor a, QColor b) {
		// Allows a difference of up to 59 per channel: 100 matches 159 but not 160.
		return std::abs(a.red() - b.red()) < 60
			&& std::abs(a.green() - b.green()) < 60
			&& std::abs(a.blue() - b.blue()) < 60;
	};
	const auto idle = sample("idle");
	EXPECT_TRUE(close(idle, st.borderFg->color)) << idle.name().toStdString();
	// Makes sure that the idle and active colours are further apart than the tolerance; otherwise
	// the later checks would prove nothing.
	EXPECT_FALSE(close(idle, st.borderFgActive->color));

	QTest::mouseMove(_stepper, QPoint(st.size.width() / 2, 2));
	// The condition is never true, so this simply runs events for 50 ms and lets the hover take
	// effect.
	Tests::SpinUntil([] { return false; }, 50);
	const auto hovered = sample("hovered");
	EXPECT_TRUE(close(hovered, st.borderFgOver->color))
		<< hovered.name().toStdString();
	EXPECT_FALSE(close(hovered, st.borderFg->color));

	// The record gives hover and focus one colour: focus shows by
	// keeping it once the pointer has left.
	focusField();
	const auto focused = sample("focused");
	EXPECT_TRUE(close(focused, st.borderFgActive->color))
		<< focused.name().toStdString();
	QTest::mouseMove(&_window, QPoint(280, 110));
	Tests::SpinUntil([] { return false; }, 50);
	EXPECT_TRUE(close(sample("focused_left"), st.borderFgActive->color));
}

TEST(NumberWidgetDeathTest, NothingFiresWhileQuitting) {
	// Setting the quitting flag affects the whole process, so the block below runs in the child
	// process that EXPECT_EXIT creates. There the first editingFinished brings fired to 1 and the
	// second, after the flag, must leave it at 1. A second report would make it 2 and the exit
	// code 1. _Exit leaves without running destructors.
	StartStyles();
	EXPECT_EXIT({
		auto window = QWidget();
		auto stepper = NumberWidget(&window, st::defaultNumberWidget);
		auto fired = 0;
		auto lifetime = rpl::lifetime();
		stepper.numberChanges(
		) | rpl::with_next([&](int) {
			++fired;
		}, lifetime);
		stepper.setNumber(4);
		Q_EMIT stepper.field()->editingFinished();
		const auto before = fired;
		Global::setQuitingApp();
		Q_EMIT stepper.field()->editingFinished();
		std::_Exit((before == 1 && fired == 1) ? 0 : 1);
	}, ::testing::ExitedWithCode(0), "");
}

} // namespace
