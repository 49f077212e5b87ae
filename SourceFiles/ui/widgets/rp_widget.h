#pragma once

#include "rpl/distinct_until_changed.h"
#include "rpl/event_stream.h"
#include "rpl/lifetime.h"
#include "rpl/map.h"
#include "rpl/producer.h"

#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtWidgets/QWidget>

#include <memory>
#include <type_traits>
#include <utility>

class TWidget;

// Enter and leave hooks that also tell a reactive parent when the pointer
// moves between it and this child.
template <typename Base>
class TWidgetHelper : public Base {
public:
	using Base::Base;

	[[nodiscard]] virtual QMargins getMargins() const {
		return QMargins();
	}

	virtual void enterEventHook(QEvent *e) {
		Base::enterEvent(e);
	}
	virtual void leaveEventHook(QEvent *e) {
		Base::leaveEvent(e);
	}
	virtual void leaveToChildEvent(QEvent */*e*/, QWidget */*child*/) {
	}
	virtual void enterFromChildEvent(QEvent */*e*/, QWidget */*child*/) {
	}

protected:
	// Qt 5 passes the enter event as a plain QEvent.
	void enterEvent(QEvent *e) final override;
	void leaveEvent(QEvent *e) final override;

};

class TWidget : public TWidgetHelper<QWidget> {
	Q_OBJECT

public:
	explicit TWidget(QWidget *parent = nullptr);

	// -1: the widget has no width of its own.
	[[nodiscard]] virtual int naturalWidth() const {
		return -1;
	}

	// Refits the height to the content at this width, repainting only
	// when the size changes.
	void fitToWidth(int newWidth) {
		const auto margins = getMargins();
		const auto fullWidth = margins.left() + newWidth + margins.right();
		const auto fullHeight = margins.top()
			+ resizeGetHeight(newWidth)
			+ margins.bottom();
		const auto newSize = QSize(fullWidth, fullHeight);
		if (newSize != size()) {
			resize(newSize);
			update();
		}
	}

	virtual void visibleTopBottomUpdated(int /*visibleTop*/, int /*visibleBottom*/) {
	}

protected:
	// The height the content takes at this width; nothing is resized.
	virtual int resizeGetHeight(int /*newWidth*/) {
		const auto margins = getMargins();
		return height() - margins.top() - margins.bottom();
	}

};

template <typename Base>
void TWidgetHelper<Base>::enterEvent(QEvent *e) {
	if (const auto parent = qobject_cast<TWidget*>(this->parentWidget())) {
		parent->leaveToChildEvent(e, this);
	}
	enterEventHook(e);
}

template <typename Base>
void TWidgetHelper<Base>::leaveEvent(QEvent *e) {
	if (const auto parent = qobject_cast<TWidget*>(this->parentWidget())) {
		parent->enterFromChildEvent(e, this);
	}
	leaveEventHook(e);
}

namespace Ui {

class ToolTipWidget;

// The reactive side of a widget: streams of its geometry, visibility and
// raw events, made on first request, and the lifetime of its
// subscriptions.
class RpWidgetWrap {
public:
	[[nodiscard]] virtual QWidget *rpWidget() = 0;
	[[nodiscard]] virtual const QWidget *rpWidget() const = 0;

	[[nodiscard]] rpl::producer<QRect> geometryValue() const;
	[[nodiscard]] rpl::producer<QSize> sizeValue() const;
	[[nodiscard]] rpl::producer<int> heightValue() const;
	[[nodiscard]] rpl::producer<int> widthValue() const;
	[[nodiscard]] virtual rpl::producer<int> desiredHeightValue() const;
	[[nodiscard]] rpl::producer<bool> shownValue() const;
	// Every event, before the widget handles it; never null.
	[[nodiscard]] rpl::producer<QEvent*> events() const;

	[[nodiscard]] rpl::lifetime &lifetime() {
		return _lifetime;
	}

	virtual ~RpWidgetWrap();

protected:
	bool handleEvent(QEvent *event);
	virtual bool eventHook(QEvent *event) = 0;
	virtual void callSetVisible(bool visible) = 0;

	void visibilityChangedHook(bool wasShown, bool nowShown);
	[[nodiscard]] bool hasEventStreams() const {
		return (_eventStreams != nullptr);
	}

	// Subscriptions end first, then the streams complete.
	void destroyStreamsAndLifetime();

private:
	struct EventStreams {
		rpl::event_stream<QEvent*> events;
		rpl::event_stream<QRect> geometry;
		rpl::event_stream<QRect> paint;
		rpl::event_stream<bool> shown;
		rpl::event_stream<> alive;
	};

	EventStreams &eventStreams() const;

	// The value read from the widget on subscription, then the stream.
	template <typename Value, typename Read>
	[[nodiscard]] rpl::producer<Value> currentThen(
		Read read,
		rpl::event_stream<Value> EventStreams::*stream) const;

	mutable std::unique_ptr<EventStreams> _eventStreams;
	rpl::lifetime _lifetime;

};

struct RpWidgetDefaultTraits {
};

template <typename Widget>
using RpWidgetParent = std::conditional_t<
	std::is_same_v<Widget, QWidget>,
	TWidget,
	TWidgetHelper<Widget>>;

template <typename Widget, typename Traits = RpWidgetDefaultTraits>
class RpWidgetBase : public RpWidgetParent<Widget>, public RpWidgetWrap {
	using Parent = RpWidgetParent<Widget>;

public:
	template <typename ...Args>
	explicit RpWidgetBase(Args &&...args)
	: Parent(std::forward<Args>(args)...) {
		this->setGeometry(0, 0, 0, 0);
	}

	~RpWidgetBase() {
		destroyStreamsAndLifetime();
	}

	QWidget *rpWidget() final override {
		return this;
	}
	const QWidget *rpWidget() const final override {
		return this;
	}

	void setVisible(bool visible) final override {
		callSetVisible(visible);
	}

protected:
	bool event(QEvent *event) final override {
		return handleEvent(event);
	}
	bool eventHook(QEvent *event) override {
		return Parent::event(event);
	}

	virtual void setVisibleHook(bool visible) {
		Parent::setVisible(visible);
	}

	void callSetVisible(bool visible) final override {
		const auto wasShown = !this->isHidden();
		setVisibleHook(visible);
		const auto nowShown = !this->isHidden();
		if (wasShown != nowShown) {
			visibilityChangedHook(wasShown, nowShown);
		}
	}

};

// A reactive widget that may carry a custom tooltip.
class RpWidget : public RpWidgetBase<QWidget> {
public:
	explicit RpWidget(QWidget *parent = nullptr);

	// Placement true shows the tooltip above the widget, false below it;
	// an empty text or a null content removes the tooltip.
	void setToolTip(const QString &text, bool above);
	void setToolTip(QWidget *content, bool above);

	[[nodiscard]] ToolTipWidget *toolTip() const {
		return _toolTip;
	}

protected:
	bool eventFilter(QObject *object, QEvent *e) override;

private:
	void createToolTip(bool above);
	void removeToolTip();

	ToolTipWidget *_toolTip = nullptr;

};

} // namespace Ui

// Switches the high-quality hints a painter lacks on for its own lifetime.
class PainterHighQualityEnabler {
public:
	explicit PainterHighQualityEnabler(QPainter &p) : _painter(p) {
		constexpr auto kAll = QPainter::Antialiasing
			| QPainter::TextAntialiasing
			| QPainter::SmoothPixmapTransform;
		_hints = QPainter::RenderHints(kAll) & ~p.renderHints();
		if (_hints) {
			p.setRenderHints(_hints);
		}
	}
	PainterHighQualityEnabler(const PainterHighQualityEnabler &other) = delete;
	PainterHighQualityEnabler &operator=(
		const PainterHighQualityEnabler &other) = delete;

	~PainterHighQualityEnabler() {
		if (_hints && _painter.isActive()) {
			_painter.setRenderHints(_hints, false);
		}
	}

private:
	QPainter &_painter;
	QPainter::RenderHints _hints;

};

// Owns a new object until it is given a parent: from then on Qt's object
// tree does. Deleted elsewhere, it reads as null.
template <typename Object>
class object_ptr {
public:
	object_ptr(std::nullptr_t = nullptr) noexcept {
	}

	template <typename Parent, typename ...Args>
	explicit object_ptr(Parent &&parent, Args &&...args)
	: _object(new Object(
		std::forward<Parent>(parent),
		std::forward<Args>(args)...)) {
	}

	object_ptr(const object_ptr &other) = delete;
	object_ptr &operator=(const object_ptr &other) = delete;

	object_ptr(object_ptr &&other) noexcept
	: _object(std::exchange(other._object, nullptr)) {
	}
	template <
		typename OtherObject,
		typename = std::enable_if_t<
			std::is_base_of_v<Object, OtherObject>>>
	object_ptr(object_ptr<OtherObject> &&other) noexcept
	: _object(other.release()) {
	}

	object_ptr &operator=(object_ptr &&other) noexcept {
		if (this != &other) {
			destroy();
			_object = std::exchange(other._object, nullptr);
		}
		return *this;
	}

	~object_ptr() {
		destroy();
	}

	[[nodiscard]] Object *data() const {
		return static_cast<Object*>(_object.data());
	}
	[[nodiscard]] Object *operator->() const {
		return data();
	}
	[[nodiscard]] Object &operator*() const {
		return *data();
	}
	explicit operator bool() const {
		return (data() != nullptr);
	}

	// Gives the object up; the caller owns it from now on.
	[[nodiscard]] Object *release() {
		return static_cast<Object*>(
			std::exchange(_object, nullptr).data());
	}

	void destroy() {
		if (const auto object = _object.data(); object && !object->parent()) {
			delete object;
		}
		_object = nullptr;
	}

private:
	QPointer<QObject> _object;

};
