/*
 * Tests the history of imported Excel files, a Base64-encoded JSON text whose entries pair the
 * path of a copy with a display name. Constructing a `DataImport` reads the file and changes write
 * it back, so the tests change one instance and construct another to see what was stored.
 * Callbacks come later through the event loop unless the caller asks for an immediate report. The
 * fixture points the global working folder at a temporary one, so the real history isn't touched.
 */
#include "Data/data_import.h"

#include "core/settings.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// An upper limit for waiting that is used up only when a condition never holds.
constexpr auto kWaitMs = 10000;

class DataImportTest : public ::testing::Test {
protected:
	void SetUp() override {
		ASSERT_TRUE(_dir.isValid());
		_savedWorkingDir = gWorkingDir;
		// Paths are joined to the global by plain concatenation, so it has to end with a slash.
		gWorkingDir = _dir.path() + '/';
		// This also creates the Tavrio folder above it, where the history file itself goes.
		ASSERT_TRUE(QDir().mkpath(excelFolder()));
	}
	void TearDown() override {
		gWorkingDir = _savedWorkingDir;
	}

	[[nodiscard]] QString historyFile() const {
		return gWorkingDir + "Tavrio/DataHistory";
	}
	[[nodiscard]] QString excelFolder() const {
		return gWorkingDir + "Tavrio/File/Excel";
	}
	// The tests look at whether a copy exists and not at what it holds, so two bytes are enough.
	[[nodiscard]] QString copy(const QString &name) const {
		const auto result = excelFolder() + '/' + name;
		auto file = QFile(result);
		EXPECT_TRUE(file.open(QIODevice::WriteOnly));
		file.write("PK");
		return result;
	}
	// A missing file and an empty one both give an empty array, so tests that care check for
	// existence separately.
	[[nodiscard]] QByteArray historyBytes() const {
		auto file = QFile(historyFile());
		return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
	}
	[[nodiscard]] QString historyText() const {
		return QString::fromUtf8(QByteArray::fromBase64(historyBytes()));
	}
	// Writes the bytes as they are, without Base64, so the caller decides whether the history is
	// encoded, plain or damaged.
	void writeHistoryBytes(const QByteArray &bytes) const {
		auto file = QFile(historyFile());
		ASSERT_TRUE(file.open(QIODevice::WriteOnly));
		file.write(bytes);
	}

	QTemporaryDir _dir;
	QString _savedWorkingDir;

};

// Runs the event loop until `done` holds or a generous time passes.
template <typename Condition>
[[nodiscard]] bool WaitFor(Condition done) {
	const auto deadline = QDeadlineTimer(kWaitMs);
	while (!done() && !deadline.hasExpired()) {
		QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
	}
	// Asks once more, since the last round of events may have met the condition just as the time
	// ran out.
	return done();
}

// Runs the loop for the full time, for checks that something does not happen.
void SpinFor(int ms) {
	const auto deadline = QDeadlineTimer(ms);
	while (!deadline.hasExpired()) {
		QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
	}
}

[[nodiscard]] QJsonArray Entries(const QStringList &names) {
	auto result = QJsonArray();
	for (const auto &name : names) {
		result.append(QJsonObject{
			{ "File", "/copies/" + name },
			{ "FileName", name },
		});
	}
	return result;
}

TEST_F(DataImportTest, DisplayNamesAvoidClashes) {
	struct Case {
		QStringList existing;
		QString name;
		QString expected;
	};
	// The order of entries matters: book.xlsx followed by book-1.xlsx gives 2, the reverse order
	// gives 3, so the number isn't simply the lowest free one. A lone book-3.xlsx already leads to
	// 4. Names that differ in extension or letter case don't clash, a suffix that isn't a number
	// doesn't count as one, and a full path is first reduced to its file name.
	const auto cases = std::vector<Case>{
		{ {}, "book.xlsx", "book.xlsx" },
		{ { "book.xlsx" }, "book.xlsx", "book-1.xlsx" },
		{ { "book.xlsx", "book-1.xlsx" }, "book.xlsx", "book-2.xlsx" },
		{ { "book-3.xlsx" }, "book.xlsx", "book-4.xlsx" },
		{ { "book-1.xlsx", "book.xlsx" }, "book.xlsx", "book-3.xlsx" },
		{ { "book.xlsx" }, "book.xls", "book.xls" },
		{ { "book.xlsx" }, "Book.xlsx", "Book.xlsx" },
		{ { "a.b.xlsx" }, "a.b.xlsx", "a-1.xlsx" },
		{ { "my-book.xlsx" }, "my-book.xlsx", "my-book.xlsx" },
		{ { "book-abc.xlsx" }, "book.xlsx", "book-1.xlsx" },
		{ { "book" }, "book", "book-1." },
		{ { "book.xlsx" }, "/some/folder/book.xlsx", "book-1.xlsx" },
	};
	for (const auto &entry : cases) {
		auto history = DataImport();
		history.historyArray = Entries(entry.existing);
		EXPECT_EQ(history.renameHistoryFileName(entry.name), entry.expected)
			<< entry.existing.join(',').toStdString()
			<< " + " << entry.name.toStdString();
	}
}

TEST_F(DataImportTest, FirstImportWritesOneEntry) {
	{
		const auto history = DataImport();
		EXPECT_TRUE(history.historyArray.isEmpty());
		// Constructing an instance without a history mustn't create the file; the first change
		// does.
		EXPECT_FALSE(QFile::exists(historyFile()));
	}
	const auto file = copy("0123.xlsx");
	auto reported = QString();
	// The final `true` asks for the report before the call returns, so `reported` is set without
	// running the event loop.
	DataImport().addHistoryFile(
		"/home/user/Book.xlsx",
		file,
		[&](const QString &name) { reported = name; },
		true);
	EXPECT_EQ(reported, "Book.xlsx");

	const auto document = QJsonDocument::fromJson(historyText().toUtf8());
	const auto entries = document.object().value("Data").toArray();
	ASSERT_EQ(entries.size(), 1);
	const auto entry = entries[0].toObject();
	EXPECT_EQ(entry.keys(), (QStringList{ "File", "FileName", "Index", "Time" }));
	EXPECT_EQ(entry.value("File").toString(), file);
	EXPECT_EQ(entry.value("FileName").toString(), "Book.xlsx");
	EXPECT_EQ(entry.value("Index").toInt(), 1);
	EXPECT_TRUE(QDateTime::fromString(
		entry.value("Time").toString(),
		"yyyy/MM/dd HH:mm").isValid());
	EXPECT_TRUE(historyText().startsWith("{\"Data\":[{\"File\":\""))
		<< historyText().toStdString();

	const auto reread = DataImport();
	// Paths are matched exactly: one extra character or an empty path finds no name.
	EXPECT_EQ(reread.readExcelRealName(file), "Book.xlsx");
	EXPECT_EQ(reread.readExcelRealName(file + "x"), QString());
	EXPECT_EQ(reread.readExcelRealName(QString()), QString());
	EXPECT_EQ(reread.getLastHistoryFileName(), "Book.xlsx");
}

TEST_F(DataImportTest, ListsNewestFirstAndNeverRenumbers) {
	auto history = DataImport();
	const auto a = copy("a.xlsx");
	const auto b = copy("b.xlsx");
	const auto c = copy("c.xlsx");
	for (const auto &file : { a, b, c }) {
		history.addHistoryFile(QFileInfo(file).fileName(), file, nullptr, true);
	}
	// Items have the form path|name and run from newest to oldest, the reverse of the stored
	// array.
	EXPECT_EQ(history.initHistoryFileList(), (QStringList{
		c + "|c.xlsx",
		b + "|b.xlsx",
		a + "|a.xlsx",
	}));

	// Indexes count in stored order, so 0 is the oldest entry, a.xlsx, and not the first one
	// listed above. Its copy is deleted along with it.
	history.deleteHistoryFile(0, nullptr);
	EXPECT_FALSE(QFile::exists(a));
	const auto d = copy("d.xlsx");
	history.addHistoryFile("d.xlsx", d, nullptr, true);
	const auto reread = DataImport();
	ASSERT_EQ(reread.historyArray.size(), 3);
	// A new entry gets the current number of entries plus one, and older ones keep theirs. With 1
	// gone, 2 and 3 remain and d also gets 3, so `Index` can't serve as a unique key.
	EXPECT_EQ(reread.historyArray[1].toObject().value("Index").toInt(), 3);
	EXPECT_EQ(reread.historyArray[2].toObject().value("Index").toInt(), 3);
}

TEST_F(DataImportTest, EmptyHistoryHasOneExactText) {
	auto history = DataImport();
	const auto file = copy("one.xlsx");
	history.addHistoryFile("one.xlsx", file, nullptr, true);
	history.deleteHistoryFile(file, nullptr);
	EXPECT_FALSE(QFile::exists(file));
	// The empty text has a space after the colon, unlike the compact form written with entries, so
	// both the text and the bytes are compared exactly.
	EXPECT_EQ(historyText(), "{\"Data\": []}");
	EXPECT_EQ(historyBytes(), QByteArray("{\"Data\": []}").toBase64());

	const auto reread = DataImport();
	EXPECT_TRUE(reread.historyArray.isEmpty());
	EXPECT_TRUE(reread.initHistoryFileList().isEmpty());
	EXPECT_EQ(reread.getLastHistoryFileName(), QString());
}

TEST_F(DataImportTest, CallbacksComeLaterEvenWithoutTheInstance) {
	auto reported = QString();
	auto deleted = 0;
	auto timer = QElapsedTimer();
	timer.start();
	{
		// The instance dies at the end of this block with both callbacks still pending, so they
		// mustn't depend on it.
		auto history = DataImport();
		history.addHistoryFile(
			"late.xlsx",
			copy("late.xlsx"),
			[&](const QString &name) { reported = name; });
		history.deleteHistoryFile(0, [&] { ++deleted; });
		EXPECT_TRUE(reported.isEmpty());
		EXPECT_EQ(deleted, 0);
	}
	ASSERT_TRUE(WaitFor([&] { return !reported.isEmpty() && deleted; }));
	// The lower bound shows that the callbacks were held back for a time and not merely queued for
	// the next pass of the loop.
	EXPECT_GE(timer.elapsed(), 95);
	EXPECT_EQ(reported, "late.xlsx");
	EXPECT_EQ(deleted, 1);

	auto immediate = QString();
	DataImport().addHistoryFile(
		"now.xlsx",
		copy("now.xlsx"),
		[&](const QString &name) { immediate = name; },
		true);
	EXPECT_EQ(immediate, "now.xlsx");

	// Empty callbacks are allowed; nothing to do calls nothing.
	auto history = DataImport();
	history.addHistoryFile("quiet.xlsx", copy("quiet.xlsx"), nullptr);
	auto called = 0;
	history.deleteHistoryFile(QString(), [&] { ++called; });
	// An index equal to the size is one past the end, the nearest invalid value.
	history.deleteHistoryFile(history.historyArray.size(), [&] { ++called; });
	DataImport empty;
	empty.historyArray = QJsonArray();
	empty.deleteHistoryFileList({ 0 }, [&] { ++called; });
	// Gives a callback scheduled by mistake time to arrive before the count is checked.
	SpinFor(300);
	EXPECT_EQ(called, 0);
}

TEST_F(DataImportTest, DeletesCopiesWithTheirEntries) {
	auto history = DataImport();
	auto files = QStringList();
	for (const auto &name : { "a", "b", "c", "d", "e" }) {
		files.push_back(copy(QString(name) + ".xlsx"));
		history.addHistoryFile(QString(name) + ".xlsx", files.back(), nullptr, true);
	}
	auto done = 0;
	// The indexes refer to the list as it was before the call: 3 and 1 are d and b. 9 and -1 fall
	// outside the five entries and are skipped without stopping the rest.
	history.deleteHistoryFileList({ 3, 1, 9, -1 }, [&] { ++done; });
	EXPECT_FALSE(QFile::exists(files[1]));
	EXPECT_FALSE(QFile::exists(files[3]));
	EXPECT_TRUE(QFile::exists(files[0]));
	EXPECT_EQ(DataImport().initHistoryFileList(), (QStringList{
		files[4] + "|e.xlsx",
		files[2] + "|c.xlsx",
		files[0] + "|a.xlsx",
	}));
	ASSERT_TRUE(WaitFor([&] { return done == 1; }));

	// By path the newest entry with that path goes, once.
	history.addHistoryFile("again.xlsx", files[0], nullptr, true);
	history.deleteHistoryFile(files[0], nullptr);
	EXPECT_FALSE(QFile::exists(files[0]));
	// The older entry with the same path stays listed although the shared file is gone, so a
	// listed path doesn't guarantee that the copy exists.
	EXPECT_EQ(DataImport().initHistoryFileList(), (QStringList{
		files[4] + "|e.xlsx",
		files[2] + "|c.xlsx",
		files[0] + "|a.xlsx",
	}));
}

TEST_F(DataImportTest, ClearingRemovesOnlyPlainFilesOfTheFolder) {
	auto history = DataImport();
	const auto file = copy("0123.xlsx");
	history.addHistoryFile("0123.xlsx", file, nullptr, true);
	const auto hidden = copy(".hidden.xlsx");
	const auto sub = excelFolder() + "/sub";
	ASSERT_TRUE(QDir().mkpath(sub));
	auto inner = QFile(sub + "/inner.xlsx");
	ASSERT_TRUE(inner.open(QIODevice::WriteOnly));
	inner.close();
	const auto outside = _dir.filePath("outside.xlsx");
	auto target = QFile(outside);
	ASSERT_TRUE(target.open(QIODevice::WriteOnly));
	target.close();
	ASSERT_TRUE(QFile::link(outside, excelFolder() + "/link.xlsx"));
	// This link leads back to a folder above the one being cleared, so following it would reach
	// outside.xlsx and the history itself.
	ASSERT_TRUE(QFile::link(_dir.path(), excelFolder() + "/linkdir"));

	auto done = 0;
	history.clearHistoryFile([&] { ++done; });
	EXPECT_FALSE(QFile::exists(file));
	EXPECT_FALSE(QFile::exists(hidden));
	EXPECT_TRUE(QFile::exists(sub + "/inner.xlsx"));
	EXPECT_TRUE(QFile::exists(outside));
	// `QFile::exists` follows a link to its target, so the link itself is checked with
	// `isSymLink`.
	EXPECT_TRUE(QFileInfo(excelFolder() + "/link.xlsx").isSymLink());
	EXPECT_EQ(historyText(), "{\"Data\": []}");
	ASSERT_TRUE(WaitFor([&] { return done == 1; }));

	// A missing folder still empties the history and calls back.
	ASSERT_TRUE(QDir(excelFolder()).removeRecursively());
	DataImport().clearHistoryFile([&] { ++done; });
	ASSERT_TRUE(WaitFor([&] { return done == 2; }));
}

TEST_F(DataImportTest, DamagedHistoriesReadAsEmpty) {
	struct Case {
		const char *what;
		QByteArray bytes;
		// Tells whether reading alone already rewrites the file or leaves its bytes until the next
		// change.
		bool replacedAtOnce;
	};
	// Damaged text stays in place after reading, whether encoded or plain. Bytes that decode to
	// nothing, as in the last two cases, are replaced by the empty history at once.
	const auto cases = std::vector<Case>{
		{ "not JSON", "{not json}", false },
		{ "not JSON in Base64", QByteArray("[1, 2").toBase64(), false },
		{ "Data not an array", QByteArray("{\"Data\": {\"File\": 1}}"), false },
		{ "empty file", QByteArray(), true },
		{ "undecodable", QByteArray("\x01\x02\x03", 3), true },
	};
	for (const auto &entry : cases) {
		writeHistoryBytes(entry.bytes);
		auto history = DataImport();
		EXPECT_TRUE(history.historyArray.isEmpty()) << entry.what;
		EXPECT_TRUE(history.initHistoryFileList().isEmpty()) << entry.what;
		if (entry.replacedAtOnce) {
			EXPECT_EQ(historyText(), "{\"Data\": []}") << entry.what;
		} else {
			EXPECT_EQ(historyBytes(), entry.bytes) << entry.what;
		}
		// The next change replaces a damaged file.
		history.addHistoryFile("x.xlsx", copy("x.xlsx"), nullptr, true);
		EXPECT_EQ(DataImport().historyArray.size(), 1) << entry.what;
	}
}

TEST_F(DataImportTest, EntriesOfWrongShapeAreSkipped) {
	const auto file = copy("kept.xlsx");
	// Plain JSON without Base64 is accepted on reading as well.
	writeHistoryBytes(QJsonDocument(QJsonObject{ { "Data", QJsonArray{
		QJsonValue(7),
		QJsonObject{ { "File", 12 }, { "FileName", "number.xlsx" } },
		QJsonObject{ { "File", file } },
		QJsonObject{ { "FileName", QJsonArray{ 1 } }, { "File", "/gone.xlsx" } },
	} } }).toJson());
	auto history = DataImport();
	// Entries of the wrong shape stay in the array, so indexes still match the stored positions;
	// it is the listing that leaves them out.
	ASSERT_EQ(history.historyArray.size(), 4);
	// The bare number and the entry with a numeric path are skipped. The two others have no usable
	// name, so the last part of the path stands in for it.
	EXPECT_EQ(history.initHistoryFileList(), (QStringList{
		"/gone.xlsx|gone.xlsx",
		file + "|kept.xlsx",
	}));
	// Unlike the listing, these two lookups don't fall back to the path and return an empty
	// string.
	EXPECT_EQ(history.readExcelRealName(file), QString());
	EXPECT_EQ(history.getLastHistoryFileName(), QString());
	// An entry that isn't listed for its bad path still reserves its display name.
	EXPECT_EQ(history.renameHistoryFileName("number.xlsx"), "number-1.xlsx");

	history.deleteHistoryFile(3, nullptr);
	EXPECT_EQ(DataImport().getLastHistoryFileName(), "kept.xlsx");
}

TEST_F(DataImportTest, ARepeatedKeyReadsItsLastValue) {
	const auto file = copy("last.xlsx");
	// Written by hand because a `QJsonObject` can't hold the same key twice. The second list
	// replaces the first, so /first.xlsx must not appear.
	writeHistoryBytes("{\"Data\": [{\"File\": \"/first.xlsx\"}], \"Data\": [{"
		"\"File\": \"" + file.toUtf8() + "\", \"FileName\": \"last.xlsx\"}]}");
	const auto history = DataImport();
	EXPECT_EQ(history.initHistoryFileList(), QStringList{ file + "|last.xlsx" });
}

TEST_F(DataImportTest, ManyEntries) {
	auto entries = QJsonArray();
	// Even numbers repeat book.xlsx and odd ones add book-1 up to book-9999, so the next free name
	// is book-10000.
	for (auto i = 0; i != 10000; ++i) {
		entries.append(QJsonObject{
			{ "File", QString("/copies/%1.xlsx").arg(i) },
			{ "FileName", (i % 2) ? QString("book-%1.xlsx").arg(i) : "book.xlsx" },
			{ "Index", i + 1 },
			{ "Time", "2024/03/05 14:05" },
		});
	}
	writeHistoryBytes(QJsonDocument(QJsonObject{ { "Data", entries } }).toJson(
		QJsonDocument::Compact).toBase64());
	auto history = DataImport();
	EXPECT_EQ(history.initHistoryFileList().size(), 10000);
	EXPECT_EQ(history.renameHistoryFileName("book.xlsx"), "book-10000.xlsx");
	// Adding resolves the clash by the same rule as the direct call above, and it doesn't need the
	// copy to exist.
	history.addHistoryFile("book.xlsx", "/copies/new.xlsx", nullptr, true);
	EXPECT_EQ(DataImport().getLastHistoryFileName(), "book-10000.xlsx");
}

} // namespace
