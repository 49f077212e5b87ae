// The program itself, started at the scale of this run (CTest starts it
// once per scale, as the styles fill once per process): the styles fill
// for that scale and its main window opens at the sizes they give.
#include "style_leaves.h"

#include "application/application.h"
#include "styles/style_widgets.h"
#include "styles/style_window.h"
#include "ui/style/style_core_scale.h"
#include "MainWindow/main_window.h"
#include "window/window_controller.h"
#include "support/fake_http_server.h"
#include "support/test_application.h"
#include "support/test_artifacts.h"

#include <QtGui/QScreen>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

TEST(ProgramStart, TheMainWindowOpensAtTheRunScale) {
	const auto scale = Tests::StyleRunScale();
	auto server = Tests::FakeHttpServer();
	server.useAsBaseUrl("/api");
	auto application = Tests::TestApplication();
	application.run(scale);

	EXPECT_EQ(style::Scale(), scale);
	const auto px = [&](int design) {
		return style::ConvertScale(design, scale);
	};
	// Every module filled for this scale, the last object of widgets too.
	EXPECT_EQ(st::windowMinWidth, px(860));
	EXPECT_EQ(st::defaultComboBox.height, px(40));
	EXPECT_EQ(st::combinationButton.height, px(24));

	const auto controller = Core::App().windowController();
	ASSERT_NE(controller, nullptr);
	const auto window = controller->widget().get();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
	// At its minimum size where the screen holds that, else within the
	// screen (the offscreen one is 800 x 600, 400 x 300 at a ratio of 2).
	const auto room = window->screen()->availableGeometry();
	EXPECT_TRUE(room.contains(window->geometry()));
	EXPECT_GE(window->width(), std::min(st::windowMinWidth, room.width() - 8));
	EXPECT_GE(
		window->height(),
		std::min(st::windowMinHeight, room.height() - 8));
	// A run at a device pixel ratio of 2 grabs twice the pixels.
	const auto ratio = window->devicePixelRatio();
	const auto shot = window->grab().toImage();
	EXPECT_EQ(shot.size(), window->size() * ratio);
	EXPECT_EQ(shot.devicePixelRatio(), qreal(ratio));
	Tests::SaveArtifact(
		shot,
		QString("program_start_%1%2").arg(scale).arg(
			(ratio > 1) ? QString("_x%1").arg(ratio) : QString()));
}
