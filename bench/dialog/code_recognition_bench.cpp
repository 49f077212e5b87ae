// The code recognition tool, without the window:
//   NoCode2000      one 2000 x 2000 picture without a code: every reader
//                   pass and each inverted retry run, the slowest picture
//                   and the longest wait of a Cancel; ms.
//   Jpeg12Mp        a 4000 x 3000 JPEG file with one QR code, end to end on
//                   the decoder thread (read, scale, prepare, read codes).
//   Take1000Files   the main thread's part of taking 1000 PNG files: the
//                   suffix and header checks, no picture decoded.
#include "Dialog/decoder_thread.h"
#include "Dialog/identify_images.h"

#include "support/bench_run.h"
#include "support/code_images.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>

#include <zint.h>

namespace {

QTemporaryDir *Folder = nullptr;

[[nodiscard]] QImage Noise(QSize size) {
	auto image = QImage(size, QImage::Format_RGB32);
	image.fill(QColor(200, 200, 200));
	return Tests::WithNoise(image, 60, 7);
}

void NoCode2000(benchmark::State &state) {
	const auto image = Noise({ 2000, 2000 });
	for (auto _ : state) {
		const auto records = Dialog::DecoderThread::DecodeImage("k", image);
		benchmark::DoNotOptimize(records);
		if (records.size() != 1 || records.front().format != 0) {
			state.SkipWithError("a code was read in noise");
		}
	}
}
BENCHMARK(NoCode2000)->Unit(benchmark::kMillisecond)->UseRealTime();

void Jpeg12Mp(benchmark::State &state) {
	const auto qr = Tests::RenderZint({ BARCODE_QRCODE, "twelve megapixels", 30 });
	const auto photo = Tests::OnCanvas(Tests::WithNoise(qr, 20, 3), { 4000, 3000 });
	const auto path = Folder->filePath("photo.jpg");
	photo.save(path, "JPG", 85);
	for (auto _ : state) {
		auto thread = Dialog::DecoderThread();
		thread.images.insert("photo.jpg", { path, QImage() });
		auto found = 0;
		QObject::connect(
			&thread,
			&Dialog::DecoderThread::decodeFinished,
			[&](std::vector<Dialog::BarcodeResult> results) {
				found = int(results.size());
			});
		thread.start();
		thread.wait();
		if (found != 1) {
			state.SkipWithError("the QR code was not read");
		}
	}
}
BENCHMARK(Jpeg12Mp)->Unit(benchmark::kMillisecond)->UseRealTime();

void Take1000Files(benchmark::State &state) {
	auto paths = QStringList();
	const auto bytes = Tests::Encoded(Noise({ 800, 600 }), "PNG");
	for (auto i = 0; i != 1000; ++i) {
		const auto path = Folder->filePath(QString("p%1.png").arg(i));
		auto file = QFile(path);
		file.open(QIODevice::WriteOnly);
		file.write(bytes);
		paths.push_back(path);
	}
	for (auto _ : state) {
		const auto images = Dialog::IdentifyRegion::CollectImages(paths);
		if (images.size() != 1000) {
			state.SkipWithError("files were refused");
		}
	}
}
BENCHMARK(Take1000Files)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char *argv[]) {
	if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
		qputenv("QT_QPA_PLATFORM", "offscreen");
	}
	auto app = QGuiApplication(argc, argv);
	auto folder = QTemporaryDir();
	Folder = &folder;
	return Bench::Run(argc, argv);
}
