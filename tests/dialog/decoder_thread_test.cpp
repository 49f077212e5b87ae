#include "Dialog/code_image_preparation.h"
#include "Dialog/decoder_thread.h"

#include "support/code_images.h"
#include "support/qt_messages.h"

#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTextCodec>
#include <QtGui/QPainter>
#include <QtGui/QTransform>

#include <gtest/gtest.h>
#include <zint.h>

#include <atomic>

namespace decoder_thread_test {

using Dialog::BarcodeResult;
using Dialog::DecoderThread;
using Dialog::DecodeSource;
namespace CodeImage = Dialog::CodeImage;

constexpr auto kQr = 8192;

[[nodiscard]] QImage Qr(const QByteArray &text, int pixels = 4, int level = -1) {
	return Tests::RenderZint({ BARCODE_QRCODE, text, pixels, level });
}

[[nodiscard]] QImage Blank(QSize size = QSize(300, 300)) {
	auto image = QImage(size, QImage::Format_RGB32);
	image.fill(Qt::white);
	return image;
}

[[nodiscard]] QImage Filled(QSize size, int grey) {
	auto image = QImage(size, QImage::Format_RGB32);
	image.fill(QColor(grey, grey, grey));
	return image;
}

// What reached the main thread from one run, in arrival order.
struct Received {
	QStringList events;
	std::vector<std::vector<BarcodeResult>> finished;
	bool finishedOnMain = true;
};

Received RunToEnd(DecoderThread &thread) {
	auto received = Received();
	auto receiver = QObject();
	QObject::connect(
		&thread,
		&DecoderThread::decodeProgress,
		&receiver,
		[&](int current, int total) {
			received.events.push_back(
				QString("%1/%2").arg(current).arg(total));
		},
		Qt::QueuedConnection);
	QObject::connect(
		&thread,
		&DecoderThread::decodeFinished,
		&receiver,
		[&](std::vector<BarcodeResult> results) {
			received.events.push_back("finished");
			received.finished.push_back(results);
			received.finishedOnMain = (QThread::currentThread()
				== QCoreApplication::instance()->thread());
		},
		Qt::QueuedConnection);
	thread.start();
	while (!thread.wait(10)) {
		QCoreApplication::processEvents();
	}
	QCoreApplication::processEvents();
	QCoreApplication::processEvents();
	return received;
}

[[nodiscard]] DecodeSource Source(QImage image) {
	return { QString(), std::move(image) };
}

// The reads of the two-dimensional family, the first of each pass.
[[nodiscard]] bool MatrixRead(const ZXing::DecodeHints &hints) {
	return hints.formats().testFlag(ZXing::BarcodeFormat::QRCode);
}

// Restores zxing as the reader when a test that replaced it ends.
struct ReaderGuard {
	~ReaderGuard() {
		DecoderThread::SetReaderForTests(nullptr);
	}
};

TEST(CodeImagePreparation, FitsIntoTwoThousandPixels) {
	const struct {
		QSize in;
		QSize out;
	} cases[] = {
		{ { 2000, 1000 }, { 2000, 1000 } },
		{ { 2000, 2000 }, { 2000, 2000 } },
		{ { 2001, 1000 }, { 2000, 999 } },
		{ { 1000, 4000 }, { 500, 2000 } },
		{ { 6000, 4000 }, { 2000, 1333 } },
	};
	for (const auto &[in, out] : cases) {
		EXPECT_EQ(CodeImage::FitForReading(Blank(in)).size(), out) << in.width();
	}
}

TEST(CodeImagePreparation, GreyStretchAndSmoothing) {
	EXPECT_EQ(CodeImage::Grey(qRgb(255, 255, 255)), 255);
	EXPECT_EQ(CodeImage::Grey(qRgb(32, 0, 0)), 11);
	EXPECT_EQ(CodeImage::Grey(qRgb(10, 20, 30)), (110 + 320 + 150) / 32);

	// Range 49: stretched from low 80 over 89.
	auto narrow = Filled({ 4, 1 }, 100);
	narrow.setPixel(3, 0, qRgb(149, 149, 149));
	EXPECT_TRUE(CodeImage::StretchContrast(narrow));
	EXPECT_EQ(qGray(narrow.pixel(0, 0)), 57);
	EXPECT_EQ(qGray(narrow.pixel(3, 0)), 197);

	// Range 50: kept.
	auto wide = Filled({ 4, 1 }, 100);
	wide.setPixel(3, 0, qRgb(150, 150, 150));
	EXPECT_FALSE(CodeImage::StretchContrast(wide));
	EXPECT_EQ(qGray(wide.pixel(3, 0)), 150);

	// 5 ... 40: the smallest raised to 20, low 0, range 60.
	auto dark = Filled({ 2, 1 }, 5);
	dark.setPixel(1, 0, qRgb(40, 40, 40));
	EXPECT_TRUE(CodeImage::StretchContrast(dark));
	EXPECT_EQ(qGray(dark.pixel(1, 0)), 170);
	EXPECT_EQ(qGray(dark.pixel(0, 0)), 21);

	// The mean is read from the unsmoothed picture; the border stays.
	auto spot = Filled({ 4, 3 }, 0);
	spot.setPixel(1, 1, qRgb(90, 90, 90));
	spot.setPixel(0, 0, qRgb(9, 9, 9));
	const auto smooth = CodeImage::Smooth(spot);
	EXPECT_EQ(qGray(smooth.pixel(1, 1)), 11); // (90 + 9) / 9
	EXPECT_EQ(qGray(smooth.pixel(2, 1)), 10); // 90 / 9, not (90 / 9 + 11) / 9
	EXPECT_EQ(qGray(smooth.pixel(0, 0)), 9);
	EXPECT_EQ(qGray(smooth.pixel(3, 2)), 0);

	auto tiny = Filled({ 2, 2 }, 0);
	tiny.setPixel(1, 1, qRgb(200, 200, 200));
	EXPECT_EQ(CodeImage::Smooth(tiny), tiny);

	// Both pictures fitted and grey; only the second one smoothed.
	const auto fitted = CodeImage::PrepareForReading(Blank({ 3000, 10 }));
	for (const auto &grey : { fitted.given, fitted.smoothed }) {
		EXPECT_EQ(grey.format(), QImage::Format_Grayscale8);
		EXPECT_EQ(grey.size(), QSize(2000, 6));
	}
	auto dot = Filled({ 5, 5 }, 255);
	dot.setPixel(2, 2, qRgb(0, 0, 0));
	const auto [given, smoothed] = CodeImage::PrepareForReading(dot);
	EXPECT_EQ(qGray(given.pixel(2, 2)), 0);
	EXPECT_EQ(qGray(smoothed.pixel(2, 2)), 255 * 8 / 9);
	const auto none = CodeImage::PrepareForReading(QImage());
	EXPECT_TRUE(none.given.isNull());
	EXPECT_TRUE(none.smoothed.isNull());
}

TEST(DecoderThread, RecordsInFileNameOrderAndEmptyWhenNothingRead) {
	Dialog::RegisterBarcodeResultTypes();
	EXPECT_NE(QMetaType::type("Dialog::BarcodeResult"), 0);
	EXPECT_NE(QMetaType::type("std::vector<Dialog::BarcodeResult>"), 0);
	EXPECT_NE(QMetaType::type("std::vector<BarcodeResult>"), 0);
	EXPECT_TRUE(QMetaType::hasRegisteredConverterFunction(
		qMetaTypeId<std::vector<BarcodeResult>>(),
		qMetaTypeId<QtMetaTypePrivate::QSequentialIterableImpl>()));

	auto thread = DecoderThread();
	EXPECT_EQ(thread.objectName(), "DecoderThread");
	thread.images.insert("c.png", Source(Blank()));
	thread.images.insert("a.png", Source(Qr("hello")));
	thread.images.insert("b.png", Source(QImage()));
	const auto received = RunToEnd(thread);
	EXPECT_EQ(
		received.events,
		QStringList({ "1/3", "2/3", "3/3", "finished" }));
	EXPECT_TRUE(received.finishedOnMain);
	ASSERT_EQ(received.finished.size(), 1);
	EXPECT_EQ(received.finished.front(), (std::vector<BarcodeResult>{
		{ "a.png", "hello", kQr },
		{ "b.png", QString(), 0 },
		{ "c.png", QString(), 0 },
	}));

	// The thread runs the next batch; nothing read anywhere: no records.
	thread.images.clear();
	thread.images.insert("x.png", Source(Blank()));
	thread.images.insert("y.png", Source(QImage()));
	const auto none = RunToEnd(thread);
	ASSERT_EQ(none.finished.size(), 1);
	EXPECT_TRUE(none.finished.front().empty());
}

TEST(DecoderThread, InterruptedRunFinishesTheImageAndReportsNothing) {
	const auto guard = ReaderGuard();
	auto thread = DecoderThread();
	for (auto i = 0; i != 10; ++i) {
		thread.images.insert(QString("%1.png").arg(i), Source(Qr("x")));
	}
	auto calls = std::atomic<int>(0);
	DecoderThread::SetReaderForTests([&](
			const ZXing::ImageView &view,
			const ZXing::DecodeHints &hints) {
		// The third picture asks to stop while it is being read.
		if (MatrixRead(hints) && ++calls == 3) {
			thread.requestInterruption();
		}
		return ZXing::ReadBarcodes(view, hints);
	});
	const auto received = RunToEnd(thread);
	EXPECT_EQ(received.events, QStringList({ "1/10", "2/10", "3/10" }));
	EXPECT_TRUE(received.finished.empty());
	EXPECT_EQ(calls.load(), 3);
}

// A view of only black and white: the picture as given (or its inverse)
// of a symbol drawn in whole pixels, never its smoothed copy.
[[nodiscard]] bool BlackAndWhite(const ZXing::ImageView &view) {
	for (auto y = 0; y != view.height(); ++y) {
		for (auto x = 0; x != view.width(); ++x) {
			const auto value = *view.data(x, y);
			if (value != 0 && value != 255) {
				return false;
			}
		}
	}
	return true;
}

TEST(DecoderThread, LaterPassesRunOnlyAfterEmptyOnes) {
	const auto guard = ReaderGuard();
	// Each read as its binariser and family: "0m" the first binariser on
	// the two-dimensional codes, "0l" on the linear ones, "0h" on a band
	// of the picture (narrower than `size` or lower) after an empty linear
	// answer; "s" before it marks a read of the smoothed picture.
	auto reads = QStringList();
	auto onlyFixed = false;
	auto onlySmoothed = false;
	auto size = QSize();
	DecoderThread::SetReaderForTests([&](
			const ZXing::ImageView &view,
			const ZXing::DecodeHints &hints) {
		const auto binarizer = int(hints.binarizer());
		const auto given = BlackAndWhite(view);
		reads.push_back((given ? "" : "s")
			+ QString::number(binarizer)
			+ (MatrixRead(hints) ? "m"
				: (view.width() < size.width()
					|| view.height() < size.height()) ? "h"
				: "l"));
		if ((onlyFixed && binarizer != int(ZXing::Binarizer::FixedThreshold))
			|| (onlySmoothed && given)) {
			return ZXing::Results();
		}
		return ZXing::ReadBarcodes(view, hints);
	});

	// Found by the first pass: the linear family of that pass looks too
	// (the picture and then its inverse), no later pass runs.
	EXPECT_EQ(
		DecoderThread::DecodeImage("a", Qr("first")),
		(std::vector<BarcodeResult>{ { "a", "first", kQr } }));
	EXPECT_EQ(reads, QStringList({ "0m", "0l", "0l" }));

	// Only the fixed threshold reads it: every pass and each inverted
	// retry runs before it, and its list is the one reported.
	reads.clear();
	onlyFixed = true;
	EXPECT_EQ(
		DecoderThread::DecodeImage("b", Qr("fixed")),
		(std::vector<BarcodeResult>{ { "b", "fixed", kQr } }));
	EXPECT_EQ(reads, QStringList({
		"0m", "0m", "0l", "0l",
		"1m", "1m", "1l", "1l",
		"2m", "2l", "2l" }));

	// Nothing read on the picture as given: the smoothed one is read
	// after every pass of it, and its list is the one reported.
	reads.clear();
	onlyFixed = false;
	onlySmoothed = true;
	EXPECT_EQ(
		DecoderThread::DecodeImage("s", Qr("smoothed")),
		(std::vector<BarcodeResult>{ { "s", "smoothed", kQr } }));
	EXPECT_EQ(reads, QStringList({
		"0m", "0m", "0l", "0l",
		"1m", "1m", "1l", "1l",
		"2m", "2m", "2l", "2l",
		"s0m", "s0l", "s0l" }));

	// Nothing anywhere: every read of both pictures, one no-code record.
	// A picture 128 or more high and wide has its halves read too after
	// each empty linear answer, the rows and then the columns.
	reads.clear();
	onlySmoothed = false;
	size = QSize(300, 300);
	EXPECT_EQ(
		DecoderThread::DecodeImage("c", Blank(size)),
		(std::vector<BarcodeResult>{ { "c", QString(), 0 } }));
	EXPECT_EQ(reads.size(), 2 * 48);
	EXPECT_EQ(reads.mid(0, 10), QStringList({
		"0m", "0m", "0l", "0h", "0h", "0h", "0h", "0h", "0h", "0l" }));

	// A linear symbol: one read finds it, the next and the halves find
	// nothing more.
	reads.clear();
	const auto linear = Tests::RenderZint({ BARCODE_CODE128, "linear", 3 });
	size = linear.size();
	ASSERT_GE(size.height() / 2, 64);
	ASSERT_GE(size.width() / 2, 64);
	EXPECT_EQ(
		DecoderThread::DecodeImage("d", linear),
		(std::vector<BarcodeResult>{ { "d", "linear", 16 } }));
	EXPECT_EQ(reads, QStringList({
		"0m", "0m", "0l", "0l", "0h", "0h", "0h", "0h", "0h", "0h" }));
}

// The reader answers nothing for a picture whose first decoded row fails
// its checks: here for every read of the whole picture. The halves are
// read then, the rows' for an upright code and the columns' for one
// turned a quarter, whose rows the rows' halves cut in two.
TEST(DecoderThread, AnEmptyAnswerIsAskedAgainOfHalvesAcrossAndDown) {
	const auto guard = ReaderGuard();
	const auto size = QSize(640, 640);
	DecoderThread::SetReaderForTests([&](
			const ZXing::ImageView &view,
			const ZXing::DecodeHints &hints) {
		return (view.width() == size.width() && view.height() == size.height())
			? ZXing::Results()
			: ZXing::ReadBarcodes(view, hints);
	});
	const auto code = Tests::RenderZint({ BARCODE_CODE128, "HALVES-128", 3 });
	ASSERT_GT(code.width(), size.height() / 2 + 64);
	ASSERT_LT(code.height(), size.width() / 2 - 64);
	for (const auto turn : { 0, 90, 270 }) {
		const auto picture = Tests::OnCanvas(
			code.transformed(QTransform().rotate(turn)),
			size);
		EXPECT_EQ(
			DecoderThread::DecodeImage("h", picture),
			(std::vector<BarcodeResult>{ { "h", "HALVES-128", 16 } }))
			<< turn;
	}
}

TEST(DecoderThread, ReaderExceptionIsLoggedAndTheRunGoesOn) {
	const auto guard = ReaderGuard();
	DecoderThread::SetReaderForTests([](
			const ZXing::ImageView &view,
			const ZXing::DecodeHints &hints) -> ZXing::Results {
		if (view.width() < 200) {
			throw std::runtime_error("reader broke");
		}
		return ZXing::ReadBarcodes(view, hints);
	});
	auto messages = Tests::QtMessages();
	auto thread = DecoderThread();
	thread.images.insert("a.png", Source(Blank({ 100, 100 })));
	thread.images.insert("b.png", Source(Tests::OnCanvas(Qr("next"), QSize(400, 400))));
	const auto received = RunToEnd(thread);
	ASSERT_EQ(received.finished.size(), 1);
	EXPECT_EQ(received.finished.front(), (std::vector<BarcodeResult>{
		{ "a.png", QString(), 0 },
		{ "b.png", "next", kQr },
	}));
	const auto warnings = messages.texts(QtWarningMsg);
	ASSERT_EQ(warnings.size(), 1);
	EXPECT_TRUE(warnings.front().startsWith("ZXing decoding error for file"));
	EXPECT_TRUE(warnings.front().contains("a.png"));
	EXPECT_TRUE(warnings.front().contains("reader broke"));
}

// A file whose header reads but whose pixels do not is told apart from a
// picture without a code, and keeps its record in a batch without codes.
TEST(DecoderThread, AFileBrokenAfterItsHeaderIsUnreadable) {
	auto dir = QTemporaryDir();
	ASSERT_TRUE(dir.isValid());
	const auto write = [&](const QString &name, const QByteArray &bytes) {
		auto file = QFile(dir.filePath(name));
		EXPECT_TRUE(file.open(QIODevice::WriteOnly));
		file.write(bytes);
		return file.fileName();
	};
	auto broken = Tests::Encoded(Tests::OnCanvas(Qr("lost"), { 300, 300 }), "PNG");
	const auto data = broken.indexOf("IDAT");
	ASSERT_GT(data, 0);
	broken.replace(data + 4, 8, QByteArray(8, char(0xFF)));
	const auto brokenPath = write("broken.png", broken);
	const auto codePath = write("code.png", Tests::Encoded(Qr("kept"), "PNG"));

	auto thread = DecoderThread();
	thread.images.insert("broken.png", { brokenPath, QImage() });
	thread.images.insert("code.png", { codePath, QImage() });
	thread.images.insert("blank.png", Source(Blank()));
	auto received = RunToEnd(thread);
	ASSERT_EQ(received.finished.size(), 1);
	EXPECT_EQ(received.finished.front(), (std::vector<BarcodeResult>{
		{ "blank.png", QString(), 0 },
		{ "broken.png", QString(), 0, true },
		{ "code.png", "kept", kQr },
	}));

	// Without a code anywhere the list still tells of the broken file.
	thread.images.clear();
	thread.images.insert("broken.png", { brokenPath, QImage() });
	thread.images.insert("blank.png", Source(Blank()));
	received = RunToEnd(thread);
	ASSERT_EQ(received.finished.size(), 1);
	EXPECT_EQ(received.finished.front(), (std::vector<BarcodeResult>{
		{ "blank.png", QString(), 0 },
		{ "broken.png", QString(), 0, true },
	}));
}

TEST(DecoderThread, AnInterruptionBeforeTheFirstImageGivesNothingAtAll) {
	auto thread = DecoderThread();
	thread.images.insert("a.png", Source(Qr("a")));
	thread.images.insert("b.png", Source(Qr("b")));
	// `started` comes on the new thread before its run: the request lands
	// after start() has cleared any earlier one.
	QObject::connect(&thread, &QThread::started, &thread, [&] {
		thread.requestInterruption();
	}, Qt::DirectConnection);
	const auto received = RunToEnd(thread);
	EXPECT_TRUE(received.events.isEmpty()) << received.events.join(',').toStdString();
}

TEST(DecoderThread, TwelveCodesInOnePictureGiveTen) {
	// Staggered: finder patterns in exact rows and columns pair up across
	// neighbouring symbols and hide most of them from the detector.
	constexpr auto kCell = 200;
	auto picture = Blank(QSize(4 * kCell + 50, 3 * kCell + 50));
	auto painter = QPainter(&picture);
	auto texts = QStringList();
	for (auto i = 0; i != 12; ++i) {
		const auto text = QString("code-%1").arg(i);
		texts.push_back(text);
		const auto symbol = Qr(text.toUtf8());
		ASSERT_LE(symbol.width(), kCell);
		painter.drawImage(
			(i % 4) * kCell + (i % 3) * 15,
			(i / 4) * kCell + (i % 2) * 20,
			symbol);
	}
	painter.end();
	const auto records = DecoderThread::DecodeImage("many.png", picture);
	ASSERT_EQ(records.size(), 10u);
	auto seen = QStringList();
	for (const auto &record : records) {
		EXPECT_EQ(record.fileName, "many.png");
		EXPECT_EQ(record.format, kQr);
		EXPECT_TRUE(texts.contains(record.text)) << record.text.toStdString();
		EXPECT_FALSE(seen.contains(record.text)) << record.text.toStdString();
		seen.push_back(record.text);
	}
}

} // namespace decoder_thread_test
