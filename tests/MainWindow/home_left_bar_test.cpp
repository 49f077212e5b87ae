/*
 * Drives the home page's left bar inside a shown editor window and checks what its entries, cards
 * and scroll area do to the page beside it. The fixture replaces the opener of web addresses with
 * one that appends to a list, so tests read the opened links from there and start no browser. A
 * click goes to an entry found by its enum value, and the result is read back from the bar, the
 * right side, the settings or the recorded usage events. The survey settings are shared by the
 * whole process: a test writes them, posts a notification so that the bar decides again, and the
 * tear-down takes the offer back.
 */
#include "Data/data_login.h"
#include "Database/dao.h"
#include "Database/global.h"
#include "Dialog/content.h"
#include "Dialog/label_list.h"
#include "MainWindow/home/bottom_view.h"
#include "MainWindow/home/feedback.h"
#include "MainWindow/home/left_view.h"
#include "MainWindow/home/navigation_right_view.h"
#include "MainWindow/home/right_view.h"
#include "MainWindow/home/top_right_view.h"
#include "MainWindow/home_page.h"
#include "MainWindow/manage.h"
#include "MainWindow/main_widget.h"
#include "Storage/file_download.h"
#include "core/core_settings.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/label.h"
#include "ui/widgets/search_line_edit.h"
#include "support/editor_window.h"
#include "support/scoped_waits.h"
#include "support/shared_database.h"
#include "support/test_artifacts.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QUrl>
#include <QtGui/QEnterEvent>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStackedWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace home_left_bar_test {
namespace {

using namespace Tests;
using Graphics::HomePage;
using LeftView = HomePage::LeftView;
using Entry = LeftView::Entry;
using RightView = HomePage::RightView;

constexpr auto kEvents = "eventTrackingRecord";

// Counts the usage events of that kind and value recorded so far.
[[nodiscard]] int Events(const std::string &type, const std::string &value) {
	auto result = 0;
	// The whole table is read on each call and may hold rows of earlier steps, so callers compare
	// two results instead of expecting a fixed number.
	const auto rows = SharedDatabase(
	).getAllObjects<Database::Dao::EventTrackingRecord>(kEvents);
	for (const auto &row : rows) {
		if (row.cEventType == type && row.cValue == value) {
			// A row carries its own count, so counts are added and not rows: two matching rows
			// with 1 and 2 give 3.
			result += row.cNumber;
		}
	}
	return result;
}

// Sends the enter or leave event straight to the widget. The call returns after the widget has
// handled it, and the real pointer position plays no part.
void Hover(QWidget *widget, bool enter) {
	if (enter) {
		auto event = QEnterEvent(QPointF(3, 3), QPointF(3, 3), QPointF(3, 3));
		QCoreApplication::sendEvent(widget, &event);
	} else {
		auto event = QEvent(QEvent::Leave);
		QCoreApplication::sendEvent(widget, &event);
	}
}

// The window with its home page shown; web pages go to a list.
class HomeLeftBar : public EditorWindowSuite {
protected:
	void SetUp() override {
		// The base set-up has to come first, because _main is used right after it.
		EditorWindowSuite::SetUp();
		_home = _main->homePage();
		ASSERT_NE(_home, nullptr);
		_main->window()->resize(1200, 800);
		_main->window()->show();
		ASSERT_TRUE(QTest::qWaitForWindowExposed(_main->window()));
		// The lambda uses this fixture's list, so the opener must be taken out again in TearDown
		// before the fixture is destroyed.
		Storage::SetWebAddressOpenerForTests([=](const QUrl &url) {
			_opened.push_back(url);
		});
	}
	void TearDown() override {
		Storage::SetWebAddressOpenerForTests(nullptr);
		auto &settings = Global::settings();
		// Settings outlive the test, so a survey offered here would otherwise still be on offer to
		// the next one.
		settings.surveyAvailable = false;
		settings.surveyUrl = QString();
		settings.printCount = 0;
	}

	[[nodiscard]] LeftView &left() {
		return _home->leftView();
	}
	[[nodiscard]] RightView &right() {
		return _home->rightView();
	}
	// Clicks the middle of the entry with a mouse event instead of calling its handler, so a
	// disabled entry ignores it as it would for a user.
	void click(Entry entry) {
		const auto button = left().entry(entry);
		QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
	}
	// Walks the enum values from 0 up to kEntryCount and keeps the checked ones in that order.
	// Comparing the result with a one-element vector therefore also proves that no other entry is
	// checked.
	[[nodiscard]] std::vector<Entry> checked() {
		auto result = std::vector<Entry>();
		for (auto i = 0; i != LeftView::kEntryCount; ++i) {
			if (left().entry(Entry(i))->isChecked()) {
				result.push_back(Entry(i));
			}
		}
		return result;
	}
	// Fills the settings the survey rule looks at, then posts notification 6, after which the bar
	// decides anew; the card may come later, hence the wait. Three prints are the fewest that
	// bring the card up, two leave it hidden. A failed wait ends this helper but not the calling
	// test.
	void offerSurvey(const QString &link) {
		auto &settings = Global::settings();
		settings.surveyAvailable = true;
		settings.surveyClosedOnHome = false;
		settings.surveyUrl = link;
		settings.printCount = 3;
		Global::setGeneralNotificationEvents(6, 0, 0, QString());
		ASSERT_TRUE(SpinUntil([&] { return left().surveyEntryShown(); }));
	}

	HomePage *_home = nullptr;
	std::vector<QUrl> _opened;

};

} // namespace

TEST_F(HomeLeftBar, EntriesSwitchThePagesAndKeepOneChecked) {
	EXPECT_EQ(checked(), std::vector<Entry>{ Entry::Home });
	// The Manage entry must be showing before the loop can click it, and the scroll area is then
	// measured again.
	left().setManageEntryShown(true);
	left().setScrollAreaHeight();
	// One click and the state expected after it. leftIndex is the right side's own number for the
	// entry and differs from viewType: Manage, for instance, gives 6, Feedback 4. cards tells
	// whether the row of new-label cards shows.
	struct Case {
		Entry entry;
		int viewType = 0;
		int leftIndex = 0;
		bool cards = false;
		char page = 'l'; // l a list, f the feedback form, m configuration
	};
	// The cases run in one window, each starting from the page the one before left. Home stands
	// last, so it is checked as a switch back, and the height check after the loop starts from it.
	const auto cases = std::vector<Case>{
		{ Entry::PrintHistory, RightView::kPrint, 2, false, 'l' },
		{ Entry::MyTemplates, RightView::kMine, 1, true, 'l' },
		{ Entry::IndustryTemplates, RightView::kIndustry, 3, false, 'l' },
		{ Entry::Feedback, RightView::kFeedback, 4, false, 'f' },
		{ Entry::Manage, RightView::kManage, 6, false, 'm' },
		{ Entry::Home, RightView::kRecent, 0, true, 'l' },
	};
	const auto search = right().topView()->searchField();
	for (const auto &c : cases) {
		const auto name = std::to_string(int(c.entry));
		// With signals blocked the field gets its text without starting a search. A list page must
		// then clear it.
		search->blockSignals(true);
		search->setText("kept?");
		search->blockSignals(false);
		// Shown by hand, so that the check below proves the click hid it.
		right().bottomView()->show();
		click(c.entry);
		EXPECT_EQ(checked(), std::vector<Entry>{ c.entry }) << name;
		EXPECT_EQ(right().viewType(), c.viewType) << name;
		EXPECT_EQ(right().leftIndex, c.leftIndex) << name;
		EXPECT_EQ(right().navigationView()->isHidden(), !c.cards) << name;
		EXPECT_TRUE(right().bottomView()->isHidden()) << name;
		EXPECT_EQ(right().feedback()->isHidden(), c.page != 'f') << name;
		EXPECT_EQ(right().manage()->isHidden(), c.page != 'm') << name;
		EXPECT_EQ(right().topView()->isHidden(), c.page != 'l') << name;
		if (c.page == 'l') {
			EXPECT_TRUE(search->text().isEmpty()) << name;
		}
	}
	// The grid fits the rows shown: the card row counts for Home only.
	const auto grid = right().gridView()->height();
	click(Entry::PrintHistory);
	EXPECT_EQ(
		right().gridView()->height(),
		grid + right().navigationView()->height());
}

TEST_F(HomeLeftBar, NewLabelOpensTheChooserAndChecksNothing) {
	// Starting from a page other than Home makes a fall back to the start page visible in the
	// checks below.
	click(Entry::PrintHistory);
	click(Entry::NewLabel);
	EXPECT_NE(topDialog<Dialog::LabelList>(), nullptr);
	EXPECT_EQ(checked(), std::vector<Entry>{ Entry::PrintHistory });
	EXPECT_EQ(right().viewType(), RightView::kPrint);
	Dialog::hideDialog();
}

TEST_F(HomeLeftBar, VideoTutorialsOpensTheHelpPageOncePerSecond) {
	auto waits = ScopedWaits(5);
	Global::settings().helpWebsite = "https://help.tavrio.test";
	click(Entry::MyTemplates);
	// The page index is kept because the video entry opens something outside the program and must
	// leave the right side where it was.
	const auto page = right().pages()->currentIndex();
	const auto video = left().entry(Entry::VideoTutorials);

	click(Entry::VideoTutorials);
	ASSERT_EQ(_opened.size(), 1U);
	EXPECT_EQ(_opened[0], QUrl("https://help.tavrio.test/help"));
	EXPECT_FALSE(video->isEnabled());
	EXPECT_EQ(checked(), std::vector<Entry>{ Entry::VideoTutorials });
	EXPECT_EQ(right().leftIndex, 5);
	// The entry takes the check mark and its index 5, yet the view stays on My Templates. Of the
	// right side's parts only the card row goes, which that page shows otherwise.
	EXPECT_EQ(right().viewType(), RightView::kMine);
	EXPECT_EQ(right().pages()->currentIndex(), page);
	EXPECT_FALSE(right().pages()->isHidden());
	EXPECT_TRUE(right().navigationView()->isHidden());

	// Within the second the entry takes no click.
	click(Entry::VideoTutorials);
	EXPECT_EQ(_opened.size(), 1U);
	// One wait in total: the ignored click started no second one.
	EXPECT_EQ(waits.count(LeftView::kVideoReenable), 1);
	ASSERT_TRUE(SpinUntil([&] { return video->isEnabled(); }));
	click(Entry::VideoTutorials);
	EXPECT_EQ(_opened.size(), 2U);
	// The entry must be enabled again before the next step. Otherwise the next click would be
	// swallowed and the refused address would pass the check without being tried.
	ASSERT_TRUE(SpinUntil([&] { return video->isEnabled(); }));

	// Only a web page is opened, whatever the setting holds.
	Global::settings().helpWebsite = "file:///etc";
	click(Entry::VideoTutorials);
	EXPECT_EQ(_opened.size(), 2U);
	ASSERT_TRUE(SpinUntil([&] { return video->isEnabled(); }));
}

TEST_F(HomeLeftBar, ScrollAreaFitsBetweenThePrinterCardAndTheAppCard) {
	auto &bar = left();
	const auto scroll = bar.scrollArea();
	const auto card = bar.deviceState();
	ASSERT_NE(card, nullptr);
	// The height left between the cards, read anew on each call since the bar follows the window.
	// The printer card's last pixel row is y + height - 1. With a bar of 1000, a card at 100 of
	// height 80 and an app card of 60 this gives 1000 - 179 - 60 - 21 - 30 = 710.
	const auto expected = [&] {
		return bar.height()
			- (card->y() + card->height() - 1)
			- bar.appView()->height()
			- 21
			- 30;
	};
	// Tall: the content fills the area less a pixel, no scroll bar.
	_main->window()->resize(1200, 1000);
	ASSERT_TRUE(SpinUntil([&] { return scroll->height() == expected(); }));
	// The least height the entries' layout accepts. The test needs one window that leaves more
	// than this and one that leaves less.
	const auto needed = bar.scrollContent()->layout()->minimumSize().height();
	ASSERT_GT(scroll->height(), needed);
	EXPECT_EQ(bar.scrollContent()->height(), scroll->height() - 1);
	EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());

	// Short: the entries keep their height and scroll, nothing overlaps.
	_main->window()->resize(1200, 520);
	ASSERT_TRUE(SpinUntil([&] {
		return scroll->height() == std::max(expected(), 0);
	}));
	EXPECT_LT(scroll->height(), needed);
	EXPECT_GE(bar.scrollContent()->height(), needed);
	// Pending layout and show events have to run before the scroll bar's visibility is settled.
	QCoreApplication::processEvents();
	EXPECT_TRUE(scroll->verticalScrollBar()->isVisible())
		<< scroll->height() << " " << bar.scrollContent()->height() << " "
		<< scroll->verticalScrollBar()->maximum() << " " << bar.height();
	EXPECT_LE(scroll->geometry().bottom(), bar.appView()->y());
	EXPECT_LE(card->geometry().bottom(), scroll->y());
	const auto shot = CheckWidgetShot(
		bar,
		"home_left_bar_short",
		bar.size());
	EXPECT_FALSE(shot.isNull());

	// Never below zero.
	bar.resize(bar.width(), 60);
	// Of 60 pixels the two fixed margins leave 9, less than the cards take, so the sum turns
	// negative and the height has to stop at 0.
	bar.setScrollAreaHeight();
	EXPECT_EQ(scroll->height(), 0);
	_main->window()->resize(1200, 800);
}

TEST_F(HomeLeftBar, AppCardHoverShowsTheQrCard) {
	auto &bar = left();
	const auto app = bar.appView();
	const auto code = bar.codeView();
	// Kept as an image for comparison: the arrow must differ while hovered and be the very same
	// picture after the leave.
	const auto up = app->arrow()->pixmap(Qt::ReturnByValue).toImage();
	EXPECT_TRUE(code->isHidden());

	Hover(app, true);
	EXPECT_TRUE(app->hovered());
	EXPECT_FALSE(code->isHidden());
	// The QR card opens upwards and ends where the app card begins: at y 300 with height 200, the
	// app card starts at 500.
	EXPECT_EQ(code->y() + code->height(), app->y());
	EXPECT_NE(app->arrow()->pixmap(Qt::ReturnByValue).toImage(), up);
	EXPECT_TRUE(app->styleSheet().contains("#f3faf8"));
	// A shot text names the label's own text, the text expected, its colour and the area to look
	// in. The caption's geometry is relative to the QR card, so it is moved by the card's position
	// into the bar's coordinates.
	CheckWidgetShot(bar, "home_left_bar_qr_card", bar.size(), {
		{
			code->caption()->text(),
			"Scan to download App",
			QColor(0x1F, 0x21, 0x24),
			code->caption()->geometry().translated(code->pos()),
		},
	});

	Hover(app, false);
	EXPECT_TRUE(code->isHidden());
	EXPECT_EQ(app->arrow()->pixmap(Qt::ReturnByValue).toImage(), up);
	EXPECT_TRUE(app->styleSheet().contains("#FFFFFF"));
}

TEST_F(HomeLeftBar, SurveyCardJoinsOnceAndCloseIsKept) {
	auto waits = ScopedWaits(5);
	auto &bar = left();
	const auto card = bar.researchView();
	offerSurvey("https://x.test/s?version=3");
	const auto joined = Events("user_survey_confirm", "进入调研");

	auto texts = std::vector<ShotText>();
	const auto entries = std::vector<std::pair<Entry, QString>>{
		{ Entry::NewLabel, "New Label" },
		{ Entry::Home, "Home" },
		{ Entry::MyTemplates, "My Templates" },
		{ Entry::PrintHistory, "Print History" },
		{ Entry::IndustryTemplates, "Industry Templates" },
		{ Entry::Feedback, "Feedback" },
		{ Entry::VideoTutorials, "Video Tutorials" },
		{ Entry::Manage, QString::fromUtf8("模板配制") },
	};
	// Tall enough for every entry and the card.
	_main->window()->resize(1200, 1000);
	bar.setManageEntryShown(true);
	// The new window height reaches the bar through events, so the area is measured again only
	// after it has grown.
	ASSERT_TRUE(SpinUntil([&] {
		return bar.scrollArea()->height() > 650;
	}));
	bar.setScrollAreaHeight();
	QCoreApplication::processEvents();
	EXPECT_FALSE(bar.scrollArea()->verticalScrollBar()->isVisible());
	for (const auto &[entry, text] : entries) {
		const auto button = bar.entry(entry);
		// New Label is white, the checked entry, here Home, has the accent colour, and the
		// remaining entries are dark.
		const auto color = (entry == Entry::NewLabel)
			? QColor(Qt::white)
			: (entry == Entry::Home)
			? QColor(0x1F, 0xAB, 0xA5)
			: QColor(0x1F, 0x21, 0x24);
		texts.push_back({
			button->text(),
			text,
			color,
			QRect(button->mapTo(&bar, QPoint()), button->size()),
		});
	}
	texts.push_back({
		card->joinButton()->text(),
		"Join Now",
		QColor(Qt::white),
		QRect(card->joinButton()->mapTo(&bar, QPoint()),
			card->joinButton()->size()),
	});
	CheckWidgetShot(bar, "home_left_bar_survey", bar.size(), texts);
	bar.setManageEntryShown(false);
	_main->window()->resize(1200, 800);

	// Three clicks within the delay open the survey once, without its
	// version part.
	for (auto i = 0; i != 3; ++i) {
		QTest::mouseClick(card->joinButton(), Qt::LeftButton);
	}
	// The clicks have only started the delay. An address opened at once would mean that the three
	// clicks are not folded into one.
	EXPECT_TRUE(_opened.empty());
	ASSERT_TRUE(SpinUntil([&] { return !_opened.empty(); }));
	// Leaves time for a second opening to show up, had the extra clicks queued one.
	QTest::qWait(3 * LeftView::ResearchView::kJoinDelay / 5);
	ASSERT_EQ(_opened.size(), 1U);
	EXPECT_EQ(_opened[0], QUrl("https://x.test/s"));
	// Joining keeps the card and the setting as they are. Closing is what hides the card for good.
	EXPECT_TRUE(card->isVisible());
	EXPECT_FALSE(Global::settings().surveyClosedOnHome.current());
	EXPECT_TRUE(SpinUntil([&] {
		return Events("user_survey_confirm", "进入调研") == joined + 1;
	}));

	const auto closed = Events("user_survey_confirm", "关闭");
	QTest::mouseClick(card->closeButton(), Qt::LeftButton);
	EXPECT_FALSE(bar.surveyEntryShown());
	// Read back from the saved settings and not from memory, since the choice has to outlast the
	// program's run.
	EXPECT_TRUE(_application.readSavedSettings()->surveyClosedOnHome.current());
	EXPECT_TRUE(SpinUntil([&] {
		return Events("user_survey_confirm", "关闭") == closed + 1;
	}));
	// Closed, it stays hidden on the next decision.
	Global::setGeneralNotificationEvents(6, 0, 0, QString());
	// A plain wait, because the expected result is that nothing changes and there is no state to
	// wait for.
	QTest::qWait(20);
	EXPECT_FALSE(bar.surveyEntryShown());
}

TEST_F(HomeLeftBar, SurveyLinksThatAreNoWebPageOpenNothing) {
	auto waits = ScopedWaits(5);
	const auto card = left().researchView();
	// An empty opened means that the link is refused and the card goes away.
	struct Case {
		QString link;
		QString opened;
	};
	// The link is cut at its last version mark: the second one keeps its version=2 and loses
	// version=3. The first has nothing left after the cut. The last has the form of a web address
	// but over 10240 characters, and is refused.
	const auto cases = std::vector<Case>{
		{ "?version=2&u=https://x.test", QString() },
		{ "https://x.test/a?version=2?version=3", "https://x.test/a?version=2" },
		{ "https://x.test/a", "https://x.test/a" },
		{ "file:///etc/passwd?version=1", QString() },
		{ "tavrio-x://run?version=1", QString() },
		{ "not a link", QString() },
		{ "https://x.test/" + QString(10 * 1024, 'a'), QString() },
	};
	for (const auto &c : cases) {
		_opened.clear();
		// Offered anew in each round, because a refused link has hidden the card. The messages
		// below cut the link to 40 characters for the sake of the very long one.
		offerSurvey(c.link);
		QTest::mouseClick(card->joinButton(), Qt::LeftButton);
		if (c.opened.isEmpty()) {
			ASSERT_TRUE(SpinUntil([&] { return card->isHidden(); }))
				<< c.link.left(40).toStdString();
			EXPECT_TRUE(_opened.empty()) << c.link.left(40).toStdString();
		} else {
			ASSERT_TRUE(SpinUntil([&] { return !_opened.empty(); }));
			EXPECT_EQ(_opened[0], QUrl(c.opened));
			EXPECT_TRUE(card->isVisible());
		}
	}
	// An empty link leaves the join button inert.
	offerSurvey("https://x.test/b");
	// Emptied after the card is up, since an offer with an empty link would not show the card in
	// the first place.
	Global::settings().surveyUrl = QString();
	_opened.clear();
	QTest::mouseClick(card->joinButton(), Qt::LeftButton);
	// The delay is not even started. The wait below then confirms that nothing opens later either.
	EXPECT_FALSE(card->joinTimer().isActive());
	QTest::qWait(150);
	EXPECT_TRUE(_opened.empty());
	EXPECT_TRUE(card->isVisible());
}

} // namespace home_left_bar_test
