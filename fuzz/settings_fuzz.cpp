// The settings file, as the local storage reads it at start-up: every
// block of the decrypted payload, then the restart settings as JSON.
#include "fuzz_support.h"

#include "Storage/storage.h"
#include "Storage/storage_file_utilities.h"
#include "base/json.h"
#include "core/core_settings.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
	const auto file = Fuzz::SignedFileInput(data, size);
	Fuzz::WriteFile(Fuzz::Folder() + "Tavrio/setting", file);

	auto settings = Core::Settings();
	auto storage = Storage::Storage::Impl(settings);
	storage.readSettings();

	// A refused payload is written again with the defaults; the write must
	// be done before the next input takes the file.
	Storage::details::FinishAsyncWrites();

	auto error = std::string();
	(void)base::Json::parse(
		settings.restartSettings.current().toStdString(),
		error);
	return 0;
}
