/*
 * Ties a layer to its stack and keeps the keyboard inside it. The stack's callbacks run on a close
 * request and on each resize. Tab goes through moveFocus() in place of Qt's default, so it does
 * not land on the widgets the layer covers.
 */
#include "Dialog/layer_widget.h"

#include "ui/abstract_button.h"
#include "ui/widgets/popup_host.h"


namespace Dialog {

LayerWidget::LayerWidget(QWidget *parent)
: RpWidget(parent) {
	Ui::MarkDialogLayer(this);
}

void LayerWidget::setClosedCallback(Fn<void()> callback) {
	_closedCallback = std::move(callback);
}

void LayerWidget::setResizedCallback(Fn<void()> callback) {
	_resizedCallback = std::move(callback);
}

void LayerWidget::closeLayer() {
	// The member is emptied before the call, so a callback that ends up here again finds nothing
	// to run.
	if (const auto callback = std::exchange(_closedCallback, nullptr)) {
		callback();
	}
}

void LayerWidget::showFinished() {
}

void LayerWidget::setDefaultButton(Ui::AbstractButton *button) {
	_defaultButton = button;
	if (button) {
		button->setFocusPolicy(Qt::StrongFocus);
	}
}

bool LayerWidget::takeFocus() {
	const auto focused = window()->focusWidget();
	if (focused && (focused == this || isAncestorOf(focused))) {
		return true;
	}
	const auto button = _defaultButton.data();
	// isVisibleTo() leaves out whether the layer itself is shown yet, so the button can be picked
	// beforehand.
	if (!button || !button->isVisibleTo(this) || button->isDisabled()) {
		return false;
	}
	button->setFocus(Qt::OtherFocusReason);
	return true;
}

bool LayerWidget::moveFocus(bool next) {
	// Qt's own walk of the focus chain, kept to the layer's widgets.
	const auto focused = window()->focusWidget();
	// With the focus elsewhere the walk starts at the layer itself; the chain is a ring, so coming
	// back to the start ends it.
	const auto start = (focused && isAncestorOf(focused))
		? focused
		: static_cast<QWidget*>(this);
	const auto step = [&](QWidget *widget) {
		return next
			? widget->nextInFocusChain()
			: widget->previousInFocusChain();
	};
	for (auto widget = step(start)
		; widget && widget != start
		; widget = step(widget)) {
		if (isAncestorOf(widget)
			&& (widget->focusPolicy() & Qt::TabFocus)
			&& !widget->focusProxy()
			&& widget->isVisibleTo(this)
			&& widget->isEnabled()) {
			widget->setFocus(next
				? Qt::TabFocusReason
				: Qt::BacktabFocusReason);
			return true;
		}
	}
	// Nothing else of the layer takes it, and nothing below may.
	return true;
}

bool LayerWidget::focusNextPrevChild(bool next) {
	return moveFocus(next);
}

void LayerWidget::resizeEvent(QResizeEvent */*e*/) {
	if (_resizedCallback) {
		_resizedCallback();
	}
}

} // namespace Dialog
