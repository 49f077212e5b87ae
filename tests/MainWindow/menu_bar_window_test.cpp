// The application menu bar in the editor window as a user meets it: the
// window's top row, opened with the mouse, Alt and a letter or F10, and
// the commands that only it offers.
#include "MainWindow/main_window.h"

#include "Database/dao.h"
#include "Database/process_hooks.h"
#include "Database/sql_layer.h"
#include "Dialog/about_app.h"
#include "Dialog/layer_stack_widget.h"
#include "Dialog/agreement_view.h"
#include "Dialog/privacy_settings.h"
#include "Dialog/template_save_as.h"
#include "Dialog/tip_box.h"
#include "Dialog/title.h"
#include "Dialog/usage_policy.h"
#include "Graphics/widgets/Scene/scene.h"
#include "MainWindow/home_page.h"
#include "Graphics/widgets/tab_widget.h"
#include "Graphics/widgets/view.h"
#include "LeftBar/left_bar_button.h"
#include "MainWindow/main_widget.h"
#include "Storage/storage_file_utilities.h"
#include "ToolBar/tool_bar_button.h"
#include "Workspace/editor_chrome.h"
#include "application/application.h"
#include "core/core_settings.h"
#include "lang/lang_instance.h"
#include "lang_auto.h"
#include "ui/platform/basic_window_helper.h"
#include "MainWindow/menu_bar.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/checkbox.h"
#include "ui/widgets/custom_line_edit.h"
#include "ui/widgets/label.h"
#include "window/window_controller.h"
#include "support/editor_window.h"
#include "support/find_child.h"
#include "support/label_document.h"
#include "support/press_button.h"
#include "support/scoped_waits.h"
#include "support/shared_database.h"
#include "support/test_artifacts.h"
#include "support/test_integration.h"
#include "window/window_start_geometry.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QProcess>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QShortcut>
#include <QtWidgets/QTextBrowser>

#include <gtest/gtest.h>

#include <memory>

namespace menu_bar_window_test {
namespace {

using Ui::Platform::MenuActionType;
using Language = Core::Settings::Language;

// The settings file the restart hands to the next start, which runs the
// MenuBarNextStart tests of this binary.
constexpr auto kNextStartSettings = "TAVRIO_TEST_NEXT_START_SETTINGS";

// Asks the display to give the window the keys: an X server without a
// window manager gives them to the window under the pointer, which is
// wherever an earlier test or program left it, and naming the active
// window to Qt alone sends the window no focus.
void Activate(QWidget *window) {
	window->activateWindow();
	QApplication::setActiveWindow(window);
}

[[nodiscard]] QMenu *OpenMenu() {
	return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

[[nodiscard]] QStringList Checked(QMenu *menu) {
	auto result = QStringList();
	for (const auto action : menu->actions()) {
		if (action->isChecked()) {
			result.push_back(action->text());
		}
	}
	return result;
}

// What a user reads in the shown widgets below `root`.
[[nodiscard]] QStringList ShownTexts(QWidget *root) {
	auto result = QStringList();
	for (const auto widget : root->findChildren<QWidget*>()) {
		if (!widget->isVisibleTo(root)) {
			continue;
		}
		if (const auto label = qobject_cast<QLabel*>(widget)) {
			result.push_back(label->text());
		} else if (const auto button = qobject_cast<QAbstractButton*>(widget)) {
			result.push_back(button->text());
		} else if (const auto push = dynamic_cast<Ui::PushButton*>(widget)) {
			result.push_back(push->text());
		} else if (const auto icon = dynamic_cast<Ui::IconButton*>(widget)) {
			result.push_back(icon->text());
		} else if (const auto check = dynamic_cast<Ui::CheckBox*>(widget)) {
			result.push_back(check->text());
		} else if (const auto text = dynamic_cast<Ui::Label*>(widget)) {
			result.push_back(text->text());
		} else if (const auto left = dynamic_cast<LeftBar::Button*>(widget)) {
			result.push_back(left->text());
		} else if (const auto tool = dynamic_cast<ToolBar::Button*>(widget)) {
			result.push_back(tool->text());
		} else if (const auto title = dynamic_cast<Dialog::Title*>(widget)) {
			result.push_back(title->text());
		}
	}
	result.removeAll(QString());
	return result;
}

class MenuBarWindow : public Tests::EditorWindowSuite {
protected:
	void SetUp() override {
		(void)Tests::SharedDatabase();
		EditorWindowSuite::SetUp();
		if (HasFatalFailure()) {
			return;
		}
		const auto w = window();
		w->resize(1000, 700);
		w->show();
		Activate(w);
		ASSERT_TRUE(QTest::qWaitForWindowActive(w));
		_main->resize(_main->parentWidget()->size());
	}
	void TearDown() override {
		closeMenus();
		Global::SetProcessHooks({});
	}

	[[nodiscard]] MainWindow *window() const {
		return _application.app().windowController()->widget().get();
	}
	[[nodiscard]] Ui::Platform::MenuBar *bar() const {
		return window()->menuBar();
	}
	[[nodiscard]] QAction *entry(MenuActionType type) const {
		return bar()->action(type);
	}
	// A key as a user presses it: into the open menu, else the window.
	void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
		const auto popup = QApplication::activePopupWidget();
		QTest::keyClick(
			popup ? popup : static_cast<QWidget*>(window()),
			key,
			modifiers);
	}
	// The offscreen platform leaves a closed menu the active window,
	// where a desktop gives the activation back.
	void closeMenus() {
		while (const auto popup = QApplication::activePopupWidget()) {
			popup->close();
		}
		QApplication::setActiveWindow(window());
	}
	void clickTitle(QMenu *menu) {
		const auto at = bar()->actionGeometry(menu->menuAction()).center();
		QTest::mouseClick(bar(), Qt::LeftButton, {}, at);
	}
	void clickEntry(QMenu *menu, QAction *action) {
		QTest::mouseClick(
			menu,
			Qt::LeftButton,
			{},
			menu->actionGeometry(action).center());
	}

};

} // namespace

TEST_F(MenuBarWindow, IsTheTopRowAndTheBodyKeepsItsMinimum) {
	const auto w = window();
	const auto b = bar();
	ASSERT_TRUE(b->isVisible());
	const auto height = b->height();
	EXPECT_EQ(b->geometry(), QRect(0, 0, w->width(), height));
	EXPECT_GE(height, b->fontMetrics().height());
	EXPECT_EQ(
		w->bodyWidget()->geometry(),
		QRect(0, height, w->width(), w->height() - height));
	const auto menus = { b->fileMenu(), b->settingsMenu(), b->helpMenu() };
	// Nothing of the window lies over its titles.
	for (const auto menu : menus) {
		const auto at = b->actionGeometry(menu->menuAction()).center();
		EXPECT_EQ(w->childAt(b->mapTo(w, at)), b) << at.x();
	}
	Tests::SaveArtifact(w->grab().toImage(), "menu_bar_window");

	// At the window's smallest the body still has its own minimum, as far
	// as the screen holds it (the offscreen one is 800 x 600), and every
	// title is whole.
	w->resize(1, 1);
	EXPECT_EQ(w->size(), w->minimumSize());
	EXPECT_EQ(w->minimumSize(), Window::FitMinimumSize(
		Window::PrimaryStartScreen(),
		w->windowHelper().frameMargins(),
		QSize(860, 600 + height)));
	EXPECT_EQ(
		w->bodyWidget()->size(),
		w->minimumSize() - QSize(0, height));
	EXPECT_EQ(b->geometry(), QRect(0, 0, w->minimumWidth(), height));
	for (const auto menu : menus) {
		const auto title = b->actionGeometry(menu->menuAction());
		EXPECT_TRUE(b->rect().contains(title)) << title.x();
		EXPECT_GE(
			title.width(),
			b->fontMetrics().horizontalAdvance(menu->menuAction()->iconText()));
	}
}

TEST_F(MenuBarWindow, AltLettersAndF10OpenTheMenusAndArrowsGoOn) {
	const auto b = bar();
	press(Qt::Key_F, Qt::AltModifier);
	EXPECT_EQ(OpenMenu(), b->fileMenu());
	press(Qt::Key_Escape);
	closeMenus();
	press(Qt::Key_H, Qt::AltModifier);
	EXPECT_EQ(OpenMenu(), b->helpMenu());
	closeMenus();

	press(Qt::Key_F10);
	const auto file = OpenMenu();
	ASSERT_EQ(file, b->fileMenu());
	// Without a label the document entries are off, and the arrows pass
	// them by.
	for (const auto type : { MenuActionType::Save, MenuActionType::SaveAsCloud,
			MenuActionType::SaveAsLocal, MenuActionType::Print }) {
		EXPECT_FALSE(entry(type)->isEnabled()) << int(type);
	}
	EXPECT_EQ(file->activeAction(), entry(MenuActionType::NewFile));
	press(Qt::Key_Down);
	EXPECT_EQ(file->activeAction(), entry(MenuActionType::OpenFile));
	press(Qt::Key_Down);
	EXPECT_EQ(file->activeAction(), entry(MenuActionType::Quit));
	EXPECT_EQ(
		entry(MenuActionType::Quit)->shortcut(),
		QKeySequence(QKeySequence::Quit));

	press(Qt::Key_Right);
	EXPECT_EQ(OpenMenu(), b->settingsMenu());
	press(Qt::Key_Right);
	EXPECT_EQ(OpenMenu(), b->helpMenu());
	press(Qt::Key_Right);
	EXPECT_EQ(OpenMenu(), b->fileMenu());
	press(Qt::Key_Left);
	press(Qt::Key_Left);
	ASSERT_EQ(OpenMenu(), b->settingsMenu());

	// The language and unit submenus check what the settings hold.
	_application.settings().language = Language::English;
	press(Qt::Key_Down);
	press(Qt::Key_Right);
	const auto languages = OpenMenu();
	ASSERT_NE(languages, nullptr);
	ASSERT_EQ(languages->menuAction(), b->settingsMenu()->actions()[1]);
	EXPECT_EQ(Checked(languages), QStringList{ "English" });
	press(Qt::Key_Left);
	press(Qt::Key_Down);
	press(Qt::Key_Right);
	const auto units = OpenMenu();
	ASSERT_NE(units, nullptr);
	ASSERT_EQ(units->menuAction(), b->settingsMenu()->actions()[2]);
	EXPECT_EQ(
		Checked(units),
		QStringList{
			_application.settings().unitOfLength.current()
				== Core::Settings::UnitOfLength::Millimetres
			? "mm"
			: "inch" });
}

// The language can be chosen in the program: the box asks, OK stores the
// choice and restarts, and the next start is German.
TEST_F(MenuBarWindow, GermanFromTheSettingsMenuRestartsIntoGerman) {
	auto waits = Tests::ScopedWaits(10);
	auto &settings = _application.settings();
	settings.language = Language::English;
	auto restarted = std::unique_ptr<QProcess>();
	auto exits = std::vector<int>();
	auto hooks = Global::ProcessHooks();
	hooks.exit = [&](int code) { exits.push_back(code); };
	hooks.closeSingleInstance = [] {};
	hooks.listenSingleInstance = [] {};
	hooks.startDetached = [&](
			const QString &program,
			const QStringList &/*arguments*/,
			const QString &folder,
			QString */*error*/) {
		// The program here is this binary: it starts again, as the next
		// start of the program, over the settings file written now.
		Storage::details::FinishAsyncWrites();
		const auto copy = _dir.filePath("next_start_setting");
		QFile::remove(copy);
		if (!QFile::copy(_application.settingsPath(), copy)) {
			return false;
		}
		auto environment = QProcessEnvironment::systemEnvironment();
		environment.insert(kNextStartSettings, copy);
		// Run in a shard, the next start would run only its shard's part
		// of its own filter: none of it, most often.
		environment.remove("GTEST_TOTAL_SHARDS");
		environment.remove("GTEST_SHARD_INDEX");
		restarted = std::make_unique<QProcess>();
		restarted->setProcessEnvironment(environment);
		restarted->setProcessChannelMode(QProcess::MergedChannels);
		restarted->setWorkingDirectory(folder);
		restarted->start(program, { "--gtest_filter=MenuBarNextStart.*" });
		return restarted->waitForStarted();
	};
	Global::SetProcessHooks(hooks);

	press(Qt::Key_S, Qt::AltModifier);
	ASSERT_EQ(OpenMenu(), bar()->settingsMenu());
	press(Qt::Key_Down);
	press(Qt::Key_Right);
	const auto languages = OpenMenu();
	ASSERT_NE(languages, nullptr);
	for (auto i = 0; i != 3; ++i) {
		press(Qt::Key_Down);
	}
	ASSERT_EQ(languages->activeAction(), entry(MenuActionType::SetGerman));
	press(Qt::Key_Return);
	EXPECT_EQ(OpenMenu(), nullptr);
	const auto box = dynamic_cast<Dialog::TipBox*>(topLayer());
	ASSERT_NE(box, nullptr);
	EXPECT_EQ(
		box->option().text,
		"Tavrio Label Design will be set to Deutsch\r\n"
		"Restart required to apply changes");
	Tests::PressButton(*box, "OK");
	EXPECT_EQ(settings.restartSettings.current(), "{\"language\": 6}");

	ASSERT_TRUE(QTest::qWaitFor([&] { return !exits.empty(); }, 5000));
	EXPECT_EQ(exits, std::vector<int>{ 0 });
	ASSERT_NE(restarted, nullptr);
	ASSERT_TRUE(restarted->waitForFinished(180000));
	const auto output = QString::fromUtf8(restarted->readAll());
	EXPECT_EQ(restarted->exitStatus(), QProcess::NormalExit);
	EXPECT_EQ(restarted->exitCode(), 0) << output.toStdString();
	EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
	EXPECT_FALSE(output.contains("SKIPPED")) << output.toStdString();
}

TEST_F(MenuBarWindow, TheHelpMenuListsEachCommandOnce) {
	auto shown = QStringList();
	for (const auto action : bar()->helpMenu()->actions()) {
		if (action->isVisible()) {
			shown.push_back(action->text());
		}
	}
	EXPECT_EQ(shown, (QStringList{
		"About Tavrio Label Design",
		"Label Purchase",
		"Operation Guide",
		"Contact Us",
		"Privacy Settings",
	}));
}

TEST_F(MenuBarWindow, AboutShowsTheAgreementAndTheWithdrawal) {
	_server.route(
		"/agreement/query",
		Tests::FakeResponse::Reply(json11::Json::object{
			{ "content", "The terms" },
		}));
	const auto help = bar()->helpMenu();
	clickTitle(help);
	ASSERT_EQ(OpenMenu(), help);
	clickEntry(help, entry(MenuActionType::About));
	EXPECT_EQ(OpenMenu(), nullptr);
	const auto about = topDialog<Dialog::AboutApp>();
	ASSERT_NE(about, nullptr);

	// The agreement view runs its own loop: it is read and closed there.
	auto title = QString();
	auto text = QString();
	auto polls = 0;
	const auto poll = std::make_shared<std::function<void()>>();
	*poll = [&, poll] {
		const auto view = window()->findChild<Dialog::AgreementView*>();
		if (!view || !view->isVisible()) {
			QTimer::singleShot(5, *poll);
			return;
		} else if (view->browser()->toPlainText().isEmpty()
			&& ++polls < 1000) {
			QTimer::singleShot(5, *poll);
			return;
		}
		title = view->title()->text();
		text = view->browser()->toPlainText();
		QTest::mouseClick(view->closeButton(), Qt::LeftButton);
	};
	QTimer::singleShot(0, *poll);
	Tests::PressButton(*about, "User Agreement");
	EXPECT_EQ(title, "User Agreement");
	EXPECT_EQ(text, "The terms");
	EXPECT_EQ(_server.last("/agreement/query")->queryItem("agreementType"), "4");

	// The consent can be withdrawn from there too.
	ASSERT_EQ(topDialog<Dialog::AboutApp>(), about);
	Tests::PressButton(
		*about,
		"Withdraw consent to the User Agreement and Privacy Policy");
	const auto policy = topDialog<Dialog::UsagePolicy>();
	ASSERT_NE(policy, nullptr);
	EXPECT_EQ(policy->mode(), Dialog::UsagePolicy::kWithdraw);
}

// The agreement view is a child of the main window, as the about box and
// the login open it; while it runs, the window behind takes no input.
TEST_F(MenuBarWindow, TheAgreementViewKeepsTheWindowBehindItShut) {
	_server.route(
		"/agreement/query",
		Tests::FakeResponse::Reply(json11::Json::object{
			{ "content", "The terms" },
		}));
	auto opened = QPointer<QMenu>();
	auto ownShortcut = 0;
	auto agreed = -1;
	// The view fetches its text in its own loop before it shows.
	const auto poll = std::make_shared<std::function<void()>>();
	*poll = [&, poll] {
		const auto view = window()->findChild<Dialog::AgreementView*>();
		if (!view || !view->isVisible()) {
			QTimer::singleShot(5, *poll);
			return;
		}
		for (const auto key : { Qt::Key_F, Qt::Key_S, Qt::Key_H }) {
			QTest::keyClick(window(), key, Qt::AltModifier);
			if (!opened) {
				opened = OpenMenu();
			}
			closeMenus();
		}
		QTest::keyClick(window(), Qt::Key_F10);
		if (!opened) {
			opened = OpenMenu();
		}
		closeMenus();
		// A click on the menu bar's title behind the view opens nothing.
		const auto file = bar()->fileMenu();
		QTest::mouseClick(
			bar(),
			Qt::LeftButton,
			{},
			bar()->actionGeometry(file->menuAction()).center());
		if (!opened) {
			opened = OpenMenu();
		}
		closeMenus();

		// The view's own shortcuts and buttons still work.
		const auto shortcut = new QShortcut(QKeySequence("Ctrl+K"), view);
		QObject::connect(shortcut, &QShortcut::activated, [&] {
			++ownShortcut;
		});
		QTest::keyClick(window(), Qt::Key_K, Qt::ControlModifier);
		QTest::mouseClick(view->closeButton(), Qt::LeftButton);
	};
	QTimer::singleShot(0, *poll);
	agreed = Dialog::AgreementView::Run(
		Dialog::AgreementView::kUserAgreement,
		QFont(),
		window());
	EXPECT_EQ(agreed, 0);
	EXPECT_EQ(opened, nullptr);
	EXPECT_EQ(ownShortcut, 1);

	// Once it is gone the menus open again.
	closeMenus();
	press(Qt::Key_F, Qt::AltModifier);
	EXPECT_EQ(OpenMenu(), bar()->fileMenu());
}

TEST_F(MenuBarWindow, PrivacySettingsFromTheHelpMenuByKeys) {
	press(Qt::Key_F10);
	press(Qt::Key_Left);
	const auto help = OpenMenu();
	ASSERT_EQ(help, bar()->helpMenu());
	// Up from the first entry goes round to the last one.
	press(Qt::Key_Up);
	ASSERT_EQ(help->activeAction(), entry(MenuActionType::PrivacySettings));
	press(Qt::Key_Return);
	EXPECT_NE(topDialog<Dialog::PrivacySettings>(), nullptr);
}

TEST_F(MenuBarWindow, SaveAsLocalTemplateSavesTheLabel) {
	auto &database = Tests::SharedDatabase();
	database.deleteObjects("templateRecord");
	_application.settings().userFolder = _dir.path() + "/User/";
	QDir().mkpath(_dir.path() + "/User");
	const auto file = bar()->fileMenu();
	const auto saveAs = entry(MenuActionType::SaveAsLocal);
	// On the home page the entry is off; a click on it does nothing.
	clickTitle(file);
	ASSERT_EQ(OpenMenu(), file);
	EXPECT_FALSE(saveAs->isEnabled());
	clickEntry(file, saveAs);
	closeMenus();
	EXPECT_EQ(topLayer(), nullptr);

	const auto view = open(Tests::CustomDocument());
	ASSERT_NE(view, nullptr);
	window()->layerStack()->hideAll(anim::type::instant);
	view->labelScene()->addShape(QPointF(5, 5));
	window()->updateTitleMenuBar(view);
	clickTitle(file);
	ASSERT_EQ(OpenMenu(), file);
	ASSERT_TRUE(saveAs->isEnabled());
	clickEntry(file, saveAs);
	EXPECT_EQ(OpenMenu(), nullptr);
	const auto chooser = topDialog<Dialog::TemplateSaveAs>();
	ASSERT_NE(chooser, nullptr);
	EXPECT_EQ(chooser->mode(), 1);
	chooser->field()->selectAll();
	QTest::keyClicks(chooser->field(), "Shelf");
	QTest::mouseClick(chooser->okButton(), Qt::LeftButton);
	EXPECT_EQ(topLayer(), nullptr);

	const auto records = database.getAllObjects<Database::Dao::TemplateRecord>(
		"templateRecord",
		Database::Sql::Expr(),
		{ { "id" } });
	ASSERT_EQ(records.size(), 1u);
	EXPECT_EQ(records[0].templateName, "Shelf");
	const auto saved = QString::fromStdString(records[0].json);
	EXPECT_TRUE(saved.startsWith(_dir.path() + "/User/"));
	EXPECT_TRUE(QFile::exists(saved));
}

namespace {

// The start after the restart of GermanFromTheSettingsMenuRestartsIntoGerman,
// over the settings file it wrote; skipped when run on its own.
class MenuBarNextStart : public Tests::EditorWindowSuite {
protected:
	void SetUp() override {
		const auto settings = qEnvironmentVariable(kNextStartSettings);
		if (settings.isEmpty()) {
			GTEST_SKIP() << "started by the restart of the language test";
		}
		Storage::details::FinishAsyncWrites();
		QFile::remove(_application.settingsPath());
		ASSERT_TRUE(QFile::copy(settings, _application.settingsPath()));
		EditorWindowSuite::SetUp();
		if (HasFatalFailure()) {
			return;
		}
		ASSERT_TRUE(_german.loadFromCustomFile(":/langs/lang_de.strings"));
		const auto w = window();
		w->resize(1200, 750);
		w->show();
		Activate(w);
		ASSERT_TRUE(QTest::qWaitForWindowActive(w));
		_main->resize(_main->parentWidget()->size());
	}

	[[nodiscard]] MainWindow *window() const {
		return _application.app().windowController()->widget().get();
	}
	// The widgets below `root` show German texts and no English text that
	// German says otherwise.
	void expectGerman(const char *area, QWidget *root) {
		SCOPED_TRACE(area);
		ASSERT_NE(root, nullptr);
		auto german = QStringList();
		auto english = QStringList();
		for (auto key = ushort(0); key != Lang::kKeysCount; ++key) {
			const auto value = _german.getValue(key);
			const auto original = Lang::GetOriginalValue(key);
			if (value != original) {
				german.push_back(value);
				english.push_back(original);
			}
		}
		auto shown = 0;
		auto leftovers = QStringList();
		for (const auto &text : ShownTexts(root)) {
			if (german.contains(text)) {
				++shown;
			} else if (english.contains(text)) {
				leftovers.push_back(text);
			}
		}
		EXPECT_GE(shown, 1);
		EXPECT_TRUE(leftovers.isEmpty())
			<< leftovers.join(" | ").toStdString();
	}

	Lang::Instance _german;

};

} // namespace

TEST_F(MenuBarNextStart, EveryPartReadsGerman) {
	const auto &settings = _application.settings();
	EXPECT_EQ(settings.language(), Language::German);
	EXPECT_TRUE(settings.restartSettings.current().isEmpty());
	const auto bar = window()->menuBar();
	EXPECT_EQ(bar->fileMenu()->title(), "&Datei");
	EXPECT_EQ(bar->settingsMenu()->title(), "&Einstellungen");
	EXPECT_EQ(bar->helpMenu()->title(), "&Hilfe");
	expectGerman("home page", _main->homePage());
	Tests::SaveArtifact(window()->grab().toImage(), "menu_bar_next_start_home");

	const auto view = open(Tests::CustomDocument());
	ASSERT_NE(view, nullptr);
	window()->layerStack()->hideAll(anim::type::instant);
	view->labelScene()->addShape(QPointF(5, 5));
	QTest::qWait(100);
	const auto panels = _main->generalChrome()->panels();
	expectGerman("tool bar", panels.toolBar);
	expectGerman("element palette", panels.leftBar);
	expectGerman("property panel", panels.rightBar);
	Tests::SaveArtifact(window()->grab().toImage(), "menu_bar_next_start_editor");

	// A dialog from the menu bar: the about box.
	QTest::keyClick(window(), Qt::Key_H, Qt::AltModifier);
	const auto help = qobject_cast<QMenu*>(QApplication::activePopupWidget());
	ASSERT_EQ(help, bar->helpMenu());
	QTest::keyClick(help, Qt::Key_Return);
	const auto about = topDialog<Dialog::AboutApp>();
	expectGerman("about box", about);
}

} // namespace menu_bar_window_test
