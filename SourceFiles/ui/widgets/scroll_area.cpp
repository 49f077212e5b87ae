/*
 * Replaces the look of Qt's scroll bars with bars painted here, and adds scroll shadows and finger
 * scrolling with a fling. The native bars stay hidden but keep the range and the position:
 * dragging, touch and scrollToY all end in their setValue, whose signals make a ScrollBar refresh
 * the area's cached position and then its own thumb. The vertical bar also decides when the
 * shadows show. Touches run through a state machine of dragging, flinging and accelerating, and a
 * timer keeps the area moving after the finger is lifted.
 */
#include "ui/widgets/scroll_area.h"

#include "base/assertion.h"
#include "rpl/rpl.h"
#include "ui/style/style_core_scale.h"
#include "ui/ui_utility.h"

#include <QtCore/QPointer>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QTouchEvent>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace Ui {
namespace {

// Fingers are not precise: slower drifts are not a movement.
constexpr auto kFingerAccuracyThreshold = 3;
// Touch speeds are in pixels per second; this bounds the blended speed of a drag in both
// directions.
constexpr auto kMaxScrollSpeed = 2500;
constexpr auto kMaxScrollAccelerated = 4000;
constexpr auto kFlingInterval = crl::time(15);
// A finger held still this long on a flinging area stops it.
constexpr auto kAccelerationWait = crl::time(40);

// Guards the cast to QTouchEvent in IsTouchScreen: only these types carry that class.
[[nodiscard]] bool IsTouchType(QEvent::Type type) {
	return (type == QEvent::TouchBegin)
		|| (type == QEvent::TouchUpdate)
		|| (type == QEvent::TouchEnd)
		|| (type == QEvent::TouchCancel);
}

// Scales the alpha the colour already has, so a translucent style colour stays translucent: alpha
// 200 at opacity 0.5 gives 100.
[[nodiscard]] QColor WithOpacity(QColor color, double opacity) {
	color.setAlpha(int(std::lround(color.alpha() * opacity)));
	return color;
}

} // namespace

// Starts hidden; the area shows and hides it as the vertical bar reports. The style is kept by
// pointer and must outlive the shadow.
ScrollShadow::ScrollShadow(ScrollArea *parent, const style::ScrollArea *st)
: QWidget(parent)
, _st(st) {
	Expects(_st != nullptr);
	Expects(static_cast<bool>(_st->shColor));

	hide();
}

ScrollShadow::~ScrollShadow() = default;

void ScrollShadow::paintEvent(QPaintEvent * /*e*/) {
	QPainter(this).fillRect(rect(), _st->shColor->color);
}

// With a hide delay in the style the bar starts faded out and appears on scrolling or hovering;
// without one it starts visible. The parent must be the ScrollArea itself, because area() casts
// parentWidget() without a check.
ScrollBar::ScrollBar(
	ScrollArea *parent,
	bool vertical,
	const style::ScrollArea *st)
: TWidget(parent)
, _st(st)
, _vertical(vertical)
, _hiding(_st->hideDelay != 0)
, _connected(vertical
	? parent->verticalScrollBar()
	: parent->horizontalScrollBar())
, _knownMaximum(_connected->maximum())
, _hideTimer([=] { hideTimer(); }) {
	recountSize();
	connect(_connected, &QAbstractSlider::valueChanged, this, [=] {
		// The area must take over the new value before updateBar, which places the thumb by the
		// area's cached position and not by the native bar.
		area()->scrolled();
		updateBar();
	});
	connect(_connected, &QAbstractSlider::rangeChanged, this, [=] {
		area()->innerResized();
		updateBar();
	});
	updateBar();
}

ScrollBar::~ScrollBar() = default;

ScrollArea *ScrollBar::area() const {
	return static_cast<ScrollArea*>(parentWidget());
}

int ScrollBar::scrollMax() const {
	return _vertical ? area()->scrollTopMax() : area()->scrollLeftMax();
}

rpl::producer<ScrollBar::ShadowVisibility> ScrollBar::shadowVisibilityChanged() const {
	return _shadowVisibilityChanged.events();
}

void ScrollBar::recountSize() {
	const auto w = area()->width();
	const auto h = area()->height();
	setGeometry(_vertical
		? QRect(
			w - _st->width,
			_st->startInset,
			_st->width,
			h - _st->startInset - _st->endInset)
		: QRect(
			_st->startInset,
			h - _st->width,
			w - _st->startInset - _st->endInset,
			_st->width));
	// Not left to the bar's resize event: a bar that is hidden, or whose
	// area is not shown yet, gets that only later.
	updateBar();
}

// Recomputes the thumb from the sizes and position of the area, and shows or hides the bar. With
// force the shadow states are sent even when they are unchanged.
void ScrollBar::updateBar(bool force) {
	if (_connected->maximum() != _knownMaximum) {
		_knownMaximum = _connected->maximum();
	}
	const auto area = this->area();
	// 64-bit, since the products below can exceed an int with very long content.
	const auto length = std::int64_t(_vertical ? height() : width());
	const auto areaLength = std::int64_t(
		_vertical ? area->height() : area->width());
	const auto scrollLength = std::int64_t(
		_vertical ? area->scrollHeight() : area->scrollWidth());
	const auto max = std::int64_t(scrollMax());
	// The thumb takes the share of the bar that the area takes of the content. With bar and area
	// 400 long and content of 1600 it is 400 * 400 / 1600 = 100. Empty content gives 0 and avoids
	// the division.
	auto thumb = scrollLength ? (areaLength * length / scrollLength) : 0;
	// Nothing to scroll, or too little room for the shortest thumb. Past this point max is not
	// zero, so the division for the offset is allowed, and the bar is at least as long as the
	// minimum thumb.
	if (thumb >= length || !max || length < _st->minBarLength) {
		if (!isHidden()) {
			hide();
		}
		if (_vertical) {
			sendShadows(
				_st->topShadow < 0,
				_st->bottomShadow < 0,
				force);
		}
		return;
	}
	thumb = std::max(thumb, std::int64_t(_st->minBarLength));
	const auto position = std::int64_t(
		_vertical ? area->scrollTop() : area->scrollLeft());
	// Maps the scroll range onto the free part of the bar: position 600 of 1200 with a thumb of
	// 100 in 400 gives 600 * 300 / 1200 = 150. The bound keeps the thumb inside the bar if the
	// position is briefly beyond the maximum.
	const auto offset = int(std::min(
		position * (length - thumb) / max,
		length - thumb));
	const auto newThumb = _vertical
		? QRect(
			_st->sideInset,
			offset,
			width() - 2 * _st->sideInset,
			int(thumb))
		: QRect(
			offset,
			_st->sideInset,
			int(thumb),
			height() - 2 * _st->sideInset);
	if (newThumb != _thumb) {
		_thumb = newThumb;
		update();
	}
	if (_vertical) {
		const auto top = area->scrollTop();
		const auto topThreshold = _st->topShadow;
		const auto bottomThreshold = _st->bottomShadow;
		// A negative threshold means the shadow is always on. Otherwise it shows once more than
		// that many pixels are scrolled away on its side: with a threshold of 0 the top shadow
		// appears at position 1.
		sendShadows(
			(topThreshold < 0) || (top > topThreshold),
			(bottomThreshold < 0)
				|| (top < area->scrollTopMax() - bottomThreshold),
			force);
	}
	if (isHidden()) {
		show();
	}
}

// Fires only on a change, unless forced. Position 0 stands for the top shadow and 1 for the bottom
// one, which is how the area's subscriber picks the widget.
void ScrollBar::sendShadows(bool top, bool bottom, bool force) {
	if (top != _topShadowShown || force) {
		_topShadowShown = top;
		_shadowVisibilityChanged.fire({ 0, top });
	}
	if (bottom != _bottomShadowShown || force) {
		_bottomShadowShown = bottom;
		_shadowVisibilityChanged.fire({ 1, bottom });
	}
}

// Runs from 0 to 1 when the state is switched on and back when it is switched off. Callers change
// their flag first, so that painting takes the matching end value.
void ScrollBar::animate(Animations::Simple &animation, bool now) {
	animation.start(
		[=] { update(); },
		now ? 0. : 1.,
		now ? 1. : 0.,
		_st->duration,
		anim::linear);
}

void ScrollBar::setOver(bool over) {
	if (_over == over) {
		return;
	}
	// Dragging counts as hovering. Comparing the combined state before and after means that
	// leaving the bar in mid-drag starts no colour animation.
	const auto was = _over || _moving;
	_over = over;
	const auto now = _over || _moving;
	if (was != now) {
		animate(_overAnimation, now);
	}
	// A faded bar is still a shown widget and gets the pointer, so hovering over its place brings
	// it back.
	if (now && _hiding) {
		_hiding = false;
		animate(_opacityAnimation, true);
	}
}

void ScrollBar::setOverBar(bool overBar) {
	if (_overThumb == overBar) {
		return;
	}
	const auto was = _overThumb || _moving;
	_overThumb = overBar;
	const auto now = _overThumb || _moving;
	if (was != now) {
		animate(_thumbOverAnimation, now);
	}
}

void ScrollBar::setMoving(bool moving) {
	if (_moving == moving) {
		return;
	}
	const auto wasOver = _over || _moving;
	const auto wasOverThumb = _overThumb || _moving;
	_moving = moving;
	const auto nowOverThumb = _overThumb || _moving;
	if (wasOverThumb != nowOverThumb) {
		animate(_thumbOverAnimation, nowOverThumb);
	}
	const auto nowOver = _over || _moving;
	if (wasOver != nowOver) {
		animate(_overAnimation, nowOver);
	}
	// The drag may have ended outside the bar, where no further leave event will start the
	// countdown.
	if (!_over && !_moving && _st->hideDelay && !_hiding) {
		_hideTimer.callOnce(_hideIn);
	}
}

// Reveals the bar if it has faded out and the delay is positive, then starts the countdown. During
// a drag only the delay is stored, and setMoving uses it on release. Zero reveals nothing and lets
// the fade begin as soon as the timer fires.
void ScrollBar::hideTimeout(crl::time delay) {
	if (delay > 0 && _hiding) {
		_hiding = false;
		animate(_opacityAnimation, true);
	}
	_hideIn = delay;
	if (!_moving) {
		_hideTimer.callOnce(_hideIn);
	}
}

void ScrollBar::hideTimer() {
	if (!_hiding) {
		_hiding = true;
		animate(_opacityAnimation, false);
	}
}

void ScrollBar::enterEventHook(QEvent *e) {
	_hideTimer.cancel();
	// Without tracking, moves with no button down would not arrive, and _overThumb, which decides
	// what a press does, would not follow the pointer.
	setMouseTracking(true);
	setOver(true);
	TWidget::enterEventHook(e);
}

void ScrollBar::leaveEventHook(QEvent *e) {
	// A drag in progress keeps tracking on; the release turns it off if the pointer is still
	// outside.
	if (!_moving) {
		setMouseTracking(false);
	}
	setOver(false);
	setOverBar(false);
	if (_st->hideDelay && !_hiding) {
		_hideTimer.callOnce(_hideIn);
	}
	TWidget::leaveEventHook(e);
}

void ScrollBar::mousePressEvent(QMouseEvent *e) {
	if (!width() || !height()) {
		return;
	}
	_dragStart = e->globalPos();
	setMoving(true);
	// A press on the thumb keeps the position and drags from it. A press elsewhere on the track
	// first jumps to the matching position, and the drag then continues from there.
	if (_overThumb) {
		_startValue = _connected->value();
		return;
	}
	const auto click = _vertical ? e->pos().y() : e->pos().x();
	const auto length = _vertical ? height() : width();
	const auto insets = _st->startInset + _st->endInset;
	const auto track = (length > insets) ? (length - insets) : 1;
	_startValue = int(std::int64_t(std::max(0, click - _st->startInset))
		* scrollMax()
		/ track);
	_connected->setValue(_startValue);
	setOverBar(true);
}

void ScrollBar::mouseMoveEvent(QMouseEvent *e) {
	setOverBar(_thumb.contains(e->pos()));
	if (!_moving) {
		return;
	}
	const auto barDelta = _vertical
		? (area()->height() - _thumb.height())
		: (area()->width() - _thumb.width());
	auto delta = 0;
	if (barDelta > 0) {
		const auto moved = _vertical
			? (e->globalPos().y() - _dragStart.y())
			: (e->globalPos().x() - _dragStart.x());
		delta = int(std::int64_t(moved) * scrollMax() / barDelta);
	}
	// Always counted from the press, not from the last move, so rounding does not add up and
	// returning to the press point restores the starting value.
	_connected->setValue(_startValue + delta);
}

void ScrollBar::mouseReleaseEvent(QMouseEvent * /*e*/) {
	if (_moving) {
		setMoving(false);
	}
	if (!_over) {
		setMouseTracking(false);
	}
}

void ScrollBar::wheelEvent(QWheelEvent *e) {
	// The bar lies over the area, so the wheel is passed on to scroll as it would over the
	// content.
	area()->viewportEvent(e);
}

void ScrollBar::resizeEvent(QResizeEvent * /*e*/) {
	updateBar();
}

void ScrollBar::paintEvent(QPaintEvent * /*e*/) {
	if (!_thumb.width() && !_thumb.height()) {
		hide();
		return;
	}
	const auto opacity = _opacityAnimation.value(_hiding ? 0. : 1.);
	// Fully faded: nothing is painted, but the widget stays shown so that it can still notice the
	// pointer.
	if (opacity == 0.) {
		return;
	}
	auto p = QPainter(this);
	const auto inset = _st->sideInset;
	const auto track = _vertical
		? QRect(inset, 0, width() - 2 * inset, height())
		: QRect(0, inset, width(), height() - 2 * inset);
	const auto trackColor = WithOpacity(anim::color(
		_st->bg->color,
		_st->bgOver->color,
		_overAnimation.value((_over || _moving) ? 1. : 0.)), opacity);
	const auto thumbColor = WithOpacity(anim::color(
		_st->barBg->color,
		_st->barBgOver->color,
		_thumbOverAnimation.value((_overThumb || _moving) ? 1. : 0.)), opacity);
	// A negative radius gives fully rounded ends: a track 6 wide gets a radius of 3. Zero takes
	// the plain rectangles below.
	const auto radius = (_st->radius < 0)
		? (std::min(track.width(), track.height()) / 2.)
		: double(_st->radius);
	if (radius != 0.) {
		PainterHighQualityEnabler hq(p);
		p.setPen(Qt::NoPen);
		p.setBrush(trackColor);
		p.drawRoundedRect(track, radius, radius);
		p.setBrush(thumbColor);
		p.drawRoundedRect(_thumb, radius, radius);
	} else {
		p.fillRect(track, trackColor);
		p.fillRect(_thumb, thumbColor);
	}
}

ScrollArea::ScrollArea(
	QWidget *parent,
	const style::ScrollArea &st,
	bool handleTouch)
: RpWidgetBase<QScrollArea, RpWidgetDefaultTraits>(parent)
, _st(st)
, _touchEnabled(handleTouch) {
	// Made here, not in the initialiser list: their constructors read the
	// area's members, which must exist by then.
	_horizontalBar = object_ptr<ScrollBar>(this, false, &_st);
	_verticalBar = object_ptr<ScrollBar>(this, true, &_st);
	_topShadow = object_ptr<ScrollShadow>(this, &_st);
	_bottomShadow = object_ptr<ScrollShadow>(this, &_st);

	setLayoutDirection(Qt::LeftToRight);
	setFocusPolicy(Qt::NoFocus);

	// The subscription lives in the area's own lifetime, which ends in the base destructor.
	_verticalBar->shadowVisibilityChanged(
	) | rpl::with_next([=](ScrollBar::ShadowVisibility shadow) {
		const auto widget = shadow.position
			? _bottomShadow.data()
			: _topShadow.data();
		widget->setVisible(shadow.visible);
	}, lifetime());
	// The bar worked out its shadow states in its constructor, before anyone was subscribed;
	// forcing sends them again.
	_verticalBar->updateBar(true);

	for (const auto bar : { verticalScrollBar(), horizontalScrollBar() }) {
		bar->setSingleStep(style::ConvertScale(bar->singleStep()));
	}
	// The native bars are only hidden: they go on holding the range and the value.
	setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
	setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
	setFrameStyle(int(QFrame::NoFrame) | int(QFrame::Plain));
	viewport()->setAutoFillBackground(false);

	_horizontalValue = horizontalScrollBar()->value();
	_verticalValue = verticalScrollBar()->value();

	if (_touchEnabled) {
		// Touch events are delivered only to widgets that ask for them.
		viewport()->setAttribute(Qt::WA_AcceptTouchEvents);
		// A press held for the drag start time turns the coming tap into a right click.
		_touchTimer.setCallback([=] { _touchRightButton = true; });
		_touchScrollTimer.setCallback([=] { flingStep(); });
	}
}

ScrollArea::~ScrollArea() {
	// The bars follow the native bars' signals, which must not reach an
	// area that is half gone.
	delete _horizontalBar.data();
	delete _verticalBar.data();
}

// Never less than the area itself, so the maximum below cannot be negative: content 300 wide in an
// area of 400 gives 400, and a maximum of 0.
int ScrollArea::scrollWidth() const {
	const auto inner = widget();
	return inner ? std::max(inner->width(), width()) : width();
}

int ScrollArea::scrollHeight() const {
	const auto inner = widget();
	return inner ? std::max(inner->height(), height()) : height();
}

int ScrollArea::scrollLeftMax() const {
	return scrollWidth() - width();
}

int ScrollArea::scrollTopMax() const {
	return scrollHeight() - height();
}

int ScrollArea::scrollLeft() const {
	return _horizontalValue;
}

int ScrollArea::scrollTop() const {
	return _verticalValue;
}

// Sends later changes only, without the current value. scrollTop() already returns the new
// position when it fires.
rpl::producer<int> ScrollArea::scrollTopUpdates() const {
	return _scrollTopUpdated.events();
}

rpl::producer<> ScrollArea::contentRangeChanges() const {
	return _innerResized.events();
}

rpl::producer<> ScrollArea::geometryUpdates() const {
	return _geometryChanged.events();
}

void ScrollArea::sendPendingInnerEvents() {
	if (const auto inner = widget()) {
		SendPendingMoveResizeEvents(inner);
	}
}

void ScrollArea::scrolled() {
	// Delivers the moves and resizes Qt still holds back for a content widget, so subscribers do
	// not act on an old layout.
	sendPendingInnerEvents();
	const auto horizontal = horizontalScrollBar()->value();
	const auto vertical = verticalScrollBar()->value();
	if (_horizontalValue != horizontal) {
		_horizontalValue = horizontal;
		if (_st.hideDelay) {
			_horizontalBar->hideTimeout(_st.hideDelay);
		}
	}
	if (_verticalValue != vertical) {
		// Stored before the streams fire; the comparison also keeps a signal from one bar from
		// being reported as a change of the other.
		_verticalValue = vertical;
		if (_st.hideDelay) {
			_verticalBar->hideTimeout(_st.hideDelay);
		}
		_scrollTopUpdated.fire_copy(vertical);
	}
}

void ScrollArea::innerResized() {
	_innerResized.fire({});
}

void ScrollArea::scrollToY(int top, int /*bottom*/) {
	// The maximum depends on the current sizes, so pending layout events go first. A top outside
	// the range is then brought to the nearest end.
	sendPendingInnerEvents();
	SendPendingMoveResizeEvents(this);
	verticalScrollBar()->setValue(std::clamp(top, 0, scrollTopMax()));
}

void ScrollArea::doSetOwnedWidget(object_ptr<QWidget> widget) {
	if (_widget && _touchEnabled) {
		// The old widget gets back the touch setting it came with: the attribute is cleared only
		// if the area was the one to set it.
		_widget->removeEventFilter(this);
		if (!_widgetAcceptsTouch) {
			_widget->setAttribute(Qt::WA_AcceptTouchEvents, false);
		}
	}
	if (!widget && QScrollArea::widget()) {
		// Qt keeps its widget when given none.
		delete QScrollArea::takeWidget();
	}
	// The old widget still has a parent in Qt's tree, so this assignment lets go of it without
	// deleting it. The new one is owned by that tree after setWidget.
	_widget = std::move(widget);
	if (!_widget) {
		return;
	}
	// Qt deletes the widget it held before.
	QScrollArea::setWidget(_widget.data());
	_widget->setAutoFillBackground(false);
	if (_touchEnabled) {
		_widget->installEventFilter(this);
		// Must be read before the next line overwrites it.
		_widgetAcceptsTouch = _widget->testAttribute(Qt::WA_AcceptTouchEvents);
		_widget->setAttribute(Qt::WA_AcceptTouchEvents);
	}
}

// Touch events from other devices, such as touch pads, are left to Qt's own handling.
bool ScrollArea::IsTouchScreen(QEvent *e) {
	if (!IsTouchType(e->type())) {
		return false;
	}
	const auto device = static_cast<QTouchEvent*>(e)->device();
	return device && (device->type() == QTouchDevice::TouchScreen);
}

bool ScrollArea::eventFilter(QObject *watched, QEvent *e) {
	if (_touchEnabled
		&& watched == _widget.data()
		&& IsTouchScreen(e)) {
		touchEvent(static_cast<QTouchEvent*>(e));
		// The content never sees the raw touch; a tap reaches it as the mouse events made in
		// sendTap.
		return true;
	}
	return QScrollArea::eventFilter(watched, e);
}

bool ScrollArea::viewportEvent(QEvent *e) {
	if (_touchEnabled && IsTouchScreen(e)) {
		touchEvent(static_cast<QTouchEvent*>(e));
		return true;
	}
	return QScrollArea::viewportEvent(e);
}

void ScrollArea::touchEvent(QTouchEvent *e) {
	if (!e->touchPoints().isEmpty()) {
		_touchPrevPos = _touchPos;
		// Only the first touch point is followed, in screen coordinates: local ones would shift as
		// the content scrolls under the finger.
		_touchPos = e->touchPoints().cbegin()->screenPos().toPoint();
	}

	switch (e->type()) {
	case QEvent::TouchBegin: {
		if (_touchPress || e->touchPoints().isEmpty()) {
			return;
		}
		_touchPress = true;
		// A finger put down during a fling does not stop it at once. _touchScroll stays true, so
		// lifting the finger is not taken for a tap, and the right-click timer is not started.
		if (_touchScrollState == TouchScrollState::Flinging) {
			_touchScrollState = TouchScrollState::Accelerating;
			_touchWaitingAcceleration = true;
			_touchAccelerationTime = crl::now();
			touchUpdateSpeed();
		} else {
			_touchScroll = false;
			_touchTimer.callOnce(QApplication::startDragTime());
		}
		_touchStart = _touchPrevPos = _touchPos;
		_touchRightButton = false;
	} break;

	case QEvent::TouchUpdate: {
		if (!_touchPress) {
			return;
		}
		if (!_touchScroll
			&& ((_touchPos - _touchStart).manhattanLength()
				>= QApplication::startDragDistance())) {
			// The finger has moved too far for a tap, so a long press can no longer become a right
			// click.
			_touchTimer.cancel();
			_touchScroll = true;
			// Also moves the previous position up to the finger, so the update that crosses the
			// drag distance does not itself scroll by a jump.
			touchUpdateSpeed();
		}
		if (!_touchScroll) {
			return;
		}
		switch (_touchScrollState) {
		case TouchScrollState::Dragging:
			touchScrollUpdated(_touchPos);
			break;
		case TouchScrollState::Accelerating:
			touchUpdateSpeed();
			_touchAccelerationTime = crl::now();
			if (_touchSpeed.isNull()) {
				_touchScrollState = TouchScrollState::Dragging;
			}
			break;
		case TouchScrollState::Flinging:
			break;
		}
	} break;

	case QEvent::TouchEnd: {
		if (!_touchPress) {
			return;
		}
		_touchPress = false;
		// The mouse events of a tap can destroy the area; the members below are touched only if it
		// still exists.
		const auto weak = QPointer<ScrollArea>(this);
		if (_touchScroll) {
			switch (_touchScrollState) {
			case TouchScrollState::Dragging:
				// A drag that ended at rest comes here too: with no speed the first fling step
				// changes nothing and returns to Dragging.
				_touchScrollState = TouchScrollState::Flinging;
				_touchPrevPosValid = false;
				_touchScrollTimer.start(
					kFlingInterval,
					Qt::PreciseTimer,
					base::Timer::Repeat::Interval);
				_touchTime = crl::now();
				break;
			case TouchScrollState::Flinging:
				_touchScrollState = TouchScrollState::Dragging;
				_touchScroll = false;
				_touchSpeed = QPoint();
				_touchPrevPosValid = false;
				break;
			case TouchScrollState::Accelerating:
				// The timer of the earlier fling is still running, so only the state has to change
				// back.
				_touchScrollState = TouchScrollState::Flinging;
				_touchWaitingAcceleration = false;
				_touchPrevPosValid = false;
				break;
			}
		} else if (window()->windowHandle()) {
			sendTap(weak);
		}
		if (weak) {
			_touchTimer.cancel();
			_touchRightButton = false;
		}
	} break;

	case QEvent::TouchCancel: {
		_touchPress = false;
		_touchScroll = false;
		_touchScrollState = TouchScrollState::Dragging;
		_touchTimer.cancel();
	} break;

	default:
		break;
	}
}

void ScrollArea::sendTap(QPointer<ScrollArea> weak) {
	// Any of these events may destroy the area.
	const auto button = _touchRightButton
		? Qt::RightButton
		: Qt::LeftButton;
	const auto start = _touchStart;
	// The move comes first, so the pointer is in place before the press.
	SendSynteticMouseEvent(this, QEvent::MouseMove, Qt::NoButton, start);
	if (!weak) {
		return;
	}
	SendSynteticMouseEvent(this, QEvent::MouseButtonPress, button, start);
	if (!weak) {
		return;
	}
	SendSynteticMouseEvent(this, QEvent::MouseButtonRelease, button, start);
	if (!weak || button != Qt::RightButton) {
		return;
	}
	// Looked up again, since the window may have lost its handle during the events above.
	if (const auto handle = window()->windowHandle()) {
		auto event = QContextMenuEvent(
			QContextMenuEvent::Mouse,
			handle->mapFromGlobal(start),
			start,
			QGuiApplication::keyboardModifiers());
		event.setTimestamp(ulong(crl::now()));
		QGuiApplication::sendEvent(handle, &event);
	}
}

void ScrollArea::touchScrollUpdated(QPoint position) {
	_touchPos = position;
	// The content follows the finger: from y = 500 to 480 at scroll position 100 the new position
	// is 100 - (480 - 500) = 120.
	const auto top = std::clamp(
		scrollTop() - (_touchPos.y() - _touchPrevPos.y()),
		0,
		scrollTopMax());
	if (top != scrollTop()) {
		scrollToY(top);
	}
	touchUpdateSpeed();
}

// Estimates the finger's speed from the last two positions. After a reset the first call only
// records position and time, as there is nothing yet to compare with.
void ScrollArea::touchUpdateSpeed() {
	const auto now = crl::now();
	if (_touchPrevPosValid) {
		const auto elapsed = int(now - _touchSpeedTime);
		if (elapsed) {
			// The division is in whole numbers: 10 pixels up in 16 ms gives -10 * (1000 / 16) =
			// -10 * 62 = -620. The check above avoids dividing by zero when two updates fall in
			// the same millisecond.
			const auto perSecond = (_touchPos - _touchPrevPos)
				* (1000 / elapsed);
			const auto filter = [](int speed) {
				return (std::abs(speed) > kFingerAccuracyThreshold)
					? speed
					: 0;
			};
			const auto newX = filter(perSecond.x());
			const auto newY = filter(perSecond.y());
			const auto oldX = _touchSpeed.x();
			const auto oldY = _touchSpeed.y();
			if (_touchScrollState == TouchScrollState::Flinging) {
				if ((oldY <= 0 && newY <= 0)
					|| (oldY >= 0 && newY >= 0 && oldX <= 0 && newX <= 0)
					|| (oldX >= 0 && newX >= 0)) {
					const auto add = [](int old, int added) {
						return std::clamp(
							old + (added / 4),
							-kMaxScrollAccelerated,
							kMaxScrollAccelerated);
					};
					_touchSpeed = QPoint(add(oldX, newX), add(oldY, newY));
				} else {
					_touchSpeed = QPoint();
				}
			} else if (_touchSpeed.isNull()) {
				_touchSpeed = QPoint(newX, newY);
			} else {
				// Three quarters of the new reading and one quarter of the old smooth out jitter:
				// -400 followed by -620 gives -100 - 465 = -565.
				const auto blend = [](int old, int added) {
					return std::clamp(
						(old / 4) + ((added * 3) / 4),
						-kMaxScrollSpeed,
						kMaxScrollSpeed);
				};
				_touchSpeed = QPoint(blend(oldX, newX), blend(oldY, newY));
			}
		}
	} else {
		_touchPrevPosValid = true;
	}
	_touchSpeedTime = now;
	_touchPrevPos = _touchPos;
}

// Takes one pixel per second off the speed for each elapsed millisecond, in either direction, and
// stops at zero without changing sign: 300 becomes 285 after 15 ms, and -10 becomes 0.
void ScrollArea::touchDecelerate(crl::time elapsed) {
	const auto slow = [&](int speed) {
		return (speed > 0)
			? int(std::max(crl::time(0), speed - elapsed))
			: int(std::min(crl::time(0), speed + elapsed));
	};
	_touchSpeed = QPoint(slow(_touchSpeed.x()), slow(_touchSpeed.y()));
}

void ScrollArea::flingStep() {
	const auto now = crl::now();
	// Each touch update renews _touchAccelerationTime, so this is reached when the finger rests on
	// the area without moving.
	if (_touchScrollState == TouchScrollState::Accelerating
		&& _touchWaitingAcceleration
		&& (now - _touchAccelerationTime) > kAccelerationWait) {
		_touchScrollState = TouchScrollState::Dragging;
		_touchSpeed = QPoint();
		_touchPrevPosValid = false;
		return;
	}
	if (_touchScrollState != TouchScrollState::Flinging
		&& _touchScrollState != TouchScrollState::Accelerating) {
		return;
	}
	const auto elapsed = now - _touchTime;
	// Uses the real time since the last step, so a late timer does not slow the fling: -565 for 15
	// ms gives -8, which scrolls 8 pixels down.
	const auto delta = int(std::lround(_touchSpeed.y() * elapsed / 1000.));
	const auto was = scrollTop();
	const auto top = std::clamp(was - delta, 0, scrollTopMax());
	if (top != was) {
		scrollToY(top);
	}
	// An unchanged position means either an end of the range or a step that rounds to zero, such
	// as speed 30 over 15 ms; both end the fling.
	if (top == was || _touchSpeed.isNull()) {
		_touchScrollState = TouchScrollState::Dragging;
		_touchScroll = false;
		_touchScrollTimer.cancel();
	} else {
		_touchTime = now;
	}
	touchDecelerate(elapsed);
}

void ScrollArea::keyPressEvent(QKeyEvent *e) {
	const auto key = e->key();
	if ((key == Qt::Key_Up || key == Qt::Key_Down)
		&& (e->modifiers() & Qt::AltModifier)) {
		// Ignored so that a parent can use Alt with the arrows.
		e->ignore();
	} else if (key == Qt::Key_Escape || key == Qt::Key_Back) {
		if (const auto inner = widget()) {
			// Called directly and not sent: Qt would pass an ignored key on to the parents and
			// bring it back here. The cast is needed because QWidget::event is protected.
			static_cast<QObject*>(inner)->event(e);
		} else {
			e->ignore();
		}
	} else {
		QScrollArea::keyPressEvent(e);
	}
}

void ScrollArea::resizeEvent(QResizeEvent *e) {
	QScrollArea::resizeEvent(e);
	_horizontalBar->recountSize();
	_verticalBar->recountSize();
	// The sign only marks an always visible shadow for updateBar; the thickness is the absolute
	// value, so -2 is a permanent shadow 2 pixels high.
	const auto top = std::abs(_st.topShadow);
	const auto bottom = std::abs(_st.bottomShadow);
	_topShadow->setGeometry(0, 0, width(), top);
	_bottomShadow->setGeometry(0, height() - bottom, width(), bottom);
	_geometryChanged.fire({});
}

void ScrollArea::moveEvent(QMoveEvent *e) {
	QScrollArea::moveEvent(e);
	_geometryChanged.fire({});
}

bool ScrollArea::focusNextPrevChild(bool next) {
	// Qt's own would scroll to the newly focused child.
	return QWidget::focusNextPrevChild(next);
}

void ScrollArea::scrollContentsBy(int dx, int dy) {
	QScrollArea::scrollContentsBy(dx, dy);
}

void ScrollArea::enterEventHook(QEvent *e) {
	if (_st.hideDelay) {
		_horizontalBar->hideTimeout(_st.hideDelay);
		_verticalBar->hideTimeout(_st.hideDelay);
	}
	RpWidgetBase<QScrollArea, RpWidgetDefaultTraits>::enterEventHook(e);
}

void ScrollArea::leaveEventHook(QEvent *e) {
	if (_st.hideDelay) {
		// Fades the bars without the usual wait. A bar being dragged stays until its release.
		_horizontalBar->hideTimeout(0);
		_verticalBar->hideTimeout(0);
	}
	RpWidgetBase<QScrollArea, RpWidgetDefaultTraits>::leaveEventHook(e);
}

} // namespace Ui
