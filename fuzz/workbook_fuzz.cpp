// A workbook opened as the program opens one: the document reads the
// sheet names, then every sheet's cells. The first byte picks what the
// rest stands for: a whole .xlsx file, a whole .xls file, or parts that
// replace those of the .xlsx the program's writer made (the zip is stored,
// so a part's bytes reach the XML readers as they are). Each .xlsx is
// also read by the byte scanner and by the full XML reader alone, which
// must agree.
#include "fuzz_support.h"
#include "fuzz_workbook.h"

#include "Data/data_excel_document.h"
#include "Data/excel_book.h"

#include <QtCore/QStringList>

#include <cstdio>
#include <cstdlib>

namespace {

enum Layer {
	kXlsxFile,
	kXlsFile,
	kXlsxPart,
	kLayers,
};

// Replacement parts follow each other, each starting with the byte that
// picks the part; one that starts with a separator stands alone.
constexpr auto kPartSeparator = "\n#part#";

void ReplaceParts(Fuzz::ZipParts &parts, const QByteArray &rest) {
	const auto separator = QByteArray(kPartSeparator);
	auto from = 0;
	while (from <= rest.size()) {
		const auto found = rest.indexOf(separator, from);
		const auto till = (found < 0) ? rest.size() : found;
		const auto chunk = rest.mid(from, till - from);
		if (!chunk.isEmpty()) {
			const auto index = uchar(chunk[0]) % parts.size();
			parts[index].second = chunk.mid(1);
		}
		if (found < 0) {
			break;
		}
		from = found + separator.size();
	}
}

// Every sheet's cells and verdict as one parser reads them.
QStringList ReadSheets(const QString &path, Data::ExcelBook::Parser parser) {
	auto book = Data::ExcelBook(Data::ExcelBook::Kind::Xlsx);
	book.setParser(parser);
	if (!book.load(path)) {
		return { "not loaded: " + book.errorText() };
	}
	auto result = QStringList();
	for (auto i = 0; i != book.sheetCount(); ++i) {
		auto cells = QStringList();
		const auto read = book.readSheet(i, [&](const Data::ExcelBook::Cell &cell) {
			const auto date = cell.date.value_or(Data::ExcelBook::DateParts());
			cells.push_back(QString("%1,%2 %3%4 %5-%6-%7 %8:%9:%10.%11 [%12]"
			).arg(cell.row).arg(cell.column).arg(cell.isDate
			).arg(cell.date.has_value()
			).arg(date.year).arg(date.month).arg(date.day
			).arg(date.hour).arg(date.minute).arg(date.second).arg(date.msec
			).arg(cell.text));
			return true;
		});
		// Cells handed over before a fault are not to be trusted: how many
		// there are depends on how far each reader reads ahead.
		if (read) {
			result += cells;
		}
		result.push_back(QString("sheet %1: %2 %3 %4").arg(i).arg(read
		).arg(book.errorIsTooLarge()).arg(book.errorText()));
	}
	return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
	const auto input = Fuzz::SplitLayer(data, size, kLayers);
	auto path = Fuzz::Folder() + "input.xlsx";
	if (input.layer == kXlsFile) {
		path = Fuzz::Folder() + "input.xls";
		Fuzz::WriteFile(path, input.rest);
	} else if (input.layer == kXlsxPart) {
		auto parts = Fuzz::WrittenWorkbookParts();
		ReplaceParts(parts, input.rest);
		Fuzz::WriteStoredZip(path, parts);
	} else {
		Fuzz::WriteFile(path, input.rest);
	}

	auto document = Data::DataExcelDocument(
		path,
		false,
		Core::Settings::Language::English);
	for (auto i = 0; i != document.sheetCount; ++i) {
		(void)document.sheetData(i);
	}
	if (input.layer != kXlsFile) {
		// The byte scanner must agree with the full XML reader it stands
		// in for: the same cells, the same verdict, the same error.
		const auto scanned = ReadSheets(path, Data::ExcelBook::Parser::Scanner);
		const auto parsed = ReadSheets(path, Data::ExcelBook::Parser::XmlReader);
		if (scanned != parsed) {
			std::fprintf(
				stderr,
				"workbook fuzz: the scanner read\n%s\nthe XML reader read\n%s\n",
				scanned.join('\n').toUtf8().constData(),
				parsed.join('\n').toUtf8().constData());
			std::abort();
		}
	}
	return 0;
}
