#pragma once

#include "Dialog/dialog_layer_widget.h"
#include "Dialog/layer_stack_widget.h"
#include "Dialog/save_template.h"
#include "MainWindow/main_window.h"
#include "application/application.h"
#include "window/window_controller.h"

#include <QtCore/QString>

namespace Tests {

// The save dialog on top of the running application's layers, null when
// another layer or none is on top. Inline: the program helpers of the
// suites use it without the test support library.
[[nodiscard]] inline Dialog::SaveTemplate *TopSaveDialog() {
	const auto app = Core::Application::Instance;
	const auto controller = app ? app->windowController() : nullptr;
	const auto stack = controller ? controller->widget()->layerStack() : nullptr;
	const auto layer = stack
		? dynamic_cast<Dialog::DialogLayerWidget*>(stack->topLayer())
		: nullptr;
	return layer
		? dynamic_cast<Dialog::SaveTemplate*>(layer->content())
		: nullptr;
}

// Answers the save dialog on top as a user does: a press on the tile of
// `place` (1 local, 2 cloud) unless it is chosen already, the name typed
// over the field's text when one is given, then OK. A test failure and
// false when no save dialog is on top.
bool AnswerSaveDialog(int place, const QString &name = QString());

} // namespace Tests
