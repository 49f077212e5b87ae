#pragma once

#include "Dialog/layer_stack_widget.h"
#include "Dialog/layer_widget.h"
#include "MainWindow/main_window.h"
#include "application/application.h"
#include "support/fake_http_server.h"
#include "support/find_child.h"
#include "support/press_button.h"
#include "support/test_application.h"
#include "window/window_controller.h"

#include <QtWidgets/QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace Tests {

// The application with its main window, so that the Excel message boxes
// and dialogs of a scene land in its layer stack; run() it in SetUp.
class ExcelDialogFixture : public ::testing::Test {
protected:
	// The label-stock task of a running application sends its start
	// requests to the fake server.
	ExcelDialogFixture() {
		_server.useAsBaseUrl("/api");
	}

	[[nodiscard]] Dialog::LayerStackWidget *stack() const {
		return _application.app().windowController()->widget()->layerStack();
	}
	[[nodiscard]] int layers() const {
		return stack() ? int(stack()->layers().size()) : 0;
	}
	// The top layer, or the widget of that type inside it.
	template <typename Type>
	[[nodiscard]] Type *top() const {
		const auto layer = stack() ? stack()->topLayer() : nullptr;
		if (!layer) {
			return nullptr;
		} else if (const auto result = dynamic_cast<Type*>(layer)) {
			return result;
		}
		return Tests::FindChild<Type>(layer);
	}
	static void press(QWidget *parent, const QString &text) {
		Tests::PressButton(*parent, text);
	}

	Tests::FakeHttpServer _server;
	Tests::TestApplication _application;

};

} // namespace Tests
