/*
 * Checks the two-state widgets: sliding switch, segmented switch, check box, radio button and
 * checkable push button. Tests send mouse events or call setters, then compare the widget's own
 * state, the changes it reported and a rendered shot. Much of the checking concerns where these
 * disagree by design, such as a switch that is on while its base checked flag is off, or a box
 * that hides its stored state. Animation steps are called by hand and pending paints are flushed
 * explicitly, so the results do not hang on timing.
 */
#include "ui/widgets/checkbox.h"

#include "base/event_filter.h"
#include "rpl/rpl.h"
#include "styles/style_widgets.h"
#include "support/scale_guard.h"
#include "support/style_guard.h"
#include "support/test_artifacts.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QMouseEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Sends a press or release directly to the widget. After a release no button counts as held, which
// is what Qt reports for a real one.
void Send(
		QWidget *widget,
		QEvent::Type type,
		QPoint pos,
		Qt::MouseButton button = Qt::LeftButton) {
	auto event = QMouseEvent(
		type,
		pos,
		widget->mapToGlobal(pos),
		button,
		(type == QEvent::MouseButtonPress) ? Qt::MouseButtons(button) : Qt::MouseButtons(),
		Qt::NoModifier);
	QApplication::sendEvent(widget, &event);
}

void Click(QWidget *widget, QPoint pos, Qt::MouseButton button = Qt::LeftButton) {
	// Built apart from Send because a move has no causing button and, before the press, no held
	// one either.
	auto move = QMouseEvent(
		QEvent::MouseMove,
		pos,
		widget->mapToGlobal(pos),
		Qt::NoButton,
		Qt::MouseButtons(),
		Qt::NoModifier);
	QApplication::sendEvent(widget, &move);
	Send(widget, QEvent::MouseButtonPress, pos, button);
	Send(widget, QEvent::MouseButtonRelease, pos, button);
}

class CheckBoxTest : public ::testing::Test {
protected:
	void SetUp() override {
		_parent.resize(400, 300);
		_parent.show();
	}

	// Comes before the parent so that it is destroyed after it, with the style still guarded while
	// widgets go away.
	Tests::StyleGuard _style;
	QWidget _parent;

};

TEST_F(CheckBoxTest, SwitchSlidesInTicksAndReportsClicks) {
	auto button = Ui::SwitchButton(&_parent, st::defaultSwitchButton);
	button.show();
	EXPECT_EQ(button.size(), QSize(60, 30));
	auto changes = std::vector<bool>();
	auto lifetime = rpl::lifetime();
	button.checkedChanges() | rpl::with_next([&](bool on) {
		changes.push_back(on);
	}, lifetime);
	Tests::CheckWidgetShot(button, "switch_off", QSize(60, 30));

	Click(&button, QPoint(10, 10));
	EXPECT_TRUE(button.animating());
	// The steps are made by hand, and no events are processed in the loop, so a timer cannot add
	// one. Each call moves the knob 6 px.
	for (const auto expected : { 6., 12., 18., 24., 30. }) {
		button.updateValue();
		EXPECT_DOUBLE_EQ(button.knobPosition(), expected);
	}
	button.updateValue();
	// The sixth step would give 36. Instead the knob settles at its resting place, 29.5, and the
	// animation ends.
	EXPECT_DOUBLE_EQ(button.knobPosition(), 29.5);
	EXPECT_FALSE(button.animating());
	EXPECT_TRUE(button.isSwitchedOn());
	// A click changes the switch's own state and leaves the base checked flag alone. Code that
	// wants the visible state has to ask isSwitchedOn().
	EXPECT_FALSE(button.isChecked());
	EXPECT_EQ(changes, std::vector<bool>{ true });
	Tests::CheckWidgetShot(button, "switch_on", QSize(60, 30));

	// A release after an ignored right press still flips it.
	Click(&button, QPoint(10, 10), Qt::RightButton);
	// The switch flips on the release, without requiring that an accepted press came before it, so
	// it goes from on to off here.
	EXPECT_FALSE(button.isSwitchedOn());
	EXPECT_EQ(changes, (std::vector<bool>{ true, false }));

	// setChecked: at once, the same value changes nothing.
	button.setChecked(true);
	EXPECT_TRUE(button.isChecked());
	// The knob is at its end position without a single updateValue() call: setting the state from
	// code skips the slide. It does report, which makes the third entry.
	EXPECT_DOUBLE_EQ(button.knobPosition(), 29.5);
	button.setChecked(true);
	EXPECT_EQ(changes.size(), 3u);

	// A disabled switch does not flip.
	button.setDisabled(true);
	Click(&button, QPoint(10, 10));
	EXPECT_TRUE(button.isSwitchedOn());
	EXPECT_EQ(changes.size(), 3u);
}

TEST_F(CheckBoxTest, SegmentsSplitTheWidthAndReportTheChosenOne) {
	auto segments = Ui::SwitchTextButton(&_parent, st::defaultSwitchTextButton);
	EXPECT_EQ(segments.size(), QSize(216, 27));
	auto picked = std::vector<int>();
	QObject::connect(
		&segments,
		&Ui::SwitchTextButton::checkedButtonChanged,
		[&](int index) { picked.push_back(index); });
	// Zero segments, and indices out of range: nothing happens.
	segments.addButtons({});
	// With no segments yet, index 5 must be ignored and not remembered: the first segment is the
	// checked one once buttons arrive.
	segments.setCheckedButtonIndex(5);
	const auto buttons = QList<QPushButton*>{
		new QPushButton("mm"),
		new QPushButton("inch"),
		new QPushButton("px") };
	segments.addButtons(buttons);
	segments.show();
	for (const auto button : buttons) {
		// One pixel is kept free on each side: (216 - 2) / 3 = 71 by integer division. The third
		// segment starts at 1 + 2 * 71 = 143 and ends at 214.
		EXPECT_EQ(button->width(), 71);
	}
	EXPECT_EQ(buttons[2]->x(), 1 + 2 * 71);
	EXPECT_TRUE(buttons[0]->isChecked());
	// The first segment gets checked by default, without reporting it as a choice.
	EXPECT_TRUE(picked.empty());
	segments.setCheckedButtonIndex(2);
	segments.setCheckedButtonIndex(-1);
	segments.setCheckedButtonIndex(3);
	// Both -1 and 3, one past the last index, are dropped. They neither report nor move the check
	// away from segment 2.
	EXPECT_EQ(picked, std::vector<int>{ 2 });
	EXPECT_FALSE(buttons[0]->isChecked());
	// Expects the checked colour on "px" and the normal one on "mm", each looked for within that
	// segment's own rectangle.
	Tests::CheckWidgetShot(segments, "switch_segments", QSize(216, 27), {
		{ buttons[2]->text(), "px", st::defaultSwitchTextButton.buttonFgChecked->color, buttons[2]->geometry() },
		{ buttons[0]->text(), "mm", st::defaultSwitchTextButton.buttonFg->color, buttons[0]->geometry() } });
}

TEST_F(CheckBoxTest, CheckBoxTogglesOnBoxAndTextAndKeepsItsStoredState) {
	auto box = Ui::CheckBox("Print the frame", &_parent, st::defaultCheckBox);
	box.show();
	auto changes = std::vector<bool>();
	auto lifetime = rpl::lifetime();
	box.checkedChanges() | rpl::with_next([&](bool on) {
		changes.push_back(on);
	}, lifetime);
	// The text starts at 26, the width of a box without text as checked at the end, so the
	// rectangle leaves the box itself out.
	Tests::CheckWidgetShot(box, "checkbox_unchecked", box.calcSize(), {
		{ box.text(), "Print the frame", st::defaultCheckBox.textFg->color, QRect(26, 0, box.width() - 26, box.height()) } });

	// A click on the text toggles it; the box is never pressed.
	Click(&box, QPoint(box.width() - 5, box.height() / 2));
	EXPECT_TRUE(box.isChecked());
	EXPECT_FALSE(box.isDown());
	EXPECT_EQ(changes, std::vector<bool>{ true });
	Tests::CheckWidgetShot(box, "checkbox_checked", box.calcSize(), {
		{ box.text(), "Print the frame", st::defaultCheckBox.textFg->color, QRect(26, 0, box.width() - 26, box.height()) } });

	// Not interactive: reads and paints unchecked, keeps what it stores.
	box.setInteractive(false);
	EXPECT_FALSE(box.isChecked());
	Click(&box, QPoint(5, box.height() / 2));
	EXPECT_EQ(changes.size(), 1u);
	box.setInteractive(true);
	// The stored state comes back unchanged: the click made in between was ignored and not saved
	// up for later.
	EXPECT_TRUE(box.isChecked());

	// Check-only: a checked box stays, an unchecked one gets checked.
	box.setCheckOnly(true);
	Click(&box, QPoint(5, box.height() / 2));
	EXPECT_TRUE(box.isChecked());
	EXPECT_EQ(changes.size(), 1u);
	box.setChecked(false);
	// Unchecking from code gives no entry here, unlike the switch above, whose setChecked()
	// reports.
	EXPECT_EQ(changes.size(), 1u);
	Click(&box, QPoint(5, box.height() / 2));
	EXPECT_TRUE(box.isChecked());
	// Two true entries in a row are correct, because the unchecking between them was silent.
	EXPECT_EQ(changes, (std::vector<bool>{ true, true }));

	// An empty text keeps the box's own size.
	auto empty = Ui::CheckBox(QString(), &_parent, st::defaultCheckBox);
	EXPECT_EQ(empty.width(), 16 - 2 + 2 + 10);
}

TEST_F(CheckBoxTest, WrappingCheckBoxGrowsWithItsText) {
	auto st = st::defaultCheckBox;
	// This mode together with a set width makes the box wrap its text. The width stays at 120,
	// while the style's height of 20 gives way to the lines.
	st.elideMode = 3;
	st.width = 120;
	st.height = 20;
	const auto text = QString("A long explanation that needs several lines to be read");
	auto box = Ui::CheckBox(text, &_parent, st);
	box.show();
	EXPECT_EQ(box.width(), 120);
	// More than two line heights proves that the text really wrapped and was not cut to one line.
	EXPECT_GT(box.height(), 2 * QFontMetrics(st.font->font).height());
	Tests::CheckWidgetShot(box, "checkbox_wrapped", box.calcSize());
}

TEST_F(CheckBoxTest, RadioIndicatorFollowsTheScale) {
	auto radio = Ui::RadioButton("Landscape", &_parent);
	EXPECT_EQ(Ui::RadioButton::IndicatorSize(), 16);
	// The indicator's size is written into the style sheet as text, so the sheet shows which scale
	// the radio was built with.
	EXPECT_TRUE(radio.styleSheet().contains("width: 16;"));
	radio.show();
	Tests::CheckWidgetShot(radio, "radio_unchecked", radio.size(), {
		{ radio.text(), "Landscape", QColor("#999999"), QRect() } });
	radio.setChecked(true);
	// The second entry is limited to the first 20 columns, which hold the 16 px indicator, so it
	// checks the indicator's colour and not the label's.
	Tests::CheckWidgetShot(radio, "radio_checked", radio.size(), {
		{ radio.text(), "Landscape", QColor("#1F2124"), QRect() },
		{ radio.text(), "Landscape", QColor("#1FABA5"), QRect(0, 0, 20, radio.height()) } });
	{
		// At 200 percent the 16 px indicator becomes 32. The inner block keeps the changed scale
		// to these lines.
		const auto scale = Tests::ScaleGuard(200, 1);
		EXPECT_EQ(Ui::RadioButton::IndicatorSize(), 32);
		// Built after the scale has changed, since it is a new radio's sheet that must carry the
		// new size.
		auto large = Ui::RadioButton("Portrait", &_parent);
		EXPECT_TRUE(large.styleSheet().contains("width: 32;"));
	}
}

TEST_F(CheckBoxTest, CheckableButtonTogglesAndReports) {
	auto st = st::defaultPushButton;
	auto button = Ui::CheckableButton("Code 128", &_parent, st);
	button.show();
	auto reported = std::vector<bool>();
	QObject::connect(&button, &Ui::CheckableButton::onClicked, [&](bool on) {
		reported.push_back(on);
	});
	QTest::mouseClick(&button, Qt::LeftButton);
	QTest::mouseClick(&button, Qt::LeftButton);
	// The signal carries the state after the click, so two clicks give true and then false, and
	// the button ends unchecked.
	EXPECT_EQ(reported, (std::vector<bool>{ true, false }));
	button.setChecked(true);
	Tests::CheckWidgetShot(button, "checkable_button_checked", QSize(100, 40), {
		{ button.text(), "Code 128", st.textFgChecked->color, QRect() } });
}

TEST_F(CheckBoxTest, CheckableButtonRepaintsOnceForAHover) {
	// Before the button: its filter counts into it until the button goes.
	auto paints = 0;
	auto button = Ui::CheckableButton("QR", &_parent, st::defaultPushButton);
	button.show();
	// Paint events arrive only for an exposed window, so without this wait the counts below could
	// stay at zero.
	ASSERT_TRUE(QTest::qWaitForWindowExposed(&_parent));
	// Lets the paints caused by showing the button finish before counting starts.
	QCoreApplication::processEvents();
	base::install_event_filter(&button, [&](gsl::not_null<QEvent*> e) {
		paints += (e->type() == QEvent::Paint) ? 1 : 0;
		// Continue passes the event on, so the button still reacts and paints while being watched.
		return base::EventFilterResult::Continue;
	});
	const auto send = [&](QEvent::Type type) {
		auto event = QEvent(type);
		QApplication::sendEvent(&button, &event);
		// A repaint request is only queued, and several are merged into one. Processing events
		// after each send turns it into a countable paint.
		QCoreApplication::processEvents();
	};
	send(QEvent::Enter);
	EXPECT_EQ(paints, 1);
	send(QEvent::Enter);
	// The second enter changes nothing, so it must not cost a repaint. The same holds for the
	// second leave below.
	EXPECT_EQ(paints, 1);
	send(QEvent::Leave);
	EXPECT_EQ(paints, 2);
	send(QEvent::Leave);
	EXPECT_EQ(paints, 2);
}

} // namespace
