#pragma once

#include "Data/data_excel_document.h"
#include "Data/excel_book.h"

#include <QtCore/QFile>
#include <QtCore/QString>

#include <memory>
#include <vector>

namespace Tests {

// Rows of texts, row 0 the column names.
using SheetRows = std::vector<std::vector<QString>>;

// A workbook of several sheets ("Sheet1", "Sheet2"...) written at `path`
// by the program's writer and opened again by its reader; null when it
// could not be saved.
[[nodiscard]] inline std::shared_ptr<Data::DataExcelDocument> WriteWorkbook(
		const QString &path,
		const std::vector<SheetRows> &sheets) {
	auto book = Data::ExcelBook(Data::ExcelBook::Kind::Xlsx);
	for (auto s = 0; s != int(sheets.size()); ++s) {
		const auto index = book.addSheet(QString("Sheet%1").arg(s + 1));
		for (auto r = 0; r != int(sheets[s].size()); ++r) {
			const auto &row = sheets[s][r];
			for (auto c = 0; c != int(row.size()); ++c) {
				book.writeStr(index, r, c, row[c]);
			}
		}
	}
	if (!book.save(path)) {
		return nullptr;
	}
	return std::make_shared<Data::DataExcelDocument>(
		path,
		false,
		Core::Settings::Language::English);
}

// Grows the workbook at `path` to `size` bytes with zero bytes before its
// first part, which a zip reader skips as it does a self-extractor's
// stub: a workbook of a given size that still opens. False when it is
// larger already or cannot be rewritten.
[[nodiscard]] inline bool PadWorkbook(const QString &path, qint64 size) {
	auto file = QFile(path);
	if (!file.open(QIODevice::ReadWrite)) {
		return false;
	}
	const auto bytes = file.readAll();
	if (bytes.size() > size) {
		return false;
	}
	file.seek(0);
	return file.write(QByteArray(size - bytes.size(), '\0') + bytes) == size;
}

} // namespace Tests
