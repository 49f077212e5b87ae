/*
 * Checks what an editor view does when it is first shown. A recently used row that counts for the
 * current user marks the editor guide done at once. About half a second later the label check
 * runs, and a user without such a row also gets the guide. Building a SceneFixture is what shows
 * the view, so rows, user and settings have to be in place before it. Results are read from the
 * editorGuideDone setting, the main widget's request counter and the global guide layer, while the
 * tests keep the event loop running for the deferred part.
 */
#include "Graphics/widgets/view.h"

#include "Data/data_login.h"
#include "Database/dao.h"
#include "Database/sql_layer.h"
#include "Database/global.h"
#include "Dialog/label_list.h"
#include "Dialog/edit_label_guide.h"
#include "Dialog/newbie_guide.h"
#include "Dialog/switch_label.h"
#include "Graphics/widgets/tab_widget.h"
#include "MainWindow/main_widget.h"
#include "Workspace/canvas_factory.h"
#include "application/application.h"
#include "core/core_settings.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/label.h"
#include "support/fake_http_server.h"
#include "support/scene_fixture.h"
#include "support/shared_database.h"
#include "support/test_application.h"
#include "support/user_info.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

using Database::Dao::RecentlyUsed;
namespace Guide = Dialog::NewbieGuide;
using Tests::SceneFixture;

// Milliseconds. Tests wait half of this to look before the deferred work and 100 or 200 more than
// this to look after it; too small a value would let the "no guide" checks pass early.
constexpr auto kGuideDelay = 500;

// The program with its editor window, the real local database and no
// editor guide shown yet.
class ViewFirstShowTest : public ::testing::Test {
protected:
	void SetUp() override {
		_server.useAsBaseUrl("/api");
		_server.route(
			"/label/getPreciseLabel",
			Tests::FakeResponse::Code(500));
		ASSERT_TRUE(db().deleteObjects("recentlyUsed"));
		_application.run();
		_main = Core::App().mainWidget();
		ASSERT_NE(_main, nullptr);
		settings().editorGuideDone = 0;
		// A static flag that the label check clears, so it has to be raised again for each test.
		Dialog::SwitchLabel::isNeedCheckedAgain = true;
	}
	void TearDown() override {
		// The flag, the login singleton and the shared database outlive the fixture; what stays in
		// them would leak into the next test.
		Dialog::SwitchLabel::isNeedCheckedAgain = false;
		Data::Login::getInstance()->setUserInfo({});
		db().deleteObjects("recentlyUsed");
	}

	[[nodiscard]] static Database::Sql::Connection &db() {
		return Tests::SharedDatabase();
	}
	[[nodiscard]] Core::Settings &settings() const {
		return _application.settings();
	}
	static void addRecentlyUsed(int userId, bool cloud) {
		auto row = RecentlyUsed();
		row.templateName = "shelf";
		row.userId = userId;
		row.isCloud = cloud;
		// A failed assertion returns from this helper alone; the calling test records the failure
		// and goes on.
		ASSERT_TRUE(db().insertObject("recentlyUsed", row));
	}
	// The guide layer while a step is on screen.
	[[nodiscard]] static Guide::NewbieGuideLayer *guide() {
		// A hidden layer is reported as null too, so a null result means that no guide is on
		// screen, not that the layer is gone.
		const auto layer = Guide::_newbieGuideLayer.data();
		return (layer && layer->isVisible()) ? layer : nullptr;
	}

	// Declared before the application and so destroyed after it: the server is still there while
	// the application shuts down.
	Tests::FakeHttpServer _server;
	Tests::TestApplication _application;
	MainWidget *_main = nullptr;

};

TEST_F(ViewFirstShowTest, RecentlyUsedRowsOfTheUserMarkTheGuideDone) {
	struct Case {
		int loggedIn = 0;
		int rowUser = 0;
		bool rowCloud = false;
		bool counts = false;
	};
	// With user 5 signed in, a row of user 5 counts and so does a local row of user 0, but a row
	// of user 7 does not, local or cloud.
	const Case cases[] = {
		{ 0, 0, false, true },
		{ 0, -1, false, true },
		{ 0, 0, true, false }, // a cloud template needs its user
		{ 0, 5, false, false },
		{ 5, 5, true, true },
		{ 5, 0, false, true }, // used on this computer before signing in
		{ 5, 7, false, false },
		{ 5, 7, true, false },
	};
	for (const auto &entry : cases) {
		// A counting row left from an earlier case would set the flag in the later ones as well.
		ASSERT_TRUE(db().deleteObjects("recentlyUsed"));
		addRecentlyUsed(entry.rowUser, entry.rowCloud);
		Data::Login::getInstance()->setUserInfo(Tests::UserWithId(entry.loggedIn));
		settings().editorGuideDone = 0;
		// The flag is read right after construction, with no wait. The fixture dies at the end of
		// the round, before its delay has run out.
		auto f = SceneFixture();
		EXPECT_EQ(settings().editorGuideDone.current(), entry.counts ? 1 : 0)
			<< entry.loggedIn << ' ' << entry.rowUser << ' ' << entry.rowCloud;
	}
	// The deferred guides went with their views.
	QTest::qWait(kGuideDelay + 100);
	EXPECT_EQ(guide(), nullptr);
	// Eight views were shown, yet no request was made: the label check is dropped with its view
	// just as the guide is.
	EXPECT_EQ(_main->checkLabelRequests(), 0);
}

TEST_F(ViewFirstShowTest, KnownUserGetsTheLabelCheckHalfASecondLater) {
	addRecentlyUsed(0, false);
	auto f = SceneFixture();
	EXPECT_EQ(settings().editorGuideDone.current(), 1);
	// At 250 ms the check must not have started.
	QTest::qWait(kGuideDelay / 2);
	EXPECT_EQ(_main->checkLabelRequests(), 0);
	ASSERT_TRUE(QTest::qWaitFor([&] {
		return _main->checkLabelRequests() == 1;
	}, 3000)) << _main->checkLabelRequests();
	EXPECT_FALSE(Dialog::SwitchLabel::isNeedCheckedAgain);
	EXPECT_EQ(guide(), nullptr);

	// A later show does nothing beyond the base class.
	Dialog::SwitchLabel::isNeedCheckedAgain = true;
	// With the flag raised again, a repeated check would show twice: as a second request and as a
	// lowered flag.
	f.view().hide();
	f.view().show();
	QTest::qWait(kGuideDelay + 200);
	EXPECT_EQ(_main->checkLabelRequests(), 1);
	EXPECT_TRUE(Dialog::SwitchLabel::isNeedCheckedAgain);
}

TEST_F(ViewFirstShowTest, NewUserGetsTheEditorGuideAndCableViewClosesIt) {
	auto f = SceneFixture();
	EXPECT_EQ(settings().editorGuideDone.current(), 0);
	EXPECT_EQ(guide(), nullptr);
	ASSERT_TRUE(QTest::qWaitFor([&] {
		return guide() != nullptr;
	}, 3000));
	// Kept for the later comparisons, since guide() returns null as soon as the layer is hidden.
	const auto layer = QPointer<Guide::NewbieGuideLayer>(guide());
	EXPECT_TRUE(layer->isVisible());
	EXPECT_EQ(layer->window(), _main->window());
	const auto content = QPointer<Guide::NewbieGuideLayerContent>(
		layer->content());
	ASSERT_NE(content, nullptr);
	EXPECT_NE(dynamic_cast<Guide::EditLabelGuide*>(content.data()), nullptr);
	EXPECT_EQ(content->index(), 0);
	EXPECT_EQ(_main->checkLabelRequests(), 1);
	EXPECT_FALSE(Dialog::SwitchLabel::isNeedCheckedAgain);
	// Showing the guide does not mark it done; leaving it does.
	EXPECT_EQ(settings().editorGuideDone.current(), 0);

	// Shown again while the guide is up: the same guide stays.
	f.view().hide();
	f.view().show();
	QTest::qWait(kGuideDelay + 200);
	EXPECT_EQ(guide(), layer.data());
	EXPECT_EQ(_main->checkLabelRequests(), 1);

	auto options = SceneFixture::Options();
	options.editorKind = 2;
	// The first view is still alive here; showing a second one of the cable kind is what takes the
	// guide down.
	auto cable = SceneFixture(options);
	ASSERT_TRUE(QTest::qWaitFor([&] {
		return !layer->isVisible();
	}, 3000));
	EXPECT_FALSE(content->isVisible());
	EXPECT_EQ(guide(), nullptr);
}

// A view hidden before the delay ends (its tab closed, the home page
// shown) leaves the page free; its next show brings the guide.
TEST_F(ViewFirstShowTest, AViewHiddenBeforeTheDelayGetsTheGuideOnlyWhenShownAgain) {
	auto f = SceneFixture();
	// No events are processed between show and hide, so the delay is still running when the view
	// disappears.
	f.view().hide();
	QTest::qWait(kGuideDelay + 200);
	EXPECT_EQ(guide(), nullptr);
	EXPECT_EQ(settings().editorGuideDone.current(), 0);

	f.view().show();
	ASSERT_TRUE(QTest::qWaitFor([&] {
		return guide() != nullptr;
	}, 3000));
	EXPECT_EQ(guide()->window(), _main->window());
}

// Leaving through the exit strip or the step's close button ends the guide
// for good: no later label shows it again. Labels open as the chooser
// opens them.
TEST_F(ViewFirstShowTest, LeavingTheGuideClosesItForGood) {
	enum class Way { Strip, CloseButton };
	const auto tabs = _main->tabWidget();
	for (const auto way : { Way::Strip, Way::CloseButton }) {
		settings().editorGuideDone = 0;
		// Taken anew in each round because the tabs stay open: a round adds two, so the second
		// starts two higher than the first.
		const auto before = tabs->count();
		Dialog::createLabelOnStock(Global::defaultLabel());
		ASSERT_TRUE(QTest::qWaitFor([&] {
			return guide() != nullptr;
		}, 3000));
		EXPECT_EQ(tabs->count(), before + 1);
		const auto layer = guide();
		EXPECT_EQ(layer->window(), _main->window());
		EXPECT_EQ(layer->geometry(), _main->rect());
		const auto card = dynamic_cast<Guide::EditLabelGuide*>(
			layer->content());
		ASSERT_NE(card, nullptr);
		EXPECT_EQ(card->title()->text(), "Add Label Content");
		EXPECT_EQ(
			card->description()->text(),
			"Click or drag elements onto the canvas to start designing "
			"your label.");
		EXPECT_TRUE(card->nextButton()->isVisible());
		EXPECT_TRUE(layer->rect().contains(card->geometry()));
		switch (way) {
		case Way::Strip:
			// The layer covers the whole main widget, and a click near its corner just brings up
			// the tip. The guide ends when the tip is confirmed.
			QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(5, 5));
			ASSERT_TRUE(layer->tip()->isVisible());
			layer->tip()->confirmButton()->clicked({}, Qt::LeftButton);
			break;
		case Way::CloseButton:
			card->closeButton()->clicked({}, Qt::LeftButton);
			break;
		}
		EXPECT_EQ(guide(), nullptr) << int(way);
		EXPECT_EQ(settings().editorGuideDone.current(), 1) << int(way);
		// Read back from the saved settings, not from memory, so the choice also holds for the
		// next start.
		EXPECT_EQ(
			_application.readSavedSettings()->editorGuideDone.current(),
			1) << int(way);

		Dialog::createLabelOnStock(Global::defaultLabel());
		EXPECT_EQ(tabs->count(), before + 2);
		QTest::qWait(kGuideDelay + 200);
		EXPECT_EQ(guide(), nullptr) << int(way);
	}
}

TEST_F(ViewFirstShowTest, CableEditorWindowGetsOnlyTheLabelCheck) {
	_main->setEditorKind(Workspace::EditorKind::Cable);
	auto f = SceneFixture();
	// No row exists and the flag is 0, so a guide would otherwise be due. The request shows that
	// the delay has passed.
	ASSERT_TRUE(QTest::qWaitFor([&] {
		return _main->checkLabelRequests() == 1;
	}, 3000)) << _main->checkLabelRequests();
	EXPECT_EQ(guide(), nullptr);
}

TEST_F(ViewFirstShowTest, CurrentEditingViewIsTheCurrentTabsView) {
	settings().editorGuideDone = 1;
	auto dir = QTemporaryDir();
	ASSERT_TRUE(dir.isValid());
	const auto path = dir.filePath("a.tavrio");
	auto file = QFile(path);
	ASSERT_TRUE(file.open(QIODevice::WriteOnly));
	file.write("{\"direct\": 0, \"editorType\": 3, \"height\": 30, "
		"\"layers\": [], \"pageDirect\": 0, \"size\": {\"direction\": 0, "
		"\"height\": 30, \"isCustom\": true, \"labelId\": \"\", "
		"\"labelName\": \"stock\", \"width\": 40}, \"version\": 1000, "
		"\"width\": 40}");
	// Closing flushes the buffered text to disk before the file is loaded by its path.
	file.close();
	_main->loadTemplateFromFile(path, -1, QString());
	// Loading the same path again opens a second tab instead of going back to the first.
	_main->loadTemplateFromFile(path, -1, "b");
	const auto tabs = _main->tabWidget();
	ASSERT_EQ(tabs->count(), 2);
	const auto current = tabs->currentView();
	ASSERT_NE(current, nullptr);
	EXPECT_TRUE(current->isCurrentEditingView());
	// This view belongs to no tab, so it is not the current one although it was shown last.
	auto f = SceneFixture();
	EXPECT_FALSE(f.view().isCurrentEditingView());
}

} // namespace
