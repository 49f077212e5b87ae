/*
 * Drives the button widgets with synthetic mouse events and checks what comes out: handler calls,
 * signals, reactive streams, flags, sizes and rendered pixels. A test builds a button on the
 * fixture's shown parent, feeds it through Send or Click, and compares what its lambdas recorded
 * in local variables. Events are delivered synchronously, so click results can be read on the next
 * line, while long clicks, fades and the spinner's frames need the event loop and are awaited with
 * a timeout. Styles are copied before being edited, which keeps the shared records intact for
 * other tests.
 */
#include "ui/abstract_button.h"
#include "ui/widgets/buttons.h"

#include "crl/crl_time.h"
#include "rpl/rpl.h"
#include "styles/style_Graphics.h"
#include "styles/palette.h"
#include "styles/style_widgets.h"
#include "support/fake_http_server.h"
#include "support/press_button.h"
#include "support/style_guard.h"
#include "support/test_artifacts.h"

#include <QtCore/QPointer>
#include <QtGui/QMouseEvent>
#include <QtGui/QMovie>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using Ui::AbstractButton;

// Delivers one mouse event straight to the widget, so its handlers have run by the time this
// returns. Since no hit test takes place, a position outside the widget still reaches it, as it
// would while a real press holds the mouse grab.
void Send(
		QWidget *widget,
		QEvent::Type type,
		QPoint pos,
		Qt::MouseButton button = Qt::LeftButton) {
	// Held buttons as they stand after the event: none after a release, the pressed one after a
	// press. A move reports the left button as held even when no press came before it, as in the
	// first step of Click.
	const auto buttons = (type == QEvent::MouseButtonRelease)
		? Qt::MouseButtons()
		: (type == QEvent::MouseMove)
		? Qt::MouseButtons(Qt::LeftButton)
		: Qt::MouseButtons(button);
	auto event = QMouseEvent(
		type,
		pos,
		widget->mapToGlobal(pos),
		(type == QEvent::MouseMove) ? Qt::NoButton : button,
		buttons,
		Qt::NoModifier);
	QApplication::sendEvent(widget, &event);
}

void Click(QWidget *widget, Qt::MouseButton button = Qt::LeftButton) {
	const auto center = widget->rect().center();
	// The move goes first, as with a real pointer, so the button has been told of a position
	// inside itself before the press arrives.
	Send(widget, QEvent::MouseMove, center);
	Send(widget, QEvent::MouseButtonPress, center, button);
	Send(widget, QEvent::MouseButtonRelease, center, button);
}

class ButtonsTest : public ::testing::Test {
protected:
	void SetUp() override {
		// A child's show() makes it visible only once its parent is shown, so the parent has to be
		// up before a test adds buttons.
		_parent.resize(400, 200);
		_parent.show();
	}

	// Declared before the parent, hence destroyed after it: buttons still owned by the parent are
	// deleted while this guard is alive.
	Tests::StyleGuard _style;
	// Owns the buttons that tests create with a plain new and deletes them with the fixture.
	// Buttons built on the stack go earlier, at the end of their scope, and detach themselves from
	// it.
	QWidget _parent;

};

TEST_F(ButtonsTest, ClickNotifiesInOrderAndOnlyForTheLeftButton) {
	const auto button = new AbstractButton(&_parent);
	button->setGeometry(10, 10, 40, 30);
	button->show();
	auto order = std::vector<QString>();
	QObject::connect(button, &AbstractButton::buttonClicked, [&] {
		order.push_back("signal");
	});
	button->setClickHandler([&] { order.push_back("handler"); });
	// Holds the stream subscription. It is declared after the vector that the callback writes to,
	// so the subscription ends before the vector goes.
	auto lifetime = rpl::lifetime();
	button->clickEvents() | rpl::with_next([&](Qt::MouseButton b) {
		order.push_back(b == Qt::LeftButton ? "stream" : "other");
	}, lifetime);

	Click(button);
	// One click leaves exactly one entry per channel, and the order is part of the contract: the
	// Qt signal, then the handler, then the stream.
	EXPECT_EQ(order, (std::vector<QString>{ "signal", "handler", "stream" }));
	EXPECT_TRUE(button->isOver());
	EXPECT_FALSE(button->isDown());

	// Right and middle presses neither press the button nor click it.
	order.clear();
	// Both events are checked for each button: the press must not set the down flag, and the
	// release must not produce an entry in any of the three channels.
	for (const auto other : { Qt::RightButton, Qt::MiddleButton }) {
		Send(button, QEvent::MouseButtonPress, QPoint(5, 5), other);
		EXPECT_FALSE(button->isDown());
		Send(button, QEvent::MouseButtonRelease, QPoint(5, 5), other);
	}
	EXPECT_TRUE(order.empty());

	// Dragged off before the release: no click, neither over nor down.
	Send(button, QEvent::MouseButtonPress, QPoint(5, 5));
	EXPECT_TRUE(button->isDown());
	// The button is 40 by 30, so (100, 100) lies well outside it while the left button is still
	// held.
	Send(button, QEvent::MouseMove, QPoint(100, 100));
	Send(button, QEvent::MouseButtonRelease, QPoint(100, 100));
	EXPECT_TRUE(order.empty());
	EXPECT_FALSE(button->isOver());
	EXPECT_FALSE(button->isDown());
}

// Holds the button until three long clicks have fired, then releases it. The long clicks come from
// timers, so the event loop has to run in between.
TEST_F(ButtonsTest, HoldingRepeatsLongClicksAndReleaseEndsTheSeries) {
	const auto button = new AbstractButton(&_parent);
	button->setGeometry(10, 10, 40, 30);
	button->show();
	button->setLongClickEnabled(true);
	auto times = std::vector<crl::time>();
	auto log = std::vector<QString>();
	auto clicks = 0;
	button->setClickHandler([&] { ++clicks; });
	button->setLongClickHandler([&] { times.push_back(crl::now()); });
	button->setLongClickReleaseHandler([&] { log.push_back("handler"); });
	auto lifetime = rpl::lifetime();
	button->longClickReleaseEvents() | rpl::with_next([&] {
		log.push_back("stream");
	}, lifetime);

	Send(button, QEvent::MouseMove, QPoint(5, 5));
	// Read before the press, so the measured delay can come out longer than the real one but not
	// shorter, which keeps the lower bound below reliable.
	const auto start = crl::now();
	Send(button, QEvent::MouseButtonPress, QPoint(5, 5));
	ASSERT_TRUE(Tests::SpinUntil([&] { return times.size() >= 3; }, 5000));
	Send(button, QEvent::MouseButtonRelease, QPoint(5, 5));
	// The wait accepts three or more. The exact count shows that the release added none, and it
	// guards the indexing below.
	ASSERT_EQ(times.size(), 3u);
	// About 500, 600 and 700 ms: never early, the gaps at least 100 ms.
	EXPECT_GE(times[0] - start, 490);
	// Repeats at 500, 600 and 700 ms give gaps of 100, and 95 leaves 5 ms for clock rounding. No
	// upper bound is set, since a busy machine may deliver timers late.
	EXPECT_GE(times[1] - times[0], 95);
	EXPECT_GE(times[2] - times[1], 95);
	// A release that ends a series of long clicks is not a click. It is reported once through the
	// release handler and then once through the release stream.
	EXPECT_EQ(clicks, 0);
	EXPECT_EQ(log, (std::vector<QString>{ "handler", "stream" }));

	// A short press gives one click and no long click.
	times.clear();
	Click(button);
	EXPECT_EQ(clicks, 1);
	// Longer than the 500 ms first delay, so a timer left running by the short press would have
	// fired by now.
	QTest::qWait(600);
	EXPECT_TRUE(times.empty());
}

TEST_F(ButtonsTest, MovingOffPausesTheSeriesAndComingBackResumesIt) {
	const auto button = new AbstractButton(&_parent);
	button->setGeometry(10, 10, 40, 30);
	button->show();
	button->setLongClickEnabled(true);
	auto times = std::vector<crl::time>();
	button->setLongClickHandler([&] { times.push_back(crl::now()); });

	// Off before the first one: 500 ms again after coming back.
	Send(button, QEvent::MouseMove, QPoint(5, 5));
	Send(button, QEvent::MouseButtonPress, QPoint(5, 5));
	// Only x leaves the 40 px wide button. The press is still held, so this pauses the series and
	// does not end it.
	Send(button, QEvent::MouseMove, QPoint(100, 5));
	// Outlasts the 500 ms first delay, so an unpaused timer would show up here.
	QTest::qWait(700);
	EXPECT_TRUE(times.empty());
	auto back = crl::now();
	Send(button, QEvent::MouseMove, QPoint(5, 5));
	ASSERT_TRUE(Tests::SpinUntil([&] { return !times.empty(); }, 5000));
	// The full delay starts over and time spent away does not count. Pressed at 0 and back at
	// about 700, the first long click comes at about 1200.
	EXPECT_GE(times[0] - back, 490);

	// Off after one fired: 100 ms after coming back.
	Send(button, QEvent::MouseMove, QPoint(100, 5));
	// The count is taken after moving off and not assumed to be 1, because the wait above ends at
	// one or more.
	const auto fired = times.size();
	// Leaves room for about three repeats at 100 ms, so a series that kept running would change
	// the count.
	QTest::qWait(300);
	EXPECT_EQ(times.size(), fired);
	back = crl::now();
	Send(button, QEvent::MouseMove, QPoint(5, 5));
	ASSERT_TRUE(Tests::SpinUntil([&] { return times.size() > fired; }, 5000));
	EXPECT_GE(times.back() - back, 95);
	// The two bounds tell the cases apart: about 100 ms is the repeat interval, while restarting
	// the first delay would take about 500.
	EXPECT_LT(times.back() - back, 450);
	// Ends the series before the locals captured by the handler go out of scope, since the button
	// itself lives on until the parent is destroyed.
	Send(button, QEvent::MouseButtonRelease, QPoint(5, 5));
}

TEST_F(ButtonsTest, DisablingOrHidingEndsTheSeries) {
	const auto button = new AbstractButton(&_parent);
	button->setGeometry(10, 10, 40, 30);
	button->show();
	button->setLongClickEnabled(true);
	auto longClicks = 0;
	auto releases = 0;
	auto clicks = 0;
	button->setClickHandler([&] { ++clicks; });
	button->setLongClickHandler([&] { ++longClicks; });
	button->setLongClickReleaseHandler([&] { ++releases; });

	Send(button, QEvent::MouseMove, QPoint(5, 5));
	Send(button, QEvent::MouseButtonPress, QPoint(5, 5));
	ASSERT_TRUE(Tests::SpinUntil([&] { return longClicks > 0; }, 5000));
	button->setDisabled(true);
	// Disabling reports the release by itself, within the call, although no mouse release has been
	// sent yet.
	EXPECT_EQ(releases, 1);
	EXPECT_TRUE(button->isDisabled());
	// The button's disabled flag is separate from QWidget's enabled state. Qt therefore keeps
	// delivering mouse events, and the button has to ignore them by its own flag.
	EXPECT_TRUE(button->isEnabled());
	EXPECT_TRUE(button->isDown());
	const auto fired = longClicks;
	// Enough for two more repeats at 100 ms, had the series gone on.
	QTest::qWait(250);
	EXPECT_EQ(longClicks, fired);
	Send(button, QEvent::MouseButtonRelease, QPoint(5, 5));
	// The release is ignored while disabled, so the down flag set by the press survives it.
	EXPECT_TRUE(button->isDown());
	EXPECT_EQ(clicks, 0);

	// Hiding clears every flag; a later release clicks nothing.
	button->setDisabled(false);
	// The button still counts as down from the first half. Without this reset the isDown() check
	// below would pass even if the new press did nothing.
	button->clearState();
	Send(button, QEvent::MouseMove, QPoint(5, 5));
	Send(button, QEvent::MouseButtonPress, QPoint(5, 5));
	ASSERT_TRUE(button->isDown());
	button->hide();
	EXPECT_FALSE(button->isDown());
	EXPECT_FALSE(button->isOver());
	button->show();
	// The button is visible again, so the release does arrive, but the press it belonged to was
	// dropped by hide().
	Send(button, QEvent::MouseButtonRelease, QPoint(5, 5));
	EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonsTest, ExclusiveGroupChecksOneAndReportsInOrder) {
	auto group = Ui::ButtonGroup();
	auto buttons = std::vector<AbstractButton*>();
	for (auto i = 0; i != 3; ++i) {
		const auto button = new AbstractButton(&_parent);
		// Steps of 50 with a width of 40 put the buttons at 0, 50 and 100 without overlap.
		button->setGeometry(i * 50, 0, 40, 30);
		button->show();
		// Added without an explicit id. The ids reported below follow the order of adding, so
		// buttons[2] is id 2.
		group.addButton(button);
		buttons.push_back(button);
	}
	// Set after the members were added, so exclusivity has to apply to buttons already in the
	// group.
	group.exclusive = true;
	auto log = std::vector<QString>();
	QObject::connect(&group, &Ui::ButtonGroup::buttonClicked, [&] {
		log.push_back("clicked");
	});
	QObject::connect(&group, &Ui::ButtonGroup::buttonToggled, [&](auto, bool on) {
		// The bool goes in as a number, so a button switched on is logged as "toggled 1".
		log.push_back(QString("toggled %1").arg(on));
	});
	QObject::connect(&group, &Ui::ButtonGroup::idClicked, [&](int id) {
		log.push_back(QString("id %1").arg(id));
	});
	QObject::connect(&group, &Ui::ButtonGroup::idToggled, [&](int id, bool on) {
		log.push_back(QString("idToggled %1 %2").arg(id).arg(on));
	});
	auto statusChanges = 0;
	for (const auto button : buttons) {
		// All three buttons share one counter, so a status signal from a button that was merely
		// unchecked would show up as an extra count.
		QObject::connect(button, &AbstractButton::buttonCheckStatusChange, [&] {
			++statusChanges;
		});
	}

	Click(buttons[2]);
	// One click gives four group signals in a fixed order: the button forms of clicked and toggled
	// first, then the same pair by id.
	EXPECT_EQ(log, (std::vector<QString>{
		"clicked", "toggled 1", "id 2", "idToggled 2 1" }));
	EXPECT_TRUE(buttons[2]->isChecked());
	EXPECT_EQ(statusChanges, 1);

	// Another one: the rest are unchecked silently.
	log.clear();
	Click(buttons[0]);
	EXPECT_TRUE(buttons[0]->isChecked());
	EXPECT_FALSE(buttons[2]->isChecked());
	// Two flags flipped in this click, yet the count goes from 1 to 2: the newly checked button
	// emits and the unchecked one does not.
	EXPECT_EQ(statusChanges, 2);
	// Index 2 is the idClicked entry, third in the order checked above.
	EXPECT_EQ(log[2], "id 0");

	// The checked member stays checked; the same value emits nothing.
	Click(buttons[0]);
	// In an exclusive group a click on the checked button does not uncheck it, so there is still
	// one checked member.
	EXPECT_TRUE(buttons[0]->isChecked());
	EXPECT_EQ(statusChanges, 2);
	buttons[0]->setChecked(true);
	EXPECT_EQ(statusChanges, 2);

	// Not exclusive: each click toggles the clicked one only.
	group.exclusive = false;
	Click(buttons[1]);
	EXPECT_TRUE(buttons[1]->isChecked());
	// With exclusivity off, buttons 0 and 1 are checked at the same time. The second click below
	// then unchecks button 1, which an exclusive group would refuse.
	EXPECT_TRUE(buttons[0]->isChecked());
	Click(buttons[1]);
	EXPECT_FALSE(buttons[1]->isChecked());

	// A destroyed member leaves the group.
	delete buttons[1];
	// The group is left with two members. The local vector still holds the dead pointer at index
	// 1, so from here on only indexes 0 and 2 may be used.
	EXPECT_EQ(group.buttons().size(), 2);
	Click(buttons[2]);
	EXPECT_TRUE(buttons[2]->isChecked());
}

// Deletes the sender from inside its own callback, in three ways. After each callback the calling
// code must not touch the object again, and later notifications for it must not happen.
TEST_F(ButtonsTest, HandlersMayDestroyTheirButtonOrGroup) {
	auto fired = 0;
	{
		// QPointer turns null when the button is deleted, by whatever path, so the test can check
		// the deletion without touching freed memory.
		const auto button = QPointer<AbstractButton>(new AbstractButton(&_parent));
		button->setGeometry(0, 0, 40, 30);
		button->show();
		// Runs second in the order signal, handler, stream. The stream subscribed below comes
		// after the deletion and must stay silent, which the final check of fired confirms.
		button->setClickHandler([&] { delete button.data(); });
		auto lifetime = rpl::lifetime();
		button->clickEvents() | rpl::with_next([&] {
			++fired;
		}, lifetime);
		// The deletion happens during the release, the last thing Click sends, so the helper does
		// not use the widget afterwards.
		Click(button);
		EXPECT_TRUE(button.isNull());
	}
	{
		const auto button = QPointer<AbstractButton>(new AbstractButton(&_parent));
		button->setGeometry(0, 0, 40, 30);
		button->show();
		button->setLongClickEnabled(true);
		button->setLongClickHandler([&] { delete button.data(); });
		Send(button, QEvent::MouseMove, QPoint(5, 5));
		Send(button, QEvent::MouseButtonPress, QPoint(5, 5));
		// The deletion comes from a timer callback inside this wait. No release follows, as there
		// is no button left to receive it.
		EXPECT_TRUE(Tests::SpinUntil([&] { return button.isNull(); }, 5000));
	}
	{
		auto group = new Ui::ButtonGroup();
		group->exclusive = true;
		const auto button = new AbstractButton(&_parent);
		button->setGeometry(0, 0, 40, 30);
		button->show();
		group->addButton(button);
		// Deletes the group during its first signal. The toggled and id signals would follow for
		// the same click, so the group has to notice that it is gone before emitting them.
		QObject::connect(group, &Ui::ButtonGroup::buttonClicked, [&] {
			delete group;
			group = nullptr;
		});
		Click(button);
		EXPECT_EQ(group, nullptr);
		// The button outlives its group and must have dropped its pointer to it, or the second
		// click below would reach a deleted object.
		EXPECT_EQ(button->group(), nullptr);
		Click(button);
	}
	EXPECT_EQ(fired, 0);
}

TEST_F(ButtonsTest, IconButtonSizesPaintsAndToggles) {
	// A copy, so the edits below do not leak into the shared default record.
	auto st = st::defaultIconButton;
	st.iconSize = QSize(16, 16);
	st.spacing = 6;
	st.padding = QMargins(4, 0, 5, 0);
	const auto text = QString("Merge cells");
	const auto button = new Ui::IconButton(&_parent, st, text);
	// The expected width is measured with this family set over the style's font. The two must
	// match what the button measures with, or the sizes below differ.
	const auto font = [] {
		auto result = st::defaultIconButton.font->font;
		result.setFamily("PingFang SC");
		return result;
	}();
	// Text widths are fractional and get rounded up: 70.2 becomes 71, so that the last glyph is
	// not cut.
	const auto advance = int(std::ceil(
		QFontMetricsF(font).horizontalAdvance(text)));
	// Width is the icon, the text, the spacing and the side paddings: 16 + advance + 6 + 4 + 5, or
	// advance + 31. Height is the larger of icon and text line, as the vertical paddings are 0.
	EXPECT_EQ(button->size(), QSize(
		16 + advance + 6 + 4 + 5,
		std::max(16, int(QFontMetricsF(font).height()))));
	EXPECT_EQ(button->sizeHint(), button->size());

	// A fixed size wins.
	const auto fixed = new Ui::IconButton(&_parent, st::zoomView.zoomInButton);
	EXPECT_EQ(fixed->size(), QSize(16, 16));

	// Checkable: every release toggles, even outside; hover events 1/0/2.
	auto hovers = std::vector<int>();
	auto changes = std::vector<bool>();
	auto lifetime = rpl::lifetime();
	button->hoverEvents() | rpl::with_next([&](int value) {
		hovers.push_back(value);
	}, lifetime);
	button->checkedChanges() | rpl::with_next([&](bool value) {
		changes.push_back(value);
	}, lifetime);
	button->setCheckable(true);
	button->show();
	// Enter and leave are sent by hand because mouse events sent directly to a widget do not make
	// Qt generate them.
	auto enter = QEvent(QEvent::Enter);
	QApplication::sendEvent(button, &enter);
	Send(button, QEvent::MouseButtonPress, QPoint(2, 2));
	Send(button, QEvent::MouseMove, QPoint(300, 2));
	Send(button, QEvent::MouseButtonRelease, QPoint(300, 2));
	auto leave = QEvent(QEvent::Leave);
	QApplication::sendEvent(button, &leave);
	EXPECT_TRUE(button->isChecked());
	EXPECT_EQ(changes, std::vector<bool>{ true });
	// Entering reports 1 and leaving reports 0. The single 2 comes from the press, drag and
	// release between them.
	EXPECT_EQ(hovers, (std::vector<int>{ 1, 2, 0 }));

	// Disabled: its own state stays, the base flag and signal follow.
	auto statuses = std::vector<bool>();
	// Connected after the toggle above, so that earlier change is not in the list.
	QObject::connect(button, &AbstractButton::buttonCheckStatusChange, [&](auto, bool on) {
		statuses.push_back(on);
	});
	button->setDisabled(true);
	button->setChecked(false);
	// While disabled, isChecked() keeps returning true although the status signal has reported
	// false. The stream stays silent too: its one entry dates from the earlier release.
	EXPECT_TRUE(button->isChecked());
	EXPECT_EQ(statuses, std::vector<bool>{ false });
	EXPECT_EQ(changes.size(), 1u);
	button->setDisabled(false);

	// With reporting off, entering and leaving report nothing.
	hovers.clear();
	// Affects more than the stream: the move below still marks the button as over, and leaving
	// clears the flag without an event.
	button->setHoverReporting(false);
	QApplication::sendEvent(button, &enter);
	Send(button, QEvent::MouseMove, QPoint(2, 2));
	EXPECT_TRUE(button->isOver());
	QApplication::sendEvent(button, &leave);
	EXPECT_TRUE(hovers.empty());
	// ... but the button no longer shows the pointer over it.
	EXPECT_FALSE(button->isOver());

	// A null picture brings image and text back without a crash.
	button->setPixmap(QPixmap());
	// Paints at once, unlike update(), so a failure in the paint code surfaces here and not after
	// the test has ended.
	button->repaint();
}

TEST_F(ButtonsTest, IconButtonLayoutFillsAndElides) {
	auto st = st::defaultIconButton;
	st.width = 200;
	st.height = 30;
	// A spacing of -1 asks for the filling layout, which pushes text and image to opposite edges.
	// The second half uses 4, an ordinary gap.
	st.spacing = -1;
	st.padding = QMargins(10, 0, 10, 0);
	st.icon = st::zoomView.zoomInButton.icon;
	st.textFg = st::zoomView.zoomInButton.bg; // unset: the pen stays black
	auto filled = Ui::IconButton(&_parent, st, "Fill", Qt::AlignLeft);
	filled.show();
	const auto image = filled.grab().toImage();
	// Column 0 lies inside the 10 px left padding, so this pixel is plain background and can serve
	// as the reference for finding ink.
	const auto background = image.pixel(0, 15);
	// Text at the left edge, image at the right one: the middle is empty.
	auto middleInk = 0;
	auto rightInk = 0;
	for (auto y = 0; y != image.height(); ++y) {
		for (auto x = 0; x != image.width(); ++x) {
			if (image.pixel(x, y) == background) {
				continue;
			}
			// The text starts at 10 and the image ends at 200 - 10 = 190, so columns 81 to 149
			// must stay empty. The limits are image pixels and match the widget's own only at a
			// device pixel ratio of 1.
			if (x > 80 && x < 150) {
				++middleInk;
			} else if (x >= 150) {
				++rightInk;
			}
		}
	}
	EXPECT_EQ(middleInk, 0);
	EXPECT_GT(rightInk, 0);

	// Right alignment elides a text too long for the button.
	st.spacing = 4;
	// Eighty wide letters cannot fit into the 180 px between the paddings, so the text has to be
	// shortened.
	auto elided = Ui::IconButton(&_parent, st, QString(80, 'w'));
	elided.show();
	const auto shot = elided.grab().toImage();
	auto inkAtEnd = 0;
	for (auto y = 0; y != shot.height(); ++y) {
		// The last column belongs to the right padding. Text drawn without eliding would run into
		// it and differ from the corner pixel.
		inkAtEnd += (shot.pixel(shot.width() - 1, y) != shot.pixel(0, 0))
			? 1
			: 0;
	}
	EXPECT_EQ(inkAtEnd, 0);
}

TEST_F(ButtonsTest, BorderlessButtonsRoundAllCorners) {
	auto st = st::defaultIconButton;
	st.width = 40;
	st.height = 40;
	st.radius = 10;
	st.bg = st::defaultPushButton.bg;
	// Left and Top name only some of the corners, yet without a border they must give the same
	// result as All.
	for (const auto position : {
			Ui::RadiusPosition::Left,
			Ui::RadiusPosition::Top,
			Ui::RadiusPosition::All }) {
		auto button = Ui::IconButton(&_parent, st, QString(), Qt::AlignRight, position);
		const auto image = button.grab().toImage();
		const auto bg = st.bg->color.rgb();
		// With a radius of 10 the corner pixel is outside the arc: its centre is about 13.4 px
		// from the arc's centre at (10, 10). For a 40 px side the far corners are at 39.
		EXPECT_NE(image.pixel(0, 0), bg);
		EXPECT_NE(image.pixel(39, 39), bg);
		EXPECT_NE(image.pixel(39, 0), bg);
		EXPECT_NE(image.pixel(0, 39), bg);
		EXPECT_EQ(image.pixel(20, 20), bg);
		// Between 10 and 30 the top edge is straight, so the fill reaches row 0 there. This tells
		// a rounded shape from one that is merely inset.
		EXPECT_EQ(image.pixel(20, 0), bg);
	}
}

TEST_F(ButtonsTest, IconButtonOldFadesTheOverIcon) {
	// Used as it is, so a reference is enough and no copy is made.
	const auto &st = st::excelPreview.nextButton;
	auto button = Ui::IconButtonOld(&_parent, st);
	EXPECT_EQ(button.size(), QSize(st.width, st.height));
	button.show();
	auto enter = QEvent(QEvent::Enter);
	QApplication::sendEvent(&button, &enter);
	// Pressing shows the over icon at full strength at once.
	Send(&button, QEvent::MouseMove, QPoint(2, 2));
	// Taken right after the enter event, before the event loop has had time to advance the fade.
	const auto plain = button.grab().toImage();
	Send(&button, QEvent::MouseButtonPress, QPoint(2, 2));
	const auto pressed = button.grab().toImage();
	// Grabs again until the picture equals the pressed one, so the exact length of the fade does
	// not matter as long as it ends within 2 seconds.
	EXPECT_TRUE(QTest::qWaitFor([&] {
		return button.grab().toImage() == pressed;
	}, 2000));
	Send(&button, QEvent::MouseButtonRelease, QPoint(2, 2));
	// The pointer is still inside after the release, so the picture has to settle on the over icon
	// and not go back to the plain one.
	EXPECT_TRUE(QTest::qWaitFor([&] {
		return button.grab().toImage() == pressed;
	}, 2000));
	Tests::SaveArtifact(plain, "icon_button_old_plain");
	Tests::SaveArtifact(pressed, "icon_button_old_over");
}

TEST_F(ButtonsTest, PushButtonSizes) {
	// A fixed style size wins over text and spinner.
	auto fixed = Ui::PushButton(QString(50, 'w'), &_parent, st::defaultPushButton, true);
	EXPECT_EQ(fixed.size(), QSize(100, 40));

	auto st = st::defaultPushButton;
	// Zero width and height make the button take its size from the content. The default record's
	// 100 by 40 would hide the text measurements.
	st.width = 0;
	st.height = 0;
	st.minWidth = 30;
	st.padding = QMargins(8, 4, 8, 4);
	// Larger than the normal font, so the same text becomes wider once the button is checked.
	st.fontChecked = style::font(20, 0, 0);
	auto button = Ui::PushButton("Print", &_parent, st);
	auto font = st.font->font;
	font.setFamily("PingFang SC");
	const auto advance = int(std::ceil(
		QFontMetricsF(font).horizontalAdvance("Print")));
	// The side paddings add 8 + 8 = 16 to the rounded-up text width.
	EXPECT_EQ(button.width(), advance + 16);
	EXPECT_EQ(button.height(), int(4 + QFontMetricsF(font).height() + 4));
	const auto plain = button.size();

	// Checking may change the width through fontChecked.
	button.setChecked(true);
	EXPECT_GT(button.width(), plain.width());
	button.setChecked(false);
	EXPECT_EQ(button.size(), plain);

	// The same text does not resize; an empty one keeps the minimum.
	button.setMinimumSize(0, 0);
	// resize() is clamped to a widget's minimum and maximum, so both are lifted to let the odd 10
	// by 10 size take hold. Keeping it afterwards proves that setting the same text did not
	// recompute the size.
	button.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
	button.resize(10, 10);
	button.setText("Print");
	EXPECT_EQ(button.size(), QSize(10, 10));
	button.setText(QString());
	// The result is minWidth, 30, and not the 16 that the two side paddings alone would give.
	EXPECT_EQ(button.width(), 30 + 0);

	// A spinner adds its skip and twice its width.
	auto loading = Ui::PushButton("Print", &_parent, st, true);
	// The spinner takes 3 + 2 * 16 = 35 px more than the same button without one.
	EXPECT_EQ(loading.width(), advance + 16 + 3 + 2 * 16);
}

TEST_F(ButtonsTest, SpinnerRunsWhileTheClickHandlerDoes) {
	// The theme-coloured buttons take the home page's spinner.
	auto st = st::defaultPushButton;
	st.bg = st::themeColor;
	const auto button = new Ui::PushButton("Save", &_parent, st, true);
	button->show();
	ASSERT_NE(button->movie(), nullptr);
	EXPECT_TRUE(button->movie()->isValid());
	EXPECT_EQ(button->movie()->fileName(), ":/Homepage/waiting.gif");
	auto runningInside = false;
	// The handler runs inside the click, so the spinner's state has to be read from within it. By
	// the time Click returns the spinner has stopped again.
	button->setClickHandler([&] { runningInside = button->isLoading(); });
	Click(button);
	EXPECT_TRUE(runningInside);
	EXPECT_FALSE(button->isLoading());

	// A right click starts none.
	Click(button, Qt::RightButton);
	EXPECT_FALSE(button->isLoading());

	// Another button's destruction leaves the shared stop in place.
	delete new Ui::PushButton("Other", &_parent, st, true);
	Click(button);
	EXPECT_TRUE(runningInside);
	// The click handler's end must still stop this button's spinner, although another spinner
	// button was destroyed in between.
	EXPECT_FALSE(button->isLoading());

	// setLoadingVisible runs and stops it by hand.
	button->setLoadingVisible(false);
	EXPECT_FALSE(button->isLoading());
	button->setLoadingVisible(true);
	EXPECT_TRUE(button->isLoading());
	button->setLoadingVisible(false);
	EXPECT_FALSE(button->isLoading());

	// Another background takes the other spinner.
	st.bg = st::defaultPushButton.bg;
	auto other = Ui::PushButton("Save", &_parent, st, true);
	// The spinner's file is chosen from the background in the style: the theme colour gave one
	// picture above, the default background gives the other.
	EXPECT_EQ(other.movie()->fileName(), ":/Create/waiting.gif");
}

TEST_F(ButtonsTest, ShotsOfIconAndPushButtons) {
	auto st = st::defaultIconButton;
	st.width = 32;
	st.height = 32;
	st.radius = 6;
	// Colours are borrowed from the push button's record. Over and disabled share one fill, so
	// those two shots differ in the icon and in the checked state.
	st.bg = st::defaultPushButton.textFg;
	st.bgOver = st::defaultPushButton.bgDisabled;
	st.bgPressed = st::defaultPushButton.bg;
	st.bgDisabled = st::defaultPushButton.bgDisabled;
	st.borderWidth = 1;
	st.borderFg = st::defaultPushButton.textFgDisabled;
	st.icon = st::zoomView.zoomInButton.icon;
	st.iconOver = st::zoomView.zoomInButton.iconOver;
	st.iconPressed = st::zoomView.zoomInButton.icon;
	st.iconDisabled = st::zoomView.zoomInButton.icon;
	auto icon = Ui::IconButton(&_parent, st);
	icon.show();
	Tests::CheckWidgetShot(icon, "icon_button_normal", QSize(32, 32));
	// Shows the over look without a pointer, so the shot does not depend on mouse events. It is
	// switched off again before the next state is set.
	icon.setForceOver(true);
	Tests::CheckWidgetShot(icon, "icon_button_over", QSize(32, 32));
	icon.setForceOver(false);
	icon.setChecked(true);
	Tests::CheckWidgetShot(icon, "icon_button_active", QSize(32, 32));
	// The button is still checked here, so this shot is of a button both checked and disabled.
	icon.setDisabled(true);
	Tests::CheckWidgetShot(icon, "icon_button_disabled", QSize(32, 32));

	// The default record checks on a transparent fill: give it one to see.
	auto push = st::defaultPushButton;
	push.bgChecked = st::themeColor;
	// Pairs the button's actual text with the expected one and the colour it should be drawn in.
	const auto text = [&](const Ui::PushButton &button, const style::color &fg) {
		return Tests::ShotText{ button.text(), "Print", fg->color, QRect() };
	};
	auto plain = Ui::PushButton("Print", &_parent, push);
	plain.show();
	Tests::CheckWidgetShot(plain, "push_button_plain", QSize(100, 40), {
		text(plain, push.textFg) });
	auto checked = Ui::PushButton("Print", &_parent, push);
	checked.show();
	checked.setChecked(true);
	Tests::CheckWidgetShot(checked, "push_button_checked", QSize(100, 40), {
		text(checked, push.textFgChecked) });
	// Disabled and checked: the active background behind the disabled text.
	checked.setDisabled(true);
	const auto image = Tests::CheckWidgetShot(
		checked,
		"push_button_disabled",
		QSize(100, 40),
		{ text(checked, push.textFgDisabled) });
	// Halfway across and 3 px from the top, the pixel is clear of the rounded corners and of the
	// text line, so it shows the fill alone.
	EXPECT_EQ(image.pixel(50, 3), push.bgChecked->color.rgb());

	auto loading = Ui::PushButton("Print", &_parent, push, true);
	loading.show();
	loading.setLoadingVisible(true);
	// QMovie delivers its frames through the event loop. Without this wait the shot could be taken
	// before there is a frame to draw.
	ASSERT_TRUE(Tests::SpinUntil([&] {
		return !loading.movie()->currentPixmap().isNull();
	}, 5000));
	loading.repaint();
	Tests::CheckWidgetShot(loading, "push_button_spinner", QSize(100, 40), {
		text(loading, push.textFg) });
}

TEST_F(ButtonsTest, PressButtonFindsTheLibrarysPushButtons) {
	auto clicked = 0;
	const auto button = new Ui::PushButton("OK", &_parent, st::defaultPushButton);
	button->show();
	button->setClickHandler([&] { ++clicked; });
	// The button is looked up under the parent by its label, and one press must run the click
	// handler exactly once.
	Tests::PressButton(_parent, "OK");
	EXPECT_EQ(clicked, 1);
}

TEST(WidgetResources, EveryPictureLoads) {
	for (const auto name : {
			":/Homepage/waiting.gif",
			":/Create/waiting.gif",
			":/Print/radio_normal.png",
			":/Print/radio_checked.png" }) {
		// A picture that is missing or cannot be decoded gives a null QImage. EXPECT lets the loop
		// go on, so one run names each broken path.
		EXPECT_FALSE(QImage(name).isNull()) << name;
	}
}

} // namespace
