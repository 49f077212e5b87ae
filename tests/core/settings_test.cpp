/*
 * Checks the settings object from outside: its default values, how the language is resolved, how
 * restart settings are merged into JSON text, and when its fields send events. The fields are
 * reactive variables: current() reads the stored value, changes() reports later assignments, and
 * the stream ends when the settings are destroyed. One language test overrides the system locale
 * and has to clear that override before it ends.
 */
#include "core/core_settings.h"

#include "base/platform/base_platform_info.h"

#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using Language = Core::Settings::Language;

TEST(SettingsTest, FreshSettingsHoldTheirDefaults) {
	const Core::Settings settings;
	EXPECT_EQ(settings.windowPosition.current(), Core::WindowPosition());
	EXPECT_EQ(settings.workMode.current(), Core::Settings::WorkMode::Normal);
	EXPECT_EQ(settings.language.current(), Language::System);
	EXPECT_FALSE(settings.locked.current());
	// Compared as text, so the key order and the spaces are part of the default.
	EXPECT_EQ(
		settings.defaultLabelJson.current(),
		"{\"labelId\": -1, \"labelType\": 2, \"labelTypeId\": 10, "
		"\"machineType\": 1}");
	EXPECT_EQ(settings.nextLabelNumber.current(), 1);
	EXPECT_EQ(settings.nextCableLabelNumber.current(), 1);
	EXPECT_EQ(settings.noticeState1.current(), 1);
	EXPECT_EQ(settings.noticeState2.current(), 1);
	EXPECT_EQ(
		settings.unitOfLength.current(),
		Core::Settings::UnitOfLength::Millimetres);
	EXPECT_EQ(
		settings.apiEnvironment.current(),
		Core::Settings::ApiEnvironment::Auto);
	EXPECT_EQ(settings.privacySwitch.current(), 1);
	EXPECT_EQ(settings.usagePolicyConsent.current(), -1);

	// Pointers to the fields, so that one loop checks them; a new text field is covered once it is
	// listed here.
	const rpl::variable<QString> *texts[] = {
		&settings.imageDialogFolder, &settings.templateFolder,
		&settings.excelFolder, &settings.userFolder,
		&settings.contactsFolder, &settings.printInputText,
		&settings.printerFolder, &settings.shareFolder,
		&settings.labelFolder, &settings.currentLabelId,
		&settings.updateFolder, &settings.stickerStamp,
		&settings.fontFolder, &settings.restartSettings, &settings.token,
		&settings.nickname, &settings.avatar, &settings.extraUserText,
		&settings.phone, &settings.email, &settings.lastPrinterModel,
		&settings.surveyUrl, &settings.lastBluetoothDevice,
	};
	for (const auto text : texts) {
		EXPECT_TRUE(text->current().isEmpty());
	}
	const rpl::variable<bool> *flags[] = {
		&settings.skipCablePrompt, &settings.reservedFlag,
		&settings.customLabelNames, &settings.rfidColumnChecked,
		&settings.surveyAvailable, &settings.surveyClosedOnHome,
		&settings.surveyClosedInEditor,
	};
	for (const auto flag : flags) {
		EXPECT_FALSE(flag->current());
	}
	const rpl::variable<int> *numbers[] = {
		&settings.userId, &settings.homeGuideDone,
		&settings.editorGuideDone, &settings.continueGuideDone,
		&settings.printCount, &settings.printDialogValue,
	};
	for (const auto number : numbers) {
		EXPECT_EQ(number->current(), 0);
	}
	EXPECT_EQ(Core::Settings::LanguageName, QString::fromUtf8("未知"));
}

TEST(SettingsTest, ResolvesTheSystemLanguage) {
	struct Case {
		QString system;
		Language language;
	};
	// The language part decides and letter case does not matter: "pt-BR" gives Portuguese and
	// "Fr-CA" French. An unsupported language such as "sv-SE", an empty name or a single letter
	// falls back to English.
	const Case cases[] = {
		{ "zh-Hant-TW", Language::Chinese },
		{ "pt-BR", Language::Portuguese },
		{ "ID", Language::Indonesian },
		{ "sv-SE", Language::English },
		{ "", Language::English },
		{ "en_US", Language::English },
		{ "Fr-CA", Language::French },
		{ "it", Language::Italian },
		{ "de-AT", Language::German },
		{ "es-419", Language::Spanish },
		{ "ja-JP", Language::Japanese },
		{ "ru", Language::Russian },
		{ "ko-KR", Language::Korean },
		{ "z", Language::English },
	};
	for (const auto &[system, language] : cases) {
		EXPECT_EQ(Core::Settings::LanguageFromSystem(system), language)
			<< system.toStdString();
	}

	// A chosen language wins over the system.
	struct LocaleCase {
		QLocale locale;
		Language chosen;
		Language effective;
	};
	// With System stored, the locale decides, and Swedish falls back to English. A stored French
	// is returned under the Swedish and the Chinese locale alike.
	const LocaleCase locales[] = {
		{ QLocale(QLocale::Portuguese, QLocale::Brazil), Language::System, Language::Portuguese },
		{ QLocale(QLocale::Swedish, QLocale::Sweden), Language::System, Language::English },
		{ QLocale(QLocale::Chinese, QLocale::Taiwan), Language::System, Language::Chinese },
		{ QLocale(QLocale::Swedish, QLocale::Sweden), Language::French, Language::French },
		{ QLocale(QLocale::Chinese, QLocale::China), Language::French, Language::French },
	};
	for (const auto &[locale, chosen, effective] : locales) {
		Platform::SetSystemLocaleForTests(locale);
		Core::Settings settings;
		settings.language = chosen;
		// Calling the field gives the language in effect; current() would give the stored one,
		// which may be System.
		EXPECT_EQ(settings.language(), effective) << locale.name().toStdString();
	}
	// The override outlives this test, so it is cleared for the tests after it. The loop has only
	// non-fatal checks, so this line is reached after a mismatch as well.
	Platform::SetSystemLocaleForTests(std::nullopt);
}

TEST(SettingsTest, RecordsRestartSettingsAsJsonText) {
	struct Step {
		QString before;
		QString key;
		int value = 0;
		QString after;
	};
	// An existing key is replaced and a new one added, while an empty key changes nothing. Text
	// that is not a JSON object (empty, an array, a number, broken off) is dropped and a new
	// object begun. Keys come out sorted: "b" and "a" plus a new "c" are written as a, b, c.
	const Step steps[] = {
		{ "", "language", 4, "{\"language\": 4}" },
		{ "{\"language\": 4}", "unitOfLength", 2,
			"{\"language\": 4, \"unitOfLength\": 2}" },
		{ "{\"language\": 4, \"unitOfLength\": 2}", "language", 5,
			"{\"language\": 5, \"unitOfLength\": 2}" },
		{ "{\"language\": 4}", "", 9, "{\"language\": 4}" },
		{ "[1, 2]", "language", 4, "{\"language\": 4}" },
		{ "7", "language", 4, "{\"language\": 4}" },
		{ "{\"language\": ", "language", 4, "{\"language\": 4}" },
		{ "{\"b\": \"x\", \"a\": [1, 2]}", "c", -1,
			"{\"a\": [1, 2], \"b\": \"x\", \"c\": -1}" },
	};
	for (const auto &[before, key, value, after] : steps) {
		Core::Settings settings;
		settings.restartSettings = before;
		settings.setRestartSetting<int>(key, value);
		EXPECT_EQ(settings.restartSettings.current(), after)
			<< before.toStdString() << " + " << key.toStdString();
	}
}

TEST(SettingsTest, EachAssignmentFiresOnceAndEqualValuesNothing) {
	Core::Settings settings;
	rpl::lifetime lifetime;
	auto tokens = QStringList();
	auto languages = std::vector<Language>();
	auto positions = 0;
	settings.token.changes() | rpl::with_next([&](const QString &value) {
		tokens.push_back(value);
	}, lifetime);
	settings.language.changes() | rpl::with_next([&](Language value) {
		languages.push_back(value);
	}, lifetime);
	settings.windowPosition.changes() | rpl::with_next([&](auto) {
		++positions;
	}, lifetime);

	// The second "a" equals the stored value and sends nothing, so three assignments give two
	// events. The streams leave out the value held at subscription, hence no entry for the
	// defaults.
	settings.token = QString("a");
	settings.token = QString("a");
	settings.token = QString("b");
	settings.language = Language::German;
	settings.language = Language::German;
	auto position = Core::WindowPosition();
	position.w = 800;
	settings.windowPosition = position;
	settings.windowPosition = position;

	EXPECT_EQ(tokens, (QStringList{ "a", "b" }));
	EXPECT_EQ(languages, std::vector<Language>{ Language::German });
	EXPECT_EQ(positions, 1);
}

TEST(SettingsTest, DestructionEndsTheStreamsInReverseOrder) {
	// On the heap, so that the object can be destroyed in mid-test while the lifetime and the list
	// still exist.
	auto settings = std::make_unique<Core::Settings>();
	rpl::lifetime lifetime;
	auto ended = QStringList();
	const auto watch = [&](auto &&changes, const QString &name) {
		// Of the next, error and done handlers only done records anything. The name is captured by
		// copy because the caller's temporary string is gone by the time the stream ends.
		std::move(changes).start(
			[](auto &&) {},
			[](auto &&) {},
			[&ended, name] { ended.push_back(name); },
			lifetime);
	};
	watch(settings->windowPosition.changes(), "windowPosition");
	watch(settings->language.changes(), "language");
	watch(settings->token.changes(), "token");
	watch(settings->usagePolicyConsent.changes(), "usagePolicyConsent");

	settings = nullptr;
	// C++ destroys members in reverse order of declaration, so this list pins the relative order
	// of these four fields in Core::Settings: swapping two of them there fails the test.
	EXPECT_EQ(ended, (QStringList{
		"usagePolicyConsent",
		"token",
		"language",
		"windowPosition",
	}));
}
