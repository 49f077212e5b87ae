/*
 * Drives the save-as chooser, the login notice, the rename dialog and the share dialog over a real
 * editor window, and checks what they leave behind in files, database rows, tracking events,
 * requests and toasts. The fixture empties the tables it counts and points the user folder into a
 * temporary directory, so expected numbers start from zero. Dialogs are found as the top layer,
 * operated by their buttons and fields, and judged by reading the state again. The notice runs its
 * own event loop, so its answer must be armed before the step that starts it.
 */
#include "Dialog/login_notice.h"
#include "Dialog/rename_label.h"
#include "Dialog/share_dia.h"
#include "Dialog/template_save_as.h"

#include "Data/data_login.h"
#include "Database/dao.h"
#include "Database/global.h"
#include "Database/sql_layer.h"
#include "Dialog/layer_stack_widget.h"
#include "Dialog/login.h"
#include "Dialog/save_template.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/tab_widget.h"
#include "Graphics/widgets/view.h"
#include "MainWindow/main_widget.h"
#include "MainWindow/main_window.h"
#include "TabBar/tab_bar.h"
#include "application/application.h"
#include "core/core_settings.h"
#include "rpl/rpl.h"
#include "support/url_catcher.h"
#include "support/answer_modal.h"
#include "support/editor_window.h"
#include "support/fake_storage_service.h"
#include "support/label_document.h"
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
#include "ui/widgets/custom_line_edit.h"
#include "ui/widgets/toast.h"
#include "window/window_controller.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMimeData>
#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtGui/QClipboard>
#include <QtGui/QDesktopServices>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace template_dialogs_test {
namespace {

using namespace Tests;
using Dialog::LoginNotice;
using Dialog::RenameLabel;
using Dialog::ShareDia;
using Dialog::TemplateSaveAs;
using json11::Json;

constexpr auto kToken = "fake-session-SAVEAS103";
// These two are compared with the stored event values character by character, so they must match
// the text the program writes.
constexpr auto kLocalEvent = "保存方式：本地模板";
constexpr auto kCloudEvent = "保存方式：云模板";

class TemplateDialogsTest : public EditorWindowSuite {
protected:
	void SetUp() override {
		// Comes first: the lines below already use the application and its settings.
		EditorWindowSuite::SetUp();
		auto &database = SharedDatabase();
		// The database is shared between tests, and the tests count rows from zero, so rows of an
		// earlier test would break them.
		database.deleteObjects("templateRecord");
		database.deleteObjects("recentlyUsed");
		database.deleteObjects("eventTrackingRecord");
		// Waits of zero length are left out of the scaling done by _waits.
		_waits.keep(0);
		_application.settings().userFolder = _dir.path() + "/User/";
		QDir().mkpath(_dir.path() + "/User");
		Ui::Toast::showToast(nullptr, QString(), Ui::Toast::Plain);
	}
	// The login session is one shared instance. Signing out here lets the next test start without
	// a login, which the notice test relies on.
	void TearDown() override {
		const auto session = Data::Login::getInstance();
		session->setToken(QString());
		session->setUserInfo({});
	}

	// Puts the token and the user straight into the session, so no login request is needed.
	void signIn() {
		const auto session = Data::Login::getInstance();
		session->setToken(kToken);
		session->setUserInfo(Tests::UserWithId(42));
	}
	// Opens the document with no layer left over it (the opening's
	// loading layer).
	[[nodiscard]] Graphics::View *openClean(const QByteArray &document) {
		const auto view = open(document);
		// Hidden without animation, so the layer is gone at once; the tests take a null topLayer()
		// to mean that no dialog is open.
		window()->layerStack()->hideAll(anim::type::instant);
		return view;
	}
	[[nodiscard]] Graphics::View *openFilled() {
		const auto view = openClean(CustomDocument());
		if (view) {
			// The shape matters: a label without items is treated differently, being only renamed
			// where a filled one is saved.
			view->labelScene()->addShape(QPointF(5, 5));
		}
		return view;
	}
	[[nodiscard]] std::vector<std::string> savedEvents() const {
		auto result = std::vector<std::string>();
		for (const auto &row : SharedDatabase(
			).getAllObjects<Database::Dao::EventTrackingRecord>(
				"eventTrackingRecord",
				Database::Sql::Expr(),
				{ { "id" } })) {
			if (row.cEventType == "template_save") {
				// A row can stand for several equal events, so it is spread out by its count: one
				// row with cNumber 3 reads the same as three rows with 1.
				for (auto i = 0; i != row.cNumber; ++i) {
					result.push_back(row.cValue);
				}
			}
		}
		return result;
	}
	[[nodiscard]] std::vector<Database::Dao::TemplateRecord> records() const {
		return SharedDatabase().getAllObjects<Database::Dao::TemplateRecord>(
			"templateRecord",
			Database::Sql::Expr(),
			{ { "id" } });
	}
	// Lists only the two kinds of file a local save is counted by; the tests expect two files for
	// each saved copy.
	[[nodiscard]] QStringList userFiles() const {
		return QDir(_application.settings().userFolder.current()).entryList(
			{ "*.tavrio", "*.png" },
			QDir::Files,
			QDir::Name);
	}
	[[nodiscard]] int layers() const {
		return topLayer() ? 1 : 0;
	}
	static void click(QWidget *widget) {
		// Returns from this helper only. The calling test goes on after a null widget, with the
		// failure recorded.
		ASSERT_NE(widget, nullptr);
		QTest::mouseClick(
			widget,
			Qt::LeftButton,
			{},
			QPoint(widget->width() / 2, widget->height() / 2));
	}
	[[nodiscard]] MainWindow *window() const {
		return _application.app().windowController()->widget().get();
	}

	// Presses the rename mark of the current tab.
	[[nodiscard]] RenameLabel *clickRename() {
		const auto bar = _main->tabBar()->tabBar();
		// The mark is hit by coordinates inside the tab bar, so its place is asked for each time,
		// for the tab that is current now.
		const auto at = bar->renameButtonRect(bar->currentIndex()).center();
		QTest::mousePress(bar, Qt::LeftButton, {}, at);
		QTest::mouseRelease(bar, Qt::LeftButton, {}, at);
		return topDialog<RenameLabel>();
	}

	ScopedWaits _waits = ScopedWaits(20);
	rpl::lifetime _lifetime;

};

} // namespace

TEST_F(TemplateDialogsTest, ChooserLayoutNameGateAndLooks) {
	const auto view = openFilled();
	ASSERT_NE(view, nullptr);
	_main->saveAsLocal();
	const auto chooser = topDialog<TemplateSaveAs>();
	ASSERT_NE(chooser, nullptr);
	// Mode 1 is the local chooser and mode 2 the cloud one.
	EXPECT_EQ(chooser->mode(), 1);
	const auto w = chooser->width();
	const auto h = chooser->height();
	EXPECT_EQ(chooser->size(), QSize(500, 236));
	const auto close = chooser->closeButton();
	const auto ok = chooser->okButton();
	const auto cancel = chooser->cancelButton();
	EXPECT_EQ(close->pos(), QPoint(w - close->width() - 24, 24));
	EXPECT_EQ(chooser->title()->pos(), QPoint(20, 25));
	EXPECT_EQ(chooser->nameLabel()->pos(), QPoint(20, 77));
	EXPECT_EQ(chooser->field()->pos(), QPoint(20, 107));
	EXPECT_EQ(ok->size(), QSize(92, 42));
	// QRect::right() is x + width - 1, so a margin of 20 px reads as 21: in the 500 px dialog the
	// button covers x from 388 to 479.
	EXPECT_EQ(ok->geometry().bottomRight(), QPoint(w - 21, h - 21));
	// A gap of 12 px: Cancel ends at 375, and 375 + 1 + 12 is 388, where OK begins.
	EXPECT_EQ(cancel->geometry().right() + 1 + 12, ok->x());
	const auto name = chooser->field()->text();
	EXPECT_FALSE(name.isEmpty());
	// The proposed name is the text and the placeholder at once, so it stays readable after the
	// field is emptied.
	EXPECT_EQ(chooser->field()->placeholderText(), name);
	CheckWidgetShot(*chooser, "save_as_local", QSize(500, 236), {
		{ chooser->title()->text(), "Save as Local Template", QColor(0x1F2124), QRect() },
	});

	// Emptied, OK is off; one character brings it back.
	chooser->field()->selectAll();
	QTest::keyClick(chooser->field(), Qt::Key_Backspace);
	EXPECT_TRUE(chooser->field()->text().isEmpty());
	EXPECT_TRUE(ok->isDisabled());
	QTest::keyClicks(chooser->field(), "x");
	EXPECT_FALSE(ok->isDisabled());
	PressButton(*chooser, "Cancel");
	EXPECT_EQ(topLayer(), nullptr);

	// An empty proposal opens with OK on; OK then does nothing.
	Dialog::show(
		object_ptr<TemplateSaveAs>(window(), 1, QString()),
		Dialog::LayerOption::Push);
	const auto empty = topDialog<TemplateSaveAs>();
	ASSERT_NE(empty, nullptr);
	// The gate follows edits and not the opening text, so OK has to refuse an empty name by
	// itself.
	EXPECT_FALSE(empty->okButton()->isDisabled());
	click(empty->okButton());
	EXPECT_EQ(topDialog<TemplateSaveAs>(), empty);
	click(empty->closeButton());
	EXPECT_EQ(topLayer(), nullptr);

	// The cloud mode, signed in.
	signIn();
	_main->saveAsCloud();
	const auto cloud = topDialog<TemplateSaveAs>();
	ASSERT_NE(cloud, nullptr);
	EXPECT_EQ(cloud->mode(), 2);
	CheckWidgetShot(*cloud, "save_as_cloud", QSize(500, 236), {
		{ cloud->title()->text(), "Save as Cloud Template", QColor(0x1F2124), QRect() },
	});
	PressButton(*cloud, "Cancel");
	// Checked once for everything above: two cancels, one refused OK and one close must have left
	// no event and no file.
	EXPECT_TRUE(savedEvents().empty());
	EXPECT_TRUE(userFiles().isEmpty());
}

// File > Save As Local on a real tab: new files and rows under the typed
// name, while the tab keeps its own template; a failed save changes
// nothing of the tab either.
TEST_F(TemplateDialogsTest, LocalCopyMakesANewTemplateAndTheTabKeepsItsOwn) {
	const auto view = openFilled();
	ASSERT_NE(view, nullptr);
	const auto &labelTemplate = *view->labelScene()->labelTemplate();
	// These are copies while labelTemplate is a reference, so check() compares the tab's present
	// state with the one before the first save.
	const auto name = labelTemplate.label().templateName;
	const auto linked = labelTemplate.linkedFilePath();
	const auto id = labelTemplate.templateId();
	const auto kind = labelTemplate.storageKind();
	const auto stock = labelTemplate.label().labelName;
	const auto check = [&] {
		EXPECT_EQ(labelTemplate.label().templateName, name);
		EXPECT_EQ(labelTemplate.linkedFilePath(), linked);
		EXPECT_EQ(labelTemplate.templateId(), id);
		EXPECT_EQ(labelTemplate.storageKind(), kind);
		EXPECT_EQ(labelTemplate.label().labelName, stock);
		EXPECT_EQ(_tabs->currentView(), view);
	};
	// Must exist before the first save, as it can only record toasts shown from now on.
	auto toasts = ToastRecorder();

	_main->saveAsLocal();
	auto chooser = topDialog<TemplateSaveAs>();
	ASSERT_NE(chooser, nullptr);
	chooser->field()->setText("Copy A");
	PressButton(*chooser, "OK");
	EXPECT_EQ(topLayer(), nullptr);
	const auto files = userFiles();
	ASSERT_EQ(files.size(), 2);
	const auto rows = records();
	ASSERT_EQ(rows.size(), 1u);
	EXPECT_EQ(rows[0].templateName, "Copy A");
	// Despite its name the column holds a path, and the file it points to has to exist.
	EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(rows[0].json)));
	ASSERT_FALSE(toasts.shown.empty());
	// The text begins with a zero-width space, which a plain comparison without it would miss.
	EXPECT_EQ(toasts.shown.back().text, QString::fromUtf8("\u200BSaved successfully"));
	check();

	// Again: another pair, not the first one overwritten.
	_main->saveAsLocal();
	chooser = topDialog<TemplateSaveAs>();
	ASSERT_NE(chooser, nullptr);
	chooser->field()->setText("Copy B");
	PressButton(*chooser, "OK");
	EXPECT_EQ(userFiles().size(), 4);
	EXPECT_EQ(records().size(), 2u);
	check();

	// A folder that cannot be written: "Save Failed", the chooser goes,
	// the tab is as it was.
	_application.settings().userFolder = "/proc/tavrio/";
	_main->saveAsLocal();
	chooser = topDialog<TemplateSaveAs>();
	ASSERT_NE(chooser, nullptr);
	chooser->field()->setText("Copy C");
	PressButton(*chooser, "OK");
	EXPECT_EQ(topLayer(), nullptr);
	EXPECT_EQ(toasts.shown.back().text, "Save Failed");
	EXPECT_EQ(records().size(), 2u);
	check();
	// Three events for two stored copies: the event counts the choice of saving and not its
	// success.
	EXPECT_EQ(savedEvents(),
		(std::vector<std::string>{ kLocalEvent, kLocalEvent, kLocalEvent }));
}

// Signed in, a cloud copy is always added, even of a cloud template.
TEST_F(TemplateDialogsTest, CloudCopyIsAlwaysANewCloudTemplate) {
	auto storage = FakeStorageService(_server);
	ASSERT_NE(UseStorageClient(), nullptr);
	signIn();
	// The reply's id 9 differs from the tab's id 7, so a tab that took over the copy's id would
	// show it.
	_server.route("/savedTemplate/add", FakeResponse::Reply(
		Json::object{ { "templateId", 9 } }));
	const auto view = openFilled();
	ASSERT_NE(view, nullptr);
	auto &labelTemplate = *view->labelScene()->labelTemplate();
	// A cloud template with an id is the case where an update could be sent instead of an add.
	labelTemplate.setStorageKind(Graphics::StorageKind::Cloud);
	labelTemplate.setTemplateId(7);
	auto toasts = ToastRecorder();

	_main->saveAsCloud();
	const auto chooser = topDialog<TemplateSaveAs>();
	ASSERT_NE(chooser, nullptr);
	chooser->field()->setText("Cloud copy");
	PressButton(*chooser, "OK");
	ASSERT_TRUE(SpinUntil([&] {
		return _server.hits("/savedTemplate/add") == 1;
	}));
	const auto body = _server.last("/savedTemplate/add")->json();
	EXPECT_EQ(body["templateName"].string_value(), "Cloud copy");
	// Without an id in the body the request cannot refer to the existing template 7.
	EXPECT_EQ(body.object_items().count("templateId"), 0u);
	EXPECT_EQ(_server.hits("/savedTemplate/update"), 0);
	ASSERT_TRUE(SpinUntil([&] {
		for (const auto &shown : toasts.shown) {
			// Looks through all toasts and compares only the end, as other toasts may be recorded
			// too and the text can carry an invisible first character.
			if (shown.text.endsWith("Saved successfully")) {
				return true;
			}
		}
		return false;
	}));
	EXPECT_TRUE(SpinUntil([&] { return topDialog<TemplateSaveAs>() == nullptr; }));
	EXPECT_EQ(labelTemplate.templateId(), 7);
	EXPECT_EQ(labelTemplate.storageKind(), Graphics::StorageKind::Cloud);
	EXPECT_EQ(savedEvents(), std::vector<std::string>{ kCloudEvent });
}

// Signed out at OK: the chooser goes, the notice runs modally; only "Log
// In Now" leads to the login dialog, and nothing is saved either way.
TEST_F(TemplateDialogsTest, CloudCopyWithoutALoginRunsTheNotice) {
	const auto view = openFilled();
	ASSERT_NE(view, nullptr);
	struct Case {
		const char *name;
		std::function<void(LoginNotice*)> answer;
		bool login;
	};
	// Both flags are set inside the answer, which runs while the notice is modal. Checking them
	// after the loop proves that the answer really ran.
	auto shot = false;
	auto chooserGone = false;
	const auto cases = std::vector<Case>{
		{ "log in", [&](LoginNotice *notice) {
			chooserGone = (topDialog<TemplateSaveAs>() == nullptr);
			shot = true;
			const auto image = CheckWidgetShot(*notice, "login_notice",
				QSize(500, 164), {
					{ notice->title()->text(), "Not Logged In", QColor(0x1F2124), QRect() },
					{ notice->message()->text(),
						"Log in to enable cloud template saving",
						QColor(0x1F2124), QRect() },
				});
			// The first and last pixels are fully transparent while the middle of the top is
			// opaque white, so the window's corners must not be painted.
			EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
			EXPECT_EQ(qAlpha(image.pixel(image.width() - 1, image.height() - 1)), 0);
			EXPECT_EQ(image.pixel(image.width() / 2, 2), qRgb(255, 255, 255));
			EXPECT_TRUE(notice->windowFlags() & Qt::FramelessWindowHint);
			const auto login = notice->loginButton()->geometry();
			const auto cancel = notice->cancelButton()->geometry();
			// The same 20 px margins as in the chooser: right at 479 in 500, bottom at 143 in 164.
			EXPECT_EQ(login.right(), notice->width() - 21);
			EXPECT_EQ(login.bottom(), notice->height() - 21);
			EXPECT_EQ(cancel.right() + 1 + 12, login.left());
			EXPECT_EQ(notice->loginButton()->text(), "Log In Now");
			PressButton(*notice, "Log In Now");
		}, true },
		{ "cancel", [](LoginNotice *notice) {
			PressButton(*notice, "Cancel");
		}, false },
		{ "close", [](LoginNotice *notice) {
			click(notice->closeButton());
		}, false },
		{ "escape", [](LoginNotice *notice) {
			QTest::keyClick(notice, Qt::Key_Escape);
		}, false },
	};
	auto count = 0u;
	for (const auto &test : cases) {
		SCOPED_TRACE(test.name);
		// Takes away the login dialog left by the "log in" case, which would otherwise still be
		// found in the next one.
		window()->layerStack()->hideAll(anim::type::instant);
		Dialog::show(
			object_ptr<TemplateSaveAs>(window(), 2, QString("Shelf")),
			Dialog::LayerOption::Push);
		const auto chooser = topDialog<TemplateSaveAs>();
		ASSERT_NE(chooser, nullptr);
		// Armed before the press, because PressButton returns only when the notice's own event
		// loop has ended.
		Tests::AnswerModal<LoginNotice>(test.answer);
		PressButton(*chooser, "OK");
		++count;
		EXPECT_EQ(topDialog<TemplateSaveAs>(), nullptr);
		EXPECT_EQ(topDialog<Dialog::Login>() != nullptr, test.login);
		// One more event for each case, even a cancelled one: after the second case the list must
		// hold two.
		EXPECT_EQ(savedEvents(), std::vector<std::string>(count, kCloudEvent));
		EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
	}
	EXPECT_TRUE(shot);
	EXPECT_TRUE(chooserGone);
	EXPECT_EQ(_server.hits("/savedTemplate/add"), 0);
	EXPECT_TRUE(userFiles().isEmpty());
}

TEST_F(TemplateDialogsTest, NoticeResultAndItsEnd) {
	struct Case {
		const char *name;
		std::function<void(LoginNotice*)> answer;
		int result;
	};
	const auto cases = std::vector<Case>{
		{ "log in", [](LoginNotice *n) { PressButton(*n, "Log In Now"); }, 1 },
		{ "cancel", [](LoginNotice *n) { PressButton(*n, "Cancel"); }, 0 },
		{ "close", [](LoginNotice *n) { click(n->closeButton()); }, 0 },
		{ "escape", [](LoginNotice *n) {
			QTest::keyClick(n, Qt::Key_Escape);
		}, 0 },
	};
	for (const auto &test : cases) {
		SCOPED_TRACE(test.name);
		// Created on the heap since the notice deletes itself on closing; the QPointer shows when
		// that has happened.
		const auto notice = QPointer<LoginNotice>(
			new LoginNotice(QFont(), window()));
		EXPECT_TRUE(notice->testAttribute(Qt::WA_DeleteOnClose));
		EXPECT_EQ(notice->windowModality(), Qt::ApplicationModal);
		notice->setVisible(true);
		Tests::AnswerModal<LoginNotice>(test.answer);
		// The results are those of QDialog: 1 for accepted, 0 for rejected, with Escape and the
		// close button counting as rejected.
		EXPECT_EQ(notice->exec(), test.result);
		// The deletion may come only after exec() has returned, so the event loop is given time
		// for it.
		EXPECT_TRUE(SpinUntil([&] { return notice.isNull(); }));
	}
}

TEST_F(TemplateDialogsTest, RenameFieldRulesAndLooks) {
	Dialog::show(
		object_ptr<RenameLabel>(-1, 0, -1, QString(), window()),
		Dialog::LayerOption::Push);
	const auto rename = topDialog<RenameLabel>();
	ASSERT_NE(rename, nullptr);
	EXPECT_EQ(rename->size(), QSize(500, 212));
	const auto field = rename->field();
	EXPECT_TRUE(rename->okButton()->isDisabled());
	EXPECT_TRUE(field->styleSheet().contains("color: #CCCCCC"));
	CheckWidgetShot(*rename, "rename_empty", QSize(500, 212));

	// One character more than the field takes: 31 are typed and 30 stay.
	QTest::keyClicks(field, QString(31, QChar('n')));
	EXPECT_EQ(field->text(), QString(30, QChar('n')));
	EXPECT_FALSE(rename->okButton()->isDisabled());
	EXPECT_TRUE(field->styleSheet().contains("color: #1F2124"));
	// Quotes and %1 have to appear as typed, neither escaped nor taken for a placeholder.
	field->setText("Shelf \"A\" %1");
	CheckWidgetShot(*rename, "rename_filled", QSize(500, 212), {
		{ field->text(), "Shelf \"A\" %1", QColor(0x1F2124), QRect() },
	});

	// Cleared by keys: grey and off; forced all the same, the toast.
	field->selectAll();
	QTest::keyClick(field, Qt::Key_Backspace);
	EXPECT_TRUE(rename->okButton()->isDisabled());
	EXPECT_TRUE(field->styleSheet().contains("color: #CCCCCC"));
	auto toasts = ToastRecorder();
	// Called directly because a disabled button passes on no click. The refusal must return false
	// and leave the dialog open.
	EXPECT_FALSE(rename->confirm());
	ASSERT_EQ(toasts.shown.size(), 1u);
	// Here the zero-width space stands at the end of the text.
	EXPECT_EQ(toasts.shown[0].text, QString::fromUtf8("Label name cannot be empty!\u200B"));
	EXPECT_EQ(toasts.shown[0].type, Ui::Toast::Failure);
	EXPECT_EQ(topDialog<RenameLabel>(), rename);
	// Blanks are a name: nothing is trimmed.
	field->setText("  ");
	EXPECT_FALSE(rename->okButton()->isDisabled());
	click(rename->closeButton());
	EXPECT_EQ(topLayer(), nullptr);
}

// The tab path through the rename mark of a real tab.
TEST_F(TemplateDialogsTest, RenameOfATabRenamesAndSavesIt) {
	const auto view = openFilled();
	ASSERT_NE(view, nullptr);
	// A first save returns false because it only opens the save dialog; the answer on the next
	// line completes it under the name "Shelf".
	ASSERT_FALSE(view->save(false, -1, false));
	ASSERT_TRUE(AnswerSaveDialog(1, "Shelf"));
	ASSERT_TRUE(view->alreadySaved());
	ASSERT_EQ(records().size(), 1u);
	const auto bar = _main->tabBar()->tabBar();
	const auto index = bar->currentIndex();
	const auto openRename = [&] { return clickRename(); };
	auto rename = openRename();
	ASSERT_NE(rename, nullptr);
	EXPECT_EQ(rename->field()->text(), "Shelf");

	// Unchanged: nothing to save, the dialog goes.
	view->labelScene()->addShape(QPointF(9, 9));
	// Marked unsaved on purpose: if OK on the unchanged name saved anything, the flag would be
	// true again afterwards.
	view->setSaved(false);
	PressButton(*rename, "OK");
	EXPECT_EQ(topLayer(), nullptr);
	EXPECT_FALSE(view->alreadySaved());

	// Cancel and close change nothing.
	rename = openRename();
	ASSERT_NE(rename, nullptr);
	rename->field()->setText("Nope");
	PressButton(*rename, "Cancel");
	rename = openRename();
	ASSERT_NE(rename, nullptr);
	rename->field()->setText("Nope");
	click(rename->closeButton());
	EXPECT_EQ(topLayer(), nullptr);
	EXPECT_EQ(bar->tabText(index), "Shelf");

	// A new name: the caption, the label and the stored row.
	rename = openRename();
	ASSERT_NE(rename, nullptr);
	rename->field()->setText("Shelf 2");
	PressButton(*rename, "OK");
	EXPECT_EQ(topLayer(), nullptr);
	EXPECT_EQ(bar->tabText(index), "Shelf 2");
	EXPECT_EQ(view->labelScene()->currentLabel().templateName, "Shelf 2");
	// The shape added earlier was still unsaved, so the rename has saved the whole label, not only
	// its name.
	EXPECT_TRUE(view->alreadySaved());
	const auto rows = records();
	// Still one row: the rename updates the stored template and adds none.
	ASSERT_EQ(rows.size(), 1u);
	EXPECT_EQ(rows[0].templateName, "Shelf 2");
}

TEST_F(TemplateDialogsTest, RenameOfANewOrEmptyTab) {
	// Never saved: the save dialog comes and stays.
	const auto view = openFilled();
	ASSERT_NE(view, nullptr);
	// Id 0 stands for a template that has never been stored, so the rename cannot simply update a
	// row.
	view->labelScene()->labelTemplate()->setTemplateId(0);
	view->setSaved(false);
	auto rename = clickRename();
	ASSERT_NE(rename, nullptr);
	rename->field()->setText("Fresh");
	PressButton(*rename, "OK");
	EXPECT_NE(TopSaveDialog(), nullptr);
	// The label already has the new name while the save dialog is still waiting for its answer.
	EXPECT_EQ(view->labelScene()->currentLabel().templateName, "Fresh");
	Dialog::hideDialog();

	// An empty label is only renamed.
	const auto empty = openClean(CustomDocument());
	ASSERT_NE(empty, nullptr);
	ASSERT_TRUE(empty->labelScene()->itemList(false).isEmpty());
	// Id 0 here as well, so that the missing items are the only difference from the filled tab
	// above.
	empty->labelScene()->labelTemplate()->setTemplateId(0);
	rename = clickRename();
	ASSERT_NE(rename, nullptr);
	rename->field()->setText("Blank");
	PressButton(*rename, "OK");
	EXPECT_EQ(topLayer(), nullptr);
	EXPECT_EQ(empty->labelScene()->currentLabel().templateName, "Blank");
}

// A home-page card: the name goes out on the general notification as it
// was typed, also when unchanged; Cancel and close fire nothing.
TEST_F(TemplateDialogsTest, RenameOfACardAnnouncesTheName) {
	auto fired = std::vector<std::tuple<int, int, int, QString>>();
	Global::generalNotificationEvents(
	) | rpl::with_next([&](const std::tuple<int, int, int, QString> &e) {
		fired.push_back(e);
	}, _lifetime);
	const auto show = [&](const QString &name) {
		Dialog::show(
			object_ptr<RenameLabel>(1, 77, 3, name, window()),
			Dialog::LayerOption::Push);
		return topDialog<RenameLabel>();
	};
	// The last name is longer than the field allows; its 200 characters are cut to 30, while
	// left(30) leaves the shorter ones whole.
	const auto names = std::vector<QString>{
		"Same",
		"Quote \" and \\ back",
		"%1 %2",
		QString(200, QChar(0x4E2D)),
	};
	for (const auto &name : names) {
		const auto rename = show("Same");
		ASSERT_NE(rename, nullptr);
		// "Same" is left untouched, so the first round covers OK on an unchanged name, which a
		// card announces although a tab ignores it.
		if (name != "Same") {
			rename->field()->setText(name);
		}
		PressButton(*rename, "OK");
		EXPECT_EQ(topLayer(), nullptr);
		ASSERT_FALSE(fired.empty());
		// The numbers change places on the way: the dialog is built with 1, 77, 3 and the event
		// carries 2, 3, 77.
		EXPECT_EQ(fired.back(), std::make_tuple(2, 3, 77, name.left(30)));
	}
	// Exactly one event for each OK; a second one for the same press would show here.
	EXPECT_EQ(fired.size(), names.size());
	// The body the home page sends carries them escaped.
	const auto body = Json(Json::object{
		{ "templateName", std::get<3>(fired[1]).toStdString() },
	}).dump();
	// The name with a quote and a backslash must survive being written as JSON and parsed back.
	auto error = std::string();
	EXPECT_EQ(Json::parse(body, error)["templateName"].string_value(),
		"Quote \" and \\ back");

	auto rename = show("Same");
	ASSERT_NE(rename, nullptr);
	rename->field()->setText("Other");
	PressButton(*rename, "Cancel");
	rename = show("Same");
	ASSERT_NE(rename, nullptr);
	click(rename->closeButton());
	EXPECT_EQ(topLayer(), nullptr);
	// The count has not moved since the loop, so neither Cancel nor the close button fired.
	EXPECT_EQ(fired.size(), names.size());
}

TEST_F(TemplateDialogsTest, ShareCopiesAndRevealsTheFile) {
	// Spaces and umlauts in the folder and file name show whether the path survives the way into a
	// URL and back.
	const auto folder = _dir.path() + QString::fromUtf8("/Share dir ü");
	ASSERT_TRUE(QDir().mkpath(folder));
	const auto path = folder + QString::fromUtf8("/Bin ä 7.tavrio");
	{
		// The inner block closes the file before the dialog is opened on it.
		auto file = QFile(path);
		ASSERT_TRUE(file.open(QIODevice::WriteOnly));
		file.write("x");
	}
	const auto name = QString("A rather long template name that runs on");
	Dialog::show(
		object_ptr<ShareDia>(name, path, window()),
		Dialog::LayerOption::ReplaceAll);
	const auto share = topDialog<ShareDia>();
	ASSERT_NE(share, nullptr);
	EXPECT_EQ(share->path(), path);
	const auto shown = share->fileName()->text();
	EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
	// The shown text without its ellipsis must be the beginning of the full file name, so it is
	// shortened at the end and not in the middle.
	EXPECT_TRUE((name + ".tavrio").startsWith(shown.left(shown.size() - 1)));
	EXPECT_EQ(
		share->fileName()->toolTip().toStdString(),
		(name + ".tavrio").toStdString());
	CheckWidgetShot(*share, "share_dialog", QSize(400, 236), {
		{ share->title()->text(), "Send File", QColor(0x1F2124), QRect() },
		{ share->copyButton()->text(), "Copy File", QColor(0x1F2124), QRect() },
		{ share->openButton()->text(), "Open File Location", QColor(0x1F2124), QRect() },
	});

	auto toasts = ToastRecorder();
	// Known old content, so that a copy which does nothing cannot pass on what was already in the
	// clipboard.
	QGuiApplication::clipboard()->setText("before");
	for (auto i = 0; i != 2; ++i) {
		click(share->copyButton());
		const auto data = QGuiApplication::clipboard()->mimeData();
		ASSERT_NE(data, nullptr);
		EXPECT_EQ(data->urls(), QList<QUrl>{ QUrl::fromLocalFile(path) });
		// Qt reads any URL list as text too; no text of its own is held.
		EXPECT_EQ(data->formats(), QStringList{ "text/uri-list" });
		EXPECT_EQ(data->urls().value(0).toLocalFile(), path);
	}
	ASSERT_EQ(toasts.shown.size(), 2u);
	for (const auto &toast : toasts.shown) {
		EXPECT_EQ(toast.text, "Copied!");
		EXPECT_EQ(toast.type, Ui::Toast::Success);
	}

	// Catches "file" addresses for the rest of the test, so they can be counted and compared here.
	auto recorder = Tests::UrlCatcher({ "file" });
	click(share->openButton());
	ASSERT_EQ(recorder.opened().size(), 1u);
	// The address is the folder and not the file, so the file itself is not opened.
	EXPECT_EQ(recorder.opened()[0], QUrl::fromLocalFile(folder));
	EXPECT_EQ(topDialog<ShareDia>(), share);

	// The file went meanwhile: nothing opens, one line says why.
	ASSERT_TRUE(QFile::remove(path));
	// Emptied so that only lines written by the next click are counted.
	Log().clear();
	click(share->openButton());
	// Still the one address from before; the second click must add none.
	EXPECT_EQ(recorder.opened().size(), 1u);
	auto lines = 0;
	for (const auto &line : Log().mainLines()) {
		lines += line.contains(path) ? 1 : 0;
	}
	EXPECT_EQ(lines, 1);
	EXPECT_EQ(topDialog<ShareDia>(), share);
	click(share->closeButton());
	EXPECT_EQ(topDialog<ShareDia>(), nullptr);
}

} // namespace template_dialogs_test

