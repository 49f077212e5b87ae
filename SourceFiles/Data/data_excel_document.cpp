#include "Data/data_excel_document.h"

#include "Data/excel_book.h"
#include "ui/text/text_util.h"
#include "base/assertion.h"
#include "base/debug_log.h"
#include "base/tracked_thread.h"
#include "crl/crl_on_main.h"
#include "lang/lang_keys.h"

#include <QtCore/QDate>
#include <QtCore/QLocale>
#include <QtCore/QTime>

#include <algorithm>
#include <limits>
#include <map>
#include <optional>

namespace Data {
namespace {

[[nodiscard]] QString DateFormatFor(Core::Settings::Language language) {
	return (language == Core::Settings::Language::Chinese)
		? QStringLiteral("yyyy/MM/dd")
		: QStringLiteral("MM/dd/yyyy");
}

[[nodiscard]] QString DateText(
		const std::optional<ExcelBook::DateParts> &parts,
		const QString &dateFormat) {
	if (!parts) {
		return QString();
	}
	const auto hasDate = (parts->year + parts->month + parts->day) > 0;
	const auto hasTime = (parts->hour + parts->minute + parts->second) > 0;
	const auto date = hasDate
		? QDate(parts->year, parts->month, parts->day).toString(dateFormat)
		: QString();
	const auto time = hasTime
		? QTime(parts->hour, parts->minute, parts->second).toString(
			QStringLiteral("hh:mm:ss"))
		: QString();
	return (hasDate && hasTime)
		? (date + ' ' + time)
		: hasDate
		? date
		: time;
}

[[nodiscard]] std::shared_ptr<ExcelBook> CreateBook(const QString &path) {
	const auto kind = ExcelBook::KindForPath(path);
	if (!kind) {
		DEBUG_LOG(("create excel _book failed"));
		return nullptr;
	}
	return std::make_shared<ExcelBook>(*kind);
}

// Cells, rows and columns as a user counts them: 16,777,216.
[[nodiscard]] QString Grouped(qint64 value) {
	return QLocale(QLocale::English).toString(value);
}

// Reads sheet `index` of `book`, keeping the rows of the first `keptRows`
// sheet rows (all for 0); none when `stopped` ended the read.
[[nodiscard]] std::optional<DataSheet> ReadSheet(
		ExcelBook &book,
		int index,
		const QString &path,
		const QString &dateFormat,
		int keptRows,
		const Fn<bool()> &stopped) {
	// Cells come row by row as a rule: each row keeps its own span of
	// columns, so the rows move into the sheet whole at the end. A row met
	// again after a later one is looked up; one never met before goes to
	// `stray`, so no order of rows costs more than a lookup per cell.
	// With a limit only the lowest rows met are kept: the first rows of
	// the sheet, wherever its used range turns out to start.
	struct Row {
		int row = 0;
		int firstColumn = 0;
		int cutCells = 0;
		std::vector<QString> texts;
	};
	const auto limit = (keptRows > 0)
		? std::size_t(keptRows)
		: std::numeric_limits<std::size_t>::max();
	auto result = DataSheet();
	auto rows = std::vector<Row>();
	auto stray = std::map<int, Row>();
	auto firstRow = std::numeric_limits<int>::max();
	auto firstColumn = std::numeric_limits<int>::max();
	auto lastRow = -1;
	auto lastColumn = -1;
	auto spansTooMuch = false;
	const auto kept = [&] {
		return rows.size() + stray.size();
	};
	const auto highestKept = [&] {
		auto highest = rows.empty() ? -1 : rows.back().row;
		if (!stray.empty()) {
			highest = std::max(highest, stray.rbegin()->first);
		}
		return highest;
	};
	const auto dropHighest = [&] {
		if (!stray.empty()
			&& (rows.empty() || stray.rbegin()->first > rows.back().row)) {
			stray.erase(std::prev(stray.end()));
		} else {
			rows.pop_back();
		}
	};
	// Null for a row past the ones kept.
	const auto rowFor = [&](int row) -> Row* {
		if (!rows.empty() && rows.back().row == row) {
			return &rows.back();
		} else if (rows.empty() || rows.back().row < row) {
			if (kept() >= limit && row > highestKept()) {
				return nullptr;
			}
			rows.push_back({ row, 0, 0, {} });
			while (kept() > limit) {
				dropHighest();
			}
			return &rows.back();
		}
		const auto found = std::lower_bound(
			rows.begin(),
			rows.end(),
			row,
			[](const Row &entry, int row) { return entry.row < row; });
		if (found != rows.end() && found->row == row) {
			return &*found;
		} else if (const auto i = stray.find(row); i != stray.end()) {
			return &i->second;
		} else if (kept() >= limit && row > highestKept()) {
			return nullptr;
		}
		auto &added = stray[row];
		added.row = row;
		while (kept() > limit) {
			dropHighest();
		}
		return &added;
	};
	const auto read = book.readSheet(index, [&](const ExcelBook::Cell &cell) {
		if (stopped && stopped()) {
			return false;
		}
		firstRow = std::min(firstRow, cell.row);
		firstColumn = std::min(firstColumn, cell.column);
		lastRow = std::max(lastRow, cell.row);
		lastColumn = std::max(lastColumn, cell.column);
		if (qint64(lastRow - firstRow + 1) * (lastColumn - firstColumn + 1)
			> DataExcelDocument::kMaxSheetCells) {
			spansTooMuch = true;
			return false;
		}
		const auto row = rowFor(cell.row);
		if (!row) {
			return true;
		}
		auto &texts = row->texts;
		if (texts.empty()) {
			// Rows are as a rule as wide as the ones before.
			texts.reserve(std::size_t(lastColumn - cell.column + 1));
			row->firstColumn = cell.column;
		} else if (cell.column < row->firstColumn) {
			texts.insert(
				texts.begin(),
				std::size_t(row->firstColumn - cell.column),
				QString());
			row->firstColumn = cell.column;
		}
		const auto at = std::size_t(cell.column - row->firstColumn);
		if (at >= texts.size()) {
			texts.resize(at + 1);
		}
		if (cell.isDate) {
			texts[at] = DateText(cell.date, dateFormat);
		} else if (cell.text.size() > Util::kMaxTextLength) {
			texts[at] = Util::TextUtil::cutToLength(cell.text);
			++row->cutCells;
		} else {
			texts[at] = cell.text;
		}
		return true;
	});
	if (stopped && stopped()) {
		return std::nullopt;
	} else if (spansTooMuch) {
		DEBUG_LOG(("Excel Error: sheet %1 of '%2' spans %3 x %4 cells"
			).arg(index
			).arg(path
			).arg(lastRow - firstRow + 1
			).arg(lastColumn - firstColumn + 1));
		result.refusal = ReadRefusal::TooLarge;
		return result;
	} else if (!read) {
		DEBUG_LOG(("Excel Error: sheet %1 of '%2' not read: %3"
			).arg(index
			).arg(path
			, book.errorText()));
		result.refusal = book.errorIsTooLarge()
			? ReadRefusal::TooLarge
			: ReadRefusal::Damaged;
		return result;
	} else if (rows.empty() && stray.empty()) {
		return result;
	}
	const auto rowCount = lastRow - firstRow + 1;
	const auto columnCount = lastColumn - firstColumn + 1;
	const auto placed = int(std::min(std::size_t(rowCount), limit));
	result.rowCount = rowCount;
	result.columnCount = columnCount;
	result.rows.resize(placed);
	const auto place = [&](Row &row) {
		const auto at = row.row - firstRow;
		if (at >= placed) {
			return;
		}
		result.cutCells += row.cutCells;
		auto &target = result.rows[at];
		if (row.firstColumn == firstColumn) {
			row.texts.resize(columnCount);
			target = std::move(row.texts);
			return;
		}
		target.resize(columnCount);
		const auto shift = row.firstColumn - firstColumn;
		for (auto i = 0; i != int(row.texts.size()); ++i) {
			target[shift + i] = std::move(row.texts[i]);
		}
	};
	for (auto &row : rows) {
		place(row);
	}
	for (auto &[number, row] : stray) {
		place(row);
	}
	for (auto &row : result.rows) {
		if (int(row.size()) != columnCount) {
			row.resize(columnCount);
		}
	}
	if (result.cutCells > 0) {
		LOG(("Excel: %1 cells of sheet %2 of '%3' cut to %4 characters."
			).arg(result.cutCells
			).arg(index
			).arg(path
			).arg(Util::kMaxTextLength));
	}
	return result;
}

} // namespace

DataExcelDocument::DataExcelDocument(
	const QString &path,
	bool create,
	Core::Settings::Language language)
: path(path)
, _dateFormat(DateFormatFor(language)) {
	if (!create) {
		parseExcelFile();
	}
}

DataExcelDocument::~DataExcelDocument() = default;

void DataExcelDocument::parseExcelFile() {
	impl = std::make_shared<Impl>();
	impl->book = CreateBook(path);
	if (!impl->book) {
		return;
	} else if (!impl->book->load(path)) {
		DEBUG_LOG(("load excel file failed: %1").arg(path));
		DEBUG_LOG(("Excel Error: %1").arg(impl->book->errorText()));
		refusal = impl->book->errorIsTooLarge()
			? ReadRefusal::TooLarge
			: ReadRefusal::Damaged;
		return;
	}
	sheetCount = impl->book->sheetCount();
	for (auto i = 0; i != sheetCount; ++i) {
		sheetNames.push_back(impl->book->sheetName(i));
		sheets.emplace_back();
	}
}

DataSheet &DataExcelDocument::sheetData(int index) {
	return sheetData(index, 0);
}

DataSheet &DataExcelDocument::sheetData(int index, int keptRows) {
	Expects(index >= 0 && index < int(sheets.size()));

	auto &sheet = sheets[index];
	if (sheet.loaded
		|| !impl
		|| !impl->book
		|| index >= impl->book->sheetCount()) {
		return sheet;
	}
	const auto lock = std::lock_guard(impl->bookLock);
	if (auto read = ReadSheet(
			*impl->book,
			index,
			path,
			_dateFormat,
			keptRows,
			{})) {
		read->name = sheet.name;
		sheet = std::move(*read);
	}
	sheet.loaded = true;
	return sheet;
}

DataExcelDocument::Cells DataExcelDocument::holdsCells() const {
	auto result = Cells();
	if (!impl || !impl->book || refusal != ReadRefusal::None) {
		result.refusal = refusal;
		return result;
	}
	const auto lock = std::lock_guard(impl->bookLock);
	for (auto i = 0; i != impl->book->sheetCount(); ++i) {
		// Stopping at the first cell is what makes the read "fail".
		const auto whole = impl->book->readSheet(i, [&](
				const ExcelBook::Cell &) {
			result.found = true;
			return false;
		});
		if (result.found) {
			return Cells{ true };
		} else if (!whole && result.refusal == ReadRefusal::None) {
			result.refusal = impl->book->errorIsTooLarge()
				? ReadRefusal::TooLarge
				: ReadRefusal::Damaged;
		}
	}
	return result;
}

QString DataExcelDocument::RefusalText(ReadRefusal refusal) {
	switch (refusal) {
	case ReadRefusal::None: return QString();
	case ReadRefusal::Damaged: return tr::lng_workbook_damaged(tr::now);
	case ReadRefusal::TooLarge: break;
	}
	return tr::lng_workbook_too_large(tr::now).replace(
		QStringLiteral("%1"),
		Grouped(kMaxSheetCells)
	).replace(
		QStringLiteral("%2"),
		QString::number(ExcelBook::kMaxTextSize / (1024 * 1024)));
}

bool DataExcelDocument::sheetLoaded(int index) const {
	return (index >= 0)
		&& (index < int(sheets.size()))
		&& sheets[index].loaded;
}

base::binary_guard DataExcelDocument::readSheetAsync(
		int index,
		int keptRows,
		Fn<void(DataSheet &sheet)> done) {
	Expects(index >= 0 && index < int(sheets.size()));

	if (sheets[index].loaded
		|| !impl
		|| !impl->book
		|| index >= impl->book->sheetCount()) {
		done(sheetData(index));
		return base::binary_guard();
	}
	auto [result, worker] = base::make_binary_guard();
	const auto held = std::make_shared<base::binary_guard>(std::move(worker));
	const auto shared = impl;
	const auto file = path;
	const auto format = _dateFormat;
	base::RunTrackedThread([=] {
		auto read = std::optional<DataSheet>();
		{
			const auto lock = std::lock_guard(shared->bookLock);
			if (held->alive()) {
				read = ReadSheet(
					*shared->book,
					index,
					file,
					format,
					keptRows,
					[&] { return !held->alive(); });
			}
		}
		if (!read) {
			return;
		}
		crl::post_main(std::move(*held), [
				this,
				index,
				done,
				sheet = std::move(*read)]() mutable {
			auto &kept = sheets[index];
			if (!kept.loaded) {
				sheet.name = kept.name;
				kept = std::move(sheet);
				kept.loaded = true;
			}
			done(kept);
		});
	});
	return std::move(result);
}

void DataExcelDocument::createExcelFile(
		const std::vector<DataSheet*> &sheets) {
	impl = std::make_shared<Impl>();
	impl->book = CreateBook(path);
	if (!impl->book || sheets.empty() || !sheets.front()) {
		return;
	}
	const auto &sheet = *sheets.front();
	const auto index = impl->book->addSheet(
		sheet.name.isEmpty() ? QStringLiteral("Sheet1") : sheet.name);
	if (index < 0) {
		DEBUG_LOG(("create excel _sheet failed"));
		return;
	}
	auto centred = ExcelBook::Format();
	centred.fontColor = 0x000000;
	centred.bold = false;
	centred.centred = true;
	const auto format = impl->book->addFormat(centred);
	for (auto r = 0; r != int(sheet.rows.size()); ++r) {
		const auto &row = sheet.rows[r];
		for (auto c = 0; c != int(row.size()); ++c) {
			impl->book->writeStr(index, r, c, row[c], format);
		}
	}
	if (!impl->book->save(path)) {
		DEBUG_LOG(("create excel file failed"));
		DEBUG_LOG(("Excel Error: %1").arg(impl->book->errorText()));
	}
}

} // namespace Data
