/*
 * Shows the complete home page on an X display and judges it by one grab of the screen. Three
 * templates are saved through the program's own saver, a fake account's token is accepted, and the
 * window is opened; once the header has its avatar and the grid its three cards, the grab is
 * taken. The later checks look up the widgets' global rectangles in that picture, either counting
 * different colours to tell painted areas from blank ones or looking for pixels near an expected
 * colour. On another platform the test is skipped.
 */
#include "Data/data_login.h"
#include "Database/global.h"
#include "Database/sql_layer.h"
#include "Dialog/save_template_impl.h"
#include "Graphics/widgets/Scene/scene.h"
#include "MainWindow/home/grid_view.h"
#include "MainWindow/home/left_view.h"
#include "MainWindow/home/middle_right_view.h"
#include "MainWindow/home/navigation_right_view.h"
#include "MainWindow/home/right_view.h"
#include "MainWindow/home/template_item.h"
#include "MainWindow/home/top_right_view.h"
#include "MainWindow/home_page.h"
#include "Graphics/widgets/tab_widget.h"
#include "Graphics/widgets/view.h"
#include "MainWindow/main_widget.h"
#include "application/application.h"
#include "core/core_settings.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/round_image_button.h"
#include "window/window_controller.h"
#include "support/editor_window.h"
#include "support/fake_account.h"
#include "support/scoped_waits.h"
#include "support/shared_database.h"
#include "support/test_artifacts.h"
#include "support/test_files.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QScreen>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace home_page_screen_test {
namespace {

using namespace Tests;
using Graphics::HomePage;
using Entry = HomePage::LeftView::Entry;

// The page's background, compared exactly with a single pixel of the grab.
const auto kFill = QColor(0xF7, 0xF7, 0xF9);

// Builds the JSON of a label without layers. QString::arg replaces each place where a marker
// stands, so Label(60, 40) writes 60 into both widths and 40 into both heights.
[[nodiscard]] QByteArray Label(int width, int height) {
	return QString(
		"{\"direct\": 0, \"editorType\": 0, \"height\": %2, "
		"\"layers\": [], \"pageDirect\": 0, \"size\": {\"direction\": 0, "
		"\"height\": %2, \"isCustom\": true, \"labelId\": \"\", "
		"\"labelName\": \"stock\", \"width\": %1}, "
		"\"version\": 1000, \"width\": %1}").arg(width).arg(height).toUtf8();
}

// How many colours the area shows.
[[nodiscard]] int Colours(const QImage &image, const QRect &area) {
	auto result = std::set<QRgb>();
	// The area is first cut to the image, so one that lies wholly outside gives 0 instead of
	// reading past the edge.
	const auto bounded = area.intersected(image.rect());
	// Reads every second pixel in both directions, a quarter of the work: 50 times 20 reads for
	// 100 by 40. A detail one pixel wide can be missed, which the low limits in the checks allow
	// for.
	for (auto y = bounded.top(); y <= bounded.bottom(); y += 2) {
		for (auto x = bounded.left(); x <= bounded.right(); x += 2) {
			result.insert(image.pixel(x, y));
		}
	}
	return int(result.size());
}

// The widget's rectangle in global coordinates. They match pixels of the full screen grab while
// the screen starts at the origin and is not scaled.
[[nodiscard]] QRect OnScreen(const QWidget *widget) {
	return QRect(widget->mapToGlobal(QPoint()), widget->size());
}

// Runs only on a real display (the Xvfb test); the offscreen platform
// has no screen to grab from.
class HomePageOnScreen : public EditorWindowSuite {
protected:
	void SetUp() override {
		// Googletest still runs TearDown after a skip in SetUp, so TearDown may use the shared
		// database but not the window, which was never built.
		if (QGuiApplication::platformName() != "xcb") {
			GTEST_SKIP() << "needs an X display";
		}
		// Set before the window starts, so that no early request finds another answer. With the
		// cloud list refused, the cards can come from the local templates alone.
		_server.route(
			"/savedTemplate/listTemplate",
			FakeResponse::Code(500));
		// Lets go of the session an earlier test left, before the new window is built on one.
		Data::Login::SetInstanceForTests(nullptr);
		EditorWindowSuite::SetUp();
	}
	// The saved templates live in the process's one database: the next
	// suite's window would start on them.
	void TearDown() override {
		SharedDatabase().deleteObjects("recentlyUsed");
		SharedDatabase().deleteObjects("templateRecord");
	}

	// A label saved on this computer through the program's own saver.
	void saveLocal(const QString &name, int width, int height) {
		// The label is opened in an editor tab because the saver takes its template from a scene.
		// The tab is removed afterwards, as the test expects to start without tabs.
		const auto view = open(Label(width, height));
		ASSERT_NE(view, nullptr);
		auto saver = Dialog::SaveTemplateImpl();
		saver.setName(name);
		saver.setTemplate(view->labelScene()->labelTemplate());
		ASSERT_TRUE(saver.saveTemplateToLocal(false));
		_tabs->removeTabWithView(view);
	}

	ScopedWaits _waits = ScopedWaits(10);
	// Built on _server, which belongs to the base class and therefore exists already.
	FakeAccount _account = FakeAccount(_server);

};

} // namespace

TEST_F(HomePageOnScreen, TheWholePageWithTheAccountAndThreeTemplates) {
	// With the guide marked as done, no guide layer covers the page in the grab.
	Global::settings().homeGuideDone = 1;
	saveLocal("Shelf", 60, 40);
	saveLocal("Parcel", 100, 150);
	saveLocal("Cable", 38, 25);
	ASSERT_EQ(_tabs->count(), 0);

	// The token a past run saved, which the account script knows.
	const auto token = QString(FakeAccount::kTokenMark) + "SCREEN";
	// The account has to know the token before the session asks for the user's data with it.
	_account.acceptToken(token);
	Global::settings().token = token;
	const auto session = Data::Login::getInstance();
	session->setToken(token);
	session->getUserInfo(true, token);

	const auto window = _application.app().windowController()->widget();
	window->show();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
	_main->resize(_main->parentWidget()->size());
	_main->showHomePage(true, true);
	auto &home = *_main->homePage();
	auto &right = home.rightView();
	const auto header = right.topView();
	// The user's data and the picture arrive through the server, so both the avatar in the header
	// and its path in the session are awaited.
	ASSERT_TRUE(SpinUntil([&] {
		return header->avatarShown()
			&& !session->userInfo().avatarPath.isEmpty();
	}));
	const auto homeEntry = home.leftView().entry(Entry::Home);
	QTest::mouseClick(
		homeEntry,
		Qt::LeftButton,
		{},
		homeEntry->rect().center());
	ASSERT_TRUE(SpinUntil([&] {
		return right.gridView()->cardCount() == 3;
	}));
	// The card count says nothing about painting, so the page gets a moment to draw before the one
	// grab that the remaining checks share.
	QTest::qWait(300);

	const auto screen = window->screen();
	ASSERT_NE(screen, nullptr);
	// Window 0 stands for the whole screen. The format without alpha makes pixel values directly
	// comparable.
	const auto shot = screen->grabWindow(0).toImage().convertToFormat(
		QImage::Format_RGB32);
	SaveArtifact(shot, "home_page_xvfb");
	// With another size the display is a different one or scaled, and the widgets' rectangles
	// would point at the wrong pixels.
	ASSERT_EQ(shot.size(), QSize(1600, 1000));
	// A blank area of one fill counts as 1 colour. The limits here and below lie above what such
	// an area would give.
	EXPECT_GT(Colours(shot, OnScreen(window)), 50);

	// The page's fill between the rows, right of the grid's cards.
	const auto fill = right.mapToGlobal(
		QPoint(right.width() - 4, right.height() - 4));
	EXPECT_EQ(QColor(shot.pixel(fill)), kFill);

	// The left bar: every entry's text in its colour.
	const auto &left = home.leftView();
	// New Label and Home are left out because their texts have other colours; they are checked on
	// their own below.
	for (const auto entry : {
			Entry::MyTemplates,
			Entry::PrintHistory,
			Entry::IndustryTemplates,
			Entry::Feedback,
			Entry::VideoTutorials }) {
		const auto button = left.entry(entry);
		ASSERT_TRUE(button->isVisible());
		EXPECT_GE(
			PixelsNear(shot, OnScreen(button), QColor(0x1F, 0x21, 0x24)),
			3) << button->text().toStdString();
	}
	EXPECT_GE(
		PixelsNear(
			shot,
			OnScreen(left.entry(Entry::NewLabel)),
			QColor(Qt::white)),
		3);
	EXPECT_GE(
		PixelsNear(
			shot,
			OnScreen(left.entry(Entry::Home)),
			QColor(0x1F, 0xAB, 0xA5)),
		3);
	EXPECT_GT(Colours(shot, OnScreen(left.deviceState())), 4);
	EXPECT_GT(Colours(shot, OnScreen(left.appView())), 4);

	// The header with the avatar, no sign-in entry.
	EXPECT_FALSE(header->loginEntryShown());
	EXPECT_GE(
		PixelsNear(
			shot,
			OnScreen(header->avatar()),
			QColor(Qt::darkCyan)),
		20);
	EXPECT_GT(Colours(shot, OnScreen(header->searchField())), 3);

	// The "Recent" strip, the row of new-label cards and three cards.
	const auto strip = right.middleView(0);
	ASSERT_NE(strip, nullptr);
	EXPECT_TRUE(strip->isVisible());
	EXPECT_GT(Colours(shot, OnScreen(strip)), 3);
	EXPECT_TRUE(right.navigationView()->isVisible());
	EXPECT_GT(Colours(shot, OnScreen(right.navigationView())), 3);
	const auto grid = right.gridView();
	EXPECT_TRUE(grid->isVisible());
	EXPECT_EQ(grid->cardCount(), 3);
	EXPECT_GT(Colours(shot, OnScreen(grid)), 3);
	ASSERT_EQ(grid->items().size(), 3U);
	for (const auto item : grid->items()) {
		const QWidget *widget = item;
		EXPECT_TRUE(widget->isVisible());
		EXPECT_GT(Colours(shot, OnScreen(widget)), 2);
	}
	// The cards are the saved templates (saved within a second: in any
	// order).
	auto list = Data::Login::TemplateList();
	// The grab proves that cards are painted but not which ones, so the names are taken from the
	// session's list.
	session->getTemplatesData(Data::Login::kListRecent, list);
	auto names = std::vector<std::string>();
	for (const auto &[key, record] : list) {
		names.push_back(record.templateName);
	}
	std::sort(names.begin(), names.end());
	EXPECT_EQ(
		names,
		(std::vector<std::string>{ "Cable", "Parcel", "Shelf" }));
}

} // namespace home_page_screen_test
