#include "Dialog/layer_widget.h"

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
	if (const auto callback = std::exchange(_closedCallback, nullptr)) {
		callback();
	}
}

void LayerWidget::showFinished() {
}

void LayerWidget::resizeEvent(QResizeEvent */*e*/) {
	if (_resizedCallback) {
		_resizedCallback();
	}
}

} // namespace Dialog
