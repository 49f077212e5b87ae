#include "MainWindow/main_window.h"

#include "Dialog/newbie_guide.h"
#include "Editors/Cable/cable_chrome.h"
#include "Storage/crash_record.h"
#include "Graphics/widgets/Scene/scene.h"
#include "MainWindow/home/right_view.h"
#include "MainWindow/home_page.h"
#include "Graphics/widgets/tab_widget.h"
#include "Graphics/widgets/view.h"
#include "TabBar/tab_bar.h"
#include "Workspace/canvas_factory.h"
#include "Workspace/editor_chrome.h"
#include "MainWindow/main_widget.h"
#include "application/application.h"
#include "window/window_controller.h"
#include "MainWindow/menu_bar.h"
#include "styles/style_TabBar.h"
#include "support/editor_window.h"
#include "support/test_artifacts.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtTest/QTest>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include <string>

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

// The screen once two grabs a tenth of a second apart agree, at most
// five seconds on: a resize and the parts a page builds after its first
// paint land on the screen some turns later, later still on a busy
// machine.
[[nodiscard]] QImage SettledScreen(QScreen *screen) {
	auto last = QImage();
	for (auto i = 0; i != 50; ++i) {
		QTest::qWait(100);
		auto shot = screen->grabWindow(0).toImage().convertToFormat(
			QImage::Format_RGB32);
		if (shot == last) {
			break;
		}
		last = std::move(shot);
	}
	return last;
}

// What the program has at a point of the screen, for a failure message.
[[nodiscard]] std::string ShownAt(QPoint global) {
	const auto name = [](QWidget *widget) {
		return widget
			? std::string(widget->metaObject()->className())
			: std::string("nothing of ours");
	};
	return "window " + name(QApplication::topLevelAt(global))
		+ ", widget " + name(QApplication::widgetAt(global));
}

} // namespace

TEST_F(MainWindowOnScreen, StartsAtItsGeometryWithTheHomePage) {
	const auto window = _application.app().windowController()->widget();
	window->show();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
	// The suite sized the main widget for the other tests; here it fills
	// the window as in the program.
	_main->resize(_main->parentWidget()->size());
	const auto screen = window->screen();
	ASSERT_NE(screen, nullptr);
	ASSERT_EQ(screen->size(), QSize(1600, 1000));
	EXPECT_EQ(window->size(), QSize(1280, 750));
	EXPECT_EQ(window->geometry().topLeft(), QPoint(160, 125));

	// Without a window manager the window mapped last is on top: on a
	// display shared with other programs one of theirs mapped after ours
	// covered the home page. Ours goes on top before the screen is read.
	window->raise();
	const auto shot = SettledScreen(screen);
	Tests::SaveArtifact(shot, "main_window_xvfb");
	ASSERT_EQ(shot.size(), QSize(1600, 1000));
	EXPECT_EQ(_main->size(), window->bodyWidget()->size());
	const auto &right = _main->homePage()->rightView();
	const auto centre = right.mapToGlobal(right.rect().center());
	EXPECT_EQ(QColor(shot.pixel(centre)), QColor(0xF7, 0xF7, 0xF9))
		<< ShownAt(centre);
	// Outside the window the screen stays black.
	EXPECT_EQ(QColor(shot.pixel(5, 5)), QColor(0, 0, 0));

	// Without a tab Print and Undo change nothing on the screen.
	QTest::keyClick(window, Qt::Key_P, Qt::ControlModifier);
	QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
	const auto after = SettledScreen(screen);
	EXPECT_TRUE(after == shot);
}

namespace {

[[nodiscard]] QByteArray Label(int width, int height) {
	return QString(
		"{\"direct\": 0, \"editorType\": 0, \"height\": %2, "
		"\"layers\": [], \"pageDirect\": 0, \"size\": {\"direction\": 0, "
		"\"height\": %2, \"isCustom\": true, \"labelId\": \"\", "
		"\"labelName\": \"stock\", \"width\": %1}, "
		"\"version\": 1000, \"width\": %1}").arg(width).arg(height).toUtf8();
}

// The rectangles of the workspace, in the main widget: the tab strip
// T high, the tool bar B, the palette L wide and the panel R.
void ExpectWorkspaceLayout(MainWidget *main, Workspace::EditorChrome *chrome) {
	const auto panels = chrome->panels();
	const auto W = main->width();
	const auto H = main->height();
	const auto T = main->tabBar()->height();
	const auto B = panels.toolBar->height();
	const auto L = panels.leftBar->width();
	const auto R = panels.rightBar->width();
	EXPECT_GT(T, 0);
	EXPECT_GT(B, 0);
	EXPECT_GT(L, 0);
	EXPECT_GT(R, 0);
	EXPECT_EQ(panels.toolBar->geometry(), QRect(0, T, W, B));
	EXPECT_EQ(panels.leftBar->geometry(), QRect(0, T + B, L, H - T - B));
	EXPECT_EQ(
		panels.rightBar->geometry(),
		QRect(W - R, T + B, R, H - T - B));
	EXPECT_EQ(
		main->tabWidget()->geometry(),
		QRect(L, T + B, W - L - R, H - T - B));
	for (const auto widget : {
			panels.toolBar, panels.leftBar, panels.rightBar }) {
		EXPECT_TRUE(widget->isVisible());
	}
}

} // namespace

TEST_F(MainWindowOnScreen, OpenedTemplateShowsTheEditorAndACableCopyItsOwn) {
	// A user past the first-use guide: its card would cover the label.
	_application.settings().editorGuideDone = 1;
	const auto window = _application.app().windowController()->widget();
	window->show();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
	_main->resize(_main->parentWidget()->size());
	_main->loadTemplateFromFile(write("Shelf.tavrio", Label(60, 40)), -1, {});
	ASSERT_EQ(_tabs->count(), 1);
	QTest::qWait(500);
	ASSERT_EQ(Dialog::NewbieGuide::_newbieGuideLayer.data(), nullptr);
	ExpectWorkspaceLayout(_main, _main->generalChrome());
	EXPECT_EQ(_main->tabBar()->tabBar()->tabText(0), "Shelf");

	const auto screen = window->screen();
	ASSERT_NE(screen, nullptr);
	const auto grab = [&] {
		return screen->grabWindow(0).toImage().convertToFormat(
			QImage::Format_RGB32);
	};
	const auto shot = grab();
	Tests::SaveArtifact(shot, "editor_general_xvfb");
	const auto colour = [&](QWidget *widget, QPoint local) {
		return QColor(shot.pixel(widget->mapToGlobal(local)));
	};
	const auto panels = _main->generalChrome()->panels();
	const auto view = _tabs->currentView();
	ASSERT_NE(view, nullptr);

	// The label is drawn white where the scene puts it, on a canvas that
	// is not white around it.
	const auto label = view->mapFromScene(
		view->labelScene()->sceneRect()).boundingRect();
	ASSERT_TRUE(view->viewport()->rect().contains(label));
	const auto inset = QPoint(label.width() / 8, label.height() / 8);
	for (const auto point : {
			label.topLeft() + inset,
			label.bottomRight() - inset,
			label.center() }) {
		EXPECT_EQ(colour(view->viewport(), point), QColor(Qt::white))
			<< point.x() << "," << point.y();
	}
	const auto canvas = colour(
		view->viewport(),
		QPoint(label.left() - 20, label.center().y()));
	EXPECT_NE(canvas, QColor(Qt::white));

	// Each rectangle is told from its neighbour by its colour: the tool bar
	// from the tab strip above it, the palette and the panel from the
	// canvas between them.
	const auto strip = colour(
		_main->tabBar(),
		QPoint(_main->tabBar()->width() / 2, _main->tabBar()->height() / 2));
	const auto toolBar = colour(
		panels.toolBar,
		QPoint(4, panels.toolBar->height() / 2));
	EXPECT_NE(toolBar, strip);
	// The tab strip is the band right below the menu bar's row, in its own
	// colour where no button covers it.
	EXPECT_EQ(
		_main->tabBar()->mapTo(window, QPoint()).y(),
		window->menuBar()->height());
	EXPECT_EQ(
		colour(_main->tabBar(), QPoint(_main->tabBar()->width() - 20, 3)),
		st::defaultTabBar.bg->color);
	EXPECT_NE(colour(panels.leftBar, QPoint(panels.leftBar->width() - 2, panels.leftBar->height() - 2)), canvas);
	EXPECT_NE(colour(panels.rightBar, QPoint(panels.rightBar->width() / 2, panels.rightBar->height() - 4)), canvas);

	// A recovered copy of a cable label opens in the cable editor.
	const auto copy = Graphics::crashRecordFilePath(
		"crash_2_Cable_" + QString(32, 'a') + ".tavrio");
	QDir().mkpath(QFileInfo(copy).absolutePath());
	{
		auto file = QFile(copy);
		ASSERT_TRUE(file.open(QIODevice::WriteOnly));
		file.write(Label(38, 25));
	}
	_main->recover();
	ASSERT_EQ(_tabs->count(), 2);
	QTest::qWait(500);
	EXPECT_EQ(_main->editorKind(), Workspace::EditorKind::Cable);
	ExpectWorkspaceLayout(_main, _main->cableChrome());
	EXPECT_TRUE(_main->generalChrome()->panels().toolBar->isHidden());
	EXPECT_EQ(_main->tabBar()->tabBar()->tabText(1), "Cable");
	const auto cableShot = grab();
	Tests::SaveArtifact(cableShot, "editor_cable_xvfb");
	const auto cableView = _tabs->currentView();
	ASSERT_NE(cableView, nullptr);
	const auto cableLabel = cableView->mapFromScene(
		cableView->labelScene()->sceneRect()).boundingRect();
	const auto at = [&](QPoint local) {
		return QColor(cableShot.pixel(cableView->viewport()->mapToGlobal(local)));
	};
	EXPECT_EQ(at(cableLabel.center()), QColor(Qt::white));
	EXPECT_NE(
		at(QPoint(cableLabel.left() - 20, cableLabel.center().y())),
		QColor(Qt::white));
}
