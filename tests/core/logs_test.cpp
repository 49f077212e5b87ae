/*
 * Tests the log writer in two ways: line formatting and the holding of early lines are checked by
 * direct calls, while whatever opens a log runs in a child process through Tests::RunCoreHelper. A
 * process may start its log only once, so the tests cannot open one in their own process again and
 * again. The child gets a temporary folder, and the tests then read what it left there: StartLog()
 * gives the path for an index and Texts() the lines without their stamps.
 */
#include "helper_run.h"
#include "logs/logs.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const auto kStamp = QString(R"(\[\d{4}\.\d\d\.\d\d \d\d:\d\d:\d\d\] )");

QString StartLog(const QString &dir, int index) {
	return dir + "/log_start" + QString::number(index) + ".txt";
}

// The text after the time stamp of every line, checking the stamp.
QStringList Texts(const QString &log) {
	auto result = QStringList();
	const auto stamp = QRegularExpression("^" + kStamp);
	auto lines = log.split('\n');
	// A log that ends with a line break splits into one piece too many: "a\nb\n" gives "a", "b"
	// and "". That last piece must be empty, or the final line was cut short. An empty log still
	// gives one empty piece, so removeLast() has something to remove.
	EXPECT_TRUE(lines.isEmpty() || lines.back().isEmpty());
	lines.removeLast();
	for (const auto &line : lines) {
		EXPECT_TRUE(stamp.match(line).hasMatch()) << line.toStdString();
		// 22 is the length of the stamp with its closing space, as in "[2024.03.07 09:05:01] ".
		result.push_back(line.mid(22));
	}
	return result;
}

} // namespace

TEST(LogsTest, FormatsMainAndDebugLines) {
	struct Case {
		QDateTime when;
		QString expected;
	};
	// The year is not padded: 987 gives three digits, a stamp that kStamp would not match.
	const Case main[] = {
		{ QDateTime(QDate(2024, 3, 7), QTime(9, 5, 1)), "[2024.03.07 09:05:01] text\n" },
		{ QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)), "[2024.12.31 23:59:59] text\n" },
		{ QDateTime(QDate(987, 1, 2), QTime(0, 0, 0)), "[987.01.02 00:00:00] text\n" },
	};
	for (const auto &[when, expected] : main) {
		EXPECT_EQ(Logs::FormatMainLine(when, "text"), expected);
	}

	struct DebugCase {
		int thread = 0;
		int index = 0;
		QString expected;
	};
	// Thread and index are padded with zeros to two and seven digits but not cut: 12 becomes
	// 0000012, while 123 and 12345678 stay whole.
	const DebugCase debug[] = {
		{ 7, 12, "[09:05:01.042 07-0000012] text\n" },
		{ 0, 1, "[09:05:01.042 00-0000001] text\n" },
		{ 123, 12345678, "[09:05:01.042 123-12345678] text\n" },
	};
	for (const auto &[thread, index, expected] : debug) {
		EXPECT_EQ(
			Logs::FormatDebugLine(QTime(9, 5, 1, 42), thread, index, "text"),
			expected);
	}
}

// Before the log opens only main lines are held: debug lines reach no
// file, and a process that never opens its log kept every one of them.
TEST(LogsTest, HoldsOnlyMainLinesUntilTheLogOpens) {
	ASSERT_FALSE(Logs::started());
	// Counted from here, as this process may hold lines already; the main line written below stays
	// held too.
	const auto before = Logs::heldLineCount();
	const auto line = QString(1000, QChar('d'));
	for (auto i = 0; i != 100; ++i) {
		Logs::writeDebug(line);
	}
	EXPECT_EQ(Logs::heldLineCount(), before);
	Logs::writeMain("main");
	EXPECT_EQ(Logs::heldLineCount(), before + 1);
}

TEST(LogsTest, WritesLaunchLinesThenHeldLinesThenLogsStarted) {
	QTemporaryDir dir;
	ASSERT_TRUE(dir.isValid());
	const auto run = Tests::RunCoreHelper("held", dir.path(), "tag");
	ASSERT_TRUE(run.finished);
	EXPECT_EQ(run.exitCode, 0);
	EXPECT_TRUE(run.output.contains("started=1"));
	EXPECT_TRUE(run.output.contains("skipdebug=1"));

	const auto log = Tests::ReadText(StartLog(dir.path(), 0));
	const auto texts = Texts(log);
	ASSERT_EQ(texts.size(), 8) << log.toStdString();
	EXPECT_EQ(texts[0], "Launched version: 1009000, debug mode: [FALSE]");
	EXPECT_TRUE(texts[1].startsWith("Executable dir: "));
	EXPECT_EQ(texts[2], "Initial working dir: " + QDir::currentPath() + "/");
	EXPECT_EQ(texts[3], "Working dir: " + dir.path() + "/");
	EXPECT_TRUE(texts[4].startsWith("Command line: "));
	EXPECT_TRUE(texts[4].endsWith("core_test_helper held " + dir.path() + " tag"));
	EXPECT_EQ(texts[5], "held line tag");
	EXPECT_EQ(texts[6], "Logs started");
	EXPECT_EQ(texts[7], "after start tag");

	// The held line keeps the stamp of the second it was logged in.
	const auto lines = log.split('\n');
	// Fixed-width stamps with the largest unit first compare as text in time order. The held line
	// is sixth in the file yet must carry an earlier second than the first line, so equal stamps
	// fail.
	EXPECT_LT(lines[5].left(21), lines[0].left(21));
	EXPECT_FALSE(log.contains("after stop"));
}

TEST(LogsTest, RotatesOverTenStartLogs) {
	QTemporaryDir dir;
	ASSERT_TRUE(dir.isValid());
	// The closing "end" keeps one tag from matching inside another: "launch1" would be found in
	// "launch10end", "launch1end" is not.
	const auto tag = [](int launch) {
		return "launch" + QString::number(launch) + "end";
	};
	for (auto launch = 0; launch != 10; ++launch) {
		const auto run = Tests::RunCoreHelper("logs", dir.path(), tag(launch));
		ASSERT_EQ(run.exitCode, 0);
		EXPECT_TRUE(Tests::ReadText(StartLog(dir.path(), launch)).contains(
			"after start " + tag(launch)));
	}
	EXPECT_FALSE(QFile::exists(dir.path() + "/log_start10.txt"));

	// Indices 3 and 6 share the oldest time: the lower one is reused.
	const auto base = QDateTime::currentDateTime().addSecs(-1000);
	for (auto index = 0; index != 10; ++index) {
		auto file = QFile(StartLog(dir.path(), index));
		// ReadWrite keeps the content, which the tag checks below need; WriteOnly would empty the
		// file. setFileTime() needs the file open.
		ASSERT_TRUE(file.open(QIODevice::ReadWrite));
		const auto old = (index == 3 || index == 6);
		ASSERT_TRUE(file.setFileTime(
			old ? base.addSecs(-100) : base,
			QFileDevice::FileModificationTime));
	}
	ASSERT_EQ(Tests::RunCoreHelper("logs", dir.path(), tag(10)).exitCode, 0);
	const auto reused = Tests::ReadText(StartLog(dir.path(), 3));
	EXPECT_TRUE(reused.contains("after start " + tag(10)));
	// The old content must be gone: a reused log is emptied, not appended to.
	EXPECT_FALSE(reused.contains(tag(3)));
	EXPECT_TRUE(reused.startsWith("["));
	EXPECT_TRUE(Tests::ReadText(StartLog(dir.path(), 6)).contains(tag(6)));

	// A deleted first log is taken before any rotation.
	ASSERT_TRUE(QFile::remove(StartLog(dir.path(), 0)));
	ASSERT_EQ(Tests::RunCoreHelper("logs", dir.path(), tag(11)).exitCode, 0);
	EXPECT_TRUE(Tests::ReadText(StartLog(dir.path(), 0)).contains(tag(11)));
	EXPECT_TRUE(Tests::ReadText(StartLog(dir.path(), 3)).contains(tag(10)));
}

TEST(LogsTest, LinesFromManyThreadsNeverMixAndStopDropsLateLines) {
	QTemporaryDir dir;
	ASSERT_TRUE(dir.isValid());
	const auto run = Tests::RunCoreHelper("threads", dir.path());
	ASSERT_TRUE(run.finished);
	ASSERT_FALSE(run.crashed);
	EXPECT_EQ(run.exitCode, 0);

	const auto texts = Texts(Tests::ReadText(StartLog(dir.path(), 0)));
	const auto threadLine = QRegularExpression(
		"^thread [0-7] line \\d+ p{200}$");
	const auto racingLine = QRegularExpression("^racing [0-7] \\d+$");
	auto threadLines = 0;
	// A line torn or mixed with another matches neither pattern and is counted here, so it breaks
	// the total of seven below. Racing lines are not counted, as their number is left open.
	auto otherLines = 0;
	for (const auto &text : texts) {
		if (threadLine.match(text).hasMatch()) {
			++threadLines;
		} else if (!racingLine.match(text).hasMatch()) {
			++otherLines;
			EXPECT_FALSE(text.startsWith("late")) << text.toStdString();
		}
	}
	EXPECT_EQ(threadLines, 8 * 400);

	// The five launch lines, the held line and "Logs started".
	EXPECT_EQ(otherLines, 7);
}

TEST(LogsTest, UnopenableFolderWritesNoFileAndRunsOn) {
	QTemporaryDir dir;
	ASSERT_TRUE(dir.isValid());
	// A plain file stands where a parent folder is needed, so "/work" below it cannot be created,
	// even by the superuser.
	const auto blocker = dir.path() + "/blocker";
	{
		auto file = QFile(blocker);
		ASSERT_TRUE(file.open(QIODevice::WriteOnly));
	}
	const auto run = Tests::RunCoreHelper("nofile", blocker + "/work");
	ASSERT_TRUE(run.finished);
	EXPECT_EQ(run.exitCode, 0);
	EXPECT_TRUE(run.output.contains("started=0"));
	EXPECT_TRUE(run.output.contains("skipdebug=0"));
	EXPECT_TRUE(run.output.contains("ran on"));

	auto it = QDirIterator(
		dir.path(),
		QDir::Files | QDir::Hidden,
		QDirIterator::Subdirectories);
	auto files = QStringList();
	while (it.hasNext()) {
		files.push_back(it.next());
	}
	EXPECT_EQ(files, QStringList{ blocker });
}

TEST(LogsTest, StartingTwiceOrAfterStopFailsItsAssertion) {
	struct Case {
		const char *mode = nullptr;
		int logIndex = 0;
		QString assertion;
	};
	// A second start while the log is open reports into that log, index 0. After a stop, the
	// assertion of the next start is looked for in the next file, index 1. The texts end at
	// "logs.cpp:" to leave the line number open.
	const Case cases[] = {
		{ "twice", 0, "Assertion Failed! \"LogsData == nullptr\" logs.cpp:" },
		{
			"restart",
			1,
			"Assertion Failed! \"LogsInMemory != DeletedLogsInMemory\" logs.cpp:",
		},
	};
	for (const auto &[mode, logIndex, assertion] : cases) {
		QTemporaryDir dir;
		ASSERT_TRUE(dir.isValid());
		const auto run = Tests::RunCoreHelper(mode, dir.path());
		ASSERT_TRUE(run.finished);
		EXPECT_TRUE(run.crashed) << mode;
		EXPECT_FALSE(run.output.contains("started=")) << mode;
		EXPECT_TRUE(Tests::ReadText(StartLog(dir.path(), logIndex)).contains(
			assertion)) << mode;
	}
}
