// The main window on screens larger than its start size, with the editor
// open: its start geometry and the widths of its panels at 100 % and at
// 200 %. Each runs under Xvfb on a screen of its own size, in a process
// of its own; elsewhere they skip.
#include "Dialog/newbie_guide.h"
#include "Graphics/widgets/tab_widget.h"
#include "LeftBar/left_bar.h"
#include "MainWindow/main_widget.h"
#include "Workspace/editor_chrome.h"
#include "application/application.h"
#include "window/main_window.h"
#include "window/window_controller.h"
#include "support/editor_window.h"
#include "support/test_artifacts.h"
#include "styles/style_GeneralLeftBar.h"
#include "styles/style_basic.h"
#include "MainWindow/menu_bar.h"

#include <QtWidgets/QMenu>

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace main_window_large_screen_test {
namespace {

const auto kLabel = QByteArray(
	"{\"direct\": 0, \"editorType\": 0, \"height\": 40, "
	"\"layers\": [], \"pageDirect\": 0, \"size\": {\"direction\": 0, "
	"\"height\": 40, \"isCustom\": true, \"labelId\": \"\", "
	"\"labelName\": \"stock\", \"width\": 60}, "
	"\"version\": 1000, \"width\": 60}");

class LargeScreen : public Tests::EditorWindowSuite {
protected:
	LargeScreen(QSize screen, int scale) : _screen(screen) {
		_configScale = scale;
	}

	void SetUp() override {
		if (QGuiApplication::platformName() != "xcb") {
			GTEST_SKIP() << "needs an X display";
		}
		const auto primary = QGuiApplication::primaryScreen();
		if (!primary || primary->size() != _screen) {
			GTEST_SKIP() << "needs a screen of its own size";
		}
		EditorWindowSuite::SetUp();
	}

	// The window as the program starts it, with a label open in the
	// general editor, and the screen's grab saved as `name`.
	void check(const QString &name, QRect window, int scale) {
		_application.settings().editorGuideDone = 1;
		const auto widget = _application.app().windowController()->widget();
		widget->show();
		ASSERT_TRUE(QTest::qWaitForWindowExposed(widget));
		_main->resize(_main->parentWidget()->size());
		EXPECT_EQ(widget->geometry(), window);

		_main->loadTemplateFromFile(write("Shelf.tavrio", kLabel), -1, {});
		ASSERT_EQ(_tabs->count(), 1);
		QTest::qWait(500);
		ASSERT_EQ(Dialog::NewbieGuide::_newbieGuideLayer.data(), nullptr);
		const auto panels = _main->generalChrome()->panels();
		ASSERT_NE(panels.toolBar, nullptr);
		ASSERT_NE(panels.leftBar, nullptr);
		ASSERT_NE(panels.rightBar, nullptr);
		EXPECT_EQ(panels.toolBar->height(), 90 * scale);
		EXPECT_EQ(panels.toolBar->width(), _main->width());
		EXPECT_GE(panels.leftBar->width(), 248 * scale);
		EXPECT_EQ(panels.rightBar->width(), 240 * scale);
		EXPECT_EQ(
			_main->tabWidget()->width(),
			_main->width()
				- panels.leftBar->width()
				- panels.rightBar->width());

		const auto shot = widget->screen()->grabWindow(0).toImage();
		Tests::SaveArtifact(shot, name);
		EXPECT_EQ(shot.size(), _screen);
		// The window covers its rectangle; the screen stays black around.
		EXPECT_NE(QColor(shot.pixel(window.center())), QColor(Qt::black));
		EXPECT_EQ(QColor(shot.pixel(window.left() - 5, window.top() - 5)),
			QColor(Qt::black));
		// The palette lies on the left; its elements section shows the
		// palette's background, not its sheet's black.
		const auto palette = static_cast<LeftBar::LeftBar*>(panels.leftBar);
		const auto section = palette->inner()->elementsSection();
		EXPECT_EQ(panels.leftBar->geometry().left(), 0);
		const auto inside = section->mapToGlobal(
			QPoint(2, section->height() / 2));
		EXPECT_EQ(
			QColor(shot.pixel(inside)),
			st::leftBar.bg->brush.color());

		// The menu bar is the top row in the interface font of this scale,
		// its titles whole and drawn, the body below it.
		const auto bar = widget->menuBar();
		EXPECT_EQ(
			bar->geometry(),
			QRect(0, 0, widget->width(), bar->sizeHint().height()));
		EXPECT_EQ(widget->bodyWidget()->y(), bar->height());
		EXPECT_EQ(bar->font().pixelSize(), st::normalFont->font.pixelSize());
		EXPECT_GE(bar->font().pixelSize(), 13 * scale);
		EXPECT_GE(bar->height(), bar->fontMetrics().height());
		const auto ink = bar->palette().color(QPalette::ButtonText);
		for (const auto menu : {
				bar->fileMenu(),
				bar->settingsMenu(),
				bar->helpMenu() }) {
			const auto title = bar->actionGeometry(menu->menuAction());
			EXPECT_TRUE(bar->rect().contains(title));
			EXPECT_GE(
				title.width(),
				bar->fontMetrics().horizontalAdvance(
					menu->menuAction()->iconText()));
			EXPECT_GE(Tests::PixelsNear(
				shot,
				title.translated(bar->mapToGlobal(QPoint())),
				ink), 10 * scale) << menu->menuAction()->iconText().toStdString();
		}
	}

private:
	QSize _screen;

};

class MainWindowOnLargeScreen : public LargeScreen {
protected:
	MainWindowOnLargeScreen() : LargeScreen(QSize(2000, 1400), 100) {
	}

};

class MainWindowOnLargeScreenAt200 : public LargeScreen {
protected:
	MainWindowOnLargeScreenAt200() : LargeScreen(QSize(3400, 2300), 200) {
	}

};

// 80 % by 75 % of a screen 1441 to 2560 px wide, capped at 1000 high.
TEST_F(MainWindowOnLargeScreen, OpensCentredWithItsPanels) {
	check("main_window_xvfb_2000x1400", QRect(200, 200, 1600, 1000), 1);
}

// 70 % of a screen 2561 px wide or more; the caps (1800 × 1000 at 100 %)
// double and do not bind.
TEST_F(MainWindowOnLargeScreenAt200, OpensCentredWithDoubledPanels) {
	check("main_window_xvfb_3400x2300_200", QRect(510, 345, 2380, 1610), 2);
}

} // namespace
} // namespace main_window_large_screen_test
