// Kept apart from the workbook document, so that reading and writing
// workbooks links without the application (the fuzz targets do).
#include "Data/data_excel_document.h"

#include "core/application.h"

namespace Data {

Core::Settings::Language DataExcelDocument::CurrentLanguage() {
	return Core::App().settings().language();
}

} // namespace Data
