#include "Dialog/content.h"

#include "Dialog/layer_widget.h"
#include "core/application.h"
#include "window/window_controller.h"

#include <QtCore/QPointer>

namespace Dialog {

Content::Content(QWidget *parent) : RpWidget(parent) {
}

void Content::prepare() {
}

// Closing block.
void Content::closeBox() {
	hide();
	const auto layer = QPointer<LayerWidget>(
		dynamic_cast<LayerWidget*>(parentWidget()));
	const auto stack = layer
		? dynamic_cast<LayerStackWidget*>(layer->parentWidget())
		: nullptr;
	if (!stack) {
		deleteLater();
		return;
	}
	layer->hide();
	QMetaObject::invokeMethod(stack, [=] {
		if (layer) {
			stack->closeLayer(layer.data());
		}
	}, Qt::QueuedConnection);
}
// End of the closing block.

void show(object_ptr<Content> content, LayerOptions options) {
	if (!content) {
		return;
	}
	const auto app = Core::Application::Instance;
	const auto controller = app ? app->windowController() : nullptr;
	if (!controller) {
		return;
	}
	controller->showDialog(std::move(content), options);
}

void hideDialog() {
	const auto app = Core::Application::Instance;
	if (const auto controller = app ? app->windowController() : nullptr) {
		controller->hideDialog();
	}
}

} // namespace Dialog
