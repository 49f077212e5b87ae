/*
 * Starts the program against the fake server and gives tests a way down from the main window to
 * its layer stack, top layer and dialog body.
 */
#include "support/dialog_window.h"

#include "Dialog/content.h"
#include "Dialog/dialog_layer_widget.h"
#include "Dialog/layer_stack_widget.h"
#include "MainWindow/main_window.h"
#include "application/application.h"
#include "window/window_controller.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>

namespace Tests {

void DialogWindowSuite::SetUp() {
	// Set before run(), since the program already sends requests while starting.
	_server.useAsBaseUrl("/api");
	_application.run(_configScale);
	const auto window = this->window();
	window->resize(1000, 700);
	window->show();
	QApplication::setActiveWindow(window);
	ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
}

MainWindow *DialogWindowSuite::window() const {
	return _application.app().windowController()->widget();
}

int DialogWindowSuite::layers() const {
	const auto stack = window()->layerStack();
	return stack ? int(stack->layers().size()) : 0;
}

Dialog::LayerWidget *DialogWindowSuite::topLayer() const {
	const auto stack = window()->layerStack();
	return stack ? stack->topLayer() : nullptr;
}

Dialog::Content *DialogWindowSuite::topDialog() const {
	// The cast gives null both for a missing layer and for a layer of another kind.
	const auto layer = dynamic_cast<Dialog::DialogLayerWidget *>(topLayer());
	return layer ? layer->content() : nullptr;
}

} // namespace Tests
