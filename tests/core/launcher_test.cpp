#include "base/options.h"
#include "application/launcher.h"
#include "core/settings.h"
#include "platform/platform_specific.h"

#include "support/test_integration.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTextCodec>
#include <QtGui/QGuiApplication>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

void ResetProcessSettings() {
	gWorkingDir = QString();
	gSendPaths = QStringList();
	gStartUrl = QString();
	gQuit = false;
	gConfigScale = 0;
	gShowApiEnvironmentMenu = false;
}

void Touch(const QString &path) {
	auto file = QFile(path);
	ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

void WriteBytes(const QString &path, const QByteArray &bytes) {
	auto file = QFile(path);
	ASSERT_TRUE(file.open(QIODevice::WriteOnly));
	file.write(bytes);
}

class LauncherArguments : public ::testing::Test {
protected:
	void SetUp() override {
		ASSERT_TRUE(_folder.isValid());
		ResetProcessSettings();
		Touch(path("x.tavrio"));
		Touch(path("a.tavrio"));
		Touch(path("Doc.TAVRIO"));
		Touch(path("other.txt"));
		Touch(path("-dash.tavrio"));
	}
	void TearDown() override {
		ResetProcessSettings();
	}

	[[nodiscard]] QString path(const QString &name) const {
		return _folder.filePath(name);
	}

	QTemporaryDir _folder;

};

class LauncherForTests final : public Core::Launcher {
public:
	LauncherForTests() : Core::Launcher(0, nullptr) {
		base::Integration::Set(&Tests::Log());
	}

	using Core::Launcher::initHighDpi;

};

} // namespace

TEST_F(LauncherArguments, PlainPathsAndOptionsFillTheProcessSettings) {
	const auto program = path("x.tavrio");
	const struct {
		QStringList arguments;
		QStringList sendPaths;
	} cases[] = {
		// The file is the value of "-key", not a document.
		{ { program, "-key", path("x.tavrio") }, {} },
		// "-sendpath" takes everything after it, option-looking or not;
		// plain paths given before it come after its values.
		{
			{ program, path("x.tavrio"), "-sendpath", path("a.tavrio"), "-debug", "b" },
			{ path("a.tavrio"), "-debug", "b", path("x.tavrio") },
		},
		// The suffix is compared without regard to case.
		{ { program, path("Doc.TAVRIO") }, { path("Doc.TAVRIO") } },
		// Missing, another suffix, starting with "-", the program path.
		{
			{
				program,
				path("missing.tavrio"),
				path("other.txt"),
				"-dash.tavrio",
			},
			{},
		},
		{ { "-debug", "-autostart", "-noupdate", "-tosettings" }, {} },
	};
	const auto current = QDir::currentPath();
	QDir::setCurrent(_folder.path());
	for (const auto &entry : cases) {
		ResetProcessSettings();
		Core::ProcessArguments(entry.arguments);
		EXPECT_EQ(gSendPaths, entry.sendPaths) << entry.arguments.join(' ').toStdString();
		EXPECT_FALSE(gQuit);
		EXPECT_TRUE(gStartUrl.isEmpty());
	}

	// Relative document paths are made absolute at once: the current folder
	// moves to the working folder before they are opened.
	ResetProcessSettings();
	Core::ProcessArguments({ program, "x.tavrio", "-sendpath", "a.tavrio", "b" });
	EXPECT_EQ(gSendPaths, QStringList({ path("a.tavrio"), "b", path("x.tavrio") }));
	QDir::setCurrent(current);

	Tests::Log().clear();
	ResetProcessSettings();
	Core::ProcessArguments({ "prog", path("x.tavrio"), "-quit", "--", "tavrio://open" });
	EXPECT_TRUE(gQuit);
	EXPECT_EQ(gStartUrl, "tavrio://open");
	EXPECT_TRUE(Tests::Log().mainContains(
		"Detected startup file paths: " + path("x.tavrio")));
}

TEST_F(LauncherArguments, ScaleKeepsOnlyFiftyToThreeHundred) {
	const struct {
		QStringList arguments;
		int scale;
	} cases[] = {
		{ { "prog", "-scale", "50" }, 50 },
		{ { "prog", "-scale", "300" }, 300 },
		{ { "prog", "-scale", "175" }, 175 },
		{ { "prog", "-scale", "49" }, 0 },
		{ { "prog", "-scale", "301" }, 0 },
		{ { "prog", "-scale", "abc" }, 0 },
		{ { "prog", "-scale" }, 0 },
		{ { "prog", "-scale", "150", "-scale", "400" }, 0 },
	};
	for (const auto &entry : cases) {
		ResetProcessSettings();
		Core::ProcessArguments(entry.arguments);
		EXPECT_EQ(gConfigScale, entry.scale)
			<< entry.arguments.join(' ').toStdString();
	}
}

TEST_F(LauncherArguments, ValuesAreCutTo8192Characters) {
	const auto longUrl = QString(10000, QChar('u'));
	Core::ProcessArguments({ "prog", "--", longUrl, "-workdir" });
	EXPECT_EQ(gStartUrl, longUrl.left(8192));

	ResetProcessSettings();
	Core::ProcessArguments({ "prog", "-sendpath", longUrl, "b" });
	EXPECT_EQ(gSendPaths, QStringList({ longUrl.left(8192), "b" }));
}

TEST_F(LauncherArguments, LastWorkdirWinsAbsoluteAndPrivate) {
	const auto current = QDir::currentPath();
	QDir::setCurrent(_folder.path());
	Core::ProcessArguments({ "prog", "-workdir", "first", "-workdir", "second/inner" });
	QDir::setCurrent(current);

	const auto expected = QDir(_folder.path()).absolutePath() + "/second/inner/";
	EXPECT_EQ(gWorkingDir, expected);
	ASSERT_TRUE(QFileInfo(expected).isDir());
	struct stat info;
	ASSERT_EQ(stat(QFile::encodeName(expected).constData(), &info), 0);
	EXPECT_EQ(info.st_mode & 0777, 0700);

	// "-workdir" without a value leaves the working folder empty.
	Core::ProcessArguments({ "prog", "-workdir" });
	EXPECT_TRUE(gWorkingDir.isEmpty());

	// A folder that exists, maybe shared with a group on purpose, keeps
	// its permissions.
	const auto shared = path("shared");
	ASSERT_TRUE(QDir().mkpath(shared));
	ASSERT_EQ(chmod(QFile::encodeName(shared).constData(), 02775), 0);
	Core::ProcessArguments({ "prog", "-workdir", shared });
	EXPECT_EQ(gWorkingDir, shared + '/');
	ASSERT_EQ(stat(QFile::encodeName(shared).constData(), &info), 0);
	EXPECT_EQ(info.st_mode & 07777, 02775);
}

TEST(LauncherLogging, KeyValueIsMaskedInLoggedArguments) {
	EXPECT_EQ(
		Core::ArgumentsForLog({ "prog", "-key", "secret", "-debug", "a" }),
		QStringList({ "prog", "-key", "***", "-debug", "a" }));

	// Inside "-sendpath" a "-key" is a value, and so is what follows it.
	EXPECT_EQ(
		Core::ArgumentsForLog({ "prog", "-sendpath", "-key", "b" }),
		QStringList({ "prog", "-sendpath", "-key", "b" }));
}

TEST(LauncherDecoding, InvalidUtf8FallsBackToTheLocalCodePage) {
	const auto previous = QTextCodec::codecForLocale();
	QTextCodec::setCodecForLocale(QTextCodec::codecForName("ISO-8859-5"));

	EXPECT_EQ(Core::DecodeArgument("caf\xc3\xa9"), QString::fromUtf8("café"));
	// 0xC4 0xE0 is not UTF-8; in ISO-8859-5 it reads "Фр".
	EXPECT_EQ(
		Core::DecodeArgument("\xc4\xe0.tavrio"),
		QString::fromUtf8("Фр.tavrio"));
	EXPECT_EQ(Core::DecodeArgument(nullptr), QString());

	QTextCodec::setCodecForLocale(previous);
}

TEST(LauncherConfig, ShowApiEnvironmentMenuLines) {
	auto folder = QTemporaryDir();
	ASSERT_TRUE(folder.isValid());
	const auto path = folder.filePath("tavrio_connect_runtime.conf");
	const struct {
		QByteArray text;
		bool shown;
	} cases[] = {
		{ "  SHOW_API_ENVIRONMENT_MENU = On  \n", true },
		{ "show_api_environment_menu=on", true },
		{ "show_api_environment_menu = yes\n", false },
		{ "= show_api_environment_menu=on\n", false },
		{ "# show_api_environment_menu=on\n", false },
		{ ";show_api_environment_menu=on\n", false },
		{ "show_api_environment_menu\n", false },
		{ "other_key=on\n", false },
		{ "show_api_environment_menu=on\nshow_api_environment_menu=off\n", false },
		{ "show_api_environment_menu=on\nshow_api_environment_menu=maybe\n", true },
		{ "show_api_environment_menu=on\r\n\r\n", true },
		// Binary rubbish and an over-long line are skipped, the rest read.
		{
			QByteArray("\x00\xff\xfe=\x01\n", 6)
				+ QByteArray(200 * 1024, 'x') + "=on\n"
				+ "show_api_environment_menu=on\n",
			true,
		},
		{
			"show_api_environment_menu="
				+ QByteArray(100 * 1024, ' ') + "on\n",
			false,
		},
		// Exactly one byte too long: the key after the blanks is no line.
		{
			QByteArray(65536, ' ') + "show_api_environment_menu=on\n",
			false,
		},
		{
			QByteArray(65535, ' ') + "x\nshow_api_environment_menu=on\n",
			true,
		},
	};
	for (const auto &entry : cases) {
		WriteBytes(path, entry.text);
		EXPECT_EQ(Core::ReadShowApiEnvironmentMenu(path), entry.shown)
			<< entry.text.left(80).toStdString();
	}
	EXPECT_FALSE(Core::ReadShowApiEnvironmentMenu(
		folder.filePath("missing.conf")));
}

TEST(LauncherConfig, ReadsFromWorkingFolderElseAppDataFolder) {
	auto folder = QTemporaryDir();
	ASSERT_TRUE(folder.isValid());
	ResetProcessSettings();

	gWorkingDir = folder.path() + '/';
	WriteBytes(
		gWorkingDir + "tavrio_connect_runtime.conf",
		"show_api_environment_menu=on\n");
	Core::ReadRuntimeConfig();
	EXPECT_TRUE(gShowApiEnvironmentMenu);

	const auto appData = psAppDataPath();
	ASSERT_FALSE(appData.isEmpty());
	EXPECT_TRUE(appData.endsWith("/Editor/"));
	EXPECT_TRUE(appData.startsWith(qEnvironmentVariable("XDG_DATA_HOME")));
	ASSERT_TRUE(QDir().mkpath(appData));
	gWorkingDir = QString();
	WriteBytes(
		appData + "tavrio_connect_runtime.conf",
		"show_api_environment_menu=off\n");
	gShowApiEnvironmentMenu = true;
	Core::ReadRuntimeConfig();
	EXPECT_FALSE(gShowApiEnvironmentMenu);

	QFile::remove(appData + "tavrio_connect_runtime.conf");
	ResetProcessSettings();
}

TEST(LauncherHighDpi, AdjustsDpiAndRoundsPreferringFloor) {
	const auto policy = QGuiApplication::highDpiScaleFactorRoundingPolicy();
	const auto previous = qgetenv("QT_DPI_ADJUSTMENT_POLICY");
	{
		auto launcher = LauncherForTests();
		launcher.initHighDpi();
	}
	EXPECT_EQ(qgetenv("QT_DPI_ADJUSTMENT_POLICY"), "AdjustDpi");
	EXPECT_EQ(
		QGuiApplication::highDpiScaleFactorRoundingPolicy(),
		Qt::HighDpiScaleFactorRoundingPolicy::RoundPreferFloor);
	EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_UseHighDpiPixmaps));

	QGuiApplication::setHighDpiScaleFactorRoundingPolicy(policy);
	qputenv("QT_DPI_ADJUSTMENT_POLICY", previous);
}

TEST(LauncherOptions, LauncherOptionsAreRegisteredOffAndIdsAreUnique) {
	const auto freetype = base::options::lookup(Core::kOptionFreeType);
	ASSERT_NE(freetype, nullptr);
	EXPECT_EQ(freetype->name(), "FreeType font engine");
	EXPECT_TRUE(freetype->restartRequired());
	const auto fractional = base::options::lookup(
		Core::kOptionFractionalScalingEnabled);
	ASSERT_NE(fractional, nullptr);
	EXPECT_EQ(fractional->name(), "Enable precise High DPI scaling");
	EXPECT_FALSE(static_cast<const base::options::toggle*>(
		fractional)->value());

	{
		auto local = base::options::toggle({ "test-local-option", "Local" });
		EXPECT_EQ(base::options::lookup("test-local-option"), &local);
	}
	EXPECT_EQ(base::options::lookup("test-local-option"), nullptr);

	EXPECT_EXIT({
		auto duplicate = base::options::toggle({
			Core::kOptionFreeType,
			"Again",
		});
	}, ::testing::KilledBySignal(SIGSEGV), "Assertion Failed! \"ok\" options.cpp");
}
