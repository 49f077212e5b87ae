#pragma once

#include "base/binary_guard.h"
#include "base/basic_types.h"
#include "core/core_settings.h"

#include <QtCore/QString>

#include <memory>
#include <mutex>
#include <vector>

namespace Data {

class ExcelBook;

// Why a workbook or one of its sheets could not be read: it is damaged,
// or it passed a limit on size.
enum class ReadRefusal {
	None,
	Damaged,
	TooLarge,
};

// One sheet as text: row r, column c of `rows` is the sheet's cell at
// (first used row + r, first used column + c); every row holds
// `columnCount` texts. `rows` holds all `rowCount` rows, or only the first
// of them for a sheet read with a limit on the rows kept.
struct DataSheet {
	bool loaded = false;
	int rowCount = 0;
	int columnCount = 0;
	std::vector<std::vector<QString>> rows;
	QString name;
	// Set when the sheet could not be read, for its size or a fault in
	// it; the sheet then holds no rows.
	ReadRefusal refusal = ReadRefusal::None;
	// Cells longer than a text may be, cut to Util::kMaxTextLength as they
	// were read: each of them is a label's text.
	int cutCells = 0;
};

// An opened or new workbook. Opening reads the sheet names; each sheet's
// cells are read on its first sheetData() call and kept.
class DataExcelDocument final {
public:
	class Impl;

	// The most cells a sheet's used range may span: a sparse hostile sheet
	// must not make every empty cell between two far corners a text. With
	// the reader's ceiling on text it bounds the memory a sheet keeps; a
	// sheet past either is refused as it is read.
	static constexpr auto kMaxSheetCells = 16 * 1024 * 1024;

	// Dates are written in the form of `language`, fixed here: a document
	// read on a worker gets the language the main thread had.
	DataExcelDocument(
		const QString &path,
		bool create,
		Core::Settings::Language language = CurrentLanguage());
	DataExcelDocument(const DataExcelDocument &other) = delete;
	DataExcelDocument &operator=(const DataExcelDocument &other) = delete;
	~DataExcelDocument();

	// The effective interface language; main thread only.
	[[nodiscard]] static Core::Settings::Language CurrentLanguage();

	// Index in [0, sheetCount).
	[[nodiscard]] DataSheet &sheetData(int index);
	// The same, keeping no more than the first `keptRows` rows of a sheet
	// read now (0 keeps all).
	[[nodiscard]] DataSheet &sheetData(int index, int keptRows);
	[[nodiscard]] bool sheetLoaded(int index) const;

	// Reads sheet `index` on a worker thread unless it is in memory,
	// keeping no more than its first `keptRows` rows (0 keeps all), and
	// runs `done` on the main thread with the kept sheet: at once when it
	// was in memory. Dropping the guard handed back stops the read, and
	// `done` never runs; the caller keeps the document while it holds it.
	[[nodiscard]] base::binary_guard readSheetAsync(
		int index,
		int keptRows,
		Fn<void(DataSheet &sheet)> done);

	// Whether some sheet holds a cell with a value; each sheet is read only
	// up to its first such cell, and nothing is kept. Otherwise, when a
	// sheet could not be read, the text for the user of what stopped it.
	struct Cells {
		bool found = false;
		ReadRefusal refusal = ReadRefusal::None;
	};
	[[nodiscard]] Cells holdsCells() const;

	// What the user reads of a refusal, the limits of a sheet named for
	// its size; empty for none. Main thread only.
	[[nodiscard]] static QString RefusalText(ReadRefusal refusal);

	// Writes the first given sheet, all cells as text, to `path`; ".xls"
	// gets .xlsx content too. Failures are only logged.
	void createExcelFile(const std::vector<DataSheet*> &sheets);

	QString path;
	int sheetCount = 0;
	// Set when the workbook could not be opened.
	ReadRefusal refusal = ReadRefusal::None;
	std::vector<QString> sheetNames;
	std::vector<DataSheet> sheets;
	std::shared_ptr<Impl> impl;

private:
	void parseExcelFile();

	QString _dateFormat;

};

class DataExcelDocument::Impl final {
public:
	std::shared_ptr<ExcelBook> book;
	// Held by every read of the book: a worker may read one sheet while
	// the main thread asks for another.
	std::mutex bookLock;
};

} // namespace Data
