#include "base/base_file_utilities.h"
#include "base/platform/base_platform_file_utilities.h"
#include "base/platform/base_platform_info.h"

#include "support/test_integration.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

bool WriteFile(const QString &path, const QByteArray &data) {
	auto file = QFile(path);
	return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

QByteArray ReadFile(const QString &path) {
	auto file = QFile(path);
	return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(BundledResources, PathIsTheExecutableFolder) {
	EXPECT_EQ(
		QFileInfo(base::Platform::BundledResourcesPath()).canonicalFilePath(),
		QFileInfo(TAVRIO_BIN_DIR).canonicalFilePath());
}

TEST(BundledResources, RegistersThePackedFileNextToTheProgram) {
	base::RegisterBundledResources("Editor.rcc");
	EXPECT_TRUE(QFile::exists(":/qss/editor.css"));
}

TEST(BundledResourcesDeathTest, MissingFileEndsTheProcess) {
	const auto run = [] {
		base::RegisterBundledResources("Missing.rcc");
	};
	EXPECT_EXIT(
		run(),
		::testing::KilledBySignal(SIGSEGV),
		"Assertion Failed! Unexpected: Packed resources not found\\. "
		"base_file_utilities\\.cpp:[0-9]+");
}

TEST(RenameWithOverwrite, ReplacesTheTargetAndKeepsNamesAsGiven) {
	auto folder = QTemporaryDir();
	ASSERT_TRUE(folder.isValid());

	// "é" precomposed; a decomposed target would be a different file here.
	const auto from = folder.filePath(QString::fromUtf8("caf\xC3\xA9.tmp"));
	const auto to = folder.filePath(QString::fromUtf8("caf\xC3\xA9.txt"));
	ASSERT_TRUE(WriteFile(from, "new"));
	ASSERT_TRUE(WriteFile(to, "old"));

	EXPECT_TRUE(base::Platform::RenameWithOverwrite(from, to));
	EXPECT_FALSE(QFile::exists(from));
	EXPECT_EQ(ReadFile(to), "new");
	EXPECT_EQ(
		QDir(folder.path()).entryList(QDir::Files),
		QStringList{ QString::fromUtf8("caf\xC3\xA9.txt") });

	EXPECT_FALSE(base::Platform::RenameWithOverwrite(from, to));
	EXPECT_EQ(ReadFile(to), "new");
}

TEST(SystemLanguage, FollowsTheSystemLocale) {
	// Callers compare the start of the text with a language code.
	struct Case {
		QLocale locale;
		QString start;
	};
	const Case cases[] = {
		{ QLocale("de_DE"), "de" },
		{ QLocale("zh_CN"), "zh" },
		{ QLocale("fr_CA"), "fr" },
		{ QLocale("ja_JP"), "ja" },
	};
	for (const auto &[locale, start] : cases) {
		Platform::SetSystemLocaleForTests(locale);
		const auto language = Platform::SystemLanguage();
		EXPECT_TRUE(language.startsWith(start)) << language.toStdString();
	}
	Platform::SetSystemLocaleForTests(QLocale::c());
	EXPECT_EQ(Platform::SystemLanguage(), QString());

	Platform::SetSystemLocaleForTests(std::nullopt);
	EXPECT_EQ(
		Platform::SystemLanguage().isEmpty(),
		QLocale::system().language() == QLocale::C);
}

TEST(SystemVersion, IsKnownAndStable) {
	EXPECT_GT(Platform::MajorVersion(), 0);
	EXPECT_GE(Platform::MinorVersion(), 0);
	EXPECT_EQ(Platform::MajorVersion(), Platform::MajorVersion());
}

TEST(FileNameComponent, NamesStayOneComponentInsideTheFolder) {
	struct Case {
		QString name;
		QString expected;
	};
	const auto cases = std::vector<Case>{
		{ "Shelf A4", "Shelf A4" },
		{ "../../etc/passwd", "..-..-etc-passwd" },
		{ "a\\b:c", "a-b-c" },
		{ QString("x") + QChar(0) + "y\n", "x-y-" },
		{ "..", "Template" },
		{ " . ", "Template" },
		{ "", "Template" },
		{ QString(300, 'n'), QString(base::FileNameComponentMax, 'n') },
	};
	const auto folder = QTemporaryDir();
	ASSERT_TRUE(folder.isValid());
	for (const auto &entry : cases) {
		const auto result = base::FileNameComponent(entry.name, "Template");
		EXPECT_EQ(result, entry.expected) << entry.name.toStdString();
		const auto path = QDir(folder.path()).filePath(result + ".tavrio");
		EXPECT_EQ(
			QFileInfo(path).absolutePath(),
			QFileInfo(folder.path() + "/x").absolutePath());
	}
}
