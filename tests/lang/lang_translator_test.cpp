/*
 * Checks the translator in two ways: by asking it directly for pairs of context and source text,
 * and by reading the entries of real Qt context menus once it is installed on the application.
 * Both tests register a pack first, because the answers come from the pack that is current. The
 * second test loads new texts after the installation and expects menus built later to show them.
 */
#include "lang/lang_translator.h"
#include "lang/lang_instance.h"
#include "lang/lang_keys.h"

#include "lang_test_helpers.h"

#include <gtest/gtest.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTextEdit>

#include <memory>

namespace {

// Menu entry texts without the shortcut that Qt appends after a tab.
QStringList EntryTexts(QMenu *menu) {
	auto result = QStringList();
	for (const auto action : menu->actions()) {
		if (!action->isSeparator()) {
			result.push_back(action->text().section('\t', 0, 0));
		}
	}
	return result;
}

} // namespace

TEST(LangTranslator, TranslatesOnlyTheTextFieldMenus) {
	Tests::RegisteredPack registered;
	const auto translator = Lang::Translator();
	const std::pair<const char*, QString> sources[] = {
		{ "&Undo", "Undo" },
		{ "&Redo", "Redo" },
		{ "Cu&t", "Cut" },
		{ "&Copy", "Copy" },
		{ "&Paste", "Paste" },
		{ "Delete", "Delete" },
		{ "Select All", "Select All" },
	};
	for (const auto context : { "QLineEdit", "QWidgetTextControl" }) {
		for (const auto &[source, expected] : sources) {
			EXPECT_EQ(translator.translate(context, source), expected)
				<< context << ' ' << source;
		}
		// The source has to match exactly, ampersand and letter case included. A null string tells
		// Qt that this translator has no answer, so Qt goes on to its other translators and at
		// last to the source text.
		EXPECT_TRUE(translator.translate(context, "Copy").isNull());
		EXPECT_TRUE(translator.translate(context, "&copy").isNull());
		EXPECT_TRUE(translator.translate(context, "").isNull());
	}
	for (const auto context : { "QTextEdit", "QLineEditX", "qlineedit", "" }) {
		EXPECT_TRUE(translator.translate(context, "&Copy").isNull()) << context;
	}
	EXPECT_TRUE(translator.translate(nullptr, "&Copy").isNull());
	EXPECT_TRUE(translator.isEmpty());
}

TEST(LangTranslator, ContextMenusShowTheLoadedTexts) {
	Tests::RegisteredPack registered;
	auto translator = Lang::Translator();
	// Qt reports an empty translator as not installed, yet asks it.
	QCoreApplication::installTranslator(&translator);

	// Installed before the load, as at start-up: the menus read the pack
	// when they are built.
	ASSERT_TRUE(registered.load(
		"\"lng_mac_menu_paste\" = \"Einf\xC3\xBCgen\";\n"
		"\"lng_mac_menu_select_all\" = \"&Alles\";\n"));

	auto edit = QLineEdit();
	edit.setText("label");
	const auto lineMenu = std::unique_ptr<QMenu>(
		edit.createStandardContextMenu());
	const auto lineTexts = EntryTexts(lineMenu.get());
	EXPECT_TRUE(lineTexts.contains(QString::fromUtf8("Einfügen")));
	EXPECT_TRUE(lineTexts.contains("&Alles"));
	// The loaded text has two keys only, so the other entries keep the pack's default texts, which
	// carry no ampersand.
	EXPECT_TRUE(lineTexts.contains("Undo"));
	EXPECT_TRUE(lineTexts.contains("Copy"));
	EXPECT_FALSE(lineTexts.contains("&Paste"));

	auto text = QTextEdit();
	text.setPlainText("label");
	const auto textMenu = std::unique_ptr<QMenu>(
		text.createStandardContextMenu());
	const auto textTexts = EntryTexts(textMenu.get());
	EXPECT_TRUE(textTexts.contains(QString::fromUtf8("Einfügen")));
	EXPECT_TRUE(textTexts.contains("Redo"));

	// Taken out again so that menus built by later tests in this process do not ask it.
	QCoreApplication::removeTranslator(&translator);
}
