// The canvas view's zoom, its zoom box and its rulers.
#include "Graphics/widgets/view.h"

#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/ruler_bar.h"
#include "Graphics/widgets/zoom_view.h"
#include "rpl/rpl.h"
#include "styles/style_Graphics.h"

#include <QtCore/QTimer>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QGesture>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <cmath>
#include <utility>

namespace Graphics {
namespace {

constexpr auto kRulerUpdateDelay = 5;
constexpr auto kMinZoom = 10;
constexpr auto kMaxZoom = 500;
constexpr auto kZoomStep = 10;

} // namespace

void View::setUpZoomAndRulers() {
	_horizontalRuler = object_ptr<RulerBar>(Qt::Horizontal, this);
	_verticalRuler = object_ptr<RulerBar>(Qt::Vertical, this);
	_zoomView = object_ptr<ZoomView>(this);
	_zoomView->valueChanges(
	) | rpl::with_next([=](int percent) {
		setZoomValue(percent);
	}, lifetime());
	// The rulers are drawn from where the scene's corner falls in the viewport, so scrolling
	// changes their ranges just as zooming does.
	connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [=] {
		updateRuler();
	});
	connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [=] {
		updateRuler();
	});
	_scene->labelTemplate()->sizeChanges(
	) | rpl::with_next([=] {
		updateRuler();
	}, lifetime());
}

ZoomView *View::zoomView() const {
	return _zoomView.data();
}

RulerBar *View::horizontalRuler() const {
	return _horizontalRuler.data();
}

RulerBar *View::verticalRuler() const {
	return _verticalRuler.data();
}

// The transform is built anew from identity and replaces the old one, so percents don't multiply
// up and the turn has to be put back each time. The new value is stored before the streams fire:
// listeners read the current zoom, and one that sets the same percent again returns at the first
// check instead of looping.
void View::setZoomValue(int percent) {
	if (percent == _zoom) {
		return;
	}
	setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
	auto transform = QTransform();
	if (_scene->labelTemplate()->direction() == Direction::Turned) {
		transform.rotate(90.);
	}
	transform.scale(percent / 100., percent / 100.);
	setTransform(transform, false);
	updateRuler();
	_zoom = percent;
	_zoomValueChanges.fire_copy(percent);
	_zoomChanged.fire({});
	requestRefresh();
}

int View::calcInitialZoomValue() const {
	const auto port = viewport();
	if (!port || port->width() < 1 || port->height() < 1) {
		return 100;
	}
	auto available = QSizeF(
		port->width(),
		port->height() - (_topBar ? _topBar->height() : 0));
	if (_rulersShown && _cornerButton) {
		available -= QSizeF(_cornerButton->size());
	}
	auto label = _scene->getLabelRect().size();
	if (_scene->labelTemplate()->direction() == Direction::Turned) {
		label.transpose();
	}
	if (label.width() <= 0. || label.height() <= 0.) {
		return 100;
	}
	// The ratio compares the free space with the label at 100 percent. From 1.05 up the label gets
	// 100; from 1 to 1.05 the present zoom stays. Below that, 4 percent is left as a margin, the
	// result is capped at 80 and rounded down to a ten: 0.7 gives 0.672 and so 60, while 0.9 gives
	// 0.864 and so 80. A tiny ratio that rounds to 0 is raised to 10.
	const auto ratio = std::min(
		available.width() / label.width(),
		available.height() / label.height());
	if (ratio >= 1.05) {
		return 100;
	} else if (ratio >= 1.) {
		return _zoom;
	}
	const auto zoom = int(std::floor(std::min(0.8, ratio * 0.96) * 10.))
		* 10;
	return std::clamp(zoom, kMinZoom, kMaxZoom);
}

// The zero timer lets the current layout work finish first. Several requests in a row end in one
// zoom, since the first run clears the flag.
void View::scheduleAutoZoom() {
	_autoZoomPending = true;
	QTimer::singleShot(0, this, [=] {
		runAutoZoom();
	});
}

void View::runAutoZoom() {
	// A view without a size keeps the request pending, and the next resizeEvent() tries again.
	if (!_autoZoomPending || width() < 1 || height() < 1) {
		return;
	}
	_autoZoomPending = false;
	_zoomView->setValue(true, calcInitialZoomValue());
}

void View::wheelEvent(QWheelEvent *e) {
	const auto delta = e->angleDelta();
	if (e->modifiers() & Qt::ControlModifier) {
		// The zoom is bounded before the step, so the result stays within 10 and 500: zooming in
		// from 495 gives 490 + 10 = 500, zooming out from 15 gives 20 - 10 = 10.
		setZoomValue((delta.y() > 0)
			? (std::min(std::max(_zoom, 0), kMaxZoom - kZoomStep)
				+ kZoomStep)
			: std::min(std::max(_zoom, 2 * kZoomStep) - kZoomStep, kMaxZoom));
		e->accept();
	} else if (e->modifiers() & Qt::ShiftModifier) {
		// With Shift the vertical wheel movement scrolls sideways.
		const auto bar = horizontalScrollBar();
		bar->setValue(bar->value() - delta.y());
	} else {
		const auto vertical = verticalScrollBar();
		vertical->setValue(vertical->value() - delta.y());
		const auto horizontal = horizontalScrollBar();
		horizontal->setValue(horizontal->value() - delta.x());
	}
}

void View::pinchZoom(bool in) {
	setZoomValue(std::clamp(
		_zoom + (in ? kZoomStep : -kZoomStep),
		kMinZoom,
		kMaxZoom));
}

bool View::eventHook(QEvent *e) {
	if (e->type() != QEvent::Gesture) {
		return RpWidgetBase::eventHook(e);
	}
	const auto gesture = static_cast<QGestureEvent*>(e)->gesture(
		Qt::PinchGesture);
	if (!gesture) {
		return false;
	}
	// Each update moves the zoom by one step of 10, however large the pinch factor is. The other
	// states of a pinch are taken as handled without zooming.
	if (gesture->state() == Qt::GestureUpdated) {
		pinchZoom(static_cast<QPinchGesture*>(gesture)->scaleFactor() > 1.);
	}
	return true;
}

// A trackpad pinch may come as a native zoom gesture to the viewport
// instead of a gesture event; it zooms the same way.
bool View::viewportEvent(QEvent *e) {
	if (e->type() == QEvent::NativeGesture) {
		const auto native = static_cast<QNativeGestureEvent*>(e);
		if (native->gestureType() == Qt::ZoomNativeGesture) {
			// The sign alone picks the direction; a zero value is consumed without a step.
			if (native->value() != 0.) {
				pinchZoom(native->value() > 0.);
			}
			return true;
		}
	}
	return RpWidgetBase::viewportEvent(e);
}

void View::resizeEvent(QResizeEvent *e) {
	RpWidgetBase::resizeEvent(e);
	// The top chrome goes first because it sets the viewport margins. The automatic zoom goes
	// last, as it measures the viewport those margins leave.
	layoutTopChrome();
	placeResearchView();
	if (_manageView) {
		_manageView->move(0, 0);
	}
	placeBottomChrome();
	updateRuler();
	runAutoZoom();
}

void View::layoutTopChrome() {
	const auto top = _topBar ? _topBar->height() : 0;
	const auto corner = (_rulersShown && _cornerButton)
		? _cornerButton->size()
		: QSize();
	// The margins keep the scene clear of the bar and rulers, with one pixel to spare. A bar 40
	// high and a 20 by 20 corner button give 21 at the left and 61 at the top; with neither, both
	// are 0.
	setViewportMargins(
		(corner.width() > 0) ? (corner.width() + 1) : 0,
		(top + corner.height() > 0) ? (top + corner.height() + 1) : 0,
		0,
		0);
	if (_topBar) {
		// The vertical scroll bar runs up the whole right edge, over the
		// top bar too: the bar ends where it begins.
		const auto bar = verticalScrollBar();
		const auto covered = bar->isVisibleTo(this) ? bar->width() : 0;
		_topBar->move(0, 0);
		// A view not laid out yet is narrower than the bar.
		_topBar->setFixedWidth(std::max(width() - covered, 0));
	}
	if (!_rulersShown || !_horizontalRuler || !_verticalRuler) {
		return;
	}
	_cornerButton->move(0, top);
	_horizontalRuler->setGeometry(
		corner.width(),
		top,
		width() - corner.width(),
		corner.height());
	_verticalRuler->setGeometry(
		0,
		top + _horizontalRuler->height(),
		corner.width(),
		height() - corner.height());
}

// The horizontal scale of the view; a turned view keeps its scale in m12,
// where 1 / m11 alone would be infinite.
double View::rulerScale() const {
	const auto t = transform();
	// Turned at 200 percent, m11 is 0 and m12 is 2, so the root still gives 2. The fallback of 1
	// keeps the caller's division finite.
	const auto scale = std::sqrt(t.m11() * t.m11() + t.m12() * t.m12());
	return (scale > 0. && std::isfinite(scale)) ? scale : 1.;
}

void View::updateRuler() {
	if (!_rulersShown || !_scene) {
		return;
	}
	// Scroll position and transform are read when the timer fires, not now, so callers may ask in
	// the middle of a change.
	QTimer::singleShot(kRulerUpdateDelay, this, [=] {
		applyRulerUpdate();
	});
}

void View::applyRulerUpdate() {
	if (!_horizontalRuler || !_verticalRuler) {
		return;
	}
	const auto origin = mapFromScene(_scene->sceneRect().topLeft());
	const auto k = 1. / rulerScale();
	const auto f = RulerUnitsMM() ? kRulerUnitsPerMM : kRulerUnitsPerInch;
	const auto corner = _cornerButton->size();
	// Each ruler reads the label coordinate that runs along it. A view
	// turned by 90 degrees shows the label's x downwards and its y from
	// right to left, so the top ruler counts down from the label's top
	// edge at the right.
	const auto t = transform();
	const auto direction = [](double along, double across) {
		const auto major = (std::abs(along) >= std::abs(across))
			? along
			: across;
		return (major < 0.) ? -1. : 1.;
	};
	const auto range = [&](RulerBar *ruler, int o, int extent, double sign) {
		// Pixels from the label's origin are divided by the scale and then by the units factor.
		// With the origin at 50, an extent of 450, scale 2 and a positive sign, the range runs
		// from -25 / f to 200 / f. A negative sign makes it run downwards, which is why the span
		// is an absolute value.
		const auto lower = sign * (0 - o) * k / f;
		const auto upper = sign * (extent - o) * k / f;
		ruler->setRange(lower, upper, std::abs(upper - lower));
	};
	range(
		_horizontalRuler.data(),
		origin.x(),
		width() - corner.width(),
		direction(t.m11(), t.m21()));
	range(
		_verticalRuler.data(),
		origin.y(),
		height() - corner.height(),
		direction(t.m22(), t.m12()));
	updateRulerProjection();
}

// While a returned lifetime is alive, projection updates are only noted. Holds nest by count, and
// the release of the last one runs a single update if any was asked for. The weak pointer lets a
// hold outlive the view.
rpl::lifetime View::holdRulerProjection() {
	++_rulerProjectionHolds;
	auto result = rpl::lifetime();
	result.add([weak = QPointer<View>(this)] {
		if (!weak || --weak->_rulerProjectionHolds > 0) {
			return;
		} else if (std::exchange(weak->_rulerProjectionAsked, false)) {
			weak->updateRulerProjection();
		}
	});
	return result;
}

void View::updateRulerProjection() {
	if (_rulerProjectionHolds > 0) {
		_rulerProjectionAsked = true;
		return;
	} else if (!_rulersShown || !_horizontalRuler || !_verticalRuler) {
		return;
	}
	// Both corners are mapped to view pixels. In a view turned by 90 degrees the horizontal pair
	// arrives with the larger value first.
	const auto bound = _scene->selectedItemsBoundRect(true);
	const auto from = mapFromScene(bound.topLeft());
	const auto till = mapFromScene(
		bound.topLeft() + QPointF(bound.width(), bound.height()));
	_horizontalRuler->setProjection(from.x(), till.x());
	_verticalRuler->setProjection(from.y(), till.y());
}

} // namespace Graphics
