#include "MainWindow/main_window.h"

#include "Graphics/widgets/home_page.h"
#include "MainWindow/main_widget.h"
#include "core/application.h"
#include "window/window_controller.h"
#include "support/editor_window.h"
#include "support/test_artifacts.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtTest/QTest>
#include <QtGui/QImage>

#include <gtest/gtest.h>

namespace {

// Runs only on a real display (the Xvfb test); the offscreen platform
// has no screen to grab from.
class MainWindowOnScreen : public Tests::EditorWindowSuite {
protected:
	void SetUp() override {
		if (QGuiApplication::platformName() != "xcb") {
			GTEST_SKIP() << "needs an X display";
		}
		EditorWindowSuite::SetUp();
	}

};

} // namespace

TEST_F(MainWindowOnScreen, StartsAtItsGeometryWithTheHomePage) {
	const auto window = _application.app().windowController()->widget();
	window->show();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
	// The suite sized the main widget for the other tests; here it fills
	// the window as in the program.
	_main->resize(_main->parentWidget()->size());
	QTest::qWait(300);
	const auto screen = window->screen();
	ASSERT_NE(screen, nullptr);
	ASSERT_EQ(screen->size(), QSize(1600, 1000));
	EXPECT_EQ(window->size(), QSize(1280, 750));
	EXPECT_EQ(window->geometry().topLeft(), QPoint(160, 125));

	const auto shot = screen->grabWindow(0).toImage().convertToFormat(
		QImage::Format_RGB32);
	Tests::SaveArtifact(shot, "main_window_xvfb");
	ASSERT_EQ(shot.size(), QSize(1600, 1000));
	EXPECT_EQ(_main->size(), window->bodyWidget()->size());
	const auto &right = _main->homePage()->rightView();
	const auto centre = right.mapToGlobal(right.rect().center());
	EXPECT_EQ(QColor(shot.pixel(centre)), QColor(0xF7, 0xF7, 0xF9));
	// Outside the window the screen stays black.
	EXPECT_EQ(QColor(shot.pixel(5, 5)), QColor(0, 0, 0));

	// Without a tab Print and Undo change nothing on the screen.
	QTest::keyClick(window, Qt::Key_P, Qt::ControlModifier);
	QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
	QTest::qWait(300);
	const auto after = screen->grabWindow(0).toImage().convertToFormat(
		QImage::Format_RGB32);
	EXPECT_TRUE(after == shot);
}
