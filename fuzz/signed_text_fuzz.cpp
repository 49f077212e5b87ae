// Local text files: plain JSON, Base64 text, or a signed file holding one
// encrypted text, read by path as the program opens them.
#include "fuzz_support.h"

#include "Storage/storage.h"

namespace {

enum Layer {
	kRawFile,
	kSignedBody,
	kPlaintext,
	kLayers,
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
	Fuzz::Start();
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
	const auto input = Fuzz::SplitLayer(data, size, kLayers);
	const auto file = (input.layer == kRawFile)
		? input.rest
		: (input.layer == kSignedBody)
		? Fuzz::SignedFile(input.rest)
		: Fuzz::SealedFile(input.rest);
	const auto path = Fuzz::Folder() + "text.tavrio";
	Fuzz::WriteFile(path, file);

	(void)Storage::Storage::Impl::readEncryptedFile(path);
	return 0;
}
