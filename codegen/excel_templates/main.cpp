// Writes the two sample workbooks: a header row and three example rows,
// in Chinese and in English, into the folder named by the argument.
#include <xlsxwriter.h>

#include <cstdio>
#include <string>

namespace {

using Rows = const char *const[4][4];

// The file is written by workbook_close, so a missing folder shows up in its result, not when the
// book is created. Closing also frees the book with its sheet and format.
bool Write(const std::string &path, Rows rows) {
	const auto book = workbook_new(path.c_str());
	if (!book) {
		return false;
	}
	const auto sheet = workbook_add_worksheet(book, nullptr);
	const auto bold = workbook_add_format(book);
	format_set_bold(bold);
	for (auto r = 0; r != 4; ++r) {
		for (auto c = 0; c != 4; ++c) {
			// Cells are written as text, so 5.50 keeps its last zero and a barcode its 13 digits.
			worksheet_write_string(
				sheet,
				lxw_row_t(r),
				lxw_col_t(c),
				rows[r][c],
				r ? nullptr : bold);
		}
	}
	// Both column bounds are inclusive: 0 to 3 covers all four.
	worksheet_set_column(sheet, 0, 3, 18, nullptr);
	return workbook_close(book) == LXW_NO_ERROR;
}

} // namespace

int main(int argc, char *argv[]) {
	if (argc != 2) {
		std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
		return 1;
	}
	const auto folder = std::string(argv[1]) + '/';
	static Rows chinese = {
		{ "品名", "编号", "价格", "条码" },
		{ "苹果", "A-001", "5.50", "6901234567892" },
		{ "香蕉", "A-002", "3.20", "6901234567908" },
		{ "橙子", "A-003", "4.80", "6901234567915" },
	};
	static Rows english = {
		{ "Product", "Code", "Price", "Barcode" },
		{ "Apple", "A-001", "5.50", "6901234567892" },
		{ "Banana", "A-002", "3.20", "6901234567908" },
		{ "Orange", "A-003", "4.80", "6901234567915" },
	};
	// A failed Chinese book skips the English one; if the second fails, the first stays on disk.
	if (!Write(folder + "import_template_zh.xlsx", chinese)
		|| !Write(folder + "import_template_en.xlsx", english)) {
		std::fprintf(stderr, "could not write the sample workbooks\n");
		return 1;
	}
	return 0;
}
