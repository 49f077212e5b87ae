// Prints every barcode and two-dimensional code found in the PNG files
// given, one line each: the file, the reader's symbology and the text, read
// as the program's code recognition reads a picture. Exits with 1 when a
// file cannot be read or holds no code.
#include "support/program_code_reader.h"

#include <QtGui/QImage>

#include <cstdio>

int main(int argc, char *argv[]) {
	if (argc < 2) {
		std::fprintf(stderr, "usage: decode_png FILE.png...\n");
		return 2;
	}
	auto result = 0;
	for (auto i = 1; i != argc; ++i) {
		const auto path = QString::fromLocal8Bit(argv[i]);
		const auto image = QImage(path);
		if (image.isNull()) {
			std::fprintf(stderr, "%s: not a picture\n", argv[i]);
			result = 1;
			continue;
		}
		const auto codes = Tests::ReadCodes(image);
		if (codes.empty()) {
			std::fprintf(stderr, "%s: no code found\n", argv[i]);
			result = 1;
		}
		for (const auto &code : codes) {
			std::printf(
				"%s\t%s\t%s\n",
				argv[i],
				code.format.toUtf8().constData(),
				code.text.toUtf8().constData());
		}
	}
	return result;
}
