#include "MainWindow/main_widget.h"

#include "Data/data_login.h"
#include "Database/global.h"
#include "Database/process_hooks.h"
#include "Dialog/content.h"
#include "Dialog/dialog_layer_widget.h"
#include "Dialog/label_list_task.h"
#include "Dialog/layer_stack_widget.h"
#include "Dialog/layer_widget.h"
#include "Dialog/software_update.h"
#include "Dialog/tip_box.h"
#include "Dialog/update_dialog.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "Storage/crash_record.h"
#include "Graphics/widgets/tab_widget.h"
#include "Graphics/widgets/view.h"
#include "MainWindow/main_window.h"
#include "Net/rest_client.h"
#include "Storage/storage.h"
#include "TabBar/tab_bar.h"
#include "ToolBar/tool_bar.h"
#include "Workspace/editor_chrome.h"
#include "application/application.h"
#include "core/core_settings.h"
#include "Data/data_base_url.h"
#include "rpl/with_next.h"
#include "support/editor_window.h"
#include "support/label_document.h"
#include "support/press_button.h"
#include "support/qt_messages.h"
#include "support/save_dialog.h"
#include "support/scoped_env.h"
#include "support/scoped_waits.h"
#include "support/shared_database.h"
#include "support/test_artifacts.h"
#include "support/test_integration.h"
#include "support/toast_recorder.h"
#include "ui/platform/platform_installer.h"
#include "ui/widgets/buttons.h"
#include "window/window_controller.h"
#include "support/child_check.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QGraphicsItem>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <mutex>
#include <optional>

namespace closing_test {
namespace {

using Settings = Core::Settings;

constexpr auto kStockId = "h71stock";

// A document on the stored stock.
[[nodiscard]] QByteArray Document() {
	return Tests::CustomDocument("stock", kStockId);
}

void MakeUnsaved(Graphics::View *view) {
	view->labelScene()->addShape(QPointF(5, 5));
	view->setSaved(false);
}

// What the editor asked of the process instead of ending it.
struct ProcessCalls {
	int quits = 0;
	std::vector<int> exits;
	// "close" and "listen" of the single-instance server, "start", in order.
	QStringList steps;
	QString program;
	QStringList arguments;
	QString folder;
	bool startSucceeds = true;
};

class ClosingTest : public Tests::EditorWindowSuite {
protected:
	void SetUp() override {
		(void)Tests::SharedDatabase();
		EditorWindowSuite::SetUp();
		if (HasFatalFailure()) {
			return;
		}
		// A known stock: no lookup covers the window with its layer.
		Tests::StoreGapStock(kStockId);
		auto hooks = Global::ProcessHooks();
		hooks.quit = [=] { ++_calls.quits; };
		hooks.exit = [=](int code) { _calls.exits.push_back(code); };
		hooks.closeSingleInstance = [=] { _calls.steps.push_back("close"); };
		hooks.listenSingleInstance = [=] { _calls.steps.push_back("listen"); };
		hooks.startDetached = [=](
				const QString &program,
				const QStringList &arguments,
				const QString &folder,
				QString *error) {
			_calls.steps.push_back("start");
			_calls.program = program;
			_calls.arguments = arguments;
			_calls.folder = folder;
			if (!_calls.startSucceeds) {
				*error = "No such file or directory";
			}
			return _calls.startSucceeds;
		};
		Global::SetProcessHooks(std::move(hooks));
		_main->window()->resize(1000, 700);
		_main->window()->show();
		ASSERT_TRUE(QTest::qWaitForWindowExposed(_main->window()));
	}
	void TearDown() override {
		Global::SetProcessHooks({});
		Data::Login::getInstance()->userLogout();
		Dialog::LabelListTask::getInstance()->clearTask();
		Graphics::finishCrashRecordWrites();
	}

	[[nodiscard]] Dialog::TipBox *box() const {
		return dynamic_cast<Dialog::TipBox*>(topLayer());
	}
	// Closes the message box on top with its × and waits until it is gone;
	// false when there is no box with a close button.
	[[nodiscard]] bool closeBoxWithItsCross() {
		const auto shown = box();
		const auto close = shown
			? shown->findChild<Ui::IconButtonOld*>()
			: nullptr;
		if (!close) {
			return false;
		}
		QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
		return QTest::qWaitFor([&] { return box() == nullptr; }, 5000);
	}
	// Presses `button` of the message box on top, after checking its text.
	void answer(const QString &text, const QString &button) {
		const auto shown = box();
		ASSERT_NE(shown, nullptr) << text.toStdString();
		EXPECT_EQ(shown->option().text, text);
		Tests::PressButton(*shown, button);
	}
	[[nodiscard]] Graphics::View *openUnsaved(const QString &name) {
		const auto before = _tabs->count();
		_main->loadTemplateFromFile(
			write(name + ".tavrio", Document()),
			-1,
			name);
		if (_tabs->count() == before) {
			return nullptr;
		}
		const auto view = _tabs->currentView();
		MakeUnsaved(view);
		return view;
	}
	[[nodiscard]] std::unique_ptr<Settings> saved() const {
		return _application.readSavedSettings();
	}
	[[nodiscard]] static QString prompt(const QString &name) {
		return QString::fromUtf8("Unsaved content in “%1”. Save changes?")
			.arg(name);
	}

	ProcessCalls _calls;

};

// Language and unit: nothing for the one in use; another asks, and OK
// records it for the next start, writes the file and restarts.
TEST_F(ClosingTest, LanguageAndUnitSwitchesRecordAndRestart) {
	auto waits = Tests::ScopedWaits(10);
	auto &settings = _application.settings();
	settings.language = Settings::Language::German;
	settings.unitOfLength = Settings::UnitOfLength::Millimetres;

	_main->setGerman();
	_main->unitOfLengthMM();
	EXPECT_EQ(topLayer(), nullptr);

	_main->setGerman();
	_main->setEnglish();
	const auto english = box();
	ASSERT_NE(english, nullptr);
	EXPECT_TRUE(english->option().title.contains("Notice"));
	EXPECT_EQ(
		english->option().text,
		"Tavrio Label Design will be set to English\r\n"
		"Restart required to apply changes");
	Tests::CheckWidgetShot(*english, "closing_language_box", english->size());
	Tests::PressButton(*english, "Cancel");
	EXPECT_EQ(topLayer(), nullptr);
	EXPECT_TRUE(settings.restartSettings.current().isEmpty());
	EXPECT_TRUE(saved()->restartSettings.current().isEmpty());

	// English, then German before the restart: German stays, with the unit.
	settings.language = Settings::Language::Korean;
	_main->setEnglish();
	answer(
		"Tavrio Label Design will be set to English\r\n"
		"Restart required to apply changes",
		"OK");
	_main->setGerman();
	answer(
		"Tavrio Label Design will be set to Deutsch\r\n"
		"Restart required to apply changes",
		"OK");
	_main->unitOfLengthInch();
	const auto unit = box();
	ASSERT_NE(unit, nullptr);
	EXPECT_EQ(unit->option().text, "Unit switched to inch. \nRestart app to apply.");
	Tests::CheckWidgetShot(*unit, "closing_unit_box", unit->size());
	Tests::PressButton(*unit, "OK");

	const auto expected = QString("{\"language\": 6, \"unitOfLength\": 2}");
	EXPECT_EQ(settings.restartSettings.current(), expected);
	EXPECT_EQ(saved()->restartSettings.current(), expected);
	// The values in use wait for the next start.
	EXPECT_EQ(settings.language.current(), Settings::Language::Korean);
	EXPECT_EQ(settings.unitOfLength.current(), Settings::UnitOfLength::Millimetres);

	// One restart, 250 ms after the first confirmation.
	ASSERT_TRUE(QTest::qWaitFor([&] { return !_calls.exits.empty(); }, 5000));
	QTest::qWait(50);
	EXPECT_EQ(waits.count(250), 1);
	EXPECT_EQ(_calls.steps, (QStringList{ "close", "start" }));
	EXPECT_EQ(_calls.exits, std::vector<int>{ 0 });
	EXPECT_EQ(_calls.program, QCoreApplication::applicationFilePath());
	// The command line after the program's path, which the new start is
	// given as its own.
	EXPECT_EQ(_calls.arguments, QCoreApplication::arguments().mid(1));
	EXPECT_EQ(_calls.folder, QCoreApplication::applicationDirPath());
	EXPECT_EQ(_calls.quits, 0);

	// Restart settings that are no object are replaced by one.
	settings.restartSettings = QString("[1, 2");
	_main->unitOfLengthInch();
	answer("Unit switched to inch. \nRestart app to apply.", "OK");
	EXPECT_EQ(settings.restartSettings.current(), "{\"unitOfLength\": 2}");
	EXPECT_TRUE(QTest::qWaitFor([&] {
		return _calls.exits.size() == size_t(2);
	}, 5000));
	ASSERT_EQ(_calls.exits.size(), size_t(2));
}

// The server switch refuses what it cannot do, each with its toast, and
// OK logs out, forgets the token and stores the choice at once.
TEST_F(ClosingTest, ServerSwitchRefusesOrLogsOutAndRestarts) {
	auto waits = Tests::ScopedWaits(10);
	auto &settings = _application.settings();
	settings.apiEnvironment = Settings::ApiEnvironment::Testing;
	const auto login = Data::Login::getInstance();
	login->setToken("session");
	auto loggedOut = 0;
	auto lifetime = rpl::lifetime();
	login->loginEvents() | rpl::with_next([&](int event) {
		loggedOut += (event == Data::Login::kLoggedOut) ? 1 : 0;
	}, lifetime);
	auto toasts = Tests::ToastRecorder();
	const auto lastToast = [&] {
		return toasts.shown.empty() ? QString() : toasts.shown.back().text;
	};
	const auto busy = QString::fromUtf8(
		"当标签资源下载任务仍在执行中，暂不能切换接口环境，请稍后再试。");

	// Already in use: said so, even with a variable set (the suite's
	// server sets the address).
	_main->setApiEnvironmentTesting();
	EXPECT_EQ(lastToast(), QString::fromUtf8("API Environment 已是 Testing"));
	EXPECT_EQ(toasts.shown.back().type, Ui::Toast::Warning);

	{
		// Present but empty still overrides.
		auto url = Tests::ScopedEnv("TAVRIO_CONNECT_BASE_URL", std::nullopt);
		auto env = Tests::ScopedEnv("TAVRIO_CONNECT_ENV", QByteArray());
		_main->setApiEnvironmentDevelopment();
		EXPECT_EQ(lastToast(), QString::fromUtf8(
			"当前存在环境变量覆盖，移除后菜单切换才会生效"));
		EXPECT_EQ(topLayer(), nullptr);
	}
	auto url = Tests::ScopedEnv("TAVRIO_CONNECT_BASE_URL", std::nullopt);
	auto env = Tests::ScopedEnv("TAVRIO_CONNECT_ENV", std::nullopt);
	const auto task = Dialog::LabelListTask::getInstance();

	// Busy before the box.
	task->add({ Dialog::LabelListTask::kLabelPreview, -1, "http://x/a.png" });
	_main->setApiEnvironmentProduction();
	EXPECT_EQ(lastToast(), busy);
	EXPECT_EQ(topLayer(), nullptr);
	task->clearTask();

	// Cancel changes nothing.
	_main->setApiEnvironmentDevelopment();
	ASSERT_NE(box(), nullptr);
	EXPECT_EQ(box()->option().text, QString::fromUtf8(
		"切换接口环境为 Development 后将自动重启，且需要重新登录。当前地址："
	) + Data::baseUrl());
	Tests::CheckWidgetShot(*box(), "closing_server_box", box()->size());
	Tests::PressButton(*box(), "Cancel");
	EXPECT_EQ(settings.apiEnvironment.current(), Settings::ApiEnvironment::Testing);

	// Busy again at OK: refused after all.
	_main->setApiEnvironmentDevelopment();
	ASSERT_NE(box(), nullptr);
	task->add({ Dialog::LabelListTask::kLabelPreview, -1, "http://x/a.png" });
	Tests::PressButton(*box(), "OK");
	EXPECT_EQ(lastToast(), busy);
	EXPECT_EQ(loggedOut, 0);
	EXPECT_EQ(login->token(), "session");
	EXPECT_EQ(settings.apiEnvironment.current(), Settings::ApiEnvironment::Testing);
	EXPECT_EQ(saved()->apiEnvironment.current(), Settings::ApiEnvironment::Auto);
	task->clearTask();

	// OK: logged out, the token empty and the choice stored at once, even
	// though the restart then fails.
	_calls.startSucceeds = false;
	auto messages = Tests::QtMessages();
	_main->setApiEnvironmentDevelopment();
	Tests::PressButton(*box(), "OK");
	EXPECT_EQ(loggedOut, 1);
	EXPECT_TRUE(login->token().isEmpty());
	EXPECT_EQ(
		settings.apiEnvironment.current(),
		Settings::ApiEnvironment::Development);
	const auto file = saved();
	EXPECT_EQ(file->apiEnvironment.current(), Settings::ApiEnvironment::Development);
	EXPECT_TRUE(file->token.current().isEmpty());

	// The failed start is logged and the single-instance server is back.
	EXPECT_TRUE(QTest::qWaitFor([&] {
		return _calls.steps.size() == 3;
	}, 5000));
	ASSERT_EQ(_calls.steps.size(), 3);
	EXPECT_EQ(_calls.steps, (QStringList{ "close", "start", "listen" }));
	EXPECT_TRUE(_calls.exits.empty());
	EXPECT_TRUE(messages.texts(QtWarningMsg).contains(
		"Failed to restart application: \"No such file or directory\""))
		<< messages.texts(QtWarningMsg).join('\n').toStdString();
}

// The restart asks about every label with unsaved edits in tab order,
// cable labels among them, never about saved ones, and restarts after the
// last answer.
TEST_F(ClosingTest, RestartAsksAboutEachUnsavedLabelInTabOrder) {
	auto waits = Tests::ScopedWaits(10);
	_application.settings().language = Settings::Language::English;
	const auto a = openUnsaved("A");
	_main->openCableEditor();
	MakeUnsaved(_tabs->currentView());
	const auto cable = _main->tabBar()->tabBar()->tabText(1);
	_main->loadTemplateFromFile(write("E.tavrio", Document()), -1, "E");
	const auto b = openUnsaved("B");
	const auto c = openUnsaved("C");
	ASSERT_TRUE(a && b && c);
	ASSERT_EQ(_tabs->count(), 5);

	_main->setGerman();
	Tests::PressButton(*box(), "OK");
	for (const auto &name : { QString("A"), cable, QString("B"), QString("C") }) {
		const auto shown = box();
		ASSERT_NE(shown, nullptr) << name.toStdString();
		EXPECT_EQ(shown->option().title, "Save Template");
		EXPECT_EQ(shown->option().text, prompt(name));
		if (name == "A") {
			Tests::CheckWidgetShot(*shown, "closing_save_prompt", shown->size());
		}
		EXPECT_TRUE(_calls.steps.isEmpty());
		Tests::PressButton(*shown, "Don't Save");
	}
	EXPECT_EQ(topLayer(), nullptr);
	EXPECT_TRUE(QTest::qWaitFor([&] {
		return _calls.exits.size() == size_t(1);
	}, 5000));
	ASSERT_EQ(_calls.exits.size(), size_t(1));
	EXPECT_EQ(waits.count(250), 1);
	EXPECT_EQ(_calls.steps, (QStringList{ "close", "start" }));
	// A restart closes no tab and removes no crash copy.
	EXPECT_EQ(_tabs->count(), 5);
}

// An edited cable label, which has no Save of its own, is asked about as
// any label: the question closed keeps the label, its crash copy and the
// program; "Save" keeps it as a local template and goes on; "Don't Save"
// goes on without it.
TEST_F(ClosingTest, RestartAsksAboutAnEditedCableLabel) {
	auto waits = Tests::ScopedWaits(10);
	const auto folder = _dir.path() + "/User/";
	QDir().mkpath(folder);
	_application.settings().userFolder = folder;
	_application.settings().unitOfLength = Settings::UnitOfLength::Millimetres;
	_main->openCableEditor();
	const auto cable = _tabs->currentView();
	ASSERT_NE(cable, nullptr);
	ASSERT_EQ(cable->editorKind(), 2);
	// Untouched, its own two texts are nothing to ask about.
	EXPECT_FALSE(cable->hasUnsavedEdits());
	MakeUnsaved(cable);
	EXPECT_TRUE(cable->hasUnsavedEdits());
	cable->crashRecord(true);
	Graphics::finishCrashRecordWrites();
	const auto copy = Graphics::crashRecordFilePath(cable->crashRecordName());
	ASSERT_TRUE(QFile::exists(copy));
	const auto name = _main->tabBar()->tabBar()->tabText(0);
	const auto restart = [&] {
		_main->unitOfLengthInch();
		ASSERT_NE(box(), nullptr);
		Tests::PressButton(*box(), "OK");
	};

	restart();
	ASSERT_NE(box(), nullptr);
	EXPECT_EQ(box()->option().text, prompt(name));
	ASSERT_TRUE(closeBoxWithItsCross());
	QTest::qWait(50);
	EXPECT_TRUE(_calls.steps.isEmpty());
	EXPECT_EQ(_tabs->count(), 1);
	EXPECT_TRUE(cable->hasUnsavedEdits());
	Graphics::finishCrashRecordWrites();
	EXPECT_TRUE(QFile::exists(copy));

	restart();
	answer(prompt(name), "Save");
	ASSERT_TRUE(Tests::AnswerSaveDialog(1));
	EXPECT_FALSE(cable->hasUnsavedEdits());
	EXPECT_EQ(QDir(folder).entryList({ "*.tavrio" }, QDir::Files).size(), 1);
	EXPECT_TRUE(QTest::qWaitFor([&] {
		return _calls.exits.size() == size_t(1);
	}, 5000));
	ASSERT_EQ(_calls.exits.size(), size_t(1));

	MakeUnsaved(cable);
	restart();
	answer(prompt(name), "Don't Save");
	EXPECT_TRUE(QTest::qWaitFor([&] {
		return _calls.exits.size() == size_t(2);
	}, 5000));
	ASSERT_EQ(_calls.exits.size(), size_t(2));
	EXPECT_FALSE(cable->hasUnsavedEdits());
	EXPECT_EQ(QDir(folder).entryList({ "*.tavrio" }, QDir::Files).size(), 1);
}

// "Don't Save" takes effect only once the quit or restart goes through:
// stopped by a later question's close icon, it leaves every label as it
// was, unsaved with its crash copy, and the next exit asks about all of
// them again. Each question shows the tab it asks about.
TEST_F(ClosingTest, StoppedExitForgetsItsDontSaveAnswers) {
	auto waits = Tests::ScopedWaits(10);
	const auto a = openUnsaved("A");
	_main->openCableEditor();
	const auto cable = _tabs->currentView();
	MakeUnsaved(cable);
	const auto b = openUnsaved("B");
	ASSERT_TRUE(a && cable && b);
	const auto views = std::vector<Graphics::View*>{ a, cable, b };
	for (const auto view : views) {
		view->crashRecord(true);
	}
	Graphics::finishCrashRecordWrites();
	const auto cableName = _main->tabBar()->tabBar()->tabText(1);
	const auto names = QStringList{ "A", cableName, "B" };
	const auto save = static_cast<ToolBar::ToolBar*>(
		_main->generalChrome()->panels().toolBar
	)->leftBar()->buttons()[ToolBar::Save];

	const auto quit = [&] { _main->requestQuitApp(); };
	const auto restart = [&] {
		_application.settings().unitOfLength
			= Settings::UnitOfLength::Millimetres;
		_main->unitOfLengthInch();
		ASSERT_NE(box(), nullptr);
		Tests::PressButton(*box(), "OK");
	};
	for (const auto &exit : std::vector<std::function<void()>>{ quit, restart }) {
		exit();
		for (auto i = 0; i != 3; ++i) {
			ASSERT_NE(box(), nullptr) << i;
			EXPECT_EQ(box()->option().text, prompt(names[i]));
			EXPECT_EQ(_tabs->currentView(), views[i]);
			EXPECT_FALSE(_main->isHomePageShown());
			if (i < 2) {
				Tests::PressButton(*box(), "Don't Save");
				continue;
			}
			ASSERT_TRUE(closeBoxWithItsCross());
		}
		QTest::qWait(50);
		EXPECT_TRUE(_calls.steps.isEmpty());
		EXPECT_EQ(_calls.quits, 0);
		EXPECT_FALSE(Global::isQuitingApp());
		ASSERT_EQ(_tabs->count(), 3);
		Graphics::finishCrashRecordWrites();
		for (const auto view : views) {
			EXPECT_TRUE(view->hasUnsavedEdits());
			EXPECT_TRUE(QFile::exists(
				Graphics::crashRecordFilePath(view->crashRecordName())));
		}
		_main->tabBar()->tabBar()->setCurrentIndex(0);
		EXPECT_FALSE(save->isDisabled());
	}

	// Closing a label still asks, and the next quit asks about the others
	// again.
	_main->impl()->closeCurrentTab();
	answer(prompt("A"), "Don't Save");
	ASSERT_EQ(_tabs->count(), 2);
	_main->requestQuitApp();
	answer(prompt(cableName), "Don't Save");
	ASSERT_NE(box(), nullptr);
	EXPECT_EQ(box()->option().text, prompt("B"));
	EXPECT_EQ(_tabs->currentView(), b);
	ASSERT_TRUE(closeBoxWithItsCross());
	EXPECT_TRUE(cable->hasUnsavedEdits());
}

// "Save" in the exit prompt saves through the save dialog and goes on;
// a save dialog closed without saving ends the exit, and the label and
// its crash copy stay.
TEST_F(ClosingTest, ExitSaveGoesOnOnlyOnceSaved) {
	auto waits = Tests::ScopedWaits(10);
	_application.settings().userFolder = _dir.path() + "/User/";
	QDir().mkpath(_dir.path() + "/User");
	const auto a = openUnsaved("A");
	const auto b = openUnsaved("B");
	ASSERT_TRUE(a && b);
	// A's save cannot be written: its dialog closes without saving.
	a->labelScene()->labelTemplate()->setLinkedFilePath(
		"/proc/tavrio/a.tavrio");
	a->crashRecord(true);
	Graphics::finishCrashRecordWrites();
	const auto copy = Graphics::crashRecordFilePath(a->crashRecordName());
	ASSERT_TRUE(QFile::exists(copy));

	_application.settings().unitOfLength = Settings::UnitOfLength::Millimetres;
	_main->unitOfLengthInch();
	Tests::PressButton(*box(), "OK");
	answer(prompt("A"), "Save");
	ASSERT_TRUE(Tests::AnswerSaveDialog(1));
	// The failed save keeps its dialog, which the user closes.
	ASSERT_NE(Tests::TopSaveDialog(), nullptr);
	Dialog::hideDialog();
	// Closed unanswered, it tells the waiting tab once the layers settle.
	QTest::qWait(20);
	EXPECT_EQ(_tabs->currentView(), a);
	EXPECT_FALSE(_main->isHomePageShown());
	EXPECT_EQ(topLayer(), nullptr);
	EXPECT_FALSE(a->alreadySaved());
	QTest::qWait(50);
	EXPECT_TRUE(_calls.steps.isEmpty());
	EXPECT_EQ(_tabs->count(), 2);
	Graphics::finishCrashRecordWrites();
	EXPECT_TRUE(QFile::exists(copy));

	// A closed save dialog no longer continues an ended exit.
	Global::notifySaveTemplateDialogClosed(9999);
	EXPECT_EQ(topLayer(), nullptr);

	// Again, with A writable: it is saved, then B is asked about.
	a->labelScene()->labelTemplate()->setLinkedFilePath(QString());
	_main->unitOfLengthInch();
	Tests::PressButton(*box(), "OK");
	answer(prompt("A"), "Save");
	ASSERT_TRUE(Tests::AnswerSaveDialog(1));
	EXPECT_TRUE(a->alreadySaved());
	// Kept as a local template: one document in the user's folder.
	EXPECT_EQ(QDir(_dir.path() + "/User").entryList(
		{ "*.tavrio" },
		QDir::Files).size(), 1);
	answer(prompt("B"), "Don't Save");
	EXPECT_TRUE(QTest::qWaitFor([&] {
		return _calls.exits.size() == size_t(1);
	}, 5000));
	ASSERT_EQ(_calls.exits.size(), size_t(1));
}

// The prompt's close button stops the exit; a later save dialog that
// closes goes on with it.
TEST_F(ClosingTest, ClosedPromptStopsTheExitUntilASaveGoesOn) {
	auto waits = Tests::ScopedWaits(10);
	const auto a = openUnsaved("A");
	ASSERT_NE(a, nullptr);
	_application.settings().unitOfLength = Settings::UnitOfLength::Millimetres;
	_main->unitOfLengthInch();
	Tests::PressButton(*box(), "OK");
	ASSERT_NE(box(), nullptr);
	ASSERT_TRUE(closeBoxWithItsCross());
	QTest::qWait(50);
	EXPECT_TRUE(_calls.steps.isEmpty());

	a->setSaved(true);
	Global::notifySaveTemplateDialogClosed(0);
	EXPECT_TRUE(QTest::qWaitFor([&] {
		return _calls.exits.size() == size_t(1);
	}, 5000));
	ASSERT_EQ(_calls.exits.size(), size_t(1));
}

// Closing the current tab: a saved label at once, the home page after
// the last; an unsaved one, cable labels too, is asked about and closes
// once saved or given up.
TEST_F(ClosingTest, ClosingTheCurrentTab) {
	_application.settings().userFolder = _dir.path() + "/User/";
	QDir().mkpath(_dir.path() + "/User");
	const auto impl = _main->impl();
	impl->closeCurrentTab();
	EXPECT_EQ(topLayer(), nullptr);

	const auto a = openUnsaved("A");
	ASSERT_NE(a, nullptr);
	_main->openCableEditor();
	MakeUnsaved(_tabs->currentView());
	impl->closeCurrentTab();
	EXPECT_EQ(_tabs->count(), 2);
	answer(prompt(_main->tabBar()->tabBar()->tabText(1)), "Don't Save");
	EXPECT_EQ(_tabs->count(), 1);
	EXPECT_EQ(topLayer(), nullptr);

	// A save that fails keeps the tab, and the save dialog stays.
	a->labelScene()->labelTemplate()->setLinkedFilePath(
		"/proc/tavrio/a.tavrio");
	impl->closeCurrentTab();
	answer(prompt("A"), "Save");
	ASSERT_TRUE(Tests::AnswerSaveDialog(1));
	EXPECT_NE(Tests::TopSaveDialog(), nullptr);
	EXPECT_EQ(_tabs->count(), 1);
	EXPECT_FALSE(a->alreadySaved());
	Dialog::hideDialog();
	// Closed unanswered, it tells the waiting tab once the layers settle.
	QTest::qWait(20);

	a->labelScene()->labelTemplate()->setLinkedFilePath(QString());
	impl->closeCurrentTab();
	answer(prompt("A"), "Save");
	EXPECT_EQ(_tabs->count(), 1);
	ASSERT_TRUE(Tests::AnswerSaveDialog(1));
	EXPECT_EQ(_tabs->count(), 0);
	EXPECT_TRUE(_main->isHomePageShown());

	const auto b = openUnsaved("B");
	ASSERT_NE(b, nullptr);
	impl->closeCurrentTab();
	answer(prompt("B"), "Don't Save");
	EXPECT_EQ(_tabs->count(), 0);
	EXPECT_TRUE(_main->isHomePageShown());
}

// A log-out that asked nothing closes the saved cloud labels and keeps
// the local ones and an unsaved cloud one, which no question let go; the
// lookups find a template by its identifier, wherever it is stored.
TEST_F(ClosingTest, LogOutClosesCloudLabelsAndLookupsFindTemplates) {
	EXPECT_EQ(_main->getOpenedIndex(5), -1);
	EXPECT_FALSE(_main->isOpened(5));
	struct Tab {
		const char *name;
		int storageKind;
		int templateId;
		bool unsaved;
	};
	const Tab tabs[] = {
		{ "local", 1, 5, true },
		{ "cloud", 2, 6, true },
		{ "shared", 2, 30, false },
		{ "kept", 1, 8, false },
	};
	for (const auto &tab : tabs) {
		_main->loadTemplateFromFile(
			write(QString(tab.name) + ".tavrio", Document()),
			-1,
			tab.name);
		const auto view = _tabs->currentView();
		ASSERT_NE(view, nullptr);
		const auto stock = view->labelScene()->labelTemplate();
		stock->setStorageKind(Graphics::StorageKind(tab.storageKind));
		stock->setTemplateId(tab.templateId);
		if (tab.unsaved) {
			MakeUnsaved(view);
		}
	}
	EXPECT_EQ(_main->getOpenedIndex(30), 2);
	EXPECT_EQ(_main->getOpenedIndex(8), 3);
	EXPECT_TRUE(_main->isOpened(6));
	EXPECT_EQ(_main->getOpenedIndex(99), -1);
	EXPECT_EQ(_main->getOpenedIndex(0), -1);
	EXPECT_EQ(_main->getOpenedIndex(-1), -1);

	Data::Login::getInstance()->setToken("session");
	Data::Login::getInstance()->userLogout();
	EXPECT_EQ(topLayer(), nullptr);
	ASSERT_EQ(_tabs->count(), 3);
	EXPECT_EQ(_main->getOpenedIndex(5), 0);
	EXPECT_EQ(_main->getOpenedIndex(6), 1);
	EXPECT_EQ(_main->getOpenedIndex(8), 2);
}

// The server switch logs out of the account the cloud labels belong to:
// an unsaved one is asked about first, while it could still be saved, and
// the question closed switches nothing.
TEST_F(ClosingTest, ServerSwitchAsksAboutUnsavedCloudLabelsFirst) {
	auto waits = Tests::ScopedWaits(10);
	auto url = Tests::ScopedEnv("TAVRIO_CONNECT_BASE_URL", std::nullopt);
	auto env = Tests::ScopedEnv("TAVRIO_CONNECT_ENV", std::nullopt);
	auto &settings = _application.settings();
	settings.apiEnvironment = Settings::ApiEnvironment::Testing;
	const auto login = Data::Login::getInstance();
	login->setToken("session");
	const auto cloud = openUnsaved("cloud");
	ASSERT_NE(cloud, nullptr);
	cloud->labelScene()->labelTemplate()->setStorageKind(
		Graphics::StorageKind::Cloud);
	cloud->labelScene()->labelTemplate()->setTemplateId(6);
	const auto confirm = [&] {
		_main->setApiEnvironmentDevelopment();
		ASSERT_NE(box(), nullptr);
		Tests::PressButton(*box(), "OK");
	};

	confirm();
	ASSERT_NE(box(), nullptr);
	EXPECT_EQ(box()->option().text, prompt("cloud"));
	ASSERT_TRUE(closeBoxWithItsCross());
	QTest::qWait(50);
	EXPECT_EQ(login->token(), "session");
	EXPECT_EQ(settings.apiEnvironment.current(), Settings::ApiEnvironment::Testing);
	EXPECT_EQ(_tabs->count(), 1);
	EXPECT_TRUE(_calls.steps.isEmpty());

	confirm();
	answer(prompt("cloud"), "Don't Save");
	EXPECT_EQ(_tabs->count(), 0);
	EXPECT_TRUE(login->token().isEmpty());
	EXPECT_EQ(
		settings.apiEnvironment.current(),
		Settings::ApiEnvironment::Development);
	EXPECT_TRUE(QTest::qWaitFor([&] {
		return _calls.exits.size() == size_t(1);
	}, 5000));
	EXPECT_EQ(_calls.steps, (QStringList{ "close", "start" }));
}

// The list caches of the label-stock task: the industry list always, the
// user's two only while signed in, none of them empty.
TEST_F(ClosingTest, ListCachesAreWrittenWhenFilled) {
	const auto folder = _dir.path() + "/User/";
	QDir().mkpath(folder);
	_application.settings().userFolder = folder;
	const auto task = Dialog::LabelListTask::getInstance();
	struct Case {
		int userId;
		QString scene;
		QString cloud;
		QString print;
		QStringList files;
	};
	const Case cases[] = {
		{ 0, "s", "c", "p", { "scene_3.data" } },
		{ 42, "s", "c", "", { "scene_3.data", "temlate_42.data" } },
		{ 42, "", "c", "p", { "print_42.data", "temlate_42.data" } },
		{ 42, "", "", "", {} },
	};
	for (const auto &entry : cases) {
		QDir(folder).removeRecursively();
		QDir().mkpath(folder);
		{
			const auto lock = std::lock_guard<std::mutex>(task->listTextMutex);
			task->sceneTemplateText = entry.scene;
			task->cloudTemplateText = entry.cloud;
			task->printRecordText = entry.print;
		}
		task->writeListCaches(3, entry.userId);
		EXPECT_EQ(
			QDir(folder).entryList(QDir::Files, QDir::Name),
			entry.files) << entry.userId;
	}
	{
		const auto lock = std::lock_guard<std::mutex>(task->listTextMutex);
		task->cloudTemplateText = "c";
	}
	task->writeListCaches(3, 42);
	auto cache = QFile(folder + "temlate_42.data");
	ASSERT_TRUE(cache.open(QIODevice::ReadOnly));
	EXPECT_EQ(cache.readAll(), QByteArray("c").toBase64());

	// A log-out drops the lists held in memory (the session's own clean-up
	// of the task's cache); the files written above stay for the next start.
	{
		const auto lock = std::lock_guard<std::mutex>(task->listTextMutex);
		task->sceneTemplateText = "s";
		task->printRecordText = "p";
	}
	Data::Login::getInstance()->userLogout();
	EXPECT_TRUE(QFile::exists(folder + "temlate_42.data"));
	const auto lock = std::lock_guard<std::mutex>(task->listTextMutex);
	EXPECT_TRUE(task->cloudTemplateText.isEmpty());
	EXPECT_TRUE(task->printRecordText.isEmpty());
}

// The restart starts a real program: it runs in the executable's folder
// with the argument list unchanged.
TEST_F(ClosingTest, RestartStartsTheProgramDetached) {
	auto waits = Tests::ScopedWaits(10);
	const auto out = _dir.path() + "/probe.txt";
	auto variable = Tests::ScopedEnv("TAVRIO_RESTART_PROBE_OUT", out.toUtf8());
	auto hooks = Global::processHooks();
	hooks.startDetached = [&](
			const QString &program,
			const QStringList &arguments,
			const QString &folder,
			QString *error) {
		_calls.program = program;
		return Global::StartDetachedProcess(
			TAVRIO_RESTART_PROBE,
			arguments,
			folder,
			error);
	};
	hooks.exit = [=](int code) { _calls.exits.push_back(code); };
	Global::SetProcessHooks(hooks);

	_main->reStartApp();
	EXPECT_TRUE(QTest::qWaitFor([&] {
		return _calls.exits.size() == size_t(1);
	}, 5000));
	ASSERT_EQ(_calls.exits.size(), size_t(1));
	EXPECT_EQ(_calls.program, QCoreApplication::applicationFilePath());
	ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(out); }, 20000));
	auto file = QFile(out);
	ASSERT_TRUE(file.open(QIODevice::ReadOnly));
	const auto lines = QString::fromUtf8(file.readAll()).split('\n');
	ASSERT_GE(lines.size(), 2);
	EXPECT_EQ(
		QFileInfo(lines[0]).canonicalFilePath(),
		QFileInfo(QCoreApplication::applicationDirPath()).canonicalFilePath());
	EXPECT_EQ(
		lines.mid(1, lines.size() - 2),
		QCoreApplication::arguments().mid(1));

	// A program that is not there: an error text, no start.
	auto error = QString();
	EXPECT_FALSE(Global::StartDetachedProcess(
		_dir.path() + "/missing",
		{},
		_dir.path(),
		&error));
	EXPECT_FALSE(error.isEmpty());
}

class ClosingDeathTest : public ClosingTest {
};

// The quit asks about the unsaved labels in tab order, closes every tab,
// leaves the list caches and no crash copy, and ends the event loop.
// Quitting marks the process for good, so it runs in a child.
TEST_F(ClosingDeathTest, QuitAsksClosesTabsAndEndsTheLoop) {
	const auto run = [&] {
		Global::SetProcessHooks({});
		const auto folder = _dir.path() + "/User/";
		QDir().mkpath(folder);
		_application.settings().userFolder = folder;
		_application.settings().apiEnvironment = Settings::ApiEnvironment::Testing;
		const auto task = Dialog::LabelListTask::getInstance();
		{
			const auto lock = std::lock_guard<std::mutex>(task->listTextMutex);
			task->sceneTemplateText = "scene";
		}
		task->add({ Dialog::LabelListTask::kLabelPreview, -1, "http://x/a" });
		const auto a = openUnsaved("A");
		_main->openCableEditor();
		const auto cable = _tabs->currentView();
		MakeUnsaved(cable);
		const auto b = openUnsaved("B");
		if (!a || !b) {
			return 10;
		}
		for (const auto view : { a, cable, b }) {
			view->crashRecord(true);
		}
		Graphics::finishCrashRecordWrites();
		if (Graphics::crashRecordFiles().size() != 3) {
			return 11;
		}
		auto prompts = QStringList();
		auto loop = QEventLoop();
		QTimer::singleShot(0, [&] {
			_main->requestQuitApp();
			while (const auto shown = box()) {
				prompts.push_back(shown->option().text);
				Tests::PressButton(*shown, "Don't Save");
			}
		});
		QTimer::singleShot(20000, [&] { loop.exit(12); });
		const auto code = loop.exec();
		std::fprintf(
			stderr,
			"prompts=%s tabs=%d copies=%d quitting=%d queue=%d scene=%d\n",
			prompts.join('|').toUtf8().constData(),
			_tabs->count(),
			int(Graphics::crashRecordFiles().size()),
			Global::isQuitingApp() ? 1 : 0,
			task->downloadsBusy() ? 1 : 0,
			QFile::exists(folder + "scene_2.data") ? 1 : 0);
		return code;
	};
	EXPECT_EXIT(
		Tests::EndChild(run()),
		::testing::ExitedWithCode(0),
		"prompts=Unsaved content in “A”. Save changes\\?\\|Unsaved content in "
		"“Edit Cable Label[0-9]+”. Save changes\\?\\|Unsaved content in "
		"“B”. Save changes\\? tabs=0 copies=0 quitting=1 queue=0 scene=1");
}

// "Install" of a downloaded update opens the package, then goes through
// the exit sequence: an unsaved label is asked about before the quit.
TEST_F(ClosingDeathTest, UpdateInstallAsksAboutUnsavedLabelsBeforeQuitting) {
	const auto run = [&] {
		auto waits = Tests::ScopedWaits(10);
		// A tenth of its time-out, the package's transfer was cut off on
		// a loaded machine before its first byte, and nothing to install.
		waits.keep(Net::RestClient::kDownloadTimeout);
		auto overHttp = Tests::ScopedEnv(
			"TAVRIO_UPDATE_OVER_HTTP",
			QByteArray("1"));
		const auto name = "Update"
			+ Ui::Platform::InstallerSuffixes().front();
		_server.route(
			"/pkg/" + name,
			Tests::FakeResponse::Ok(QByteArray(4096, 'p')));
		if (!openUnsaved("A")) {
			return 10;
		}
		auto body = object_ptr<Dialog::Update>(
			_main->window(),
			"note",
			_server.url("/pkg/" + name),
			"2.0.1");
		const auto update = body.data();
		Dialog::show(std::move(body), Dialog::LayerOption::Push);
		Tests::PressButton(*update, "Update now");
		const auto layer = dynamic_cast<Dialog::DialogLayerWidget*>(
			topLayer());
		const auto progress = layer
			? dynamic_cast<Dialog::SoftwareUpdate*>(layer->content())
			: nullptr;
		if (!progress || !progress->installButton()->isVisible()) {
			return 11;
		}
		QTest::mouseClick(progress->installButton(), Qt::LeftButton);

		const auto path = QFileInfo(
			_application.settings().updateFolder.current() + name
		).absoluteFilePath();
		const auto opened = (_calls.program
				== Ui::Platform::InstallerOpener())
			&& (_calls.arguments == QStringList{ path });
		const auto asked = box() ? box()->option().text : QString();
		const auto quitsAsked = _calls.quits;
		if (box()) {
			Tests::PressButton(*box(), "Don't Save");
		}
		EXPECT_TRUE(QTest::qWaitFor([&] { return _calls.quits > 0; }, 5000));
		std::fprintf(
			stderr,
			"steps=%s opened=%d asked=%s before=%d quits=%d exits=%d\n",
			_calls.steps.join(',').toUtf8().constData(),
			opened ? 1 : 0,
			asked.toUtf8().constData(),
			quitsAsked,
			_calls.quits,
			int(_calls.exits.size()));
		return 0;
	};
	EXPECT_EXIT(
		Tests::EndChild(run()),
		::testing::ExitedWithCode(0),
		"steps=start opened=1 asked=Unsaved content in “A”. Save "
		"changes\\? before=0 quits=1 exits=0");
}

// A quit that a cancelled save or the prompt's close button stops leaves
// the program as it was: edits still mark the label unsaved, the process
// is not marked as quitting, presses still ask for consent, and the label
// and its crash copy stay. A later quit then ends the program.
TEST_F(ClosingDeathTest, StoppedQuitLeavesTheProgramRunning) {
	const auto run = [&] {
		auto waits = Tests::ScopedWaits(10);
		_application.settings().userFolder = _dir.path() + "/User/";
		QDir().mkpath(_dir.path() + "/User");
		_application.settings().usagePolicyConsent = 1;
		const auto a = openUnsaved("A");
		if (!a) {
			return 10;
		}
		a->crashRecord(true);
		Graphics::finishCrashRecordWrites();
		const auto copy = Graphics::crashRecordFilePath(a->crashRecordName());
		const auto state = [&] {
			Graphics::finishCrashRecordWrites();
			// Before the probe below: marking the label saved takes its copy.
			const auto copied = QFile::exists(copy);
			const auto unsaved = !a->alreadySaved();
			a->setSaved(true);
			const auto item = a->labelScene()->itemList(false).value(0);
			if (item) {
				item->setPos(item->pos() + QPointF(1, 1));
			}
			const auto edited = !a->alreadySaved();
			a->setSaved(false);
			// The copy the marked save took, written again as the
			// watcher does.
			a->crashRecord(true);
			QTest::mouseClick(a->viewport(), Qt::LeftButton);
			const auto consent = _main->usagePolicyShown();
			const auto window = _application.app().windowController()->widget();
			if (const auto layers = window->layerStack()) {
				layers->hideAll(anim::type::instant);
			}
			EXPECT_TRUE(QTest::qWaitFor([&] {
				return !_main->usagePolicyShown();
			}, 5000));
			return QString(
				"quits=%1 tabs=%2 unsaved=%3 copy=%4 quitting=%5 edit=%6 "
				"consent=%7"
			).arg(_calls.quits).arg(_tabs->count()).arg(int(unsaved)).arg(
				int(copied)).arg(int(Global::isQuitingApp())).arg(
				int(edited)).arg(int(consent));
		};
		auto report = QStringList();

		_main->requestQuitApp();
		answer(prompt("A"), "Save");
		// The save dialog closed unanswered (Escape: a press would bring
		// the usage policy of this consent over it) stops the quit.
		if (!Tests::TopSaveDialog()) {
			return 12;
		}
		Dialog::hideDialog();
	// Closed unanswered, it tells the waiting tab once the layers settle.
	QTest::qWait(20);
		QTest::qWait(50);
		report.push_back(state());

		_main->requestQuitApp();
		const auto close = box()
			? box()->findChild<Ui::IconButtonOld*>()
			: nullptr;
		if (!close) {
			return 11;
		}
		QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
		EXPECT_TRUE(QTest::qWaitFor([&] { return box() == nullptr; }, 5000));
		// Whether the box was answered is known on the next turn.
		QTest::qWait(20);
		report.push_back(state());

		// A save dialog that closes goes on with the stopped quit.
		Global::notifySaveTemplateDialogClosed(0);
		answer(prompt("A"), "Don't Save");
		EXPECT_TRUE(QTest::qWaitFor([&] { return _calls.quits == 1; }, 5000));
		std::fprintf(
			stderr,
			"%s | %s | quits=%d tabs=%d copies=%d quitting=%d\n",
			report[0].toUtf8().constData(),
			report[1].toUtf8().constData(),
			_calls.quits,
			_tabs->count(),
			int(Graphics::crashRecordFiles().size()),
			int(Global::isQuitingApp()));
		return 0;
	};
	EXPECT_EXIT(
		Tests::EndChild(run()),
		::testing::ExitedWithCode(0),
		"quits=0 tabs=1 unsaved=1 copy=1 quitting=0 edit=1 consent=1 \\| "
		"quits=0 tabs=1 unsaved=1 copy=1 quitting=0 edit=1 consent=1 \\| "
		"quits=1 tabs=0 copies=0 quitting=1");
}

// With no tab the quit ends the loop at once, and a copy left by an
// earlier run goes.
TEST_F(ClosingDeathTest, QuitWithoutTabsEndsAtOnce) {
	const auto run = [&] {
		Global::SetProcessHooks({});
		const auto left = Graphics::crashRecordFilePath(
			"crash_1_Left_ab12.tavrio");
		QDir().mkpath(QFileInfo(left).path());
		auto file = QFile(left);
		if (!file.open(QIODevice::WriteOnly) || file.write(Document()) <= 0) {
			return 10;
		}
		file.close();
		const auto before = Graphics::crashRecordFiles().size();
		auto loop = QEventLoop();
		QTimer::singleShot(0, [&] { _main->quit(); });
		QTimer::singleShot(20000, [&] { loop.exit(12); });
		const auto code = loop.exec();
		std::fprintf(
			stderr,
			"layers=%d copies=%d/%d\n",
			topLayer() ? 1 : 0,
			int(before),
			int(Graphics::crashRecordFiles().size()));
		return code;
	};
	EXPECT_EXIT(
		Tests::EndChild(run()),
		::testing::ExitedWithCode(0),
		"layers=0 copies=1/0");
}

} // namespace
} // namespace closing_test
