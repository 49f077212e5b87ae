// Kept apart from the workbook document, so that reading and writing
// workbooks links without the application (the fuzz targets do).
#include "Data/data_excel_document.h"

#include "Database/global.h"
#include "core/core_settings.h"

namespace Data {

Core::Settings::Language DataExcelDocument::CurrentLanguage() {
	// Scenes also run headless (benchmarks, tests): the system's language.
	return Global::hasApplication()
		? Global::applicationSettings().language()
		: Core::Settings::Language::System;
}

} // namespace Data
