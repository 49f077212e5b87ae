/*
 * Runs sandbox_test_helper once per scenario and checks that it did not crash and printed exactly
 * the expected lines. RunSandboxHelper() gives each run its own folders and environment and packs
 * the outcome into a SandboxRun. The whole list is compared, so the order of the lines counts and
 * an extra line fails.
 */
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct SandboxRun {
	bool finished = false;
	bool crashed = false;
	int exitCode = -1;
	QStringList lines;
};

// Runs sandbox_test_helper <mode> in a private runtime folder.
SandboxRun RunSandboxHelper(const QString &mode) {
	// Declared before the process and so destroyed after it: a helper still running after a
	// timeout is killed before its folder is removed.
	auto root = QTemporaryDir("/tmp/ts-XXXXXX");
	const auto runtime = root.filePath("run");
	QDir().mkpath(runtime);
	// mkpath() leaves the mode to the umask; a runtime folder must be open to its owner alone.
	QFile::setPermissions(
		runtime,
		QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

	auto environment = QProcessEnvironment::systemEnvironment();
	environment.insert("QT_QPA_PLATFORM", "offscreen");
	environment.insert("XDG_RUNTIME_DIR", runtime);
	environment.insert("TMPDIR", root.path());

	auto process = QProcess();
	process.setProcessEnvironment(environment);
	process.start(
		QString(TAVRIO_BIN_DIR) + "/sandbox_test_helper",
		{ mode, "helper-" + mode });
	auto result = SandboxRun();
	// After a timeout the exit status and code below say nothing about the helper, which is why
	// the tests assert finished first.
	result.finished = process.waitForFinished(60000);
	result.crashed = (process.exitStatus() == QProcess::CrashExit);
	result.exitCode = process.exitCode();
	// The line break at the end of the output would otherwise add an empty entry.
	result.lines = QString::fromUtf8(
		process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
	return result;
}

} // namespace

TEST(Sandbox, TasksRunInsideTheEventLoopEntryOnceTheProcessorExists) {
	const auto run = RunSandboxHelper("queue");
	ASSERT_TRUE(run.finished);
	EXPECT_FALSE(run.crashed);
	EXPECT_EQ(run.lines, QStringList({ "early=0", "late=1" }));
}

TEST(Sandbox, UpdateRequestDrainsTheMainQueueFirst) {
	const auto run = RunSandboxHelper("update");
	ASSERT_TRUE(run.finished);
	EXPECT_FALSE(run.crashed);
	EXPECT_EQ(run.lines, QStringList({ "task", "update" }));
}

TEST(Sandbox, NestedEventLoopsKeepTheNestingBookkeeping) {
	const auto run = RunSandboxHelper("nested");
	ASSERT_TRUE(run.finished);
	EXPECT_FALSE(run.crashed);
	EXPECT_EQ(run.lines, QStringList({ "done=3 result=0" }));
}

TEST(Sandbox, QuitOrCloseBeforeTheLoopMakesStartReturnZero) {
	for (const auto mode : { "quit", "close" }) {
		const auto run = RunSandboxHelper(mode);
		ASSERT_TRUE(run.finished) << mode;
		EXPECT_FALSE(run.crashed) << mode;
		EXPECT_EQ(run.lines, QStringList({ "start=0 looped=0" })) << mode;
	}
}

TEST(Sandbox, TheProcessQuitHookBeforeTheLoopMakesStartReturnZero) {
	const auto run = RunSandboxHelper("hook");
	ASSERT_TRUE(run.finished);
	EXPECT_FALSE(run.crashed);
	EXPECT_EQ(run.lines, QStringList({ "quitting=1 start=0 looped=0" }));
}
