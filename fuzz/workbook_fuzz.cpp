// A workbook opened as the program opens one: the document reads the
// sheet names, then every sheet's cells. The first byte picks what the
// rest stands for: a whole .xlsx file, a whole .xls file, or parts that
// replace those of the .xlsx the program's writer made (the zip is stored,
// so a part's bytes reach the XML readers as they are).
#include "fuzz_support.h"
#include "fuzz_workbook.h"

#include "Data/data_excel_document.h"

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
	return 0;
}
