/*
 * Checks how printer error codes become texts, from the packed language files and from small JSON
 * files written by the tests. A handler takes its texts from a given path or, without one, from
 * the file for the current language, and a code it does not know gets fall-back texts. The tests
 * change the language through one settings object shared with the code under test. They also watch
 * the log, which must stay empty for readable files and name the path of a broken one.
 */
#include "Printer/printer_error_handler.h"

#include "Database/global.h"
#include "core/core_settings.h"
#include "support/test_integration.h"

#include <QtCore/QFile>
#include <QtCore/QResource>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Language = Core::Settings::Language;

// The order here is the order of the expected lists below, so one comparison covers all five
// fields and shows which of them were left empty.
[[nodiscard]] QStringList Texts(const PrinterErrorInfo &info) {
	return {
		info.errorTitle,
		info.errorSubtitle,
		info.solution,
		info.errorSubtitle1,
		info.solution1,
	};
}

class PrinterErrorTexts : public ::testing::Test {
protected:
	void SetUp() override {
		_settings.language = Language::English;
		// The code under test reads this very object, so a test that assigns _settings.language
		// later changes the next lookup.
		Global::SetSettingsForTests(&_settings);
		// Some tests expect an empty log, so lines from an earlier test have to go first.
		Tests::Log().clear();
	}
	void TearDown() override {
		// The settings die with the fixture, so the global pointer has to be dropped before that.
		Global::SetSettingsForTests(nullptr);
	}

	// Every call reuses one path, and Truncate keeps a shorter text from ending in the tail of a
	// longer one. The local QFile closes on return, so the content is on disk before a handler
	// opens it. EXPECT is used because ASSERT cannot return from a function with a result.
	[[nodiscard]] QString write(const QByteArray &content) {
		const auto path = _dir.path() + "/errors.json";
		auto file = QFile(path);
		EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
		file.write(content);
		return path;
	}

	QTemporaryDir _dir;
	Core::Settings _settings;

};

TEST_F(PrinterErrorTexts, LanguagesChooseTheirFiles) {
	// Russian, Korean and Indonesian map to the English file, so three languages share "en".
	const struct {
		Language language;
		const char *file;
	} cases[] = {
		{ Language::Chinese, "zh" },
		{ Language::English, "en" },
		{ Language::French, "fr" },
		{ Language::Italian, "it" },
		{ Language::German, "de" },
		{ Language::Spanish, "es" },
		{ Language::Russian, "en" },
		{ Language::Japanese, "ja" },
		{ Language::Korean, "en" },
		{ Language::Portuguese, "pt" },
		{ Language::Indonesian, "en" },
	};
	for (const auto &[language, file] : cases) {
		const auto path = PrinterErrorHandler::FilePath(int(language));
		EXPECT_EQ(path, QString(":/JSON/PrinterAbnormal_%1.json").arg(file));
		EXPECT_TRUE(QFile::exists(path)) << file;
	}
}

TEST_F(PrinterErrorTexts, PackedTextsDescribeEveryCodeInEveryLanguage) {
	for (const auto language : {
			Language::Chinese, Language::English, Language::French,
			Language::Italian, Language::German, Language::Spanish,
			Language::Japanese, Language::Portuguese }) {
		_settings.language = language;
		const auto handler = PrinterErrorHandler();
		for (auto code = 1; code != 9; ++code) {
			const auto info = handler.getErrorInfoByKey(code);
			EXPECT_FALSE(info.errorTitle.isEmpty()) << int(language) << code;
			EXPECT_FALSE(info.solution.isEmpty()) << int(language) << code;
			// The fall-back also has a title, so a non-empty title alone would not prove that the
			// code is in the file.
			EXPECT_NE(info.errorTitle, "Unknown Error");
		}
		// A failed run's texts count what printed of how many.
		for (const auto code : {
				kPrintFailureNotTaken,
				kPrintFailureSilent,
				kPrintFailureGarbled,
				kPrintFailureDisconnected }) {
			// find() reports an absent code as an empty optional instead of the fall-back, and
			// ASSERT stops the test before the dereferences below.
			const auto info = handler.find(code);
			ASSERT_TRUE(info.has_value()) << int(language) << code;
			EXPECT_FALSE(info->errorTitle.isEmpty()) << int(language) << code;
			EXPECT_FALSE(info->solution.isEmpty()) << int(language) << code;
			EXPECT_TRUE(info->errorSubtitle1.contains("%1")
				&& info->errorSubtitle1.contains("%2"))
				<< int(language) << code;
		}
	}
	EXPECT_TRUE(Tests::Log().mainLines().isEmpty());

	_settings.language = Language::German;
	EXPECT_EQ(
		PrinterErrorHandler().getErrorInfoByKey(2).errorTitle,
		"Keine Etiketten");
}

TEST_F(PrinterErrorTexts, MembersAreReadByTheirNames) {
	const auto handler = PrinterErrorHandler(write(R"({
		"error5": { "errorTitle": "Jam", "errorSubtitle": "Stuck",
			"solution": "Open it", "errorSubtitle1": "Or worn",
			"solution1": "Replace it" },
		"error6": { "errorTitle": "Hot", "solution": 7 },
		"error7": "not an object",
		"error": { "errorTitle": "Bare" },
		"errorX": { "errorTitle": "Letters" },
		"warning8": { "errorTitle": "Ignored" },
		"error-1": { "errorTitle": "Negative" }
	})"));
	// An entry's number is what follows "error" in its name. A member that is absent or not a
	// string, like the 7 in error6, reads as empty text.
	EXPECT_EQ(
		Texts(handler.getErrorInfoByKey(5)),
		QStringList({ "Jam", "Stuck", "Open it", "Or worn", "Replace it" }));
	EXPECT_EQ(
		Texts(handler.getErrorInfoByKey(6)),
		QStringList({ "Hot", "", "", "", "" }));
	// error7 still counts as a known code although its value is no object: it yields five empty
	// texts, not the fall-back.
	EXPECT_EQ(
		Texts(handler.getErrorInfoByKey(7)),
		QStringList({ "", "", "", "", "" }));
	EXPECT_EQ(handler.getErrorInfoByKey(-1).errorTitle, "Negative");
	EXPECT_EQ(handler.getErrorInfoByKey(8).errorTitle, "Unknown Error");
	EXPECT_TRUE(Tests::Log().mainLines().isEmpty());
}

TEST_F(PrinterErrorTexts, UnknownCodesFallBackByTheLanguageOfTheLookup) {
	const auto handler = PrinterErrorHandler(write(R"({"error1": {}})"));
	const auto unknown = QString("Unknown Error");
	EXPECT_EQ(
		Texts(handler.getErrorInfoByKey(40)),
		QStringList({ unknown, unknown, unknown, "", "" }));

	// The handler is the one built under English, so the changed result shows that the fall-back
	// language is chosen at lookup.
	_settings.language = Language::Chinese;
	const auto chinese = QString::fromUtf8("未知错误");
	EXPECT_EQ(
		Texts(handler.getErrorInfoByKey(40)),
		QStringList({
			chinese,
			chinese,
			QString::fromUtf8("未知错误请联系售后"),
			"",
			"" }));
}

TEST_F(PrinterErrorTexts, BrokenFilesLeaveOnlyTheFallBack) {
	const auto missing = _dir.path() + "/missing.json";
	EXPECT_EQ(
		PrinterErrorHandler(missing).getErrorInfoByKey(1).errorTitle,
		"Unknown Error");
	EXPECT_TRUE(Tests::Log().mainContains("Failed to open file: " + missing));

	// The explicit length 32 keeps the leading NUL, 1 byte plus 31 of JSON, where a plain literal
	// would end at once. Valid JSON behind that NUL still counts as an empty text.
	for (const auto &content : {
			QByteArray("[1, 2]"),
			QByteArray("{\"error1\": "),
			QByteArray(),
			QByteArray("\0{\"error1\": {\"errorTitle\": \"A\"}}", 32) }) {
		Tests::Log().clear();
		const auto path = write(content);
		EXPECT_EQ(
			PrinterErrorHandler(path).getErrorInfoByKey(1).errorTitle,
			"Unknown Error");
		EXPECT_TRUE(Tests::Log().mainContains(
			"Invalid JSON structure in file: " + path)) << content.constData();
	}

	// The text ends at its first NUL: what follows is not read.
	const auto path = write(
		QByteArray("{\"error1\": {\"errorTitle\": \"A\"}}\0garbage", 39));
	EXPECT_EQ(PrinterErrorHandler(path).getErrorInfoByKey(1).errorTitle, "A");
}

} // namespace
