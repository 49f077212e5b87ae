#pragma once

#include "Dialog/barcode_result.h"
#include "base/basic_types.h"

#include <QtCore/QMap>
#include <QtCore/QThread>
#include <QtGui/QImage>

#include <vector>

namespace ZXing {
class DecodeHints;
class ImageView;
class Result;
using Results = std::vector<Result>;
} // namespace ZXing

namespace Dialog {

// One image of a batch: a file read on the decoder thread when `path` is
// set (so a batch of a thousand photos is never held in memory at once),
// else `image` as it is (pictures dropped as data).
struct DecodeSource {
	QString path;
	QImage image;
};

// Reads barcodes and 2-D codes out of a batch of images on its own thread.
// The owner fills `images` while the thread is not running, starts it, and
// receives the records through queued connections.
class DecoderThread final : public QThread {
	Q_OBJECT

public:
	// The most symbols read from one image.
	static constexpr auto kMaxSymbols = 10;

	explicit DecoderThread(QObject *parent = nullptr);

	// Keyed by file name: records come in ascending key order.
	QMap<QString, DecodeSource> images;

	// The one reader call, for tests that count passes or throw; nullptr
	// restores zxing. Set only while no thread runs.
	using Reader = Fn<ZXing::Results(
		const ZXing::ImageView &view,
		const ZXing::DecodeHints &hints)>;
	static void SetReaderForTests(Reader reader);

	// The records of one prepared image, or of a null one.
	[[nodiscard]] static std::vector<BarcodeResult> DecodeImage(
		const QString &key,
		const QImage &image);

Q_SIGNALS:
	void decodeFinished(std::vector<Dialog::BarcodeResult> results);
	void decodeProgress(int current, int total);
	void decodeCancel();

protected:
	void run() override;

private:
	// What the reader passes found, possibly nothing.
	[[nodiscard]] static std::vector<BarcodeResult> ReadRecords(
		const QString &key,
		const QImage &image);

};

} // namespace Dialog
