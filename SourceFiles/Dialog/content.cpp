#include "Dialog/content.h"

#include "core/application.h"
#include "window/window_controller.h"

namespace Dialog {

Content::Content(QWidget *parent) : RpWidget(parent) {
}

void Content::prepare() {
}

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
