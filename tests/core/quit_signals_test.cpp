#include "helper_run.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

// TERM and HUP caught before the main thread reads them wait for it, in
// order; a HUP the process was started with ignored (nohup) stays ignored.
TEST(QuitSignalsTest, CaughtSignalsWaitForTheReaderAndIgnoredOnesStayIgnored) {
	const struct {
		const char *tag;
		const char *output;
	} cases[] = {
		{ "plain", "caught=1\ncaught=15\n" },
		{ "nohup", "caught=15\n" },
	};
	for (const auto &[tag, output] : cases) {
		SCOPED_TRACE(tag);
		QTemporaryDir dir;
		ASSERT_TRUE(dir.isValid());
		const auto run = Tests::RunCoreHelper("signals", dir.path(), tag);
		ASSERT_TRUE(run.finished);
		EXPECT_FALSE(run.crashed);
		EXPECT_EQ(run.exitCode, 0);
		EXPECT_EQ(run.output.toStdString(), output);
	}
}

// A main thread that does not answer TERM: a second TERM ends the process
// at once, a single one after a few seconds; a loop that answers quits in
// its own time.
TEST(QuitSignalsTest, AnUnansweredTermEndsTheProcess) {
	const struct {
		const char *tag;
		bool killed;
		const char *output;
	} cases[] = {
		{ "twice", true, "" },
		{ "once", true, "" },
		{ "slow", false, "caught=15\n" },
	};
	for (const auto &[tag, killed, output] : cases) {
		SCOPED_TRACE(tag);
		QTemporaryDir dir;
		ASSERT_TRUE(dir.isValid());
		const auto run = Tests::RunCoreHelper("hung", dir.path(), tag);
		ASSERT_TRUE(run.finished);
		EXPECT_EQ(run.crashed, killed);
		if (!killed) {
			EXPECT_EQ(run.exitCode, 0);
		}
		EXPECT_EQ(run.output.toStdString(), output);
	}
}
