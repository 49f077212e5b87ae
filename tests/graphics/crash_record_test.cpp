#include "Graphics/widgets/crash_record.h"
#include "core/settings.h"
#include "support/working_folder.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class CrashRecordTest : public ::testing::Test {
protected:
	void SetUp() override {
		ASSERT_TRUE(_folder.valid());
	}

	QString write(const QString &name, int secondsAgo) {
		QDir().mkpath(gWorkingDir + "tdata");
		const auto path = gWorkingDir + "tdata/" + name;
		auto file = QFile(path);
		EXPECT_TRUE(file.open(QIODevice::WriteOnly));
		file.write("{}");
		file.flush();
		EXPECT_TRUE(file.setFileTime(
			QDateTime::currentDateTimeUtc().addSecs(-secondsAgo),
			QFileDevice::FileModificationTime));
		return QFileInfo(path).absoluteFilePath();
	}

	Tests::WorkingFolder _folder;

};

} // namespace

TEST_F(CrashRecordTest, NoFolderMeansNoCopies) {
	EXPECT_TRUE(Graphics::crashRecordFiles().isEmpty());
	Graphics::clearCrashRecordFiles();
	EXPECT_FALSE(QDir(gWorkingDir + "tdata").exists());
}

TEST_F(CrashRecordTest, ListsRecentCopiesNewestFirstAndClearsThem) {
	const auto older = write("crash_1__a.tavrio", 600);
	const auto newer = write("crash_2_Cable_b.tavrio", 60);
	const auto other = write("working", 30);
	const auto wrongSuffix = write("crash_1__c.json", 30);
	const auto notCrash = write("label.tavrio", 30);
	QDir().mkpath(gWorkingDir + "tdata/crash_dir.tavrio");

	EXPECT_EQ(
		Graphics::crashRecordFiles().join('|').toStdString(),
		QStringList({ newer, older }).join('|').toStdString());

	Graphics::clearCrashRecordFiles();
	EXPECT_TRUE(Graphics::crashRecordFiles().isEmpty());
	EXPECT_FALSE(QFile::exists(older));
	EXPECT_FALSE(QFile::exists(newer));
	for (const auto &kept : { other, wrongSuffix, notCrash }) {
		EXPECT_TRUE(QFile::exists(kept)) << kept.toStdString();
	}
}
