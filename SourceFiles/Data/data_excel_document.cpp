#include "Data/data_excel_document.h"

#include "Data/excel_book.h"
#include "base/assertion.h"
#include "base/debug_log.h"

#include <QtCore/QDate>
#include <QtCore/QTime>

#include <limits>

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
		return;
	}
	sheetCount = impl->book->sheetCount();
	for (auto i = 0; i != sheetCount; ++i) {
		sheetNames.push_back(impl->book->sheetName(i));
		sheets.emplace_back();
	}
}

DataSheet &DataExcelDocument::sheetData(int index) {
	Expects(index >= 0 && index < int(sheets.size()));

	auto &sheet = sheets[index];
	if (sheet.loaded
		|| !impl
		|| !impl->book
		|| index >= impl->book->sheetCount()) {
		return sheet;
	}
	readSheet(index, sheet);
	sheet.loaded = true;
	return sheet;
}

void DataExcelDocument::readSheet(int index, DataSheet &sheet) {
	struct Placed {
		int row = 0;
		int column = 0;
		QString text;
	};
	auto cells = std::vector<Placed>();
	auto firstRow = std::numeric_limits<int>::max();
	auto firstColumn = std::numeric_limits<int>::max();
	auto lastRow = -1;
	auto lastColumn = -1;
	const auto read = impl->book->readSheet(index, [&](
			const ExcelBook::Cell &cell) {
		firstRow = std::min(firstRow, cell.row);
		firstColumn = std::min(firstColumn, cell.column);
		lastRow = std::max(lastRow, cell.row);
		lastColumn = std::max(lastColumn, cell.column);
		cells.push_back({
			cell.row,
			cell.column,
			cell.isDate ? DateText(cell.date, _dateFormat) : cell.text,
		});
	});
	if (!read) {
		DEBUG_LOG(("Excel Error: sheet %1 of '%2' not read: %3"
			).arg(index
			).arg(path
			, impl->book->errorText()));
		return;
	} else if (cells.empty()) {
		return;
	}
	const auto rowCount = lastRow - firstRow + 1;
	const auto columnCount = lastColumn - firstColumn + 1;
	if (qint64(rowCount) * columnCount > kMaxSheetCells) {
		DEBUG_LOG(("Excel Error: sheet %1 of '%2' spans %3 x %4 cells"
			).arg(index
			).arg(path
			).arg(rowCount
			).arg(columnCount));
		return;
	}
	sheet.rowCount = rowCount;
	sheet.columnCount = columnCount;
	sheet.rows.assign(rowCount, std::vector<QString>(columnCount));
	for (auto &cell : cells) {
		sheet.rows[cell.row - firstRow][cell.column - firstColumn]
			= std::move(cell.text);
	}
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
