#include "window/window_controller.h"

#include "window/window_start_geometry.h"

#include "MainWindow/main_window.h"
#include "MainWindow/main_widget.h"
#include "MainWindow/home/right_view.h"
#include "Dialog/content.h"
#include "Dialog/layer_stack_widget.h"
#include "ui/platform/basic_window_helper.h"
#include "MainWindow/menu_bar.h"
#include "ui/style/style_core.h"
#include "ui/style/style_core_font.h"
#include "styles/palette.h"
#include "support/dialog_body.h"
#include "support/fake_http_server.h"
#include "support/scoped_waits.h"
#include "support/test_integration.h"
#include "Database/database.h"
#include "Database/global.h"
#include "Net/event_tracking.h"
#include "Net/rest_client.h"
#include "core/settings.h"
#include "lang/lang_instance.h"

#include "rpl/with_next.h"
#include "support/test_artifacts.h"
#include "support/scene_fixture.h"

#include <QtCore/QRegularExpression>
#include <QtGui/QImage>
#include <QtWidgets/QMenu>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtTest/QTest>

#include <QtCore/QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {

class WindowController : public ::testing::Test {
protected:
	static void SetUpTestSuite() {
		style::internal::StartFonts();
		style::StartManager(100);
	}

	void SetUp() override {
		Tests::Log().clear();
		Tests::Log().setSkipDebug(false);
		// The editor's new-label menu is written in the language pack.
		Lang::SetInstance(&_lang);
		_controller = std::make_unique<Window::Controller>();
	}

	void TearDown() override {
		_controller = nullptr;
		Lang::SetInstance(nullptr);
		Tests::Log().setSkipDebug(true);
	}

	[[nodiscard]] MainWindow *window() const {
		return _controller->widget();
	}

	Lang::Instance _lang;
	std::unique_ptr<Window::Controller> _controller;

};

[[nodiscard]] object_ptr<Dialog::Content> NullBox() {
	return object_ptr<Dialog::Content>(nullptr);
}

[[nodiscard]] object_ptr<Dialog::Content> NewBox() {
	return Tests::NewDialogBody();
}

} // namespace

TEST_F(WindowController, BuildsTheWindowHiddenAndComplete) {
	const auto w = window();
	EXPECT_TRUE(w->isHidden());
	EXPECT_NE(w->windowHandle(), nullptr);
	EXPECT_EQ(w->controller(), _controller.get());
	ASSERT_NE(w->menuBar(), nullptr);
	// The body keeps its minimum below the menu bar's row, as far as the
	// screen holds it (the offscreen one is 800 x 600).
	const auto bar = w->menuBar()->sizeHint().height();
	EXPECT_GT(bar, 0);
	EXPECT_EQ(w->minimumSize(), Window::FitMinimumSize(
		Window::PrimaryStartScreen(),
		w->windowHelper().frameMargins(),
		QSize(860, 600 + bar)));
	EXPECT_EQ(
		w->palette().color(QPalette::Window),
		st::windowBg->color);
	EXPECT_EQ(w->layerStack(), nullptr);
	ASSERT_NE(w->mainWidget(), nullptr);
}

TEST_F(WindowController, LogsAndAppliesTheStartGeometry) {
	const auto lines = Tests::Log().debugLines().filter("Window Pos:");
	ASSERT_EQ(lines.size(), 1);
	const auto match = QRegularExpression(
		"Window Pos: Setting first (-?\\d+), (-?\\d+), (\\d+), (\\d+)\\b"
	).match(lines.front());
	ASSERT_TRUE(match.hasMatch()) << lines.front().toStdString();

	const auto screen = QGuiApplication::primaryScreen();
	ASSERT_NE(screen, nullptr);
	const auto start = Window::StartScreen{
		screen->size(),
		screen->availableGeometry(),
	};
	const auto margins = window()->windowHelper().frameMargins();
	const auto bar = window()->menuBar()->sizeHint().height();
	const auto minimum = Window::FitMinimumSize(
		start,
		margins,
		QSize(860, 600 + bar));
	EXPECT_EQ(window()->minimumSize(), minimum);
	const auto expected = Window::ComputeStartGeometry(
		start,
		margins,
		Window::StartGeometryCaps(),
		minimum);
	EXPECT_EQ(match.captured(1).toInt(), expected.x());
	EXPECT_EQ(match.captured(2).toInt(), expected.y());
	EXPECT_EQ(match.captured(3).toInt(), expected.width());
	EXPECT_EQ(match.captured(4).toInt(), expected.height());

	// The minimum shrinks to a smaller screen: the window stays on it.
	EXPECT_LT(minimum.width(), 860);
	EXPECT_EQ(window()->size(), expected.size());
	EXPECT_TRUE(screen->availableGeometry().contains(window()->geometry()));
}

TEST_F(WindowController, BodyAndEditorFollowTheWindowSize) {
	const auto w = window();
	w->show();
	w->resize(1234, 777);
	const auto body = w->bodyWidget();
	ASSERT_NE(body, nullptr);
	// The menu bar is the top row; the body takes the rest.
	const auto bar = w->menuBar()->sizeHint().height();
	EXPECT_EQ(w->menuBar()->geometry(), QRect(0, 0, 1234, bar));
	EXPECT_EQ(body->geometry(), QRect(0, bar, 1234, 777 - bar));
	EXPECT_EQ(w->mainWidget()->size(), QSize(1234, 777 - bar));

	// Dialogs cover the whole window, the menu bar too.
	_controller->showDialog(NewBox(), Dialog::LayerOption::Push);
	ASSERT_NE(w->layerStack(), nullptr);
	w->resize(1000, 700);
	EXPECT_EQ(w->menuBar()->geometry(), QRect(0, 0, 1000, bar));
	EXPECT_EQ(body->geometry(), QRect(0, bar, 1000, 700 - bar));
	EXPECT_EQ(w->layerStack()->geometry(), QRect(0, 0, 1000, 700));
}

TEST_F(WindowController, PaletteChangeReappliesTheBackground) {
	const auto w = window();
	auto other = w->palette();
	other.setColor(QPalette::Window, Qt::red);
	w->setPalette(other);
	style::internal::NotifyPaletteChanged();
	EXPECT_EQ(w->palette().color(QPalette::Window), st::windowBg->color);
	EXPECT_EQ(
		w->palette().color(QPalette::Inactive, QPalette::Window),
		st::windowBg->color);
}

TEST_F(WindowController, LeaveEventsReachTheStream) {
	auto count = 0;
	auto lifetime = rpl::lifetime();
	window()->leaveEvents() | rpl::with_next([&] {
		++count;
	}, lifetime);
	auto leave = QEvent(QEvent::Leave);
	QApplication::sendEvent(window(), &leave);
	QApplication::sendEvent(window(), &leave);
	EXPECT_EQ(count, 2);
}

TEST_F(WindowController, HideDialogClosesTheTopLayerThenHidesTheStack) {
	const auto w = window();

	// Before any dialog there is nothing to hide, and nothing is made.
	_controller->hideDialog();
	EXPECT_EQ(w->layerStack(), nullptr);

	// The stack is made for the first dialog.
	_controller->showDialog(NewBox(), Dialog::LayerOption::Push);
	_controller->showDialog(NewBox(), Dialog::LayerOption::Push);
	const auto stack = w->layerStack();
	ASSERT_NE(stack, nullptr);
	ASSERT_EQ(stack->layers().size(), 2U);
	const auto bottom = stack->layers().front();
	EXPECT_FALSE(stack->isHidden());

	_controller->hideDialog();
	ASSERT_EQ(stack->layers().size(), 1U);
	EXPECT_EQ(stack->layers().front(), bottom);
	EXPECT_FALSE(stack->isHidden());

	_controller->hideDialog(anim::type::instant);
	EXPECT_TRUE(stack->layers().empty());
	EXPECT_TRUE(stack->isHidden());

	// A hidden empty stack stays as it is.
	_controller->hideDialog();
	EXPECT_EQ(w->layerStack(), stack);
	EXPECT_TRUE(stack->isHidden());
}

TEST_F(WindowController, ShowDialogIgnoresADestroyedBody) {
	_controller->showDialog(NullBox(), Dialog::LayerOption::Push);
	EXPECT_EQ(window()->layerStack(), nullptr);
}

TEST_F(WindowController, WeakPointersReadNullAfterDestruction) {
	auto weak = base::weak_ptr<Window::Controller>(_controller.get());
	EXPECT_EQ(weak.get(), _controller.get());
	auto guarded = QPointer<QWidget>(window());
	_controller = nullptr;
	EXPECT_TRUE(weak.null());
	EXPECT_TRUE(guarded.isNull());
}

TEST_F(WindowController, CurrentViewReachesTheMenuBar) {
	const auto w = window();
	auto fixture = Tests::SceneFixture();
	const auto view = &fixture.view();
	w->updateTitleMenuBar(view);
	EXPECT_EQ(w->menuBar()->currentView(), view);
	w->updateTitleMenuBar(nullptr);
	EXPECT_EQ(w->menuBar()->currentView(), nullptr);
}

TEST_F(WindowController, ShownWindowPaintsItsPage) {
	const auto w = window();
	// The start opens the database, and the home page's lists fill in
	// then: this looks at the window as it stands after that.
	(void)Database::Database::instance();
	QCoreApplication::processEvents();
	w->setAttribute(Qt::WA_NoSystemBackground);
	w->show();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
	const auto shot = w->grab().toImage().convertToFormat(
		QImage::Format_RGB32);
	ASSERT_TRUE(shot.save(Tests::TempRoot() + "/main_window.png"));
	Tests::SaveArtifact(shot, "main_window");
	// What the screen shows, for a look at a run on a real display.
	Tests::SaveArtifact(
		w->screen()->grabWindow(0).toImage(),
		"main_window_screen");

	ASSERT_EQ(shot.size(), w->size());
	// The home page covers the editor below the tab strip; beside the
	// empty state of a first start, below its lists, it shows the page
	// colour.
	const auto main = w->mainWidget();
	const auto page = QColor(0xF7, 0xF7, 0xF9).rgb();
	const auto &right = main->homePage()->rightView();
	// A narrow window stacks the new-label cards and the page scrolls:
	// the point is at the bottom of what shows of it.
	const auto shown = right.visibleRegion().boundingRect();
	ASSERT_FALSE(shown.isEmpty());
	const auto beside = right.mapTo(
		w,
		QPoint(right.width() - 12, shown.bottom() - 8));
	EXPECT_EQ(shot.pixel(beside), page);
	EXPECT_EQ(shot.pixel(shot.width() - 3, beside.y()), page);
	auto other = 0;
	for (auto y = 0; y != shot.height(); ++y) {
		for (auto x = 0; x != shot.width(); ++x) {
			if (shot.pixel(x, y) != page) {
				++other;
			}
		}
	}
	// The tab strip, the white left bar, header and list strips, and the
	// texts are drawn over it; the page colour still shows below them.
	EXPECT_GT(other, 1000);
	EXPECT_LT(other, shot.width() * shot.height() * 2 / 3);
	const auto bar = w->menuBar();
	// Each title underlines the letter that opens it with Alt.
	EXPECT_EQ(bar->fileMenu()->title(), "&File");
	EXPECT_EQ(bar->settingsMenu()->title(), "&Settings");
	EXPECT_EQ(bar->helpMenu()->title(), "&Help");
}

TEST_F(WindowController, ShowingTheWindowStartsUsageReportingLater) {
	auto waits = Tests::ScopedWaits(100); // ten seconds become 100 ms
	// A second run must not come however long the body takes, and the
	// post must not time out before a loaded machine sends it.
	waits.keep(Network::EventTracking::kRunInterval);
	waits.keep(Net::RestClient::kPostTimeout);
	gWorkingDir = Tests::TempRoot() + "/usage/";
	auto server = Tests::FakeHttpServer();
	server.useAsBaseUrl();
	server.route("/data/v1/user", Tests::FakeResponse::Code(200));

	const auto w = window();
	w->show();
	EXPECT_EQ(waits.count(10000), 1);
	ASSERT_TRUE(Tests::SpinUntil([&] {
		return server.hits("/data/v1/user") == 1;
	}));

	// Every showing asks again; reporting runs once all the same.
	w->hide();
	w->show();
	ASSERT_TRUE(Tests::SpinUntil([&] { return waits.count(10000) == 2; }));
	Tests::SpinFor(500);
	EXPECT_EQ(server.hits("/data/v1/user"), 1);
	EXPECT_EQ(waits.count(Network::EventTracking::kRunInterval), 1);
	Network::EventTracking::instance().finishRuns();
}

TEST_F(WindowController, NoUsageReportingOnceQuitting) {
	auto waits = Tests::ScopedWaits(100);
	gWorkingDir = Tests::TempRoot() + "/usage/";
	auto server = Tests::FakeHttpServer();
	server.useAsBaseUrl();
	Global::setQuitingApp();
	window()->show();
	Tests::SpinFor(500);
	EXPECT_EQ(waits.count(10000), 1);
	EXPECT_EQ(waits.count(Network::EventTracking::kRunInterval), 0);
	EXPECT_EQ(server.hits("/data/v1/user"), 0);
}

// Only where the window shows the bar itself: a native bar marks nothing.
#ifndef Q_OS_MAC
TEST(MenuTitles, EachMarksTheFirstLatinLetterNoTitleBeforeTook) {
	const struct {
		QStringList titles;
		QStringList marked;
	} cases[] = {
		{ { "File", "Settings", "Help" }, { "&File", "&Settings", "&Help" } },
		{ { "Datei", "Einstellungen", "Hilfe" },
			{ "&Datei", "&Einstellungen", "&Hilfe" } },
		// Letters already taken pass, whatever their case.
		{ { "Archivo", "Ajustes", "Ayuda" }, { "&Archivo", "A&justes", "A&yuda" } },
		{ { "file", "File" }, { "&file", "F&ile" } },
		// Only Latin letters can be typed with Alt everywhere.
		{ { "Éa", "Réglages" }, { "É&a", "&Réglages" } },
		{ { "文件", "设置", "帮助" }, { "文件", "设置", "帮助" } },
		{ { "ファイル", "Help" }, { "ファイル", "&Help" } },
		// A mark of the text's own stays, and its letter is taken.
		{ { "&Bar", "Bin", "A && B" }, { "&Bar", "B&in", "A && B" } },
		{ { "", "a", "aa" }, { "", "&a", "aa" } },
	};
	for (const auto &[titles, marked] : cases) {
		EXPECT_EQ(Platform::TitlesWithMnemonics(titles), marked)
			<< titles.join(", ").toStdString();
	}
}
#endif // Q_OS_MAC
