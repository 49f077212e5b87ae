// The code recognition's pre-pass and reader over hostile pictures: an
// encoded file (read by content as the decoder thread reads it) or raw
// grey pixels laid out at a width the input chooses.
#include "fuzz_support.h"

#include "Dialog/decoder_thread.h"

#include <QtGui/QImage>

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
	if (size < 3) {
		return 0;
	}
	auto image = QImage();
	if (data[0] & 1) {
		// Raw pixels: width from two bytes, as many rows as the rest fills.
		const auto width = std::clamp(int(data[1]) << 8 | data[2], 1, 1024);
		const auto pixels = int(size) - 3;
		const auto height = std::min(pixels / width, 1024);
		if (height < 1) {
			return 0;
		}
		image = QImage(width, height, QImage::Format_Grayscale8);
		for (auto y = 0; y != height; ++y) {
			std::copy_n(data + 3 + y * width, width, image.scanLine(y));
		}
	} else {
		const auto bytes = Fuzz::Bytes(data + 1, size - 1);
		image = QImage::fromData(bytes);
		// Keep each run short: the thread refuses nothing this small.
		if (image.width() > 1024 || image.height() > 1024) {
			return 0;
		}
	}
	const auto records = Dialog::DecoderThread::DecodeImage("f", image);
	if (records.empty() || records.size() > 10) {
		__builtin_trap();
	}
	return 0;
}
