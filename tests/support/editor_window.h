#pragma once

#include "fake_http_server.h"
#include "test_application.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

class MainWidget;

namespace Graphics {
class TabWidget;
} // namespace Graphics

namespace Tests {

// The real program's editor window with no test seam installed: the
// application runs with its main widget at 900 x 600, the label-stock
// lookup answers 500 and a temporary folder takes the test's files.
class EditorWindowSuite : public ::testing::Test {
protected:
	void SetUp() override;

	// Writes `bytes` to a file of that name in the temporary folder.
	[[nodiscard]] QString write(const QString &name, const QByteArray &bytes);

	FakeHttpServer _server;
	TestApplication _application;
	QTemporaryDir _dir;
	MainWidget *_main = nullptr;
	Graphics::TabWidget *_tabs = nullptr;

};

} // namespace Tests
