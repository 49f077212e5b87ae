/*
 * Passes window operations straight to the widget and answers the remaining queries with neutral
 * values, so a platform helper overrides only what differs. The one piece of real logic is
 * title-area handling: setTitleAreaTest() subscribes to the body's mouse events, and the handler
 * asks the stored test what a drag or double click at that point should do. The pressed state
 * carries over from the press to the later moves.
 */
#include "ui/platform/basic_window_helper.h"

#include "ui/platform/rp_window.h"
#include "ui/widgets/rp_widget.h"
#include "styles/style_widgets.h"

#include "rpl/never.h"
#include "rpl/single.h"
#include "rpl/with_next.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QWindow>

namespace Ui::Platform {

BasicWindowHelper::BasicWindowHelper(gsl::not_null<RpWidget*> window)
: _window(window) {
}

BasicWindowHelper::~BasicWindowHelper() = default;

void BasicWindowHelper::initInWindow(gsl::not_null<RpWindow*> /*window*/) {
}

gsl::not_null<RpWidget*> BasicWindowHelper::body() {
	return _window;
}

// Each margin is the gap between the frame's edge and the content's. With content at (108, 130)
// sized 800x600 in a frame at (100, 100) sized 816x638, left is 8, top 30, right 916 - 908 = 8 and
// bottom 738 - 730 = 8.
QMargins BasicWindowHelper::frameMargins() {
	const auto inner = _window->geometry();
	const auto outer = _window->frameGeometry();
	return QMargins(
		inner.x() - outer.x(),
		inner.y() - outer.y(),
		outer.x() + outer.width() - inner.x() - inner.width(),
		outer.y() + outer.height() - inner.y() - inner.height());
}

int BasicWindowHelper::additionalContentPadding() const {
	return 0;
}

// Emits its 0 on subscription, in step with additionalContentPadding(), whereas the streams below
// never emit.
rpl::producer<int> BasicWindowHelper::additionalContentPaddingValue() const {
	return rpl::single(0);
}

rpl::producer<HitTestRequest*> BasicWindowHelper::hitTestRequests() const {
	return rpl::never<HitTestRequest*>();
}

rpl::producer<HitTestResult> BasicWindowHelper::systemButtonOver() const {
	return rpl::never<HitTestResult>();
}

rpl::producer<HitTestResult> BasicWindowHelper::systemButtonDown() const {
	return rpl::never<HitTestResult>();
}

void BasicWindowHelper::setTitle(const QString &title) {
	_window->setWindowTitle(title);
}

void BasicWindowHelper::setTitleStyle(const style::WindowTitle &/*st*/) {
}

void BasicWindowHelper::setNativeFrame(bool /*enabled*/) {
}

void BasicWindowHelper::setMinimumSize(QSize size) {
	_window->setMinimumSize(size);
}

void BasicWindowHelper::setFixedSize(QSize size) {
	_window->setFixedSize(size);
}

void BasicWindowHelper::setStaysOnTop(bool /*enabled*/) {
}

void BasicWindowHelper::setGeometry(QRect rect) {
	_window->setGeometry(rect);
}

void BasicWindowHelper::showFullScreen() {
	_window->showFullScreen();
}

void BasicWindowHelper::showNormal() {
	_window->showNormal();
}

void BasicWindowHelper::showMaximized() {
	_window->showMaximized();
}

void BasicWindowHelper::close() {
	_window->close();
}

int BasicWindowHelper::manualRoundingRadius() const {
	return 0;
}

const style::TextStyle &BasicWindowHelper::titleTextStyle() const {
	return st::defaultWindowTitle.textStyle;
}

void BasicWindowHelper::updateTitleMenuBar(Graphics::View */*view*/) {
}

void BasicWindowHelper::setTitleAreaTest(
		Fn<WindowTitleHitTestFlags(QPoint)> test) {
	// Set up once: a second subscription would toggle twice per click.
	if (!_titleAreaEventsSet) {
		_titleAreaEventsSet = true;
		setupBodyTitleAreaEvents();
	}
	_titleAreaTest = std::move(test);
}

// With no test set no flag is returned, so neither drags nor double clicks act.
WindowTitleHitTestFlags BasicWindowHelper::titleAreaTest(
		QPoint point) const {
	return _titleAreaTest
		? _titleAreaTest(point)
		: WindowTitleHitTestFlags();
}

void BasicWindowHelper::setupBodyTitleAreaEvents() {
	const auto target = body();
	target->events() | rpl::with_next([=](QEvent *e) {
		const auto type = e->type();
		if (type == QEvent::MouseButtonPress) {
			const auto mouse = static_cast<QMouseEvent*>(e);
			if (mouse->button() == Qt::LeftButton) {
				_mousePressed = true;
			}
		} else if (type == QEvent::MouseButtonRelease) {
			_mousePressed = false;
		} else if (type == QEvent::MouseButtonDblClick) {
			// Cleared so that moving the mouse before the second release does not start a drag.
			_mousePressed = false;
			const auto mouse = static_cast<QMouseEvent*>(e);
			const auto flags = titleAreaTest(mouse->localPos().toPoint());
			if (flags & WindowTitleHitTestFlag::Maximize) {
				// The xor flips only the maximized bit and keeps the other state bits. Maximize
				// wins when the test returns FullScreen as well.
				_window->setWindowState(
					_window->windowState() ^ Qt::WindowMaximized);
			} else if (flags & WindowTitleHitTestFlag::FullScreen) {
				if (_window->isFullScreen()) {
					showNormal();
				} else {
					showFullScreen();
				}
			}
		} else if (type == QEvent::MouseMove) {
			if (!_mousePressed || _window->isFullScreen()) {
				return;
			}
			const auto mouse = static_cast<QMouseEvent*>(e);
			const auto flags = titleAreaTest(mouse->localPos().toPoint());
			if (flags & WindowTitleHitTestFlag::Move) {
				// The system takes over the drag from here and the release may not reach this
				// widget; clearing first also keeps further moves from asking again.
				_mousePressed = false;
				// There is no handle until the native window has been created.
				if (const auto handle = _window->windowHandle()) {
					handle->startSystemMove();
				}
			}
		}
	}, target->lifetime());
}

} // namespace Ui::Platform
