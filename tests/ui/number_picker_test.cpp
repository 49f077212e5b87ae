/*
 * Drives a number picker with mouse clicks and direct setter calls, then checks its value, limits,
 * button states, signal and painted text. The default style gives a range of 1 to 10 with the
 * value starting at 1, and the expected numbers build on that. A QSignalSpy gathers the emissions:
 * the old value, the new value, and a flag that is true after a click and false after the setValue
 * calls here.
 */
#include "ui/widgets/number_picker.h"

#include "support/press_button.h"
#include "support/style_guard.h"
#include "support/test_artifacts.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

namespace {

class NumberPickerTest : public ::testing::Test {
protected:
	void SetUp() override {
		_window.resize(300, 100);
		_window.show();
		ASSERT_TRUE(QTest::qWaitForWindowExposed(&_window));
	}

	void click(Ui::AbstractButton *button) {
		QTest::mouseClick(button, Qt::LeftButton);
	}

	// Members are destroyed in reverse order, so the window goes before the style guard. The
	// pickers are locals of the test bodies and leave the window's children before the window
	// itself is destroyed.
	Tests::StyleGuard _style;
	QWidget _window;

};

TEST_F(NumberPickerTest, ButtonsStepInsideTheRange) {
	auto picker = Ui::NumberPicker(&_window, st::defaultNumberPicker);
	picker.show();
	auto spy = QSignalSpy(&picker, &Ui::NumberPicker::onValueChanged);
	EXPECT_EQ(picker.value(), 1);
	EXPECT_EQ(picker.minimum(), 1);
	EXPECT_EQ(picker.maximum(), 10);
	EXPECT_TRUE(picker.minusButton()->isDisabled());
	EXPECT_FALSE(picker.plusButton()->isDisabled());

	// Minus at the minimum does nothing, even when clicked.
	click(picker.minusButton());
	EXPECT_EQ(spy.count(), 0);

	click(picker.plusButton());
	ASSERT_EQ(spy.count(), 1);
	EXPECT_EQ(spy[0], (QList<QVariant>{ 1, 2, true }));
	EXPECT_FALSE(picker.minusButton()->isDisabled());

	picker.setValue(10, false);
	EXPECT_TRUE(picker.plusButton()->isDisabled());
	// The jump from 2 to 10 emitted as well, so the spy is emptied to let the next count speak for
	// the click alone.
	spy.clear();
	click(picker.plusButton());
	EXPECT_EQ(spy.count(), 0);
	EXPECT_EQ(picker.value(), 10);
}

TEST_F(NumberPickerTest, SetValueMovesTheLimitsAndEmitsOnce) {
	struct Case {
		const char *name;
		int value = 0;
		int minimum = 0;
		int maximum = 0;
		int emitted = 0;
	};
	const Case cases[] = {
		{ "below lowers the minimum", 0, 0, 10, 1 },
		{ "above raises the maximum", 15, 1, 15, 1 },
		{ "the same value is silent", 1, 1, 10, 0 },
		{ "inside keeps the range", 5, 1, 10, 1 },
	};
	// A new picker for each row, since setValue can move the limits and would change where the
	// next row starts.
	for (const auto &test : cases) {
		SCOPED_TRACE(test.name);
		auto picker = Ui::NumberPicker(&_window, st::defaultNumberPicker);
		auto spy = QSignalSpy(&picker, &Ui::NumberPicker::onValueChanged);
		picker.setValue(test.value, false);
		EXPECT_EQ(picker.value(), test.value);
		EXPECT_EQ(picker.minimum(), test.minimum);
		EXPECT_EQ(picker.maximum(), test.maximum);
		ASSERT_EQ(spy.count(), test.emitted);
		if (test.emitted) {
			EXPECT_EQ(spy[0], (QList<QVariant>{ 1, test.value, false }));
		}
	}

	// Blocked signals: the value still moves.
	auto picker = Ui::NumberPicker(&_window, st::defaultNumberPicker);
	auto spy = QSignalSpy(&picker, &Ui::NumberPicker::onValueChanged);
	picker.blockSignals(true);
	picker.setValue(0, false);
	picker.blockSignals(false);
	EXPECT_EQ(picker.value(), 0);
	EXPECT_EQ(spy.count(), 0);
}

TEST_F(NumberPickerTest, LimitsNeverCross) {
	auto picker = Ui::NumberPicker(&_window, st::defaultNumberPicker);
	// 20 lies past the maximum of 10, so the minimum stops at 10 and pulls the value up from 1
	// with it.
	picker.setMinimum(20);
	EXPECT_EQ(picker.minimum(), 10);
	EXPECT_EQ(picker.value(), 10);
	picker.setMaximum(-5);
	EXPECT_EQ(picker.maximum(), 10);
	// The range is widened to 3..12 first, so 12 is a plain value inside it; lowering the maximum
	// to 8 then has to pull the value down.
	picker.setMaximum(12);
	picker.setMinimum(3);
	picker.setValue(12, false);
	picker.setMaximum(8);
	EXPECT_EQ(picker.value(), 8);
}

TEST_F(NumberPickerTest, DisabledTurnsBothButtonsOff) {
	auto picker = Ui::NumberPicker(&_window, st::defaultNumberPicker);
	picker.show();
	// 5 is away from both limits, so a button found disabled below is off because of the widget's
	// state and not the range.
	picker.setValue(5, false);
	picker.setEnabled(false);
	EXPECT_TRUE(picker.minusButton()->isDisabled());
	EXPECT_TRUE(picker.plusButton()->isDisabled());
	// The fills are clear: the value turns to the disabled colour.
	const auto darkest = [&] {
		const auto shot = picker.grab().toImage();
		auto result = 255;
		for (auto y = 0; y != shot.height(); ++y) {
			// The middle third holds the number. Its darkest pixel stands for the text colour, as
			// smoothed glyph edges are lighter.
			for (auto x = shot.width() / 3; x != 2 * shot.width() / 3; ++x) {
				result = std::min(result, qGray(shot.pixel(x, y)));
			}
		}
		return result;
	};
	EXPECT_NEAR(darkest(), qGray(st::defaultNumberPicker.textFgDisabled->color.rgb()), 12);
	picker.setEnabled(true);
	EXPECT_NEAR(darkest(), qGray(st::defaultNumberPicker.textFg->color.rgb()), 12);
	EXPECT_FALSE(picker.minusButton()->isDisabled());
	EXPECT_FALSE(picker.plusButton()->isDisabled());
}

TEST_F(NumberPickerTest, ShowsItsLimits) {
	const auto &st = st::defaultNumberPicker;
	auto low = Ui::NumberPicker(&_window, st);
	low.show();
	auto high = Ui::NumberPicker(&_window, st);
	high.move(0, 40);
	high.setValue(10, false);
	high.show();
	QApplication::processEvents();
	// Leaves 30 pixels off each side, so the text colour is looked for in the middle and not at
	// the buttons.
	const auto middle = QRect(30, 0, st.size.width() - 60, st.size.height());
	Tests::CheckWidgetShot(low, "number_picker_minimum", st.size, {
		{ QString::number(low.value()), "1", st.textFg->color, middle } });
	Tests::CheckWidgetShot(high, "number_picker_maximum", st.size, {
		{ QString::number(high.value()), "10", st.textFg->color, middle } });
}

} // namespace
