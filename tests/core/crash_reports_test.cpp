#include "helper_run.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>

namespace {

const auto kLaunched = QString(R"(Launched: \d{4}\.\d\d\.\d\d \d\d:\d\d:\d\d\n)");

QStringList Reports(const QString &dir) {
	return QDir(dir + "/tdata/dumps").entryList(QDir::Files, QDir::Name);
}

QString LastLogLine(const QString &log) {
	const auto lines = log.split('\n', Qt::SkipEmptyParts);
	return lines.isEmpty() ? QString() : lines.back().mid(22);
}

} // namespace

TEST(CrashReportsTest, CleanRunRemovesMarkerAndKilledRunLeavesIt) {
	QTemporaryDir dir;
	ASSERT_TRUE(dir.isValid());
	const auto marker = dir.path() + "/tdata/working";

	auto run = Tests::RunCoreHelper("clean", dir.path());
	EXPECT_EQ(run.exitCode, 0);
	EXPECT_TRUE(run.output.contains("unclean=0"));
	EXPECT_TRUE(QDir(dir.path() + "/tdata/dumps").exists());
	EXPECT_FALSE(QFile::exists(marker));
	const auto log = Tests::ReadText(dir.path() + "/log_start0.txt");
	EXPECT_TRUE(log.contains(
		"LocalCrashReports: started, dumps at " + dir.path() + "/tdata/dumps/"));
	EXPECT_EQ(LastLogLine(log), "LocalCrashReports: finished cleanly.");

	run = Tests::RunCoreHelper("killed", dir.path());
	EXPECT_TRUE(run.crashed);
	EXPECT_TRUE(run.output.contains("unclean=0"));
	EXPECT_TRUE(QRegularExpression(
		"^" + kLaunched + kLaunched + "Platform: Linux\nVersion: 1.9.0\n$"
	).match(Tests::ReadText(marker)).hasMatch()) << Tests::ReadText(marker).toStdString();
	EXPECT_TRUE(Reports(dir.path()).isEmpty());

	run = Tests::RunCoreHelper("clean", dir.path());
	EXPECT_TRUE(run.output.contains("unclean=1"));
	run = Tests::RunCoreHelper("clean", dir.path());
	EXPECT_TRUE(run.output.contains("unclean=0"));
}

TEST(CrashReportsTest, SegfaultWritesReportWithAnnotationsAndBacktrace) {
	QTemporaryDir dir;
	ASSERT_TRUE(dir.isValid());
	const auto earlier = dir.path() + "/tdata/dumps/crash-1000-1.txt";
	ASSERT_TRUE(QDir().mkpath(dir.path() + "/tdata/dumps"));
	{
		auto file = QFile(earlier);
		ASSERT_TRUE(file.open(QIODevice::WriteOnly));
		file.write("earlier");
	}
	const auto run = Tests::RunCoreHelper("segv", dir.path(), "tagvalue");
	ASSERT_TRUE(run.finished);
	EXPECT_TRUE(run.crashed);

	// The first report of a process; reports of earlier runs stay.
	const auto reports = Reports(dir.path());
	ASSERT_EQ(reports.size(), 2) << reports.join(' ').toStdString();
	EXPECT_EQ(reports[0], "crash-1000-1.txt");
	EXPECT_EQ(Tests::ReadText(earlier), "earlier");
	EXPECT_TRUE(QRegularExpression(R"(^crash-\d{10,}-1\.txt$)").match(
		reports[1]).hasMatch()) << reports[1].toStdString();

	const auto text = Tests::ReadText(
		dir.path() + "/tdata/dumps/" + reports[1]);
	const auto expected = QRegularExpression(
		"^Tavrio Local Crash Report\n"
		"Binary: Tavrio Label Design\n"
		"Platform: Linux\n"
		"Reason: Caught signal 11 \\(SIGSEGV\\)\n"
		"\n"
		"Custom: tagvalue\n"
		"Launched: \\d{4}\\.\\d\\d\\.\\d\\d \\d\\d:\\d\\d:\\d\\d\n"
		"Platform: Linux\n"
		"Version: 1.9.0\n"
		"\n"
		"Backtrace:\n"
		"((.+\n){2,})$");
	const auto match = expected.match(text);
	ASSERT_TRUE(match.hasMatch()) << text.toStdString();
	EXPECT_TRUE(match.captured(1).contains("core_test_helper"));

	// A crashed run leaves the marker for the next start.
	EXPECT_TRUE(QFile::exists(dir.path() + "/tdata/working"));
	EXPECT_TRUE(Tests::RunCoreHelper("clean", dir.path()).output.contains(
		"unclean=1"));
}

// A stack overflow is reported too: the handler runs on a stack of its
// own, as the overflowed one has no room left.
TEST(CrashReportsTest, NamesEachFatalSignal) {
	struct Case {
		QString mode;
		int signal = 0;
		QString name;
	};
	const Case cases[] = {
		{ "raise", SIGABRT, "SIGABRT" },
		{ "raise", SIGBUS, "SIGBUS" },
		{ "raise", SIGFPE, "SIGFPE" },
		{ "raise", SIGILL, "SIGILL" },
		{ "overflow", SIGSEGV, "SIGSEGV" },
	};
	for (const auto &[mode, signal, name] : cases) {
		SCOPED_TRACE(mode.toStdString() + ' ' + name.toStdString());
		QTemporaryDir dir;
		ASSERT_TRUE(dir.isValid());
		const auto number = QString::number(signal);
		const auto run = Tests::RunCoreHelper(mode, dir.path(), number);
		EXPECT_TRUE(run.crashed);
		const auto reports = Reports(dir.path());
		ASSERT_EQ(reports.size(), 1);
		const auto text = Tests::ReadText(
			dir.path() + "/tdata/dumps/" + reports[0]);
		EXPECT_TRUE(text.contains(
			"\nReason: Caught signal " + number + " (" + name + ")\n"));
		EXPECT_TRUE(text.contains("core_test_helper")) << text.toStdString();
	}
}

TEST(CrashReportsTest, AssertionEndsInReportedSegfault) {
	QTemporaryDir dir;
	ASSERT_TRUE(dir.isValid());
	const auto run = Tests::RunCoreHelper("assert", dir.path());
	EXPECT_TRUE(run.crashed);
	const auto reports = Reports(dir.path());
	ASSERT_EQ(reports.size(), 1);
	EXPECT_TRUE(Tests::ReadText(dir.path() + "/tdata/dumps/" + reports[0])
		.contains("\nReason: Caught signal 11 (SIGSEGV)\n"));
	EXPECT_TRUE(LastLogLine(Tests::ReadText(dir.path() + "/log_start0.txt"))
		.startsWith("Assertion Failed! \"mode.isEmpty()\" core_test_helper.cpp:"));
}

TEST(CrashReportsTest, CutsOversizedAnnotationsAtTheSnapshotSize) {
	QTemporaryDir dir;
	ASSERT_TRUE(dir.isValid());
	const auto run = Tests::RunCoreHelper("big", dir.path());
	EXPECT_TRUE(run.crashed);
	const auto reports = Reports(dir.path());
	ASSERT_EQ(reports.size(), 1);
	const auto text = Tests::ReadText(dir.path() + "/tdata/dumps/" + reports[0]);
	const auto from = text.indexOf("\n\n") + 2;
	const auto till = text.indexOf("\nBacktrace:\n");
	ASSERT_GT(from, 1);
	ASSERT_GT(till, from);
	const auto snapshot = text.mid(from, till - from);
	EXPECT_EQ(snapshot.size(), 49151);
	EXPECT_TRUE(snapshot.startsWith("Custom: \nLaunched: "));
	EXPECT_TRUE(snapshot.contains("\nVersion: 1.9.0\nzbig: xxx"));
	EXPECT_TRUE(snapshot.endsWith("xxxx"));
}

TEST(CrashReportsTest, TooLongDumpsPathWritesNoReportAndStillDiesBySignal) {
	QTemporaryDir dir;
	ASSERT_TRUE(dir.isValid());
	auto deep = dir.path();
	while (deep.size() < 1100) {
		deep += '/' + QString(200, QChar('d'));
	}
	ASSERT_TRUE(QDir().mkpath(deep));
	const auto run = Tests::RunCoreHelper("segv", deep);
	EXPECT_TRUE(run.crashed);

	auto it = QDirIterator(dir.path(), QDir::Files, QDirIterator::Subdirectories);
	auto files = QStringList();
	while (it.hasNext()) {
		files.push_back(it.next().mid(dir.path().size()));
	}
	const auto crash = QRegularExpression("crash-");
	EXPECT_EQ(files.filter(crash), QStringList()) << files.join(' ').toStdString();
	EXPECT_TRUE(Tests::ReadText(deep + "/log_start0.txt").contains(
		"LocalCrashReports: dumps path too long, reports disabled: "));
}

TEST(CrashReportsTest, SecondFatalSignalExitsWithItsStatus) {
	QTemporaryDir dir;
	ASSERT_TRUE(dir.isValid());

	// The helper's own earlier SIGSEGV handler, restored by the report,
	// raises SIGFPE while the report's handler is still marked busy.
	const auto run = Tests::RunCoreHelper("double", dir.path());
	ASSERT_TRUE(run.finished);
	EXPECT_FALSE(run.crashed);
	EXPECT_EQ(run.exitCode, 128 + SIGFPE);
	const auto reports = Reports(dir.path());
	ASSERT_EQ(reports.size(), 1);
	EXPECT_TRUE(Tests::ReadText(dir.path() + "/tdata/dumps/" + reports[0])
		.contains("Caught signal 11 (SIGSEGV)"));
}
