/*
 * Checks a freshly built editor window from outside: the side panels' geometry and starting
 * choice, then the home page's first state, reloads, feedback form and progress indicator, and
 * last the tabs behind the home button. The fixture empties the template tables and drops the
 * login session before the window exists, so the tests begin from the same state. They drive
 * widgets by direct calls and fired events. What a call changes at once is read straight after it,
 * while timer-driven changes are awaited with a time limit.
 */
#include "Data/data_login.h"
#include "Data/home_data_event.h"
#include "Database/global.h"
#include "Database/sql_layer.h"
#include "Editors/Cable/cable_chrome.h"
#include "Editors/Cable/cable_left_bar.h"
#include "MainWindow/home/home_pages.h"
#include "MainWindow/home_page.h"
#include "Graphics/widgets/tab_widget.h"
#include "LeftBar/left_bar.h"
#include "MainWindow/main_widget.h"
#include "TabBar/tab_bar.h"
#include "Workspace/editor_chrome.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/progress_widget.h"
#include "styles/style_CableLeftBar.h"
#include "styles/style_GeneralLeftBar.h"
#include "styles/style_Graphics.h"
#include "support/editor_window.h"
#include "support/shared_database.h"

#include "rpl/with_next.h"

#include <QtTest/QTest>
#include <QtWidgets/QStackedWidget>

#include <gtest/gtest.h>

namespace {

// The window starts on a database and a session without templates: the
// process's one database keeps what earlier tests saved.
class HomePanels : public Tests::EditorWindowSuite {
protected:
	void SetUp() override {
		// A failed delete returns from here before the window is built, and googletest then skips
		// the test body, so no test runs on leftover rows.
		auto &database = Tests::SharedDatabase();
		ASSERT_TRUE(database.deleteObjects("templateRecord"));
		ASSERT_TRUE(database.deleteObjects("recentlyUsed"));
		// Has to precede the base SetUp: the window built there would otherwise start on the
		// session an earlier test left.
		Data::Login::SetInstanceForTests(nullptr);
		EditorWindowSuite::SetUp();
	}
};

} // namespace

TEST_F(HomePanels, PalettePanelTakesItsRuledWidth) {
	const auto panel = static_cast<LeftBar::LeftBar*>(
		_main->generalChrome()->panels().leftBar);
	// The expected values come from the panel's own rule, fed with the real column width and a gap
	// of 8 scaled to the current interface scale. The test therefore holds at any scale, and fails
	// when the panel stops applying the rule.
	const auto rule = LeftBar::LeftBar::FrameRule(
		st::leftBar.width,
		st::leftBar.margin,
		panel->inner()->columnsWidth(),
		style::ConvertScale(8, style::Scale()));
	EXPECT_EQ(panel->width(), rule.width);
	// Equal limits mean a fixed width, which no layout can stretch or squeeze.
	EXPECT_EQ(panel->minimumWidth(), panel->maximumWidth());
	EXPECT_EQ(panel->margin(), rule.margin);
}

TEST_F(HomePanels, CablePanelStartsOnItsFirstLayoutSilently) {
	const auto chrome = static_cast<Editors::Cable::Chrome*>(
		_main->cableChrome());
	const auto panel = chrome->leftBar();
	ASSERT_NE(panel, nullptr);
	EXPECT_EQ(panel->width(), st::cableLeftBar.width);
	EXPECT_TRUE(panel->layoutButton(0)->isChecked());
	for (auto i = 1; i != 4; ++i) {
		EXPECT_FALSE(panel->layoutButton(i)->isChecked()) << i;
	}
	EXPECT_EQ(panel->checkedLayout(), 0);
	EXPECT_EQ(panel->boundScene(), nullptr);

	// Unbound, a choice changes no label, and the group stays exclusive.
	panel->layoutButton(2)->clicked(Qt::NoModifier, Qt::LeftButton);
	EXPECT_EQ(panel->checkedLayout(), 2);
	EXPECT_FALSE(panel->layoutButton(0)->isChecked());
}

TEST_F(HomePanels, HomePageFirstStateAndReloads) {
	const auto home = _main->homePage();
	auto &right = home->rightView();
	EXPECT_EQ(right.pages()->currentIndex(), 0);
	// The recent list's cards, or its empty state when it has none.
	const auto empty = (right.gridView()->cardCount() == 0);
	// Exactly one of the two is hidden: with 0 cards the grid is, with 1 or more the empty state
	// is. isHidden() reads the widget's own flag, so the result doesn't depend on whether its
	// parents are on screen.
	EXPECT_EQ(right.gridView()->isHidden(), empty);
	EXPECT_EQ(right.noDataView()->isHidden(), !empty);
	EXPECT_TRUE(right.feedback()->isHidden());
	EXPECT_TRUE(right.manage()->isHidden());
	EXPECT_FALSE(right.topView()->isHidden());
	EXPECT_EQ(right.bottomView()->text(), "0 items selected");
	EXPECT_TRUE(right.bottomView()->allChecked());
	EXPECT_EQ(right.gridView()->home, home);
	EXPECT_EQ(home->leftView().home, home);

	// A baseline, since building the window may already have loaded the list. Only the difference
	// counts: none after false, one after true.
	const auto reloads = right.gridView()->reloads();
	Graphics::refreshHomeDataEvent().fire(false);
	EXPECT_EQ(right.gridView()->reloads(), reloads);
	Graphics::refreshHomeDataEvent().fire(true);
	EXPECT_EQ(right.gridView()->reloads(), reloads + 1);
}

TEST_F(HomePanels, FeedbackPageStaysAndRefillsItsContact) {
	const auto home = _main->homePage();
	auto &right = home->rightView();
	const auto page = right.feedback();
	ASSERT_NE(page, nullptr);
	const auto session = Data::Login::getInstance();
	auto user = Data::Login::UserInfo();
	user.userId = 7;
	user.email = "ada@tavrio.test";
	session->setUserInfo(user);
	session->setToken("fake-session-HOME");
	home->showFeedback();
	EXPECT_FALSE(page->isHidden());
	EXPECT_TRUE(right.pages()->isHidden());
	EXPECT_EQ(page->contactEdit()->text(), "ada@tavrio.test");
	page->messageEdit()->setPlainText("Kept while away");

	// Only the token is cleared here, not the user info set above: losing the token is enough to
	// empty the contact at the next showFeedback().
	session->setToken(QString());
	home->showFeedback();
	// The same page object is shown again, which is how the typed message survives.
	EXPECT_EQ(right.feedback(), page);
	EXPECT_TRUE(page->contactEdit()->text().isEmpty());
	EXPECT_EQ(page->messageEdit()->toPlainText(), "Kept while away");
}

TEST_F(HomePanels, LoadIndicatorHidesOnItsNinthTimeout) {
	const auto home = _main->homePage();
	const auto indicator = home->loadIndicator();
	ASSERT_NE(indicator, nullptr);
	EXPECT_TRUE(indicator->isHidden());

	home->startProgress();
	EXPECT_FALSE(indicator->isHidden());
	// Waits for at least 2 ticks so that the 0 read after the restart proves a reset.
	ASSERT_TRUE(QTest::qWaitFor([&] { return home->progressTicks() >= 2; }, 5000));
	// Starting again counts from the start.
	home->startProgress();
	EXPECT_EQ(home->progressTicks(), 0);
	ASSERT_TRUE(QTest::qWaitFor([&] { return indicator->isHidden(); }, 10000));
	// The ninth timeout hides the indicator and stops the timer together, so the count rests at 9.
	EXPECT_EQ(home->progressTicks(), 9);
	EXPECT_FALSE(home->progressRunning());

	// Hidden meanwhile: the watchdog goes on until stopped.
	home->startProgress();
	// With the indicator already hidden, the ninth timeout doesn't stop the timer: the count gets
	// to 10 and stopProgress() has to end it.
	indicator->hide();
	ASSERT_TRUE(QTest::qWaitFor([&] { return home->progressTicks() >= 10; }, 10000));
	EXPECT_TRUE(home->progressRunning());
	home->stopProgress();
	EXPECT_FALSE(home->progressRunning());
	EXPECT_TRUE(indicator->isHidden());
}

TEST_F(HomePanels, HomeButtonKeepsTheTabPage) {
	const auto path = write(
		"doc.tavrio",
		"{\"editorType\": 0, \"layers\": [], \"size\": {\"labelName\": "
		"\"stock\", \"width\": 40, \"height\": 30}, \"width\": 40, "
		"\"height\": 30}");
	_main->loadTemplateFromFile(path, -1, QString());
	// The same path again opens a second tab instead of returning to the first.
	_main->loadTemplateFromFile(path, -1, QString());
	ASSERT_EQ(_tabs->count(), 2);
	const auto page = _tabs->impl()->stack()->currentWidget();
	_main->tabBar()->homeClicks(true, false);
	EXPECT_EQ(_tabs->impl()->stack()->currentWidget(), page);
	// Save-ended notices of no pending close close nothing.
	for (const auto value : { -1, 0, 1, 7 }) {
		Global::notifySaveTemplateDialogClosed(value);
	}
	EXPECT_EQ(_tabs->count(), 2);
}
