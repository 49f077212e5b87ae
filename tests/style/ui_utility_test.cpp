/*
 * Checks the widget helpers against real Qt widgets: delivery of pending move and resize events, a
 * forced full repaint and synthetic mouse events. A recording widget keeps what its event handlers
 * receive, and the tests compare those lists after calling a helper. The tests that show a widget
 * wait until its window is exposed and run the event loop before they read the results.
 */
#include "ui/ui_utility.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPaintEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Stores each event's data in arrival order and does not pass the event to QWidget, so the lists
// hold just what was delivered.
class Recorder : public QWidget {
public:
	using QWidget::QWidget;

	std::vector<QPoint> moves;
	std::vector<QSize> resizes;
	std::vector<QRect> paints;
	std::vector<Qt::MouseEventSource> presses;

protected:
	void moveEvent(QMoveEvent *e) override {
		moves.push_back(e->pos());
	}
	void resizeEvent(QResizeEvent *e) override {
		resizes.push_back(e->size());
	}
	void paintEvent(QPaintEvent *e) override {
		paints.push_back(e->rect());
	}
	void mousePressEvent(QMouseEvent *e) override {
		presses.push_back(e->source());
	}

};

} // namespace

TEST(UiUtility, PendingEventsReachHiddenWidgetsThatStayHidden) {
	QWidget window;
	window.resize(200, 100);
	// The parent owns the child, so the window on the stack deletes it and the grandchild at the
	// end of the test.
	auto child = new Recorder(&window);
	child->move(5, 6);
	child->resize(30, 20);
	auto grandChild = new Recorder(child);
	grandChild->setGeometry(1, 2, 3, 4);
	// Qt delays these events while a widget is hidden and marks them with the attributes; without
	// the marks the call below would have nothing to deliver.
	ASSERT_TRUE(child->testAttribute(Qt::WA_PendingMoveEvent));
	ASSERT_TRUE(child->testAttribute(Qt::WA_PendingResizeEvent));

	Ui::SendPendingMoveResizeEvents(child);

	EXPECT_EQ(child->moves, std::vector<QPoint>{ QPoint(5, 6) });
	EXPECT_EQ(child->resizes, std::vector<QSize>{ QSize(30, 20) });
	EXPECT_EQ(grandChild->moves, std::vector<QPoint>{ QPoint(1, 2) });
	EXPECT_EQ(grandChild->resizes, std::vector<QSize>{ QSize(3, 4) });
	EXPECT_FALSE(child->testAttribute(Qt::WA_PendingMoveEvent));
	EXPECT_FALSE(child->testAttribute(Qt::WA_PendingResizeEvent));
	// Delivery creates both widgets, but must not set their visible state.
	EXPECT_TRUE(child->testAttribute(Qt::WA_WState_Created));
	EXPECT_TRUE(grandChild->testAttribute(Qt::WA_WState_Created));
	EXPECT_FALSE(child->testAttribute(Qt::WA_WState_Visible));
	EXPECT_FALSE(grandChild->testAttribute(Qt::WA_WState_Visible));
	EXPECT_FALSE(child->isVisible());

	// Delivered once: a second call finds nothing pending.
	Ui::SendPendingMoveResizeEvents(child);
	EXPECT_EQ(child->moves.size(), 1U);
	EXPECT_EQ(child->resizes.size(), 1U);
}

TEST(UiUtility, ForceFullRepaintPaintsTheWholeWidget) {
	Recorder widget;
	widget.resize(120, 80);
	widget.show();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
	QApplication::processEvents();
	// Showing the widget has already painted it; those records would satisfy the checks below
	// without any forced repaint.
	widget.paints.clear();

	Ui::ForceFullRepaint(&widget);
	// The helper must leave no child widget behind, even before events are processed.
	EXPECT_TRUE(widget.findChildren<QWidget*>().isEmpty());
	QApplication::processEvents();
	ASSERT_FALSE(widget.paints.empty());
	// A repaint may arrive in several pieces, so their union is compared with the widget's area.
	auto painted = QRect();
	for (const auto &rect : widget.paints) {
		painted |= rect;
	}
	EXPECT_EQ(painted, widget.rect());
}

TEST(UiUtility, SyntheticMouseEventsReachTheWindowOrNothing) {
	// A widget that was never shown has no window to take the event, and the call must not create
	// one.
	Recorder hidden;
	Ui::SendSynteticMouseEvent(
		&hidden,
		QEvent::MouseButtonPress,
		Qt::LeftButton,
		QPoint(1, 1));
	EXPECT_TRUE(hidden.presses.empty());
	EXPECT_EQ(hidden.windowHandle(), nullptr);

	Recorder widget;
	widget.resize(100, 60);
	widget.show();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
	Ui::SendSynteticMouseEvent(
		&widget,
		QEvent::MouseButtonPress,
		Qt::LeftButton,
		widget.mapToGlobal(QPoint(50, 30)));
	QApplication::processEvents();
	ASSERT_EQ(widget.presses.size(), 1U);
	EXPECT_EQ(widget.presses[0], Qt::MouseEventSynthesizedByApplication);
	// Qt keeps the pressed widget as the mouse grabber until the release, so the press is paired
	// here.
	Ui::SendSynteticMouseEvent(
		&widget,
		QEvent::MouseButtonRelease,
		Qt::LeftButton,
		widget.mapToGlobal(QPoint(50, 30)));
	QApplication::processEvents();
}
