#include <gtest/gtest.h>

#include <QtCore/QProcess>

// The helper destroys its own application object with work pending.
TEST(Shutdown, PendingAndLateWorkIsFreedNotRun) {
	auto process = QProcess();
	process.setProcessChannelMode(QProcess::MergedChannels);
	process.start(QString(TAVRIO_BIN_DIR) + "/crl_shutdown_helper", QStringList());
	ASSERT_TRUE(process.waitForFinished(60000));
	// A sanitizer's report ends the helper with its own status.
	const auto output = QString::fromUtf8(process.readAll());
	EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
	EXPECT_EQ(process.exitCode(), 0) << output.toStdString();

	const auto lines = output.split('\n');

	// One task, posted before the application object existed, ran; all
	// six, run or not, were freed by the time it went; the late one was
	// freed at once.
	EXPECT_TRUE(lines.contains("pending: ran 1, freed 6")) << lines.join('|').toStdString();
	EXPECT_TRUE(lines.contains("late: ran 1, freed 7")) << lines.join('|').toStdString();

	// A concurrent shot waiting when the application went was dropped
	// with the receiver thread; shots scheduled while it closed down or
	// afterwards and an invocation posted afterwards were destroyed at
	// once.
	const auto expected = QStringList{
		"early: ran 0",
		"early: ran 1 after events",
		"waiting: active 1",
		"closing shot: active 0, runner calls 0",
		"waiting: active 0",
		"late shot: active 0, runner calls 0",
		"invoke: ran 1, freed 8",
	};
	for (const auto &line : expected) {
		EXPECT_TRUE(lines.contains(line)) << line.toStdString() << " in "
			<< lines.join('|').toStdString();
	}
}
