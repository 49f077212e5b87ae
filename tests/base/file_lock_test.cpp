#include "base/file_lock.h"

#include "support/test_integration.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr auto kHolderPathVariable = "TAVRIO_FILE_LOCK_HOLDER_PATH";
constexpr auto kHolderIgnoreVariable = "TAVRIO_FILE_LOCK_HOLDER_IGNORE_TERM";
constexpr auto kHeldMarker = "FILE-LOCK-HELD";

// Who holds a write lock on [start, start + length) of the file, through
// an open file description lock: those conflict with every other lock,
// the test process's own included, so the test process can see them. The descriptors stay
// open until the process ends: closing any descriptor of a file drops
// every record lock the process holds on it.
struct Holder {
	bool locked = false;
	pid_t pid = 0;
};
Holder QueryLock(const QString &path, off_t start, off_t length) {
	static auto descriptors = std::map<QString, int>();
	auto &descriptor = descriptors[path];
	if (descriptor <= 0) {
		descriptor = open(QFile::encodeName(path).constData(), O_RDWR);
	}
	if (descriptor < 0) {
		ADD_FAILURE() << "Could not open " << path.toStdString();
		return {};
	}
	struct flock request = {};
	request.l_type = F_WRLCK;
	request.l_whence = SEEK_SET;
	request.l_start = start;
	request.l_len = length;
	EXPECT_EQ(fcntl(descriptor, F_OFD_GETLK, &request), 0);
	return { request.l_type != F_UNLCK, request.l_pid };
}

// Starts a process that takes the lock on `path`, waits until it has it.
std::unique_ptr<QProcess> StartHolder(
		const QString &program,
		const QStringList &arguments,
		const QString &path,
		bool ignoreTerminate) {
	auto result = std::make_unique<QProcess>();
	auto environment = QProcessEnvironment::systemEnvironment();
	environment.insert(kHolderPathVariable, path);
	environment.insert(kHolderIgnoreVariable, ignoreTerminate ? "1" : "0");
	// A sharded run's shard would leave the holder's one test out.
	environment.remove("GTEST_TOTAL_SHARDS");
	environment.remove("GTEST_SHARD_INDEX");
	result->setProcessEnvironment(environment);
	result->setProcessChannelMode(QProcess::SeparateChannels);
	result->start(program, arguments);
	if (!result->waitForStarted(10000)) {
		ADD_FAILURE() << "Holder did not start.";
		return nullptr;
	}
	auto output = QByteArray();
	while (!output.contains(kHeldMarker)) {
		if (!result->waitForReadyRead(20000)) {
			ADD_FAILURE() << "Holder did not take the lock: "
				<< output.toStdString()
				<< result->readAllStandardError().toStdString();
			return nullptr;
		}
		output += result->readAllStandardOutput();
	}
	return result;
}

// This very program, running only the holder below.
std::unique_ptr<QProcess> StartSameProgramHolder(
		const QString &path,
		bool ignoreTerminate) {
	return StartHolder(
		QCoreApplication::applicationFilePath(),
		{
			"--gtest_filter=FileLockHolder.DISABLED_HoldLock",
			"--gtest_also_run_disabled_tests",
		},
		path,
		ignoreTerminate);
}

class FileLockTest : public ::testing::Test {
protected:
	void SetUp() override {
		ASSERT_TRUE(_folder.isValid());
	}

	[[nodiscard]] QString path(const QString &name = "lock") const {
		return _folder.filePath(name);
	}

private:
	QTemporaryDir _folder;

};

} // namespace

// Runs only inside a holder process started by the tests below.
TEST(FileLockHolder, DISABLED_HoldLock) {
	const auto path = qEnvironmentVariable(kHolderPathVariable);
	if (path.isEmpty()) {
		GTEST_SKIP() << "Runs only as a helper process.";
	}
	if (qEnvironmentVariable(kHolderIgnoreVariable) == "1") {
		std::signal(SIGTERM, SIG_IGN);
	}
	auto file = QFile(path);
	auto lock = base::FileLock();
	ASSERT_TRUE(lock.lock(file, QIODevice::ReadWrite));
	std::printf("%s\n", kHeldMarker);
	std::fflush(stdout);
	for (auto i = 0; i != 600; ++i) {
		std::this_thread::sleep_for(std::chrono::milliseconds(100));
	}
}

TEST_F(FileLockTest, LocksTheFirstFourBytesUntilReleased) {
	auto file = QFile(path());
	{
		auto lock = base::FileLock();
		ASSERT_TRUE(lock.lock(file, QIODevice::ReadWrite));
		EXPECT_TRUE(file.isOpen());

		// The lock names no process; the four bytes after it do.
		EXPECT_TRUE(QueryLock(path(), 0, 1).locked);
		EXPECT_TRUE(QueryLock(path(), 3, 1).locked);
		EXPECT_EQ(QueryLock(path(), 4, 4).pid, getpid());
		EXPECT_FALSE(QueryLock(path(), 8, 100).locked);

		// Closing another descriptor of the file keeps the lock.
		{
			auto other = QFile(path());
			ASSERT_TRUE(other.open(QIODevice::ReadOnly));
		}
		EXPECT_TRUE(QueryLock(path(), 0, 4).locked);

		lock.unlock();
		EXPECT_FALSE(QueryLock(path(), 0, 4).locked);
		EXPECT_TRUE(file.isOpen());

		ASSERT_TRUE(lock.lock(file, QIODevice::ReadWrite));
		EXPECT_TRUE(QueryLock(path(), 0, 4).locked);
	}
	// Destroying the lock releases it and leaves the file open.
	EXPECT_FALSE(QueryLock(path(), 0, 4).locked);
	EXPECT_TRUE(file.isOpen());
}

TEST_F(FileLockTest, ReleaseAfterTheFileClosedLeavesTheNumbersNextFileAlone) {
	auto file = QFile(path("first"));
	auto lock = std::make_unique<base::FileLock>();
	ASSERT_TRUE(lock->lock(file, QIODevice::ReadWrite));
	const auto number = file.handle();
	file.close();
	EXPECT_FALSE(QueryLock(path("first"), 0, 4).locked);

	// Another file takes the descriptor number and is locked through it.
	auto other = QFile(path("other"));
	ASSERT_TRUE(other.open(QIODevice::WriteOnly));
	other.close();
	const auto opened = open(
		QFile::encodeName(path("other")).constData(),
		O_RDWR);
	ASSERT_GE(opened, 0);
	ASSERT_EQ(dup2(opened, number), number);
	close(opened);
	struct flock request = {};
	request.l_type = F_WRLCK;
	request.l_whence = SEEK_SET;
	request.l_start = 0;
	request.l_len = 4;
	ASSERT_EQ(fcntl(number, F_SETLK, &request), 0);
	ASSERT_TRUE(QueryLock(path("other"), 0, 4).locked);

	lock = nullptr;
	EXPECT_TRUE(QueryLock(path("other"), 0, 4).locked);
	close(number);
}

TEST_F(FileLockTest, LockingAgainReleasesTheFirstLock) {
	auto first = QFile(path("first"));
	auto second = QFile(path("second"));
	auto lock = base::FileLock();
	ASSERT_TRUE(lock.lock(first, QIODevice::ReadWrite));
	// While a lock is held, the file given must be open.
	ASSERT_TRUE(second.open(QIODevice::ReadWrite));
	ASSERT_TRUE(lock.lock(second, QIODevice::ReadWrite));
	EXPECT_FALSE(QueryLock(path("first"), 0, 4).locked);
	EXPECT_TRUE(QueryLock(path("second"), 0, 4).locked);

	// Write-only truncates, as the file writers expect.
	ASSERT_TRUE(second.write("data") == 4);
	ASSERT_TRUE(second.flush());
	ASSERT_TRUE(lock.lock(second, QIODevice::WriteOnly));
	EXPECT_EQ(second.size(), 0);
	EXPECT_TRUE(QueryLock(path("second"), 0, 4).locked);
}

TEST_F(FileLockTest, UnusableFilesFailWithoutWaiting) {
	ASSERT_TRUE(QDir().mkpath(path("folder")));
	auto existing = QFile(path("existing"));
	ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
	existing.close();

	struct Case {
		QString path;
		QIODevice::OpenMode mode;
	};
	const Case cases[] = {
		{ path("missing"), QIODevice::ReadOnly },
		{ path("no-such-folder/lock"), QIODevice::ReadWrite },
		{ path("folder"), QIODevice::ReadWrite },
		// A write lock needs a handle open for writing.
		{ path("existing"), QIODevice::ReadOnly },
	};
	for (const auto &[name, mode] : cases) {
		auto file = QFile(name);
		auto lock = base::FileLock();
		EXPECT_FALSE(lock.lock(file, mode)) << name.toStdString();
	}
}

TEST_F(FileLockTest, HolderThatEndsOnTerminateGivesWay) {
	const auto holder = StartSameProgramHolder(path(), false);
	ASSERT_NE(holder, nullptr);
	EXPECT_EQ(QueryLock(path(), 4, 4).pid, holder->processId());

	auto file = QFile(path());
	auto lock = base::FileLock();
	EXPECT_TRUE(lock.lock(file, QIODevice::ReadWrite));
	ASSERT_TRUE(holder->waitForFinished(10000));
	EXPECT_EQ(holder->exitStatus(), QProcess::CrashExit);
	EXPECT_EQ(holder->exitCode(), SIGTERM);
	EXPECT_EQ(QueryLock(path(), 4, 4).pid, getpid());
}

TEST_F(FileLockTest, HolderIgnoringTerminateIsKilledAfterFiftyTries) {
	const auto holder = StartSameProgramHolder(path(), true);
	ASSERT_NE(holder, nullptr);

	auto file = QFile(path());
	auto lock = base::FileLock();
	auto timer = QElapsedTimer();
	timer.start();
	EXPECT_TRUE(lock.lock(file, QIODevice::ReadWrite));

	// Fifty SIGTERMs, 10 ms apart, come before the first SIGKILL.
	EXPECT_GE(timer.elapsed(), 500);
	ASSERT_TRUE(holder->waitForFinished(10000));
	EXPECT_EQ(holder->exitStatus(), QProcess::CrashExit);
	EXPECT_EQ(holder->exitCode(), SIGKILL);
	EXPECT_EQ(QueryLock(path(), 4, 4).pid, getpid());
}

TEST_F(FileLockTest, HolderOfAnotherProgramIsNotSignalled) {
	const auto holder = StartHolder(
		QString(TAVRIO_BIN_DIR) + "/file_lock_holder",
		{ path() },
		path(),
		false);
	ASSERT_NE(holder, nullptr);

	auto file = QFile(path());
	auto lock = base::FileLock();
	EXPECT_FALSE(lock.lock(file, QIODevice::ReadWrite));

	// The holder would have died from the first SIGTERM.
	EXPECT_FALSE(holder->waitForFinished(200));
	EXPECT_EQ(holder->state(), QProcess::Running);
	// A plain record lock, as an older run holds it, names its process.
	EXPECT_EQ(QueryLock(path(), 0, 4).pid, holder->processId());

	holder->kill();
	ASSERT_TRUE(holder->waitForFinished(10000));
	EXPECT_TRUE(lock.lock(file, QIODevice::ReadWrite));
}

TEST_F(FileLockTest, RelockingAClosedFileFailsTheAssertion) {
	const auto run = [&] {
		auto file = QFile(path());
		auto lock = base::FileLock();
		if (lock.lock(file, QIODevice::ReadWrite)) {
			file.close();
			[[maybe_unused]] const auto result = lock.lock(
				file,
				QIODevice::ReadWrite);
		}
	};
	EXPECT_EXIT(
		run(),
		::testing::KilledBySignal(SIGSEGV),
		"Assertion Failed! \"_lock == nullptr \\|\\| file.isOpen\\(\\)\" "
		"file_lock_posix\\.cpp:[0-9]+");
}
