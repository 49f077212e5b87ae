/*
 * Exercises the enciphered SQLite store: its path and key, table layout, column upgrades, record
 * bindings, queries, transactions and failures. Most tests open their own file in a temporary
 * folder that lives as long as the fixture, and collect Qt messages to check what was logged. Some
 * first prepare a file through a bare connection, close it by leaving a scope, and then open it
 * through the database class. The last test uses the process-wide instance, which other tests may
 * already have opened, so it clears the table it needs before counting rows.
 */
#include "Database/dao.h"
#include "Database/database.h"
#include "Database/sql_layer.h"
#include "core/settings.h"
#include "support/qt_messages.h"
#include "support/shared_database.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <unistd.h>

namespace {

using namespace Database;
using Sql::Col;

class DatabaseTest : public ::testing::Test {
protected:
	void SetUp() override {
		// A fatal failure here makes GoogleTest skip the test body, so no test runs without a
		// folder.
		ASSERT_TRUE(_dir.isValid());
		::Database::Database::InstallErrorTrace();
	}

	[[nodiscard]] QString path(const QString &name = "editor.db") const {
		return _dir.path() + "/" + name;
	}
	[[nodiscard]] std::vector<Tests::QtMessage> messages() const {
		return _messages.all();
	}
	// A file that cannot be opened reads as empty bytes, the same as an empty file. Callers that
	// need it to exist check that separately.
	[[nodiscard]] static QByteArray ReadAll(const QString &path) {
		auto file = QFile(path);
		return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
	}

	QTemporaryDir _dir;
	Tests::QtMessages _messages;

};

// Every text member of a record set to one value through its binding.
class TextRow final : public Sql::Row {
public:
	// Poses as a result row that has a value for every column, so a binding can fill a record
	// without a database.
	explicit TextRow(std::string text) : _text(std::move(text)) {
	}
	bool isNull(int) const override {
		return false;
	}
	// The number depends on the column: column 3 yields 1003. Two columns swapped by a binding
	// would then differ after the round trip.
	int64 integer(int index) const override {
		return 1000 + index;
	}
	// A quarter has an exact binary form, so the value can be compared for equality after being
	// stored.
	double real(int index) const override {
		return index + 0.25;
	}
	std::string text(int) const override {
		return _text;
	}

private:
	std::string _text;

};

template <typename Record>
Record Filled(const std::string &text) {
	auto result = Record();
	const auto row = TextRow(text);
	const auto &columns = Record::getObjectRelationBinding().columns();
	// One counter serves as both binding position and row position, which works because the fake
	// row has no column order of its own.
	for (auto i = 0; i != int(columns.size()); ++i) {
		columns[i].set(result, row, i);
	}
	return result;
}

template <typename Record>
void ExpectSameColumns(const Record &a, const Record &b) {
	// Compares through the bindings, so a new column is covered without touching this helper, and
	// a mismatch is reported by column name.
	for (const auto &column : Record::getObjectRelationBinding().columns()) {
		EXPECT_TRUE(column.get(a) == column.get(b)) << column.name;
	}
}

template <typename Record>
void RoundTripNastyText(Sql::Connection &db, const char *table) {
	// The explicit length of 10 is needed for the second text: built from a plain literal, the
	// string would end at the zero byte after three characters.
	const auto texts = {
		std::string("it's \"quoted\"; DROP TABLE label; --"),
		std::string("nul\0inside", 10),
		std::string("emoji \xF0\x9F\x8F\xB7\xEF\xB8\x8F \xE4\xB8\xAD"),
		std::string(100000, 'x'),
	};
	for (const auto &text : texts) {
		// Clearing the table keeps each pass to a single row and avoids a key clash, since every
		// pass uses the same generated integers.
		ASSERT_TRUE(db.deleteObjects(table));
		auto record = Filled<Record>(text);
		ASSERT_TRUE(db.insertObject(table, record)) << table;
		const auto all = db.getAllObjects<Record>(table);
		ASSERT_EQ(all.size(), 1u) << table;
		ExpectSameColumns(all.front(), record);
	}
}

TEST(DatabasePathTest, OneSlashBeforeTheFileWithOrWithoutTrailingSlash) {
	const struct {
		QString workingDir;
		QString path;
	} cases[] = {
		{ "/home/u/work/", "/home/u/work/Tavrio/db/editor.db" },
		{ "/home/u/work", "/home/u/work/Tavrio/db/editor.db" },
		{ "/home/u/work\\", "/home/u/work\\/Tavrio/db/editor.db" },
	};
	for (const auto &[workingDir, expected] : cases) {
		// The namespace and the class have the same name, and the namespace is also imported, so
		// the full path from the global scope avoids an ambiguous lookup.
		EXPECT_EQ(::Database::Database::PathFor(workingDir), expected);
	}
}

// An unset variable and an empty one both lead to the default. The variable is removed again at
// the end because the environment is shared by the whole test process.
TEST(DatabaseKeyTest, SettingDefaultsToTheShippedKey) {
	qunsetenv("TAVRIO_LOCAL_DATABASE_KEY");
	EXPECT_EQ(::Database::Database::KeySetting(), QByteArray("qultrabe"));
	qputenv("TAVRIO_LOCAL_DATABASE_KEY", "another1");
	EXPECT_EQ(::Database::Database::KeySetting(), QByteArray("another1"));
	qputenv("TAVRIO_LOCAL_DATABASE_KEY", "");
	EXPECT_EQ(::Database::Database::KeySetting(), QByteArray("qultrabe"));
	qunsetenv("TAVRIO_LOCAL_DATABASE_KEY");
}

TEST_F(DatabaseTest, OpenCreatesMissingFoldersAndAnEncipheredFile) {
	// Neither folder a nor b exists yet, so opening has to create the entire chain of folders.
	const auto file = ::Database::Database::PathFor(_dir.path() + "/a/b");
	{
		auto db = ::Database::Database::Open(file, "qultrabe");
		auto row = Dao::Label();
		row.labelId = "1";
		row.labelName = "plain text marker";
		ASSERT_TRUE(db->insertObject("label", row));
	}
	ASSERT_TRUE(QFile::exists(file));
	// The connection was closed with the scope above. Reading earlier could miss rows that were
	// still in the write-ahead log.
	const auto bytes = ReadAll(file);
	EXPECT_FALSE(bytes.startsWith("SQLite format 3"));
	EXPECT_FALSE(bytes.contains("plain text marker"));
	// The file is made of whole 4096-byte pages, even though its contents are enciphered.
	EXPECT_EQ(bytes.size() % 4096, 0);

	auto again = ::Database::Database::Open(file, "qultrabe");
	const auto rows = again->getAllObjects<Dao::Label>("label");
	ASSERT_EQ(rows.size(), 1u);
	EXPECT_EQ(rows.front().labelName, "plain text marker");

	// Commits append to a write-ahead log and sync only at checkpoints.
	const auto pragma = [&](const char *name) {
		auto result = std::string();
		EXPECT_TRUE(again->query(
			std::string("PRAGMA ") + name,
			{},
			[&](const Sql::Row &row) { result = row.text(0); }));
		return result;
	};
	EXPECT_EQ(pragma("journal_mode"), "wal");
	// SQLite reports this setting as a number, and 1 stands for NORMAL.
	EXPECT_EQ(pragma("synchronous"), "1");
}

TEST_F(DatabaseTest, TablesHaveTheirColumnsInOrderWithTypesAndKeys) {
	auto db = ::Database::Database::Open(path(), "qultrabe");
	// Flattens a table into one line of name, type, key mark and default, each entry ending in a
	// comma and a space. One string comparison then covers order as well as content, and the
	// expected texts need that trailing separator.
	const auto columns = [&](const std::string &table) {
		auto result = std::string();
		for (const auto &info : db->tableInfo(table)) {
			result += info.name + " " + info.type;
			if (info.primaryKey) {
				result += " PK";
			}
			if (info.defaultValue) {
				result += " DEFAULT " + *info.defaultValue;
			}
			result += ", ";
		}
		return result;
	};
	// AUTOINCREMENT does not appear in the column info, so it is looked for in the stored CREATE
	// statement. A missing table gives an empty string here.
	const auto createSql = [&](const std::string &table) {
		const auto values = db->getColumn(
			"sqlite_master",
			"sql",
			Col("name") == table);
		return values.empty() ? std::string() : std::get<std::string>(values[0]);
	};
	const struct {
		const char *table;
		const char *columns;
		bool autoIncrement;
	} cases[] = {
		{ "label", "labelId TEXT PK, typeId INTEGER, labelType INTEGER, "
			"editTop REAL, editBottom REAL, editLeft REAL, editRight REAL, "
			"direction INTEGER, printBackground INTEGER, width TEXT, "
			"height TEXT, labelSize TEXT, labelName TEXT, templateName TEXT, "
			"machineType TEXT, languageType TEXT, previewUrl TEXT, "
			"previewLocalPath TEXT, isCustom INTEGER, "
			"sceneType TEXT DEFAULT '', elementSelectColor TEXT DEFAULT '', ",
			false },
		{ "template", "templateId TEXT PK, templateName TEXT, "
			"previewFile TEXT, excelFile TEXT, json TEXT, machineType TEXT, "
			"labelName TEXT, labelSize TEXT, usedTime INTEGER, "
			"height INTEGER, width INTEGER, labelId TEXT, direction INTEGER, "
			"editLeft INTEGER, editTop INTEGER, editRight INTEGER, "
			"editBottom INTEGER, ",
			false },
		{ "machine_type", "typeId INTEGER PK, typeName TEXT, "
			"serialNumberPrefix TEXT, consumableMatchStatus INTEGER, "
			"imageUrl TEXT, ",
			false },
		{ "remote_font", "fontID INTEGER PK, fontName TEXT, "
			"fontSavedName TEXT, fontDatabaseName TEXT, fontUrl TEXT, ",
			false },
		{ "excelRecord", "id INTEGER PK, dt INTEGER, rFileName TEXT, "
			"rFileUrl TEXT, rOssPath TEXT, rFileId INTEGER, lFileName TEXT, "
			"lFileUrl TEXT, userId INTEGER, ",
			true },
		{ "templateRecord", "id INTEGER PK, cdt INTEGER, udt INTEGER, "
			"labelid INTEGER, labelType INTEGER, width INTEGER, "
			"height INTEGER, labelSize TEXT, templateName TEXT, "
			"isExcel INTEGER, image TEXT, json TEXT, excelPath TEXT, "
			"msgKey TEXT, labelName TEXT, ",
			true },
		{ "recentlyUsed", "id INTEGER PK, templateId INTEGER, cdt INTEGER, "
			"udt INTEGER, labelSize TEXT, templateName TEXT, "
			"isCloud INTEGER, isCustom INTEGER, isExcel INTEGER, "
			"labelType INTEGER, image TEXT, msgKey TEXT, userId INTEGER, "
			"labelName TEXT, ",
			true },
		{ "eventTrackingRecord", "id INTEGER PK, cEventType TEXT, "
			"cEventTypeName TEXT, cLanguage TEXT, cSystem TEXT, "
			"cModel TEXT, cValue TEXT, cElement TEXT, cType TEXT, "
			"cNumber INTEGER, cTime TEXT, ",
			true },
	};
	for (const auto &[table, expected, autoIncrement] : cases) {
		EXPECT_EQ(columns(table), expected) << table;
		EXPECT_EQ(
			createSql(table).find("AUTOINCREMENT") != std::string::npos,
			autoIncrement) << table;
	}
	// One index of our own, on the usage events, and it adds no column.
	const auto indexes = db->getColumn(
		"sqlite_master",
		"sql",
		(Col("type") == std::string("index"))
			&& (Col("sql") != std::string()));
	ASSERT_EQ(indexes.size(), 1u);
	EXPECT_EQ(
		std::get<std::string>(indexes[0]),
		"CREATE INDEX \"eventTrackingRecord_event\" ON "
		"\"eventTrackingRecord\"(\"cTime\", \"cEventType\", \"cValue\")");
}

TEST_F(DatabaseTest, OldLabelTableGainsNewColumnsThatReadEmpty) {
	{
		// A bare connection is used because opening through the database class would already
		// create the full table.
		auto db = Sql::Connection(path(), "qultrabe");
		ASSERT_TRUE(db.execute(
			"CREATE TABLE label(labelId TEXT PRIMARY KEY, labelName TEXT)",
			{}));
		ASSERT_TRUE(db.execute(
			"INSERT INTO label(labelId, labelName) VALUES('7', 'old')",
			{}));
	}
	auto db = ::Database::Database::Open(path(), "qultrabe");
	auto names = std::vector<std::string>();
	for (const auto &info : db->tableInfo("label")) {
		names.push_back(info.name);
	}
	// The old table had two columns, so 19 are added to reach 21. The two newest must come last,
	// as in a freshly created table.
	EXPECT_EQ(names.size(), 21u);
	EXPECT_EQ(names[names.size() - 2], "sceneType");
	EXPECT_EQ(names.back(), "elementSelectColor");

	for (const auto column : { "sceneType", "elementSelectColor" }) {
		const auto values = db->getColumn("label", column);
		ASSERT_EQ(values.size(), 1u);
		// These two columns have an empty-string default, which also applies to rows from before
		// the upgrade. The stored value is therefore an empty text, not NULL.
		EXPECT_TRUE(values[0] == Sql::Value(std::string())) << column;
	}
	const auto rows = db->getAllObjects<Dao::Label>("label");
	ASSERT_EQ(rows.size(), 1u);
	EXPECT_EQ(rows[0].labelName, "old");
	// The other added columns have no default and hold NULL in the old row, which the bindings
	// read as zero or false.
	EXPECT_EQ(rows[0].typeId, 0);
	EXPECT_EQ(rows[0].editTop, 0.);
	EXPECT_FALSE(rows[0].isCustom);
}

TEST_F(DatabaseTest, NullReadsAsZeroFalseAndUnchangedText) {
	auto db = ::Database::Database::Open(path(), "qultrabe");
	// Columns left out of the statement are NULL as well, which is why cdt can be checked below
	// without being named here.
	ASSERT_TRUE(db->execute(
		"INSERT INTO recentlyUsed(id, templateId, labelName, isCloud)"
		" VALUES(5, NULL, NULL, NULL)",
		{}));
	const auto rows = db->getAllObjects<Dao::RecentlyUsed>("recentlyUsed");
	ASSERT_EQ(rows.size(), 1u);
	EXPECT_EQ(rows[0].id, 5u);
	EXPECT_EQ(rows[0].templateId, 0u);
	EXPECT_EQ(rows[0].cdt, 0);
	EXPECT_FALSE(rows[0].isCloud);
	EXPECT_EQ(rows[0].labelName, "");

	// A text member that was set before the read keeps its value.
	auto kept = Dao::RecentlyUsed();
	kept.labelName = "kept";
	kept.templateId = 9;
	const auto &columns
		= Dao::RecentlyUsed::getObjectRelationBinding().columns();
	db->query("SELECT labelName, templateId FROM recentlyUsed", {}, [&](
			const Sql::Row &row) {
		// The first number is the position in the binding list, where labelName is 13 and
		// templateId is 1. The last is the position in this SELECT, so the two need not match.
		columns[13].set(kept, row, 0);
		columns[1].set(kept, row, 1);
	});
	EXPECT_EQ(kept.labelName, "kept");
	// NULL acts differently by type: the number falls from 9 back to 0, while the text above is
	// left as it was.
	EXPECT_EQ(kept.templateId, 0u);
}

TEST_F(DatabaseTest, EveryTextColumnKeepsQuotesNulsEmojiAndLongText) {
	auto db = ::Database::Database::Open(path(), "qultrabe");
	RoundTripNastyText<Dao::Label>(*db, "label");
	RoundTripNastyText<Dao::Template>(*db, "template");
	RoundTripNastyText<Dao::MachineType>(*db, "machine_type");
	RoundTripNastyText<Dao::RemoteFont>(*db, "remote_font");
	RoundTripNastyText<Dao::ExcelRecord>(*db, "excelRecord");
	RoundTripNastyText<Dao::TemplateRecord>(*db, "templateRecord");
	RoundTripNastyText<Dao::RecentlyUsed>(*db, "recentlyUsed");
	RoundTripNastyText<Dao::EventTrackingRecord>(*db, "eventTrackingRecord");
	// One of the texts contains a DROP TABLE statement. The label table still having its 21
	// columns shows that it was stored as data and never executed.
	EXPECT_EQ(db->tableInfo("label").size(), 21u);
}

TEST_F(DatabaseTest, UserTextInConditionsIsBoundNotSpliced) {
	auto db = ::Database::Database::Open(path(), "qultrabe");
	auto label = Dao::Label();
	label.labelId = "1";
	label.labelName = "a";
	ASSERT_TRUE(db->insertObject("label", label));
	// Pasted into the SQL, this text would turn the condition into one that is true for every row:
	// the select would return the label and the delete would remove it.
	const auto hostile = std::string("x' OR '1'='1");
	EXPECT_TRUE(db->getAllObjects<Dao::Label>(
		"label",
		Col("labelName") == hostile).empty());
	EXPECT_TRUE(db->deleteObjects("label", Col("labelName") == hostile));
	EXPECT_EQ(db->getAllObjects<Dao::Label>("label").size(), 1u);

	label.labelName = hostile;
	// The id is unchanged, so this replaces the existing row instead of adding a second one.
	ASSERT_TRUE(db->insertOrReplaceObject("label", label));
	const auto found = db->getFirstObject<Dao::Label>(
		"label",
		Col("labelName") == hostile);
	ASSERT_TRUE(found.has_value());
	EXPECT_EQ(found->labelId, "1");
}

TEST_F(DatabaseTest, AutomaticKeysUpdatesOrderingAndTransactions) {
	auto db = ::Database::Database::Open(path(), "qultrabe");
	auto records = std::vector<Dao::EventTrackingRecord>(3);
	for (auto i = 0; i != 3; ++i) {
		// Asks the database to choose the key. The insert writes the chosen id back into each
		// record, which is why the vector is not const.
		records[i].isAutoIncrement = true;
		records[i].cValue = "v" + std::to_string(i);
		records[i].cNumber = 3 - i;
	}
	ASSERT_TRUE(db->insertObjects("eventTrackingRecord", records));
	EXPECT_EQ(records[0].lastInsertedRowID, 1);
	EXPECT_EQ(records[2].lastInsertedRowID, 3);

	// By cNumber the order is v2, v1, v0 with the values 1, 2 and 3. Skipping one and taking at
	// most two leaves v1 and v0.
	const auto ordered = db->getAllObjects<Dao::EventTrackingRecord>(
		"eventTrackingRecord",
		Col("id").in({ 1, 2, 3 }),
		{ { "cNumber", Sql::Order::Ascending } },
		2,
		1);
	ASSERT_EQ(ordered.size(), 2u);
	EXPECT_EQ(ordered[0].cValue, "v1");
	EXPECT_EQ(ordered[1].cValue, "v0");

	auto changed = records[1];
	changed.cValue = "changed";
	ASSERT_TRUE(db->updateObject(
		"eventTrackingRecord",
		changed,
		Col("id") == int64(2)));
	// Changes a single column of the same row; the text written by the whole-record update just
	// before must survive it.
	ASSERT_TRUE(db->updateRows(
		"eventTrackingRecord",
		{ { "cNumber", int64(40) } },
		Col("id") == int64(2)));
	const auto second = db->getFirstObject<Dao::EventTrackingRecord>(
		"eventTrackingRecord",
		Col("id") == int64(2));
	ASSERT_TRUE(second.has_value());
	// The key stays 2 although the whole record was written over the row.
	EXPECT_EQ(second->id, 2);
	EXPECT_EQ(second->cValue, "changed");
	EXPECT_EQ(second->cNumber, 40);

	// A failed transaction leaves nothing behind.
	EXPECT_FALSE(db->runTransaction([&] {
		EXPECT_TRUE(db->deleteObjects("eventTrackingRecord"));
		return false;
	}));
	EXPECT_EQ(
		db->getAllObjects<Dao::EventTrackingRecord>("eventTrackingRecord").size(),
		3u);
}

TEST_F(DatabaseTest, WrongKeyOrForeignFileIsLoggedEmptyAndUntouched) {
	const auto otherKey = path("other-key.db");
	{
		auto db = ::Database::Database::Open(otherKey, "another1");
		auto font = Dao::RemoteFont();
		font.fontID = 3;
		ASSERT_TRUE(db->insertObject("remote_font", font));
	}
	const auto plain = path("plain.db");
	{
		// An empty key leaves the pages in the clear: a plain SQLite file.
		auto db = Sql::Connection(plain, QByteArray());
		ASSERT_TRUE(db.execute("CREATE TABLE remote_font(fontID INTEGER)", {}));
		ASSERT_TRUE(db.execute("INSERT INTO remote_font VALUES(3)", {}));
	}
	ASSERT_TRUE(ReadAll(plain).startsWith("SQLite format 3"));
	const auto text = path("text.db");
	{
		auto file = QFile(text);
		ASSERT_TRUE(file.open(QIODevice::WriteOnly));
		// Two pages' worth of bytes that are no database, so the size alone does not give the file
		// away.
		file.write(QByteArray(8192, 'z'));
	}

	for (const auto &file : { otherKey, plain, text }) {
		_messages.clear();
		// Taken before opening, so that even a change made by the open itself would show in the
		// comparison.
		const auto before = ReadAll(file);
		auto db = ::Database::Database::Open(file, "qultrabe");
		EXPECT_TRUE(db->getAllObjects<Dao::RemoteFont>("remote_font").empty());
		auto font = Dao::RemoteFont();
		font.fontID = 4;
		EXPECT_FALSE(db->insertObject("remote_font", font));
		// Closes the connection before the file is compared, so anything still waiting to be
		// written on close would be caught too.
		db.reset();
		EXPECT_EQ(ReadAll(file), before) << file.toStdString();

		auto fatal = 0;
		for (const auto &message : messages()) {
			// The key must stay out of the messages at every level, not just the critical ones.
			EXPECT_FALSE(message.text.contains("qultrabe"));
			if (message.type == QtCriticalMsg) {
				EXPECT_TRUE(message.text.startsWith("WCDB fatal error: "))
					<< message.text.toStdString();
				++fatal;
			}
		}
		EXPECT_GT(fatal, 0) << file.toStdString();
	}
}

// The start tells the user about a file it cannot use; such a file gets
// no table statements.
TEST_F(DatabaseTest, UsableOnlyWhenTheFileTakesReadsAndWrites) {
	(void)::Database::Database::Open(path("own.db"), "qultrabe");
	(void)::Database::Database::Open(path("other.db"), "another1");
	{
		auto file = QFile(path("text.db"));
		ASSERT_TRUE(file.open(QIODevice::WriteOnly));
		file.write(QByteArray(8192, 'z'));
	}
	const struct {
		const char *name;
		QString path;
		// Defaults to false, so the cases that leave it out are the ones expected to be refused.
		bool usable = false;
	} cases[] = {
		{ "new file", path("new/editor.db"), true },
		{ "its own file", path("own.db"), true },
		{ "another key", path("other.db") },
		{ "no database", path("text.db") },
		{ "a folder nobody can write", "/proc/tavrio/editor.db" },
	};
	for (const auto &entry : cases) {
		SCOPED_TRACE(entry.name);
		_messages.clear();
		// Starts at the opposite of the expected value, so the check fails if opening never writes
		// to the flag.
		auto usable = !entry.usable;
		auto db = ::Database::Database::Open(entry.path, "qultrabe", &usable);
		EXPECT_EQ(usable, entry.usable);
		if (entry.usable) {
			// Open returns a usable handle whose tables already exist, so a caller needs no
			// separate setup step.
			EXPECT_FALSE(db->tableInfo("templateRecord").empty());
			continue;
		}
		// A refused file must not produce any message about a CREATE statement, because table
		// creation is not attempted on it.
		for (const auto &message : messages()) {
			EXPECT_FALSE(message.text.contains("CREATE")) << message.text.toStdString();
		}
	}
}

TEST_F(DatabaseTest, OtherFailuresAreLoggedAtDebugLevel) {
	auto db = ::Database::Database::Open(path(), "qultrabe");
	EXPECT_TRUE(db->getAllObjects<Dao::Label>("no_such_table").empty());
	const auto all = messages();
	ASSERT_FALSE(all.empty());
	// A mistake in a single query, such as an unknown table, is reported at debug level, unlike a
	// file that cannot be read, which is critical.
	EXPECT_EQ(all.back().type, QtDebugMsg);
	EXPECT_TRUE(all.back().text.contains("no_such_table"));
}

TEST_F(DatabaseTest, FullDiskFailsTheWriteAndKeepsEarlierRows) {
	auto db = ::Database::Database::Open(path(), "qultrabe");
	auto font = Dao::RemoteFont();
	font.fontID = 1;
	ASSERT_TRUE(db->insertObject("remote_font", font));
	ASSERT_TRUE(db->query("PRAGMA max_page_count = 12", {}, [](
		const Sql::Row &) {}));
	font.fontID = 2;
	// This text needs about 49 pages of 4096 bytes, far more than the limit leaves room for, so
	// the insert runs out of space partway.
	font.fontName = std::string(200000, 'f');
	EXPECT_FALSE(db->insertObject("remote_font", font));
	// The failed insert leaves no partial row, and the row stored before the limit was set can
	// still be read.
	const auto rows = db->getAllObjects<Dao::RemoteFont>("remote_font");
	ASSERT_EQ(rows.size(), 1u);
	EXPECT_EQ(rows[0].fontID, 1);
}

TEST_F(DatabaseTest, ReadOnlyFileReadsButRefusesWrites) {
	// The superuser can write whatever the file mode says, so the refusal could not be observed.
	if (geteuid() == 0) {
		GTEST_SKIP() << "file modes do not bind the superuser";
	}
	{
		auto db = ::Database::Database::Open(path(), "qultrabe");
		auto type = Dao::MachineType();
		type.typeId = 1;
		ASSERT_TRUE(db->insertObject("machine_type", type));
	}
	ASSERT_TRUE(QFile::setPermissions(path(), QFileDevice::ReadOwner));
	auto usable = true;
	auto db = ::Database::Database::Open(path(), "qultrabe", &usable);
	// A file that can be read but not written counts as unusable, yet the returned handle still
	// serves reads.
	EXPECT_FALSE(usable);
	EXPECT_EQ(db->getAllObjects<Dao::MachineType>("machine_type").size(), 1u);
	auto type = Dao::MachineType();
	type.typeId = 2;
	EXPECT_FALSE(db->insertObject("machine_type", type));
	EXPECT_EQ(db->getAllObjects<Dao::MachineType>("machine_type").size(), 1u);
}

TEST_F(DatabaseTest, ExtraColumnsInTheFileAreLeftAlone) {
	{
		auto db = Sql::Connection(path(), "qultrabe");
		// The extra column sits between two known ones, so code that relied on column positions in
		// the file would mix them up.
		ASSERT_TRUE(db.execute(
			"CREATE TABLE machine_type(typeId INTEGER PRIMARY KEY,"
			" extra TEXT NOT NULL DEFAULT 'x', typeName TEXT)",
			{}));
	}
	auto db = ::Database::Database::Open(path(), "qultrabe");
	auto type = Dao::MachineType();
	type.typeId = 8;
	type.imageUrl = "u";
	// The insert does not mention the extra column, so SQLite fills in its default; otherwise NOT
	// NULL would reject the row. The image address goes into a column that opening had to add.
	ASSERT_TRUE(db->insertOrReplaceObject("machine_type", type));
	const auto rows = db->getAllObjects<Dao::MachineType>("machine_type");
	ASSERT_EQ(rows.size(), 1u);
	EXPECT_EQ(rows[0].imageUrl, "u");
	EXPECT_TRUE(db->getColumn("machine_type", "extra")[0]
		== Sql::Value(std::string("x")));
}

TEST_F(DatabaseTest, InstanceOpensOnceAcrossThreadsAndStaysConsistent) {
	// Other tests of this run share the instance; whichever test comes
	// first opens it under the shared folder.
	if (!::Database::Database::OpenCount()) {
		gWorkingDir = Tests::SharedWorkingDir();
	}
	auto first = (::Database::Database*)nullptr;
	auto second = (::Database::Database*)nullptr;
	auto go = std::atomic<bool>(false);
	auto a = std::thread([&] {
		// Both threads spin on the flag, so they ask for the instance at nearly the same moment
		// and a race in its creation has a chance to show.
		while (!go) {
		}
		first = &::Database::Database::instance();
	});
	auto b = std::thread([&] {
		while (!go) {
		}
		second = &::Database::Database::instance();
	});
	go = true;
	a.join();
	b.join();
	// Fatal on mismatch, because the pointer is dereferenced further down.
	ASSERT_EQ(first, second);
	EXPECT_EQ(::Database::Database::OpenCount(), 1);
	EXPECT_EQ(&::Database::Database::instance(), first);
	EXPECT_EQ(::Database::Database::OpenCount(), 1);
	EXPECT_TRUE(QFile::exists(
		Tests::SharedWorkingDir() + "Tavrio/db/editor.db"));

	// A worker inserts batches while this thread reads: every read sees
	// whole batches, each row complete.
	auto &db = first->handle();
	// The instance may hold events from other tests, which would upset the batch counts below.
	ASSERT_TRUE(db.deleteObjects("eventTrackingRecord"));
	constexpr auto kBatches = 50;
	constexpr auto kBatch = 4;
	auto done = std::atomic<bool>(false);
	auto worker = std::thread([&] {
		for (auto i = 0; i != kBatches; ++i) {
			auto batch = std::vector<Dao::EventTrackingRecord>(kBatch);
			for (auto &record : batch) {
				record.isAutoIncrement = true;
				record.cValue = "batch" + std::to_string(i);
				record.cNumber = i;
			}
			EXPECT_TRUE(db.insertObjects("eventTrackingRecord", batch));
		}
		done = true;
	});
	auto seen = size_t(0);
	auto last = false;
	while (!last) {
		// The flag has to be read before the rows. If it were read afterwards, a batch stored
		// between the read and the check could be missed, and the last pass would count fewer than
		// 50 * 4 = 200 rows.
		last = done;
		const auto rows = db.getAllObjects<Dao::EventTrackingRecord>(
			"eventTrackingRecord");
		EXPECT_GE(rows.size(), seen);
		// A count that is not a multiple of four would mean that part of a batch had become
		// visible.
		EXPECT_EQ(rows.size() % kBatch, 0u);
		for (const auto &row : rows) {
			// The text and the number were derived from the same counter, so a row that mixed two
			// writes would not match.
			EXPECT_EQ(row.cValue, "batch" + std::to_string(row.cNumber));
		}
		seen = rows.size();
	}
	worker.join();
	EXPECT_EQ(seen, size_t(kBatches * kBatch));
}

} // namespace
