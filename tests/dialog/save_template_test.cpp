/*
 * Drives the save dialog and the cloud template manager through real clicks and keys, then checks
 * the widgets, files, database rows and server requests that result. SaveDialogTest is the common
 * fixture, and ManageCloudTest builds on it with a session already signed in. A cloud list lives
 * in three places, the fake server's answer, the list task's cached text and the session's total,
 * and setCloudList sets them together before a dialog reads them. The session and the task are
 * singletons that outlive a test, so TearDown clears what was stored there. Work finished by a
 * thread or an event is awaited with SpinUntil, while direct results are checked at once.
 */
#include "Dialog/save_template.h"

#include "Data/data_login.h"
#include "Data/home_data_event.h"
#include "Database/dao.h"
#include "Database/global.h"
#include "Database/sql_layer.h"
#include "Dialog/label_list_task.h"
#include "Dialog/login.h"
#include "Dialog/manage_cloud_template.h"
#include "Dialog/save_template_views.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/tab_widget.h"
#include "Graphics/widgets/view.h"
#include "MainWindow/main_widget.h"
#include "MainWindow/main_window.h"
#include "Storage/storage.h"
#include "application/application.h"
#include "core/core_settings.h"
#include "rpl/rpl.h"
#include "support/editor_window.h"
#include "support/fake_storage_service.h"
#include "support/label_document.h"
#include "support/label_stock.h"
#include "support/press_button.h"
#include "support/save_dialog.h"
#include "support/scoped_waits.h"
#include "support/shared_database.h"
#include "support/storage_client.h"
#include "support/test_artifacts.h"
#include "support/test_integration.h"
#include "support/toast_recorder.h"
#include "support/user_info.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/checkbox.h"
#include "ui/widgets/custom_line_edit.h"
#include "ui/widgets/progress_bar.h"
#include "ui/widgets/progress_widget.h"
#include "ui/widgets/toast.h"
#include "window/window_controller.h"
#include "styles/style_Dialog.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtGui/QFontMetrics>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRadioButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace save_template_test {
namespace {

using namespace Tests;
using Database::Dao::RecentlyUsed;
using Database::Sql::Col;
using Dialog::ManageCloudTemplate;
using Dialog::SaveTemplate;
using json11::Json;

// signIn() stores this as the session token. The cloud save test expects it in the Authorization
// header and searches the log lines for it, so it has to be a text that would not turn up there by
// chance.
constexpr auto kToken = "fake-session-SAVE102";
// Routes are given without the /api prefix that recorded request paths carry, so a recorded path
// is compared with endsWith or with the prefix written out.
constexpr auto kList = "/savedTemplate/listTemplate";
constexpr auto kDelete = "/savedTemplate/delete";
// Expected values of stored template_save events. They are compared whole, so they must stay byte
// for byte what the program records and are not to be translated.
constexpr auto kLocalEvent = "保存方式：本地模板";
constexpr auto kCloudEvent = "保存方式：云模板";

// Builds one row of a list answer. The last digit of the id becomes the seconds of the creation
// time: 100, 101 and 102 get :00, :01 and :02, which the manager shows newest first as 102, 101,
// 100. Ids ten apart share a time, so this order by id holds for up to ten consecutive rows
// starting at a multiple of ten.
[[nodiscard]] Json CloudRow(int id, const std::string &name, const std::string &image) {
	return Json::object{
		{ "templateId", id },
		{ "templateName", name },
		{ "imageUrl", image },
		{ "createTime", "2026-03-01 10:00:0" + std::to_string(id % 10) },
		{ "labelWidth", "40" },
		{ "labelHeight", "30" },
		{ "customLabelName", "" },
		{ "labelList", Json::array{ Json::object{
			{ "labelName", "Shelf 40x30" },
			{ "labelType", 2 },
			{ "width", "40" },
			{ "height", "30" },
		} } },
	};
}

// The total is passed apart from the rows, so a test can report 50 held templates without building
// them. The number ends up in the message as "ok N", which settleCloudReloads() reads back from
// the cached text; its pattern relies on the space json11 writes after a colon.
[[nodiscard]] QByteArray ListReply(
		const Json::array &rows,
		int total,
		int number = 0) {
	return QByteArray::fromStdString(Json(Json::object{
		{ "code", 200 },
		{ "msg", "ok " + std::to_string(number) },
		{ "data", Json::object{ { "total", total }, { "rows", rows } } },
	}).dump());
}

// _application, _server, _dir, _main and _tabs are not declared here; they come from the base
// suite.
class SaveDialogTest : public EditorWindowSuite {
protected:
	// The tables are emptied before a test rather than after it, so rows left by an earlier one,
	// even one that stopped halfway, cannot be counted here.
	void SetUp() override {
		EditorWindowSuite::SetUp();
		auto &database = SharedDatabase();
		database.deleteObjects("templateRecord");
		database.deleteObjects("recentlyUsed");
		database.deleteObjects("eventTrackingRecord");
		_waits.keep(0);
		// The trailing slash is part of the setting, because tests append bare file names to
		// userFolder(). The directory is made by hand since QImage::save and QFile do not create
		// missing directories.
		_application.settings().userFolder = _dir.path() + "/User/";
		QDir().mkpath(_dir.path() + "/User");
		// The token given to view->save() comes back through this stream when the dialog ends.
		// Collecting the values in a vector lets a test check both which token was fired and that
		// none was.
		Global::saveTemplateDialogClosed(
		) | rpl::with_next([=](int token) {
			_tokens.push_back(token);
		}, _lifetime);
		// Starts with an empty cloud in all three places, which also overwrites list text cached
		// earlier.
		setCloudList({}, 0);
		Ui::Toast::showToast(nullptr, QString(), Ui::Toast::Plain);
	}
	void TearDown() override {
		const auto session = Data::Login::getInstance();
		session->setToken(QString());
		session->setUserInfo({});
		session->setCloudTemplateTotal(0);
		const auto task = Dialog::LabelListTask::getInstance();
		// cloudTemplateText and notifyListRefresh are touched under this mutex throughout the
		// tests; new helpers that read or write them must take it too.
		const auto lock = std::lock_guard(task->listTextMutex);
		task->cloudTemplateText = QString();
	}

	// Sets the session directly, without a request and without firing a login event from here. A
	// test whose dialog is already open has to fire the event itself. User 42 is also the owner
	// expected in the recentlyUsed rows.
	void signIn() {
		const auto session = Data::Login::getInstance();
		session->setToken(kToken);
		session->setUserInfo(Tests::UserWithId(42));
	}
	// The task's cached cloud list and the server's answer to a refresh.
	// Each answer is numbered in its message, so a test can tell when the
	// task has stored the last one given.
	void setCloudList(Json::array rows, int total) {
		// The lambda keeps its own copy of the rows and the total, but the counter is the
		// fixture's member and goes up when the server is asked, not when the route is set.
		_server.route(kList, [=](const FakeRequest &) {
			return FakeResponse::Ok(ListReply(rows, total, ++_listAnswers));
		});
		// The cached text repeats the number of the last answer served instead of taking a new
		// one. After two served answers it says "ok 2" and the next served one says "ok 3", so
		// settleCloudReloads() never waits for a number the server has not given.
		const auto reply = ListReply(rows, total, _listAnswers);
		const auto task = Dialog::LabelListTask::getInstance();
		{
			// The block ends the lock before the session's total is set, so nothing called there
			// runs with the mutex held.
			const auto lock = std::lock_guard(task->listTextMutex);
			task->cloudTemplateText = QString::fromUtf8(reply);
		}
		Data::Login::getInstance()->setCloudTemplateTotal(total);
	}
	// Until the task holds the last answer given: one given while the
	// wait ran may replace the awaited one before the wait looks.
	void settleCloudReloads() {
		const auto task = Dialog::LabelListTask::getInstance();
		// Gives 0 when the text is empty or has no numbered message. If the server has not been
		// asked yet, 0 >= 0 holds and the wait ends at once.
		const auto stored = [&] {
			const auto lock = std::lock_guard(task->listTextMutex);
			const auto match = QRegularExpression("\"msg\": \"ok (\\d+)\"").match(
				task->cloudTemplateText);
			return match.hasMatch() ? match.captured(1).toInt() : 0;
		};
		// Starting from -1 forces a first pass even when no answer was given. If the counter goes
		// from 2 to 3 while requests settle, the loop runs again for 3 and stops once a whole pass
		// leaves the counter unchanged.
		auto answers = -1;
		while (answers != _listAnswers) {
			answers = _listAnswers;
			// ASSERT returns from this helper alone, so the calling test goes on after a failure
			// here. It also requires the helper to return void.
			ASSERT_TRUE(SpinUntil([&] { return stored() >= answers; }))
				<< "the list holds answer " << stored() << " of " << answers;
			settleRequests();
		}
	}
	// Ids start at 100 while names start at "Cloud 0", so id 102 is "Cloud 2". The image URL is
	// left empty.
	[[nodiscard]] static Json::array Rows(int count) {
		auto result = Json::array();
		for (auto i = 0; i != count; ++i) {
			result.push_back(CloudRow(100 + i, "Cloud " + std::to_string(i), ""));
		}
		return result;
	}

	// Returns null when no view could be opened, so callers assert before using it. The flag is
	// set last, so the view ends up unsaved whatever adding the shape did to it.
	[[nodiscard]] Graphics::View *openUnsaved(
			const QByteArray &document = CustomDocument()) {
		const auto view = open(document);
		if (view) {
			view->labelScene()->addShape(QPointF(5, 5));
			view->setSaved(false);
		}
		return view;
	}
	// save() returning false means the label was not stored at once and the dialog has to decide.
	// The view therefore needs a label that still lacks a usable place; one already stored would
	// save directly and return true. EXPECT is used because ASSERT cannot stand in a function that
	// returns a value.
	[[nodiscard]] SaveTemplate *ask(
			Graphics::View *view,
			int token = -1,
			bool wait = false) {
		EXPECT_FALSE(view->save(false, token, wait));
		return TopSaveDialog();
	}
	// The tests expect this flag to be set while a save dialog is up and to be cleared once it has
	// been answered or cancelled.
	[[nodiscard]] static bool notifying() {
		const auto task = Dialog::LabelListTask::getInstance();
		const auto lock = std::lock_guard(task->listTextMutex);
		return task->notifyListRefresh;
	}
	// One row can stand for several equal events, with their number in cNumber. Repeating the
	// value that many times makes a row with cNumber 2 and two rows with cNumber 1 look the same
	// to a test.
	[[nodiscard]] std::vector<std::string> savedEvents() const {
		auto result = std::vector<std::string>();
		for (const auto &row : SharedDatabase(
			).getAllObjects<Database::Dao::EventTrackingRecord>(
				"eventTrackingRecord",
				Database::Sql::Expr(),
				{ { "id" } })) {
			if (row.cEventType == "template_save") {
				for (auto i = 0; i != row.cNumber; ++i) {
					result.push_back(row.cValue);
				}
			}
		}
		return result;
	}
	// Ordered by id, so index 0 is the oldest row.
	[[nodiscard]] std::vector<RecentlyUsed> recents() const {
		return SharedDatabase().getAllObjects<RecentlyUsed>(
			"recentlyUsed",
			Database::Sql::Expr(),
			{ { "id" } });
	}
	[[nodiscard]] QString userFolder() const {
		return _application.settings().userFolder.current();
	}
	[[nodiscard]] static QString toastText() {
		return Ui::Toast::Current() ? Ui::Toast::Current()->text() : QString();
	}
	// Clicks halfway across and 12 px above the bottom edge: a 200 by 100 widget is hit at (100,
	// 88). Without a position QTest would click the centre instead. The widget must be more than
	// 12 px high.
	static void press(QWidget *widget) {
		QTest::mouseClick(
			widget,
			Qt::LeftButton,
			{},
			QPoint(widget->width() / 2, widget->height() - 12));
	}

	ScopedWaits _waits = ScopedWaits(20);
	// Counts the list answers served by the route of setCloudList(). A test that installs its own
	// list route does not raise it, so settleCloudReloads() cannot follow such a route.
	int _listAnswers = 0;
	std::vector<int> _tokens;
	// Declared after _tokens, so it is destroyed first and the subscription ends while the vector
	// it writes to still exists.
	rpl::lifetime _lifetime;

};

} // namespace

// Keeps one dialog open through its states: signed out, covered by the login, signed in, refreshed
// and cancelled. Each part starts from the state the former left, so their order matters.
TEST_F(SaveDialogTest, SignedOutTheCloudAsksForALoginAndASignInShowsTheQuota) {
	const auto view = openUnsaved();
	ASSERT_NE(view, nullptr);
	const auto dialog = ask(view);
	ASSERT_NE(dialog, nullptr);
	EXPECT_EQ(dialog->size(), QSize(500, 480));
	EXPECT_EQ(dialog->nameEdit()->text(),
		view->labelScene()->labelTemplate()->label().templateName);
	EXPECT_FALSE(dialog->nameEdit()->text().isEmpty());
	EXPECT_EQ(dialog->nameEdit()->placeholderText(), "Enter template name");
	EXPECT_FALSE(dialog->localView()->chosen());
	EXPECT_FALSE(dialog->cloudView()->chosen());
	EXPECT_FALSE(dialog->okButton()->isEnabled());
	EXPECT_TRUE(notifying());

	// OK keeps its 92 px for a short text; the longer sign-in text widens
	// it, the spinner's room beside it, and the row stays right-aligned
	// with Cancel 12 px before OK.
	const auto ok = dialog->okButton();
	const auto cancel = dialog->cancelButton();
	EXPECT_EQ(ok->size(), QSize(92, 42));
	// Taken before the cloud is chosen, as the button is expected to grow to the left from a fixed
	// right edge.
	const auto right = ok->geometry().right();
	const auto middle = ok->geometry().center().y();
	press(dialog->cloudView());
	EXPECT_TRUE(dialog->cloudView()->chosen());
	EXPECT_TRUE(dialog->loginWarning()->isVisible());
	EXPECT_TRUE(ok->isEnabled());
	EXPECT_EQ(ok->text(), "Log In Now");
	EXPECT_EQ(dialog->size(), QSize(500, 505));
	// Lets pending layout and resize events run before the geometry is read.
	QApplication::processEvents();
	const auto &st = st::saveTemplate.confirmButton;
	// The bound is measured with the button's own font, so it holds on machines whose fonts give
	// the text another width.
	EXPECT_GE(
		ok->width(),
		QFontMetrics(ok->textFont()).horizontalAdvance(ok->text())
			+ st.loadingSpacing + 2 * st.loadingSize.width());
	EXPECT_GT(ok->width(), 92);
	EXPECT_EQ(ok->geometry().right(), right);
	// QRect::right() is the last pixel inside the rectangle, hence the extra 1. If Cancel ended at
	// pixel 371, the gap would fill 372 to 383 and OK would start at 384.
	EXPECT_EQ(cancel->geometry().right() + 1 + 12, ok->x());
	EXPECT_EQ(cancel->geometry().center().y(), ok->geometry().center().y());
	// The warning makes the dialog grow from 480 to 505 px, and the buttons move down by the same
	// 25 px.
	EXPECT_EQ(ok->geometry().center().y(), middle + 25);
	const auto warning = dialog->loginWarning()->findChildren<QLabel*>();
	// Labels without text are passed over, so the check finds the message whatever the order of
	// the children.
	const auto text = std::find_if(warning.begin(), warning.end(), [](QLabel *l) {
		return !l->text().isEmpty();
	});
	ASSERT_NE(text, warning.end());
	// A label's geometry is relative to the warning that holds it. Adding the warning's position
	// turns it into dialog coordinates, which the picture of the whole dialog needs.
	CheckWidgetShot(*dialog, "save_dialog_signed_out", QSize(500, 505), {
		{ (*text)->text(), "Log in to save templates to cloud", QColor("#D43030"),
		  (*text)->geometry().translated(dialog->loginWarning()->pos()) },
	});

	// "Log In Now" pushes the login over the dialog; closed unsigned, the
	// dialog comes back still asking for a login.
	PressButton(*dialog, "Log In Now");
	// The save dialog is hidden under the login, not replaced: the same pointer is expected on top
	// again after the login closes.
	const auto login = topDialog<Dialog::Login>();
	ASSERT_NE(login, nullptr);
	EXPECT_FALSE(dialog->isVisible());
	// The login fires 102 before it closes (OK enabled), then showing the
	// save dialog again disables OK: nobody signed in, the cloud chosen.
	QTest::mouseClick(login->closeButton(), Qt::LeftButton);
	ASSERT_TRUE(SpinUntil([&] { return TopSaveDialog() == dialog; }));
	EXPECT_EQ(dialog->okButton()->text(), "Log In Now");
	EXPECT_FALSE(dialog->okButton()->isEnabled());

	// A sign-in's record, announced from a worker: handled on the main
	// thread with the session's cloud list.
	signIn();
	setCloudList(Rows(12), 12);
	std::thread([] {
		Data::Login::getInstance()->fireLoginEvent(
			Data::Login::kRecordUpdated);
	}).join();
	// join() returns when the event has been announced, but the main thread has not run its event
	// loop since, so the old count must still show. A handler run directly on the worker would
	// already have changed it to 12.
	EXPECT_EQ(dialog->usageView()->label()->text(), "Saved: 0/50");
	ASSERT_TRUE(SpinUntil([&] {
		return dialog->usageView()->label()->text() == "Saved: 12/50";
	}));
	EXPECT_EQ(dialog->usageView()->heldCount(), 12);
	EXPECT_FALSE(dialog->loginWarning()->isVisible());
	EXPECT_TRUE(dialog->usageView()->isVisible());
	EXPECT_EQ(dialog->okButton()->text(), "OK");
	EXPECT_TRUE(dialog->okButton()->isEnabled());
	dialog->cloudView()->setChosen(true);
	QTest::qWait(10);
	CheckWidgetShot(*dialog, "save_dialog_signed_in", dialog->size(), {
		{ dialog->usageView()->label()->text(), "Saved: 12/50", QColor(Qt::black),
		  dialog->usageView()->label()->geometry().translated(dialog->usageView()->pos()) },
	});

	// Other events and a list refresh other than the cloud's change nothing.
	Data::Login::getInstance()->fireLoginEvent(Data::Login::kLoginAccepted);
	Dialog::LabelListTask::getInstance()->listRefreshEvents.fire_copy(
		Dialog::LabelListTask::kPrintListRefreshed);
	// Nothing is expected to change, so there is no condition to wait for. The short wait gives a
	// wrongly queued update time to run before the label is read.
	QTest::qWait(10);
	EXPECT_EQ(dialog->usageView()->label()->text(), "Saved: 12/50");
	// The cloud list's refresh reads the count again, once the reload the
	// sign-in started has stored its answer: a late one would announce the
	// old count after the new one.
	settleCloudReloads();
	setCloudList(Rows(13), 13);
	Dialog::LabelListTask::getInstance()->listRefreshEvents.fire_copy(
		Dialog::LabelListTask::kCloudListRefreshed);
	ASSERT_TRUE(SpinUntil([&] {
		return dialog->usageView()->label()->text() == "Saved: 13/50";
	}));

	PressButton(*dialog, "Cancel");
	EXPECT_EQ(TopSaveDialog(), nullptr);
	EXPECT_FALSE(notifying());
	EXPECT_TRUE(_tokens.empty());
	EXPECT_FALSE(view->alreadySaved());
	// Events after the dialog went are nobody's.
	Data::Login::getInstance()->fireLoginEvent(Data::Login::kRecordUpdated);
	Data::Login::getInstance()->fireLoginEvent(Data::Login::kLoginDialogClosed);
	// Runs whatever the two events queued, so that a handler still bound to the closed dialog
	// would act here, inside the test.
	QTest::qWait(10);
	EXPECT_TRUE(savedEvents().empty());
}

// Walks the totals around the limit of 50. The same unsaved view is asked again for each case,
// which works because a Cancel with token -1 leaves it unsaved.
TEST_F(SaveDialogTest, TheQuotaRefusesAFullCloudAndOffersTheManager) {
	signIn();
	const auto view = openUnsaved();
	ASSERT_NE(view, nullptr);
	struct Case {
		int total = 0;
		QColor bar;
		bool manage = false;
		bool ok = false;
	};
	// At 45 the bar is orange and the manager is not offered; from 46 the bar is red and Manage
	// appears, while OK still works. At 50 the cloud is full and OK is off, and 57 is shown as it
	// is, not cut to the limit. A negative total is shown too and does not block OK.
	const Case cases[] = {
		{ 45, QColor("#F59A00"), false, true },
		{ 46, QColor("#D43030"), true, true },
		{ 50, QColor("#D43030"), true, false },
		{ 57, QColor("#D43030"), true, false },
		{ -2, QColor("#1FABA5"), false, true },
	};
	for (const auto &entry : cases) {
		// The list stays empty in all cases, so the label can follow the reported total alone: no
		// rows and a total of 45 give "Saved: 45/50".
		setCloudList(Rows(0), entry.total);
		const auto dialog = ask(view);
		ASSERT_NE(dialog, nullptr);
		press(dialog->cloudView());
		EXPECT_EQ(dialog->usageView()->label()->text(),
			QString("Saved: %1/50").arg(entry.total));
		EXPECT_EQ(dialog->usageView()->barColor(), entry.bar) << entry.total;
		EXPECT_EQ(!dialog->usageView()->manageButton()->isHidden(), entry.manage)
			<< entry.total;
		EXPECT_EQ(dialog->okButton()->isEnabled(), entry.ok) << entry.total;
		// The local place is always open.
		press(dialog->localView());
		EXPECT_TRUE(dialog->okButton()->isEnabled());
		EXPECT_FALSE(dialog->usageView()->isVisible());
		press(dialog->cloudView());
		// 46 is the one case where Manage is offered and OK still works.
		if (entry.total == 46) {
			// Manage pushes the manager; back, the total is read again.
			PressButton(*dialog, "Manage");
			const auto manager = topDialog<ManageCloudTemplate>();
			ASSERT_NE(manager, nullptr);
			Data::Login::getInstance()->setCloudTemplateTotal(30);
			// findChild returns the first icon button it meets in the manager, so this click
			// depends on that one being the button that leads back.
			QTest::mouseClick(manager->findChild<Ui::IconButton*>(), Qt::LeftButton);
			ASSERT_EQ(TopSaveDialog(), dialog);
			EXPECT_EQ(dialog->usageView()->label()->text(), "Saved: 30/50");
		}
		PressButton(*dialog, "Cancel");
	}
}

// Two things can hold OK back, the name and the missing place, and they are checked apart before a
// save goes through.
TEST_F(SaveDialogTest, TheNameBlocksOkAndTheTemplatePresetsThePlace) {
	const auto view = openUnsaved();
	ASSERT_NE(view, nullptr);
	// Opened with an empty name, OK is not blocked until the field is
	// edited.
	view->labelScene()->labelTemplate()->setTemplateName(QString());
	// Both names are cleared, so the dialog has nothing to fill its field with.
	view->labelScene()->labelTemplate()->setName(QString());
	auto dialog = ask(view);
	ASSERT_NE(dialog, nullptr);
	EXPECT_TRUE(dialog->nameEdit()->text().isEmpty());
	// isDisabled() and isEnabled() are two states of this button, not opposites. An emptied name
	// sets the first and a missing place clears the second: here no place is chosen yet, and still
	// isDisabled() is false.
	EXPECT_FALSE(dialog->okButton()->isDisabled());
	QTest::keyClicks(dialog->nameEdit(), "a");
	EXPECT_FALSE(dialog->okButton()->isDisabled());
	QTest::keyClick(dialog->nameEdit(), Qt::Key_Backspace);
	EXPECT_TRUE(dialog->okButton()->isDisabled());
	// With a place chosen, the empty name is the one thing left that stops OK.
	press(dialog->localView());
	// Blocked by the name, OK does nothing.
	PressButton(*dialog, "OK");
	EXPECT_EQ(TopSaveDialog(), dialog);
	// A name of blanks is taken as typed.
	QTest::keyClicks(dialog->nameEdit(), "  ");
	EXPECT_FALSE(dialog->okButton()->isDisabled());
	// A chosen tile cleared by a press on its body leaves no place: OK is
	// inactive.
	press(dialog->localView());
	EXPECT_FALSE(dialog->localView()->chosen());
	EXPECT_FALSE(dialog->okButton()->isEnabled());
	press(dialog->localView());
	PressButton(*dialog, "OK");
	EXPECT_EQ(TopSaveDialog(), nullptr);
	// The two blanks reach the template untrimmed.
	EXPECT_EQ(view->labelScene()->labelTemplate()->label().templateName, "  ");
	EXPECT_TRUE(view->alreadySaved());

	// A cloud template reopened signed out: the cloud is preselected with
	// its quota, and OK is inactive.
	view->labelScene()->labelTemplate()->setTemplateId(9);
	view->labelScene()->labelTemplate()->setStorageKind(
		Graphics::StorageKind::Cloud);
	view->setSaved(false);
	// Nobody is signed in here, so save() asks although the template has an id and the cloud as
	// its place. Signed in, such a template is updated without a dialog, as the cloud end-to-end
	// test shows.
	dialog = ask(view);
	ASSERT_NE(dialog, nullptr);
	EXPECT_TRUE(dialog->cloudView()->chosen());
	// A preselected tile must also get the chosen style, not just the flag, or the user would not
	// see which place is picked.
	EXPECT_EQ(dialog->cloudView()->styleSheet(), dialog->cloudView()->chosenLook());
	EXPECT_TRUE(dialog->usageView()->isVisible());
	EXPECT_FALSE(dialog->okButton()->isEnabled());
	PressButton(*dialog, "Cancel");
}

TEST_F(SaveDialogTest, OkSavesLocallyAndCancelLetsTheTabGo) {
	const auto view = openUnsaved();
	ASSERT_NE(view, nullptr);
	// Kept to restore the real path after the failing save. The path used for the failure lies
	// under /proc, where Linux lets nobody create files, root included, so the failure does not
	// depend on the permissions of the account.
	const auto linked = view->labelScene()->labelTemplate()->linkedFilePath();

	// A local save that fails stays, fires nothing and keeps the view
	// unsaved; the other place or Cancel can follow.
	view->labelScene()->labelTemplate()->setLinkedFilePath(
		"/proc/tavrio/x.tavrio");
	auto dialog = ask(view, 3, true);
	ASSERT_NE(dialog, nullptr);
	// Place 1 is the local one; the cloud test passes 2.
	ASSERT_TRUE(AnswerSaveDialog(1, "Bins"));
	EXPECT_EQ(TopSaveDialog(), dialog);
	EXPECT_EQ(toastText(), "Save Failed");
	EXPECT_TRUE(_tokens.empty());
	EXPECT_FALSE(view->alreadySaved());
	EXPECT_TRUE(notifying());

	// OK again once it can be written: saved, the index fired, closed.
	view->labelScene()->labelTemplate()->setLinkedFilePath(linked);
	PressButton(*dialog, "OK");
	EXPECT_EQ(TopSaveDialog(), nullptr);
	EXPECT_EQ(_tokens, std::vector<int>{ 3 });
	EXPECT_TRUE(view->alreadySaved());
	EXPECT_FALSE(notifying());
	// Compares the decrypted file with what the view would write now. json11 keeps object keys
	// sorted, so equal contents give equal text and plain strings can be compared.
	EXPECT_EQ(Storage::Storage::Impl::readEncryptedFile(linked).toStdString(),
		view->contentsJson(nullptr, QString(), false, 0).dump());
	// Two entries for one stored file: the attempt that failed was recorded as well.
	EXPECT_EQ(savedEvents(), (std::vector<std::string>{ kLocalEvent, kLocalEvent }));

	// Cancel with a tab index lets the tab go unsaved; with -1 it only
	// closes.
	_tokens.clear();
	view->setSaved(false);
	// The save above gave the template an id, with which save() would write to the known file and
	// show no dialog. Id 0 makes it a label that was never stored.
	view->labelScene()->labelTemplate()->setTemplateId(0);
	dialog = ask(view, 5, true);
	ASSERT_NE(dialog, nullptr);
	PressButton(*dialog, "Cancel");
	EXPECT_EQ(TopSaveDialog(), nullptr);
	EXPECT_EQ(_tokens, std::vector<int>{ 5 });
	EXPECT_TRUE(view->alreadySaved());
	_tokens.clear();
	view->setSaved(false);
	dialog = ask(view, -1, false);
	ASSERT_NE(dialog, nullptr);
	PressButton(*dialog, "Cancel");
	EXPECT_EQ(TopSaveDialog(), nullptr);
	EXPECT_TRUE(_tokens.empty());
	EXPECT_FALSE(view->alreadySaved());
	EXPECT_FALSE(notifying());
	// Closed unanswered, a waiting tab learns it ended with its label
	// unsaved.
	dialog = ask(view, 6, true);
	ASSERT_NE(dialog, nullptr);
	Dialog::hideDialog();
	// Unlike after OK or Cancel, the token is awaited here, since closing the layer may report it
	// after hideDialog() has returned.
	EXPECT_TRUE(SpinUntil([&] { return !_tokens.empty(); }));
	EXPECT_EQ(_tokens, std::vector<int>{ 6 });
	// This is where closing differs from Cancel: Cancel with a tab index marked the view saved,
	// closing leaves it unsaved.
	EXPECT_FALSE(view->alreadySaved());
	// Still the two from the local saves: neither Cancel nor closing the dialog records a save.
	EXPECT_EQ(savedEvents().size(), 2u);
}

// Signed in from the start. Each test that shows the manager sets its list first, because the
// cards are built from it.
class ManageCloudTest : public SaveDialogTest {
protected:
	void SetUp() override {
		SaveDialogTest::SetUp();
		signIn();
	}
	// ReplaceAll takes the place of the layers already up, so a manager or card pointer from an
	// earlier call must be fetched again after this one.
	[[nodiscard]] ManageCloudTemplate *showManager() {
		Dialog::show(
			object_ptr<ManageCloudTemplate>(nullptr, _main->window()),
			Dialog::LayerOption::ReplaceAll);
		// Shown and painted, as a user sees it before a click.
		QTest::qWait(20);
		return topDialog<ManageCloudTemplate>();
	}
	[[nodiscard]] QString countText(ManageCloudTemplate *manager) const {
		return manager->countLine()->text();
	}
	// Adds the row that an earlier use of a cloud template leaves behind. The user id must match
	// the one of signIn(). Returns void so that ASSERT can be used.
	void addRecent(int templateId, const QString &image) {
		auto row = RecentlyUsed();
		row.isAutoIncrement = true;
		row.templateId = uint32(templateId);
		row.isCloud = true;
		row.userId = 42;
		row.templateName = "recent";
		row.image = image.toStdString();
		ASSERT_TRUE(SharedDatabase().insertObject("recentlyUsed", row));
	}
};

// Selection has three ways in, a card's body, its own box and the select-all box, and the count,
// the boxes and the Delete button have to agree after each.
TEST_F(ManageCloudTest, SelectionCountsCardsAndTheBoxFollows) {
	// Nothing held: no cards, nothing to delete even after select-all.
	setCloudList({}, 0);
	auto manager = showManager();
	ASSERT_NE(manager, nullptr);
	EXPECT_TRUE(manager->items().empty());
	EXPECT_EQ(countText(manager), "0 items selected");
	EXPECT_TRUE(manager->deleteButton()->isDisabled());
	QTest::mouseClick(manager->selectAllBox(), Qt::LeftButton);
	// Delete follows the number of selected cards, not the state of the select-all box.
	EXPECT_TRUE(manager->deleteButton()->isDisabled());
	Dialog::hideDialog();

	setCloudList(Rows(3), 3);
	manager = showManager();
	ASSERT_NE(manager, nullptr);
	const auto cards = manager->items();
	ASSERT_EQ(cards.size(), 3u);
	// The body (any button) and the card's own box each count once.
	QTest::mouseClick(cards[0], Qt::RightButton, {}, QPoint(300, 40));
	EXPECT_EQ(countText(manager), "1 items selected");
	EXPECT_FALSE(manager->deleteButton()->isDisabled());
	EXPECT_FALSE(manager->selectAllBox()->isChecked());
	QTest::mouseClick(cards[1]->checkBox(), Qt::LeftButton);
	QTest::mouseClick(cards[2], Qt::LeftButton, {}, QPoint(300, 40));
	EXPECT_EQ(countText(manager), "3 items selected");
	EXPECT_TRUE(manager->selectAllBox()->isChecked());
	// Taking one card out of a full selection leaves 2 of 3, so the select-all box must clear
	// itself without clearing the other two cards.
	QTest::mouseClick(cards[1], Qt::LeftButton, {}, QPoint(300, 40));
	EXPECT_EQ(countText(manager), "2 items selected");
	EXPECT_FALSE(manager->selectAllBox()->isChecked());
	// From a partial selection the box selects the rest rather than clearing: 2 becomes 3.
	QTest::mouseClick(manager->selectAllBox(), Qt::LeftButton);
	EXPECT_EQ(countText(manager), "3 items selected");
	for (const auto card : cards) {
		EXPECT_TRUE(card->checkBox()->isChecked());
	}
	QTest::mouseClick(cards[2]->checkBox(), Qt::LeftButton);
	EXPECT_EQ(countText(manager), "2 items selected");
	EXPECT_FALSE(manager->selectAllBox()->isChecked());
	// Two clicks from 2 of 3: the first fills the selection to 3, the second empties it to 0.
	QTest::mouseClick(manager->selectAllBox(), Qt::LeftButton);
	QTest::mouseClick(manager->selectAllBox(), Qt::LeftButton);
	EXPECT_EQ(countText(manager), "0 items selected");
	EXPECT_TRUE(manager->deleteButton()->isDisabled());

	QTest::mouseClick(cards[1], Qt::LeftButton, {}, QPoint(300, 40));
	QTest::qWait(10);
	// The name's geometry is relative to its card, so the card's place in the manager is added.
	// The first card is the newest row, id 102, which is why "Cloud 2" is expected there.
	CheckWidgetShot(*manager, "save_manager_three_cards", manager->size(), {
		{ countText(manager), "1 items selected", QColor("#1F2124"),
		  manager->countLine()->geometry() },
		{ cards[0]->nameLabel()->text(), "Cloud 2", QColor("#1F2124"),
		  cards[0]->nameLabel()->geometry().translated(
			  cards[0]->mapTo(manager, QPoint())) },
	});
}

// Follows one selection of two templates through a refusal, a cancelled confirmation and a delete
// that half succeeds.
TEST_F(ManageCloudTest, DeletesTheSelectedOneRequestEachAndRebuilds) {
	const auto refused = userFolder() + "p101.png";
	QImage(8, 8, QImage::Format_RGB32).save(refused);
	const auto deleted = userFolder() + "p102.png";
	QImage(8, 8, QImage::Format_RGB32).save(deleted);
	addRecent(101, refused);
	addRecent(102, deleted);
	setCloudList(Rows(3), 3);
	// The server lets 102 go and refuses 101; its list follows.
	auto gone = std::vector<int>();
	// Records what was let go, and the list route below filters by it, so a refreshed list agrees
	// with the outcome of the deletes.
	_server.route(kDelete, [&](const FakeRequest &request) {
		const auto id = request.json()["idList"][0].int_value();
		if (id == 101) {
			return FakeResponse::Code(500);
		}
		gone.push_back(id);
		return FakeResponse::Code(200);
	});
	// Replaces the list route that setCloudList() installed, so it must come after that call; the
	// other way round the fixed list of three would be served again. The cached text from
	// setCloudList() stays and feeds the first manager.
	_server.route(kList, [&](const FakeRequest &) {
		auto rows = Json::array();
		for (const auto &row : Rows(3)) {
			const auto id = row["templateId"].int_value();
			if (std::find(gone.begin(), gone.end(), id) == gone.end()) {
				rows.push_back(row);
			}
		}
		return FakeResponse::Ok(ListReply(rows, int(rows.size())));
	});
	auto manager = showManager();
	ASSERT_NE(manager, nullptr);
	auto cards = manager->items();
	ASSERT_EQ(cards.size(), 3u);
	// Newest first: the keys are the creation times.
	EXPECT_EQ(cards[0]->record().id, 102);
	EXPECT_EQ(cards[1]->record().id, 101);

	// An open template is refused before anything is asked.
	const auto view = openUnsaved();
	ASSERT_NE(view, nullptr);
	// Makes the open tab hold one of the two templates about to be selected. The whole request is
	// refused for it, though 101 is not open.
	view->labelScene()->labelTemplate()->setTemplateId(102);
	manager = showManager();
	cards = manager->items();
	QTest::mouseClick(cards[0], Qt::LeftButton, {}, QPoint(300, 40));
	QTest::mouseClick(cards[1], Qt::LeftButton, {}, QPoint(300, 40));
	PressButton(*manager, "Delete");
	EXPECT_EQ(toastText(), "Template is open, please close it first");
	EXPECT_EQ(topDialog<ManageCloudTemplate>(), manager);
	EXPECT_EQ(_server.hits(kDelete), 0);
	// No open tab holds template 102 any more, so the next Delete gets as far as the confirmation.
	view->labelScene()->labelTemplate()->setTemplateId(0);

	// The confirmation's Cancel does nothing; its OK deletes in list
	// order, cleaning up only what the server let go.
	PressButton(*manager, "Delete");
	// The confirmation now lies on top and is not a manager, so this lookup gives null while the
	// manager waits below.
	ASSERT_EQ(topDialog<ManageCloudTemplate>(), nullptr);
	ASSERT_NE(topLayer(), nullptr);
	PressButton(*topLayer(), "Cancel");
	ASSERT_TRUE(SpinUntil([&]() -> bool {
		return topDialog<ManageCloudTemplate>() == manager;
	}));
	EXPECT_EQ(_server.hits(kDelete), 0);
	// Cleared just before the delete, so the waits counted below are those that came after this
	// point.
	_waits.clear();
	auto toasts = ToastRecorder();
	// No card is picked again: the selection lasted through the refusal and the Cancel, and both
	// templates are asked for below.
	PressButton(*manager, "Delete");
	PressButton(*topLayer(), "OK");
	// Both conditions are needed, as the manager may be on top again while its requests are still
	// running.
	ASSERT_TRUE(SpinUntil([&]() -> bool {
		return topDialog<ManageCloudTemplate>() == manager
			&& manager->busyIndicator()->isHidden();
	}));
	ASSERT_EQ(_server.hits(kDelete), 2);
	auto bodies = std::vector<QByteArray>();
	auto authorized = 0;
	// The server records list reloads and other calls too, so the deletes are picked out by path,
	// in the order they came.
	for (const auto &request : _server.recorded()) {
		if (request.path.endsWith(kDelete)) {
			bodies.push_back(request.body);
			authorized += (request.header("Authorization") == kToken) ? 1 : 0;
		}
	}
	EXPECT_EQ(bodies, (std::vector<QByteArray>{
		"{\"idList\": [102]}",
		"{\"idList\": [101]}" }));
	EXPECT_EQ(authorized, 2);
	EXPECT_GE(_waits.count(500), 1);
	// 102 went: its row and preview with it. 101 was refused: kept, and
	// told.
	EXPECT_FALSE(QFile::exists(deleted));
	EXPECT_TRUE(QFile::exists(refused));
	const auto rows = recents();
	ASSERT_EQ(rows.size(), 1u);
	EXPECT_EQ(rows[0].templateId, 101u);
	// One toast for two deletes: the refusal is told, the success of 102 is not.
	ASSERT_EQ(toasts.shown.size(), 1u);
	EXPECT_EQ(toasts.shown[0].text, "Delete Failed");
	EXPECT_EQ(toasts.shown[0].type, Ui::Toast::Failure);
	// Rebuilt from the refreshed list, nothing selected.
	cards = manager->items();
	// Three rows less the one deleted; 101 is now the newest and moves to the front.
	ASSERT_EQ(cards.size(), 2u);
	EXPECT_EQ(cards[0]->record().id, 101);
	EXPECT_EQ(cards[1]->record().id, 100);
	EXPECT_EQ(countText(manager), "0 items selected");
	EXPECT_FALSE(manager->selectAllBox()->isChecked());
	EXPECT_TRUE(manager->deleteButton()->isDisabled());
	EXPECT_EQ(ManageCloudTemplate::DeleteBody(7), QByteArray("{\"idList\": [7]}"));
}

TEST_F(ManageCloudTest, OddListRepliesStillGiveCards) {
	// Ids 100 to 199 share ten creation times, ten rows each. With the three odd rows added below,
	// 103 cards are expected, so rows with equal times must not replace one another.
	auto rows = Rows(100);
	auto textId = CloudRow(0, "text id", "").object_items();
	// The id arrives as text instead of a number. The rows after it lack all fields or carry
	// values of the wrong type.
	textId["templateId"] = "7";
	rows.push_back(textId);
	rows.push_back(Json::object{});
	rows.push_back(Json::object{ { "templateName", 5 }, { "labelList", "none" } });
	setCloudList(rows, int(rows.size()));
	const auto manager = showManager();
	ASSERT_NE(manager, nullptr);
	const auto cards = manager->items();
	EXPECT_EQ(cards.size(), rows.size());
	QTest::mouseClick(manager->selectAllBox(), Qt::LeftButton);
	EXPECT_EQ(countText(manager), QString("%1 items selected").arg(rows.size()));
	for (const auto card : cards) {
		EXPECT_TRUE(card->checkBox()->isChecked());
	}
}

TEST_F(ManageCloudTest, CardTextsAndLines) {
	using Record = Data::Login::TemplateRecord;
	struct Case {
		std::string label;
		std::string size;
		bool custom = false;
		QString expected;
	};
	// The separator appears when both parts are there. "Custom Label" takes the place of the
	// label's name, even of an empty one, so a custom label never gives an empty text.
	const Case cases[] = {
		{ "Shelf", "40*30mm", false, "Shelf | 40*30mm" },
		{ "Shelf", "", false, "Shelf" },
		{ "", "40*30mm", false, "40*30mm" },
		{ "", "", false, "" },
		{ "Shelf", "40*30mm", true, "Custom Label | 40*30mm" },
		{ "Shelf", "", true, "Custom Label" },
		{ "", "40*30mm", true, "Custom Label | 40*30mm" },
		{ "", "", true, "Custom Label" },
	};
	for (const auto &entry : cases) {
		auto record = Record();
		record.labelName = entry.label;
		record.isCustom = entry.custom;
		EXPECT_EQ(
			ManageCloudTemplate::TemplateItem::LabelSizeText(
				record,
				QString::fromStdString(entry.size)),
			entry.expected) << entry.label << '|' << entry.size;
	}
	auto record = Record();
	record.templateName = "A template name far wider than its column";
	record.createTime = "2026-03-01 10:00:00";
	const auto font = QFont("PingFang SC");
	// The cards are built without a manager. The second argument is the position in the list, and
	// it is the sole difference between the two.
	auto first = ManageCloudTemplate::TemplateItem(font, 0, record, nullptr);
	auto second = ManageCloudTemplate::TemplateItem(font, 1, record, nullptr);
	// Elided in the middle: the name's end stays in sight.
	EXPECT_TRUE(first.nameLabel()->text().contains(QString::fromUtf8("…")));
	EXPECT_TRUE(first.nameLabel()->text().endsWith("column"));
	EXPECT_EQ(first.nameLabel()->toolTip(), QString::fromStdString(record.templateName));
	EXPECT_EQ(first.timeLabel()->text(), "2026-03-01 10:00:00");
	// Only the first card draws its top line.
	const auto a = first.grab().toImage();
	const auto b = second.grab().toImage();
	const auto x = a.width() / 2;
	// The middle of the card is taken as the plain background, so the line tests need no fixed
	// colour.
	const auto background = b.pixel(x, b.height() / 2);
	EXPECT_NE(a.pixel(x, 0), background);
	EXPECT_EQ(b.pixel(x, 0), background);
	EXPECT_NE(b.pixel(x, b.height() - 1), background);
	// Both cards draw a bottom line in one colour. Stacked, three cards thus show four lines: one
	// on top and three below, with no double line between neighbours.
	EXPECT_EQ(a.pixel(x, a.height() - 1), b.pixel(x, b.height() - 1));
}

TEST_F(ManageCloudTest, PreviewsComeFromTheCacheOrOneDownload) {
	// The served folder holds fresh.png alone. A request for any other preview finds nothing
	// there.
	const auto served = _dir.path() + "/served";
	QDir().mkpath(served);
	auto picture = QImage(80, 48, QImage::Format_RGB32);
	picture.fill(QColor("#3060C0"));
	ASSERT_TRUE(picture.save(served + "/fresh.png"));
	_server.serveFolder("/files", served);
	const auto url = [&](const QString &name) {
		return _server.url("/files/" + name).toStdString();
	};
	// A preview counts as cached when the user folder has a file with the name that ends its URL.
	ASSERT_TRUE(picture.save(userFolder() + "cached.png"));
	// An unreadable cached file is removed; a name that leaves the folder
	// is never looked at.
	QFile bad(userFolder() + "broken.png");
	ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
	bad.write("not a picture");
	bad.close();
	const auto outside = _dir.path() + "/outside.png";
	// A valid picture just outside the user folder. "..%2F" decodes to "../", which would lead
	// from the user folder to this file, so an empty preview path shows that the name was refused
	// and not that the file was missing.
	ASSERT_TRUE(picture.save(outside));
	setCloudList(Json::array{
		CloudRow(1, "cached", url("cached.png")),
		CloudRow(2, "fresh", url("fresh.png")),
		CloudRow(3, "broken", url("broken.png")),
		CloudRow(4, "outside", url("..%2Foutside.png")),
		CloudRow(5, "none", ""),
	}, 5);
	const auto manager = showManager();
	ASSERT_NE(manager, nullptr);
	auto cards = manager->items();
	ASSERT_EQ(cards.size(), 5u);
	// Cards are looked up by name, so the checks do not depend on their order. Gives null for an
	// unknown name.
	const auto byName = [&](const std::string &name) {
		for (const auto card : cards) {
			if (card->record().templateName == name) {
				return card;
			}
		}
		// The cast gives both returns of the lambda the same type; a bare nullptr would not
		// compile with the deduced return type.
		return static_cast<ManageCloudTemplate::TemplateItem*>(nullptr);
	};
	EXPECT_EQ(byName("cached")->previewPath(), userFolder() + "cached.png");
	EXPECT_TRUE(byName("broken")->previewPath().isEmpty());
	EXPECT_FALSE(QFile::exists(userFolder() + "broken.png"));
	EXPECT_TRUE(byName("outside")->previewPath().isEmpty());
	EXPECT_TRUE(QFile::exists(outside));
	// The cached picture must not be asked for at all.
	EXPECT_EQ(_server.hits("/files/cached.png"), 0);

	// The missing one is fetched once, and only its card reloads, through
	// the main thread.
	const auto fresh = byName("fresh");
	// The download ends on its own time, so the path is empty until its event has been handled.
	ASSERT_TRUE(SpinUntil([&] { return !fresh->previewPath().isEmpty(); }));
	EXPECT_EQ(fresh->previewPath(), userFolder() + "fresh.png");
	EXPECT_EQ(_server.hits("/files/fresh.png"), 1);
	EXPECT_TRUE(byName("none")->previewPath().isEmpty());
	// A failed download changes nothing.
	const auto broken = byName("broken");
	std::thread([&] {
		Dialog::LabelListTask::getInstance()->downloadEvents.fire(
			{ 3, broken->index(), -1, QString("broken.png") });
	}).join();
	// The worker has finished, but its event is handled on the main thread, which gets to run
	// during this wait.
	QTest::qWait(20);
	EXPECT_TRUE(broken->previewPath().isEmpty());
	QTest::qWait(10);
	SaveArtifact(manager->grab().toImage(), "save_manager_previews");
}

// The local road from the keyboard: Ctrl+S on a new tab, the dialog, the
// files and the rows.
TEST_F(SaveDialogTest, CtrlSOnANewTabSavesLocallyEndToEnd) {
	auto refreshes = 0;
	Graphics::refreshHomeDataEvent().events(
	) | rpl::with_next([&](bool) { ++refreshes; }, _lifetime);
	// Opens a new tab for a 40 by 30 mm label and makes it the current one.
	Global::notifyCreateLabelChanged(StockLabel(QSizeF(40., 30.), 2));
	const auto view = _tabs->currentView();
	ASSERT_NE(view, nullptr);
	view->labelScene()->addShape(QPointF(5, 5));
	view->setSaved(false);
	const auto window = _application.app().windowController()->widget().get();
	window->show();
	QApplication::setActiveWindow(window);
	// Qt delivers shortcuts to the active window, so without this wait the Ctrl+S below could be
	// lost.
	ASSERT_TRUE(QTest::qWaitForWindowActive(window));
	// Marks where the save begins among the recorded requests; the loop below looks at later ones.
	const auto requests = _server.recorded().size();
	// As the editor tells the menu bar of an edit.
	window->updateTitleMenuBar(view);
	auto toasts = ToastRecorder();

	QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
	ASSERT_NE(TopSaveDialog(), nullptr);
	ASSERT_TRUE(AnswerSaveDialog(1, "Bin 7"));
	EXPECT_EQ(TopSaveDialog(), nullptr);
	EXPECT_TRUE(view->alreadySaved());
	ASSERT_FALSE(toasts.shown.empty());
	// The text starts with a zero-width space, which does not show when printed. Comparing without
	// it would fail on two texts that look alike.
	EXPECT_EQ(toasts.shown.back().text, QString::fromUtf8("\u200BSaved successfully"));
	const auto files = QDir(userFolder()).entryList(
		{ "*.tavrio", "*.png" },
		QDir::Files,
		QDir::Name);
	ASSERT_EQ(files.size(), 2);
	// Sorted by name, ".png" comes before ".tavrio", so the stem is taken from the picture and the
	// document must share it.
	const auto stem = QFileInfo(files[0]).completeBaseName();
	EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}$").match(stem).hasMatch());
	EXPECT_EQ(files, QStringList() << (stem + ".png") << (stem + ".tavrio"));
	auto file = QFile(userFolder() + stem + ".tavrio");
	ASSERT_TRUE(file.open(QIODevice::ReadOnly));
	// The file is Base64 over the JSON text, so decoding alone gives back what the view writes.
	EXPECT_EQ(QByteArray::fromBase64(file.readAll()).toStdString(),
		view->contentsJson(nullptr, QString(), false, 0).dump());
	const auto records = SharedDatabase().getAllObjects<Database::Dao::TemplateRecord>(
		"templateRecord", Database::Sql::Expr(), { { "id" } });
	ASSERT_EQ(records.size(), 1u);
	EXPECT_EQ(records[0].templateName, "Bin 7");
	EXPECT_EQ(records[0].json, (userFolder() + stem + ".tavrio").toStdString());
	const auto &labelTemplate = *view->labelScene()->labelTemplate();
	// The template takes over the id of its database row, which is what lets the next save go
	// without a dialog.
	EXPECT_EQ(labelTemplate.templateId(), records[0].id);
	EXPECT_EQ(labelTemplate.storageKind(), Graphics::StorageKind::Local);
	const auto rows = recents();
	ASSERT_EQ(rows.size(), 1u);
	EXPECT_EQ(int(rows[0].templateId), records[0].id);
	EXPECT_TRUE(SpinUntil([&] { return refreshes > 0; }));
	EXPECT_EQ(savedEvents(), std::vector<std::string>{ kLocalEvent });
	// Nothing of the save went to a server (the program's own background
	// lookups may).
	for (auto i = requests; i < _server.recorded().size(); ++i) {
		const auto &path = _server.recorded()[i].path;
		for (const auto part : {
				"savedTemplate",
				"business/app",
				"getSts",
				"userExcelFile" }) {
			EXPECT_FALSE(path.contains(part)) << path.toStdString();
		}
	}

	// Saved again: the same two names, no dialog.
	view->labelScene()->addShape(QPointF(9, 9));
	view->setSaved(false);
	window->updateTitleMenuBar(view);
	QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
	EXPECT_EQ(TopSaveDialog(), nullptr);
	EXPECT_TRUE(view->alreadySaved());
	// The same two names mean the files were written over, not joined by a second pair.
	EXPECT_EQ(QDir(userFolder()).entryList(
		{ "*.tavrio", "*.png" },
		QDir::Files,
		QDir::Name), files);
	// Opened anew, since the handle stands at the end after readAll(). Had the save put a new file
	// in place of the old, the old handle would also still show the former contents.
	file.close();
	ASSERT_TRUE(file.open(QIODevice::ReadOnly));
	EXPECT_EQ(QByteArray::fromBase64(file.readAll()).toStdString(),
		view->contentsJson(nullptr, QString(), false, 0).dump());

	// A tab closed through the dialog goes only once it is stored.
	Global::notifyCreateLabelChanged(StockLabel(QSizeF(40., 30.), 2));
	const auto second = _tabs->currentView();
	second->labelScene()->addShape(QPointF(5, 5));
	second->setSaved(false);
	const auto count = _tabs->count();
	// The new tab was added last, so it has the highest index.
	_tabs->requestCloseTab(_tabs->count() - 1);
	const auto prompt = topLayer();
	ASSERT_NE(prompt, nullptr);
	PressButton(*prompt, "Save");
	ASSERT_NE(TopSaveDialog(), nullptr);
	// The tab must still be there while the save dialog is open, or a cancelled or failed save
	// would lose the label.
	EXPECT_EQ(_tabs->count(), count);
	ASSERT_TRUE(AnswerSaveDialog(1, "Bin 8"));
	EXPECT_EQ(_tabs->count(), count - 1);
	EXPECT_EQ(QDir(userFolder()).entryList({ "*.tavrio" }, QDir::Files).size(), 2);
	EXPECT_EQ(SharedDatabase().getAllObjects<Database::Dao::TemplateRecord>(
		"templateRecord", Database::Sql::Expr(), { { "id" } }).size(), 2u);
}

// The cloud road: the dialog hands over to the cloud save, whose loading
// layer replaces it; the server's id reaches the row and the template, and
// a second save updates it without the dialog.
TEST_F(SaveDialogTest, CloudOkSavesThroughTheServerEndToEnd) {
	// The storage answers through the same fake server, so uploads and API calls land in one list
	// of recorded requests. The check of their order below relies on that.
	auto storage = FakeStorageService(_server);
	ASSERT_NE(UseStorageClient(), nullptr);
	signIn();
	setCloudList(Rows(3), 3);
	_server.route("/savedTemplate/add", FakeResponse::Reply(
		Json::object{ { "templateId", 5 } }));
	_server.route("/savedTemplate/update", FakeResponse::Reply(
		Json::object{ { "templateId", 5 } }));
	auto results = std::vector<std::tuple<int, int, int, int>>();
	Data::Login::getInstance()->saveEvents(
	) | rpl::with_next([&](std::tuple<int, int, int, int> event) {
		results.push_back(event);
	}, _lifetime);
	Global::notifyCreateLabelChanged(StockLabel(QSizeF(40., 30.), 2));
	const auto view = _tabs->currentView();
	ASSERT_NE(view, nullptr);
	view->labelScene()->addShape(QPointF(5, 5));
	view->setSaved(false);
	const auto from = _server.recorded().size();
	// Empties the log, so that the search for the token covers the lines of this save.
	Log().clear();

	const auto dialog = ask(view, -1, false);
	ASSERT_NE(dialog, nullptr);
	ASSERT_TRUE(AnswerSaveDialog(2, "Cloud bin"));
	EXPECT_EQ(TopSaveDialog(), nullptr);
	ASSERT_TRUE(SpinUntil([&] { return !results.empty(); }));
	const auto rows = recents();
	ASSERT_EQ(rows.size(), 1u);
	// The third value is the id of the local recentlyUsed row and the fourth the template id given
	// by the server, here 5.
	EXPECT_EQ(results.front(),
		std::make_tuple(10, 0, int(rows[0].id), 5));
	// The row may get the server's id after the event was fired, so it is read again until it
	// does.
	EXPECT_TRUE(SpinUntil([&] { return recents()[0].templateId == 5u; }));
	EXPECT_EQ(recents()[0].userId, 42);
	EXPECT_TRUE(recents()[0].isCloud);
	const auto &labelTemplate = *view->labelScene()->labelTemplate();
	EXPECT_EQ(labelTemplate.templateId(), 5);
	EXPECT_EQ(labelTemplate.storageKind(), Graphics::StorageKind::Cloud);
	EXPECT_TRUE(view->alreadySaved());
	EXPECT_EQ(savedEvents(), std::vector<std::string>{ kCloudEvent });

	// Every call of the save to the maker's server carries the token (the
	// program's own catalogue lookups at start need none); it is logged
	// nowhere.
	auto paths = std::vector<QString>();
	for (auto i = from; i < _server.recorded().size(); ++i) {
		const auto &request = _server.recorded()[i];
		paths.push_back(request.path);
		if (request.path.startsWith("/api/savedTemplate/")
			|| request.path.startsWith("/api/userExcelFile/")) {
			EXPECT_EQ(request.header("Authorization"), kToken)
				<< request.path.toStdString();
		}
	}
	const auto add = std::find(paths.begin(), paths.end(), "/api/savedTemplate/add");
	ASSERT_NE(add, paths.end());
	// The search ends at the add request and gives that same position when nothing is found. A
	// result other than add therefore proves that the preview was uploaded before the template was
	// registered.
	const auto preview = std::find_if(paths.begin(), add, [](const QString &path) {
		return path.contains("/business/app/template/");
	});
	EXPECT_NE(preview, add);
	const auto body = _server.last("/savedTemplate/add")->json();
	EXPECT_EQ(body["templateName"].string_value(), "Cloud bin");
	// A new template has no id to send; the update further down sends 5.
	EXPECT_EQ(body.object_items().count("templateId"), 0u);
	for (const auto &line : Log().mainLines() + Log().debugLines()) {
		EXPECT_FALSE(line.contains(kToken)) << line.toStdString();
	}

	// Saved again: an update of template 5, no new row, no dialog.
	view->labelScene()->addShape(QPointF(9, 9));
	view->setSaved(false);
	// With an id, the cloud as its place and a session, save() accepts at once and returns true.
	// The request itself follows later, so its arrival is awaited.
	EXPECT_TRUE(view->save(false, -1, false));
	EXPECT_EQ(TopSaveDialog(), nullptr);
	ASSERT_TRUE(SpinUntil([&] {
		return _server.hits("/savedTemplate/update") == 1;
	}));
	EXPECT_EQ(_server.last("/savedTemplate/update")->json()["templateId"].int_value(), 5);
	// Still the one add from the first save, so the second did not create another template.
	EXPECT_EQ(_server.hits("/savedTemplate/add"), 1);
	EXPECT_EQ(recents().size(), 1u);
}

} // namespace save_template_test
