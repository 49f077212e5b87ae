/*
 * Checks the platform helpers against the real system: showing a file in its folder, bundled
 * resources, renaming, system language and version, and the naming and bounded reading of files.
 * The folder case plays the file manager itself on a private D-Bus daemon, then withdraws it to
 * reach the fallback. The file cases build what they need in temporary folders, so expected names
 * and contents are known exactly.
 */
#include "base/base_file_utilities.h"
#include "base/platform/base_platform_file_utilities.h"
#include "base/platform/base_platform_info.h"

#include "support/test_integration.h"
#include "support/url_catcher.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusVirtualObject>
#include <QtGui/QDesktopServices>
#include <QtTest/QTest>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Replaces existing content and counts a short write as failure. The file is closed on return, so
// the next step finds the data on disk.
bool WriteFile(const QString &path, const QByteArray &data) {
	auto file = QFile(path);
	return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// A file that can't be opened reads as empty, the same as an empty one.
QByteArray ReadFile(const QString &path) {
	auto file = QFile(path);
	return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A session bus of this test's own.
class SessionBus final {
public:
	// Without forking the daemon stays the direct child, so that kill() reaches it. The address it
	// prints is the first line of its output.
	SessionBus() {
		_daemon.start("dbus-daemon", {
			"--session",
			"--nofork",
			"--print-address",
		});
		// On failure the address stays empty, which the test turns into a clear message.
		if (_daemon.waitForStarted() && _daemon.waitForReadyRead()) {
			_address = QString::fromUtf8(_daemon.readLine()).trimmed();
		}
	}
	~SessionBus() {
		// Waiting after the kill makes sure the process is gone before its QProcess is destroyed.
		_daemon.kill();
		_daemon.waitForFinished();
	}

	[[nodiscard]] const QString &address() const {
		return _address;
	}

private:
	QProcess _daemon;
	QString _address;

};

// The file manager's bus object: what it was asked to show.
class FileManager final : public QDBusVirtualObject {
public:
	QList<QDBusMessage> calls;

	QString introspect(const QString &) const override {
		return QString();
	}
	bool handleMessage(
			const QDBusMessage &message,
			const QDBusConnection &connection) override {
		// The call is recorded and then answered with an empty reply; a caller that waits for an
		// answer would otherwise run into its timeout. Returning true marks the message as
		// handled.
		calls.push_back(message);
		connection.send(message.createReply());
		return true;
	}
};

} // namespace

// The file manager selects the file when it answers on the session bus;
// without one the folder opens.
TEST(ShowInFolder, AsksTheFileManagerAndFallsBackToTheFolder) {
	const auto bus = SessionBus();
	ASSERT_FALSE(bus.address().isEmpty()) << "no dbus-daemon";
	// Before the program's first use of the session bus.
	qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
	auto folder = QTemporaryDir();
	ASSERT_TRUE(folder.isValid());
	// The space and the non-ASCII letter make the path go through real URL conversion on its way
	// to the file manager.
	const auto path = folder.filePath(QString::fromUtf8("Bin \xC3\xA4 7.tavrio"));
	ASSERT_TRUE(WriteFile(path, "x"));

	const auto service = QString("org.freedesktop.FileManager1");
	auto manager = FileManager();
	// A separate named connection stands for the other program, apart from the session bus
	// connection of the code under test.
	auto peer = QDBusConnection::connectToBus(bus.address(), "file-manager");
	ASSERT_TRUE(peer.registerVirtualObject(
		"/org/freedesktop/FileManager1",
		&manager));
	// The object is registered before the name, so whoever finds the service also finds the object
	// behind it.
	ASSERT_TRUE(peer.registerService(service));
	auto recorder = Tests::UrlCatcher({ "file" });

	base::Platform::ShowInFolder(path);
	// The message arrives through the event loop, which qWaitFor keeps running.
	ASSERT_TRUE(QTest::qWaitFor([&] { return !manager.calls.isEmpty(); }));
	const auto call = manager.calls.front();
	EXPECT_EQ(call.interface(), service);
	EXPECT_EQ(call.member(), "ShowItems");
	ASSERT_EQ(call.arguments().size(), 2);
	EXPECT_EQ(
		call.arguments()[0].toStringList(),
		QStringList{ QUrl::fromLocalFile(path).toString() });

	// With the name gone from the bus the same request must end in opening the folder.
	ASSERT_TRUE(peer.unregisterService(service));
	base::Platform::ShowInFolder(path);
	ASSERT_TRUE(QTest::qWaitFor([&] { return !recorder.opened().empty(); }));
	// The answered call opened nothing.
	EXPECT_EQ(recorder.opened(), std::vector<QUrl>{ QUrl::fromLocalFile(folder.path()) });
	// Still one: the second request did not reach the manager.
	EXPECT_EQ(manager.calls.size(), 1);
	QDBusConnection::disconnectFromBus("file-manager");
}

TEST(BundledResources, PathIsTheExecutableFolder) {
	// Both sides are made canonical, so links and trailing slashes don't count as differences.
	EXPECT_EQ(
		QFileInfo(base::Platform::BundledResourcesPath()).canonicalFilePath(),
		QFileInfo(TAVRIO_BIN_DIR).canonicalFilePath());
}

TEST(BundledResources, RegistersThePackedFileNextToTheProgram) {
	base::RegisterBundledResources("Editor.rcc");
	EXPECT_TRUE(QFile::exists(":/qss/editor.css"));
}

TEST(BundledResourcesDeathTest, MissingFileEndsTheProcess) {
	// Runs in a child process, as the assertion kills the one it fails in.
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

	// The source was moved away by the first call. A failed rename must leave the existing target
	// untouched.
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
	// The C locale names no language, so the text is empty.
	Platform::SetSystemLocaleForTests(QLocale::c());
	EXPECT_EQ(Platform::SystemLanguage(), QString());

	// Drops the substitute, so the real system locale is read from here on and no case's locale is
	// left behind.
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
	// Separators, colons and control characters each become one dash, so "x", a zero character,
	// "y" and a newline give "x-y-". Dots inside a name may stay, but a name of nothing except
	// dots and spaces, or an empty one, gives way to the fallback. The 300 letters are cut to the
	// maximum.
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
		// Checks the aim itself: joined to the folder, the result still names something directly
		// in it.
		const auto path = QDir(folder.path()).filePath(result + ".tavrio");
		EXPECT_EQ(
			QFileInfo(path).absolutePath(),
			QFileInfo(folder.path() + "/x").absolutePath());
	}
}

// A pipe would hold the read for good and a device never ends: only a
// regular file is read, and never past the limit, whatever size it tells.
TEST(ReadRegularFile, ReadsOnlyRegularFilesAndNoMoreThanTheLimit) {
	using Error = base::FileReadError;
	auto folder = QTemporaryDir();
	ASSERT_TRUE(folder.isValid());
	const auto at = [&](const char *name) { return folder.filePath(name); };
	ASSERT_TRUE(WriteFile(at("ten"), "0123456789"));
	ASSERT_TRUE(WriteFile(at("empty"), QByteArray()));
	// Nobody writes to this pipe, so code that opened it for a plain blocking read would hang
	// instead of failing.
	ASSERT_EQ(mkfifo(QFile::encodeName(at("pipe")).constData(), 0600), 0);
	// Links are judged by their target: one leads to a regular file, one to a device and one to
	// nothing.
	ASSERT_TRUE(QFile::link(at("ten"), at("link")));
	ASSERT_TRUE(QFile::link("/dev/zero", at("zero")));
	ASSERT_TRUE(QFile::link(at("gone"), at("dangling")));
	ASSERT_TRUE(QDir(folder.path()).mkdir("folder"));

	struct Case {
		QString path;
		qint64 limit = 0;
		Error error = Error::None;
		QByteArray bytes;
	};
	// The limit is inclusive: ten bytes pass at 10 and are TooLarge at 9, with no partial bytes
	// handed out. An empty file passes even at 0.
	const Case cases[] = {
		{ at("ten"), 10, Error::None, "0123456789" },
		{ at("ten"), 9, Error::TooLarge, {} },
		{ at("link"), 100, Error::None, "0123456789" },
		{ at("empty"), 0, Error::None, {} },
		{ at("gone"), 100, Error::Missing, {} },
		{ at("dangling"), 100, Error::Missing, {} },
		{ QString(), 100, Error::Missing, {} },
		{ at("folder"), 100, Error::NotRegular, {} },
		{ at("pipe"), 100, Error::NotRegular, {} },
		{ at("zero"), 100, Error::NotRegular, {} },
		{ "/dev/urandom", 100, Error::NotRegular, {} },
		// A regular file that reports no size and holds more.
		{ "/proc/self/maps", 16, Error::TooLarge, {} },
	};
	for (const auto &entry : cases) {
		const auto read = base::ReadRegularFile(entry.path, entry.limit);
		EXPECT_EQ(read.error, entry.error) << entry.path.toStdString();
		EXPECT_EQ(read.bytes, entry.bytes) << entry.path.toStdString();

		auto file = QFile();
		const auto opened = base::OpenRegularFile(
			file,
			entry.path,
			entry.limit);
		// Opening can only go by the size the file reports, so this one passes here; just the read
		// finds out that it holds more than 16 bytes.
		if (entry.path.startsWith("/proc")) {
			EXPECT_EQ(opened, Error::None);
		} else {
			EXPECT_EQ(opened, entry.error) << entry.path.toStdString();
		}
		// The file is left open exactly when the call succeeds, so a caller has nothing to close
		// after an error.
		EXPECT_EQ(file.isOpen(), opened == Error::None);
	}
	// With 16 MiB allowed, the content must be read to its end although the reported size is no
	// guide.
	const auto whole = base::ReadRegularFile("/proc/self/maps", 1 << 24);
	EXPECT_EQ(whole.error, Error::None);
	EXPECT_GT(whole.bytes.size(), 16);

	// A small file under a large limit is held in about its own size, not
	// in a read chunk of a megabyte.
	const auto small = base::ReadRegularFile(at("ten"), 1 << 24);
	EXPECT_EQ(small.bytes, "0123456789");
	EXPECT_LT(small.bytes.capacity(), 1024);
}
