/*
 * Tests the home page as a whole: the right side's pages, grid, empty states and selection bar,
 * the new-user guide, and how the page answers session events, notifications and server replies.
 * The fixture empties the tables, drops the old session and only then starts the window, since the
 * page reads all of these while it is built. Cards take the path from a database row through the
 * session's list into the grid, so a test that changes rows has the session read them again before
 * it reloads the page. Work that finishes later is awaited by polling, and counters such as the
 * grid's loads and reloads are compared with a value taken before the step. A derived fixture adds
 * a fake account for tests that sign in and save through the server.
 */
#include "Data/data_login.h"
#include "Database/dao.h"
#include "Database/sql_layer.h"
#include "Dialog/confirm.h"
#include "Dialog/content.h"
#include "Dialog/label_list_task.h"
#include "Dialog/login.h"
#include "Dialog/no_data_view.h"
#include "Dialog/rename_label.h"
#include "Dialog/home_page_guide.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "Data/data_machine_type.h"
#include "Data/data_manager.h"
#include "Database/global.h"
#include "MainWindow/home/feedback.h"
#include "MainWindow/home/grid_view.h"
#include "MainWindow/home/template_item.h"
#include "MainWindow/home/bottom_view.h"
#include "MainWindow/home/middle_right_view.h"
#include "MainWindow/home/right_view.h"
#include "MainWindow/home_page.h"
#include "MainWindow/manage.h"
#include "Graphics/widgets/tab_widget.h"
#include "Graphics/widgets/view.h"
#include "MainWindow/main_widget.h"
#include "Storage/storage.h"
#include "core/core_settings.h"
#include "ui/widgets/checkbox.h"
#include "ui/widgets/progress_widget.h"
#include "support/account_sign_in.h"
#include "support/editor_window.h"
#include "support/fake_http_server.h"
#include "support/press_button.h"
#include "support/fake_account.h"
#include "support/label_document.h"
#include "support/scoped_env.h"
#include "support/scoped_waits.h"
#include "support/shared_database.h"
#include "support/test_artifacts.h"
#include "support/test_files.h"
#include "support/toast_recorder.h"
#include "Net/rest_client.h"
#include "TabBar/tab_bar.h"
#include "TabBar/tab_bar_widget.h"
#include "rpl/lifetime.h"
#include "rpl/with_next.h"
#include "ui/widgets/buttons.h"
#include "base/json.h"
#include "crl/crl_on_main.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaObject>
#include <QtGui/QPixmap>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStackedWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <thread>
#include <utility>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace home_page_test {
namespace {

using namespace Tests;
using Graphics::HomePage;
using RightView = Graphics::HomePage::RightView;
using RecentlyUsed = Database::Dao::RecentlyUsed;

constexpr auto kTable = "recentlyUsed";
const auto kPageColor = QColor(0xF7, 0xF7, 0xF9);

// What a test says about a recently used row; insert fills in the rest. The defaults describe a
// local row made while nobody was signed in.
struct Row {
	int userId = 0;
	bool isCloud = false;
	std::string name = "row";
};

// The guide's first step, the welcome box, while it is open.
[[nodiscard]] QWidget *GuideLayer() {
	return Dialog::NewbieGuide::shownHomePageGuide();
}

// Does nothing when no guide is open, so tests call it freely between steps. It waits until the
// layer is gone, because a guide still open would keep the next one from showing.
void CloseGuide() {
	if (GuideLayer()) {
		Dialog::hideDialog();
		ASSERT_TRUE(SpinUntil([] { return !GuideLayer(); }));
	}
}

// The window shown with its home page, on a recently used table of the
// test's own rows and a signed-out session.
class HomePageSuite : public EditorWindowSuite {
protected:
	void SetUp() override {
		// Emptied before the window starts: its home page reads both
		// tables as it is built, and another suite's saves are not this
		// window's.
		ASSERT_TRUE(SharedDatabase().deleteObjects(kTable));
		ASSERT_TRUE(SharedDatabase().deleteObjects("templateRecord"));
		// Dropped before the window is built, so that the page and _session below end up with the
		// same new session.
		Data::Login::SetInstanceForTests(nullptr);
		EditorWindowSuite::SetUp();
		_session = Data::Login::getInstance();
		_home = _main->homePage();
		ASSERT_NE(_home, nullptr);
		_main->window()->resize(1200, 800);
		_main->window()->show();
		ASSERT_TRUE(QTest::qWaitForWindowExposed(_main->window()));
	}
	void TearDown() override {
		// The guide is closed while its window still exists.
		CloseGuide();
		SharedDatabase().deleteObjects(kTable);
	}

	[[nodiscard]] RightView &right() {
		return _home->rightView();
	}
	[[nodiscard]] RightView::GridView &grid() {
		return *right().gridView();
	}

	// Stores one row and returns the id the database gave it, which insertObject leaves in
	// lastInsertedRowID.
	int insert(Row row) {
		auto record = RecentlyUsed();
		record.userId = row.userId;
		record.isCloud = row.isCloud;
		record.templateName = row.name;
		// Each row is a second newer than the one before: the first gets 1700000001, the second
		// 1700000002. A list with the newest first therefore shows the rows in reverse order of
		// insertion.
		record.udt = 1700000000 + (++_rows);
		record.isAutoIncrement = true;
		EXPECT_TRUE(SharedDatabase().insertObject(kTable, record));
		return int(record.lastInsertedRowID);
	}
	// Puts the token and the user into the session without a login event. A test that wants the
	// page to react fires the event itself.
	void signIn(int userId, bool manager = false) {
		auto user = Data::Login::UserInfo();
		user.userId = userId;
		user.nickname = "Ada";
		user.isManager = manager;
		// The header shows an avatar only for an account that has one.
		user.avatar = _server.url("/avatar/ada.png");
		_server.route("/avatar/ada.png", FakeResponse::Ok(
			Png(QSize(40, 40), Qt::darkCyan)));
		_session->setToken("fake-session-HOME");
		_session->setUserInfo(user);
	}
	// Cards of local recently used rows on the Recent page.
	void showCards(int count) {
		for (auto i = 0; i != count; ++i) {
			insert({ 0, false, "card" + std::to_string(i) });
		}
		// The session has to read the table before the page loads: the grid takes its cards from
		// the session's list and would otherwise show the old one.
		_session->initRecentlyUsed(QString());
		right().setViewType(RightView::kRecent, true);
		ASSERT_EQ(grid().cardCount(), count);
	}
	// Ticks a card as the user does, by its check box.
	void tick(RightView::GridView::TemplateItem *item) {
		// The box is shown and painted before the click, so that it is in place to be hit. The
		// click takes the same path as a user's and also tells the page about the change.
		const auto box = item->checkBox();
		box->show();
		box->repaint();
		QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
	}
	[[nodiscard]] bool progressShown() const {
		return !_home->loadIndicator()->isHidden();
	}

	std::shared_ptr<Data::Login> _session;
	HomePage *_home = nullptr;
	int _rows = 0;

};

} // namespace

TEST_F(HomePageSuite, StartStateAndLooks) {
	// The window's start: Recent page, its empty list as the empty state.
	auto &view = right();
	EXPECT_EQ(view.viewType(), 0);
	EXPECT_EQ(view.pages()->currentIndex(), 0);
	EXPECT_TRUE(view.gridView()->isHidden());
	EXPECT_TRUE(view.feedback()->isHidden());
	EXPECT_FALSE(view.noDataView()->isHidden());
	EXPECT_EQ(view.noDataView()->title(), "No records yet");
	EXPECT_TRUE(view.manage()->isHidden());
	EXPECT_TRUE(view.bottomView()->isHidden());
	EXPECT_EQ(view.bottomView()->text(), "0 items selected");
	EXPECT_EQ(view.selectedCount(), 0);
	EXPECT_EQ(view.middleView(0)->titles(), QStringList{ "Recent" });
	// One strip holds both template lists as tabs, so the tab decides whether My Templates means
	// the local or the cloud list.
	EXPECT_EQ(
		view.middleView(1)->titles(),
		(QStringList{ "Local templates", "Cloud templates" }));
	EXPECT_FALSE(_home->leftView().manageEntryShown());

	const auto size = _home->size();
	const auto dark = QColor(0x1F, 0x21, 0x24);
	// Shoots the whole page at the size it had at the start and checks the given texts. Over 1000
	// pixels near the page colour are required as well, so contents that cover the whole page
	// would fail.
	const auto shoot = [&](const QString &name, std::vector<ShotText> texts) {
		const auto shot = CheckWidgetShot(*_home, name, size, texts);
		// The page's own fill shows beside the halves' contents.
		EXPECT_GT(PixelsNear(shot, shot.rect(), kPageColor), 1000) << name.toStdString();
	};
	// The widget's rectangle in the page's coordinates, however deeply the widget is nested.
	const auto on = [&](QWidget *widget) {
		return QRect(widget->mapTo(_home, QPoint()), widget->size());
	};
	const auto recent = view.middleView(0);
	shoot("home_page_start", {
		{ recent->titles()[0], "Recent", dark, on(recent) },
	});

	_home->showFeedback();
	EXPECT_FALSE(view.feedback()->isHidden());
	EXPECT_TRUE(view.navigationView()->isHidden());
	shoot("home_page_feedback", {});

	// The configuration entry's steps: the page alone.
	view.leftIndex = 6;
	view.setViewType(RightView::kManage, false);
	shoot("home_page_manage", {});
	EXPECT_FALSE(view.manage()->isHidden());

	view.leftIndex = 2;

	view.setViewType(RightView::kPrint, false);
	// The empty state is laid over the page reached before it. The strip still reads Print
	// History, and the view type ends as that page's kind, 3.
	view.setViewType(RightView::kEmpty, false);
	EXPECT_FALSE(view.noDataView()->isHidden());
	const auto print = view.middleView(2);
	shoot("home_page_empty", {
		{ print->titles()[0], "Print History", dark, on(print) },
	});
	EXPECT_EQ(view.viewType(), 3);
}

// What the first screen does not show (the other pages' strips, the
// feedback form, the manage page, the selection bar) comes after the
// page's first paint, or at once when asked for, in its place.
TEST_F(HomePageSuite, HiddenPartsComeAfterTheFirstPaintOrWhenAsked) {
	// These classes have no meta-object of their own: a cast finds them.
	const auto built = [](const HomePage &page) {
		const auto all = page.findChildren<QWidget*>();
		return std::count_if(all.begin(), all.end(), [](QWidget *widget) {
			return dynamic_cast<Graphics::Feedback*>(widget)
				|| dynamic_cast<Graphics::Manage*>(widget)
				|| dynamic_cast<RightView::BottomView*>(widget);
		});
	};
	// The strips' own types by page index. Index and type part after the second: page 2 has type 3
	// and page 4 has type 5.
	const auto types = std::array{ 0, 1, 3, 4, 5 };
	// Checks that late parts end up where an early build would have put them: strips in page
	// order, the bar as wide as the right side, the configuration page covering it.
	const auto inPlace = [&](const RightView &view) {
		EXPECT_EQ(view.pages()->count(), int(types.size()));
		for (auto i = 0; i != int(types.size()); ++i) {
			EXPECT_EQ(view.pages()->widget(i), view.middleView(i)) << i;
			EXPECT_EQ(view.middleView(i)->type(), types[i]) << i;
		}
		EXPECT_EQ(view.bottomView()->width(), view.width());
		EXPECT_EQ(view.manage()->geometry(), view.rect());
	};
	{
		auto page = HomePage(nullptr);
		page.resize(1200, 760);
		// Events run, but the page is never shown and so never painted, which must be enough to
		// keep the late parts unbuilt.
		QCoreApplication::processEvents();
		auto &view = page.rightView();
		EXPECT_FALSE(view.hiddenBuilt());
		EXPECT_EQ(built(page), 0);
		EXPECT_EQ(view.pages()->count(), 1);

		// The feedback entry before any paint: its form at once.
		view.setViewType(RightView::kFeedback, false);
		// Asking for the form builds the other late parts along with it.
		EXPECT_EQ(built(page), 3);
		EXPECT_EQ(view.pages()->currentIndex(), 3);
		EXPECT_FALSE(view.feedback()->isHidden());
		EXPECT_TRUE(view.pages()->isHidden());
		EXPECT_TRUE(view.bottomView()->isHidden());
		inPlace(view);
	}
	{
		auto page = HomePage(nullptr);
		page.resize(1200, 760);
		auto &view = page.rightView();
		page.show();
		ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
		// The paint comes first and the parts some time after it, hence the second wait.
		ASSERT_TRUE(QTest::qWaitFor([&] { return view.hiddenBuilt(); }));
		EXPECT_EQ(built(page), 3);
		// Building the parts must not move the page or uncover any of them.
		EXPECT_EQ(view.pages()->currentIndex(), 0);
		EXPECT_TRUE(view.feedback()->isHidden());
		EXPECT_TRUE(view.manage()->isHidden());
		EXPECT_TRUE(view.bottomView()->isHidden());
		inPlace(view);
	}
}

TEST_F(HomePageSuite, ViewTypesSwitchPagesAndLoads) {
	struct Case {
		int kind = 0;
		bool reload = true;
		// The tab chosen on the My Templates strip before the switch: 0 for local, 1 for cloud.
		int tab = 0;
		int page = 0;
		// The view type after the switch, which the empty state may have changed from the one
		// asked for.
		int stored = 0;
		// The kind the grid loads, nullopt when it loads nothing.
		std::optional<int> loads;
		bool progress = false;
		// What shows: g grid, f feedback, m configuration, e empty state.
		char shows = 'g';
		// The list kind the selection bar holds after the switch. It decides the wording of its
		// delete question.
		int barKind = 0;
	};
	// Every list is empty here: a load ends in the empty state, which
	// stores the page's kind, and a server list stops its progress. The
	// industry list shows the grid's own empty view instead.
	const auto cases = std::vector<Case>{
		{ -1, true, 0, 0, 0, -1, false, 'e', 0 },
		{ 0, true, 0, 0, 0, 0, false, 'e', 0 },
		{ 1, true, 0, 1, 1, 1, false, 'e', 1 },
		{ 1, true, 1, 1, 2, 2, false, 'e', 2 },
		{ 2, true, 0, 1, 1, 2, false, 'e', 2 },
		{ 3, true, 0, 2, 3, 3, false, 'e', 3 },
		{ 3, false, 0, 2, 3, std::nullopt, false, 'g', 3 },
		{ 7, true, 0, 4, 7, 7, false, 'g', 7 },
		{ 4, true, 0, 3, 4, std::nullopt, false, 'f', 0 },
		{ 5, true, 0, 0, 0, std::nullopt, false, 'e', 0 },
		{ 6, true, 0, 0, 6, std::nullopt, false, 'm', 0 },
		// Unknown: no page change, the code as kind, nothing in its list.
		{ 9, true, 0, 0, 0, 9, false, 'e', 9 },
	};
	auto &view = right();
	for (const auto &c : cases) {
		const auto name = ::testing::Message() << c.kind << "/" << c.tab;
		// Each case starts from the Recent page, without a load, so that the one before it leaves
		// no trace.
		view.setViewType(RightView::kRecent, false);
		view.bottomView()->setListKind(0);
		// The tab is set before the switch, because the switch reads it to choose the list.
		view.middleView(1)->setCurrentTab(c.tab);
		_home->stopProgress();
		// Taken after the preparation, so that loads caused by it are not counted as the case's
		// own.
		const auto loads = grid().loads();

		view.setViewType(c.kind, c.reload);
		EXPECT_EQ(view.pages()->currentIndex(), c.page) << name;
		EXPECT_EQ(view.viewType(), c.stored) << name;
		// The optional is tested for holding a value, not for the value itself: kinds 0 and -1
		// count as a load, nullopt alone means none.
		EXPECT_EQ(grid().loads(), loads + (c.loads ? 1 : 0)) << name;
		if (c.loads) {
			EXPECT_EQ(grid().kind(), *c.loads) << name;
		}
		EXPECT_EQ(progressShown(), c.progress) << name;
		EXPECT_EQ(!view.gridView()->isHidden(), c.shows == 'g') << name;
		EXPECT_EQ(!view.feedback()->isHidden(), c.shows == 'f') << name;
		EXPECT_EQ(!view.manage()->isHidden(), c.shows == 'm') << name;
		EXPECT_EQ(!view.noDataView()->isHidden(), c.shows == 'e') << name;
		EXPECT_EQ(
			!view.pages()->isHidden(),
			c.shows == 'g' || c.shows == 'e') << name;
		EXPECT_EQ(!view.topView()->isHidden(), c.shows != 'f' && c.shows != 'm')
			<< name;
		EXPECT_EQ(view.bottomView()->listKind(), c.barKind) << name;
	}

	// The empty state on the industry page stores 5, on the cloud tab 2.
	view.setViewType(RightView::kIndustry, false);
	view.setViewType(RightView::kEmpty, true);
	EXPECT_EQ(view.viewType(), 5);
	view.middleView(1)->setCurrentTab(1);
	view.setViewType(RightView::kMine, false);
	view.setViewType(RightView::kEmpty, true);
	EXPECT_EQ(view.viewType(), 2);
	_home->stopProgress();
}

TEST_F(HomePageSuite, GridTakesTheHeightTheRowsLeave) {
	auto &view = right();
	view.setViewType(RightView::kRecent, false);
	// The index and the bar's visibility are changed by hand here, and the height follows only
	// when setGridViewHeight is called, so each change is paired with a call.
	view.leftIndex = 0;
	view.setGridViewHeight();
	const auto withCards = grid().height();
	view.leftIndex = 2;
	view.setGridViewHeight();
	EXPECT_EQ(grid().height(), withCards + view.navigationView()->height());
	// The grid gets what the header, the strip and 27 fixed pixels leave. On a right side 760 high
	// with a header of 60 and a strip of 40 that is 633.
	EXPECT_EQ(
		grid().height(),
		view.height()
			- view.topView()->height()
			- view.middleView(0)->height()
			- 27);
	view.bottomView()->show();
	view.setGridViewHeight();
	// While the selection bar shows, its height is taken from the grid, so the last row of cards
	// is not covered.
	EXPECT_EQ(
		grid().height(),
		withCards
			+ view.navigationView()->height()
			- view.bottomView()->height());
	view.bottomView()->hide();
}

TEST_F(HomePageSuite, GuideStartsOnlyForNewUsers) {
	// query tells whether the start gets as far as looking into the table, guide whether the
	// welcome box then opens.
	struct Case {
		const char *name = "";
		int consent = 0;
		int done = 0;
		int userId = 0;
		std::vector<Row> rows;
		bool query = true;
		bool guide = false;
	};
	// Rows that speak for earlier work keep the guide away. Signed out, a local row does and cloud
	// rows do not. For user 42, a row of 42 and a local row with user -1 do, while both rows of
	// user 7, local or cloud, do not.
	const auto cases = std::vector<Case>{
		{ "consent unanswered", -1, 0, 0, {}, false, false },
		{ "consent withdrawn", 1, 0, 0, {}, false, false },
		{ "guide done", 0, 1, 0, {}, false, false },
		{ "signed out, cloud rows", 0, 0, 0, { { 0, true }, { -1, true } },
			true, true },
		{ "signed out, local row", 0, 0, 0, { { 0, true }, { 0, false } },
			true, false },
		{ "user 42, rows of 7", 0, 0, 42, { { 7, true }, { 7, false } },
			true, true },
		{ "user 42, a row of 42", 0, 0, 42, { { 7, true }, { 42, true } },
			true, false },
		{ "user 42, a local row", 0, 0, 42, { { -1, false } }, true, false },
	};
	auto &settings = _application.settings();
	for (const auto &c : cases) {
		SharedDatabase().deleteObjects(kTable);
		for (const auto &row : c.rows) {
			insert(row);
		}
		if (c.userId > 0) {
			signIn(c.userId);
		} else {
			// Without a user in the case, the account of an earlier case must be taken out of the
			// session again.
			_session->setToken(QString());
			_session->setUserInfo({});
		}
		settings.usagePolicyConsent = c.consent;
		settings.homeGuideDone = c.done;
		// Written out before the start, so that the comparison with the saved settings below shows
		// whether the guide check itself wrote to the file.
		_application.storage().impl().writeSettings();
		const auto starts = _home->homeGuideStarts();

		_home->startHomePageGuide();
		EXPECT_EQ(_home->homeGuideStarts(), starts + (c.query ? 1 : 0))
			<< c.name;
		// The look into the table finishes later, so nothing about the guide can be checked before
		// it has ended.
		ASSERT_TRUE(SpinUntil([&] { return !_home->guideCheckRunning(); }))
			<< c.name;
		EXPECT_EQ(GuideLayer() != nullptr, c.guide) << c.name;
		// A user who worked here before: done in memory, the file as it was.
		const auto used = c.query && !c.guide;
		EXPECT_EQ(settings.homeGuideDone.current(), used ? 1 : c.done)
			<< c.name;
		EXPECT_EQ(
			_application.readSavedSettings()->homeGuideDone.current(),
			c.done) << c.name;
		CloseGuide();
	}
}

TEST_F(HomePageSuite, GuideWaitsForTheHomePageAndOneQuery) {
	auto &settings = _application.settings();
	settings.usagePolicyConsent = 0;
	settings.homeGuideDone = 0;
	// A cloud row does not count as earlier work, so every check in this test would allow the
	// guide.
	insert({ 0, true });

	// Two quick shows: one query.
	const auto starts = _home->homeGuideStarts();
	_home->startHomePageGuide();
	_home->startHomePageGuide();
	EXPECT_EQ(_home->homeGuideStarts(), starts + 1);
	ASSERT_TRUE(SpinUntil([&] { return !_home->guideCheckRunning(); }));
	ASSERT_NE(GuideLayer(), nullptr);

	// A guide layer already open: no second one.
	const auto shown = GuideLayer();
	_home->startHomePageGuide();
	ASSERT_TRUE(SpinUntil([&] { return !_home->guideCheckRunning(); }));
	EXPECT_EQ(GuideLayer(), shown);
	// The check ran again and was counted; it is the second layer that must not appear.
	EXPECT_EQ(_home->homeGuideStarts(), starts + 2);
	CloseGuide();

	// The editor in front when the answer comes: nothing shown or stored.
	ASSERT_NE(open(CustomDocument()), nullptr);
	ASSERT_FALSE(_main->isHomePageShown());
	_home->startHomePageGuide();
	ASSERT_TRUE(SpinUntil([&] { return !_home->guideCheckRunning(); }));
	EXPECT_EQ(GuideLayer(), nullptr);
	// The unseen guide must not be marked as done, or the user would never get it.
	EXPECT_EQ(settings.homeGuideDone.current(), 0);

	// The next show looks again, on the answer it has: no query.
	_main->showHomePage(true, false);
	EXPECT_FALSE(_home->guideCheckRunning());
	// Still the count of the start made behind the editor: its answer was kept and is used now.
	EXPECT_EQ(_home->homeGuideStarts(), starts + 3);
	EXPECT_NE(GuideLayer(), nullptr);
	CloseGuide();

	// Back and forth between editor and home page: still none.
	for (auto i = 0; i != 3; ++i) {
		_main->showHomePage(false, false);
		_main->showHomePage(true, false);
		CloseGuide();
	}
	EXPECT_EQ(_home->homeGuideStarts(), starts + 3);

	// Another user is asked for.
	signIn(42);
	// The page looks for the guide when it is shown, so it is hidden and shown again after the
	// user has changed. The kept answer belonged to the signed-out state and no longer counts.
	_main->showHomePage(false, false);
	_main->showHomePage(true, false);
	EXPECT_EQ(_home->homeGuideStarts(), starts + 4);
	ASSERT_TRUE(SpinUntil([&] { return !_home->guideCheckRunning(); }));
	EXPECT_NE(GuideLayer(), nullptr);
}

TEST_F(HomePageSuite, SessionEventsTurnTheHeaderListsAndEntry) {
	auto toasts = ToastRecorder();
	auto &view = right();
	const auto mine = view.middleView(1);
	const auto print = view.middleView(2);
	const auto noData = view.noDataView();
	const auto &left = _home->leftView();

	// Signed in as a manager, with a cloud tab and a local tab open.
	signIn(4711, true);
	const auto local = open(CustomDocument());
	const auto cloud = open(CustomDocument());
	ASSERT_NE(local, nullptr);
	ASSERT_NE(cloud, nullptr);
	// Marks one of two otherwise equal tabs as stored in the cloud, so that the events can be seen
	// to tell them apart.
	cloud->labelScene()->labelTemplate()->markStoredInCloud(99, 4711);
	const auto tabs = _tabs->count();

	// Event 1 turns the page to the signed-in state quietly: no toast, and the open tabs stay.
	_session->fireLoginEvent(1);
	EXPECT_TRUE(toasts.shown.empty());
	EXPECT_TRUE(view.topView()->avatarShown());
	EXPECT_TRUE(noData->loginState());
	// Signed in with an empty cloud list reads 0. Signed out reads -1, as the check after event 7
	// shows.
	EXPECT_EQ(mine->cloudTemplateNum(), 0);
	EXPECT_TRUE(mine->noticeViewState());
	EXPECT_TRUE(print->noticeViewState());
	EXPECT_TRUE(left.manageEntryShown());
	EXPECT_EQ(_tabs->count(), tabs);

	// Event 0 is the sign-in the user sees: it tells of its success and closes the tabs with cloud
	// templates.
	_session->fireLoginEvent(0);
	ASSERT_EQ(toasts.shown.size(), 1U);
	EXPECT_EQ(toasts.shown[0].text, "Login Successful");
	EXPECT_EQ(toasts.shown[0].type, Ui::Toast::Success);
	// Only the cloud tab went.
	EXPECT_EQ(_tabs->count(), tabs - 1);
	EXPECT_EQ(_tabs->currentView(), local);

	// 7: the login state stays as it was.
	toasts.shown.clear();
	_session->fireLoginEvent(7);
	ASSERT_EQ(toasts.shown.size(), 1U);
	EXPECT_EQ(toasts.shown[0].text, "Account cancelled");
	EXPECT_EQ(toasts.shown[0].type, Ui::Toast::Success);
	EXPECT_TRUE(noData->loginState());
	EXPECT_EQ(mine->cloudTemplateNum(), -1);
	EXPECT_FALSE(mine->noticeViewState());
	EXPECT_FALSE(print->noticeViewState());
	EXPECT_FALSE(left.manageEntryShown());
	EXPECT_TRUE(view.topView()->loginEntryShown());
	// Twice in a row changes nothing more.
	_session->fireLoginEvent(7);
	// The page's state is unchanged, but the toast is shown a second time.
	EXPECT_EQ(toasts.shown.size(), 2U);
	EXPECT_TRUE(noData->loginState());

	toasts.shown.clear();
	_session->fireLoginEvent(8);
	ASSERT_EQ(toasts.shown.size(), 1U);
	EXPECT_EQ(toasts.shown[0].text, "Logged out");
	EXPECT_FALSE(noData->loginState());

	// An event and its toast; a null text means that the event must pass in silence.
	struct Toast {
		int event = 0;
		const char *text = nullptr;
	};
	for (const auto &c : std::vector<Toast>{
			{ 11, "Operation Failed" },
			{ 102, nullptr },
			{ 40203, nullptr },
			{ 40205, nullptr },
			{ -3, "Operation Failed" },
			{ -2, "Operation Failed" },
			{ 6, "Operation Failed" },
			{ 3, "Operation Failed" } }) {
		toasts.shown.clear();
		// Each round starts signed in with the avatar in the header, because event 11 turns the
		// header back to the sign-in entry and would spoil the rounds after it.
		signIn(4711);
		view.topView()->setUserState();
		_session->fireLoginEvent(c.event);
		if (!c.text) {
			EXPECT_TRUE(toasts.shown.empty()) << c.event;
			// For a silent event there is no toast to look at, so the checks below do not apply.
			continue;
		}
		ASSERT_EQ(toasts.shown.size(), 1U) << c.event;
		EXPECT_EQ(toasts.shown[0].text, c.text) << c.event;
		EXPECT_EQ(toasts.shown[0].type, Ui::Toast::Failure) << c.event;
		EXPECT_EQ(view.topView()->loginEntryShown(), c.event == 11)
			<< c.event;
	}
}

TEST_F(HomePageSuite, LoginStartEmptiesTheSession) {
	auto toasts = ToastRecorder();
	signIn(4711, true);
	// Brings up the manager's entry, so that its disappearance after the login's start can be
	// seen.
	_session->fireLoginEvent(1);
	ASSERT_TRUE(_home->leftView().manageEntryShown());
	showCards(2);

	// The session is emptied as soon as a login begins, before any answer. A login that fails or
	// stops halfway therefore leaves nothing of the previous account on the page.
	_session->fireLoginEvent(Data::Login::kLoginStarted);
	EXPECT_EQ(grid().cardCount(), 0);
	EXPECT_TRUE(_session->token().isEmpty());
	// A session without a user holds -1, not 0.
	EXPECT_EQ(_session->userInfo().userId, -1);
	EXPECT_TRUE(_session->userInfo().nickname.isEmpty());
	EXPECT_FALSE(_session->userInfo().isManager);
	auto list = Data::Login::TemplateList();
	_session->getTemplatesData(Data::Login::kListRecent, list);
	EXPECT_TRUE(list.empty());
	EXPECT_FALSE(_home->leftView().manageEntryShown());
	EXPECT_TRUE(toasts.shown.empty());
}

TEST_F(HomePageSuite, RecordUpdateReloadsOnlyEmptyPages) {
	auto waits = ScopedWaits(10);
	auto &view = right();

	// The feedback page, and a grid showing cards: nothing.
	view.setViewType(RightView::kFeedback, false);
	// The counter goes up with each load, so an equal value afterwards proves that the event
	// loaded nothing.
	auto loads = grid().loads();
	_session->fireLoginEvent(Data::Login::kRecordUpdated);
	EXPECT_EQ(grid().loads(), loads);
	EXPECT_FALSE(view.feedback()->isHidden());
	showCards(1);
	loads = grid().loads();
	_session->fireLoginEvent(Data::Login::kRecordUpdated);
	EXPECT_EQ(grid().loads(), loads);

	// The recent page shown empty: reloaded at once.
	SharedDatabase().deleteObjects(kTable);
	_session->initRecentlyUsed(QString());
	// Shows the empty state without loading. The load counted next can then come from the event
	// alone.
	view.setViewType(RightView::kEmpty, false);
	loads = grid().loads();
	_session->fireLoginEvent(Data::Login::kRecordUpdated);
	EXPECT_EQ(grid().loads(), loads + 1);

	// The cloud page with an empty grid: the page 2500 ms later.
	signIn(4711);
	// The cloud tab must be chosen first: an empty cloud list on the local tab would store the
	// local kind, and the event would then meet another page.
	view.middleView(1)->setCurrentTab(1);
	view.setViewType(RightView::kCloud, true);
	ASSERT_EQ(view.viewType(), RightView::kCloud);
	// Stopped by hand, so that the progress seen after the event was started by the event.
	_home->stopProgress();
	loads = grid().loads();
	// Forgets the earlier waits, so that the count of 2500 ms waits below belongs to this event.
	waits.clear();
	_session->fireLoginEvent(Data::Login::kRecordUpdated);
	EXPECT_TRUE(progressShown());
	// The progress shows at once while the list is left alone until the wait is over.
	EXPECT_EQ(grid().loads(), loads);
	EXPECT_EQ(waits.count(2500), 1);
	ASSERT_TRUE(SpinUntil([&] { return grid().loads() > loads; }));
	EXPECT_EQ(grid().kind(), 2);
	EXPECT_FALSE(progressShown());

	// A right side gone before the delayed step drops it.
	{
		// Built only to be destroyed inside the delay, with its delayed step still pending.
		auto page = std::make_unique<HomePage>(nullptr);
		page->rightView().setViewType(RightView::kPrint, false);
		_session->fireLoginEvent(Data::Login::kRecordUpdated);
	}
	// Gives that step time to come due. No result is checked: it must simply not touch the
	// destroyed page.
	QTest::qWait(100);
}

TEST_F(HomePageSuite, TickingCardsDrivesTheBatchBar) {
	showCards(3);
	auto &view = right();
	const auto bar = view.bottomView();
	const auto items = grid().items();

	tick(items[0]);
	EXPECT_EQ(view.selectedCount(), 1);
	EXPECT_FALSE(bar->isHidden());
	EXPECT_EQ(bar->text(), "1 items selected");
	// The first tick puts the other cards into check-box mode too, so that they can be ticked
	// directly.
	for (const auto item : items) {
		EXPECT_TRUE(item->isViewCheckbox());
	}
	tick(items[1]);
	EXPECT_EQ(bar->text(), "2 items selected");
	// Two ticks out of three cards must not mark the box for all.
	EXPECT_FALSE(bar->allChecked());

	// Unticking the last ticked card leaves check-box mode.
	tick(items[1]);
	tick(items[0]);
	EXPECT_EQ(view.selectedCount(), 0);
	EXPECT_TRUE(bar->isHidden());
	for (const auto item : items) {
		EXPECT_FALSE(item->isViewCheckbox());
	}

	// Select all skips a template open in a tab; select none keeps the bar.
	tick(items[0]);
	// Set by hand; no tab is opened here. A template that is being edited must not be selected for
	// deletion along with the rest.
	items[2]->setOpened(true);
	bar->selectAllBox()->repaint();
	QTest::mouseClick(
		bar->selectAllBox(),
		Qt::LeftButton,
		{},
		bar->selectAllBox()->rect().center());
	EXPECT_EQ(view.selectedCount(), 2);
	EXPECT_TRUE(items[0]->isChecked());
	EXPECT_TRUE(items[1]->isChecked());
	EXPECT_FALSE(items[2]->isChecked());
	// Cancel unticks the cards and sets the count back, so that a later selection starts from 0.
	QTest::mouseClick(bar->cancelButton(), Qt::LeftButton);
	EXPECT_EQ(view.selectedCount(), 0);
	EXPECT_EQ(bar->text(), "0 items selected");
	EXPECT_TRUE(bar->isHidden());
	EXPECT_FALSE(bar->allChecked());
	EXPECT_FALSE(items[0]->isChecked());
}

TEST_F(HomePageSuite, UntickWithoutTickReadsZero) {
	showCards(1);
	// Calls the handler while the box is not ticked, which reads as an untick that no tick came
	// before. The count has to stay at 0 and not become -1.
	grid().items()[0]->checkBtnClicked();
	EXPECT_EQ(right().selectedCount(), 0);
	EXPECT_EQ(right().bottomView()->text(), "0 items selected");
	EXPECT_TRUE(right().bottomView()->isHidden());
}

TEST_F(HomePageSuite, BatchDeleteTellsHowTheDeletesWent) {
	auto toasts = ToastRecorder();
	auto waits = ScopedWaits(10);
	showCards(3);
	auto &view = right();
	auto items = grid().items();
	tick(items[0]);
	tick(items[2]);
	// The id of the one card left unticked, which must be the only row to survive.
	const auto kept = items[1]->record().id;
	auto loads = grid().loads();

	// Goes past the question and takes the step after OK. false is the state of the box that asks
	// to delete the templates as well.
	view.bottomView()->confirmDelete(false);
	ASSERT_EQ(toasts.shown.size(), 1U);
	EXPECT_EQ(toasts.shown[0].text, "Operation Succeeded");
	EXPECT_EQ(toasts.shown[0].type, Ui::Toast::Normal);
	EXPECT_EQ(view.selectedCount(), 0);
	EXPECT_FALSE(progressShown());
	const auto rows = SharedDatabase().getAllObjects<RecentlyUsed>(kTable);
	ASSERT_EQ(rows.size(), 1U);
	EXPECT_EQ(int(rows[0].id), kept);
	// The list is loaded at once and again after 200 ms, so the second load has to be awaited
	// separately.
	EXPECT_EQ(grid().loads(), loads + 1);
	EXPECT_EQ(waits.count(200), 1);
	ASSERT_TRUE(SpinUntil([&] { return grid().loads() == loads + 2; }));

	// A row gone meanwhile: the delete failed, and the toast says so.
	_session->initRecentlyUsed(QString());
	view.setViewType(RightView::kRecent, true);
	ASSERT_EQ(grid().cardCount(), 1);
	tick(grid().items()[0]);
	// The row goes behind the page's back. The card is still shown and ticked, but its delete
	// finds nothing.
	SharedDatabase().deleteObjects(kTable);
	toasts.shown.clear();
	view.bottomView()->confirmDelete(false);
	ASSERT_EQ(toasts.shown.size(), 1U);
	EXPECT_EQ(toasts.shown[0].text, "Operation Failed");
	EXPECT_EQ(toasts.shown[0].type, Ui::Toast::Failure);
	EXPECT_EQ(view.selectedCount(), 0);
	EXPECT_EQ(_tabs->count(), 0);
}

namespace {

constexpr auto kAdd = "/savedTemplate/add";
constexpr auto kCloudList = "/savedTemplate/listTemplate";
constexpr auto kBody = "{\"templateName\":\"Shelf\",\"json\":\"e30=\"}";

// A user signed in through the account script while the home page shows.
class HomePageSignedIn : public HomePageSuite {
protected:
	void SetUp() override {
		// The request timeouts are left out of ScopedWaits' changes, so that a reply from the
		// server has its normal time to arrive.
		_waits.keep(Net::RestClient::kGetTimeout);
		_waits.keep(Net::RestClient::kPostTimeout);
		// Set before the base set-up starts the window. With the cloud list refused, signing in
		// adds no cards to the page.
		_server.route(kCloudList, FakeResponse::Code(500));
		HomePageSuite::SetUp();
	}

	void signInByCode() {
		ASSERT_TRUE(SignInByCode(*_session, _account));
	}

	ScopedWaits _waits = ScopedWaits(10);
	// Takes the server of the base class, which is built before the members here.
	FakeAccount _account = FakeAccount(_server);

};

} // namespace

TEST_F(HomePageSignedIn, SignInTurnsThePageAndAnotherAccountHidesTheEntry) {
	auto toasts = ToastRecorder();
	// Names the fake user's mail address as a manager account until the end of the test. The entry
	// shown below depends on it.
	auto managers = ScopedEnv(
		"TAVRIO_MANAGER_ACCOUNTS",
		_account.user().email.toUtf8());
	ASSERT_TRUE(_main->isHomePageShown());
	signInByCode();
	ASSERT_TRUE(SpinUntil([&] { return _home->leftView().manageEntryShown(); }));
	ASSERT_FALSE(toasts.shown.empty());
	EXPECT_EQ(toasts.shown[0].text, "Login Successful");
	EXPECT_EQ(toasts.shown[0].anchor, right().topView());
	EXPECT_TRUE(right().topView()->avatarShown());
	EXPECT_TRUE(right().noDataView()->loginState());

	// Another account, no manager: hidden from the login's start on.
	auto user = _account.user();
	user.userId = 4712;
	user.email = "bob@tavrio.test";
	user.phone = "15500000002";
	_account.setUser(user);
	// Fired by hand before the second sign-in, to prove that the entry goes at the start of the
	// login and not when the new account is known.
	_session->fireLoginEvent(Data::Login::kLoginStarted);
	EXPECT_FALSE(_home->leftView().manageEntryShown());
	signInByCode();
	// The avatar alone could still be that of the first account, so the address of the second one
	// is awaited with it.
	ASSERT_TRUE(SpinUntil([&] {
		return right().topView()->avatarShown()
			&& _session->userInfo().email == "bob@tavrio.test";
	}));
	// Leaves time for the entry to come back late, which would be wrong for this account.
	QTest::qWait(50);
	EXPECT_FALSE(_home->leftView().manageEntryShown());
}

TEST_F(HomePageSignedIn, SaveResultsToastOverTheMainWidget) {
	signInByCode();
	auto toasts = ToastRecorder();
	auto events = std::vector<std::tuple<int, int, int, int>>();
	// Declared after the vector it fills, so it is destroyed first and ends the subscription while
	// the vector still exists.
	auto lifetime = rpl::lifetime();
	_session->saveEvents(
	) | rpl::with_next([&](std::tuple<int, int, int, int> event) {
		events.push_back(event);
	}, lifetime);
	// A kind of save with the server's reply, and the toast and reload that must follow. An empty
	// text means that no toast is expected.
	struct Case {
		const char *what = "";
		int kind = 0;
		bool report = false;
		FakeResponse reply;
		QString text;
		Ui::Toast::IconType type = Ui::Toast::Plain;
		bool reload = false;
	};
	const auto limit = QString("Cloud templates limited to 50 entries!");
	// The text starts with a zero-width space, which the comparison has to contain as well.
	const auto saved = QString::fromUtf8("\u200BSaved successfully");
	const auto id = FakeResponse::Reply(json11::Json::object{
		{ "templateId", 8 },
	});
	const auto full = FakeResponse::Code(Data::Login::kCloudQuotaFull);
	// The report flag turns the plain save into an upload with its own wording. Copies reload the
	// grid even when they were refused; plain saves never do.
	const auto cases = std::vector<Case>{
		{ "save", 10, false, id, saved, Ui::Toast::Success, false },
		{ "save over quota", 10, false, full, limit, Ui::Toast::Normal },
		{ "save refused", 10, false, FakeResponse::Code(500), "Save Failed",
			Ui::Toast::Failure },
		{ "upload", 10, true, id, "Upload Successful!", Ui::Toast::Success },
		{ "copy", 11, false, id, "Operation Succeeded", Ui::Toast::Success,
			true },
		{ "copy over quota", 11, false, full, limit, Ui::Toast::Normal, true },
		{ "copy refused", 11, false, FakeResponse::Code(500),
			"Operation Failed", Ui::Toast::Failure, true },
		{ "another kind", 12, false, id, QString(), Ui::Toast::Plain },
	};
	for (const auto &c : cases) {
		events.clear();
		toasts.shown.clear();
		_server.route(kAdd, c.reply);
		// Started by hand, so that the check after the reply proves that the save's end stopped
		// it.
		_home->startProgress();
		const auto reloads = grid().reloads();
		_session->savedTemplate(
			true, -1, kBody, c.report, false, false, c.kind, false, nullptr);
		ASSERT_TRUE(SpinUntil([&] { return !events.empty(); })) << c.what;
		EXPECT_FALSE(progressShown()) << c.what;
		EXPECT_EQ(grid().reloads(), reloads + (c.reload ? 1 : 0)) << c.what;
		// Text, type and anchor have to match in the same toast. Other toasts shown meanwhile do
		// not disturb the count.
		const auto shown = std::count_if(
			toasts.shown.begin(),
			toasts.shown.end(),
			[&](const ToastRecorder::Shown &toast) {
				return toast.text == c.text
					&& toast.type == c.type
					&& toast.anchor == _main;
			});
		EXPECT_EQ(shown, c.text.isEmpty() ? 0 : 1) << c.what;
	}
}

TEST_F(HomePageSignedIn, SavedRowTakesItsIdButNoTabIsTouched) {
	signInByCode();
	auto toasts = ToastRecorder();
	const auto first = open(CustomDocument("first"));
	const auto second = open(CustomDocument("second"));
	ASSERT_NE(first, nullptr);
	ASSERT_NE(second, nullptr);
	auto &other = *second->labelScene()->labelTemplate();
	// Gives the tab that will be in front a state that a wrongly addressed reply would visibly
	// change.
	other.setStorageKind(Graphics::StorageKind::Unsaved);
	const auto otherId = other.templateId();
	// Stands for the row written when a save begins: in the cloud, but without the template's id
	// and its user, which only the reply can fill in.
	auto placeholder = RecentlyUsed();
	placeholder.isAutoIncrement = true;
	placeholder.isCloud = true;
	placeholder.templateName = "Shelf";
	ASSERT_TRUE(SharedDatabase().insertObject(kTable, placeholder));
	const auto row = int(placeholder.lastInsertedRowID);

	// The reply comes while the other tab is in front.
	auto delayed = FakeResponse::Reply(json11::Json::object{
		{ "templateId", 9 },
	});
	// Long enough for the test to change tabs between the request and its reply.
	delayed.delayMs = 300;
	_server.route(kAdd, delayed);
	// The save is sent with the first tab in front, and the second is brought forward before the
	// reply. A reply applied to the current tab would hit the second one.
	_main->tabBar()->tabBar()->setCurrentIndex(0);
	_session->savedTemplate(
		true, row, kBody, false, false, false, 0, false, nullptr);
	_main->tabBar()->tabBar()->setCurrentIndex(1);
	ASSERT_EQ(_tabs->currentView(), second);
	ASSERT_TRUE(SpinUntil([&] {
		return std::any_of(
			toasts.shown.begin(),
			toasts.shown.end(),
			[](const ToastRecorder::Shown &toast) {
				// Compared by its end, because the text begins with a zero-width space.
				return toast.text.endsWith("Saved successfully");
			});
	}));
	EXPECT_EQ(other.templateId(), otherId);
	EXPECT_EQ(other.storageKind(), Graphics::StorageKind::Unsaved);
	// The row is found by the id that was handed to the save, which ties the reply to its row
	// whichever tab is in front.
	const auto stored = SharedDatabase().getFirstObject<RecentlyUsed>(
		kTable,
		Database::Sql::Col("id") == int64(row));
	ASSERT_TRUE(stored.has_value());
	EXPECT_EQ(int(stored->templateId), 9);
	EXPECT_EQ(stored->userId, _account.user().userId);
}


namespace {

using GridView = RightView::GridView;
using NoDataView = RightView::NoDataView;

constexpr auto kFeedbackPath = "/feedback/v2/addFeedback";
constexpr auto kSearchPath = "/template/search";

[[nodiscard]] QString CardName(GridView::TemplateItem *item) {
	return QString::fromStdString(item->record().templateName);
}

// The grid at a content width, laid out as the right side lays it.
void SetContentWidth(GridView &grid, int width) {
	grid.setFixedWidth(width + GridView::kScrollMargin);
	QCoreApplication::processEvents();
}

// Gives null when the installed task is of another class, which the tests check before using it.
[[nodiscard]] std::shared_ptr<Dialog::LabelListTask> ListTask() {
	return std::dynamic_pointer_cast<Dialog::LabelListTask>(
		Data::Login::installedListTask());
}

} // namespace

TEST_F(HomePageSuite, GridShowsCardsNewestFirstAndReflows) {
	showCards(5);
	auto &view = right();
	EXPECT_FALSE(view.gridView()->isHidden());
	EXPECT_TRUE(view.noDataView()->isHidden());
	EXPECT_EQ(view.bottomView()->text(), "0 items selected");

	// Sets a width and checks the columns, the card size and the place of each card. With five
	// cards the first is card4, the newest. In three columns the card with index 4 lies in row 4 /
	// 3 = 1 and column 4 % 3 = 1.
	const auto check = [&](int width, int columns, int w, int h) {
		SetContentWidth(grid(), width);
		EXPECT_EQ(grid().content()->width(), width);
		EXPECT_EQ(grid().columns(), columns) << width;
		EXPECT_EQ(grid().itemWidth(), w) << width;
		EXPECT_EQ(grid().itemHeight(), h) << width;
		const auto items = grid().items();
		for (auto i = 0; i != int(items.size()); ++i) {
			EXPECT_EQ(CardName(items[i]), "card" + QString::number(4 - i));
			EXPECT_EQ(items[i]->index(), i);
			EXPECT_EQ(
				grid().cellOf(items[i]),
				std::make_pair(i / columns, i % columns)) << width;
			EXPECT_EQ(items[i]->size(), QSize(w, h)) << width;
			EXPECT_FALSE(items[i]->moreButton()->isHidden());
		}
	};
	check(1000, 3, 316, 233);
	const auto first = grid().items()[0];
	const auto dark = QColor(0x1F, 0x21, 0x24);
	const auto area = [&](QWidget *widget) {
		return QRect(widget->mapTo(&grid(), QPoint()), widget->size());
	};
	CheckWidgetShot(grid(), "home_grid_1000", grid().size(), {
		{ CardName(first), "card4", dark, area(first) },
	});
	check(2000, 6, 312, 230);
	CheckWidgetShot(grid(), "home_grid_2000", grid().size(), {
		{ CardName(grid().items()[4]), "card0", dark, area(grid().items()[4]) },
	});
	// The same column count only resizes; a narrow grid keeps three.
	check(1990, 6, 310, 229);
	check(300, 3, 83, 61);
	// A content width below zero ends as 0, and the grid still keeps three columns.
	SetContentWidth(grid(), -13);
	EXPECT_EQ(grid().content()->width(), 0);
	EXPECT_EQ(grid().columns(), 3);

	// Scrolled down, the top shadow shows over the cards.
	SetContentWidth(grid(), 1000);
	// Five cards in three columns make two rows of 233, at least 466 high. A grid of 320 therefore
	// has something to scroll.
	grid().setFixedHeight(320);
	QCoreApplication::processEvents();
	const auto bar = grid().scrollArea()->verticalScrollBar();
	ASSERT_GT(bar->maximum(), 40);
	bar->setValue(40);
	EXPECT_FALSE(grid().shadow()->isHidden());
	EXPECT_EQ(grid().shadow()->width(), grid().width());
	CheckWidgetShot(grid(), "home_grid_scrolled", grid().size(), {});
	bar->setValue(0);
	EXPECT_TRUE(grid().shadow()->isHidden());
}

TEST_F(HomePageSuite, EmptyStatesTellWhatIsMissing) {
	// kind is the code of the empty state's text and not a view type: the cloud list, for
	// instance, is view type 2 but text 3.
	struct Case {
		int kind = 0;
		bool signedIn = false;
		QString title;
		bool login = false;
		bool feedback = false;
	};
	// Kind 1 comes again right after 8, to show that the feedback button and the hint go away with
	// the next text.
	const auto cases = std::vector<Case>{
		{ 1, false, "No records yet" },
		{ 2, false, "No local templates saved yet" },
		{ 3, false, "Login to view saved cloud templates", true },
		{ 3, true, "No cloud templates saved yet" },
		{ 4, false, "Login to view print history", true },
		{ 4, true, "No data available" },
		{ 8, false, "No results found.", false, true },
		{ 1, false, "No records yet" },
		{ 0, false, "No records yet" },
		{ 5, true, "No records yet" },
		{ 6, false, "No records yet" },
		{ 7, false, "No records yet" },
	};
	auto empty = NoDataView(nullptr, true);
	empty.resize(600, 520);
	empty.show();
	for (const auto &c : cases) {
		const auto name = QString("home_empty_%1_%2"
			).arg(c.kind
			).arg(c.signedIn ? "in" : "out");
		if (c.signedIn) {
			signIn(4711);
		} else {
			// Without a token the view counts as signed out, which is enough to choose between the
			// two texts of kinds 3 and 4.
			_session->setToken(QString());
		}
		empty.setLabelTxt(c.kind);
		EXPECT_EQ(empty.title(), c.title) << name.toStdString();
		EXPECT_EQ(!empty.loginButton()->isHidden(), c.login) << name.toStdString();
		EXPECT_EQ(!empty.feedbackButton()->isHidden(), c.feedback)
			<< name.toStdString();
		EXPECT_EQ(!empty.hint()->isHidden(), c.feedback) << name.toStdString();
		// The picture is fitted to the label's size of the moment.
		const auto pixmap = empty.picture()->pixmap(Qt::ReturnByValue);
		if (!pixmap.isNull()) {
			// The pixmap holds device pixels: 400 of them at a ratio of 2 are 200 in the label's
			// measure.
			EXPECT_EQ(
				pixmap.size() / pixmap.devicePixelRatio(),
				empty.picture()->size());
		}
		QCoreApplication::processEvents();
		CheckWidgetShot(empty, name, empty.size(), {});
	}
	_session->setToken(QString());

	// "Go to Login": every layer replaced on the home page, the dialog
	// kept below inside one.
	const auto installed = HomePage::dialogs();
	auto options = std::vector<int>();
	// A copy of the installed dialogs with the login replaced, so the other entries keep working
	// while the requests are recorded.
	auto recording = installed;
	recording.login = [&](int option) { options.push_back(option); };
	HomePage::SetDialogs(recording);
	auto inDialog = NoDataView(nullptr, false);
	for (const auto view : { &empty, &inDialog }) {
		view->setLabelTxt(3);
		// Raises the button's signal directly, so the second view, which is never shown, can be
		// tested the same way.
		view->loginButton()->clicked(Qt::NoModifier, Qt::LeftButton);
	}
	EXPECT_EQ(options, (std::vector<int>{ 1, 2 }));
	// The installed dialogs are put back before the last step, which opens the real login dialog.
	HomePage::SetDialogs(installed);
	empty.loginButton()->clicked(Qt::NoModifier, Qt::LeftButton);
	EXPECT_NE(topDialog<Dialog::Login>(), nullptr);
	Dialog::hideDialog();
	ASSERT_TRUE(SpinUntil([&] { return topDialog<Dialog::Login>() == nullptr; }));
}

TEST_F(HomePageSuite, EmptyListsShowTheEmptyStateUntilCardsCome) {
	auto &view = right();
	view.setViewType(RightView::kMine, true);
	EXPECT_FALSE(view.noDataView()->isHidden());
	EXPECT_TRUE(view.gridView()->isHidden());
	// The text code 2 belongs to local templates, while the page itself is view type 1.
	EXPECT_EQ(view.noDataView()->labelKind(), 2);
	EXPECT_EQ(view.noDataView()->title(), "No local templates saved yet");

	// With a search text the empty state reads the generic text.
	view.setViewType(RightView::kRecent, false);
	// No row matches, since the table is empty. The point is the text: after a search the page
	// must not claim that there are no records yet.
	grid().initData(RightView::kRecent, "zz", GridView::NoFilter());
	EXPECT_EQ(view.noDataView()->labelKind(), 0);
	EXPECT_TRUE(grid().searched());

	// The next load with cards turns the page back.
	insert({ 0, false, "back" });
	grid().initData(RightView::kRecent, QString(), GridView::NoFilter());
	EXPECT_TRUE(view.noDataView()->isHidden());
	EXPECT_FALSE(view.gridView()->isHidden());
	// The kind of the list is back as well, so a later reload asks for the Recent list again.
	EXPECT_EQ(view.viewType(), RightView::kRecent);
	ASSERT_EQ(grid().cardCount(), 1);

	// A search narrows the cards.
	insert({ 0, false, "other" });
	// Of the two names, back and other, only the second contains the text.
	grid().searchTemplate("oth");
	ASSERT_EQ(grid().cardCount(), 1);
	EXPECT_EQ(CardName(grid().items()[0]), "other");
	grid().searchTemplate(QString());
	EXPECT_EQ(grid().cardCount(), 2);
	EXPECT_FALSE(grid().searched());
}

TEST_F(HomePageSuite, EmptyStateKeepsItsTitleBelowThePictureInASmallWindow) {
	auto &view = right();
	view.setViewType(RightView::kRecent, true);
	const auto empty = view.noDataView();
	ASSERT_FALSE(empty->isHidden());
	QCoreApplication::processEvents();
	// With room to spare the state takes the list's height.
	EXPECT_EQ(empty->height(), view.gridView()->height());

	// The window's smallest size leaves the list less than the state
	// needs: the bottom cuts it off, the title stays below the picture.
	_main->window()->resize(860, 600);
	QCoreApplication::processEvents();
	const auto picture = empty->picture()->geometry();
	const auto title = empty->titleLabel()->geometry();
	EXPECT_GE(title.top(), picture.bottom());
	EXPECT_GE(empty->height(), title.bottom());
}

TEST_F(HomePageSuite, EmptyIndustryPageSendsItsFeedback) {
	auto toasts = ToastRecorder();
	auto waits = ScopedWaits(10);
	waits.keep(Net::RestClient::kPostTimeout);
	_server.route(kFeedbackPath, FakeResponse::Code(200));
	auto &view = right();
	view.setViewType(RightView::kIndustry, true);
	_home->stopProgress();
	// The industry list has an empty view inside the grid, so the grid stays visible and the
	// page's own empty state is not used.
	const auto own = grid().noDataView();
	EXPECT_FALSE(own->isHidden());
	EXPECT_FALSE(view.gridView()->isHidden());
	EXPECT_EQ(own->title(), "No results found.");
	EXPECT_FALSE(own->feedbackButton()->isHidden());
	// The feedback is filled in from the search. No text, category or size was chosen, so each of
	// the three is named as missing.
	EXPECT_EQ(
		own->feedbackText,
		QString::fromUtf8("搜索模板无结果，搜索内容：无，分类：无，尺寸：无。"));
	EXPECT_FALSE(grid().categoryStrip()->isHidden());
	EXPECT_GE(grid().categoryStrip()->height(), 44);
	ASSERT_FALSE(grid().categoryButtons().empty());
	EXPECT_EQ(grid().categoryButtons()[0]->text(), "All");
	const auto all = grid().categoryButtons()[0];
	QCoreApplication::processEvents();
	EXPECT_TRUE(all->isVisible());
	// The button's rectangle is moved into the grid's coordinates, so a button cut off by the
	// grid's edge fails here. The message gives the geometry.
	EXPECT_TRUE(grid().rect().contains(
		QRect(all->mapTo(&grid(), QPoint()), all->size())))
		<< all->geometry().x() << "," << all->geometry().y() << " "
		<< all->width() << "x" << all->height() << " strip "
		<< grid().categoryStrip()->geometry().y() << " "
		<< grid().categoryStrip()->height();
	const auto dark = QColor(0x1F, 0x21, 0x24);
	CheckWidgetShot(grid(), "home_industry_empty", grid().size(), {});

	// A text that needs escaping stays valid JSON in the server's order.
	own->feedbackText = "say \"hi\" \\ back\nnext";
	// The printer's name below begins with this type's name, which is how the body comes to carry
	// machine type 5.
	Data::Manager::instance()->machineType().setMachineTypes({
		Data::MachineType::Item{ 5, "", "PLH05", 0, QString() },
	});
	auto printer = Graphics::FeedbackPrinter();
	const auto printerName = QByteArray("PLH05-0042");
	std::memcpy(printer.name.data(), printerName.data(), printerName.size());
	for (const auto connected : { false, true }) {
		printer.connected = connected;
		// The lambda holds a copy of the printer, so the source has to be installed again in each
		// round after the connected flag has changed.
		Graphics::SetFeedbackPrinterSource([=] { return printer; });
		const auto body = own->feedbackBody();
		auto error = std::string();
		const auto json = json11::Json::parse(body.toStdString(), error);
		ASSERT_TRUE(error.empty()) << body.toStdString();
		EXPECT_EQ(json["feedbackContent"].string_value(), "say \"hi\" \\ back\nnext");
		EXPECT_LE(QString::fromStdString(
			json["systemVersion"].string_value()).size(), 49);
		EXPECT_EQ(
			json["machineSn"].string_value(),
			connected ? "PLH05-0042" : "");
		// Starts at -1 so that a key at position 0 would still count as later. A missing key gives
		// -1 as well and fails, because it is not greater than the last position.
		auto at = -1;
		for (const auto key : {
				"languageType", "email", "nickname", "platform",
				"systemType", "appVersion", "systemVersion",
				"feedbackContent", "feedbackImage", "machineSn" }) {
			const auto next = body.indexOf(QByteArray("\"") + key + "\"");
			EXPECT_GT(next, at) << key;
			at = next;
		}
		if (connected) {
			EXPECT_EQ(json["machineType"].int_value(), 5);
			// The type stands last in the body and is left out altogether while no printer is
			// connected.
			EXPECT_TRUE(body.endsWith("\"machineType\": 5}"));
		} else {
			EXPECT_TRUE(json["machineType"].is_null());
		}
	}
	// Takes the test's printer out again, so that later feedback does not carry it.
	Graphics::SetFeedbackPrinterSource(nullptr);

	// A refused post keeps the button and the text.
	_server.route(kFeedbackPath, FakeResponse::Code(500));
	// The click returns after the reply has been handled, so the toast is checked without waiting.
	QTest::mouseClick(own->feedbackButton(), Qt::LeftButton);
	ASSERT_EQ(toasts.shown.size(), 1U);
	EXPECT_EQ(toasts.shown[0].text, "Operation Failed");
	EXPECT_FALSE(own->feedbackButton()->isDisabled());
	EXPECT_EQ(own->title(), "No results found.");

	_server.route(kFeedbackPath, FakeResponse::Code(200));
	const auto before = _server.hits(kFeedbackPath);
	QTest::mouseClick(own->feedbackButton(), Qt::LeftButton);
	ASSERT_EQ(_server.hits(kFeedbackPath), before + 1);
	const auto request = _server.last(kFeedbackPath);
	ASSERT_NE(request, nullptr);
	// The request is compared in its deciphered form, which the fake server keeps beside what was
	// sent.
	ASSERT_TRUE(request->deciphered.has_value());
	auto error = std::string();
	const auto sent = json11::Json::parse(
		request->deciphered->toStdString(),
		error);
	ASSERT_TRUE(error.empty());
	EXPECT_EQ(sent["feedbackContent"].string_value(), "say \"hi\" \\ back\nnext");
	EXPECT_EQ(own->title(), "Feedback sent");
	EXPECT_EQ(own->feedbackButton()->text(), "Feedback Sent");
	EXPECT_TRUE(own->feedbackButton()->isDisabled());
	CheckWidgetShot(grid(), "home_industry_feedback_sent", grid().size(), {
		{ own->title(), "Feedback sent", dark, QRect(
			own->mapTo(&grid(), QPoint()),
			own->size()) },
	});

	// The next empty result offers Feedback again.
	own->setLabelTxt(8);
	EXPECT_EQ(own->feedbackButton()->text(), "Feedback");
	EXPECT_FALSE(own->feedbackButton()->isDisabled());
	own->setLabelTxt(1);
	EXPECT_TRUE(own->feedbackButton()->isHidden());
	EXPECT_TRUE(own->hint()->isHidden());
}

TEST_F(HomePageSuite, BatchBarAsksBeforeDeleting) {
	showCards(5);
	auto &view = right();
	const auto bar = view.bottomView();
	auto selects = std::vector<bool>();
	auto deletes = std::vector<bool>();
	// Declared after both vectors, so the subscriptions end before the vectors they write to are
	// destroyed.
	auto lifetime = rpl::lifetime();
	bar->selectAllRequests() | rpl::with_next([&](bool on) {
		selects.push_back(on);
	}, lifetime);
	bar->deleteRequests() | rpl::with_next([&](bool with) {
		deletes.push_back(with);
	}, lifetime);

	// The box follows the numbers, ticked at 3 of 3 and not at 2 of 3. Setting it this way must
	// not send a request to select, or the cards would be changed by their own count.
	bar->setNumber(3, 3);
	EXPECT_TRUE(bar->allChecked());
	bar->setNumber(2, 3);
	EXPECT_FALSE(bar->allChecked());
	EXPECT_TRUE(selects.empty());

	const auto items = grid().items();
	for (const auto i : { 0, 2, 4 }) {
		tick(items[i]);
	}
	EXPECT_EQ(bar->text(), "3 items selected");
	QCoreApplication::processEvents();
	CheckWidgetShot(*bar, "home_batch_bar", bar->size(), {
		{ bar->text(), "3 items selected", QColor(0x1F, 0x21, 0x24), {} },
	});

	// The question the bar asks for each list kind. An empty box text means that the question has
	// no check box.
	struct Case {
		int kind = 0;
		QString heading;
		QString text;
		QString box;
	};
	const auto cases = std::vector<Case>{
		{ 0, "Delete Record",
			"After deletion, the file will no longer appear in the list",
			"Delete Template as Well" },
		{ 1, "Delete Template",
			"Confirm deletion of selected template? This cannot be undone.", QString() },
		{ 2, "Delete Template",
			"Confirm deletion of selected template? This cannot be undone.", QString() },
		{ 3, "Delete Print Record",
			"Confirm deletion of selected print record? This cannot be undone.", QString() },
	};
	for (const auto &c : cases) {
		bar->setListKind(c.kind);
		// Cancel hid the bar in the round before, and a click on its button needs it visible.
		bar->show();
		QTest::mouseClick(bar->deleteButton(), Qt::LeftButton);
		const auto confirm = topDialog<Dialog::Confirm>();
		ASSERT_NE(confirm, nullptr) << c.kind;
		EXPECT_EQ(confirm->args().text, c.heading);
		EXPECT_EQ(confirm->args().subText, c.text);
		EXPECT_EQ(confirm->args().checkBoxText, c.box);
		// Emptied right before Cancel, so the list holds what Cancel alone asked for: one request
		// to untick the cards.
		selects.clear();
		PressButton(*topLayer(), "Cancel");
		EXPECT_EQ(selects, std::vector<bool>{ false }) << c.kind;
		EXPECT_TRUE(bar->isHidden());
		EXPECT_FALSE(bar->allChecked());
		ASSERT_TRUE(SpinUntil([&] {
			return topDialog<Dialog::Confirm>() == nullptr;
		}));
	}
	// Four questions were cancelled, and none of them may have asked for a delete.
	EXPECT_TRUE(deletes.empty());

	// OK hands the box's state on.
	bar->setListKind(1);
	bar->show();
	QTest::mouseClick(bar->deleteButton(), Qt::LeftButton);
	ASSERT_NE(topDialog<Dialog::Confirm>(), nullptr);
	PressButton(*topLayer(), "OK");
	EXPECT_EQ(deletes, std::vector<bool>{ false });
	ASSERT_TRUE(SpinUntil([&] {
		return topDialog<Dialog::Confirm>() == nullptr;
	}));
}

TEST_F(HomePageSuite, CloudSearchAsksTheServerWithTheToken) {
	auto waits = ScopedWaits(10);
	waits.keep(Net::RestClient::kGetTimeout);
	// A valid answer with an empty list, so the count afterwards reads 0 and not the -1 of a
	// signed-out user.
	_server.route(kSearchPath, FakeResponse::Ok(
		R"({"code":200,"data":{"total":0,"list":[]}})"));
	auto &view = right();
	view.middleView(1)->setCurrentTab(1);
	view.setViewType(RightView::kMine, false);

	// Nobody signed in: nothing is sent, the count reads -1.
	grid().initData(RightView::kCloud, "box", GridView::NoFilter());
	EXPECT_EQ(_server.hits(kSearchPath), 0);
	EXPECT_EQ(view.middleView(1)->cloudTemplateNum(), -1);

	signIn(4711);
	// Characters with a meaning in a query: an unescaped & would end the value, # would cut the
	// address, and + would be read as a space.
	const auto text = QString("a&b=c+d #x");
	grid().initData(RightView::kCloud, text, GridView::NoFilter());
	ASSERT_EQ(_server.hits(kSearchPath), 1);
	const auto request = _server.last(kSearchPath);
	ASSERT_NE(request, nullptr);
	EXPECT_EQ(request->queryItem("searchKeys"), text);
	EXPECT_FALSE(request->queryItem("languageType").isEmpty());
	EXPECT_EQ(request->header("Authorization"), "fake-session-HOME");
	// The plus sign of the text must have been escaped, and the space must not have been written
	// as a plus either.
	EXPECT_FALSE(request->query.contains('+'));
	EXPECT_EQ(view.middleView(1)->cloudTemplateNum(), 0);
	EXPECT_FALSE(progressShown());
	_session->setToken(QString());
}

TEST_F(HomePageSuite, NoticesRenameCardsAndLoadPreviews) {
	auto waits = ScopedWaits(10);
	showCards(3);
	// Every card's preview, one per tick, in order.
	ASSERT_TRUE(SpinUntil([&] {
		const auto items = grid().items();
		return std::all_of(items.begin(), items.end(), [](auto item) {
			return item->previewLoads() == 1;
		});
	}));
	// The timer stops once the last card has been read. The following steps need it idle, so that
	// new reads come from their own events.
	ASSERT_TRUE(SpinUntil([&] { return !grid().previewTimer()->isActive(); }));
	EXPECT_EQ(grid().previewIndex(), 0);
	EXPECT_GE(waits.count(GridView::kPreviewTick), 3);

	// A downloaded preview from the worker reaches its card on ours.
	const auto task = ListTask();
	ASSERT_NE(task, nullptr);
	// Fired from another thread, as a download's end would be. After the join the events are all
	// queued, though not yet handled.
	auto worker = std::thread([&] {
		// Of the four events just this one may reach a card. The second reports a failed download,
		// the third belongs to another kind of list, and the fourth points past the last card.
		task->downloadEvents.fire({ 2, 1, 0, "one.png" });
		task->downloadEvents.fire({ 2, 2, -1, "two.png" });
		task->downloadEvents.fire({ 1, 0, 0, "zero.png" });
		task->downloadEvents.fire({ 2, 99, 0, "far.png" });
	});
	worker.join();
	ASSERT_TRUE(SpinUntil([&] {
		return grid().items()[1]->previewLoads() == 2;
	}));
	// Runs what is left in the queue, so that a wrong read of the other cards would be seen below.
	QCoreApplication::processEvents();
	EXPECT_EQ(grid().items()[0]->previewLoads(), 1);
	EXPECT_EQ(grid().items()[2]->previewLoads(), 1);

	// A finished rename names its card and reloads a second later.
	const auto item = grid().items()[1];
	const auto id = item->record().id;
	waits.clear();
	// The first notice names a row that has no card, the second reports a rename that failed.
	// Neither may start the wait before a reload.
	Global::setGeneralNotificationEvents(2, 1, id + 1000, "nobody");
	Global::setGeneralNotificationEvents(2, 0, id, "nobody");
	QCoreApplication::processEvents();
	EXPECT_EQ(waits.count(1000), 0);
	const auto reloads = grid().reloads();
	Global::setGeneralNotificationEvents(2, 1, id, "renamed");
	ASSERT_TRUE(SpinUntil([&] { return CardName(item) == "renamed"; }));
	EXPECT_EQ(waits.count(1000), 1);
	ASSERT_TRUE(SpinUntil([&] { return grid().reloads() == reloads + 1; }));

	// The menu's Rename opens the dialog only for a card.
	grid().renameRequested(nullptr, id, 1, "renamed");
	EXPECT_EQ(topDialog<Dialog::RenameLabel>(), nullptr);
	// Looked up again, because the reload has filled the grid anew since the earlier card was
	// taken.
	const auto card = grid().items()[1];
	grid().renameRequested(card, card->record().id, 1, CardName(card));
	const auto dialog = topDialog<Dialog::RenameLabel>();
	ASSERT_NE(dialog, nullptr);
	EXPECT_EQ(dialog->field()->text(), CardName(card));
	Dialog::hideDialog();
	ASSERT_TRUE(SpinUntil([&] {
		return topDialog<Dialog::RenameLabel>() == nullptr;
	}));
}

TEST_F(HomePageSuite, DownloadedPreviewsReachTheirCardsOneATurn) {
	auto waits = ScopedWaits(10);
	showCards(5);
	ASSERT_TRUE(SpinUntil([&] { return !grid().previewTimer()->isActive(); }));
	// The reads of all cards together. Comparing two sums shows how many reads happened in
	// between.
	const auto loads = [&] {
		auto result = 0;
		for (const auto item : grid().items()) {
			result += item->previewLoads();
		}
		return result;
	};
	ASSERT_EQ(loads(), 5);

	// A burst of finished downloads, one card's told twice: the turn that
	// takes them reads none, and each later turn reads one card at most.
	const auto task = ListTask();
	ASSERT_NE(task, nullptr);
	// Card 1 is reported twice before anything is read, and both reports together must lead to a
	// single read.
	for (const auto index : { 0, 1, 2, 3, 4, 1 }) {
		task->downloadEvents.fire({ 2, index, 0, "shelf.png" });
	}
	// Hands the queued events to the grid without running the event loop, so the reads they ask
	// for cannot have started yet.
	crl::details::drain_main_queue();
	EXPECT_EQ(loads(), 5);
	auto previous = loads();
	// The limit of 200 turns ends the loop even if the reads never come. The wait after it then
	// reports the failure.
	for (auto turn = 0; turn != 200 && loads() < 10; ++turn) {
		QCoreApplication::processEvents();
		EXPECT_LE(loads() - previous, 1) << "turn " << turn;
		previous = loads();
	}
	ASSERT_TRUE(SpinUntil([&] { return loads() == 10; }));
	// Leaves time for a sixth read, had the repeated report been queued on its own.
	QTest::qWait(30);
	for (const auto item : grid().items()) {
		EXPECT_EQ(item->previewLoads(), 2) << CardName(item).toStdString();
	}

	// A new list drops the reads its old cards waited for.
	for (const auto index : { 0, 1, 2 }) {
		task->downloadEvents.fire({ 2, index, 0, "shelf.png" });
	}
	crl::details::drain_main_queue();
	// Loaded before any of the three reads could run. The new cards have the same positions, so a
	// read left over would show up as a second one.
	grid().initData(RightView::kRecent, QString(), GridView::NoFilter());
	ASSERT_EQ(grid().cardCount(), 5);
	ASSERT_TRUE(SpinUntil([&] { return !grid().previewTimer()->isActive(); }));
	QTest::qWait(30);
	for (const auto item : grid().items()) {
		EXPECT_EQ(item->previewLoads(), 1) << CardName(item).toStdString();
	}
}

TEST_F(HomePageSuite, CategoriesSelectOnceAndRecordTheirPress) {
	const auto task = ListTask();
	ASSERT_NE(task, nullptr);
	// The name Food appears under two ids on purpose, to show which parts go by id and which by
	// name.
	task->sceneTemplatTypes = {
		{ 3, "Food", QString() },
		{ 4, "Retail", QString() },
		{ 5, "Food", QString() },
	};
	auto &view = right();
	view.setViewType(RightView::kIndustry, true);
	_home->stopProgress();
	const auto buttons = grid().categoryButtons();
	// The three types and "All" in front: index 1 is Food with id 3, index 2 is Retail with id 4,
	// index 3 is Food with id 5.
	ASSERT_EQ(buttons.size(), 4U);
	EXPECT_EQ(buttons[0]->text(), "All");
	EXPECT_TRUE(buttons[0]->isChecked());

	// A category by id, the same one again does nothing.
	auto loads = grid().loads();
	grid().btnPressed(4, true);
	EXPECT_EQ(grid().loads(), loads + 1);
	EXPECT_EQ(grid().currentCategory(), 4);
	EXPECT_TRUE(buttons[2]->isChecked());
	EXPECT_FALSE(buttons[0]->isChecked());
	// The fourth field of the filter carries the category's name and not its id.
	EXPECT_EQ(std::get<3>(grid().filter()), "Retail");
	grid().btnPressed(4, true);
	EXPECT_EQ(grid().loads(), loads + 1);
	// Duplicate names: marked by name, so both read as chosen.
	grid().btnPressed(5, false);
	EXPECT_TRUE(buttons[3]->isChecked());
	EXPECT_TRUE(buttons[1]->isChecked());
	EXPECT_FALSE(buttons[2]->isChecked());
	EXPECT_EQ(std::get<3>(grid().filter()), "Food");
	// Without a click the guard waits for the next load: a press meanwhile
	// is ignored.
	EXPECT_TRUE(grid().busy());
	loads = grid().loads();
	QTest::mouseClick(buttons[0], Qt::LeftButton);
	EXPECT_EQ(grid().loads(), loads);
	// The load frees the guard, and the next press counts again.
	grid().reloadData();
	EXPECT_FALSE(grid().busy());
	// "All" reloads every time.
	loads = grid().loads();
	QTest::mouseClick(buttons[0], Qt::LeftButton);
	QTest::mouseClick(buttons[0], Qt::LeftButton);
	EXPECT_EQ(grid().loads(), loads + 2);
	EXPECT_TRUE(buttons[0]->isChecked());
	_home->stopProgress();
	// The task is shared with later tests, so the types put into it are taken out again.
	task->sceneTemplatTypes.clear();
}

} // namespace home_page_test

namespace home_page_test {
namespace {

// Builds the server's answer with the given number of templates. Ids start at 1 and names at
// cloud0. The index serves as the minute of the creation time, so a later row is newer, and the
// count has to stay within 60.
[[nodiscard]] QString CloudRows(int count) {
	auto rows = json11::Json::array();
	for (auto i = 0; i != count; ++i) {
		rows.push_back(json11::Json::object{
			{ "id", i + 1 },
			{ "templateId", i + 1 },
			{ "templateName", "cloud" + std::to_string(i) },
			{ "createTime", QString("2026-03-01 10:%1:00"
				).arg(i, 2, 10, QChar('0')).toStdString() },
		});
	}
	return QString::fromStdString(json11::Json(json11::Json::object{
		{ "code", 200 },
		{ "msg", "ok" },
		{ "data", json11::Json::object{
			{ "total", count },
			{ "rows", rows },
		} },
	}).dump());
}

} // namespace

TEST_F(HomePageSuite, ServerListPreviewsEndTheProgressAtTheTwentyFirst) {
	const auto task = ListTask();
	ASSERT_NE(task, nullptr);
	{
		// The list's text is shared with other threads and is touched only while the mutex is
		// held.
		const auto lock = std::lock_guard(task->listTextMutex);
		task->cloudTemplateText = CloudRows(30);
	}
	signIn(4711);
	auto &view = right();
	view.middleView(1)->setCurrentTab(1);
	view.setViewType(RightView::kCloud, true);
	ASSERT_EQ(grid().cardCount(), 30);
	EXPECT_EQ(view.middleView(1)->cloudTemplateNum(), 30);
	const auto items = grid().items();
	// The newest of the 30 rows has index 29 and comes first.
	EXPECT_EQ(CardName(items[0]), "cloud29");

	// The ticks by hand, in card order.
	const auto timer = grid().previewTimer();
	// Stopped so that the ticks below are the only ones and can be matched with their cards.
	timer->stop();
	_home->startProgress();
	for (auto i = 0; i != 30; ++i) {
		// Checked before the tick: the progress is still there when i is 20, and the 21st tick
		// ends it, so from i = 21 on it is gone.
		EXPECT_EQ(progressShown(), i <= 20) << i;
		// Raises the timer's signal by name, as its private parameter keeps it from being emitted
		// directly. The direct connection runs the handlers before the call returns.
		QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
		EXPECT_EQ(items[i]->previewLoads(), 1) << i;
		if (i + 1 < 30) {
			EXPECT_EQ(items[i + 1]->previewLoads(), 0) << i;
		}
	}
	EXPECT_FALSE(progressShown());
	EXPECT_EQ(grid().previewIndex(), 30);
	// The tick after the last card finds nothing to read and sets the index back to 0.
	QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
	EXPECT_EQ(grid().previewIndex(), 0);
	timer->stop();

	// Kinds without a list return at once and free the category guard.
	grid().btnPressed(-1, false);
	EXPECT_TRUE(grid().busy());
	grid().initData(RightView::kFeedback, "text", GridView::NoFilter());
	EXPECT_FALSE(grid().busy());
	// The call changed nothing else: the grid keeps the cloud list and its cards.
	EXPECT_EQ(grid().kind(), RightView::kCloud);
	EXPECT_EQ(grid().cardCount(), 30);

	// Selecting all skips an open card, counts and tells nobody.
	auto ticks = 0;
	auto lifetime = rpl::lifetime();
	grid().checkedChanges() | rpl::with_next([&](bool) {
		++ticks;
	}, lifetime);
	items[3]->setOpened(true);
	// 29 of the 30 cards, as the open one is left out. Unticking below covers it too and gives 30.
	EXPECT_EQ(grid().selectAll(true), 29);
	EXPECT_FALSE(items[3]->isChecked());
	EXPECT_TRUE(items[4]->isChecked());
	EXPECT_EQ(grid().selectAll(false), 30);
	// A report for each card would make the page count the same cards a second time.
	EXPECT_EQ(ticks, 0);
	{
		const auto lock = std::lock_guard(task->listTextMutex);
		task->cloudTemplateText.clear();
	}
	_session->setToken(QString());
}

TEST_F(HomePageSuite, SceneListArrivalReloadsOnlyTheIndustryPage) {
	const auto task = ListTask();
	ASSERT_NE(task, nullptr);
	// Fires from a worker thread and waits for it to end, so the grid must bring the event over to
	// the main thread by itself.
	const auto fire = [&](int event) {
		auto worker = std::thread([&] { task->listRefreshEvents.fire_copy(event); });
		worker.join();
	};
	auto &view = right();
	view.setViewType(RightView::kRecent, true);
	auto reloads = grid().reloads();
	fire(13);
	// Nothing is expected to happen, so the test waits a fixed time instead of for a state.
	QTest::qWait(50);
	EXPECT_EQ(grid().reloads(), reloads);

	view.setViewType(RightView::kIndustry, true);
	_home->stopProgress();
	reloads = grid().reloads();
	// Event 11 must leave even the industry page alone; the same page reloads for 13 below.
	fire(11);
	QTest::qWait(50);
	EXPECT_EQ(grid().reloads(), reloads);
	fire(13);
	ASSERT_TRUE(SpinUntil([&] { return grid().reloads() == reloads + 1; }));
	EXPECT_EQ(grid().kind(), RightView::kIndustry);
	_home->stopProgress();
}

TEST_F(HomePageSuite, SurveyEntryFollowsItsRule) {
	auto &settings = Global::settings();
	// The four settings the rule reads and its answer. Each refusing case breaks one condition and
	// keeps the others met.
	struct Case {
		bool offered = false;
		bool closed = false;
		QString url;
		int prints = 0;
		bool shown = false;
	};
	// Three prints are enough and two are not. Five prints do not help when the survey is not
	// offered, was closed, or has no link.
	const auto cases = std::vector<Case>{
		{ true, false, "https://survey.test/a", 3, true },
		{ true, false, "https://survey.test/a", 2, false },
		{ false, false, "https://survey.test/a", 5, false },
		{ true, true, "https://survey.test/a", 5, false },
		{ true, false, QString(), 5, false },
	};
	for (const auto &c : cases) {
		settings.surveyAvailable = c.offered;
		settings.surveyClosedOnHome = c.closed;
		settings.surveyUrl = c.url;
		settings.printCount = c.prints;
		// Set to the opposite of the expected state first. The wait then ends only when the
		// notification has really changed the entry.
		_home->leftView().setSurveyEntryShown(!c.shown);
		Global::setGeneralNotificationEvents(6, 0, 0, QString());
		ASSERT_TRUE(SpinUntil([&] {
			return _home->leftView().surveyEntryShown() == c.shown;
		})) << c.prints;
	}

	// A grid that does not know its home page yet leaves the entry be.
	auto page = HomePage(nullptr);
	// Takes away the grid's way to the left bar. The notification then has to be ignored and not
	// followed through a null pointer.
	page.rightView().gridView()->home = nullptr;
	page.leftView().setSurveyEntryShown(false);
	// Settings under which the entry would show, so that it stays hidden for want of the home page
	// and not because of the rule.
	settings.surveyAvailable = true;
	settings.surveyClosedOnHome = false;
	settings.surveyUrl = "https://survey.test/a";
	settings.printCount = 9;
	Global::setGeneralNotificationEvents(6, 0, 0, QString());
	QTest::qWait(50);
	EXPECT_FALSE(page.leftView().surveyEntryShown());
	// The settings live on after the test, so the offer is withdrawn here.
	settings.surveyAvailable = false;
	settings.printCount = 0;
}

} // namespace home_page_test
