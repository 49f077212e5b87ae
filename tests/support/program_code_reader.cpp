/*
 * Runs a flattened picture through the program's decoder and turns its records into CodeRead
 * values, naming the format by ZXing's own text.
 */
#include "support/program_code_reader.h"

#include "Dialog/decoder_thread.h"

#include <ZXing/BarcodeFormat.h>

#include <QtGui/QImage>

namespace Tests {

std::vector<CodeRead> ReadCodes(const QImage &image) {
	if (image.isNull()) {
		return {};
	}
	auto result = std::vector<CodeRead>();
	const auto records = Dialog::DecoderThread::DecodeImage(
		QString(),
		FlatForReading(image));
	for (const auto &record : records) {
		// A record with a zero format is dropped, so returned entries have `found` set.
		if (!record.format) {
			continue;
		}
		auto read = CodeRead();
		read.found = true;
		read.text = record.text;
		read.format = QString::fromStdString(ZXing::ToString(
			ZXing::BarcodeFormat(record.format)));
		result.push_back(read);
	}
	return result;
}

} // namespace Tests
