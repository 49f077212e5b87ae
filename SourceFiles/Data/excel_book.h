#pragma once

#include "base/basic_types.h"

#include <QtCore/QString>

#include <memory>
#include <optional>
#include <vector>

namespace Data {

// One workbook file as sheets of cells. An .xlsx file is read as a stream
// from its zip parts, an .xls file through FreeXL; which of the two a file
// is, its content tells, not its name: a book is written as .xlsx whatever
// its kind, since nothing here writes the binary format, so an ".xls" file
// of ours holds a zip.
// Workbooks come from outside, so every part is read with bounded sizes
// and a broken part fails the load or the sheet, never the program.
class ExcelBook final {
public:
	enum class Kind {
		Xls,
		Xlsx,
	};

	// A date cell unpacked; all date fields 0 for a cell that holds only
	// a time.
	struct DateParts {
		int year = 0;
		int month = 0;
		int day = 0;
		int hour = 0;
		int minute = 0;
		int second = 0;
		int msec = 0;
	};

	// One cell that holds a value. A date cell carries its parts (none when
	// its number is no date), any other cell its text: integers without a
	// fraction, other numbers in their shortest exact form, booleans as
	// "TRUE" or "FALSE", formulas as their last result, errors as "".
	struct Cell {
		int row = 0;
		int column = 0;
		bool isDate = false;
		std::optional<DateParts> date;
		QString text;
	};

	struct Format {
		uint32 fontColor = 0x000000;
		bool bold = false;
		bool centred = false;
	};

	// The largest part of a zip, unpacked, and the largest .xls file read.
	// Sheets and the shared-string table are read as a stream: what they
	// keep is bounded by kMaxTextSize and by the caller, so their XML may
	// be larger, up to kMaxSheetPartSize, which only bounds the time a
	// zip bomb of filler costs.
	static constexpr auto kMaxPartSize = qint64(64) * 1024 * 1024;
	static constexpr auto kMaxSheetPartSize = qint64(2) * 1024 * 1024 * 1024;

	// The most memory the texts that one sheet's read makes may take,
	// shared strings included: each text counts its characters twice and
	// kTextOverhead for its header.
	static constexpr auto kMaxTextSize = qint64(1024) * 1024 * 1024;
	static constexpr auto kTextOverhead = 32;

	// Cells past XFD1048576 do not exist in a sheet.
	static constexpr auto kMaxRows = 1048576;
	static constexpr auto kMaxColumns = 16384;

	// The kind that the suffix of a file name asks for, compared without
	// case: "xls" or "xlsx"; none for any other name.
	[[nodiscard]] static std::optional<Kind> KindForPath(const QString &path);

	// The reader that the content of the file at `path` asks for: .xls for
	// a compound document, the container of the binary format, and .xlsx
	// for anything else, whose zip reader refuses what is no zip (a zip may
	// start with other bytes than its first part's header).
	[[nodiscard]] static Kind KindOfContent(const QString &path);

	explicit ExcelBook(Kind kind);
	ExcelBook(const ExcelBook &other) = delete;
	ExcelBook &operator=(const ExcelBook &other) = delete;
	~ExcelBook();

	// The kind given at construction, or the one the last load() found.
	[[nodiscard]] Kind kind() const;

	// Reads the list of sheets with the reader that the file's content asks
	// for, whatever kind the book was made with; the cells wait for
	// readSheet().
	[[nodiscard]] bool load(const QString &path);
	[[nodiscard]] int sheetCount() const;
	[[nodiscard]] QString sheetName(int index) const;

	enum class Parser {
		// The byte scanner, which hands a sheet to the full XML reader
		// where it is unsure.
		Scanner,
		// The full XML reader alone, which the scanner must agree with.
		XmlReader,
	};
	void setParser(Parser parser);

	// Lowers the ceiling on text below kMaxTextSize.
	void setMaxTextSize(qint64 size);

	// Hands every cell of the sheet that holds a value to `cell`, in the
	// file's order, until `cell` returns false. False when the sheet could
	// not be read whole or `cell` stopped it; cells handed over before the
	// fault are then not to be trusted.
	[[nodiscard]] bool readSheet(
		int index,
		const Fn<bool(const Cell &cell)> &cell);

	// What the last failed load() or readSheet() ran into, and whether it
	// was a ceiling on size (a part, the file, the text) rather than a
	// broken file.
	[[nodiscard]] QString errorText() const;
	[[nodiscard]] bool errorIsTooLarge() const;

	// The converter behind date cells, in the 1900 date system: serial 1 is
	// 1900-01-01, a serial below 1 holds only a time. None for a negative
	// serial, one past 9999-12-31, or the 1900-02-29 that never was.
	[[nodiscard]] static std::optional<DateParts> UnpackDate(
		double serial,
		bool date1904 = false);

	// The text of a number cell: see Cell.
	[[nodiscard]] static QString NumberText(double value);

	// Writing: the book keeps the cells and writes them all in save().
	// addSheet() and addFormat() give an index, -1 for a sheet name that a
	// workbook cannot hold (empty, too long, or with []:*?/\ in it).
	[[nodiscard]] int addSheet(const QString &name);
	[[nodiscard]] int addFormat(const Format &format);
	void writeStr(
		int sheet,
		int row,
		int column,
		const QString &text,
		int format = -1);

	// Writes a temporary file beside `path` and puts it in place only once
	// it is whole, so a failed save leaves any older file as it was.
	[[nodiscard]] bool save(const QString &path);

private:
	class Reader;
	class XlsxReader;
	class XlsReader;
	struct WriteSheet;

	Kind _kind = Kind::Xlsx;
	std::unique_ptr<Reader> _reader;
	Parser _parser = Parser::Scanner;
	qint64 _maxTextSize = kMaxTextSize;
	QString _error;
	bool _tooLarge = false;
	std::vector<WriteSheet> _writeSheets;
	std::vector<Format> _formats;

};

} // namespace Data
