#include "Dialog/decoder_thread.h"

#include "Dialog/code_image_preparation.h"
#include "Util/text_util.h"
#include "ui/image/image_prepare.h"

#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <QtCore/QMutex>
#include <QtGui/QImageReader>

#include <exception>

namespace Dialog {
namespace {

QMutex ReaderMutex;
DecoderThread::Reader ReaderForTests;

[[nodiscard]] DecoderThread::Reader CurrentReader() {
	const auto lock = QMutexLocker(&ReaderMutex);
	return ReaderForTests;
}

[[nodiscard]] ZXing::DecodeHints ReadingHints() {
	auto hints = ZXing::DecodeHints();
	hints.setFormats(ZXing::BarcodeFormat::Any);
	hints.setCharacterSet("UTF-8");
	hints.setMaxNumberOfSymbols(DecoderThread::kMaxSymbols);
	hints.setTryHarder(true);
	hints.setTryRotate(true);
	hints.setTryDownscale(true);
	hints.setIsPure(false);
	hints.setDownscaleThreshold(500);
	hints.setDownscaleFactor(3);
	hints.setMinLineCount(2);
	hints.setTryCode39ExtendedMode(true);
	hints.setReturnCodabarStartEnd(true);
	hints.setValidateCode39CheckSum(false);
	hints.setValidateITFCheckSum(false);
	hints.setEanAddOnSymbol(ZXing::EanAddOnSymbol::Ignore);
	hints.setReturnErrors(false);
	return hints;
}

[[nodiscard]] ZXing::Results Read(
		const ZXing::ImageView &view,
		const ZXing::DecodeHints &hints) {
	if (const auto reader = CurrentReader()) {
		return reader(view, hints);
	}
	return ZXing::ReadBarcodes(view, hints);
}

// One pass with one binariser; the reader has no inverted mode of its
// own, so a pass that finds nothing reads the inverted picture once more.
[[nodiscard]] ZXing::Results ReadPass(
		const QImage &grey,
		const QImage &inverted,
		ZXing::DecodeHints hints,
		ZXing::Binarizer binarizer) {
	hints.setBinarizer(binarizer);
	const auto view = [](const QImage &image) {
		return ZXing::ImageView(
			image.constBits(),
			image.width(),
			image.height(),
			ZXing::ImageFormat::Lum,
			image.bytesPerLine(),
			1);
	};
	auto results = Read(view(grey), hints);
	if (results.empty()) {
		results = Read(view(inverted), hints);
	}
	return results;
}

[[nodiscard]] QString ResultText(const ZXing::Result &result) {
	const auto utf8 = result.text();
	auto text = QString();
	try {
		text = QString::fromUtf8(utf8.data(), int(utf8.size()));
	} catch (const std::exception &e) {
		qWarning() << "Error decoding text:" << e.what();
		return QString::fromUtf8(utf8.data(), int(utf8.size()));
	}
	const auto &bytes = result.bytes();
	// The reader leaves the text empty for bytes it could not convert.
	const auto unread = text.isEmpty() && !bytes.empty();
	if ((unread || Util::TextUtil::isLikelyGarbledText(text))
		&& !result.hasECI()) {
		const auto raw = QByteArray(
			reinterpret_cast<const char*>(bytes.data()),
			int(bytes.size()));
		if (const auto repaired = Util::TextUtil::repairGarbledBytes(raw)) {
			return *repaired;
		}
	}
	return text;
}

// The picture of a file, read by its content; null when it cannot be
// read or is larger than the pixel cap.
[[nodiscard]] QImage LoadImage(const QString &path) {
	auto reader = QImageReader(path);
	reader.setDecideFormatFromContent(true);
	const auto size = reader.size();
	if (!size.isValid()
		|| qint64(size.width()) * size.height() > Images::kReadMaxPixels) {
		return QImage();
	}
	return reader.read();
}

} // namespace

DecoderThread::DecoderThread(QObject *parent) : QThread(parent) {
	setObjectName(QStringLiteral("DecoderThread"));
	RegisterBarcodeResultTypes();
}

void DecoderThread::SetReaderForTests(Reader reader) {
	const auto lock = QMutexLocker(&ReaderMutex);
	ReaderForTests = std::move(reader);
}

std::vector<BarcodeResult> DecoderThread::DecodeImage(
		const QString &key,
		const QImage &image) {
	auto records = ReadRecords(key, image);
	if (records.empty()) {
		records.push_back({ key, QString(), 0 });
	}
	return records;
}

std::vector<BarcodeResult> DecoderThread::ReadRecords(
		const QString &key,
		const QImage &image) {
	auto records = std::vector<BarcodeResult>();
	const auto grey = CodeImage::PrepareForReading(image);
	if (!grey.isNull()) {
		auto inverted = grey;
		inverted.invertPixels();
		const auto hints = ReadingHints();
		try {
			auto results = ZXing::Results();
			for (const auto binarizer : {
					ZXing::Binarizer::LocalAverage,
					ZXing::Binarizer::GlobalHistogram,
					ZXing::Binarizer::FixedThreshold }) {
				results = ReadPass(grey, inverted, hints, binarizer);
				if (!results.empty()) {
					break;
				}
			}
			for (const auto &result : results) {
				if (records.size() >= std::size_t(kMaxSymbols)) {
					break;
				} else if (!result.isValid()) {
					records.push_back({ key, QString(), 0 });
					continue;
				}
				records.push_back({
					key,
					ResultText(result),
					int(result.format()),
				});
			}
		} catch (const std::exception &e) {
			qWarning().noquote()
				<< "ZXing decoding error for file" << key << ":" << e.what();
		}
	}
	return records;
}

void DecoderThread::run() {
	if (isInterruptionRequested()) {
		return;
	}
	auto records = std::vector<BarcodeResult>();
	auto noCode = std::size_t(0);
	auto number = 1;
	const auto total = int(images.size());
	for (auto i = images.cbegin(); i != images.cend(); ++i) {
		if (isInterruptionRequested()) {
			return;
		}
		Q_EMIT decodeProgress(number, total);
		const auto &source = i.value();
		const auto image = source.path.isEmpty()
			? source.image
			: LoadImage(source.path);
		auto found = ReadRecords(i.key(), image);
		if (found.empty()) {
			found.push_back({ i.key(), QString(), 0 });
			++noCode;
		}
		records.insert(records.end(), found.begin(), found.end());
		++number;
	}
	if (records.size() <= noCode) {
		records.clear();
	}
	Q_EMIT decodeFinished(records);
}

void RegisterBarcodeResultTypes() {
	qRegisterMetaType<BarcodeResult>("Dialog::BarcodeResult");
	qRegisterMetaType<std::vector<BarcodeResult>>(
		"std::vector<Dialog::BarcodeResult>");
	qRegisterMetaType<BarcodeResult>("BarcodeResult");
	qRegisterMetaType<std::vector<BarcodeResult>>(
		"std::vector<BarcodeResult>");
}

} // namespace Dialog
