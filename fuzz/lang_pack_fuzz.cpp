// A custom language file loaded into the language pack, then every text
// it changed filled in with each tag, as the text accessors do.
#include "fuzz_support.h"

#include "lang/lang_instance.h"
#include "lang/lang_keys.h"
#include "lang/lang_tag.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
	const auto path = Fuzz::Folder() + "custom.strings";
	Fuzz::WriteFile(path, Fuzz::Bytes(data, size));

	auto pack = Lang::Instance();
	if (!pack.loadFromCustomFile(path)) {
		return 0;
	}
	const auto replacement = QString("<>");
	for (ushort key = 0; key != Lang::kKeysCount; ++key) {
		auto value = pack.getValue(key);
		if (value == Lang::GetOriginalValue(key)) {
			continue;
		}
		for (ushort tag = 0; tag != Lang::kTagsCount; ++tag) {
			value = Lang::ReplaceFirstTag(std::move(value), tag, replacement);
		}
	}
	return 0;
}
