// The home page's header strips above the grid (tabs, cloud count,
// notices, industry size filter) and the row of new-label cards, in the
// real window.
#include "Data/data_label.h"
#include "Data/data_login.h"
#include "Database/dao.h"
#include "Database/global.h"
#include "Database/sql_layer.h"
#include "Dialog/content.h"
#include "Dialog/create_cable.h"
#include "Dialog/custom_industry_template_size.h"
#include "Dialog/label_list.h"
#include "Dialog/label_list_task.h"
#include "MainWindow/home/bottom_view.h"
#include "MainWindow/home/grid_view.h"
#include "MainWindow/home/middle_right_view.h"
#include "MainWindow/home/navigation_right_view.h"
#include "MainWindow/home/right_view.h"
#include "MainWindow/home_page.h"
#include "Graphics/widgets/tab_widget.h"
#include "MainWindow/main_widget.h"
#include "Workspace/canvas_factory.h"
#include "Net/rest_client.h"
#include "base/json.h"
#include "core/core_settings.h"
#include "support/account_sign_in.h"
#include "support/editor_window.h"
#include "support/fake_account.h"
#include "support/fake_http_server.h"
#include "support/label_stock.h"
#include "support/scoped_waits.h"
#include "support/shared_database.h"
#include "support/test_application.h"
#include "support/test_artifacts.h"
#include "support/test_integration.h"
#include "ui/widgets/buttons.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QGraphicsEffect>
#include <QtWidgets/QGraphicsDropShadowEffect>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace home_header_test {
namespace {

using namespace Tests;
using RightView = Graphics::HomePage::RightView;
using Strip = RightView::middleRightView;
using Notice = Strip::NoticeView;
using Card = RightView::NavigationRightView::ItemView;

// Expected colours, compared with what is painted. The two tab colours also serve for the cards'
// titles and subtitles, so a change here moves both sets of checks.
const auto kCurrentTab = QColor(0x1F, 0x21, 0x24);
const auto kNormalTab = QColor(0x53, 0x56, 0x5A);
const auto kUnderline = QColor(0x1F, 0xAB, 0xA5);
const auto kBottomLine = QColor(0xF7, 0xF7, 0xF7);
const auto kNoticeRed = QColor(0xD4, 0x30, 0x30);
constexpr auto kCloudList = "/savedTemplate/listTemplate";
constexpr auto kSizeEvent = "industry_template_size";

// The downcast gives null when no task is installed or the installed one is of another type, so
// callers have to test the result before they touch its sizes or its list text.
[[nodiscard]] std::shared_ptr<Dialog::LabelListTask> ListTask() {
	return std::dynamic_pointer_cast<Dialog::LabelListTask>(
		Data::Login::installedListTask());
}

// The widget's rectangle in the ancestor's coordinates. A label inside a notice has a geometry()
// relative to the notice, which would point at the wrong place in a shot of the whole strip.
// `ancestor` must really be a parent up the chain, as mapTo() requires.
[[nodiscard]] QRect On(QWidget *widget, QWidget *ancestor) {
	return QRect(widget->mapTo(ancestor, QPoint()), widget->size());
}

// Reads the table afresh on each call, so a test can poll it until the expected row is there.
// SetUp empties the table, which leaves just the rows written since.
[[nodiscard]] std::vector<std::string> SizeEvents() {
	auto result = std::vector<std::string>();
	const auto rows = SharedDatabase()
		.getAllObjects<Database::Dao::EventTrackingRecord>(
			"eventTrackingRecord",
			Database::Sql::Col("cEventType") == std::string(kSizeEvent));
	for (const auto &row : rows) {
		result.push_back(row.cValue);
	}
	return result;
}

// The window shown with its home page on a signed-out session.
class HomeHeaderSuite : public EditorWindowSuite {
protected:
	// The order matters: the server's answer, the emptied event table and the cleared session are
	// in place before the base class sets up the window, and the members are read after it.
	void SetUp() override {
		_waits.keep(Net::RestClient::kGetTimeout);
		_waits.keep(Net::RestClient::kPostTimeout);
		// A request for the cloud list is answered with status 500, so no rows come from the
		// server. A test that wants rows puts the list's text into the task itself.
		_server.route(kCloudList, FakeResponse::Code(500));
		// The same event on the same day counts up its row: a size picked
		// by an earlier test would swallow this test's new row.
		ASSERT_TRUE(SharedDatabase().deleteObjects("eventTrackingRecord"));
		// Dropping the instance before the base set-up keeps a login of an earlier test out of
		// this window. `_session` is fetched afterwards, so it is the instance in use from then
		// on.
		Data::Login::SetInstanceForTests(nullptr);
		EditorWindowSuite::SetUp();
		_session = Data::Login::getInstance();
		_home = _main->homePage();
		ASSERT_NE(_home, nullptr);
		// A fixed start size, since the card row wraps by the window's width: at 1200 both cards
		// stand in one row. The window has to be exposed before shots and clicks mean anything.
		_main->window()->resize(1200, 800);
		_main->window()->show();
		ASSERT_TRUE(QTest::qWaitForWindowExposed(_main->window()));
	}
	void TearDown() override {
		// The list task is held by the login class rather than by this fixture, so sizes left in
		// it could turn up in the next test's picker.
		if (const auto task = ListTask()) {
			task->sceneTemplatSizes.clear();
		}
	}

	[[nodiscard]] RightView &right() {
		return _home->rightView();
	}
	[[nodiscard]] Strip *strip(int page) {
		return right().middleView(page);
	}
	[[nodiscard]] Core::Settings &settings() {
		return _application.settings();
	}
	// Returns when the avatar is shown, that is, when the view has taken in the login; checks on
	// notices and titles can follow at once. A failed ASSERT in here leaves this helper, not the
	// calling test.
	void signIn() {
		ASSERT_TRUE(SignInByCode(*_session, _account));
		ASSERT_TRUE(SpinUntil([&] {
			return right().topView()->avatarShown();
		}));
	}
	// The industry page in front, its picker filled with `sizes`.
	void showIndustry(std::vector<Data::Label::SceneTemplatSize> sizes) {
		// The sizes go into the task first, because the (5, 0) notification at the end makes the
		// strip reload its picker from there. Filled after it, they would not show until the next
		// such notification.
		const auto task = ListTask();
		ASSERT_NE(task, nullptr);
		task->sceneTemplatSizes = std::move(sizes);
		// The left menu counts differently from the pages: industry is 3 here, page 4 in pages(),
		// and type 5 on its strip. Print history likewise is 2, page 2 and type 3.
		right().leftIndex = 3;
		right().setViewType(RightView::kIndustry, true);
		Global::setGeneralNotificationEvents(5, 0, 0, QString());
		_home->stopProgress();
		QCoreApplication::processEvents();
	}
	// Industry searches sent with a size, as the server read them.
	[[nodiscard]] std::vector<json11::Json> sizeSearches() const {
		// Picks requests by two signs: the path's end and a "width" that is a string. A text
		// search has a null width and drops out, as does a body without the key.
		// "/savedTemplate/listTemplate" does not match either, since its end reads
		// "dTemplate/listTemplate".
		auto result = std::vector<json11::Json>();
		for (const auto &request : _server.recorded()) {
			const auto body = request.json();
			if (request.path.endsWith("/template/listTemplate")
				&& body["width"].is_string()) {
				result.push_back(body);
			}
		}
		return result;
	}

	ScopedWaits _waits = ScopedWaits(10);
	// Built on the base class's server, which exists by then because base classes are constructed
	// before the members here.
	FakeAccount _account = FakeAccount(_server);
	std::shared_ptr<Data::Login> _session;
	// Not owned: the page belongs to the main widget. Null until SetUp has run its base part.
	Graphics::HomePage *_home = nullptr;

};

} // namespace

// Walks the pages in table order: first the strip's state, then a shot of it as the current page,
// then single pixels for the underline, the bottom line and the hint's icon.
TEST_F(HomeHeaderSuite, FiveStripsInTheirOrderAsTheyLook) {
	struct Case {
		int type = 0;
		QStringList titles;
		const char *shot = "";
	};
	// The position in this table is the page index, while the first number is the strip's type.
	// The two part after the second entry, as there is no type 2: page 2 has type 3 and page 4 has
	// type 5.
	const auto cases = std::vector<Case>{
		{ 0, { "Recent" }, "home_strip_recent" },
		{ 1, { "Local templates", "Cloud templates" }, "home_strip_mine" },
		{ 3, { "Print History" }, "home_strip_print" },
		{ 4, { "Feedback" }, "home_strip_feedback" },
		{ 5, { "Industry Templates" }, "home_strip_industry" },
	};
	auto &view = right();
	ASSERT_EQ(view.pages()->count(), 5);
	for (auto page = 0; page != 5; ++page) {
		const auto &c = cases[page];
		const auto name = c.shot;
		const auto strip = this->strip(page);
		ASSERT_NE(strip, nullptr);
		EXPECT_EQ(view.pages()->widget(page), strip) << name;
		EXPECT_EQ(strip->type(), c.type) << name;
		EXPECT_EQ(strip->titles(), c.titles) << name;
		ASSERT_EQ(strip->tabs().size(), size_t(c.titles.size())) << name;
		EXPECT_EQ(strip->height(), 42) << name;
		EXPECT_EQ(strip->currentTab(), 0) << name;
		// Signed out: no notice anywhere; the hint only on print history.
		EXPECT_FALSE(strip->noticeViewState()) << name;
		EXPECT_EQ(!strip->printHint()->isHidden(), c.type == 3) << name;
		EXPECT_EQ(strip->sizeButton() != nullptr, c.type == 5) << name;

		// A stacked widget shows one page at a time, so the strip is made current and the pending
		// layout handled before its geometry is read and it is grabbed.
		view.pages()->setCurrentIndex(page);
		QCoreApplication::processEvents();
		// Each entry pairs the text the widget reports with the text expected, then gives its
		// colour and the place to look for it in the shot.
		auto texts = std::vector<ShotText>();
		for (auto i = 0; i != c.titles.size(); ++i) {
			const auto tab = strip->tabs()[i];
			texts.push_back({
				tab->text(),
				c.titles[i],
				i ? kNormalTab : kCurrentTab,
				tab->geometry() });
			EXPECT_EQ(tab->height(), 28) << name;
			EXPECT_EQ(tab->cursor().shape(), Qt::PointingHandCursor);
		}
		if (const auto button = strip->sizeButton()) {
			texts.push_back({
				button->text(),
				"All Sizes",
				QColor(0x1F, 0x21, 0x24),
				button->geometry() });
		}
		const auto shot = CheckWidgetShot(*strip, name, strip->size(), texts);
		const auto tab = strip->tabs()[0]->geometry();
		// Row 39 of the 42, which the underline crosses and the bottom line does not reach. The
		// underline has to stick out at least 5 pixels past the tab and end before 9. For a tab
		// from x = 20 to 99 the pixels at 15 and 104 are coloured, those at 11 and 108 are not.
		const auto y = strip->height() - 3;
		EXPECT_EQ(QColor(shot.pixel(tab.left() - 5, y)), kUnderline) << name;
		EXPECT_EQ(QColor(shot.pixel(tab.right() + 5, y)), kUnderline) << name;
		EXPECT_EQ(QColor(shot.pixel(tab.center().x(), y)), kUnderline)
			<< name;
		EXPECT_NE(QColor(shot.pixel(tab.left() - 9, y)), kUnderline) << name;
		EXPECT_NE(QColor(shot.pixel(tab.right() + 9, y)), kUnderline)
			<< name;
		// The antialiased 1-pixel line on the pixel edge: half of it in
		// each of the last two rows.
		for (const auto row : { strip->height() - 1, strip->height() - 2 }) {
			// Sampled 40 pixels from the right end, away from the tabs and their underline.
			const auto line = QColor(shot.pixel(strip->width() - 40, row));
			EXPECT_LT(line.red(), 0xFF) << name;
			// Half of 0xF7 over white 0xFF comes to about 0xFB, so the value lies below pure white
			// and not under the line's own colour. The exact blend is left open.
			EXPECT_GE(line.red(), kBottomLine.red()) << name;
			EXPECT_EQ(line.red(), line.green()) << name;
		}
		EXPECT_EQ(
			QColor(shot.pixel(strip->width() - 40, strip->height() - 3)),
			QColor(Qt::white)) << name;
		if (const auto hint = strip->printHint(); !hint->isHidden()) {
			// The info icon keeps the icon-to-text gap from its tab's text.
			const auto marked = [&](int x) {
				// Tells whether column x has a dark pixel (grey under 200) within the hint's
				// height. The rows above and below stay out, so the underline cannot count as
				// text.
				for (auto y = 0; y != hint->height(); ++y) {
					if (qGray(shot.pixel(x, hint->y() + y)) < 200) {
						return true;
					}
				}
				return false;
			};
			auto textRight = -1;
			// Goes left from the hint to the first dark column, which is the last one of the tab's
			// text. The result stays -1 when nothing dark is found, and that fails the ASSERT
			// below.
			for (auto x = hint->x() - 1; x >= tab.left() && textRight < 0; --x) {
				textRight = marked(x) ? x : -1;
			}
			auto iconLeft = -1;
			// The same search to the right, from the hint's left edge to its last column, finds
			// where the icon itself starts, whatever empty margin the hint has.
			for (auto x = hint->x(); x <= hint->geometry().right() && iconLeft < 0; ++x) {
				iconLeft = marked(x) ? x : -1;
			}
			ASSERT_GE(textRight, 0) << name;
			ASSERT_GE(iconLeft, 0) << name;
			// Counts the clear columns between the two: with the text ending at 100 and the icon
			// starting at 105, 105 - 100 - 1 = 4 are free, the least allowed.
			EXPECT_GE(iconLeft - textRight - 1, 4) << name;
		}
	}
}

TEST_F(HomeHeaderSuite, TabClickSwitchesTheListOnlyForAnotherTab) {
	auto &view = right();
	// The menu index and the view type are set together throughout these tests, the index first,
	// so that the page is switched with the matching entry already in place.
	view.leftIndex = 1;
	view.setViewType(RightView::kMine, true);
	ASSERT_EQ(view.pages()->currentIndex(), 1);
	const auto mine = strip(1);
	const auto tabs = mine->tabs();
	const auto grid = view.gridView();

	// The tab already current: no load, the batch bar stays.
	view.bottomView()->show();
	// Loads are compared with a count taken just before the click, because showing the page may
	// have caused loads of its own.
	auto loads = grid->loads();
	QTest::mouseClick(tabs[0], Qt::LeftButton);
	EXPECT_EQ(grid->loads(), loads);
	EXPECT_FALSE(view.bottomView()->isHidden());

	// The cloud tab: its list, its colours, its underline.
	QTest::mouseClick(tabs[1], Qt::LeftButton);
	// All of this is checked right after the click with no events handled in between, so the
	// switch, the load and the hidden batch bar have to happen inside the click.
	EXPECT_EQ(mine->currentTab(), 1);
	EXPECT_EQ(grid->loads(), loads + 1);
	EXPECT_EQ(grid->requestedKind(), RightView::kCloud);
	EXPECT_TRUE(view.bottomView()->isHidden());
	EXPECT_EQ(tabs[1]->palette().color(QPalette::ButtonText), kCurrentTab);
	EXPECT_EQ(tabs[0]->palette().color(QPalette::ButtonText), kNormalTab);
	QCoreApplication::processEvents();
	const auto shot = CheckWidgetShot(*mine, "home_strip_cloud_tab",
		mine->size(), {
			{ tabs[0]->text(), "Local templates", kNormalTab,
				tabs[0]->geometry() },
			{ tabs[1]->text(), "Cloud templates", kCurrentTab,
				tabs[1]->geometry() },
		});
	const auto y = mine->height() - 3;
	const auto second = tabs[1]->geometry();
	EXPECT_EQ(QColor(shot.pixel(second.left() - 5, y)), kUnderline);
	EXPECT_EQ(QColor(shot.pixel(second.right() + 5, y)), kUnderline);
	// The underline has moved rather than grown: the middle of the first tab no longer has it.
	EXPECT_NE(QColor(shot.pixel(tabs[0]->geometry().center().x(), y)),
		kUnderline);
	// The empty cloud list: the empty state keeps the cloud tab's kind.
	EXPECT_EQ(view.viewType(), RightView::kCloud);

	// Back to local.
	loads = grid->loads();
	QTest::mouseClick(tabs[0], Qt::LeftButton);
	EXPECT_EQ(grid->loads(), loads + 1);
	EXPECT_EQ(grid->requestedKind(), RightView::kMine);
	EXPECT_EQ(tabs[0]->palette().color(QPalette::ButtonText), kCurrentTab);
}

TEST_F(HomeHeaderSuite, CloudCountOnlyOnTheTwoTabStrip) {
	struct Case {
		int count = 0;
		QString mine;
	};
	// The limit is shown and not applied to the number, so 51 gives "51/50". Zero and negative
	// counts give the bare title. The order matters: 0 comes after 100000 to prove that an old
	// count is removed, and 37 after 0 that one comes back.
	const auto cases = std::vector<Case>{
		{ 12, "Cloud templates(12/50)" },
		{ 50, "Cloud templates(50/50)" },
		{ 51, "Cloud templates(51/50)" },
		{ 100000, "Cloud templates(100000/50)" },
		{ 0, "Cloud templates" },
		{ 37, "Cloud templates(37/50)" },
		{ -1, "Cloud templates" },
	};
	const auto mine = strip(1);
	// The page has to be in front for the tab to be laid out, or the width check below would
	// compare a stale size.
	right().pages()->setCurrentIndex(1);
	for (const auto &c : cases) {
		mine->setCloudTemplateNum(c.count);
		EXPECT_EQ(mine->tabs()[1]->text(), c.mine) << c.count;
		EXPECT_EQ(mine->tabs()[0]->text(), "Local templates") << c.count;
		// The text is never cut.
		QCoreApplication::processEvents();
		const auto tab = mine->tabs()[1];
		EXPECT_GE(
			tab->width(),
			tab->fontMetrics().horizontalAdvance(c.mine)) << c.count;
		// One-tab strips keep their title whatever they are told.
		for (const auto page : { 0, 2, 3, 4 }) {
			// The other four strips get the same number, the industry strip included, and have no
			// second tab to show it on.
			strip(page)->setCloudTemplateNum(c.count);
			EXPECT_EQ(strip(page)->tabs()[0]->text(), strip(page)->titles()[0]);
		}
	}
	// The loop ends on -1, which leaves the bare title, so a count is set again for the shot. The
	// cloud tab is still not the current one, hence its normal colour.
	mine->setCloudTemplateNum(12);
	QCoreApplication::processEvents();
	CheckWidgetShot(*mine, "home_strip_cloud_count", mine->size(), {
		{ mine->tabs()[1]->text(), "Cloud templates(12/50)", kNormalTab,
			mine->tabs()[1]->geometry() },
	});
}

// Hands the list's text to the task, lets the session parse it and looks at the tab, so the whole
// way from the answer to the title is covered without a request to the server.
TEST_F(HomeHeaderSuite, CloudListCountReachesTheTabThroughTheSession) {
	signIn();
	auto rows = json11::Json::array();
	for (auto i = 0; i != 12; ++i) {
		// The remainder keeps the seconds at two digits: row 9 ends in 09, rows 10 and 11 in 00
		// and 01 again. Times therefore repeat, while the ids stay distinct.
		rows.push_back(json11::Json::object{
			{ "id", i + 1 },
			{ "templateId", i + 1 },
			{ "templateName", "cloud" + std::to_string(i) },
			{ "createTime", "2026-03-01 10:00:0" + std::to_string(i % 10) },
		});
	}
	const auto task = ListTask();
	ASSERT_NE(task, nullptr);
	{
		// The text is guarded by the task's mutex. The block ends the lock before the session is
		// called, so that call does not run with the mutex held.
		const auto lock = std::lock_guard(task->listTextMutex);
		task->cloudTemplateText = QString::fromStdString(json11::Json(
			json11::Json::object{
				{ "code", 200 },
				{ "msg", "ok" },
				{ "data", json11::Json::object{
					{ "total", 12 },
					{ "rows", rows },
				} },
			}).dump());
	}
	// The title is checked straight after this call, without waiting, so the count must have
	// reached the tab by the time it returns.
	_session->initCloudTemplates(QString());
	EXPECT_EQ(strip(1)->tabs()[1]->text(), "Cloud templates(12/50)");
	{
		// TearDown clears the task's sizes but not this text, so it is emptied here to keep the
		// twelve rows out of later tests.
		const auto lock = std::lock_guard(task->listTextMutex);
		task->cloudTemplateText = QString();
	}
}

TEST_F(HomeHeaderSuite, NoticesFollowTheLoginAndStayClosedForGood) {
	const auto mine = strip(1);
	const auto print = strip(2);
	const auto cloud = mine->cloudNotice();
	const auto records = print->printNotice();
	// A state of 1 lets the notice show, 0 means the user closed it. Both must start at 1, or the
	// closing steps below would prove nothing.
	ASSERT_EQ(settings().noticeState1.current(), 1);
	ASSERT_EQ(settings().noticeState2.current(), 1);

	// Signed out: nothing shows, whatever the blocks hold or is asked.
	mine->setNoticeViewState(true);
	print->setNoticeViewState(true);
	EXPECT_TRUE(cloud->isHidden());
	EXPECT_TRUE(records->isHidden());

	signIn();
	EXPECT_FALSE(cloud->isHidden());
	EXPECT_FALSE(records->isHidden());
	// Each strip shows its own notice only.
	EXPECT_TRUE(mine->printNotice()->isHidden());
	EXPECT_TRUE(print->cloudNotice()->isHidden());
	EXPECT_EQ(cloud->label()->text(), "Cloud templates limited to 50 entries!");
	EXPECT_EQ(
		records->label()->text(),
		"Only the most recent 30 print records are saved");
	EXPECT_EQ(cloud->height(), 26);
	EXPECT_EQ(
		cloud->width(),
		cloud->label()->width() + cloud->closeButton()->width() + 25);
	EXPECT_EQ(cloud->closeButton()->size(), QSize(16, 16));

	right().leftIndex = 1;
	right().setViewType(RightView::kMine, true);
	// The count is set after signing in, because a login puts the tab's title back to the plain
	// one.
	mine->setCloudTemplateNum(12);
	QCoreApplication::processEvents();
	CheckWidgetShot(*mine, "home_strip_cloud_notice", mine->size(), {
		{ cloud->label()->text(), "Cloud templates limited to 50 entries!",
			kNoticeRed, On(cloud->label(), mine) },
		{ mine->tabs()[1]->text(), "Cloud templates(12/50)", kNormalTab,
			mine->tabs()[1]->geometry() },
	});
	right().leftIndex = 2;
	right().setViewType(RightView::kPrint, true);
	QCoreApplication::processEvents();
	CheckWidgetShot(*print, "home_strip_print_notice", print->size(), {
		{ records->label()->text(),
			"Only the most recent 30 print records are saved",
			kNoticeRed, On(records->label(), print) },
	});
	EXPECT_FALSE(print->printHint()->isHidden());

	// Closing writes the file at once.
	right().leftIndex = 1;
	right().setViewType(RightView::kMine, true);
	QCoreApplication::processEvents();
	// The strip's page was brought to the front above so that the button is on screen for the
	// click. Closing one notice must leave the other one's state alone.
	QTest::mouseClick(cloud->closeButton(), Qt::LeftButton);
	EXPECT_TRUE(cloud->isHidden());
	EXPECT_EQ(settings().noticeState1.current(), 0);
	EXPECT_EQ(settings().noticeState2.current(), 1);
	EXPECT_EQ(_application.readSavedSettings()->noticeState1.current(), 0);

	// Out: both go. In again: only the print notice comes back.
	_session->userLogout();
	// Logging out hides the notices without touching their states, and it takes the count off the
	// title, since the number belonged to the account that left.
	EXPECT_TRUE(cloud->isHidden());
	EXPECT_TRUE(records->isHidden());
	EXPECT_EQ(mine->tabs()[1]->text(), "Cloud templates");
	signIn();
	EXPECT_TRUE(cloud->isHidden());
	EXPECT_FALSE(records->isHidden());
	// Even an explicit request cannot bring a closed notice back: it needs both a login and a
	// state of 1.
	mine->setNoticeViewState(true);
	EXPECT_TRUE(cloud->isHidden());

	// A restart: the file read back, and a strip built on what it holds.
	const auto saved = _application.readSavedSettings();
	EXPECT_EQ(saved->noticeState1.current(), 0);
	EXPECT_EQ(saved->noticeState2.current(), 1);
	settings().noticeState1 = saved->noticeState1.current();
	settings().noticeState2 = saved->noticeState2.current();
	// Built while signed in, with no login to follow, so the constructor itself has to apply the
	// stored states. The view is its parent, but the unique_ptr deletes it at the end of the test,
	// while the window still exists.
	const auto again = std::make_unique<Strip>(
		QStringList{ "Local templates", "Cloud templates" },
		1,
		&right());
	EXPECT_TRUE(again->cloudNotice()->isHidden());
	EXPECT_EQ(again->tabs()[1]->text(), "Cloud templates");
	const auto history = std::make_unique<Strip>(
		QStringList{ "Print History" },
		3,
		&right());
	EXPECT_FALSE(history->printNotice()->isHidden());

	// The print notice closed too: after the next login neither shows.
	QTest::mouseClick(records->closeButton(), Qt::LeftButton);
	EXPECT_TRUE(records->isHidden());
	EXPECT_EQ(_application.readSavedSettings()->noticeState2.current(), 0);
	_session->userLogout();
	signIn();
	EXPECT_TRUE(cloud->isHidden());
	EXPECT_TRUE(records->isHidden());
}

TEST_F(HomeHeaderSuite, ClosedCloudNoticeStaysAwayButTheTitleResets) {
	// Changed after the strips were built, so the notice stays hidden only if the state is looked
	// up again when the login arrives.
	settings().noticeState1 = 0;
	const auto mine = strip(1);
	// Gives the title a count before the login, so the plain title checked below comes from a
	// reset and not from never having been changed.
	mine->setCloudTemplateNum(12);
	signIn();
	EXPECT_TRUE(mine->cloudNotice()->isHidden());
	EXPECT_EQ(mine->tabs()[1]->text(), "Cloud templates");
	EXPECT_FALSE(strip(2)->printNotice()->isHidden());
}

// Follows one picker through its states: open and closed, a pick, the same pick again, foreign
// notifications, a reload and a reset from another thread.
TEST_F(HomeHeaderSuite, SizeFilterOpensPicksAndResets) {
	auto sizes = std::vector<Data::Label::SceneTemplatSize>(2);
	sizes[0].width = "40";
	sizes[0].height = "30";
	sizes[0].templateSize = "40x30";
	sizes[1].width = "50";
	sizes[1].height = "20";
	sizes[1].templateSize = "50x20";
	showIndustry(sizes);
	const auto industry = strip(4);
	ASSERT_EQ(right().pages()->currentIndex(), 4);
	const auto button = industry->sizeButton();
	const auto picker = industry->sizePicker();
	ASSERT_NE(button, nullptr);
	ASSERT_NE(picker, nullptr);
	// The view is the parent, not the strip: a child is clipped to its parent, and the list hangs
	// far below a strip 42 pixels high. Its position is therefore in the view's coordinates.
	EXPECT_EQ(picker->parentWidget(), &right());
	EXPECT_EQ(button->text(), "All Sizes");
	EXPECT_EQ(button->size(), QSize(140, 30));
	// Before the first pick the pair holds "-1" twice. After a reset it holds two empty strings,
	// so a test for "no size" has to allow for both.
	EXPECT_EQ(industry->chosenSize(), std::make_pair(
		QString("-1"),
		QString("-1")));
	// One entry more than the sizes: "All" comes first, so size n of the list is item n + 1.
	ASSERT_EQ(picker->items().size(), 3);

	// Open 4 px under the selector, closed by a second click.
	QTest::mouseClick(button, Qt::LeftButton);
	ASSERT_TRUE(picker->isVisible());
	EXPECT_TRUE(button->isChecked());
	// For a button 30 pixels high this is 30 - 1 + 4 = 33 pixels below its top, counted from its
	// last row.
	const auto under = button->mapTo(
		&right(),
		QPoint(0, button->height() - 1 + 4));
	EXPECT_EQ(picker->pos(), under);
	QTest::mouseClick(button, Qt::LeftButton);
	EXPECT_FALSE(picker->isVisible());
	EXPECT_FALSE(button->isChecked());

	// Open, as the user sees it, then a pick.
	QTest::mouseClick(button, Qt::LeftButton);
	ASSERT_TRUE(picker->isVisible());
	QCoreApplication::processEvents();
	// Spans the strip's width from its top to 10 pixels below the picker. The grab is made of the
	// view, as the picker would be missing from a shot of the strip.
	const auto area = QRect(
		industry->mapTo(&right(), QPoint()),
		QSize(industry->width(), picker->geometry().bottom() + 10
			- industry->mapTo(&right(), QPoint()).y()));
	const auto open = right().grab(area).toImage();
	SaveArtifact(open, "home_strip_industry_picker");
	EXPECT_GT(PixelsNear(open, open.rect(), QColor(0x1F, 0x21, 0x24)), 30);

	// Three counts taken just before the pick, so the checks below see its effects alone and not
	// those of opening the page.
	const auto before = SizeEvents().size();
	const auto searches = sizeSearches().size();
	const auto loads = right().gridView()->loads();
	QTest::mouseClick(picker->items()[1], Qt::LeftButton);
	EXPECT_EQ(button->text(), "40x30");
	EXPECT_FALSE(picker->isVisible());
	EXPECT_FALSE(button->isChecked());
	EXPECT_EQ(industry->chosenSize(), std::make_pair(
		QString("40"),
		QString("30")));
	// One search, with the empty text and the size.
	EXPECT_EQ(right().gridView()->loads(), loads + 1);
	// The request and the event row arrive later than the click returns, so both are waited for,
	// while the button, the picker and the load count have to be right at once.
	ASSERT_TRUE(SpinUntil([&] { return sizeSearches().size() > searches; }));
	const auto search = sizeSearches().back();
	EXPECT_EQ(search["width"].string_value(), "40");
	EXPECT_EQ(search["height"].string_value(), "30");
	EXPECT_TRUE(search["templateName"].is_null());
	ASSERT_TRUE(SpinUntil([&] { return SizeEvents().size() == before + 1; }));
	EXPECT_EQ(SizeEvents().back(), "40x30");
	_home->stopProgress();

	// The size already chosen: nothing announced, the picker stays.
	QTest::mouseClick(button, Qt::LeftButton);
	ASSERT_TRUE(picker->isVisible());
	const auto again = right().gridView()->loads();
	QTest::mouseClick(picker->items()[1], Qt::LeftButton);
	// As the repeated pick does not close the list, the next click on the button is what closes
	// it.
	EXPECT_TRUE(picker->isVisible());
	EXPECT_EQ(right().gridView()->loads(), again);
	EXPECT_EQ(button->text(), "40x30");
	QTest::mouseClick(button, Qt::LeftButton);
	EXPECT_FALSE(picker->isVisible());

	// Notifications the strip leaves alone.
	for (const auto &[code, first] : std::vector<std::pair<int, int>>{
			{ 5, 7 }, { 4, 0 }, { 4, -1 }, { 6, -1 } }) {
		// The pairs miss by one number each: code 5 with a value that is neither 0 nor -1, then 0
		// and -1 under other codes. Text, size and list must stay as they are.
		Global::setGeneralNotificationEvents(code, first, 0, QString());
		QCoreApplication::processEvents();
		EXPECT_EQ(button->text(), "40x30") << code << "/" << first;
		EXPECT_EQ(industry->chosenSize().first, "40") << code << "/" << first;
		EXPECT_EQ(picker->items().size(), 3) << code << "/" << first;
	}

	// (5, 0) reloads the sizes: now three of them.
	const auto task = ListTask();
	// `sizes` is still filled here, because showIndustry took a copy. The list now holds three
	// sizes, which with "All" makes four items.
	task->sceneTemplatSizes.push_back(sizes[0]);
	task->sceneTemplatSizes.back().templateSize = "40x30 again";
	Global::setGeneralNotificationEvents(5, 0, 0, QString());
	EXPECT_EQ(picker->items().size(), 4);

	// (5, -1) from a worker thread: handled on the main thread.
	QTest::mouseClick(picker->items()[2], Qt::LeftButton);
	// Item 2 is the second size. A size has to be chosen at this point, otherwise the reset below
	// would have nothing to change.
	ASSERT_EQ(button->text(), "50x20");
	auto worker = std::thread([] {
		Global::setGeneralNotificationEvents(5, -1, 0, QString());
	});
	// After the join the notification has surely been sent, yet the main thread has handled no
	// events. The unchanged text on the next line therefore shows that the work is queued and not
	// done in the worker.
	worker.join();
	EXPECT_EQ(button->text(), "50x20");
	ASSERT_TRUE(SpinUntil([&] { return button->text() == "All Sizes"; }));
	EXPECT_EQ(industry->chosenSize(), std::make_pair(QString(), QString()));
	// The picker's own entry is named "All", while the button shows "All Sizes" for the same
	// choice.
	EXPECT_EQ(std::get<2>(picker->selected()), "All");
	EXPECT_TRUE(picker->items()[0]->isSelected());
	EXPECT_EQ(right().gridView()->currentCategory(), -1);
	_home->stopProgress();
}

TEST_F(HomeHeaderSuite, TextSearchDropsTheChosenSize) {
	auto sizes = std::vector<Data::Label::SceneTemplatSize>(1);
	sizes[0].width = "40";
	sizes[0].height = "30";
	sizes[0].templateSize = "40x30";
	showIndustry(sizes);
	const auto industry = strip(4);
	const auto button = industry->sizeButton();
	const auto picker = industry->sizePicker();
	QTest::mouseClick(button, Qt::LeftButton);
	QTest::mouseClick(picker->items()[1], Qt::LeftButton);
	ASSERT_EQ(button->text(), "40x30");
	_home->stopProgress();

	// The size pick above has already sent requests. Those from this index on are the ones made
	// after it, so an earlier search with a width is not looked at.
	const auto searched = _server.recorded().size();
	right().gridView()->searchTemplate("shelf");
	// The reset is part of the call: button and chosen size are checked before any event is
	// handled.
	EXPECT_EQ(button->text(), "All Sizes");
	EXPECT_EQ(industry->chosenSize(), std::make_pair(QString(), QString()));
	// The search went out by its text alone, and the category guard is
	// free again.
	EXPECT_FALSE(right().gridView()->busy());
	ASSERT_TRUE(SpinUntil([&] {
		for (auto i = searched; i < _server.recorded().size(); ++i) {
			const auto body = _server.recorded()[i].json();
			if (body["templateName"].string_value() == "shelf") {
				return true;
			}
		}
		return false;
	}));
	// Goes over every matching request, not just the first one found, so a second search for the
	// same text that carried a size would fail too.
	for (auto i = searched; i < _server.recorded().size(); ++i) {
		const auto body = _server.recorded()[i].json();
		if (body["templateName"].string_value() == "shelf") {
			EXPECT_TRUE(body["width"].is_null());
		}
	}
	_home->stopProgress();
}

TEST_F(HomeHeaderSuite, EmptySizeListStillOffersAllSizes) {
	// The picker is reloaded from an empty list, so just the fixed first entry is left, and the
	// button must still open and close it.
	showIndustry({});
	const auto picker = strip(4)->sizePicker();
	ASSERT_EQ(picker->items().size(), 1);
	EXPECT_EQ(std::get<2>(picker->items()[0]->entry()), "All");
	QTest::mouseClick(strip(4)->sizeButton(), Qt::LeftButton);
	EXPECT_TRUE(picker->isVisible());
	QTest::mouseClick(strip(4)->sizeButton(), Qt::LeftButton);
	EXPECT_FALSE(picker->isVisible());
}

TEST_F(HomeHeaderSuite, NavigationCardsLookHoverAndFollowTheWidth) {
	auto &view = right();
	view.leftIndex = 0;
	view.setViewType(RightView::kRecent, true);
	const auto row = view.navigationView();
	ASSERT_FALSE(row->isHidden());
	const auto &cards = row->items();
	ASSERT_EQ(cards.size(), 2U);
	struct Case {
		int kind = 0;
		QString title;
		QString subtitle;
		// The colour that the card's icon and picture are recognised by in the shot.
		QColor mark;
		const char *shot = "";
	};
	const auto cases = std::vector<Case>{
		{ 1, "New Label", "Design a Custom Label", QColor(0x1F, 0xAB, 0xA5),
			"home_card_new_label" },
		{ 2, "Edit Cable Label", "Edit Flag Label", QColor(0x3D, 0x6F, 0xD8),
			"home_card_cable" },
	};
	for (auto i = 0; i != 2; ++i) {
		const auto card = cards[i];
		const auto &c = cases[i];
		EXPECT_EQ(card->kind(), c.kind);
		EXPECT_EQ(card->size(), QSize(306, 118));
		EXPECT_EQ(card->titleLabel()->pos(), QPoint(20, 60));
		EXPECT_EQ(card->subtitleLabel()->pos(), QPoint(20, 85));
		EXPECT_FALSE(card->icon().isNull());
		EXPECT_FALSE(card->picture().isNull());
		const auto shot = CheckWidgetShot(*card, c.shot, QSize(306, 118), {
			{ card->titleLabel()->text(), c.title, kCurrentTab,
				card->titleLabel()->geometry() },
			{ card->subtitleLabel()->text(), c.subtitle, kNormalTab,
				card->subtitleLabel()->geometry() },
		});
		// The icon's 30 x 30 at (20, 16), the picture on the right edge.
		EXPECT_GT(PixelsNear(shot, QRect(20, 16, 30, 30), c.mark), 300);
		// The icon starts at x = 20, so its colour must be absent from the first 18 columns. The
		// picture's area starts at 306 - 160 = 146. The minimum counts leave room for differences
		// in antialiasing.
		EXPECT_EQ(PixelsNear(shot, QRect(0, 0, 18, 118), c.mark), 0);
		EXPECT_GT(PixelsNear(shot, QRect(146, 0, 160, 118), c.mark), 200);
	}

	// Hover: the shadow and the hand; leaving takes both away.
	const auto card = cards[0];
	// The events are sent to the card directly, so the hover does not depend on where the pointer
	// really is.
	auto enter = QEvent(QEvent::Enter);
	QCoreApplication::sendEvent(card, &enter);
	const auto shadow = qobject_cast<QGraphicsDropShadowEffect*>(
		card->graphicsEffect());
	ASSERT_NE(shadow, nullptr);
	EXPECT_EQ(shadow->blurRadius(), 8.);
	EXPECT_EQ(shadow->offset(), QPointF(4., 4.));
	EXPECT_EQ(shadow->color(), QColor(0xEB, 0xEB, 0xEB));
	EXPECT_EQ(card->cursor().shape(), Qt::PointingHandCursor);
	QCoreApplication::processEvents();
	// The whole row is grabbed, since the shadow falls outside the card's own rectangle and a shot
	// of the card would cut it off.
	const auto hovered = CheckWidgetShot(*row, "home_navigation_hovered",
		row->size(), {
			{ cards[0]->titleLabel()->text(), "New Label", kCurrentTab,
				On(cards[0]->titleLabel(), row) },
			{ cards[1]->titleLabel()->text(), "Edit Cable Label", kCurrentTab,
				On(cards[1]->titleLabel(), row) },
		});
	// The shadow shows under the card's lower right edge.
	const auto edge = card->geometry().bottomRight() + QPoint(3, 3);
	EXPECT_NE(QColor(hovered.pixel(edge)), QColor(0xF7, 0xF7, 0xF9));
	auto leave = QEvent(QEvent::Leave);
	QCoreApplication::sendEvent(card, &leave);
	// The effect may be removed or just switched off; either way no shadow is drawn.
	EXPECT_TRUE(!card->graphicsEffect()
		|| !card->graphicsEffect()->isEnabled());
	// Asks whether the card has a cursor of its own, because cursor() falls back to the parent's
	// once it is unset.
	EXPECT_FALSE(card->testAttribute(Qt::WA_SetCursor));

	// The row's height follows its cards: one row while they keep their
	// pictures whole side by side, two at the window's narrowest.
	struct Width {
		int window = 0;
		int height = 0;
	};
	// One row takes 118 + 25 = 143, two take 286. The last width goes back up after the wrap at
	// 860, so the row must also shrink again.
	for (const auto &w : std::vector<Width>{
			{ 1200, 118 + 25 },
			{ 900, 118 + 25 },
			{ 860, 2 * (118 + 25) },
			{ 1400, 118 + 25 } }) {
		_main->window()->resize(w.window, 800);
		ASSERT_TRUE(SpinUntil([&] { return row->height() == w.height; }))
			<< w.window << ": " << row->height();
		QCoreApplication::processEvents();
		// With 286 the second card has moved down to 143, under the first. The extra 143 pixels
		// come off the grid, whose height is what remains after the top view, the 42-pixel strip,
		// 27 more pixels and the row.
		const auto second = cards[1]->geometry();
		EXPECT_EQ(second.top(), (w.height > 143) ? 143 : 0) << w.window;
		// The grid takes what the row leaves.
		EXPECT_EQ(
			view.gridView()->height(),
			view.height() - view.topView()->height() - 42 - 27 - w.height)
			<< w.window;
		// The strips come right under the row, not over its cards.
		EXPECT_EQ(view.pages()->y(), row->geometry().bottom() + 1)
			<< w.window;
	}
}

TEST_F(HomeHeaderSuite, MissingPicturesLeaveTheTexts) {
	// Emptied so that the count below covers the lines this card causes and no older ones.
	Log().clear();
	auto card = Card(
		1,
		"New Label",
		"Design a Custom Label",
		":/Homepage/missing_icon",
		":/Homepage/missing_bg.png",
		":/Homepage/missing_picture",
		nullptr);
	EXPECT_TRUE(card.icon().isNull());
	EXPECT_TRUE(card.picture().isNull());
	// Filtered by the picture's name: that missing file has to be reported exactly once. Lines
	// about the icon or the background do not enter the count.
	const auto lines = Log().mainLines().filter("missing_picture");
	EXPECT_EQ(lines.size(), 1);
	CheckWidgetShot(card, "home_card_without_pictures", QSize(306, 118), {
		{ card.titleLabel()->text(), "New Label", kCurrentTab,
			card.titleLabel()->geometry() },
		{ card.subtitleLabel()->text(), "Design a Custom Label", kNormalTab,
			card.subtitleLabel()->geometry() },
	});
}

// A title longer than the room left of the picture (French, Italian)
// moves the picture aside instead of being drawn over it.
TEST_F(HomeHeaderSuite, LongTitlesPushThePictureAside) {
	// Both cards get the same kind and pictures, so a difference in the picture's place can come
	// from the texts alone.
	const auto make = [](const QString &title, const QString &subtitle) {
		return std::make_unique<Card>(
			2,
			title,
			subtitle,
			":/Homepage/new_cable_ico2",
			":/Homepage/new_cable_bg.png",
			":/Homepage/new_cable_ico1",
			nullptr);
	};
	const auto english = make("New Label", "Design a Custom Label");
	// With texts that fit, the picture keeps its usual place, 160 pixels from the right edge.
	EXPECT_EQ(english->pictureLeft(), english->width() - 160);

	const auto french = make(
		"Modifier une étiquette de câble",
		"Modifier une étiquette drapeau");
	ASSERT_FALSE(french->picture().isNull());
	const auto title = french->titleLabel()->geometry();
	EXPECT_GT(french->pictureLeft(), french->width() - 160);
	french->show();
	QCoreApplication::processEvents();
	// Just past the title's end, through the title's height, only the
	// card's own background shows: the picture starts further on.
	const auto shot = french->grab().toImage();
	// Taken at x = 2 on the title's middle line, left of the texts that start at 20, so it is
	// plain background.
	const auto background = QColor(shot.pixel(2, title.center().y()));
	// Position plus width is the first column outside the label. Six columns from there are
	// checked over the label's full height.
	const auto end = title.x() + title.width();
	for (auto x = end; x < end + 6; ++x) {
		for (auto y = title.top(); y <= title.bottom(); ++y) {
			EXPECT_EQ(QColor(shot.pixel(x, y)), background) << x << "," << y;
		}
	}
	SaveArtifact(shot, "home_card_long_title");
}

TEST_F(HomeHeaderSuite, CardClicksOpenTheChooserOrTheCableEditor) {
	auto &view = right();
	view.leftIndex = 0;
	view.setViewType(RightView::kRecent, true);
	const auto cards = view.navigationView()->items();

	// Right clicks do nothing.
	for (const auto card : cards) {
		// The layer is checked after each card, so a dialog opened by the first is not blamed on
		// the second.
		QTest::mouseClick(card, Qt::RightButton);
		EXPECT_EQ(topLayer(), nullptr);
	}

	// The new-label chooser over every layer; a choice opens a tab.
	const auto tabs = _tabs->count();
	QTest::mouseClick(cards[0], Qt::LeftButton);
	const auto chooser = topDialog<Dialog::LabelList>();
	ASSERT_NE(chooser, nullptr);
	auto label = StockLabel();
	// An id of its own lets the deletion below hit this one row and leave other labels in the
	// shared database alone.
	label.labelId = "home-card-choice";
	chooser->choose(label);
	// The choice is stored as a known stock; the process's later tests
	// must not find it.
	const auto stored = SharedDatabase().deleteObjects(
		"label",
		Database::Sql::Col("labelId") == std::string("home-card-choice"));
	EXPECT_TRUE(stored);
	ASSERT_TRUE(SpinUntil([&] { return _tabs->count() == tabs + 1; }));
	// The chooser has to be gone before the next part, which reads the top layer to see what the
	// cable card opened.
	ASSERT_TRUE(SpinUntil([&] { return topLayer() == nullptr; }));

	// The cable card: the introduction first.
	_main->showHomePage(true, false);
	// With this setting on, the card would go straight to the editor and the introduction could
	// not be tested.
	ASSERT_FALSE(settings().skipCablePrompt.current());
	QTest::mouseClick(cards[1], Qt::LeftButton);
	ASSERT_NE(topDialog<Dialog::CreateCable>(), nullptr);
	// The introduction alone opens no tab, and hiding it below must not either: the final count
	// allows for just one more.
	EXPECT_EQ(_tabs->count(), tabs + 1);
	Dialog::hideDialog();
	ASSERT_TRUE(SpinUntil([&] { return topLayer() == nullptr; }));

	// Declined for good: the cable editor at once, no dialog.
	settings().skipCablePrompt = true;
	QTest::mouseClick(cards[1], Qt::LeftButton);
	// Checked directly after the click, before events are handled, while the tab may take longer
	// and is waited for.
	EXPECT_EQ(topLayer(), nullptr);
	ASSERT_TRUE(SpinUntil([&] { return _tabs->count() == tabs + 2; }));
	EXPECT_EQ(_main->editorKind(), Workspace::EditorKind::Cable);
}

} // namespace home_header_test
