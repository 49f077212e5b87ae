/*
 * Drives a spin box with synthetic mouse and key events and checks its value, caret, text and
 * look. The fixture builds a shown box with a range of 0 to 1000 and two decimals, so a test
 * changes only what it needs. Typing goes to the inner editor, which has to be focused first, and
 * the value is read back from the box itself. Repeat timing is judged by the wait lengths
 * requested, not by a clock.
 */
#include "ui/widgets/double_spin_box.h"

#include "styles/style_widgets.h"
#include "support/scoped_waits.h"
#include "support/style_guard.h"
#include "support/test_artifacts.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

namespace {

// The box is a child of the window but owned by the unique_ptr. Declared last, it is destroyed
// first and leaves the window's child list before the window goes.
class DoubleSpinBoxTest : public ::testing::Test {
protected:
	void SetUp() override {
		_window.resize(300, 120);
		_window.show();
		// A fatal failure in SetUp makes gtest skip the test body, so no test runs with a null
		// _box.
		ASSERT_TRUE(QTest::qWaitForWindowExposed(&_window));
		_box = std::make_unique<Ui::CustomDoubleSpinBox>(&_window);
		_box->setGeometry(10, 10, 200, 32);
		_box->setRange(0, 1000);
		_box->setDecimals(2);
		_box->show();
		QApplication::processEvents();
	}

	Tests::StyleGuard _style;
	QWidget _window;
	std::unique_ptr<Ui::CustomDoubleSpinBox> _box;

};

TEST_F(DoubleSpinBoxTest, HeldButtonStepsAtOnceThenAt500ThenEvery150) {
	auto waits = Tests::ScopedWaits(10);
	_box->setValue(1);
	const auto up = _box->upRect().center();
	QTest::mousePress(_box.get(), Qt::LeftButton, Qt::NoModifier, up);
	EXPECT_DOUBLE_EQ(_box->value(), 2.);
	// The press has already moved 1 to 2. Reaching 5 takes three more steps, hence at least three
	// waits below: 500, 150, 150.
	EXPECT_TRUE(QTest::qWaitFor([&] { return _box->value() >= 5.; }, 5000));
	QTest::mouseRelease(_box.get(), Qt::LeftButton, Qt::NoModifier, up);
	// Read after the release, as a repeat may have gone past 5 by then.
	const auto stopped = _box->value();
	const auto requested = waits.requested();
	ASSERT_GE(requested.size(), 3u);
	EXPECT_EQ(requested[0], 500);
	for (auto i = 1; i != int(requested.size()); ++i) {
		EXPECT_EQ(requested[i], 150);
	}
	// Runs the event loop, so that a repeat still alive after the release would show up as a
	// changed value.
	QTest::qWait(100);
	EXPECT_DOUBLE_EQ(_box->value(), stopped);

	// The down button steps the other way.
	const auto down = _box->downRect().center();
	QTest::mouseClick(_box.get(), Qt::LeftButton, Qt::NoModifier, down);
	EXPECT_DOUBLE_EQ(_box->value(), stopped - 1.);
}

TEST_F(DoubleSpinBoxTest, ButtonsFollowTheStyle) {
	const auto &st = st::defaultSpinBoxStyle;
	const auto up = _box->upRect();
	const auto down = _box->downRect();
	EXPECT_EQ(up.size(), st.buttonSize);
	EXPECT_EQ(down.size(), st.buttonSize);
	// QRect::right() is the last column inside, so the box's own last column is width() - 1, here
	// 199.
	EXPECT_EQ(up.right(), _box->width() - 1 - st.buttonMargin);
	EXPECT_EQ(down.right(), _box->width() - 1 - st.buttonMargin);
	const auto both = up.united(down);
	EXPECT_EQ(both.top(), (_box->height() - both.height()) / 2);
	EXPECT_LT(up.top(), down.top());
}

TEST_F(DoubleSpinBoxTest, CaretAndSelectionStayOutOfPrefixAndSuffix) {
	_box->setPrefix("W:");
	_box->setSuffix(" mm");
	_box->setValue(12.5);
	const auto edit = _box->editor();
	ASSERT_EQ(edit->text(), "W:12.50 mm");
	// Turns a text position into a point to click: moves the caret there, asks for its rectangle
	// and puts the caret back.
	const auto at = [&](int position) {
		const auto was = edit->cursorPosition();
		edit->setCursorPosition(position);
		const auto rect = edit->inputMethodQuery(
			Qt::ImCursorRectangle).toRect();
		edit->setCursorPosition(was);
		return QPoint(rect.center().x() + 1, rect.center().y());
	};
	// The text has 10 characters: the prefix is 0 to 2, the number 2 to 7, the suffix 7 to 10.
	// Clicks at 0 and 10 must therefore land on 2 and 7.
	const auto start = at(0);
	const auto end = at(10);
	edit->setCursorPosition(0);
	QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, start);
	EXPECT_EQ(edit->cursorPosition(), 2);

	QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, end);
	EXPECT_EQ(edit->cursorPosition(), 7);

	// A drag from the prefix to the end selects only the number.
	QTest::mousePress(edit, Qt::LeftButton, Qt::NoModifier, start);
	// A move changes no button but has to report the left one as held, or the line edit would not
	// extend the selection.
	auto move = QMouseEvent(
		QEvent::MouseMove,
		end,
		Qt::NoButton,
		Qt::LeftButton,
		Qt::NoModifier);
	QApplication::sendEvent(edit, &move);
	QTest::mouseRelease(edit, Qt::LeftButton, Qt::NoModifier, end);
	EXPECT_EQ(edit->selectedText(), "12.50");
}

TEST_F(DoubleSpinBoxTest, ValueChangesOnlyOnReturnAndSteps) {
	auto spy = QSignalSpy(_box.get(), QOverload<double>::of(&QDoubleSpinBox::valueChanged));
	_box->editor()->setFocus();
	// With all selected, the typed digits replace the old text instead of joining it.
	_box->editor()->selectAll();
	QTest::keyClicks(_box->editor(), "42");
	EXPECT_EQ(spy.count(), 0);
	QTest::keyClick(_box->editor(), Qt::Key_Return);
	EXPECT_EQ(spy.count(), 1);
	EXPECT_DOUBLE_EQ(_box->value(), 42.);
	QTest::keyClick(_box->editor(), Qt::Key_Up);
	EXPECT_EQ(spy.count(), 2);
	EXPECT_DOUBLE_EQ(_box->value(), 43.);
}

TEST_F(DoubleSpinBoxTest, IntegerOnlyDropsATypedPoint) {
	_box->setDecimals(0);
	EXPECT_TRUE(_box->integerOnly());
	_box->setValue(12);
	_box->editor()->setFocus();
	_box->editor()->end(false);
	QTest::keyClicks(_box->editor(), ".");
	EXPECT_TRUE(QTest::qWaitFor([&] {
		return !_box->editor()->text().contains('.');
	}, 2000));
	EXPECT_EQ(_box->editor()->text(), "12");
	// Also shows that the caret is still at the end once the point is gone: elsewhere the 5 would
	// not give 125.
	QTest::keyClicks(_box->editor(), "5");
	EXPECT_EQ(_box->editor()->text(), "125");
	QTest::keyClick(_box->editor(), Qt::Key_Return);
	EXPECT_DOUBLE_EQ(_box->value(), 125.);

	_box->setDecimals(1);
	EXPECT_FALSE(_box->integerOnly());
}

TEST_F(DoubleSpinBoxTest, BadInputKeepsTheLastValue) {
	_box->setValue(7);
	_box->editor()->setFocus();
	_box->editor()->selectAll();
	QTest::keyClicks(_box->editor(), "abc");
	QTest::keyClick(_box->editor(), Qt::Key_Return);
	EXPECT_DOUBLE_EQ(_box->value(), 7.);

	// A minimum above the maximum: the maximum follows the minimum.
	_box->setRange(10, 5);
	EXPECT_DOUBLE_EQ(_box->minimum(), 10.);
	EXPECT_DOUBLE_EQ(_box->maximum(), 10.);
	// The 7 kept above lies below the new minimum, so it is raised to 10, the one value left in
	// the range.
	EXPECT_DOUBLE_EQ(_box->value(), 10.);
}

TEST_F(DoubleSpinBoxTest, ShowsPrefixAndSuffix) {
	_box->setPrefix("W ");
	_box->setSuffix(" mm");
	_box->setValue(25.4);
	QApplication::processEvents();
	Tests::CheckWidgetShot(*_box, "spin_box_prefix_suffix", QSize(200, 32), {
		{ _box->editor()->text(), "W 25.40 mm", st::defaultSpinBoxStyle.textFg->color, QRect(0, 0, 150, 32) } });
}

} // namespace
