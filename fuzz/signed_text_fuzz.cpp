// Local text files: plain JSON, Base64 text, or a signed file holding one
// encrypted text, read by path as the program opens them.
#include "fuzz_support.h"

#include "Storage/storage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
	const auto file = Fuzz::SignedFileInput(data, size);
	const auto path = Fuzz::Folder() + "text.tavrio";
	Fuzz::WriteFile(path, file);

	(void)Storage::Storage::Impl::readEncryptedFile(path);
	return 0;
}
