// Kept apart from the workbook document, so that reading and writing
// workbooks links without the application (the fuzz targets do).
#include "Data/data_excel_document.h"

#include "core/application.h"

namespace Data {

Core::Settings::Language DataExcelDocument::CurrentLanguage() {
	// Scenes also run headless (benchmarks, tests): the system's language.
	return Core::Application::Instance
		? Core::App().settings().language()
		: Core::Settings::Language::System;
}

} // namespace Data
