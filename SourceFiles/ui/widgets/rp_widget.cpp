/*
 * Puts reactive streams and a custom tooltip on top of Qt's event handling. An event that reaches
 * a reactive widget goes through handleEvent, which fires the streams that have subscribers and
 * then hands the event to eventHook, unless a subscriber destroyed the widget. The streams are
 * made on first request. Value producers start with the widget's current state and go on with the
 * stream. The tooltip works apart from them: the widget filters its own events and drives the
 * tooltip from there.
 */
#include "ui/widgets/rp_widget.h"

#include "base/assertion.h"
#include "rpl/single.h"
#include "rpl/then.h"
#include "ui/widgets/tooltip.h"

#include <QtCore/QPointer>
#include <QtGui/QPaintEvent>
#include <QtGui/QSurfaceFormat>

TWidget::TWidget(QWidget *parent) : TWidgetHelper<QWidget>(parent) {
	// Presenting without waiting for vertical sync keeps painting from
	// blocking the main thread.
	[[maybe_unused]] static const auto FormatUpdated = [] {
		// Starting from the current default keeps the other settings; the static makes this run
		// once, with the first TWidget built.
		auto format = QSurfaceFormat::defaultFormat();
		format.setSwapInterval(0);
		QSurfaceFormat::setDefaultFormat(format);
		return true;
	}();
}

namespace Ui {

RpWidgetWrap::~RpWidgetWrap() = default;

auto RpWidgetWrap::eventStreams() const -> EventStreams& {
	if (!_eventStreams) {
		_eventStreams = std::make_unique<EventStreams>();
	}
	return *_eventStreams;
}

template <typename Value, typename Read>
rpl::producer<Value> RpWidgetWrap::currentThen(
		Read read,
		rpl::event_stream<Value> EventStreams::*stream) const {
	// The first value is read when the producer is started, not when it is
	// made: a subscriber may come after the widget has changed. Started
	// after the widget is gone, it delivers nothing.
	const auto weak = QPointer<const QWidget>(rpWidget());
	return rpl::make_producer<Value>([=](const auto &consumer) {
		if (!weak) {
			return rpl::lifetime();
		}
		(rpl::single(read(weak.data()))
			| rpl::then((eventStreams().*stream).events())
		).start_attached(consumer);
		// The inner subscription is attached to the consumer already, so there is nothing more to
		// hand back.
		return rpl::lifetime();
	});
}

rpl::producer<QRect> RpWidgetWrap::geometryValue() const {
	return currentThen<QRect>([](const QWidget *widget) {
		return widget->geometry();
	}, &EventStreams::geometry);
}

rpl::producer<QSize> RpWidgetWrap::sizeValue() const {
	// Geometry also fires on a plain move. Going from (0, 0, 100x50) to (10, 0, 100x50) leaves the
	// size alone, and the repeated value is dropped.
	return geometryValue(
	) | rpl::map([](QRect value) {
		return value.size();
	}) | rpl::distinct_until_changed();
}

rpl::producer<int> RpWidgetWrap::heightValue() const {
	return geometryValue(
	) | rpl::map([](QRect value) {
		return value.height();
	}) | rpl::distinct_until_changed();
}

rpl::producer<int> RpWidgetWrap::widthValue() const {
	return geometryValue(
	) | rpl::map([](QRect value) {
		return value.width();
	}) | rpl::distinct_until_changed();
}

rpl::producer<int> RpWidgetWrap::desiredHeightValue() const {
	return heightValue();
}

rpl::producer<bool> RpWidgetWrap::shownValue() const {
	return currentThen<bool>([](const QWidget *widget) {
		// Uses the widget's own flag, as callSetVisible does: a widget inside a hidden parent
		// still counts as shown here.
		return !widget->isHidden();
	}, &EventStreams::shown);
}

rpl::producer<QEvent*> RpWidgetWrap::events() const {
	return eventStreams().events.events();
}

bool RpWidgetWrap::handleEvent(QEvent *event) {
	Expects(event != nullptr);

	// Read directly, not through eventStreams(), which would allocate the streams for every widget
	// on its first event.
	const auto streams = _eventStreams.get();
	if (!streams) {
		return eventHook(event);
	}
	// A subscriber may delete the widget: then nothing is touched after.
	auto that = QPointer<QWidget>();
	if (streams->events.has_consumers()) {
		that = rpWidget();
		streams->events.fire_copy(event);
		if (!that) {
			return true;
		}
	}
	switch (event->type()) {
	case QEvent::Move:
	case QEvent::Resize:
		if (streams->geometry.has_consumers()) {
			// Still null here means only that no raw-event subscriber made it necessary; a
			// destroyed widget has returned above.
			if (!that) {
				that = rpWidget();
			}
			streams->geometry.fire_copy(rpWidget()->geometry());
			if (!that) {
				return true;
			}
		}
		break;
	case QEvent::Paint:
		if (streams->paint.has_consumers()) {
			if (!that) {
				that = rpWidget();
			}
			const auto rect = static_cast<QPaintEvent*>(event)->rect();
			streams->paint.fire_copy(rect);
			if (!that) {
				return true;
			}
		}
		break;
	default:
		break;
	}
	return eventHook(event);
}

void RpWidgetWrap::visibilityChangedHook(bool /*wasShown*/, bool nowShown) {
	if (_eventStreams) {
		_eventStreams->shown.fire_copy(nowShown);
	}
}

void RpWidgetWrap::destroyStreamsAndLifetime() {
	// Moved to a local first, so a callback that reaches lifetime() during the destruction finds
	// the member, not the object being taken apart.
	auto lifetime = std::move(_lifetime);
	lifetime.destroy();
	_eventStreams = nullptr;
}

RpWidget::RpWidget(QWidget *parent) : RpWidgetBase<QWidget>(parent) {
}

void RpWidget::createToolTip(bool above) {
	_toolTip = new ToolTipWidget(this);
	_toolTip->setBelow(!above);
	_toolTip->setTarget(this);
	// Filtering itself lets the widget see these events before event(), which is final in the
	// base.
	installEventFilter(this);
}

void RpWidget::removeToolTip() {
	if (!_toolTip) {
		return;
	}
	removeEventFilter(this);
	_toolTip->setTarget(nullptr);
	std::exchange(_toolTip, nullptr)->deleteLater();
}

void RpWidget::setToolTip(const QString &text, bool above) {
	if (text.isEmpty()) {
		removeToolTip();
		return;
	}
	if (!_toolTip) {
		createToolTip(above);
	}
	_toolTip->setTipText(text);
	// Repeated for a tooltip that already exists and may have been placed on the other side.
	_toolTip->setBelow(!above);
}

void RpWidget::setToolTip(QWidget *content, bool above) {
	if (!content) {
		removeToolTip();
		return;
	}
	if (!_toolTip) {
		createToolTip(above);
	}
	_toolTip->setBelow(!above);
	_toolTip->setTipWidget(content);
}

bool RpWidget::eventFilter(QObject *object, QEvent *e) {
	if (object != this || !_toolTip) {
		return QWidget::eventFilter(object, e);
	}
	switch (e->type()) {
	case QEvent::MouseButtonPress:
	case QEvent::Enter:
	case QEvent::ToolTip:
	case QEvent::HoverMove:
		_toolTip->showToolTip(QPoint(0, 0));
		// Only the ToolTip event is consumed, which keeps Qt's own tooltip away; the others go on
		// to the widget.
		return (e->type() == QEvent::ToolTip);
	case QEvent::Leave:
		if (_toolTip->shown()) {
			_toolTip->setShown(false);
			_toolTip->stopAnimation();
		}
		return QWidget::eventFilter(object, e);
	default:
		return QWidget::eventFilter(object, e);
	}
}

} // namespace Ui
