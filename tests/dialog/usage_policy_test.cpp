/*
 * Drives the consent and withdrawal dialog inside a real main window and checks what each answer
 * leaves behind in the saved settings, the database, the cached files and the fake server. The
 * fixture shows the window and puts a counter in place of quitting; a test then sets a starting
 * state, pushes the dialog as a layer and presses its buttons. Results are read from outside the
 * dialog, mostly straight after the press, so much of the work must be complete when the click
 * returns. The login object and the database are shared by the process, so tests reset what they
 * depend on.
 */
#include "Dialog/usage_policy.h"

#include "Data/data_image.h"
#include "Data/data_login.h"
#include "Data/home_data_event.h"
#include "Database/dao.h"
#include "Database/sql_layer.h"
#include "Dialog/dialog_layer_widget.h"
#include "Dialog/layer_stack_widget.h"
#include "Dialog/privacy_settings.h"
#include "MainWindow/home/right_view.h"
#include "MainWindow/home_page.h"
#include "Graphics/widgets/tab_widget.h"
#include "MainWindow/main_widget.h"
#include "MainWindow/main_window.h"
#include "Storage/storage.h"
#include "application/application.h"
#include "core/core_settings.h"
#include "support/consent_dialog_checks.h"
#include "support/editor_window.h"
#include "support/fake_http_server.h"
#include "support/label_document.h"
#include "support/scoped_env.h"
#include "support/scoped_waits.h"
#include "support/shared_database.h"
#include "support/test_application.h"
#include "support/test_artifacts.h"
#include "support/toast_recorder.h"
#include "ui/platform/menu_streams.h"
#include "ui/widgets/buttons.h"
#include "window/window_controller.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QTcpServer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

namespace {

using Dialog::UsagePolicy;
using Tests::FakeResponse;
namespace Dao = Database::Dao;

constexpr auto kRevoke = "/logoff/revokePrivacy";

// Stores one default-constructed record. The ASSERT returns from this helper alone, so a failed
// insert marks the test as failed but doesn't stop the caller.
template <typename Record>
void PutRow(const char *table) {
	auto record = Record();
	ASSERT_TRUE(Tests::SharedDatabase().insertOrReplaceObject(table, record))
		<< table;
}

template <typename Record>
[[nodiscard]] int Rows(const char *table) {
	return int(Tests::SharedDatabase().getAllObjects<Record>(table).size());
}

// Creates the missing parent folders first, which lets callers name a nested path such as
// "sub/y.xlsx". The single byte "x" is what the link test later reads back to see that a file
// wasn't emptied.
void Touch(const QString &path) {
	QDir().mkpath(QFileInfo(path).absolutePath());
	auto file = QFile(path);
	ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
	file.write("x");
}

class UsagePolicyTest : public Tests::EditorWindowSuite {
protected:
	void SetUp() override {
		(void)Tests::SharedDatabase();
		EditorWindowSuite::SetUp();
		// A fatal failure in the base SetUp() returns from that function only, so it has to be
		// checked here before window() is used.
		if (HasFatalFailure()) {
			return;
		}
		window()->resize(1000, 700);
		window()->show();
		ASSERT_TRUE(QTest::qWaitForWindowExposed(window()));
		// Counts the requests to quit, so the test can go on after "Decline and exit". The saved
		// value is read inside the hook: that case starts from 0 and expects -2 here, which would
		// fail if quitting were asked for before the answer was written.
		MainWidget::SetQuitForTests([=] {
			++_quits;
			_valueAtQuit = savedConsent();
		});
	}
	// The hook captures this fixture and has to go before the fixture is destroyed. The token sits
	// in a singleton and would otherwise give the next test a session.
	void TearDown() override {
		MainWidget::SetQuitForTests(nullptr);
		Data::Login::getInstance()->setToken(QString());
	}

	[[nodiscard]] MainWindow *window() const {
		return _application.app().windowController()->widget();
	}
	[[nodiscard]] int layers() const {
		return int(window()->layerStack()->layers().size());
	}

	// Returns null when the top dialog is of another type, so callers assert on the result. The
	// layer stack keeps the dialog, and the pointer dangles once it closes; tests that wait for
	// the closing hold it in a QPointer.
	UsagePolicy *show(int mode) {
		Dialog::show(
			object_ptr<UsagePolicy>(mode, window()),
			Dialog::LayerOption::Push);
		return dynamic_cast<UsagePolicy*>(topDialog());
	}

	// Reads the settings back from storage instead of the live object, so a value changed only in
	// memory doesn't count as saved.
	[[nodiscard]] int savedConsent() const {
		return _application.readSavedSettings()
			->usagePolicyConsent.current();
	}
	// Sets the live value and writes it out, because savedConsent() would not see the first step
	// alone.
	void setConsent(int value) {
		_application.settings().usagePolicyConsent = value;
		Storage::instance().impl().writeSettings();
	}

	// Rows in all eight tables and the cached files of the folders.
	void fillLocalData() {
		// The rows a withdrawal keeps are counted: none from earlier tests
		// of the process.
		for (const auto table : { "label", "eventTrackingRecord" }) {
			ASSERT_TRUE(Tests::SharedDatabase().deleteObjects(table));
		}
		PutRow<Dao::Label>("label");
		PutRow<Dao::Template>("template");
		PutRow<Dao::MachineType>("machine_type");
		PutRow<Dao::RemoteFont>("remote_font");
		PutRow<Dao::ExcelRecord>("excelRecord");
		PutRow<Dao::TemplateRecord>("templateRecord");
		PutRow<Dao::RecentlyUsed>("recentlyUsed");
		PutRow<Dao::EventTrackingRecord>("eventTrackingRecord");
		const auto &settings = _application.settings();
		_user = settings.userFolder.current();
		_excel = settings.excelFolder.current();
		// One file per extension in the same folder: a withdrawal is expected to remove "a.data"
		// and leave the other two. The names are appended without a separator, so the folder
		// settings have to end with one.
		for (const auto name : { "a.data", "t.tavrio", "t.png" }) {
			Touch(_user + name);
		}
		Touch(_excel + "x.xlsx");
		// Sits one level below the other workbook to show that clearing the folder does not
		// descend into subfolders.
		Touch(_excel + "sub/y.xlsx");
		Touch(Data::Image::stickersSavePath() + "/recent");
	}

	// Looks at the three tables whose rows a withdrawal must remove. The rows that must stay are
	// counted separately by the test of the accepted withdrawal.
	[[nodiscard]] bool cleared() const {
		return !Rows<Dao::RecentlyUsed>("recentlyUsed")
			&& !Rows<Dao::ExcelRecord>("excelRecord")
			&& !Rows<Dao::TemplateRecord>("templateRecord");
	}

	void openTwoTabs() {
		ASSERT_NE(open(Tests::CustomDocument()), nullptr);
		ASSERT_NE(open(Tests::CustomDocument()), nullptr);
		// An exact count, so the helper has to be called while no tab is open.
		ASSERT_EQ(_tabs->count(), 2);
	}

	QString _user;
	QString _excel;
	// Never reset within a test, so a test with several cases compares it with a running total.
	int _quits = 0;
	int _valueAtQuit = 0;
};

TEST_F(UsagePolicyTest, EachModeShowsItsTextsAndButtons) {
	const struct {
		// Mode 0 asks for consent and mode 1 offers the withdrawal. Mode 7 checks that another
		// nonzero value gets the withdrawal form too.
		int mode;
		const char *title;
		const char *begins;
		bool consent;
	} cases[] = {
		{ 0, "Please read and understand before use",
			" Welcome to Tavrio Label Design!", true },
		{ 1, "Withdraw consent to the User Agreement and Privacy Policy",
			"If you withdraw your consent", false },
		{ 7, "Withdraw consent to the User Agreement and Privacy Policy",
			"If you withdraw your consent", false },
	};
	for (const auto &[mode, title, begins, consent] : cases) {
		const auto dialog = show(mode);
		ASSERT_NE(dialog, nullptr);
		EXPECT_EQ(dialog->title().text(), title);
		const auto text = dialog->body()->toPlainText();
		EXPECT_TRUE(text.startsWith(QString(begins).trimmed()))
			<< text.left(40).toStdString();
		// The summaries are rich text: "<br>" breaks their lines.
		EXPECT_GT(text.count(QChar(0x0a)), 3);
		EXPECT_FALSE(text.contains("<br>"));
		for (const auto button : {
				dialog->userAgreementButton(),
				dialog->privacyPolicyButton(),
				dialog->agreeButton(),
				dialog->declineExitButton(),
				dialog->declineBrowseButton() }) {
			EXPECT_EQ(button->isVisible(), consent) << button->text().toStdString();
		}
		EXPECT_EQ(dialog->confirmWithdrawButton()->isVisible(), !consent);
		EXPECT_EQ(dialog->keepConsentButton()->isVisible(), !consent);
		EXPECT_EQ(dialog->size(), st::usagePolicy.size);
		Tests::CheckUsagePolicyLayout(
			*dialog,
			QString("usage_policy_mode%1").arg(mode));
		if (mode == 0) {
			Tests::CheckWidgetShot(
				*window(),
				"usage_policy_over_window",
				window()->size());
		}
		// show() pushes on top of what is there, so the stack is emptied before the next mode.
		window()->layerStack()->hideAll(anim::type::instant);
		ASSERT_TRUE(QTest::qWaitFor([&] { return layers() == 0; }, 5000));
	}
}

TEST_F(UsagePolicyTest, AnswersAreWrittenAtOnce) {
	const auto home = _main->homePage();
	const struct {
		const char *answer;
		// In these cases agreeing saves 0, browsing only saves 1, and declining to exit saves -2.
		// Keeping consent or dismissing the dialog leaves the earlier value.
		int before;
		int guideDone;
		int after;
		// Guide starts and quits are totals over the cases so far. The guide starts once, in the
		// second case, where the user agrees with guideDone at 0; the third case also has 0 but
		// only browses, so the total stays at 1.
		int guides;
		int quits;
	} cases[] = {
		{ "Agree and use", -1, 1, 0, 0, 0 },
		{ "Agree and use", -1, 0, 0, 1, 0 },
		{ "Decline, browse only", -1, 0, 1, 1, 0 },
		{ "Decline and exit", 0, 0, -2, 1, 1 },
		{ "Keep Consent", 0, 0, 0, 1, 1 },
		{ "", -2, 0, -2, 1, 1 }, // dismissed without an answer
	};
	for (const auto &c : cases) {
		setConsent(c.before);
		_application.settings().homeGuideDone = c.guideDone;
		const auto keep = (QString(c.answer) == "Keep Consent");
		const auto dialog = show(keep ? 1 : 0);
		ASSERT_NE(dialog, nullptr);
		if (!*c.answer) {
			window()->layerStack()->hideAll(anim::type::instant);
		} else {
			auto pressed = false;
			// The buttons of both modes exist in the dialog and those of the other mode are
			// hidden, so visibility is checked along with the text.
			for (const auto button : dialog->findChildren<Ui::PushButton*>()) {
				if (button->isVisible() && button->text() == c.answer) {
					QTest::mouseClick(button, Qt::LeftButton);
					pressed = true;
					break;
				}
			}
			ASSERT_TRUE(pressed) << c.answer;
		}
		ASSERT_TRUE(QTest::qWaitFor([&] { return layers() == 0; }, 5000))
			<< c.answer;
		EXPECT_EQ(savedConsent(), c.after) << c.answer;
		EXPECT_EQ(home->homeGuideStarts(), c.guides) << c.answer;
		EXPECT_EQ(_quits, c.quits) << c.answer;
	}
	// Written before the quit was asked for.
	EXPECT_EQ(_valueAtQuit, -2);
}

// The consent answers from the keyboard: the focus starts on agreeing and
// Tab goes along the answers only, the links left out.
TEST_F(UsagePolicyTest, TheConsentAnswersFromTheKeyboard) {
	setConsent(-1);
	const auto dialog = show(0);
	ASSERT_NE(dialog, nullptr);
	// Keyboard focus is reported only while the application has an active window, so activation
	// comes before the wait for the focused button.
	window()->activateWindow();
	ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
	const auto focused = [] {
		return dynamic_cast<Ui::PushButton*>(QApplication::focusWidget());
	};
	ASSERT_TRUE(QTest::qWaitFor([&] {
		return focused() == dialog->agreeButton();
	}, 5000));
	QTest::keyClick(focused(), Qt::Key_Tab);
	EXPECT_EQ(focused(), dialog->declineExitButton());
	QTest::keyClick(focused(), Qt::Key_Tab);
	// Fatal, unlike the check before it: Return on another button would give a different answer
	// and make the checks below meaningless.
	ASSERT_EQ(focused(), dialog->declineBrowseButton());
	QTest::keyClick(focused(), Qt::Key_Return);
	ASSERT_TRUE(QTest::qWaitFor([&] { return layers() == 0; }, 5000));
	EXPECT_EQ(savedConsent(), 1);
	EXPECT_EQ(_quits, 0);
}

TEST_F(UsagePolicyTest, AcceptedWithdrawalClearsLocalDataAndGoesHome) {
	_server.route(kRevoke, FakeResponse::Code(200));
	setConsent(0);
	fillLocalData();
	openTwoTabs();
	ASSERT_FALSE(_main->isHomePageShown());
	const auto login = Data::Login::getInstance();
	login->setToken("T");

	auto steps = QStringList();
	auto lifetime = rpl::lifetime();
	// Token and saved value are read while the event is being delivered, so the recorded string
	// fixes the order: both must already have changed when listeners hear of the ended session.
	login->loginEvents() | rpl::with_next([&](int event) {
		steps.push_back(QString("event %1, token '%2', saved %3").arg(
			event).arg(login->token()).arg(savedConsent()));
	}, lifetime);
	auto menu = std::vector<int>();
	Ui::Platform::_notifyMenuOption.events() | rpl::with_next([&](int v) {
		menu.push_back(v);
	}, lifetime);
	auto refreshed = 0;
	Graphics::refreshHomeDataEvent().events() | rpl::with_next([&](bool v) {
		refreshed += v ? 1 : 0;
	}, lifetime);
	auto toasts = Tests::ToastRecorder();
	const auto reloads = _main->homePage()->rightView().gridView()->reloads();

	// QPointer turns null when the dialog is destroyed, which is how the end of the delayed close
	// is detected below.
	const auto dialog = QPointer<UsagePolicy>(show(1));
	ASSERT_NE(dialog, nullptr);
	auto waits = Tests::ScopedWaits(1);
	QTest::mouseClick(dialog->confirmWithdrawButton(), Qt::LeftButton);

	// Nothing waits between the click and this check, so the request and the clearing have to be
	// finished before the click returns.
	const auto request = _server.last(kRevoke);
	ASSERT_NE(request, nullptr);
	EXPECT_EQ(request->method, "POST");
	EXPECT_EQ(request->path, "/api/logoff/revokePrivacy");
	EXPECT_TRUE(request->body.isEmpty());
	EXPECT_EQ(request->header("Content-Type"), "application/json");
	EXPECT_EQ(request->header("Authorization"), "T");

	// Token cleared and 1 written before the session event, the toast
	// after the home page's own about the ended session.
	EXPECT_EQ(steps, QStringList{ "event 7, token '', saved 1" });
	ASSERT_EQ(toasts.shown.size(), 2U);
	EXPECT_EQ(toasts.shown[0].text, "Account cancelled");
	EXPECT_EQ(toasts.shown[1].text, "Operation Succeeded");
	EXPECT_EQ(toasts.shown[1].type, Ui::Toast::Success);

	EXPECT_TRUE(cleared());
	EXPECT_EQ(Rows<Dao::Label>("label"), 1);
	EXPECT_EQ(Rows<Dao::EventTrackingRecord>("eventTrackingRecord"), 1);
	EXPECT_FALSE(QFile::exists(_user + "a.data"));
	EXPECT_TRUE(QFile::exists(_user + "t.tavrio"));
	EXPECT_TRUE(QFile::exists(_user + "t.png"));
	EXPECT_FALSE(QFile::exists(Data::Image::stickersSavePath() + "/recent"));
	EXPECT_FALSE(QFile::exists(_excel + "x.xlsx"));
	EXPECT_TRUE(QFile::exists(_excel + "sub/y.xlsx"));

	EXPECT_EQ(_tabs->count(), 0);
	EXPECT_TRUE(_main->isHomePageShown());
	EXPECT_TRUE(_main->homePage()->isVisible());
	EXPECT_GT(_main->homePage()->rightView().gridView()->reloads(), reloads);
	ASSERT_FALSE(menu.empty());
	EXPECT_EQ(menu.back(), 1);
	EXPECT_EQ(waits.count(UsagePolicy::kRefreshDelay), 1);
	EXPECT_EQ(waits.count(UsagePolicy::kCloseDelay), 1);

	// Again before the dialog closes: no session is left to tell. (At the
	// value 1 the main widget's gate would take the press for itself.)
	qApp->removeEventFilter(_main);
	QTest::mouseClick(dialog->confirmWithdrawButton(), Qt::LeftButton);
	qApp->installEventFilter(_main);
	// The token is empty by now, so the second press sends nothing and the count stays at 1, yet
	// it still adds a third toast.
	EXPECT_EQ(_server.hits(kRevoke), 1);
	EXPECT_EQ(toasts.shown.size(), 3U);

	EXPECT_TRUE(Tests::SpinUntil([&] { return refreshed > 0; }, 1000));
	// The home data refresh must come while the dialog is still open, before the delayed close.
	EXPECT_NE(dialog, nullptr);
	EXPECT_TRUE(Tests::SpinUntil([&] { return !dialog; }, 4000));
	EXPECT_EQ(layers(), 0);
}

// No token is set, so the server is left out, but the local part of the withdrawal still runs in
// full: 1 is saved, the data is cleared and the dialog closes.
TEST_F(UsagePolicyTest, WithoutASessionNothingIsSent) {
	setConsent(0);
	fillLocalData();
	const auto dialog = QPointer<UsagePolicy>(show(1));
	ASSERT_NE(dialog, nullptr);
	const auto waits = Tests::ScopedWaits(10);
	QTest::mouseClick(dialog->confirmWithdrawButton(), Qt::LeftButton);
	EXPECT_EQ(_server.hits(kRevoke), 0);
	EXPECT_EQ(savedConsent(), 1);
	EXPECT_TRUE(cleared());
	EXPECT_FALSE(QFile::exists(_user + "a.data"));
	EXPECT_TRUE(Tests::SpinUntil([&] { return !dialog; }, 2000));
}

TEST_F(UsagePolicyTest, RefusedWithdrawalKeepsEverything) {
	setConsent(0);
	fillLocalData();
	openTwoTabs();
	// Listening briefly yields a port number that was free. Once the server is closed nothing
	// answers there, and a connection to it is refused.
	auto closed = QTcpServer();
	ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
	const auto refused = QString("http://127.0.0.1:%1/api").arg(
		closed.serverPort()).toUtf8();
	closed.close();
	const struct {
		const char *name;
		std::optional<FakeResponse> reply; // none: connection refused
		const char *toast;
	} cases[] = {
		{ "500", FakeResponse::Code(500), "Operation Failed" },
		{ "garbage", FakeResponse::Ok("<html>"), "Operation Failed" },
		{ "no code", FakeResponse::Ok("{\"msg\": \"ok\"}"), "Operation Failed" },
		{ "expired", FakeResponse::Code(20101), "Operation Failed" },
		{ "refused", std::nullopt, "Network error" },
	};
	const auto login = Data::Login::getInstance();
	for (const auto &[name, reply, toast] : cases) {
		// Set again for each case, since the "expired" reply may end the session; that case is
		// also left out of the token check below.
		login->setToken("T");
		auto env = std::optional<Tests::ScopedEnv>();
		if (reply) {
			_server.route(kRevoke, *reply);
		} else {
			env.emplace("TAVRIO_CONNECT_BASE_URL", refused);
		}
		auto toasts = Tests::ToastRecorder();
		const auto dialog = show(1);
		ASSERT_NE(dialog, nullptr);
		QTest::mouseClick(dialog->confirmWithdrawButton(), Qt::LeftButton);
		ASSERT_EQ(toasts.shown.size(), 1U) << name;
		EXPECT_EQ(toasts.shown[0].text, toast) << name;
		EXPECT_EQ(savedConsent(), 0) << name;
		EXPECT_EQ(_application.settings().usagePolicyConsent.current(), 0);
		// The data was filled once before the loop, so the row and files have to survive all five
		// failures in turn.
		EXPECT_EQ(Rows<Dao::RecentlyUsed>("recentlyUsed"), 1) << name;
		EXPECT_TRUE(QFile::exists(_user + "a.data")) << name;
		EXPECT_TRUE(QFile::exists(_excel + "x.xlsx")) << name;
		EXPECT_EQ(_tabs->count(), 2) << name;
		EXPECT_EQ(topDialog(), dialog) << name;
		if (QString(name) != "expired") {
			EXPECT_EQ(login->token(), "T") << name;
		}
		window()->layerStack()->hideAll(anim::type::instant);
		ASSERT_TRUE(QTest::qWaitFor([&] { return layers() == 0; }, 5000));
		// The case's toast outlives its dialog over the window; the next
		// case starts without it.
		Ui::Toast::showToast(nullptr, QString(), Ui::Toast::Plain);
	}
}

TEST_F(UsagePolicyTest, ClosingLaterSparesALayerOpenedMeanwhile) {
	const auto dialog = QPointer<UsagePolicy>(show(1));
	ASSERT_NE(dialog, nullptr);
	const auto waits = Tests::ScopedWaits(10);
	QTest::mouseClick(dialog->confirmWithdrawButton(), Qt::LeftButton);
	// Pushed after the withdrawal has scheduled its close but before that close happens. The
	// delayed close must remove its own dialog, not whichever layer is on top.
	Dialog::show(
		object_ptr<Dialog::PrivacySettings>(window()),
		Dialog::LayerOption::Push);
	ASSERT_EQ(layers(), 2);
	EXPECT_TRUE(Tests::SpinUntil([&] { return !dialog; }, 2000));
	// Leaves time for a late extra close to show itself before the remaining layer is counted.
	QTest::qWait(50);
	EXPECT_EQ(layers(), 1);
	EXPECT_NE(dynamic_cast<Dialog::PrivacySettings*>(topDialog()), nullptr);
}

TEST_F(UsagePolicyTest, LinksInTheFoldersAreNeverFollowed) {
	auto outside = QTemporaryDir();
	ASSERT_TRUE(outside.isValid());
	const auto target = outside.filePath("keep.data");
	Touch(target);
	fillLocalData();
	// The links carry the extensions that a withdrawal clears, so the clearing does come across
	// them. The missing "a.data" shows that it ran, and the outside file must still exist with its
	// content unchanged.
	ASSERT_TRUE(QFile::link(target, _user + "link.data"));
	ASSERT_TRUE(QFile::link(target, _excel + "link.xlsx"));
	const auto dialog = QPointer<UsagePolicy>(show(1));
	ASSERT_NE(dialog, nullptr);
	const auto waits = Tests::ScopedWaits(10);
	QTest::mouseClick(dialog->confirmWithdrawButton(), Qt::LeftButton);
	EXPECT_FALSE(QFile::exists(_user + "a.data"));
	EXPECT_TRUE(QFile::exists(target));
	auto file = QFile(target);
	ASSERT_TRUE(file.open(QIODevice::ReadOnly));
	EXPECT_EQ(file.readAll(), "x");
	EXPECT_TRUE(Tests::SpinUntil([&] { return !dialog; }, 2000));
}

} // namespace
