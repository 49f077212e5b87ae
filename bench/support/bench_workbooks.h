#pragma once

// The workbooks the reading benchmarks and the data selection dialog's
// benchmark share, written with the low-level writer.
#include <QtCore/QDate>
#include <QtCore/QString>

#include <xlsxwriter.h>

namespace Bench {

// 1000 rows of 100 columns, texts and numbers in turn.
inline void WriteWideBook(const QString &path) {
	const auto workbook = workbook_new(path.toUtf8().constData());
	const auto sheet = workbook_add_worksheet(workbook, nullptr);
	for (auto row = 0; row != 1000; ++row) {
		for (auto column = 0; column != 100; ++column) {
			if (column % 2) {
				worksheet_write_number(
					sheet,
					row,
					lxw_col_t(column),
					row * 100. + column + 0.5,
					nullptr);
			} else {
				const auto text = QString("R%1C%2").arg(row).arg(column);
				worksheet_write_string(
					sheet,
					row,
					lxw_col_t(column),
					text.toUtf8().constData(),
					nullptr);
			}
		}
	}
	workbook_close(workbook);
}

// A name row over `columns` columns, then `rows` rows of short texts.
inline void WriteColumns(const QString &path, int columns, int rows) {
	const auto workbook = workbook_new(path.toUtf8().constData());
	const auto sheet = workbook_add_worksheet(workbook, nullptr);
	for (auto row = 0; row <= rows; ++row) {
		for (auto column = 0; column != columns; ++column) {
			const auto text = row
				? QString("R%1C%2").arg(row).arg(column)
				: QString("Column %1").arg(column);
			worksheet_write_string(
				sheet,
				row,
				lxw_col_t(column),
				text.toUtf8().constData(),
				nullptr);
		}
	}
	workbook_close(workbook);
}

// A header, then `rows` rows of six kinds of cell: the peer script's
// books, written here when no folder of them is given, with strings
// inline as openpyxl's write-only mode writes them, or shared.
inline void WriteRows(const QString &path, int rows, bool inlineStrings = true) {
	auto options = lxw_workbook_options();
	options.constant_memory = inlineStrings ? LXW_TRUE : LXW_FALSE;
	const auto workbook = workbook_new_opt(path.toUtf8().constData(), &options);
	const auto sheet = workbook_add_worksheet(workbook, nullptr);
	const char *header[] = {
		"Item",
		"Number",
		"Address",
		"Quarter",
		"Date",
		"Text",
	};
	for (auto column = 0; column != 6; ++column) {
		worksheet_write_string(sheet, 0, lxw_col_t(column), header[column], nullptr);
	}
	auto write = [&](int row, int column, const QString &text) {
		worksheet_write_string(
			sheet,
			lxw_row_t(row),
			lxw_col_t(column),
			text.toUtf8().constData(),
			nullptr);
	};
	const auto first = QDate(2024, 1, 1);
	for (auto i = 1; i <= rows; ++i) {
		write(i, 0, QString("Item %1").arg(i, 7, 10, QChar('0')));
		worksheet_write_number(sheet, lxw_row_t(i), 1, 100000000. + i, nullptr);
		write(i, 2, QString("https://example.com/items/%1").arg(i));
		worksheet_write_number(sheet, lxw_row_t(i), 3, i * 0.25, nullptr);
		write(i, 4, first.addDays(i % 3650).toString("yyyy-MM-dd"));
		write(i, 5, QString::fromUtf8("ünïcødé 中文"));
	}
	workbook_close(workbook);
}

} // namespace Bench
