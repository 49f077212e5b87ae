/*
 * Drives a MenuBar through its actions and menus and checks what it sends out and how it reacts.
 * Two global streams connect the tests to the bar: TriggeredAction carries the number of a chosen
 * entry out, _notifyMenuOption carries notices in. The environment switch and the language pack
 * have to be set before a bar is built, because its menus are put together then. Enabled states
 * follow the notices and the view given to updateActions, while check marks are brought up to date
 * when a menu is about to show. The last test opens real windows and takes pictures of the menus.
 */
#include "MainWindow/menu_bar.h"

#include "Graphics/widgets/view.h"
#include "core/core_settings.h"
#include "core/settings.h"
#include "rpl/rpl.h"
#include "support/scene_fixture.h"
#include "support/style_guard.h"
#include "support/test_application.h"
#include "support/test_artifacts.h"
#include "support/test_integration.h"
#include "ui/platform/menu_streams.h"

#include <QtCore/QFile>
#include <QtTest/QTest>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

#include <gtest/gtest.h>

#include <optional>

namespace {

using Ui::Platform::MenuActionType;
using Ui::Platform::MenuBar;

// A separator is an action as well and would appear here as an empty string, so the exact lists
// compared below also prove that those menus have none.
[[nodiscard]] QStringList Titles(QMenu *menu) {
	auto result = QStringList();
	for (const auto action : menu->actions()) {
		result.push_back(action->text());
	}
	return result;
}

// QList::value gives a null action for an index past the end, so a missing entry comes back as a
// null menu instead of an out-of-range read. An entry that opens no submenu gives null too.
[[nodiscard]] QMenu *Submenu(QMenu *menu, int index) {
	return menu->actions().value(index)
		? menu->actions()[index]->menu()
		: nullptr;
}

TEST(MenuBarTest, EveryEntryFiresItsNumberWithItsShortcutAndRole) {
	auto style = Tests::StyleGuard();
	auto bar = MenuBar(nullptr);
	auto fired = std::vector<int>();
	// Declared after fired, so it is destroyed first: the subscription to the global stream ends
	// before the vector its handler writes to is gone.
	auto lifetime = rpl::lifetime();
	Ui::Platform::TriggeredAction.events(
	) | rpl::with_next([&](MenuActionType type) {
		fired.push_back(int(type));
	}, lifetime);
	const auto ids = {
		1, 2, 3, 5, 6, 7, 8, 17, 23, 24, 25, 26, 27, 28, 29, 30, 31,
		32, 33, 56, 57, 59, 60, 61, 62 };
	for (const auto id : ids) {
		const auto action = bar.action(MenuActionType(id));
		// A fatal check, because the next line uses the pointer. The number in the message tells
		// which entry is missing.
		ASSERT_NE(action, nullptr) << id;
		// QAction::trigger does nothing on a disabled action, and the document entries 3, 5, 6 and
		// 7 start disabled.
		action->setEnabled(true);
		fired.clear();
		action->trigger();
		// The braces make a vector holding the one value id. The comparison fails when the entry
		// fires nothing, fires twice or sends another number.
		EXPECT_EQ(fired, std::vector<int>{ id });
	}
	// Without the runtime switch there is no environment menu.
	EXPECT_EQ(bar.action(MenuActionType(34)), nullptr);
	EXPECT_EQ(Titles(bar.settingsMenu()).size(), 3);

	// No null check is needed here or in role below: the loop above has already stopped the test
	// if one of these entries is missing.
	const auto shortcut = [&](int id) {
		return bar.action(MenuActionType(id))->shortcut();
	};
	EXPECT_EQ(shortcut(1), QKeySequence("Ctrl+N"));
	EXPECT_EQ(shortcut(2), QKeySequence("Ctrl+O"));
	EXPECT_EQ(shortcut(3), QKeySequence("Ctrl+S"));
	EXPECT_EQ(shortcut(7), QKeySequence("Ctrl+P"));
	// The standard quit key differs between platforms, so it is compared with Qt's own value
	// instead of a written-out shortcut.
	EXPECT_EQ(shortcut(8), QKeySequence(QKeySequence::Quit));
	EXPECT_TRUE(shortcut(5).isEmpty());
	const auto role = [&](int id) {
		return bar.action(MenuActionType(id))->menuRole();
	};
	EXPECT_EQ(role(62), QAction::AboutRole);
	// The default role of a QAction lets macOS move an entry to the application menu because of
	// its text, so NoRole shows that the role was set on purpose.
	EXPECT_EQ(role(56), QAction::NoRole);
	EXPECT_EQ(role(8), QAction::QuitRole);
	EXPECT_EQ(role(23), QAction::NoRole);

	EXPECT_EQ(Titles(bar.fileMenu()), (QStringList{
		"New", "Open", "Save", "Save as Cloud Template",
		"Save as Local Template", "Print", "Exit" }));
	EXPECT_EQ(Titles(Submenu(bar.settingsMenu(), 1)), (QStringList{
		"English", "Français", "Italiano", "Deutsch", "Español",
		"Português", "日本語", "한국어", "中文简体" }));
	EXPECT_EQ(Titles(Submenu(bar.settingsMenu(), 2)), (QStringList{ "mm", "inch" }));
}

TEST(MenuBarTest, EnvironmentMenuComesWithTheRuntimeSwitch) {
	auto style = Tests::StyleGuard();
	// The switch is global and is read while the bar is built. It goes off again right after, so
	// later tests don't get the extra menu, and this bar keeps the one it has.
	gShowApiEnvironmentMenu = true;
	auto bar = MenuBar(nullptr);
	gShowApiEnvironmentMenu = false;
	const auto menu = Submenu(bar.settingsMenu(), 3);
	ASSERT_NE(menu, nullptr);
	EXPECT_EQ(menu->title(), "API Environment");
	EXPECT_EQ(Titles(menu), (QStringList{
		"Auto", "Production", "Testing", "PreRelease", "Development" }));
	// Starts empty, so an entry that fires nothing can't be mistaken for one that fires some
	// number.
	auto fired = std::optional<int>();
	auto lifetime = rpl::lifetime();
	Ui::Platform::TriggeredAction.events(
	) | rpl::with_next([&](MenuActionType type) {
		fired = int(type);
	}, lifetime);
	menu->actions()[4]->trigger();
	EXPECT_EQ(fired, 38);
}

TEST(MenuBarTest, DocumentEntriesFollowTheNoticesAndTheView) {
	auto fixture = Tests::SceneFixture();
	auto bar = MenuBar(nullptr);
	const auto enabled = [&](int id) {
		return bar.action(MenuActionType(id))->isEnabled();
	};
	const auto documentEntries = { 3, 5, 6, 7 };
	for (const auto id : documentEntries) {
		EXPECT_FALSE(enabled(id)) << id;
	}
	EXPECT_TRUE(enabled(1));

	// 2 with an empty label: Print on, the save entries follow the view.
	bar.updateActions(&fixture.view());
	Ui::Platform::_notifyMenuOption.fire(2);
	EXPECT_TRUE(enabled(7));
	EXPECT_FALSE(enabled(3));
	EXPECT_FALSE(enabled(5));
	fixture.addShape(QRectF(5, 5, 40, 20));
	// The same view is passed again after the shape is added, so that the entries are worked out
	// from what it holds now.
	bar.updateActions(&fixture.view());
	for (const auto id : documentEntries) {
		EXPECT_TRUE(enabled(id)) << id;
	}

	// Other values change nothing; 1 turns all four off.
	Ui::Platform::_notifyMenuOption.fire(3);
	Ui::Platform::_notifyMenuOption.fire(0);
	EXPECT_TRUE(enabled(3));
	Ui::Platform::_notifyMenuOption.fire(1);
	for (const auto id : documentEntries) {
		EXPECT_FALSE(enabled(id)) << id;
	}

	// A null view: the save entries off, Print untouched.
	Ui::Platform::_notifyMenuOption.fire(2);
	bar.updateActions(nullptr);
	EXPECT_FALSE(enabled(3));
	EXPECT_TRUE(enabled(7));
}

TEST(MenuBarTest, CableEditorKeepsTheSaveEntriesOff) {
	auto options = Tests::SceneFixture::Options();
	options.editorKind = 2;
	auto fixture = Tests::SceneFixture(options);
	// With a shape in the scene an empty label can't be what keeps Save off, and Print being on
	// below shows that the notice arrived. That leaves the editor kind as the cause.
	fixture.addShape(QRectF(5, 5, 40, 20));
	auto bar = MenuBar(nullptr);
	bar.updateActions(&fixture.view());
	Ui::Platform::_notifyMenuOption.fire(2);
	EXPECT_FALSE(bar.action(MenuActionType::Save)->isEnabled());
	EXPECT_TRUE(bar.action(MenuActionType::Print)->isEnabled());
}

class MenuBarChecksTest : public ::testing::Test {
protected:
	[[nodiscard]] QStringList checkedIn(QMenu *menu) {
		// Emitting the signal by hand refreshes the marks as a real opening would, without putting
		// a popup on the screen.
		Q_EMIT menu->aboutToShow();
		auto result = QStringList();
		for (const auto action : menu->actions()) {
			if (action->isChecked()) {
				result.push_back(action->text());
			}
		}
		// Every checked entry is returned, so a mark left over from the previous setting makes the
		// comparison fail just as a missing one does.
		return result;
	}

	// Built before _application and destroyed after it, as members are in the order of their
	// declaration.
	Tests::StyleGuard _style;
	Tests::TestApplication _application;

};

TEST_F(MenuBarChecksTest, ChecksFollowTheSettingsWhenAMenuOpens) {
	using Settings = Core::Settings;
	auto &settings = _application.settings();
	gShowApiEnvironmentMenu = true;
	auto bar = MenuBar(nullptr);
	gShowApiEnvironmentMenu = false;
	const auto languages = Submenu(bar.settingsMenu(), 1);
	const auto units = Submenu(bar.settingsMenu(), 2);
	const auto environments = Submenu(bar.settingsMenu(), 3);

	settings.language = Settings::Language::English;
	// With FollowLanguage the unit comes from the language: English gives inch, French gives mm.
	// An explicit choice wins, so Inches under French gives inch again.
	settings.unitOfLength = Settings::UnitOfLength::FollowLanguage;
	EXPECT_EQ(checkedIn(languages), QStringList{ "English" });
	EXPECT_EQ(checkedIn(units), QStringList{ "inch" });
	settings.language = Settings::Language::French;
	EXPECT_EQ(checkedIn(languages), QStringList{ "Français" });
	EXPECT_EQ(checkedIn(units), QStringList{ "mm" });
	settings.unitOfLength = Settings::UnitOfLength::Inches;
	EXPECT_EQ(checkedIn(units), QStringList{ "inch" });
	settings.language = Settings::Language::Chinese;
	EXPECT_EQ(checkedIn(languages), QStringList{ "中文简体" });
	settings.apiEnvironment = Settings::ApiEnvironment::PreRelease;
	EXPECT_EQ(checkedIn(environments), QStringList{ "PreRelease" });

	// A checked entry fires again; the next opening follows the settings.
	auto fired = 0;
	auto lifetime = rpl::lifetime();
	Ui::Platform::TriggeredAction.events(
	) | rpl::with_next([&](MenuActionType type) {
		// Counts one number only; any other action on the stream adds nothing.
		fired += (type == MenuActionType::SetZhCn) ? 1 : 0;
	}, lifetime);
	const auto chinese = bar.action(MenuActionType::SetZhCn);
	chinese->trigger();
	chinese->trigger();
	EXPECT_EQ(fired, 2);
	EXPECT_EQ(checkedIn(languages), QStringList{ "中文简体" });
}

TEST(MenuBarShotsTest, FileAndSettingsMenusInEnglishAndFrench) {
	auto style = Tests::StyleGuard();
	// Each call builds a new window and bar, so the menus take the texts of the language set at
	// that moment. The save argument is the expected text of the third file entry and proves that
	// the language really applied.
	const auto shoot = [](const QString &suffix, const QString &save) {
		auto window = QWidget();
		window.resize(500, 400);
		const auto bar = new MenuBar(&window);
		bar->resize(500, bar->sizeHint().height());
		window.show();
		EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
		Tests::CheckWidgetShot(*bar, "menu_bar_" + suffix, bar->size());
		for (const auto &[menu, name] : {
				std::make_pair(bar->fileMenu(), QString("file")),
				std::make_pair(bar->settingsMenu(), QString("settings")) }) {
			// popup returns at once, where exec would block the test until the menu closed.
			menu->popup(window.mapToGlobal(QPoint(10, 30)));
			EXPECT_TRUE(QTest::qWaitForWindowExposed(menu));
			const auto image = Tests::CheckWidgetShot(
				*menu,
				"menu_" + name + "_" + suffix,
				menu->size());
			menu->hide();
		}
		EXPECT_EQ(bar->fileMenu()->actions()[2]->text(), save);
	};
	shoot("en", "Save");

	// A pack with other texts: the menus take them when they are built.
	const auto path = Tests::TempRoot() + "/fr.strings";
	auto file = QFile(path);
	ASSERT_TRUE(file.open(QIODevice::WriteOnly));
	file.write(
		"\"lng_language_name\" = \"Français\";\n"
		"\"lng_title_menu_file\" = \"Fichier\";\n"
		"\"lng_title_menu_settings\" = \"Paramètres\";\n"
		"\"lng_title_menu_help\" = \"Aide\";\n"
		"\"lng_title_file_action_new\" = \"Nouveau\";\n"
		"\"lng_title_file_action_open\" = \"Ouvrir\";\n"
		"\"lng_title_file_action_save\" = \"Enregistrer\";\n"
		"\"lng_title_file_action_print\" = \"Imprimer\";\n"
		"\"lng_title_file_action_quit\" = \"Quitter\";\n"
		"\"lng_title_settings_action_update\" = \"Mise à jour en ligne\";\n"
		"\"lng_title_settings_action_language\" = \"Changer de langue\";\n");
	// Closing writes out what is still buffered, so the loader, which opens the path itself, reads
	// the whole pack.
	file.close();
	auto french = Lang::Instance();
	ASSERT_TRUE(french.loadFromCustomFile(path));
	const auto previous = Lang::SetInstance(&french);
	shoot("fr", "Enregistrer");
	// The global instance points at a local object, so the previous one has to be back before
	// french is destroyed. Failed checks in shoot are not fatal and don't skip this line.
	Lang::SetInstance(previous);
}

} // namespace
