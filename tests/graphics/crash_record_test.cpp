/*
 * Exercises the listing, the clearing and the origin data of crash records, which live in tdata
 * under the working folder. The fixture holds a working folder for each test, and write() plants
 * files there with a chosen age, so that the listing test controls both names and times. The
 * origin test needs no files: it sends a document through text and back.
 */
#include "Storage/crash_record.h"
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
		// Bytes still buffered would be written at close and move the modification time again, so
		// they go out before it is set.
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
	// Clearing with nothing there must not create the folder either, as the next check shows.
	Graphics::clearCrashRecordFiles();
	EXPECT_FALSE(QDir(gWorkingDir + "tdata").exists());
}

TEST_F(CrashRecordTest, ListsRecentCopiesNewestFirstAndClearsThem) {
	const auto older = write("crash_1__a.tavrio", 600);
	const auto newer = write("crash_2_Cable_b.tavrio", 60);
	// The three files that must stay out are 30 seconds old, younger than both copies, so a
	// listing that let one in would show it first. The first has neither the prefix nor the
	// suffix, the other two have one of them each.
	const auto other = write("working", 30);
	const auto wrongSuffix = write("crash_1__c.json", 30);
	const auto notCrash = write("label.tavrio", 30);
	// Right by name but a folder, so a match on the name alone would list it.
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

// A copy says whose label it holds; what it names is taken only as a
// template document's absolute path, and the document read back from it
// carries no trace of the record.
TEST_F(CrashRecordTest, OriginRoundTripsAndTakesOnlyTemplatePaths) {
	const auto document = json11::Json::object{
		{ "size", json11::Json::object{ { "width", 40 } } },
		{ "layers", json11::Json::array{} },
	};
	// The second path comes back with x/.. resolved and its upper-case suffix accepted; a relative
	// path and a file of another type come back empty.
	const struct {
		QString path;
		QString taken;
	} cases[] = {
		{ "/home/u/anchor_a.tavrio", "/home/u/anchor_a.tavrio" },
		{ "/home/u/x/../Report.JSON", "/home/u/Report.JSON" },
		{ "anchor_a.tavrio", QString() },
		{ "/home/u/.bashrc", QString() },
		{ QString(), QString() },
	};
	for (const auto &entry : cases) {
		SCOPED_TRACE(entry.path.toStdString());
		const auto recorded = Graphics::withCrashRecordOrigin(
			document,
			{ "anchor_a", entry.path, entry.path });
		auto error = std::string();
		const auto read = json11::Json::parse(recorded.dump(), error);
		const auto origin = Graphics::crashRecordOrigin(read);
		EXPECT_EQ(origin.templateName, "anchor_a");
		EXPECT_EQ(origin.linkedFilePath, entry.taken);
		EXPECT_EQ(origin.localDocumentPath, entry.taken);
		EXPECT_EQ(
			Graphics::withoutCrashRecordOrigin(read).dump(),
			json11::Json(document).dump());
	}
	// A document without a record reads as no origin and stays as it is.
	const auto plain = json11::Json(document);
	EXPECT_TRUE(Graphics::crashRecordOrigin(plain).templateName.isEmpty());
	EXPECT_EQ(Graphics::withoutCrashRecordOrigin(plain).dump(), plain.dump());
}

TEST_F(CrashRecordTest, KeptNoteGoesWithTheClearedCopies) {
	write("crash_1__a.tavrio", 60);
	EXPECT_FALSE(Graphics::crashRecordsKept());
	Graphics::markCrashRecordsKept();
	Graphics::finishCrashRecordWrites();
	EXPECT_TRUE(Graphics::crashRecordsKept());
	Graphics::clearCrashRecordFiles();
	EXPECT_FALSE(Graphics::crashRecordsKept());
	EXPECT_TRUE(Graphics::crashRecordFiles().isEmpty());
}
