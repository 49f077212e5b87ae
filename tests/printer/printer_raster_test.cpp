/*
 * Checks the way from a page image to head-wide one-bit rows, along with the model parameters that
 * steer it and the fixed-size printer record. A model and head variant give width, band height and
 * alignment; the fitting functions make a one-bit page of that width, and PrepareRaster lays rows
 * into head bytes and swaps byte pairs for the models that need it. Expected results come from
 * literal tables, from small pages whose bytes tell their origin, and from Qt's own conversion,
 * which the dither has to match pixel for pixel.
 */
#include "Printer/printer_raster.h"
#include "Printer/printer_records.h"
#include "support/sim_printer.h"

#include <QtGui/QPainter>

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

using namespace Ui::Platform;

[[nodiscard]] QByteArray Bytes(const Raster &raster) {
	return QByteArray(
		reinterpret_cast<const char*>(raster.data.get()),
		int(raster.size()));
}

// A one-bit page whose row y holds the bytes y, y + 1, ... so that every
// byte tells where it came from.
[[nodiscard]] QImage Numbered(int width, int height) {
	auto result = QImage(width, height, QImage::Format_Mono);
	for (auto y = 0; y != height; ++y) {
		auto line = result.scanLine(y);
		// Byte x of row y is y * 16 + x + 1, so row 0 starts with 01 and row 1 with 11. The loop
		// covers the padding at the line's end too, and on the small pages used here no byte is
		// zero, so copied bytes stand out from zero fill.
		for (auto x = 0; x != result.bytesPerLine(); ++x) {
			line[x] = uchar(y * 16 + x + 1);
		}
	}
	return result;
}

TEST(PrinterRecords, RasterTableHasEveryModelAndHeadVariant) {
	// The four parameters are dots, bytes per row, lines per band and alignment. Several variants
	// can share a row: model 6 has 1280 dots for variants 1 and 7 but 864 for 0, and model 25 has
	// 384 for 1 but 576 for 0 and 2.
	const struct {
		int model;
		int variant;
		RasterParameters parameters;
	} rows[] = {
		{ 1, 0, { 576, 72, 24, 1 } },
		{ 2, 0, { 288, 36, 56, 0 } },
		{ 7, 3, { 288, 36, 56, 0 } },
		{ 20, 0, { 288, 36, 56, 0 } },
		{ 3, 0, { 384, 48, 1364, 1 } },
		{ 10, 1, { 384, 48, 1364, 1 } },
		{ 4, 0, { 576, 72, 56, 0 } },
		{ 8, 0, { 576, 72, 56, 0 } },
		{ 5, 0, { 128, 16, 256, 1 } },
		{ 6, 0, { 864, 108, 600, 1 } },
		{ 6, 1, { 1280, 160, 400, 1 } },
		{ 6, 7, { 1280, 160, 400, 1 } },
		{ 9, 0, { 1248, 156, 105, 1 } },
		{ 11, 0, { 448, 56, 1168, 1 } },
		{ 11, 2, { 640, 80, 817, 1 } },
		{ 12, 0, { 640, 80, 204, 1 } },
		{ 18, 0, { 640, 80, 204, 1 } },
		{ 13, 0, { 1248, 156, 52, 2 } },
		{ 14, 0, { 1248, 156, 52, 2 } },
		{ 15, 0, { 672, 84, 100, 1 } },
		{ 16, 1, { 960, 120, 540, 1 } },
		{ 16, 0, { 640, 80, 800, 1 } },
		{ 17, 1, { 960, 120, 540, 1 } },
		{ 17, 2, { 640, 80, 800, 1 } },
		{ 22, 0, { 288, 36, 100, 0 } },
		{ 25, 1, { 384, 48, 100, 0 } },
		{ 25, 0, { 576, 72, 100, 0 } },
		{ 25, 2, { 576, 72, 100, 0 } },
	};
	for (const auto &[model, variant, parameters] : rows) {
		const auto found = RasterParametersFor(model, variant);
		ASSERT_TRUE(found.has_value()) << model << "/" << variant;
		EXPECT_TRUE(*found == parameters) << model << "/" << variant;
		EXPECT_EQ(found->headBytes * 8, found->headDots);
	}
	for (const auto model : { 0, 19, 21, 23, 24, 26, 99, -1 }) {
		EXPECT_FALSE(RasterParametersFor(model, 0).has_value()) << model;
	}
}

TEST(PrinterRecords, ModelsWithoutParametersKeepThePreviousOnes) {
	auto context = PrintContext();
	// The model number changes on each call, but the parameters change only when the table knows
	// the model. A fresh context therefore stays at zero after model 19, while one that held model
	// 6 keeps its 1280 dots.
	context.applyModel(19, 0);
	EXPECT_EQ(context.model, 19);
	EXPECT_EQ(context.headDots, 0);
	EXPECT_EQ(context.bandLines, 0);

	context.applyModel(6, 1);
	const auto model6 = context.raster();
	EXPECT_EQ(model6.headDots, 1280);
	for (const auto model : { 19, 21, 23, 24, 0, 26 }) {
		context.applyModel(model, 0);
		EXPECT_EQ(context.model, model);
		EXPECT_TRUE(context.raster() == model6) << model;
	}
	context.applyModel(25, 1);
	EXPECT_EQ(context.headDots, 384);
	EXPECT_EQ(context.alignment, AlignLeft);
	EXPECT_EQ(context.headVariant, 1);
}

TEST(PrinterRecords, PrinterRecordsCopyWithTextsCutToTheirWidths) {
	auto record = PrinterBaseInfo();
	record.model = 6;
	record.vendorId = 0xFFF0;
	record.busNumber = 3;
	record.viaBluetooth = 1;
	SetRecordText(record.name, "A-PRINTER-NAME-OF-30-CHARACTERS");
	SetRecordText(record.modelName, "PLH06");
	SetRecordText(record.resourceUrl, QByteArray(300, 'u'));

	auto copy = PrinterBaseInfo();
	std::memcpy(&copy, &record, sizeof(copy));
	// The name field holds 24 bytes including the terminator, so 23 characters survive. The record
	// is copied as raw memory, which works only while it holds its texts inline and owns nothing
	// through pointers.
	EXPECT_EQ(RecordText(copy.name), "A-PRINTER-NAME-OF-30-CH");
	EXPECT_EQ(RecordText(copy.name).size(), 23);
	EXPECT_EQ(RecordText(copy.modelName), "PLH06");
	EXPECT_EQ(RecordText(copy.resourceUrl).size(), 255);
	EXPECT_EQ(copy.model, 6);
	EXPECT_EQ(copy.viaBluetooth, 1);
	EXPECT_TRUE(copy.sameUsbDevice(record));
	copy.deviceAddress = 9;
	EXPECT_FALSE(copy.sameUsbDevice(record));

	// A copy that lost its terminator is still read within the field.
	std::memset(copy.serialNumber, 'S', sizeof(copy.serialNumber));
	EXPECT_EQ(RecordText(copy.serialNumber).size(), 24);
}

TEST(PrinterRaster, RowsAreCutCopiedOrPlacedOnTheHead) {
	// 100 dots: 13 bytes of pixels in lines of 16.
	const auto narrow = Numbered(100, 3);
	ASSERT_EQ(narrow.bytesPerLine(), 16);
	// A model number, not a byte count: model 13 leaves the words unswapped, so rows can be
	// compared with the source bytes directly.
	const auto unswapped = 13;

	const auto row = [](const Raster &raster, int y) {
		return Bytes(raster).mid(y * raster.headBytes, raster.headBytes);
	};
	const auto source = [&](int y, int count) {
		return QByteArray(
			reinterpret_cast<const char*>(narrow.constScanLine(y)),
			count);
	};
	// Offsets are in bytes. Centring uses the whole bytes of the width, (48 - 12 + 1) / 2 = 18,
	// while right alignment uses the 16-byte line: the pixels start at 32 and end at 45, which
	// leaves three zero bytes.
	const struct {
		int alignment;
		int offset;
	} placements[] = {
		{ AlignLeft, 0 },
		{ AlignCentre, (48 - 100 / 8 + 1) / 2 },
		{ AlignRight, 48 - 16 },
	};
	for (const auto &[alignment, offset] : placements) {
		const auto raster = PrepareRaster(narrow, 48, alignment, unswapped);
		ASSERT_TRUE(raster);
		ASSERT_EQ(raster.lines, 3);
		for (auto y = 0; y != 3; ++y) {
			auto expected = QByteArray(48, '\0');
			// Only the 13 bytes that hold pixels may arrive. The source's padding bytes are not
			// zero, so copying the whole line would show up here.
			expected.replace(offset, 13, source(y, 13));
			EXPECT_EQ(row(raster, y).toHex(), expected.toHex())
				<< alignment << " " << y;
		}
	}
	// An alignment outside the three known ones still gives a raster of full size, but with blank
	// rows.
	const auto blank = PrepareRaster(narrow, 48, 3, unswapped);
	EXPECT_EQ(Bytes(blank), QByteArray(3 * 48, '\0'));

	// Wider rows give their first head bytes; equal rows all of them.
	const auto wide = PrepareRaster(narrow, 8, AlignRight, unswapped);
	EXPECT_EQ(row(wide, 2), source(2, 8));
	const auto equal = PrepareRaster(narrow, 16, AlignRight, unswapped);
	// At equal widths the line is taken whole, including its three padding bytes.
	EXPECT_EQ(row(equal, 1), source(1, 16));

	EXPECT_FALSE(PrepareRaster(QImage(), 48, 0, 1));
	EXPECT_FALSE(PrepareRaster(narrow, 0, 0, 1));
}

TEST(PrinterRaster, WordsAreSwappedExceptForFiveModels) {
	const auto page = Numbered(32, 2);
	for (auto model = 1; model != 27; ++model) {
		const auto raster = PrepareRaster(page, 4, AlignLeft, model);
		const auto bytes = Bytes(raster);
		const auto plain = QByteArray::fromHex("01020304 11121314");
		const auto swapped = QByteArray::fromHex("02010403 12111413");
		const auto unswapped = (model == 13 || model == 14 || model == 15
			|| model == 22 || model == 25);
		EXPECT_EQ(bytes.toHex(), (unswapped ? plain : swapped).toHex())
			<< model;
	}
	// With an odd count the last byte has no partner and stays where it is.
	auto odd = QByteArray::fromHex("AABBCC");
	SwapRasterWords(reinterpret_cast<uchar*>(odd.data()), odd.size());
	EXPECT_EQ(odd.toHex(), "bbaacc");
}

TEST(PrinterRaster, PagesAreFittedToTheHead) {
	auto image = QImage(40, 4, QImage::Format_RGB32);
	image.fill(Qt::white);
	for (auto x = 0; x != 40; x += 10) {
		for (auto y = 0; y != 4; ++y) {
			image.setPixel(x, y, qRgb(0, 0, 0));
		}
	}
	const auto black = [](const QImage &page, int x) {
		return qGray(page.pixel(x, 0)) < 128;
	};
	const auto exact = FitToHead(image, 40, AlignCentre, false);
	EXPECT_EQ(exact, image);

	const auto mono = FitToHead(image, 40, AlignCentre, true);
	EXPECT_EQ(mono.format(), QImage::Format_Mono);
	EXPECT_TRUE(black(mono, 10));
	EXPECT_FALSE(black(mono, 11));

	const struct {
		int alignment;
		int firstBlack;
	} cut[] = { { AlignLeft, 0 }, { AlignCentre, 5 }, { AlignRight, 0 } };
	// Black columns stand at 0, 10, 20 and 30, and ten dots have to go. Centring drops five on
	// each side, so column 10 lands on 5; right alignment drops the first ten, so it lands on 0.
	for (const auto &[alignment, firstBlack] : cut) {
		const auto page = FitToHead(image, 30, alignment, false);
		ASSERT_EQ(page.width(), 30);
		auto first = -1;
		for (auto x = 0; x != 30 && first < 0; ++x) {
			first = black(page, x) ? x : -1;
		}
		EXPECT_EQ(first, firstBlack) << alignment;
	}
	const struct {
		int alignment;
		int left;
	} placed[] = { { AlignLeft, 0 }, { AlignCentre, 5 }, { AlignRight, 10 } };
	for (const auto &[alignment, left] : placed) {
		const auto page = FitToHead(image, 50, alignment, false);
		ASSERT_EQ(page.width(), 50);
		for (auto x = 0; x != 50; ++x) {
			const auto inside = (x >= left && x < left + 40);
			EXPECT_EQ(black(page, x), inside && (x - left) % 10 == 0)
				<< alignment << " " << x;
		}
	}
	EXPECT_TRUE(FitToHead(QImage(), 50, 0, true).isNull());
	EXPECT_TRUE(FitToHead(image, 0, 0, true).isNull());
}

// Qt's own way to the one-bit page: the image placed on a white canvas
// of the head's width, then its conversion.
[[nodiscard]] QImage QtMono(const QImage &image, int headDots, int alignment) {
	if (image.width() == headDots) {
		return image.convertToFormat(QImage::Format_Mono);
	}
	auto canvas = QImage(headDots, image.height(), image.format());
	canvas.fill(Qt::white);
	auto p = QPainter(&canvas);
	// Negative when the head is narrower than the image: 166 - 203 = -37, and centring starts at
	// -18. Drawing from a negative position cuts the left edge, so one formula serves both cutting
	// and placing.
	const auto spare = headDots - image.width();
	const auto left = (alignment == AlignCentre)
		? spare / 2
		: (alignment == AlignRight)
		? spare
		: 0;
	p.drawImage(QPoint(left, 0), image);
	p.end();
	// The conversion runs after the placing, so Qt diffuses its error over the canvas as it will
	// be printed.
	return canvas.convertToFormat(QImage::Format_Mono);
}

// Every pixel's colour, the padding bits aside.
[[nodiscard]] bool SamePixels(const QImage &a, const QImage &b) {
	if (a.size() != b.size()) {
		return false;
	}
	for (auto y = 0; y != a.height(); ++y) {
		for (auto x = 0; x != a.width(); ++x) {
			// pixel() looks colours up in the table, so two one-bit images with opposite tables
			// still match when they look alike. The first difference ends the search, which keeps
			// a bad page from flooding the log.
			if (a.pixel(x, y) != b.pixel(x, y)) {
				ADD_FAILURE() << "differs at " << x << "," << y;
				return false;
			}
		}
	}
	return true;
}

TEST(PrinterRaster, DitherMatchesQtBitForBit) {
	auto noise = QImage(203, 61, QImage::Format_RGB32);
	auto random = std::mt19937(7);
	for (auto y = 0; y != noise.height(); ++y) {
		for (auto x = 0; x != noise.width(); ++x) {
			// The order in which the three calls run is up to the compiler, so the colours may
			// differ between builds. That does no harm, as both conversions start from the same
			// picture.
			noise.setPixel(x, y, qRgb(
				int(random() % 256),
				int(random() % 256),
				int(random() % 256)));
		}
	}
	const QImage pages[] = {
		Tests::Generate(Tests::GeneratedPage::Typical, 591, 354),
		Tests::Generate(Tests::GeneratedPage::Photo, 300, 120),
		noise,
	};
	const QImage::Format formats[] = {
		QImage::Format_ARGB32,
		QImage::Format_RGB32,
		QImage::Format_ARGB32_Premultiplied,
		QImage::Format_Grayscale8,
		// A page fitted once already, as the print dialog hands it on.
		QImage::Format_Mono,
		QImage::Format_MonoLSB,
	};
	for (const auto &source : pages) {
		for (const auto format : formats) {
			auto image = source.convertToFormat(format);
			const auto oneBit = (format == QImage::Format_Mono
				|| format == QImage::Format_MonoLSB);
			if (format == QImage::Format_MonoLSB) {
				// Its colours the other way round.
				image.invertPixels();
				// Inverting the bits and exchanging the two colours cancel out, so the picture
				// looks the same while each bit means the opposite. Code that read bits without
				// the colour table would print it as a negative.
				image.setColorTable({ image.color(1), image.color(0) });
			}
			// Qt draws no one-bit picture: its colours are what counts.
			const auto drawn = oneBit
				? image.convertToFormat(QImage::Format_ARGB32)
				: image;
			// The odd differences of 37 and 45 dots keep the cut and placed pixels off byte
			// boundaries and make centring round.
			const auto w = image.width();
			// As wide, cut from a wider one, and placed on a wider head.
			for (const auto head : { w, w - 37, w + 45 }) {
				for (const auto alignment : { AlignLeft, AlignCentre, AlignRight }) {
					SCOPED_TRACE(testing::Message() << w << " on " << head
						<< " format " << int(format)
						<< " alignment " << alignment);
					const auto mono = FitToHead(image, head, alignment, true);
					ASSERT_EQ(mono.format(), QImage::Format_Mono);
					// A set bit has to mean black, whatever table the source came with.
					EXPECT_EQ(qGray(mono.color(1)), 0);
					ASSERT_TRUE(SamePixels(mono, QtMono(drawn, head, alignment)));
				}
			}
		}
	}

	// Transparent paper is white paper, however the image stores it.
	auto clear = QImage(16, 4, QImage::Format_ARGB32_Premultiplied);
	// Premultiplied transparency is stored as all zeros, which would read as black if the alpha
	// were ignored. Width 16 goes without placing, 24 with margins.
	clear.fill(Qt::transparent);
	for (const auto head : { 16, 24 }) {
		const auto mono = FitToHead(clear, head, AlignCentre, true);
		for (auto x = 0; x != head; ++x) {
			EXPECT_EQ(mono.pixelIndex(x, 2), 0) << x;
		}
	}
}

TEST(PrinterRaster, ABlackAndWhitePageIsPackedAsTheDitherWouldLeaveIt) {
	// Black and white as the label's dither leaves it, stored as the print
	// dialog's canvas is, or one bit already.
	auto twoLevel = QImage(203, 61, QImage::Format_ARGB32);
	auto random = std::mt19937(11);
	for (auto y = 0; y != twoLevel.height(); ++y) {
		for (auto x = 0; x != twoLevel.width(); ++x) {
			twoLevel.setPixel(x, y, (random() % 3) ? 0xFFFFFFFFU : 0xFF000000U);
		}
	}
	const QImage pages[] = {
		twoLevel,
		twoLevel.convertToFormat(QImage::Format_Mono),
	};
	for (const auto &image : pages) {
		const auto w = image.width();
		for (const auto head : { w, w - 37, w + 45 }) {
			for (const auto alignment : { AlignLeft, AlignCentre, AlignRight }) {
				SCOPED_TRACE(testing::Message() << int(image.format())
					<< " on " << head << " alignment " << alignment);
				auto packed = QImage();
				ASSERT_TRUE(PackToHead(image, head, alignment, packed));
				ASSERT_EQ(packed.format(), QImage::Format_Mono);
				EXPECT_EQ(packed.color(0), 0xFFFFFFFFU);
				EXPECT_EQ(packed.color(1), 0xFF000000U);
				auto dithered = QImage();
				ASSERT_TRUE(DitherToHead(image, head, alignment, dithered));
				// Pure black and white leaves the dither no error to pass on, so a plain threshold
				// has to give the same pixels.
				EXPECT_TRUE(SamePixels(packed, dithered));
			}
		}
	}

	// Grey is no longer diffused: darker than mid-grey is black.
	auto grey = QImage(16, 1, QImage::Format_ARGB32);
	for (auto x = 0; x != 16; ++x) {
		// The greys run from 7 to 247 in steps of 16: 119 at x = 7 is the last black one, 135 at x
		// = 8 the first white one.
		grey.setPixel(x, 0, qRgb(x * 16 + 7, x * 16 + 7, x * 16 + 7));
	}
	auto packed = QImage();
	ASSERT_TRUE(PackToHead(grey, 16, AlignLeft, packed));
	for (auto x = 0; x != 16; ++x) {
		EXPECT_EQ(packed.pixelIndex(x, 0), (x * 16 + 7 < 128) ? 1 : 0) << x;
	}
	EXPECT_FALSE(PackToHead(QImage(), 16, AlignLeft, packed));
	EXPECT_FALSE(PackToHead(grey, 0, AlignLeft, packed));
}

TEST(PrinterRaster, DitherReusesAPageNoOneElseHolds) {
	const auto image = Tests::Generate(Tests::GeneratedPage::Typical, 200, 80);
	auto page = QImage();
	ASSERT_TRUE(DitherToHead(image, 208, AlignCentre, page));
	// constBits() doesn't detach a shared image as bits() would, so comparing these pointers tells
	// whether the memory was reused.
	const auto first = page.constBits();
	// A deep copy is needed here. A plain assignment would share the page's data, and the next
	// call could no longer write into the same memory.
	const auto expected = page.copy();

	// Kept alone: the next page is written into the same memory.
	ASSERT_TRUE(DitherToHead(image, 208, AlignCentre, page));
	EXPECT_EQ(page.constBits(), first);
	EXPECT_TRUE(SamePixels(page, expected));

	// Held by a queued job: that one stays as it was.
	const auto queued = page;
	auto blank = QImage(200, 80, QImage::Format_RGB32);
	blank.fill(Qt::white);
	ASSERT_TRUE(DitherToHead(blank, 208, AlignCentre, page));
	EXPECT_NE(page.constBits(), queued.constBits());
	EXPECT_TRUE(SamePixels(queued, expected));
	EXPECT_EQ(page.pixelIndex(100, 40), 0);

	// Another size takes another page; nothing to draw gives none.
	ASSERT_TRUE(DitherToHead(image, 240, AlignLeft, page));
	EXPECT_EQ(page.width(), 240);
	// An empty image or a head without width is reported by the return value alone.
	EXPECT_FALSE(DitherToHead(QImage(), 240, AlignLeft, page));
	EXPECT_FALSE(DitherToHead(image, 0, AlignLeft, page));
}

} // namespace
