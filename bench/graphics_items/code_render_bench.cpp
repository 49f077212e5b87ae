// A barcode or 2-D code is encoded by libzint and painted once per change
// of its content or size, and a printed label does it for every code at
// the printer's resolution: one encode plus one paint per symbol.
//
//   code_render_bench [--out=<folder>] [Google Benchmark flags]
//
// With --out each symbol rendered is also written as <type>.png.
#include "Util/code_symbol.h"
#include "support/bench_run.h"

#include <QtCore/QDir>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

using namespace Graphics::Item;
using Util::CodeSymbol;

// Scene units are dots at 203 dpi; a print at 600 dpi scales them.
constexpr auto kPrintScale = 600. / 203.;

QString OutFolder;

struct Painted {
	QString name;
	QImage image;
};

// Writes the last picture a benchmark painted, when asked to.
void Save(const Painted &painted) {
	if (!OutFolder.isEmpty() && !painted.image.isNull()) {
		painted.image.save(QDir(OutFolder).filePath(painted.name + ".png"));
	}
}

[[nodiscard]] QString Text(int length, const char *alphabet) {
	const auto size = int(std::strlen(alphabet));
	auto result = QString();
	result.reserve(length);
	for (auto i = 0; i != length; ++i) {
		result.append(QChar(alphabet[(i * 7 + i / size) % size]));
	}
	return result;
}

// What an item does on a change: encode, render at the content width,
// stretch 1-D bars to the content height, then paint into the target.
void EncodeAndPaint(
		QPainter &p,
		const QRect &area,
		const std::function<CodeSymbol()> &encode,
		bool stretch) {
	const auto symbol = encode();
	const auto width = area.width();
	auto image = symbol.render(QSize(width, symbol.heightForWidth(width)));
	if (stretch && !image.isNull() && image.height() != area.height()) {
		image = image.scaled(
			area.size(),
			Qt::IgnoreAspectRatio,
			Qt::FastTransformation);
	}
	p.drawImage(area.topLeft(), image);
}

void Symbol(
		benchmark::State &state,
		const QString &name,
		QSize size,
		std::function<CodeSymbol()> encode,
		bool stretch) {
	if (encode().failed()) {
		state.SkipWithError("the symbol does not encode");
		return;
	}
	const auto symbolHeight = stretch
		? size.height()
		: encode().heightForWidth(size.width());
	auto target = QImage(
		size.width(),
		symbolHeight,
		QImage::Format_ARGB32_Premultiplied);
	for (auto _ : state) {
		target.fill(Qt::white);
		auto p = QPainter(&target);
		EncodeAndPaint(p, target.rect(), encode, stretch);
	}
	Save({ name, target });
}

void Code128At2000(benchmark::State &state) {
	const auto text = Text(30, "ABCDEFGHIJ0123456789abcdefghij-./");
	Symbol(state, "code128", QSize(2000, 400), [&] {
		return CodeSymbol::encodeBarcode(Code128, text);
	}, true);
}
BENCHMARK(Code128At2000)->Unit(benchmark::kMicrosecond);

void Ean13AtPrintScale(benchmark::State &state) {
	// The default content area of an EAN-13 item, 226 x 100 units.
	const auto size = QSize(
		qRound(226 * kPrintScale),
		qRound(100 * kPrintScale));
	Symbol(state, "ean13", size, [] {
		return CodeSymbol::encodeBarcode(Ean13, "5901234123457");
	}, true);
}
BENCHMARK(Ean13AtPrintScale)->Unit(benchmark::kMicrosecond);

const auto kMatrixText = Text(
	500,
	"Tavrio label 0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz");

void QrCode500At1200(benchmark::State &state) {
	Symbol(state, "qrcode", QSize(1200, 1200), [] {
		return CodeSymbol::encodeMatrix(QrCodeFormat, 1, kMatrixText);
	}, false);
}
BENCHMARK(QrCode500At1200)->Unit(benchmark::kMicrosecond);

void Pdf417500At1200(benchmark::State &state) {
	Symbol(state, "pdf417", QSize(1200, 1200), [] {
		return CodeSymbol::encodeMatrix(Pdf417Format, 1, kMatrixText);
	}, false);
}
BENCHMARK(Pdf417500At1200)->Unit(benchmark::kMicrosecond);

void DataMatrix500At1200(benchmark::State &state) {
	Symbol(state, "datamatrix", QSize(1200, 1200), [] {
		return CodeSymbol::encodeMatrix(DataMatrixFormat, 0, kMatrixText);
	}, false);
}
BENCHMARK(DataMatrix500At1200)->Unit(benchmark::kMicrosecond);

// A 100 x 70 mm label with four columns of five barcodes, each 180 x 70
// units, of the common types, printed at 600 dpi.
void LabelWith20Barcodes(benchmark::State &state) {
	struct Code {
		BarCodeType type;
		QString content;
		bool numbered = false;
	};
	const Code codes[] = {
		{ Code128, "TAV-2024-000123", true },
		{ Ean13, "590123412345" },
		{ Code39, "LOT 4711", true },
		{ Itf14, "1234567890123" },
		{ Gs1128, "(01)09501101530003(10)AB12", true },
	};
	auto label = QImage(
		qRound(800 * kPrintScale),
		qRound(560 * kPrintScale),
		QImage::Format_ARGB32_Premultiplied);
	for (auto _ : state) {
		label.fill(Qt::white);
		auto p = QPainter(&label);
		for (auto i = 0; i != 20; ++i) {
			const auto &code = codes[i % std::size(codes)];
			const auto area = QRectF(
				(10 + (i % 4) * 195) * kPrintScale,
				(10 + (i / 4) * 108) * kPrintScale,
				180 * kPrintScale,
				70 * kPrintScale).toRect();
			EncodeAndPaint(p, area, [&] {
				return CodeSymbol::encodeBarcode(
					code.type,
					CodeSymbol::barcodeInput(
						code.type,
						code.numbered
							? (code.content + QString::number(i))
							: code.content,
						true));
			}, true);
		}
	}
	Save({ "label_20_barcodes", label });
}
BENCHMARK(LabelWith20Barcodes)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[]) {
	// Ours first: Google Benchmark refuses flags it does not know.
	auto kept = std::vector<char*>();
	for (auto i = 0; i != argc; ++i) {
		if (i > 0 && !std::strncmp(argv[i], "--out=", 6)) {
			OutFolder = QString::fromLocal8Bit(argv[i] + 6);
			QDir().mkpath(OutFolder);
		} else {
			kept.push_back(argv[i]);
		}
	}
	auto count = int(kept.size());
	kept.push_back(nullptr);
	if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
		qputenv("QT_QPA_PLATFORM", "offscreen");
	}
	auto app = QGuiApplication(count, kept.data());
	return Bench::Run(count, kept.data());
}
