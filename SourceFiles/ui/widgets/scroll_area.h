#pragma once

#include "base/timer.h"
#include "crl/crl_time.h"
#include "rpl/event_stream.h"
#include "rpl/producer.h"
#include "ui/effects/animations.h"
#include "ui/widgets/rp_widget.h"
#include "styles/style_widgets.h"

#include <QtWidgets/QScrollArea>

class QScrollBar;
class QTouchEvent;

namespace Ui {

class ScrollArea;

// A strip in the shadow colour over the edge of a scroll area.
class ScrollShadow final : public QWidget {
public:
	ScrollShadow(ScrollArea *parent, const style::ScrollArea *st);
	~ScrollShadow();

protected:
	void paintEvent(QPaintEvent *e) override;

private:
	const style::ScrollArea *_st = nullptr;

};

// One overlay bar of a scroll area. The area's hidden native bar of the
// same direction holds the value and the range; this one only draws the
// thumb over the content and turns drags into values.
class ScrollBar final : public TWidget {
public:
	struct ShadowVisibility {
		// 0 the top shadow, 1 the bottom one.
		int position = 0;
		bool visible = false;
	};

	ScrollBar(ScrollArea *parent, bool vertical, const style::ScrollArea *st);
	~ScrollBar();

	void recountSize();
	// Forced, it also sends both shadow states when they did not change.
	void updateBar(bool force = false);
	// Shows the bar and hides it again `delay` ms later.
	void hideTimeout(crl::time delay);

	[[nodiscard]] rpl::producer<ShadowVisibility> shadowVisibilityChanged() const;

protected:
	void mousePressEvent(QMouseEvent *e) override;
	void mouseReleaseEvent(QMouseEvent *e) override;
	void mouseMoveEvent(QMouseEvent *e) override;
	void wheelEvent(QWheelEvent *e) override;
	void paintEvent(QPaintEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;
	void enterEventHook(QEvent *e) override;
	void leaveEventHook(QEvent *e) override;

private:
	[[nodiscard]] ScrollArea *area() const;
	[[nodiscard]] int scrollMax() const;
	void setOver(bool over);
	void setOverBar(bool overBar);
	void setMoving(bool moving);
	void hideTimer();
	void animate(Animations::Simple &animation, bool now);
	void sendShadows(bool top, bool bottom, bool force);

	const style::ScrollArea *_st = nullptr;
	bool _vertical = true;
	bool _hiding = false;
	bool _over = false;
	bool _overThumb = false;
	bool _moving = false;
	bool _topShadowShown = false;
	bool _bottomShadowShown = false;
	QPoint _dragStart;
	QScrollBar *_connected = nullptr;
	int _startValue = 0;
	int _knownMaximum = 0;
	crl::time _hideIn = 0;
	base::Timer _hideTimer;
	Animations::Simple _overAnimation;
	Animations::Simple _thumbOverAnimation;
	Animations::Simple _opacityAnimation;
	QRect _thumb;
	rpl::event_stream<ShadowVisibility> _shadowVisibilityChanged;

};

// The program's scroll area: native bars off, two overlay bars and two
// shadow strips of its own, and on touch screens finger scrolling with a
// fling, taps turned into clicks and long presses into right clicks.
class ScrollArea : public RpWidgetBase<QScrollArea, RpWidgetDefaultTraits> {
public:
	ScrollArea(
		QWidget *parent,
		const style::ScrollArea &st = st::defaultScrollArea,
		bool handleTouch = true);
	~ScrollArea();

	// The area owns the widget from now on; the previous one is deleted.
	template <typename Widget>
	Widget *setOwnedWidget(object_ptr<Widget> widget) {
		const auto result = widget.data();
		doSetOwnedWidget(std::move(widget));
		return result;
	}

	[[nodiscard]] int scrollWidth() const;
	[[nodiscard]] int scrollHeight() const;
	[[nodiscard]] int scrollLeftMax() const;
	[[nodiscard]] int scrollTopMax() const;
	[[nodiscard]] int scrollLeft() const;
	[[nodiscard]] int scrollTop() const;

	// Makes `top` the first visible row, within the range; the bottom is
	// accepted for the callers' sake and has no effect.
	void scrollToY(int top, int bottom = -1);

	// The new vertical position after every change.
	[[nodiscard]] rpl::producer<int> scrollTopUpdates() const;
	// The range of a direction changed: the content or the area resized.
	[[nodiscard]] rpl::producer<> contentRangeChanges() const;
	// The area was resized or moved.
	[[nodiscard]] rpl::producer<> geometryUpdates() const;

protected:
	bool eventFilter(QObject *watched, QEvent *e) override;
	void keyPressEvent(QKeyEvent *e) override;
	void moveEvent(QMoveEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;
	bool focusNextPrevChild(bool next) override;
	bool viewportEvent(QEvent *e) override;
	void scrollContentsBy(int dx, int dy) override;
	void enterEventHook(QEvent *e) override;
	void leaveEventHook(QEvent *e) override;

private:
	friend class ScrollBar;

	enum class TouchScrollState {
		Dragging = 0,
		Flinging = 1,
		Accelerating = 2,
	};

	void doSetOwnedWidget(object_ptr<QWidget> widget);
	void scrolled();
	void innerResized();
	void sendPendingInnerEvents();
	[[nodiscard]] static bool IsTouchScreen(QEvent *e);
	void touchEvent(QTouchEvent *e);
	void touchScrollUpdated(QPoint position);
	void touchUpdateSpeed();
	void touchDecelerate(crl::time elapsed);
	void flingStep();
	void sendTap(QPointer<ScrollArea> weak);

	const style::ScrollArea &_st;
	object_ptr<ScrollBar> _horizontalBar;
	object_ptr<ScrollBar> _verticalBar;
	object_ptr<ScrollShadow> _topShadow;
	object_ptr<ScrollShadow> _bottomShadow;
	int _horizontalValue = 0;
	int _verticalValue = 0;

	bool _touchEnabled = true;
	base::Timer _touchTimer;
	bool _touchScroll = false;
	bool _touchPress = false;
	bool _touchRightButton = false;
	QPoint _touchStart;
	QPoint _touchPrevPos;
	QPoint _touchPos;
	TouchScrollState _touchScrollState = TouchScrollState::Dragging;
	bool _touchPrevPosValid = false;
	bool _touchWaitingAcceleration = false;
	QPoint _touchSpeed;
	crl::time _touchSpeedTime = 0;
	crl::time _touchAccelerationTime = 0;
	crl::time _touchTime = 0;
	base::Timer _touchScrollTimer;

	bool _widgetAcceptsTouch = false;
	object_ptr<QWidget> _widget;

	rpl::event_stream<int> _scrollTopUpdated;
	rpl::event_stream<> _innerResized;
	rpl::event_stream<> _geometryChanged;

};

} // namespace Ui
