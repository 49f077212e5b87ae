// A language file through every reading stage: bytes to UTF-8 content,
// comments out, content to key / value entries.
#include "fuzz_support.h"

#include "lang/lang_file_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
	const auto path = Fuzz::Folder() + "lang.strings";
	Fuzz::WriteFile(path, Fuzz::Bytes(data, size));

	const auto file = Lang::FileParser::ReadLangFile(path);
	if (file.content.isEmpty()) {
		return 0;
	}
	auto entries = 0;
	(void)Lang::FileParser::ParseEntries(
		Lang::FileParser::StripComments(file.content),
		[&](QLatin1String key, const QByteArray &value) {
			entries += key.size() + value.size();
		});
	return 0;
}
