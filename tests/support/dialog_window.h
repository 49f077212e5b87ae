#pragma once

#include "fake_http_server.h"
#include "test_application.h"

#include <gtest/gtest.h>

class MainWindow;

namespace Dialog {
class Content;
class LayerWidget;
} // namespace Dialog

namespace Tests {

// The program started as it starts, its main window shown and active at
// 1000 x 700, for dialogs shown in the window's layer stack.
class DialogWindowSuite : public ::testing::Test {
protected:
	void SetUp() override;

	[[nodiscard]] MainWindow *window() const;
	// The layers in the stack, 0 without a stack.
	[[nodiscard]] int layers() const;
	[[nodiscard]] Dialog::LayerWidget *topLayer() const;
	// The body of the top layer when that is a dialog layer, else null.
	[[nodiscard]] Dialog::Content *topDialog() const;

	// The label-stock task of the program asks it at start.
	FakeHttpServer _server;
	TestApplication _application;
	// The "-scale" the program starts with, 0 for its own; a suite of a
	// process of its own sets another in its constructor.
	int _configScale = 0;
};

} // namespace Tests
