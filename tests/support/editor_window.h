#pragma once

#include "fake_http_server.h"
#include "test_application.h"

#include "Dialog/content.h"
#include "Dialog/dialog_layer_widget.h"

#include <QtCore/QTemporaryDir>

#include <string>

#include <gtest/gtest.h>

class MainWidget;

namespace Graphics {
class TabWidget;
class View;
} // namespace Graphics

namespace Tests {

// The real program's editor window with no test seam installed: the
// application runs with its main widget at 900 x 600, the label-stock
// lookup answers 500 and a temporary folder takes the test's files.
class EditorWindowSuite : public ::testing::Test {
protected:
	// The survey-link request of the program's start is answered with
	// nothing it stores, so no test's survey settings change under it; a
	// test routes its own before SetUp().
	EditorWindowSuite();
	~EditorWindowSuite() override;
	void SetUp() override;

	// Spins until the server has received no request (of `path`, when
	// given) for 300 ms, at most about nine seconds: the window's start
	// sends and reloads lists on its own, late on a loaded machine, and a
	// test that counts requests or waits counts its own after those.
	void settleRequests(const QString &path = QString());

	// Writes `bytes` to a file of that name in the temporary folder.
	[[nodiscard]] QString write(const QString &name, const QByteArray &bytes);
	// Opens the template `document` from a file in a new tab, as a
	// double-click on the file does, and shows the window; the tab's
	// view, null when none opened.
	[[nodiscard]] Graphics::View *open(const QByteArray &document);
	// The layer on top of the main window's stack, null for none.
	[[nodiscard]] Dialog::LayerWidget *topLayer() const;
	// The kinds of the layers on the stack, bottom first (a dialog by its
	// body's): what a failed check of the top layer prints.
	[[nodiscard]] std::string layersText() const;
	// The body of the dialog on top of the stack when it is a `Body`,
	// null otherwise.
	template <typename Body = Dialog::Content>
	[[nodiscard]] Body *topDialog() const {
		const auto layer = dynamic_cast<Dialog::DialogLayerWidget*>(
			topLayer());
		return layer ? dynamic_cast<Body*>(layer->content()) : nullptr;
	}

	FakeHttpServer _server;
	TestApplication _application;
	// The interface scale the application starts at; a suite of its own
	// process sets another in its constructor.
	int _configScale = 100;
	QTemporaryDir _dir;
	MainWidget *_main = nullptr;
	Graphics::TabWidget *_tabs = nullptr;

};

} // namespace Tests
