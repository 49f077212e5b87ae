/*
 * Sends mouse events to a window and checks how the basic helper turns them into window actions. A
 * test function set by the caller says what lies under a point, and its flags decide whether a
 * double click maximizes or goes through the full screen operations, and whether a drag moves the
 * window. A left press arms a flag that a later move, release or double click uses up. The first
 * case covers the plain setters, which act on the window itself when nothing overrides them.
 */
#include "ui/platform/basic_window_helper.h"
#include "ui/platform/rp_window.h"
#include "ui/widgets/rp_widget.h"

#include "rpl/with_next.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Ui::WindowTitleHitTestFlag;
using Ui::WindowTitleHitTestFlags;

// Counts the virtual operations that a double click may reach.
class RecordingHelper final : public Ui::Platform::BasicWindowHelper {
public:
	using BasicWindowHelper::BasicWindowHelper;

	// Neither override calls the base class, so the window state stays as the test set it.
	void showFullScreen() override {
		++fullScreen;
	}
	void showNormal() override {
		++normal;
	}

	int fullScreen = 0;
	int normal = 0;

};

void SendMouse(
		QWidget *widget,
		QEvent::Type type,
		Qt::MouseButton button,
		QPoint point) {
	// Follows Qt's rules for mouse events: a release no longer lists its button as held, and a
	// move names no button but lists the held ones.
	const auto buttons = (type == QEvent::MouseButtonRelease)
		? Qt::MouseButtons()
		: Qt::MouseButtons(button);
	auto event = QMouseEvent(
		type,
		QPointF(point),
		QPointF(widget->mapToGlobal(point)),
		(type == QEvent::MouseMove) ? Qt::NoButton : button,
		buttons,
		Qt::NoModifier);
	QApplication::sendEvent(widget, &event);
}

void DoubleClickAt(QWidget *widget, QPoint point) {
	SendMouse(widget, QEvent::MouseButtonDblClick, Qt::LeftButton, point);
}

} // namespace

TEST(WindowHelper, DefaultsUseTheWindowItself) {
	auto window = Ui::RpWindow();
	auto &helper = window.windowHelper();
	EXPECT_TRUE(window.isHidden());
	EXPECT_EQ(helper.body().get(), &window);
	EXPECT_EQ(helper.frameMargins(), QMargins());
	EXPECT_EQ(helper.additionalContentPadding(), 0);
	EXPECT_EQ(helper.manualRoundingRadius(), 0);

	helper.setTitle("Title text");
	EXPECT_EQ(window.windowTitle(), "Title text");
	helper.setMinimumSize(QSize(300, 200));
	EXPECT_EQ(window.minimumSize(), QSize(300, 200));
	helper.setGeometry(QRect(10, 20, 400, 300));
	EXPECT_EQ(window.geometry(), QRect(10, 20, 400, 300));
	// A fixed size is both the minimum and the maximum, so the window is resized to it at once.
	helper.setFixedSize(QSize(500, 350));
	EXPECT_EQ(window.size(), QSize(500, 350));
	EXPECT_EQ(window.maximumSize(), QSize(500, 350));

	// Starts at a value the helper does not give, so the 0 below proves that the stream sends its
	// current value on subscribing.
	auto padding = -1;
	auto lifetime = rpl::lifetime();
	helper.additionalContentPaddingValue() | rpl::with_next([&](int value) {
		padding = value;
	}, lifetime);
	EXPECT_EQ(padding, 0);
}

TEST(WindowHelper, DoubleClickOnMaximizeTogglesOnlyThatBit) {
	auto window = Ui::RpWidget();
	auto helper = RecordingHelper(&window);
	helper.setTitleAreaTest([](QPoint point) {
		return (point.y() < 10)
			? (WindowTitleHitTestFlag::Maximize | WindowTitleHitTestFlag::Move)
			: WindowTitleHitTestFlags();
	});

	window.setWindowState(Qt::WindowMinimized | Qt::WindowMaximized);
	DoubleClickAt(&window, QPoint(5, 5));
	// Only the maximized bit is flipped: minimized stays set through both double clicks, whereas
	// replacing the whole state would lose it.
	EXPECT_EQ(window.windowState(), Qt::WindowStates(Qt::WindowMinimized));
	DoubleClickAt(&window, QPoint(5, 5));
	EXPECT_EQ(
		window.windowState(),
		Qt::WindowMinimized | Qt::WindowMaximized);

	// Outside the title area a double click changes nothing.
	DoubleClickAt(&window, QPoint(5, 50));
	EXPECT_EQ(
		window.windowState(),
		Qt::WindowMinimized | Qt::WindowMaximized);
	EXPECT_EQ(helper.fullScreen + helper.normal, 0);
}

TEST(WindowHelper, DoubleClickOnFullScreenGoesThroughTheHelper) {
	auto window = Ui::RpWidget();
	auto helper = RecordingHelper(&window);
	helper.setTitleAreaTest([](QPoint) {
		return WindowTitleHitTestFlags(WindowTitleHitTestFlag::FullScreen);
	});

	DoubleClickAt(&window, QPoint(5, 5));
	EXPECT_EQ(helper.fullScreen, 1);
	EXPECT_EQ(helper.normal, 0);

	// Set on the window directly, so the helper has to read the state from there to choose
	// showNormal this time.
	window.setWindowState(Qt::WindowFullScreen);
	DoubleClickAt(&window, QPoint(5, 5));
	EXPECT_EQ(helper.fullScreen, 1);
	EXPECT_EQ(helper.normal, 1);
	// The helper's own operations decide; the state is not touched here.
	EXPECT_EQ(window.windowState(), Qt::WindowStates(Qt::WindowFullScreen));
}

TEST(WindowHelper, OnlyALeftPressFollowedByAMoveInTheMoveAreaStartsAMove) {
	auto window = Ui::RpWidget();
	auto helper = RecordingHelper(&window);
	helper.setTitleAreaTest([](QPoint point) {
		return (point.y() < 10)
			? WindowTitleHitTestFlags(WindowTitleHitTestFlag::Move)
			: WindowTitleHitTestFlags();
	});

	// A right press arms nothing, so the move after it starts nothing.
	SendMouse(&window, QEvent::MouseButtonPress, Qt::RightButton, { 5, 5 });
	EXPECT_FALSE(helper.mousePressed());
	SendMouse(&window, QEvent::MouseMove, Qt::RightButton, { 6, 5 });
	// The move reports the right button as held, which must not count as a drag either.
	EXPECT_FALSE(helper.mousePressed());
	SendMouse(&window, QEvent::MouseButtonRelease, Qt::RightButton, { 6, 5 });

	// Outside the move area a left drag stays armed.
	SendMouse(&window, QEvent::MouseButtonPress, Qt::LeftButton, { 5, 50 });
	EXPECT_TRUE(helper.mousePressed());
	SendMouse(&window, QEvent::MouseMove, Qt::LeftButton, { 6, 50 });
	EXPECT_TRUE(helper.mousePressed());

	// In the move area the armed drag starts the system move once.
	SendMouse(&window, QEvent::MouseMove, Qt::LeftButton, { 6, 5 });
	// Starting the move clears the flag, so further moves of the same drag cannot start it again.
	EXPECT_FALSE(helper.mousePressed());

	// In full screen nothing moves.
	window.setWindowState(Qt::WindowFullScreen);
	SendMouse(&window, QEvent::MouseButtonPress, Qt::LeftButton, { 5, 5 });
	SendMouse(&window, QEvent::MouseMove, Qt::LeftButton, { 6, 5 });
	// The press is still recorded in full screen. That the flag stays set shows that the move was
	// not started.
	EXPECT_TRUE(helper.mousePressed());
	SendMouse(&window, QEvent::MouseButtonRelease, Qt::LeftButton, { 6, 5 });
	EXPECT_FALSE(helper.mousePressed());
}

TEST(WindowHelper, WithoutATestOnlyThePressFlagChanges) {
	auto window = Ui::RpWidget();
	auto helper = RecordingHelper(&window);
	// A null test is accepted and means that no point has a title action, though presses are still
	// followed.
	helper.setTitleAreaTest(nullptr);
	window.setWindowState(Qt::WindowMaximized);

	SendMouse(&window, QEvent::MouseButtonPress, Qt::LeftButton, { 5, 5 });
	EXPECT_TRUE(helper.mousePressed());
	SendMouse(&window, QEvent::MouseMove, Qt::LeftButton, { 6, 5 });
	EXPECT_TRUE(helper.mousePressed());
	DoubleClickAt(&window, QPoint(5, 5));
	// A double click clears the flag even with no area to act on, so a move right after it starts
	// nothing.
	EXPECT_FALSE(helper.mousePressed());
	EXPECT_EQ(window.windowState(), Qt::WindowStates(Qt::WindowMaximized));
	EXPECT_EQ(helper.fullScreen + helper.normal, 0);
}

TEST(WindowHelper, ASecondTestReplacesTheFirstWithoutDoubleHandling) {
	auto window = Ui::RpWidget();
	auto helper = RecordingHelper(&window);
	const auto maximize = [](QPoint) {
		return WindowTitleHitTestFlags(WindowTitleHitTestFlag::Maximize);
	};
	// Setting a test repeatedly must leave one handler. With two, a double click would maximize
	// and restore again, ending where it began.
	helper.setTitleAreaTest(nullptr);
	helper.setTitleAreaTest(maximize);
	helper.setTitleAreaTest(maximize);

	// One toggle per double click, not one per call above.
	DoubleClickAt(&window, QPoint(5, 5));
	EXPECT_EQ(window.windowState(), Qt::WindowStates(Qt::WindowMaximized));
}
