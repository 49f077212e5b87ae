/*
 * Checks Ui::Slider's geometry, painting and input against numbers worked out for one fixed
 * layout. The fixture's factory gives sliders 200 pixels of handle travel, so over a range of 100
 * one unit is two pixels. Mouse and wheel events are sent straight to the slider, and later steps
 * in a test build on the value that earlier ones left.
 */
#include "ui/widgets/slider.h"

#include "support/style_guard.h"
#include "support/send_mouse.h"
#include "support/test_artifacts.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QWheelEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include <vector>

namespace {

using Ui::Slider;

using Tests::SendMouse;

class SliderTest : public ::testing::Test {
protected:
	void SetUp() override {
		_window.resize(300, 60);
		_window.show();
		ASSERT_TRUE(QTest::qWaitForWindowExposed(&_window));
	}

	// 214 px wide, handle 14: 200 px of travel.
	Slider *make(int minimum, int maximum, int value, int step = 1) {
		// The window owns the slider. Loops delete theirs before making the next one, as all of
		// them share the same place; the others go with the window.
		const auto slider = new Slider(&_window);
		slider->setGeometry(10, 10, 214, 30);
		slider->setRange(minimum, maximum);
		slider->setSingleStep(step);
		slider->setValue(value);
		slider->setCircleHandleStyle(
			14,
			4,
			QColor(238, 238, 238),
			QColor(31, 171, 165),
			Qt::white,
			QColor(31, 171, 165),
			2);
		slider->show();
		return slider;
	}

	Tests::StyleGuard _style;
	QWidget _window;

};

TEST_F(SliderTest, FlatLookDrawsHandleAndFill) {
	struct Case {
		const char *name;
		int minimum = 0;
		int maximum = 0;
		int value = 0;
		int handleX = 0;
	};
	// The handle's left edge is the value's share of the travel: 40 of 100 over 200 pixels is 80.
	// Empty and inverted ranges have no share to compute and must give 0, not a division by zero.
	// The top is (30 - 14) / 2 = 8.
	for (const auto &test : std::vector<Case>{
			{ "empty range", 5, 5, 5, 0 },
			{ "inverted range", 10, 0, 7, 0 },
			{ "40 of 100", 0, 100, 40, 80 },
			{ "full", 0, 100, 100, 200 },
	}) {
		SCOPED_TRACE(test.name);
		const auto slider = make(test.minimum, test.maximum, test.value);
		EXPECT_EQ(slider->handleRect(), QRect(test.handleX, 8, 14, 14));
		const auto shot = slider->grab().toImage();
		// The filled part shows only left of a handle that left the start.
		const auto fill = shot.pixelColor(10, 15);
		EXPECT_EQ(fill == QColor(31, 171, 165), test.handleX > 10)
			<< fill.name().toStdString();
		delete slider;
	}
	const auto slider = make(0, 100, 40);
	Tests::CheckWidgetShot(*slider, "slider_flat_40", QSize(214, 30));
}

TEST_F(SliderTest, PressOnTheGrooveCentresTheHandleAndDragsKeepTheOffset) {
	const auto slider = make(0, 100, 0);
	// The handle's centre under x 107: the value of 107 - 7 over 200.
	SendMouse(slider, QEvent::MouseButtonPress, QPoint(107, 15));
	EXPECT_EQ(slider->value(), 50);
	// The handle's left edge is at 100 and it covers pixels 100 to 113. QRect::center() halves
	// their sum, 213, and rounds down to 106.
	EXPECT_EQ(slider->handleRect().center().x(), 106);
	SendMouse(slider, QEvent::MouseMove, QPoint(127, 15));
	EXPECT_EQ(slider->value(), 60);
	SendMouse(slider, QEvent::MouseButtonRelease, QPoint(127, 15));
	EXPECT_FALSE(slider->isSliderDown());

	// Taken by its edge, the handle stays under the pointer as it was.
	const auto handle = slider->handleRect();
	// At 60 the handle starts at x 120, so this press at 122 falls inside it and must not centre
	// it. The move of 40 pixels then adds 20 to the value.
	SendMouse(slider, QEvent::MouseButtonPress, handle.topLeft() + QPoint(2, 5));
	EXPECT_EQ(slider->value(), 60);
	SendMouse(slider, QEvent::MouseMove, handle.topLeft() + QPoint(42, 5));
	EXPECT_EQ(slider->value(), 80);
	SendMouse(slider, QEvent::MouseButtonRelease, handle.topLeft() + QPoint(42, 5));
}

TEST_F(SliderTest, StepsRoundUpAndTheWheelMovesOneStep) {
	struct Case {
		int minimum = 0;
		int position = 0;
		int value = 0;
	};
	// Range 0..200 or -100..100 over 200 px; step 5. A floor modulo
	// takes -12 to -10, where % would overshoot to -5.
	for (const auto &test : std::vector<Case>{
			{ 0, 12, 15 },
			{ 0, 15, 15 },
			{ -100, 88, -10 },
			{ -100, 100, 0 },
	}) {
		const auto slider = make(test.minimum, test.minimum + 200, test.minimum, 5);
		EXPECT_EQ(slider->pixelPosToRangeValue(test.position), test.value)
			<< test.minimum << " " << test.position;
		delete slider;
	}

	const auto slider = make(0, 200, 100, 5);
	// The same slider takes all three events, so the values follow on from 100. A delta of 120 is
	// one notch of a usual wheel; -240 is two, yet it still moves by one step of 5.
	for (const auto &[delta, value] : std::vector<std::pair<int, int>>{
			{ 120, 105 }, { -120, 100 }, { -240, 95 } }) {
		auto wheel = Tests::WheelAt(slider, QPoint(50, 15), delta);
		// Events start out accepted. Clearing the flag first means that the check below sees the
		// slider's own answer.
		wheel.ignore();
		QApplication::sendEvent(slider, &wheel);
		EXPECT_TRUE(wheel.isAccepted());
		EXPECT_EQ(slider->value(), value);
	}
}

} // namespace
