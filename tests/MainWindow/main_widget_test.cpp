/*
 * Checks how menu command numbers turn into calls on the main widget, and how that widget fills
 * its lists of recent templates from the database. The mapping tests only compare member pointers,
 * so they need no widget, while the others build real ones after starting the fonts, the style
 * manager and a language pack. Tests that end an event loop or depend on the process's database
 * being unopened run their body in a child process and report through its exit code.
 */
#include "MainWindow/main_widget.h"

#include "Database/dao.h"
#include "Database/database.h"
#include "Database/sql_layer.h"
#include "MainWindow/home/grid_view.h"
#include "MainWindow/home/template_item.h"
#include "MainWindow/home_page.h"
#include "TabBar/tab_bar.h"
#include "core/settings.h"
#include "lang/lang_instance.h"
#include "ui/widgets/buttons.h"

#include "ui/platform/menu_streams.h"
#include "ui/style/style_core.h"
#include "ui/style/style_core_font.h"
#include "rpl/with_next.h"
#include "support/child_check.h"

#include <QtCore/QDir>
#include <QtCore/QEventLoop>
#include <QtCore/QFileInfo>
#include <QtCore/QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <thread>

namespace {

using Ui::Platform::MenuActionType;

// The editor's new-label menu is written in the language pack.
class LanguagePack final {
public:
	LanguagePack() {
		// The global instance points into this object, so the pack must outlive the widgets that
		// read it. The tests declare it before them, and locals are destroyed in reverse order.
		Lang::SetInstance(&_pack);
	}
	~LanguagePack() {
		// Clears the global pointer before the member it refers to is destroyed, so nothing is
		// left dangling for the next test.
		Lang::SetInstance(nullptr);
	}

private:
	Lang::Instance _pack;

};

} // namespace

TEST(MainWidgetMenu, EveryCommandValueRunsItsMember) {
	using W = MainWidget;
	// Raw numbers stand here instead of enumerator names, so renumbering the enum cannot go
	// unnoticed. 55 is left out on purpose, and 56 and 62 both lead to the same member.
	const auto table = std::initializer_list<std::pair<int, W::Method>>{
		{ 1, &W::newFile }, { 2, &W::openFile }, { 3, &W::save },
		{ 4, &W::saveAs }, { 5, &W::saveAsCloud }, { 6, &W::saveAsLocal },
		{ 7, &W::print }, { 8, &W::quit }, { 9, &W::backout },
		{ 10, &W::recover }, { 11, &W::copy }, { 12, &W::paste },
		{ 13, &W::cut }, { 14, &W::remove }, { 15, &W::selectAll },
		{ 16, &W::reset }, { 17, &W::checkForUpdate }, { 18, &W::rule },
		{ 19, &W::subline }, { 20, &W::lockLabel }, { 21, &W::inch },
		{ 22, &W::millimeter }, { 23, &W::setEnglish }, { 24, &W::setZhCn },
		{ 25, &W::setItalian }, { 26, &W::setFrench },
		{ 27, &W::setGerman }, { 28, &W::setSpanish },
		{ 29, &W::setJapanese }, { 30, &W::setPortugal },
		{ 31, &W::setKorean }, { 32, &W::unitOfLengthMM },
		{ 33, &W::unitOfLengthInch }, { 34, &W::setApiEnvironmentAuto },
		{ 35, &W::setApiEnvironmentProduction },
		{ 36, &W::setApiEnvironmentTesting },
		{ 37, &W::setApiEnvironmentPreRelease },
		{ 38, &W::setApiEnvironmentDevelopment },
		{ 39, &W::raiseOneStep }, { 40, &W::lowerOneStep }, { 41, &W::top },
		{ 42, &W::bottom }, { 43, &W::left }, { 44, &W::horCenter },
		{ 45, &W::right }, { 46, &W::alignTop }, { 47, &W::verCenter },
		{ 48, &W::alignBottom }, { 49, &W::lock }, { 50, &W::zoomIn },
		{ 51, &W::zoomOut }, { 52, &W::actualSize }, { 53, &W::autoView },
		{ 54, &W::userTrain }, { 56, &W::about }, { 57, &W::purchase },
		{ 58, &W::driverDownload }, { 59, &W::operationGuide },
		{ 60, &W::copyEmail }, { 61, &W::privacySettings },
		{ 62, &W::about },
	};
	// The values 1 to 62 without 55 make 61 rows, so a row dropped by accident stops the test
	// before the loop.
	ASSERT_EQ(table.size(), 61U);
	for (const auto &[value, method] : table) {
		EXPECT_TRUE(W::MethodFor(MenuActionType(value)) == method) << value;
	}
	// The table does not tie names to numbers; these lines do so for three of them.
	EXPECT_EQ(MenuActionType::About, MenuActionType(56));
	EXPECT_EQ(MenuActionType::AboutApplication, MenuActionType(62));
	EXPECT_EQ(MenuActionType::Quit, MenuActionType(8));
}

TEST(MainWidgetMenu, ValuesWithoutACommandDoNothing) {
	// Covers the gap at 55 and both sides of the range: 0 and -1 below it, 63 and up past its end.
	for (const auto value : { 0, 55, 63, 64, 100, -1 }) {
		EXPECT_TRUE(MainWidget::MethodFor(MenuActionType(value)) == nullptr)
			<< value;
	}
}

TEST(MainWidgetMenu, QWidgetsUpdateRaiseAndLowerStayInReach) {
	style::internal::StartFonts();
	style::StartManager(100);
	const auto pack = LanguagePack();
	auto parent = QWidget();
	parent.resize(200, 100);
	const auto widget = new MainWidget(&parent, nullptr);
	widget->resize(200, 100);
	// Created second, the sibling starts last among the children, so the widget has to move for
	// the raise check to pass.
	const auto sibling = new QWidget(&parent);

	widget->raise();
	EXPECT_EQ(parent.children().back(), widget);
	widget->lower();
	EXPECT_EQ(parent.children().front(), widget);
	EXPECT_EQ(parent.children().back(), sibling);

	// A repaint request through the widget's own type repaints it.
	parent.show();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
	auto paints = 0;
	// Declared after the counter, the lifetime is destroyed first, which ends the subscription
	// before the counter it writes to is gone.
	auto lifetime = rpl::lifetime();
	widget->events() | rpl::with_next([&](QEvent *e) {
		paints += (e->type() == QEvent::Paint) ? 1 : 0;
	}, lifetime);
	// Lets the paints caused by showing the window arrive first, so that they fall into the count
	// taken before the update.
	QTest::qWait(50);
	const auto before = paints;
	widget->update();
	// An update only schedules a repaint, so the event loop has to run before the count can grow.
	EXPECT_TRUE(QTest::qWaitFor([&] { return paints > before; }, 5000));
}

// Quitting leaves a mark on the thread's event loops, so it runs in a
// child process.
TEST(MainWidgetMenuDeathTest, TriggeredCommandsReachTheWidget) {
	const auto run = [] {
		style::internal::StartFonts();
		style::StartManager(100);
		const auto pack = LanguagePack();
		auto widget = MainWidget(nullptr, nullptr);

		// Unknown values pass by; Quit ends the running event loop.
		auto loop = QEventLoop();
		// The zero timer fires only once the loop below is running; a quit sent earlier would have
		// no loop to end.
		QTimer::singleShot(0, [] {
			Ui::Platform::TriggeredAction.fire(MenuActionType(55));
			Ui::Platform::TriggeredAction.fire(MenuActionType(70));
			Ui::Platform::TriggeredAction.fire(MenuActionType::Quit);
		});
		// If Quit never arrives, this ends the loop with 1 after ten seconds, so the test fails on
		// the exit code and does not hang.
		QTimer::singleShot(10000, [&] { loop.exit(1); });
		return loop.exec();
	};
	EXPECT_EXIT(Tests::EndChild(run()), ::testing::ExitedWithCode(0), "");
}

// The local database is keyed beside the start: the window is built
// without waiting for it, and what it lists from it (the home page's
// recent templates, the tab strip's menu of them) follows once it is
// open. A fresh process, where nothing has opened the database yet.
TEST(MainWidgetStartDeathTest, TheWindowIsBuiltBeforeTheDatabaseOpens) {
	const auto run = [] {
		// Set before the path is computed and before any window exists, so the file written here
		// and the database opened later share one directory.
		gWorkingDir = QDir::currentPath() + "/start/";
		const auto path = Database::Database::PathFor(gWorkingDir);
		CHILD_CHECK(QDir().mkpath(QFileInfo(path).absolutePath()));
		{
			// Written as an earlier run left it, without opening the
			// process's database.
			const auto file = Database::Database::Open(
				path,
				Database::Database::KeySetting());
			auto row = Database::Dao::RecentlyUsed();
			row.isAutoIncrement = true;
			row.templateId = 7;
			row.templateName = "Shelf";
			row.labelSize = "40*30mm";
			row.labelType = 1;
			row.udt = 1700000000;
			CHILD_CHECK(file && file->insertObject("recentlyUsed", row));
		}
		style::internal::StartFonts();
		style::StartManager(100);
		const auto pack = LanguagePack();
		auto widget = MainWidget(nullptr, nullptr);
		const auto grid = widget.homePage()->rightView().gridView();
		const auto menu = widget.tabBar()->rightPanel()->menuButton();
		// Taken right after construction with no event loop turn in between: the database is still
		// unopened, the grid empty and the menu button hidden.
		CHILD_CHECK(Database::Database::OpenCount() == 0);
		CHILD_CHECK(grid->items().empty());
		CHILD_CHECK(menu->isHidden());

		// Joining means the open has finished, but the lists are given event loop time to follow,
		// hence the wait on the next line.
		std::thread([] { (void)Database::Database::instance(); }).join();
		CHILD_CHECK(QTest::qWaitFor([&] { return !grid->items().empty(); }));
		CHILD_CHECK(grid->items().size() == 1);
		// The id matches the row written above, so the item came from the file.
		CHILD_CHECK(grid->items().front()->record().templateId == 7);
		CHILD_CHECK(!menu->isHidden());

		// Open now: a second window lists them as it is built.
		auto second = MainWidget(nullptr, nullptr);
		// No wait here, unlike for the first window: the item must be present as soon as the
		// constructor returns.
		CHILD_CHECK(second.homePage()->rightView().gridView()->items().size()
			== 1);
		CHILD_CHECK(!second.tabBar()->rightPanel()->menuButton()->isHidden());
		return 0;
	};
	EXPECT_EXIT(Tests::EndChild(run()), ::testing::ExitedWithCode(0), "");
}
