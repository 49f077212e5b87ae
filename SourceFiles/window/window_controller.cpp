/*
 * Builds the main window, publishes the controller as the program's one instance and dialog host,
 * and passes dialogs and layers on to the window's layer stack.
 */
#include "window/window_controller.h"

#include "Dialog/content.h"
#include "Dialog/layer_widget.h"
#include "base/assertion.h"

namespace Window {

namespace {

Controller *Instance = nullptr;

} // namespace

Controller::Controller() : _window(this) {
	// Runs before Instance is set, so Current() is still null during it.
	_window.init();
	Assert(Instance == nullptr);
	Instance = this;
	Dialog::LayerHost::SetCurrent(this);
}

Controller::~Controller() {
	// Members are destroyed after this body, so the window goes with no instance or host set.
	Dialog::LayerHost::SetCurrent(nullptr);
	Instance = nullptr;
}

Controller *Controller::Current() {
	return Instance;
}

void Controller::showDialog(
		object_ptr<Dialog::Content> content,
		Dialog::LayerOptions options,
		anim::type animated) {
	_window.showBoxOrLayer(std::move(content), options, animated);
}

void Controller::showLayer(
		std::unique_ptr<Dialog::LayerWidget> layer,
		Dialog::LayerOptions options) {
	_window.showBoxOrLayer(std::move(layer), options, anim::type::normal);
}

void Controller::hideDialog(anim::type animated) {
	const auto stack = _window.layerStack();
	if (!stack) {
		return;
	}
	const auto &layers = stack->layers();
	// With two or more layers `animated` is not used.
	if (layers.size() >= 2) {
		stack->closeLayer(layers.back());
	} else {
		stack->hideAll(animated);
	}
}

} // namespace Window
