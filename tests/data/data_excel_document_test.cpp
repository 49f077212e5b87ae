/*
 * Checks reading and writing of workbooks through Data::DataExcelDocument, and the parsing below
 * it through Data::ExcelBook. Most tests build a small file in a temporary directory, with
 * libxlsxwriter when an ordinary workbook will do and from raw XML parts when the content must be
 * odd, broken or huge, then open it and compare rows, sheet counts, refusals and debug log lines.
 * The log is shared by the whole process, so it is cleared before each test and again inside loops
 * whose cases could be satisfied by an earlier case's line. The last tests read on a worker
 * thread, where the returned guard has to be held until the callback has run on the main thread.
 */
#include "Data/data_excel_document.h"
#include "Data/excel_book.h"
#include "ui/text/text_util.h"

#include "base/tracked_thread.h"
#include "support/fake_http_server.h"
#include "support/test_integration.h"
#include "support/zip_part.h"
#include "support/workbook_files.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QThread>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>
#include <xlsxwriter.h>

namespace {

using Language = Core::Settings::Language;
using Rows = std::vector<std::vector<QString>>;

// The two languages differ in the order of a date's parts: 5 March 2024 reads as 03/05/2024 in
// English and as 2024/03/05 in Chinese.
constexpr auto kEnglish = Language::English;
constexpr auto kChinese = Language::Chinese;

// GoogleTest builds a new fixture for each test, so each test starts with an empty directory and a
// counter at zero, and file names need to be unique only within one test.
class DataExcelDocumentTest : public ::testing::Test {
protected:
	// A failed ASSERT here skips the test body, so no test runs without a directory to write to.
	// Debug lines have to be switched on because many tests recognise a failure by the line it
	// logs.
	void SetUp() override {
		ASSERT_TRUE(_dir.isValid());
		Tests::Log().clear();
		Tests::Log().setSkipDebug(false);
	}
	// The log outlives the fixture, so the setting is put back for whatever test runs next in the
	// process.
	void TearDown() override {
		Tests::Log().setSkipDebug(true);
	}

	[[nodiscard]] QString path(const QString &name) const {
		return _dir.filePath(name);
	}

	// Debug lines end with the place they were written from.
	[[nodiscard]] static bool Logged(const QString &line) {
		// The " (" after the text makes this a match of the whole message: a logged line that
		// merely begins with the same words and then goes on does not count.
		for (const auto &logged : Tests::Log().debugLines()) {
			if (logged.startsWith(line + " (")) {
				return true;
			}
		}
		return false;
	}

	// Looser than Logged: the part may stand anywhere in a line. It suits messages that wrap the
	// interesting text in a path or in numbers the test does not want to repeat.
	[[nodiscard]] static bool LoggedPart(const QString &part) {
		for (const auto &line : Tests::Log().debugLines()) {
			if (line.contains(part)) {
				return true;
			}
		}
		return false;
	}

	// A one-sheet workbook from raw <sheetData> content.
	[[nodiscard]] QString rawBook(
			const QByteArray &sheetData,
			const QByteArray &sharedStrings = QByteArray(),
			const QByteArray &styles = QByteArray()) {
		// The counter goes up before it is used, so several books made in one test get different
		// names, raw1.xlsx, raw2.xlsx and so on, and do not overwrite each other.
		const auto result = path(QString("raw%1.xlsx").arg(++_counter));
		// EXPECT and not ASSERT, because a fatal GoogleTest assertion returns without a value and
		// so compiles only in a function returning void. After a failure the path is still
		// returned and the caller runs on.
		EXPECT_TRUE(Tests::WriteZip(
			result,
			Tests::WorkbookParts(sheetData, sharedStrings, styles)));
		return result;
	}

	// A one-sheet workbook whose <sheetData> is `row` `count` times,
	// deflated as it is written.
	[[nodiscard]] QString repeatedBook(
			const QByteArray &row,
			qint64 count,
			const QByteArray &sharedStrings) {
		const auto result = path(QString("repeated%1.xlsx").arg(++_counter));
		// The "%%" given as sheet data marks where the repeated row goes. The repeated text is
		// never held whole in memory here, which matters for callers whose sheet XML comes to
		// hundreds of megabytes.
		EXPECT_TRUE(Tests::WriteZipRepeating(
			result,
			Tests::WorkbookParts("%%", sharedStrings),
			"xl/worksheets/sheet1.xml",
			row,
			count));
		return result;
	}

	QTemporaryDir _dir;
	// Shared by rawBook, repeatedBook and the tests that name their own files, so one number is
	// not used twice within a test.
	int _counter = 0;

};

// The rows are copied out because the document ends with this function. A workbook that did not
// open and a sheet that was refused both come back as no rows, so a test that must tell them apart
// has to look at the document or the log itself.
[[nodiscard]] Rows ReadAll(const QString &path, Language language = kEnglish) {
	auto document = Data::DataExcelDocument(path, false, language);
	// The count is checked first, since sheet 0 exists only when the workbook opened.
	return (document.sheetCount > 0) ? document.sheetData(0).rows : Rows();
}

// What one parser makes of the first sheet: the cells as text, the
// verdict and its error.
[[nodiscard]] QStringList ReadWith(
		const QString &path,
		Data::ExcelBook::Parser parser) {
	auto book = Data::ExcelBook(Data::ExcelBook::Kind::Xlsx);
	book.setParser(parser);
	if (!book.load(path)) {
		return { "load failed: " + book.errorText() };
	}
	auto result = QStringList();
	const auto read = book.readSheet(0, [&](const Data::ExcelBook::Cell &cell) {
		auto date = QString();
		// The date parts can be absent even when isDate is set, so both are written out: a cell
		// marked as a date but without parts reads "date " followed by an empty date.
		if (cell.date) {
			const auto &d = *cell.date;
			date = QString("%1-%2-%3 %4:%5:%6.%7").arg(d.year).arg(d.month
				).arg(d.day).arg(d.hour).arg(d.minute).arg(d.second
				).arg(d.msec);
		}
		result.push_back(QString("%1,%2 %3%4 [%5]").arg(cell.row
			).arg(cell.column
			).arg(cell.isDate ? "date " : ""
			).arg(date
			).arg(cell.text));
		return true;
	});
	result.push_back(read
		? QString("read")
		: QString("failed: %1 %2").arg(book.errorText()).arg(
			book.errorIsTooLarge()));
	return result;
}

TEST_F(DataExcelDocumentTest, OpensOnlyWorkbookSuffixes) {
	const auto text = path("data.txt");
	auto file = QFile(text);
	ASSERT_TRUE(file.open(QIODevice::WriteOnly));
	file.write("Name,Count\n");
	file.close();

	const auto document = Data::DataExcelDocument(text, false, kEnglish);
	EXPECT_EQ(document.sheetCount, 0);
	EXPECT_TRUE(document.sheetNames.empty());
	EXPECT_TRUE(document.sheets.empty());
	EXPECT_TRUE(Logged("create excel _book failed"));

	// An upper-case suffix must be accepted as well. The same constructor call that refused
	// data.txt has to open REPORT.XLSX and find its one sheet.
	const auto upper = path("REPORT.XLSX");
	const auto workbook = workbook_new(upper.toUtf8().constData());
	worksheet_write_string(
		workbook_add_worksheet(workbook, "Report"),
		0,
		0,
		"ok",
		nullptr);
	ASSERT_EQ(workbook_close(workbook), LXW_NO_ERROR);
	const auto opened = Data::DataExcelDocument(upper, false, kEnglish);
	EXPECT_EQ(opened.sheetCount, 1);
	EXPECT_EQ(opened.sheetNames, std::vector<QString>{ "Report" });
}

// Each case must end in the same state: no sheets, a log line with the path, and the Damaged
// refusal both on the document and from holdsCells. The contents are mixed with both suffixes, so
// half a zip under .xls has to fail as cleanly as half a zip under .xlsx.
TEST_F(DataExcelDocumentTest, BrokenFilesGiveAnEmptyDocument) {
	// A valid workbook is made first and cut in half below. A zip keeps its directory at the end,
	// so the first half has lost it.
	auto source = QFile(rawBook(
		"<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>a</t></is></c></row>"));
	ASSERT_TRUE(source.open(QIODevice::ReadOnly));
	const auto whole = source.readAll();
	ASSERT_GT(whole.size(), 100);
	struct Case {
		QString name;
		QByteArray content;
	};
	// The byte arrays with binary content are given their length, so that what is written does not
	// depend on where a zero byte would end a C string.
	const auto cases = std::vector<Case>{
		{ "truncated.xlsx", whole.left(whole.size() / 2) },
		{ "truncated.xls", whole.left(whole.size() / 2) },
		{ "text.xlsx", "Name,Count\nApple,12\n" },
		{ "corrupt.xlsx", QByteArray("PK\x03\x04", 4) + QByteArray(300, 'x') },
		{ "empty.xlsx", QByteArray() },
		{ "text.xls", "Name\tCount\n" },
		// A compound document's header with nothing after it.
		{ "header.xlsx", QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) },
	};
	for (const auto &entry : cases) {
		Tests::Log().clear();
		const auto broken = path(entry.name);
		auto file = QFile(broken);
		ASSERT_TRUE(file.open(QIODevice::WriteOnly));
		file.write(entry.content);
		// Closing flushes what QFile still buffers. The document opens the path on its own, so
		// without this it could see a shorter file.
		file.close();

		const auto document = Data::DataExcelDocument(broken, false, kEnglish);
		EXPECT_EQ(document.sheetCount, 0) << entry.name.toStdString();
		EXPECT_TRUE(document.sheets.empty()) << entry.name.toStdString();
		EXPECT_TRUE(Logged(QString("load excel file failed: %1").arg(broken)))
			<< entry.name.toStdString();
		EXPECT_EQ(document.refusal, Data::ReadRefusal::Damaged)
			<< entry.name.toStdString();
		EXPECT_EQ(document.holdsCells().refusal, Data::ReadRefusal::Damaged)
			<< entry.name.toStdString();
	}
	const auto missing = Data::DataExcelDocument(path("none.xlsx"), false, kEnglish);
	EXPECT_EQ(missing.sheetCount, 0);
}

TEST_F(DataExcelDocumentTest, ReadsEachSheetOnceOnFirstRequest) {
	const auto file = path("two.xlsx");
	const auto workbook = workbook_new(file.toUtf8().constData());
	const auto first = workbook_add_worksheet(workbook, "First");
	const auto second = workbook_add_worksheet(workbook, "Zweite 中文");
	worksheet_write_string(first, 0, 0, "a", nullptr);
	worksheet_write_string(second, 0, 0, "b", nullptr);
	ASSERT_EQ(workbook_close(workbook), LXW_NO_ERROR);

	auto document = Data::DataExcelDocument(file, false, kEnglish);
	ASSERT_EQ(document.sheetCount, 2);
	EXPECT_EQ(
		document.sheetNames,
		(std::vector<QString>{ "First", "Zweite 中文" }));
	ASSERT_EQ(document.sheets.size(), 2U);
	// Opening fills in names and one entry per sheet, but no cells. The loaded flag tells an
	// unread sheet from one that was read and turned out empty.
	EXPECT_FALSE(document.sheets[0].loaded);
	EXPECT_FALSE(document.sheets[1].loaded);

	// A reference into document.sheets, not a copy, which the change made through it below relies
	// on.
	auto &sheet = document.sheetData(1);
	EXPECT_TRUE(sheet.loaded);
	EXPECT_FALSE(document.sheets[0].loaded);
	EXPECT_EQ(sheet.rows, (Rows{ { "b" } }));

	// A second call hands back the kept rows instead of reading again.
	sheet.rows[0][0] = "changed";
	// The changed text exists only in memory. If the sheet were read from the file again, "b"
	// would come back, so finding "changed" at the same address proves that the kept rows were
	// returned.
	EXPECT_EQ(&document.sheetData(1), &sheet);
	EXPECT_EQ(document.sheetData(1).rows, (Rows{ { "changed" } }));
}

// libxlsxwriter counts from zero, so the cells are C4, E4 and D6. The used range is then rows 4 to
// 6 and columns C to E, three by three, and D6 lands at row 2, column 1 of the result. The unused
// row 5 stays as a row of empty strings, so distances between cells are kept.
TEST_F(DataExcelDocumentTest, UsedRangeStartsAtTheFirstUsedCell) {
	const auto file = path("offset.xlsx");
	const auto workbook = workbook_new(file.toUtf8().constData());
	const auto sheet = workbook_add_worksheet(workbook, nullptr);
	worksheet_write_string(sheet, 3, 2, "C4", nullptr);
	worksheet_write_string(sheet, 3, 4, "E4", nullptr);
	worksheet_write_number(sheet, 5, 3, 7, nullptr);
	ASSERT_EQ(workbook_close(workbook), LXW_NO_ERROR);

	auto document = Data::DataExcelDocument(file, false, kEnglish);
	const auto &read = document.sheetData(0);
	EXPECT_EQ(read.rowCount, 3);
	EXPECT_EQ(read.columnCount, 3);
	EXPECT_EQ(read.rows, (Rows{
		{ "C4", "", "E4" },
		{ "", "", "" },
		{ "", "7", "" },
	}));
}

// Both ways of storing strings have to give the same rows. The numbers check the text form: one
// third with sixteen digits, a whole number without a decimal point, 1e20 with an exponent. The
// text "0012" keeps its zeros because it was written as a string.
TEST_F(DataExcelDocumentTest, CellsReadAsText) {
	// libxlsxwriter keeps strings in the shared table; in constant-memory
	// mode it writes them inline.
	for (const auto constantMemory : { false, true }) {
		const auto file = path(constantMemory ? "inline.xlsx" : "shared.xlsx");
		auto options = lxw_workbook_options();
		options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
		const auto workbook = workbook_new_opt(
			file.toUtf8().constData(),
			&options);
		const auto sheet = workbook_add_worksheet(workbook, nullptr);
		// Everything goes into one row, from left to right. In constant-memory mode libxlsxwriter
		// flushes a row once a later one is begun, so cells have to be written in row order.
		worksheet_write_string(sheet, 0, 0, "ünïcødé 中文 😀", nullptr);
		worksheet_write_number(sheet, 0, 1, 12, nullptr);
		worksheet_write_number(sheet, 0, 2, 12.5, nullptr);
		worksheet_write_number(sheet, 0, 3, 1. / 3., nullptr);
		worksheet_write_number(sheet, 0, 4, -100000042, nullptr);
		worksheet_write_boolean(sheet, 0, 5, 1, nullptr);
		worksheet_write_boolean(sheet, 0, 6, 0, nullptr);
		// The formula is not calculated on reading. The result stored beside it, 24, is what comes
		// back.
		worksheet_write_formula_num(sheet, 0, 7, "=B1*2", nullptr, 24);
		worksheet_write_string(sheet, 0, 8, "0012", nullptr);
		worksheet_write_number(sheet, 0, 9, 1e20, nullptr);
		ASSERT_EQ(workbook_close(workbook), LXW_NO_ERROR);

		EXPECT_EQ(ReadAll(file), (Rows{ {
			"ünïcødé 中文 😀",
			"12",
			"12.5",
			"0.3333333333333333",
			"-100000042",
			"TRUE",
			"FALSE",
			"24",
			"0012",
			"1e+20",
		} })) << constantMemory;
	}
}

// The limit counts characters and is inclusive. A1 has ten too many and A2 is three times as long,
// so both are cut to the limit and counted. B1 has exactly the limit and is left alone, which
// makes cutCells 2. Cutting is not a refusal: the sheet is still delivered.
TEST_F(DataExcelDocumentTest, CellsLongerThanATextAreCutAsTheyAreRead) {
	const auto limit = Util::kMaxTextLength;
	const auto cell = [](const char *at, const QByteArray &text) {
		return "<c r=\"" + QByteArray(at) + "\" t=\"inlineStr\"><is><t>"
			+ text + "</t></is></c>";
	};
	auto document = Data::DataExcelDocument(rawBook(
		"<row r=\"1\">" + cell("A1", QByteArray(limit + 10, 'a'))
			+ cell("B1", QByteArray(limit, 'b')) + "</row>"
		"<row r=\"2\">" + cell("A2", QByteArray(3 * limit, 'c'))
			+ "</row>"), false, kEnglish);
	ASSERT_EQ(document.sheetCount, 1);
	const auto &sheet = document.sheetData(0);
	EXPECT_EQ(sheet.rows, (Rows{
		{ QString(limit, 'a'), QString(limit, 'b') },
		{ QString(limit, 'c'), QString() },
	}));
	EXPECT_EQ(sheet.cutCells, 2);
	EXPECT_EQ(sheet.refusal, Data::ReadRefusal::None);
}

// Rows and cells without a reference follow the one before, so the second row here is row 2 and
// its cells start at A. Row 4 then leaves row 3 blank. An error value and a number that does not
// parse read as empty text, and F1, which has a style but no value, does not widen the sheet past
// column E. Rich text runs are joined, while phonetic text is dropped.
TEST_F(DataExcelDocumentTest, CellKindsOfOtherWriters) {
	const auto file = rawBook(
		"<row r=\"1\">"
		"<c r=\"A1\" t=\"s\"><v>0</v></c>"
		"<c r=\"B1\" t=\"s\"><v>1</v></c>"
		"<c r=\"C1\" t=\"e\"><v>#DIV/0!</v></c>"
		"<c r=\"D1\" t=\"str\"><f>A1&amp;B1</f><v>joined</v></c>"
		"<c r=\"E1\" t=\"inlineStr\"><is><t>inline</t></is></c>"
		"<c r=\"F1\" s=\"0\"/>"
		"</row>"
		"<row><c><v>1</v></c><c t=\"b\"><v>1</v></c>"
		"<c><v>0.30000000000000004</v></c><c><v>1.5E-3</v></c>"
		"<c><v>oops</v></c></row>"
		"<row r=\"4\"><c t=\"d\"><v>2024-03-05T14:05:09</v></c></row>",
		"<si><r><t>Ri</t></r><r><t>ch</t></r><rPh><t>ignored</t></rPh></si>"
		"<si><t>line_x000A_break</t></si>");
	EXPECT_EQ(ReadAll(file), (Rows{
		{ "Rich", "line\nbreak", "", "joined", "inline" },
		{ "1", "TRUE", "0.30000000000000004", "0.0015", "" },
		{ "", "", "", "", "" },
		{ "03/05/2024 14:05:09", "", "", "", "" },
	}));
}

// One file is read twice and only the language differs, so the workbook itself carries no
// language. A value without a year is a time of day and shows no date, midnight is left out after
// a date, and the quarter second in row 3 is dropped from the text.
TEST_F(DataExcelDocumentTest, DatesFollowTheLanguageGivenAtConstruction) {
	const auto file = path("dates.xlsx");
	const auto workbook = workbook_new(file.toUtf8().constData());
	const auto sheet = workbook_add_worksheet(workbook, nullptr);
	const auto format = workbook_add_format(workbook);
	format_set_num_format(format, "yyyy-mm-dd hh:mm:ss");
	auto write = [&](int row, lxw_datetime value) {
		worksheet_write_datetime(sheet, lxw_row_t(row), 0, &value, format);
	};
	// lxw_datetime takes year, month, day, hour, minute and seconds. All zeros in row 4 gives
	// serial 0, which has neither a date nor a time to show and therefore reads as empty text.
	write(0, { 2024, 3, 5, 0, 0, 0. });
	write(1, { 2024, 3, 5, 14, 5, 9. });
	write(2, { 0, 0, 0, 14, 5, 9. });
	write(3, { 2024, 3, 5, 14, 5, 9.25 });
	write(4, { 0, 0, 0, 0, 0, 0. });
	write(5, { 1900, 1, 1, 0, 0, 0. });
	ASSERT_EQ(workbook_close(workbook), LXW_NO_ERROR);

	EXPECT_EQ(ReadAll(file, kChinese), (Rows{
		{ "2024/03/05" },
		{ "2024/03/05 14:05:09" },
		{ "14:05:09" },
		{ "2024/03/05 14:05:09" },
		{ "" },
		{ "1900/01/01" },
	}));
	EXPECT_EQ(ReadAll(file, kEnglish), (Rows{
		{ "03/05/2024" },
		{ "03/05/2024 14:05:09" },
		{ "14:05:09" },
		{ "03/05/2024 14:05:09" },
		{ "" },
		{ "01/01/1900" },
	}));
}

// A cell's s attribute is a position in cellXfs, not a format number: s="3" means the fourth
// entry, whose format is 164. The entry in cellStyleXfs must not be counted. If it were, each
// position would shift by one and A1, a plain number, would become a date.
TEST_F(DataExcelDocumentTest, DateStylesOfOtherWriters) {
	// Built-in 14 and 22, a custom code, a code whose letters are quoted
	// or a colour, elapsed hours, and a 1904 workbook.
	const auto styles = QByteArray(
		"<numFmts>"
		"<numFmt numFmtId=\"164\" formatCode=\"dd&quot;.&quot;mm&quot;.&quot;yyyy\"/>"
		"<numFmt numFmtId=\"165\" formatCode=\"0.00&quot; days&quot;\"/>"
		"<numFmt numFmtId=\"166\" formatCode=\"[Red]0.00\"/>"
		"<numFmt numFmtId=\"167\" formatCode=\"[h]:mm:ss\"/>"
		"</numFmts>"
		"<cellStyleXfs><xf numFmtId=\"14\"/></cellStyleXfs>"
		"<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/>"
		"<xf numFmtId=\"22\"/><xf numFmtId=\"164\"/><xf numFmtId=\"165\"/>"
		"<xf numFmtId=\"166\"/><xf numFmtId=\"167\"/></cellXfs>");
	const auto file = rawBook(
		"<row r=\"1\">"
		"<c r=\"A1\" s=\"0\"><v>45356</v></c>"
		"<c r=\"B1\" s=\"1\"><v>45356</v></c>"
		"<c r=\"C1\" s=\"2\"><v>45356.586909722222</v></c>"
		"<c r=\"D1\" s=\"3\"><v>45356</v></c>"
		"<c r=\"E1\" s=\"4\"><v>2.5</v></c>"
		"<c r=\"F1\" s=\"5\"><v>2.5</v></c>"
		"<c r=\"G1\" s=\"6\"><v>0.5</v></c>"
		"<c r=\"H1\" s=\"1\"><v>-1</v></c>"
		"<c r=\"I1\" s=\"1\"><v>60</v></c>"
		"</row>",
		QByteArray(),
		styles);
	// The letters in " days" and in [Red] must not make a format a date, so E1 and F1 stay 2.5.
	// Half a day in [h]:mm:ss is 12:00:00. H1 holds -1 and I1 holds 60, the 29 February 1900 that
	// Excel counts but the calendar lacks. Neither is a date, so both read as empty.
	EXPECT_EQ(ReadAll(file), (Rows{ {
		"45356",
		"03/05/2024",
		"03/05/2024 14:05:09",
		"03/05/2024",
		"2.5",
		"2.5",
		"12:00:00",
		"",
		"",
	} }));

	// The 1904 system starts 1462 days later: 43894 + 1462 = 45356, so this must give the same day
	// as B1 above.
	const auto date1904 = path("1904.xlsx");
	ASSERT_TRUE(Tests::WriteZip(date1904, Tests::WorkbookParts(
		"<row r=\"1\"><c r=\"A1\" s=\"1\"><v>43894</v></c></row>",
		QByteArray(),
		styles,
		"<workbookPr date1904=\"1\"/>")));
	EXPECT_EQ(ReadAll(date1904), (Rows{ { "03/05/2024" } }));
}

// Writes the same rows under both suffixes and reads them back unchanged. "0012", "12.50" and
// "TRUE" would lose their form if they were stored as a number or a boolean, so equal rows show
// that they were written as text.
TEST_F(DataExcelDocumentTest, WritesOneSheetAsTextCells) {
	auto source = Data::DataSheet();
	source.rows = {
		{ "Name", "Code", "" },
		{ "Apple", "0012", "x" },
		{ "中文", "12.50", "TRUE" },
	};
	for (const auto &name : { QString("export.xlsx"), QString("export.xls") }) {
		const auto file = path(name);
		auto writer = Data::DataExcelDocument(file, true, kEnglish);
		EXPECT_EQ(writer.sheetCount, 0);
		// The sheet is passed by pointer and stays with the test. The writer is still alive when
		// styles.xml is read below, so the file has to be complete when this call returns and not
		// when the document is destroyed.
		writer.createExcelFile({ &source });

		const auto styles = Tests::ZipPart(file, "xl/styles.xml");
		EXPECT_TRUE(styles.contains("horizontal=\"center\"")) << name.toStdString();
		// Black itself, not the theme's text colour.
		EXPECT_TRUE(styles.contains("<color rgb=\"FF000000\"/>")) << name.toStdString();
	}

	// The .xls name holds .xlsx content: read by what it holds, it opens
	// under either name.
	const auto copy = path("export-copy.xlsx");
	ASSERT_TRUE(QFile::copy(path("export.xls"), copy));
	for (const auto &file : { path("export.xlsx"), path("export.xls"), copy }) {
		SCOPED_TRACE(file.toStdString());
		auto reader = Data::DataExcelDocument(file, false, kEnglish);
		ASSERT_EQ(reader.sheetCount, 1);
		// The source sheet was given no name, and the writer supplies this one.
		EXPECT_EQ(reader.sheetNames[0], "Sheet1");
		const auto &sheet = reader.sheetData(0);
		EXPECT_EQ(sheet.rowCount, 3);
		EXPECT_EQ(sheet.columnCount, 3);
		EXPECT_EQ(sheet.rows, source.rows);
	}
}

// Three stages of writing fail in turn, each with its own log line: a sheet name with a colon,
// which Excel forbids, a suffix that is no workbook's, and a directory that does not exist. After
// each one no file may be left at the target.
TEST_F(DataExcelDocumentTest, WritingFailuresAreLoggedAndLeaveNoFile) {
	auto source = Data::DataSheet();
	source.rows = { { "a" } };

	source.name = "bad:name";
	Data::DataExcelDocument(path("badname.xlsx"), true, kEnglish).createExcelFile(
		{ &source });
	EXPECT_TRUE(Logged("create excel _sheet failed"));
	EXPECT_FALSE(QFile::exists(path("badname.xlsx")));

	source.name = "Fine";
	Data::DataExcelDocument(path("export.txt"), true, kEnglish).createExcelFile(
		{ &source });
	EXPECT_TRUE(Logged("create excel _book failed"));
	EXPECT_FALSE(QFile::exists(path("export.txt")));

	Data::DataExcelDocument(path("missing/export.xlsx"), true, kEnglish).createExcelFile(
		{ &source });
	EXPECT_TRUE(Logged("create excel file failed"));
	EXPECT_FALSE(QFile::exists(path("missing/export.xlsx")));

	// A write that stops keeps the workbook that was there.
	const auto kept = path("kept.xlsx");
	Data::DataExcelDocument(kept, true, kEnglish).createExcelFile({ &source });
	ASSERT_TRUE(QFile::exists(kept));
	// Four times eight characters make 32, one more than the 31 Excel allows in a sheet name. The
	// write fails after a good workbook already stands at this path, so the old content must still
	// be readable.
	source.name = "toolong-toolong-toolong-toolong-";
	Data::DataExcelDocument(kept, true, kEnglish).createExcelFile({ &source });
	EXPECT_EQ(ReadAll(kept), (Rows{ { "a" } }));
	// The listing has to include hidden files, because a name that starts with a dot would
	// otherwise be missed on Unix. Finding none shows that the failed write left no partly written
	// neighbour behind.
	EXPECT_EQ(QDir(_dir.path()).entryList(QDir::Hidden | QDir::Files).filter(
		".kept.xlsx.").size(), 0);
}

// The fixture is a real binary workbook, opened under its own name and under an .xlsx name. The
// content decides how it is read, so both give the same cells. The second sheet begins at C4, and
// the used range is trimmed as for .xlsx files: two rows of two columns.
TEST_F(DataExcelDocumentTest, ReadsBinaryWorkbooks) {
	// Under an .xlsx name the binary content is still read as such.
	const auto renamed = path("small.xlsx");
	ASSERT_TRUE(QFile::copy(TAVRIO_DATA_FIXTURES "/small.xls", renamed));
	auto misnamed = Data::DataExcelDocument(renamed, false, kChinese);
	ASSERT_EQ(misnamed.sheetCount, 2);
	EXPECT_EQ(misnamed.sheetData(1).rows, (Rows{ { "C4", "D4" }, { "C5", "" } }));

	auto document = Data::DataExcelDocument(
		TAVRIO_DATA_FIXTURES "/small.xls",
		false,
		kChinese);
	ASSERT_EQ(document.sheetCount, 2);
	EXPECT_EQ(
		document.sheetNames,
		(std::vector<QString>{ "Items", "Offset" }));
	EXPECT_EQ(document.sheetData(0).rows, (Rows{
		{ "Name", "Count", "Price", "Day", "Stamp", "Time" },
		{
			"Apple",
			"12",
			"2.5",
			"2024/03/05",
			"2024/03/05 14:05:09",
			"14:05:09",
		},
		{ "Bär 中文", "-3", "0.1", "", "", "" },
	}));
	const auto &offset = document.sheetData(1);
	EXPECT_EQ(offset.rowCount, 2);
	EXPECT_EQ(offset.columnCount, 2);
	EXPECT_EQ(offset.rows, (Rows{ { "C4", "D4" }, { "C5", "" } }));
}

TEST_F(DataExcelDocumentTest, BinaryWorkbooksClaimingHugeSheetsAreRefused) {
	auto fixture = QFile(TAVRIO_DATA_FIXTURES "/small.xls");
	ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
	auto bytes = fixture.readAll();

	// Each sheet's DIMENSIONS record claims 65536 rows of 256 columns.
	const auto record = QByteArray("\x00\x02\x0e\x00", 4);
	auto patched = 0;
	// The replacements have the same length as what they replace, so no other offset in the file
	// moves and the search can go on from the next byte.
	for (auto at = bytes.indexOf(record); at >= 0; at = bytes.indexOf(record, at + 1)) {
		// Numbers in the file are little-endian: these bytes are 0x00010000, which is 65536, and
		// the two below are 0x0100, which is 256.
		const auto rows = QByteArray("\x00\x00\x01\x00", 4);
		const auto columns = QByteArray("\x00\x01", 2);
		bytes.replace(at + 8, 4, rows);
		bytes.replace(at + 14, 2, columns);
		++patched;
	}
	// The fixture has two sheets. Any other count means that the pattern missed a record or hit
	// unrelated bytes, and the rest of the test would then prove nothing.
	ASSERT_EQ(patched, 2);
	const auto hostile = path("claims.xls");
	auto file = QFile(hostile);
	ASSERT_TRUE(file.open(QIODevice::WriteOnly));
	file.write(bytes);
	file.close();

	const auto document = Data::DataExcelDocument(hostile, false, kEnglish);
	// The refusal falls on the whole workbook while it is being opened, not on one sheet when it
	// is read, so not even the sheet names are offered.
	EXPECT_EQ(document.sheetCount, 0);
	EXPECT_TRUE(Logged(QString("load excel file failed: %1").arg(hostile)));
	EXPECT_TRUE(LoggedPart("sheets claim more than"));
}

// Each case damages one length or record type in a copy of a good workbook and expects its own
// message in the log. Checking for the message and not just for zero sheets makes sure that the
// intended check refused the file, not some other one.
TEST_F(DataExcelDocumentTest, BinaryWorkbooksTheReaderWouldMisreadAreRefused) {
	auto fixture = QFile(TAVRIO_DATA_FIXTURES "/small.xls");
	ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
	const auto bytes = fixture.readAll();

	// Each patch finds its record by its header in the fixture and says
	// whether it found it.
	const auto replace = [](
			const QByteArray &header,
			int offset,
			const QByteArray &with) {
		// Captures by value, because the returned function runs in the loop below, long after the
		// arguments of this call are gone. Overwriting in place keeps the file's size and all
		// other offsets.
		return [=](QByteArray &bytes) {
			const auto at = bytes.indexOf(header);
			if (at < 0) {
				return false;
			}
			bytes.replace(at + offset, with.size(), with);
			return true;
		};
	};
	const auto begin = QByteArray("\x09\x08\x10\x00", 4);
	const auto dimensions = QByteArray("\x00\x02\x0e\x00", 4);
	const auto format = QByteArray("\x1e\x04\x18\x00\xa6\x00", 6);
	const auto sheet = QByteArray("\x85\x00\x0d\x00", 4);
	const auto root = QString("Root Entry").toUtf8();
	auto rootName = QByteArray();
	// Names in the directory of a compound document are stored as UTF-16, low byte first. For
	// plain ASCII letters that is the letter followed by a zero byte.
	for (const auto c : root) {
		rootName += c;
		rootName += '\0';
	}

	struct Case {
		const char *what;
		Fn<bool(QByteArray &bytes)> patch;
		const char *logged;
	};
	// Offsets count from the start of the matched header. For the record after DIMENSIONS, 4 bytes
	// of header and 14 of content end at 18, and after its two-byte type the length stands at 20.
	// In the sheet name case the patched length is 0x40, or 64 characters, in a record whose
	// content is 13 bytes.
	const auto cases = std::vector<Case>{
		{
			// The globals, then one BOF record per sheet: the EOF record
			// right before the second sheet's BOF ends the first sheet.
			"first sheet's end record replaced",
			[&](QByteArray &bytes) {
				auto at = -1;
				for (auto i = 0; i != 3; ++i) {
					at = bytes.indexOf(begin, at + 1);
					if (at < 0) {
						return false;
					}
				}
				if (bytes.mid(at - 4, 4) != QByteArray("\x0a\x00\x00\x00", 4)) {
					return false;
				}
				bytes[at - 4] = '\x01';
				return true;
			},
			"a substream has no end record",
		},
		{
			// The record after the first sheet's DIMENSIONS claims more
			// bytes than the workbook stream holds.
			"a record running past the stream",
			replace(dimensions, 20, QByteArray("\x73\x3e", 2)),
			"a substream has no end record",
		},
		{
			// 65517 two-byte characters in a record of 24 bytes.
			"a number format's text past its record",
			replace(format, 6, QByteArray("\xed\xff\xff", 3)),
			"a record of type 041e holds a cut text",
		},
		{
			"a sheet name past its record",
			replace(sheet, 10, QByteArray("\x40", 1)),
			"a record of type 0085 holds a cut text",
		},
		{
			// The name field of a directory entry holds 64 bytes.
			"a directory entry's name past its field",
			replace(rootName, 64, QByteArray("\xe7\xff", 2)),
			"a directory entry's name is longer than its field",
		},
	};
	for (const auto &entry : cases) {
		Tests::Log().clear();
		// A fresh copy for each case, so that one patch does not add to the one before.
		auto patched = bytes;
		ASSERT_TRUE(entry.patch(patched)) << entry.what;
		const auto hostile = path("misread.xls");
		auto file = QFile(hostile);
		// The same path is used for each case, so the previous content has to be cut off first.
		ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
		file.write(patched);
		file.close();

		const auto document = Data::DataExcelDocument(hostile, false, kEnglish);
		EXPECT_EQ(document.sheetCount, 0) << entry.what;
		EXPECT_TRUE(LoggedPart(entry.logged)) << entry.what;
	}
}

// Here the workbook itself is good and only the sheet is bad, so the document opens with its one
// sheet and the failure shows up when sheetData is called. The sheet then counts as loaded, with
// no rows and with a refusal that says why.
TEST_F(DataExcelDocumentTest, HostileSheetsGiveAnEmptySheet) {
	struct Case {
		const char *what;
		QByteArray sheetData;
		QByteArray sharedStrings;
		const char *logged;
	};
	const auto cases = std::vector<Case>{
		{
			"column past XFD",
			"<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>",
			{},
			"cell 'XFE1' is out of range",
		},
		{
			"row past 1048576",
			"<row r=\"1048577\"><c r=\"A1048577\"><v>1</v></c></row>",
			{},
			"out of range",
		},
		{
			"row number past the last",
			"<row r=\"99999999999\"><c><v>1</v></c></row>",
			{},
			"row '99999999999' is out of range",
		},
		{
			"two far corners",
			"<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"
			"<row r=\"1048576\"><c r=\"XFD1048576\"><v>2</v></c></row>",
			{},
			"spans 1048576 x 16384 cells",
		},
		{
			"no shared strings",
			"<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>",
			{},
			"shared string '0' is missing",
		},
		{
			"shared string past the table",
			"<row r=\"1\"><c r=\"A1\" t=\"s\"><v>1</v></c></row>",
			"<si><t>only</t></si>",
			"shared string '1' is missing",
		},
		{
			"not well-formed",
			"<row r=\"1\"><c r=\"A1\"><v>1</v></row>",
			{},
			"is not well-formed",
		},
	};
	for (const auto &entry : cases) {
		Tests::Log().clear();
		auto document = Data::DataExcelDocument(
			rawBook(entry.sheetData, entry.sharedStrings),
			false,
			kEnglish);
		ASSERT_EQ(document.sheetCount, 1) << entry.what;
		const auto &sheet = document.sheetData(0);
		EXPECT_TRUE(sheet.loaded) << entry.what;
		EXPECT_EQ(sheet.rowCount, 0) << entry.what;
		EXPECT_TRUE(sheet.rows.empty()) << entry.what;
		EXPECT_TRUE(LoggedPart(entry.logged)) << entry.what;
		// Each is told, the far corners as the limit they pass.
		EXPECT_EQ(sheet.refusal, QByteArray(entry.logged).startsWith("spans")
			? Data::ReadRefusal::TooLarge
			: Data::ReadRefusal::Damaged) << entry.what;
	}

	// The largest reference there is still reads.
	const auto corner = rawBook(
		"<row r=\"1048576\"><c r=\"XFD1048576\"><v>9</v></c></row>");
	// One cell at the far corner is a range of one by one, since the used range starts at the
	// first used cell. The position alone is no reason to refuse.
	EXPECT_EQ(ReadAll(corner), (Rows{ { "9" } }));
}

// A damaged sheet part costs only that sheet, while a damaged workbook part costs the whole
// document, because without it there is no list of sheets.
TEST_F(DataExcelDocumentTest, DamagedPartsAreRefused) {
	const auto sheet = QByteArray(
		"<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>")
		+ QByteArray(20000, 'x')
		+ "</t></is></c></row>";

	// A sheet cut short: the workbook opens, the sheet stays empty.
	const auto cutSheet = path("cutsheet.xlsx");
	ASSERT_TRUE(Tests::WriteZipWithCutPart(
		cutSheet,
		Tests::WorkbookParts(sheet),
		"xl/worksheets/sheet1.xml"));
	auto cut = Data::DataExcelDocument(cutSheet, false, kEnglish);
	ASSERT_EQ(cut.sheetCount, 1);
	EXPECT_TRUE(cut.sheetData(0).rows.empty());
	EXPECT_EQ(cut.sheetData(0).refusal, Data::ReadRefusal::Damaged);
	EXPECT_TRUE(LoggedPart("part 'xl/worksheets/sheet1.xml'"));

	// The workbook part cut short: nothing opens.
	const auto cutBook = path("cutbook.xlsx");
	auto parts = Tests::WorkbookParts(sheet);
	for (auto &[name, data] : parts) {
		if (name == "xl/workbook.xml") {
			// Whitespace between elements does not change what the XML means. It gives the part a
			// body as long as the text in the sheet case, so that there is something to cut.
			data.replace("<sheets>", "<sheets>" + QByteArray(20000, ' '));
		}
	}
	ASSERT_TRUE(Tests::WriteZipWithCutPart(cutBook, parts, "xl/workbook.xml"));
	EXPECT_EQ(Data::DataExcelDocument(cutBook, false, kEnglish).sheetCount, 0);
	EXPECT_TRUE(Logged(QString("load excel file failed: %1").arg(cutBook)));
}

TEST_F(DataExcelDocumentTest, PartsUnpackingPastTheLimitAreRefused) {
	// The size in the zip directory bounds what a part unpacks to, so a
	// claim past the limit is refused before anything is unpacked. Sheets
	// and shared strings are read as a stream and may be larger than the
	// other parts.
	using Data::ExcelBook;
	const auto parts = Tests::WorkbookParts(
		"<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>",
		"<si><t>a</t></si>");
	// The real content stays small and only the stated size is changed, so both sides of a limit
	// can be tested without making huge files.
	const auto claiming = [&](const char *part, qint64 size) {
		const auto result = path(QString("claim%1.xlsx").arg(++_counter));
		EXPECT_TRUE(Tests::WriteZipClaimingSize(result, parts, part, size));
		return result;
	};

	for (const auto part : { "xl/worksheets/sheet1.xml", "xl/sharedStrings.xml" }) {
		const auto tooLarge = ExcelBook::kMaxSheetPartSize + 1;
		auto document = Data::DataExcelDocument(
			claiming(part, tooLarge),
			false,
			kEnglish);
		ASSERT_EQ(document.sheetCount, 1);
		// Asked before sheetData, so the refusal has to be known without the sheet having been
		// loaded. It must agree with the refusal that sheetData gives afterwards.
		EXPECT_EQ(document.holdsCells().refusal, Data::ReadRefusal::TooLarge)
			<< part;
		EXPECT_TRUE(document.sheetData(0).rows.empty()) << part;
		EXPECT_EQ(document.sheetData(0).refusal, Data::ReadRefusal::TooLarge)
			<< part;
		EXPECT_TRUE(LoggedPart(QString("part '%1' unpacks to %2 bytes"
		).arg(part).arg(tooLarge))) << part;

		// The limit itself is still allowed: one byte more was refused above, and the same parts
		// claiming exactly the limit are read as usual.
		EXPECT_EQ(
			ReadAll(claiming(part, ExcelBook::kMaxSheetPartSize)),
			(Rows{ { "a" } })) << part;
	}

	const auto bigBook = claiming("xl/workbook.xml", ExcelBook::kMaxPartSize + 1);
	Tests::Log().clear();
	const auto big = Data::DataExcelDocument(bigBook, false, kEnglish);
	EXPECT_EQ(big.sheetCount, 0);
	EXPECT_EQ(big.refusal, Data::ReadRefusal::TooLarge);
	EXPECT_TRUE(Logged(QString("load excel file failed: %1").arg(bigBook)));

	// Past the limit of the full XML reader, a sheet it alone can read is
	// refused.
	const auto commented = path("commented.xlsx");
	// The comment in the XML makes the scanner hand the sheet to the full reader, whose limit is
	// the lower one. This size is one byte past that limit, so a sheet that would be accepted
	// without the comment is refused with it.
	ASSERT_TRUE(Tests::WriteZipClaimingSize(
		commented,
		Tests::WorkbookParts("<!-- made by hand --><row r=\"1\"><c><v>1</v></c></row>"),
		"xl/worksheets/sheet1.xml",
		ExcelBook::kMaxPartSize + 1));
	EXPECT_TRUE(ReadAll(commented).empty());
	EXPECT_TRUE(LoggedPart("holds XML that only the full reader reads"));
}

TEST_F(DataExcelDocumentTest, SheetsPastTheOldPartLimitAreReadWhole) {
	// 200,000 rows of 18 cells: about 77 MB of sheet XML.
	constexpr auto kRows = 200000;
	// The cells carry no references, so positions come from counting. One row is 387 bytes, and
	// 200,000 of them are 77.4 million bytes. The shared index is 1 and not 0, so "b" in the
	// result also shows that the index was followed.
	const auto row = "<row>"
		+ QByteArray("<c t=\"s\"><v>1</v></c>").repeated(17)
		+ "<c><v>12345</v></c></row>";
	const auto file = repeatedBook(
		row,
		kRows,
		"<si><t>a</t></si><si><t>b</t></si>");
	ASSERT_GT(qint64(row.size()) * kRows, Data::ExcelBook::kMaxPartSize);

	auto document = Data::DataExcelDocument(file, false, kEnglish);
	const auto &sheet = document.sheetData(0);
	EXPECT_EQ(sheet.refusal, Data::ReadRefusal::None);
	ASSERT_EQ(sheet.rowCount, kRows);
	ASSERT_EQ(sheet.columnCount, 18);
	EXPECT_EQ(sheet.rows.front().front(), "b");
	EXPECT_EQ(sheet.rows.back()[16], "b");
	EXPECT_EQ(sheet.rows.back()[17], "12345");
}

// Two kinds of ceiling are tested. The first is on the cells a sheet spans: 1025 rows of 16384
// columns are 16,793,600 cells, and the corners reach far more with only two cells present. The
// second is on the memory the texts take.
TEST_F(DataExcelDocumentTest, SheetsPastTheCeilingAreRefusedWithTheLimit) {
	// A zip bomb: a few megabytes that unpack to 1025 rows of every
	// column there is, 352 MB of XML.
	const auto row = "<row>"
		+ QByteArray("<c t=\"s\"><v>0</v></c>").repeated(Data::ExcelBook::kMaxColumns)
		+ "</row>";
	const auto bomb = repeatedBook(row, 1025, "<si><t>a</t></si>");
	// Shows that the file on disk is small, so its size gives no hint of what it unpacks to.
	ASSERT_LT(QFileInfo(bomb).size(), 16 * 1024 * 1024);

	// Two far corners span as many cells without holding them.
	const auto corners = rawBook(
		"<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"
		"<row r=\"1048576\"><c r=\"XFD1048576\"><v>2</v></c></row>");
	for (const auto &file : { bomb, corners }) {
		auto document = Data::DataExcelDocument(file, false, kEnglish);
		const auto &sheet = document.sheetData(0);
		EXPECT_TRUE(sheet.loaded);
		EXPECT_TRUE(sheet.rows.empty());
		EXPECT_EQ(sheet.rowCount, 0);
		EXPECT_EQ(sheet.refusal, Data::ReadRefusal::TooLarge);
	}

	// The ceiling on text, lowered for the test: shared strings, then the
	// texts a sheet makes.
	using Data::ExcelBook;
	const auto texts = rawBook(
		"<row r=\"1\"><c t=\"s\"><v>0</v></c>"
		"<c t=\"str\"><v>" + QByteArray(100, 'x') + "</v></c></row>",
		"<si><t>" + QByteArray(100, 'y') + "</t></si>");
	struct Case {
		qint64 limit;
		bool refused;
		const char *error;
	};
	// A text costs two bytes per character plus a fixed overhead. The shared string and the cell's
	// own text have 100 characters each, so together they need 400 bytes and two overheads.
	// Exactly that much passes and one byte less fails on the second text. The last limit is one
	// byte short of the shared string alone, so it fails before any text of the sheet.
	const auto cases = std::vector<Case>{
		{ 2 * 200 + 2 * ExcelBook::kTextOverhead, false, "" },
		{ 2 * 200 + 2 * ExcelBook::kTextOverhead - 1, true, "the texts of the sheet" },
		{ 2 * 100 + ExcelBook::kTextOverhead - 1, true, "the shared strings need more than" },
	};
	for (const auto &entry : cases) {
		auto book = ExcelBook(ExcelBook::Kind::Xlsx);
		// The limit is set before load. Loading still succeeds with each limit, and the refusal
		// comes from readSheet, which is where the texts are counted.
		book.setMaxTextSize(entry.limit);
		ASSERT_TRUE(book.load(texts));
		auto count = 0;
		const auto read = book.readSheet(0, [&](const ExcelBook::Cell &) {
			++count;
			return true;
		});
		EXPECT_EQ(read, !entry.refused) << entry.limit;
		EXPECT_EQ(book.errorIsTooLarge(), entry.refused) << entry.limit;
		EXPECT_TRUE(entry.refused
			? book.errorText().startsWith(entry.error)
			: book.errorText().isEmpty()) << book.errorText().toStdString();
		if (!entry.refused) {
			EXPECT_EQ(count, 2);
		}
	}
}

// No expected values are written down: for each sheet the two parsers must give the same list from
// ReadWith, broken sheets included. A change to one parser that alters a cell, the order of cells
// or an error text shows up here as a difference.
TEST_F(DataExcelDocumentTest, ScannerAgreesWithTheXmlReader) {
	// Sheets as writers make them, and the odd or broken ones where the
	// scanner hands over to the XML reader, which gives the verdict.
	struct Case {
		const char *what;
		QByteArray sheetData;
		QByteArray sharedStrings;
	};
	// Four entries, so index 3 is the last valid one, with empty text, and index 4 in a case below
	// is the first past the table. Index 1 keeps the space before "Ri" and drops the phonetic
	// text. Index 2 mixes named, hexadecimal and decimal references and an escaped line end: a & b
	// <AB> followed by a line break.
	const auto strings = QByteArray(
		"<si><t>zero</t></si>"
		"<si><r><rPr><b/></rPr><t xml:space=\"preserve\"> Ri</t></r>"
		"<r><t>ch</t></r><rPh sb=\"0\" eb=\"1\"><t>ignored</t></rPh></si>"
		"<si><t>a &amp; b &lt;&#x41;&#66;&gt;_x000A_</t></si>"
		"<si><t/></si>");
	// Some literals are split, as in "\x01" "b", because a hexadecimal escape takes in all hex
	// digits that follow. Written in one piece it would be the single character 0x1B and the case
	// would test something else.
	const auto cases = std::vector<Case>{
		{ "kinds",
			"<row r=\"1\" spans=\"1:6\"><c r=\"A1\" t=\"s\"><v>1</v></c>"
			"<c r=\"B1\" t=\"s\"><v> 2 </v></c><c r=\"C1\" t=\"e\"><v>#N/A</v></c>"
			"<c r=\"D1\" t=\"str\"><f>A1&amp;B1</f><v>j&amp;oined</v></c>"
			"<c r=\"E1\" t=\"inlineStr\"><is><t>in_x005F_x0041_line</t></is></c>"
			"<c r=\"F1\" s=\"0\"/><c r=\"G1\" t=\"s\"><v>3</v></c></row>"
			"<row><c><v>1</v></c><c t=\"b\"><v> 1 </v></c>"
			"<c><v>0.30000000000000004</v></c><c><v> 1.5E-3 </v></c>"
			"<c><v>oops</v></c><c><v>0012</v></c><c><v></v></c><c><v/></c>"
			"<c t=\"n\"><v>-7</v></c><c t=\"s\"/></row>"
			"<row r=\"4\"><c t=\"d\"><v>2024-03-05T14:05:09</v></c>"
			"<c r=\"c4\" t=\"d\"><v>bad</v></c></row>"
			"<row r=\"0007\"><c r=\"B7\"><v>5</v></c><c r=\"A7\"><v>4</v></c>"
			"<c r=\"B7\"><v>6</v></c></row>"
			"<row r=\"3\"><c r=\"A3\"><v>back</v></c></row>",
			strings },
		{ "unicode",
			"<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>ünïcødé 中文 😀"
			"</t></is></c><c r=\"B1\" t=\"str\"><v>&#x1F600;&#233;</v></c></row>",
			{} },
		{ "namespaces",
			"<row r=\"1\" xmlns:x14ac=\"urn:x14ac\" x14ac:dyDescent=\"0.25\">"
			"<c r=\"A1\"><v>1</v><extLst xmlns:x=\"urn:x\"><x:ext><x:a/></x:ext>"
			"</extLst></c></row>"
			"<x:row xmlns:x=\"urn:x\" r=\"2\"><x:c r=\"A2\"><x:v>2</x:v></x:c></x:row>",
			{} },
		{ "attribute values with markup characters",
			"<row r='1' spans=\"1:2\" ht=\"a&gt;b\"><c r='A1' s=\"0\"><v>1</v></c>"
			"</row>",
			{} },
		{ "odd attribute forms",
			"<row r=\"+2\"><c s=\" 1\"><v>1</v></c><c r=\"A2 \"><v>2</v></c></row>",
			{} },
		{ "style past the table", "<row r=\"1\"><c s=\"99999\"><v>1</v></c></row>", {} },
		{ "comment", "<row r=\"1\"><c><v>1<!-- x -->2</v></c><c><v>3</v></c></row>", {} },
		{ "CDATA", "<row r=\"1\"><c t=\"str\"><v><![CDATA[<b>]]></v></c></row>", {} },
		{ "processing instruction", "<?pi x?><row r=\"1\"><c><v>1</v></c></row>", {} },
		{ "line ends", "<row r=\"1\"><c t=\"str\"><v>a\r\nb\rc</v></c></row>", {} },
		{ "reference to a line end", "<row r=\"1\"><c t=\"str\"><v>a&#13;b</v></c></row>", {} },
		{ "unknown entity", "<row r=\"1\"><c t=\"str\"><v>a&nbsp;b</v></c></row>", {} },
		{ "control character", "<row r=\"1\"><c t=\"str\"><v>a\x01" "b</v></c></row>", {} },
		{ "C1 control", "<row r=\"1\"><c t=\"str\"><v>a\xC2\x85" "b</v></c></row>", {} },
		{ "not UTF-8", "<row r=\"1\"><c t=\"str\"><v>a\xFF\xFE" "b</v></c></row>", {} },
		{ "element inside a value", "<row r=\"1\"><c><v>1<b/>2</v></c><c><v>3</v></c></row>", {} },
		{ "two values", "<row r=\"1\"><c><v>1</v><v>2</v></c></row>", {} },
		{ "inline string and value", "<row r=\"1\"><c t=\"inlineStr\"><v>1</v><is><t>x</t></is></c></row>", {} },
		{ "shared string with inline text", "<row r=\"1\"><c t=\"s\"><is><t>x</t></is></c></row>", strings },
		{ "shared index with letters", "<row r=\"1\"><c t=\"s\"><v>1x</v></c></row>", strings },
		{ "shared index too long", "<row r=\"1\"><c t=\"s\"><v>0000000001</v></c></row>", strings },
		{ "shared index past the table", "<row r=\"1\"><c t=\"s\"><v>4</v></c></row>", strings },
		{ "shared index by reference", "<row r=\"1\"><c t=\"s\"><v>&#49;</v></c></row>", strings },
		{ "mismatched tags", "<row r=\"1\"><c r=\"A1\"><v>1</v></row>", {} },
		{ "undeclared prefix", "<row r=\"1\"><c r=\"A1\" y:z=\"1\"><v>1</v></c></row>", {} },
		{ "attribute twice", "<row r=\"1\"><c r=\"A1\" r=\"B1\"><v>1</v></c></row>", {} },
		{ "unquoted attribute", "<row r=1><c><v>1</v></c></row>", {} },
		{ "less-than in a value", "<row r=\"1\"><c t=\"str\" x=\"<\"><v>1</v></c></row>", {} },
		{ "end of cell data in text", "<row r=\"1\"><c t=\"str\"><v>a]]>b</v></c></row>", {} },
		{ "row zero", "<row r=\"0\"><c><v>1</v></c></row>", {} },
		{ "cell past XFD", "<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>", {} },
		{ "cell reference by entity", "<row r=\"1\"><c r=\"A&#49;\"><v>1</v></c></row>", {} },
		{ "cell without row", "<c><v>1</v></c>", {} },
		{ "deep nesting", QByteArray("<a>").repeated(300) + QByteArray("</a>").repeated(300), {} },
		{ "text longer than a scanner token",
			"<row r=\"1\"><c t=\"inlineStr\"><is><t>"
				+ QByteArray(17 * 1024 * 1024, 'x') + "</t></is></c></row>",
			{} },
	};
	using Parser = Data::ExcelBook::Parser;
	for (const auto &entry : cases) {
		const auto file = rawBook(entry.sheetData, entry.sharedStrings);
		const auto scanned = ReadWith(file, Parser::Scanner);
		EXPECT_EQ(scanned, ReadWith(file, Parser::XmlReader)) << entry.what;
		EXPECT_GT(scanned.size(), 0) << entry.what;
	}

	// The parts as they come from a writer: a declaration that names its
	// encoding, a byte-order mark, and other encodings or stray text.
	struct Whole {
		const char *what;
		QByteArray sheet;
	};
	const auto main = QByteArray(
		"xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"");
	const auto body = "<sheetData><row r=\"1\"><c><v>1</v></c></row></sheetData>";
	const auto wholes = std::vector<Whole>{
		{ "declaration", "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<worksheet " + main + ">" + body + "</worksheet>" },
		{ "byte-order mark", "\xEF\xBB\xBF<?xml version='1.0' encoding='utf-8'?><worksheet " + main + ">" + body + "</worksheet>" },
		{ "other encoding", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><worksheet " + main + "><sheetData><row r=\"1\"><c t=\"str\"><v>\xE9</v></c></row></sheetData></worksheet>" },
		{ "no declaration", "<worksheet " + main + ">" + body + "</worksheet>  \n" },
		{ "text after the root", "<worksheet " + main + ">" + body + "</worksheet>x" },
		{ "second root", "<worksheet " + main + ">" + body + "</worksheet><a/>" },
		{ "cut", "<worksheet " + main + ">" + body },
		{ "empty", "" },
		{ "document type", "<!DOCTYPE worksheet><worksheet " + main + ">" + body + "</worksheet>" },
		{ "unusual declaration", "<?xml encoding=\"UTF-8\"?><worksheet " + main + ">" + body + "</worksheet>" },
	};
	for (const auto &entry : wholes) {
		// WorkbookParts puts its own XML around the sheet data, so the finished part is replaced
		// whole. That is the way to test what stands before and after the root element.
		auto parts = Tests::WorkbookParts("");
		for (auto &[name, data] : parts) {
			if (name == "xl/worksheets/sheet1.xml") {
				data = entry.sheet;
			}
		}
		const auto file = path(QString("whole%1.xlsx").arg(++_counter));
		ASSERT_TRUE(Tests::WriteZip(file, parts));
		EXPECT_EQ(
			ReadWith(file, Parser::Scanner),
			ReadWith(file, Parser::XmlReader)) << entry.what;
	}
}

// Rows 2 to 5 and columns B to E are used, so D3 is at row 1, column 2 of the result. It is
// written twice and "again" wins because it comes later in the file. Row 2 is met twice as well,
// and its second part adds E2 without clearing C2.
TEST_F(DataExcelDocumentTest, RowsMeetInAnyOrder) {
	// A row met again, a row before the last one, and columns right to
	// left: the last cell for a place wins.
	const auto cell = [](const char *where, const char *text) {
		return QByteArray("<c r=\"") + where + "\" t=\"str\"><v>" + text
			+ "</v></c>";
	};
	const auto file = rawBook(
		"<row r=\"3\">" + cell("D3", "d3") + cell("B3", "b3") + "</row>"
		"<row r=\"5\">" + cell("C5", "c5") + "</row>"
		"<row r=\"2\">" + cell("C2", "c2") + "</row>"
		"<row r=\"3\">" + cell("D3", "again") + "</row>"
		"<row r=\"2\">" + cell("E2", "e2") + "</row>");
	auto document = Data::DataExcelDocument(file, false, kEnglish);
	const auto &sheet = document.sheetData(0);
	EXPECT_EQ(sheet.rowCount, 4);
	EXPECT_EQ(sheet.columnCount, 4);
	EXPECT_EQ(sheet.rows, (Rows{
		{ "", "c2", "", "e2" },
		{ "b3", "", "again", "" },
		{ "", "", "", "" },
		{ "", "c5", "", "" },
	}));
}

// Rows 2 and 3 come after row 5 and in pieces, so the reader cannot stop once it has seen enough
// rows. It has to go through the whole sheet and drop the higher ones.
TEST_F(DataExcelDocumentTest, AReadOnAWorkerKeepsTheFirstRowsOfTheSheet) {
	// Rows out of order: the lowest ones are kept wherever they come.
	const auto cell = [](const char *where, const char *text) {
		return QByteArray("<c r=\"") + where + "\" t=\"str\"><v>" + text
			+ "</v></c>";
	};
	const auto file = rawBook(
		"<row r=\"3\">" + cell("D3", "d3") + cell("B3", "b3") + "</row>"
		"<row r=\"5\">" + cell("C5", "c5") + "</row>"
		"<row r=\"2\">" + cell("C2", "c2") + "</row>"
		"<row r=\"3\">" + cell("D3", "again") + "</row>"
		"<row r=\"5\">" + cell("B5", "b5") + "</row>"
		"<row r=\"2\">" + cell("E2", "e2") + "</row>");
	const auto all = Rows{
		{ "", "c2", "", "e2" },
		{ "b3", "", "again", "" },
		{ "", "", "", "" },
		{ "b5", "c5", "", "" },
	};
	struct Case {
		int kept;
		Rows rows;
	};
	// A limit of 0 means no limit. With 2, the rows 2 and 3 of the sheet are kept. With 4 or 9
	// nothing is dropped, as the used range has four rows.
	const auto cases = std::vector<Case>{
		{ 0, all },
		{ 2, Rows(all.begin(), all.begin() + 2) },
		{ 4, all },
		{ 9, all },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.kept);
		auto document = Data::DataExcelDocument(file, false, kEnglish);
		auto calls = 0;
		auto onMain = false;
		// The guard has to stay in a variable while waiting. If it were dropped here the read
		// would be cancelled and the callback would not come.
		auto read = document.readSheetAsync(0, c.kept, [&](
				Data::DataSheet &sheet) {
			++calls;
			onMain = (QThread::currentThread() == qApp->thread());
			EXPECT_EQ(&sheet, &document.sheets[0]);
		});
		EXPECT_TRUE(read.alive());
		// The callback is delivered through the main thread's event loop, so the test has to keep
		// the loop running and not just block.
		ASSERT_TRUE(Tests::SpinUntil([&] { return calls > 0; }));
		EXPECT_TRUE(onMain);
		const auto &sheet = document.sheets[0];
		EXPECT_TRUE(sheet.loaded);
		EXPECT_TRUE(document.sheetLoaded(0));
		// The counts describe the whole used range even when fewer rows are kept. With a limit of
		// 2 the sheet still says 4 rows while rows holds two, so code that walks the rows must go
		// by rows.size().
		EXPECT_EQ(sheet.rowCount, 4);
		EXPECT_EQ(sheet.columnCount, 4);
		EXPECT_EQ(sheet.rows, c.rows);

		// Kept: the next ask answers at once, with no guard to hold.
		auto again = document.readSheetAsync(0, c.kept, [&](
				Data::DataSheet &) {
			++calls;
		});
		EXPECT_FALSE(again.alive());
		// The second callback has run by the time readSheetAsync returns, with no wait in between,
		// which is why its guard is not alive.
		EXPECT_EQ(calls, 2);
	}
}

// Dropping the guard is how a read is cancelled. The test does that once with the document kept
// and once with the document destroyed right after, and in neither case may the callback run.
TEST_F(DataExcelDocumentTest, ADroppedReadOnAWorkerNeverReports) {
	auto rows = QByteArray();
	for (auto r = 1; r <= 20000; ++r) {
		const auto number = QByteArray::number(r);
		rows += "<row r=\"" + number + "\"><c r=\"A" + number
			+ "\" t=\"str\"><v>a" + number + "</v></c></row>";
	}
	const auto file = rawBook(rows);
	auto document = std::make_unique<Data::DataExcelDocument>(
		file,
		false,
		kEnglish);
	auto calls = 0;
	{
		auto read = document->readSheetAsync(0, 0, [&](Data::DataSheet &) {
			++calls;
		});
		ASSERT_TRUE(read.alive());
	}
	// First the worker has to end and then the events waiting for the main thread have to be
	// handled. Checking the counter any earlier could miss a callback that is still in the queue.
	ASSERT_TRUE(base::WaitForTrackedThreads(std::chrono::seconds(10)));
	QCoreApplication::processEvents();
	EXPECT_EQ(calls, 0);
	EXPECT_FALSE(document->sheetLoaded(0));

	// The book is free again for a read on the main thread.
	const auto &sheet = document->sheetData(0);
	// The dropped read must leave no half-filled sheet behind: the same document then reads all
	// 20,000 rows from the start.
	EXPECT_EQ(sheet.rowCount, 20000);
	EXPECT_EQ(sheet.rows.back(), std::vector<QString>{ "a20000" });

	// A read whose document goes while it runs: the guard goes first, as
	// with the dialog that holds both.
	auto other = std::make_unique<Data::DataExcelDocument>(
		file,
		false,
		kEnglish);
	auto read = other->readSheetAsync(0, 0, [&](Data::DataSheet &) {
		++calls;
	});
	// Assigning an empty guard cancels the read while the worker may still be using the book.
	// Destroying the document next must neither crash nor let the callback run.
	read = base::binary_guard();
	other = nullptr;
	ASSERT_TRUE(base::WaitForTrackedThreads(std::chrono::seconds(10)));
	QCoreApplication::processEvents();
	EXPECT_EQ(calls, 0);
}

TEST(ExcelBookTest, UnpacksDateSerials) {
	struct Case {
		double serial;
		bool date1904;
		// Year, month, day, hour, minute, second and millisecond, or nothing when the serial is no
		// date.
		std::optional<std::array<int, 7>> parts;
	};
	using Parts = std::array<int, 7>;
	// Serials below 1 have a time but no date, so year, month and day are 0. The days jump from 59
	// to 61 around the missing 29 February 1900. 0.99999999999 is less than a millisecond short of
	// midnight, so it rounds up and carries over into 1 January 1900. The last day is 31 December
	// 9999, serial 2958465, and in the 1904 system serial 0 is already a real date.
	const auto cases = std::vector<Case>{
		{ 0., false, Parts{ 0, 0, 0, 0, 0, 0, 0 } },
		{ 0.5, false, Parts{ 0, 0, 0, 12, 0, 0, 0 } },
		{ 1., false, Parts{ 1900, 1, 1, 0, 0, 0, 0 } },
		{ 59., false, Parts{ 1900, 2, 28, 0, 0, 0, 0 } },
		{ 60., false, std::nullopt },
		{ 61., false, Parts{ 1900, 3, 1, 0, 0, 0, 0 } },
		{ 45356.58691261574, false, Parts{ 2024, 3, 5, 14, 5, 9, 250 } },
		{ 0.99999999999, false, Parts{ 1900, 1, 1, 0, 0, 0, 0 } },
		{ 2958465.5, false, Parts{ 9999, 12, 31, 12, 0, 0, 0 } },
		{ 2958466., false, std::nullopt },
		{ -1., false, std::nullopt },
		{ std::nan(""), false, std::nullopt },
		{ 0., true, Parts{ 1904, 1, 1, 0, 0, 0, 0 } },
	};
	for (const auto &entry : cases) {
		const auto result = Data::ExcelBook::UnpackDate(
			entry.serial,
			entry.date1904);
		// Must be fatal: when one side has a value and the other has none, the comparison below
		// would read an empty optional.
		ASSERT_EQ(result.has_value(), entry.parts.has_value()) << entry.serial;
		if (result) {
			// The extra parentheses keep the commas inside the braces from being taken as separate
			// macro arguments.
			EXPECT_EQ((Parts{
				result->year,
				result->month,
				result->day,
				result->hour,
				result->minute,
				result->second,
				result->msec,
			}), *entry.parts) << entry.serial;
		}
	}
}

} // namespace
