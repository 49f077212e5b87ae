/*
 * Checks the reader from end to end: symbols are drawn with zint, then placed, turned or spoiled
 * as pictures, and given to DecoderThread::DecodeImage through Decode(). A record holds the
 * picture name, the text and a format number; a picture in which nothing is read is expected to
 * give one record with an empty text and format 0. Tests compare whole record lists where the
 * count and format matter, use TextOf() where one text is enough, and Sorted() where the order is
 * left open.
 */
#include "Dialog/decoder_thread.h"

#include "support/code_images.h"

#include <QtCore/QTextCodec>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <zint.h>

namespace decoder_formats_test {

using Dialog::BarcodeResult;
using Dialog::DecoderThread;
using Tests::ZintSymbol;

// The name "k.png" is fixed and comes back in each record, which is why the expected records start
// with it.
[[nodiscard]] std::vector<BarcodeResult> Decode(const QImage &image) {
	return DecoderThread::DecodeImage("k.png", image);
}

// Used in failure messages; the quotes make an empty text visible, as in "0 ''".
[[nodiscard]] QString Describe(const std::vector<BarcodeResult> &records) {
	auto result = QStringList();
	for (const auto &record : records) {
		result.push_back(QString("%1 '%2'").arg(record.format).arg(
			record.text));
	}
	return result.join(", ");
}

TEST(DecoderFormats, EverySymbologyTheLabelsPrintAndMore) {
	const struct {
		const char *name;
		ZintSymbol symbol;
		int format = 0;
		// The text read can differ from the data drawn: 590123412345 comes back as 5901234123457,
		// because zint appends the EAN check digit. The same BARCODE_EANX with the 7 digits
		// 9638507 makes an EAN-8 instead.
		QString text;
	} cases[] = {
		{ "qr", { BARCODE_QRCODE, "QR text 1", 4 }, 8192, "QR text 1" },
		{ "data matrix", { BARCODE_DATAMATRIX, "DM text", 6 }, 128, "DM text" },
		{ "pdf417", { BARCODE_PDF417, "PDF417 text", 3 }, 4096, "PDF417 text" },
		{ "aztec", { BARCODE_AZTEC, "Aztec text", 8 }, 1, "Aztec text" },
		{ "micro qr", { BARCODE_MICROQR, "12345", 8 }, 65536, "12345" },
		{ "code 128", { BARCODE_CODE128, "Code 128", 3 }, 16, "Code 128" },
		{ "code 39", { BARCODE_CODE39, "CODE39", 3 }, 4, "CODE39" },
		{ "extended code 39", { BARCODE_EXCODE39, "abc", 3 }, 4, "abc" },
		{ "code 93", { BARCODE_CODE93, "CODE93", 3 }, 8, "CODE93" },
		{ "codabar", { BARCODE_CODABAR, "A123456B", 3 }, 2, "A123456B" },
		{ "itf", { BARCODE_C25INTER, "12345678", 3 }, 1024, "12345678" },
		{ "ean-13", { BARCODE_EANX, "590123412345", 3 }, 512, "5901234123457" },
		{ "ean-8", { BARCODE_EANX, "9638507", 3 }, 256, "96385074" },
		{ "upc-a", { BARCODE_UPCA, "72527270270", 3 }, 16384, "725272702703" },
		{ "upc-e", { BARCODE_UPCE, "0123456", 3 }, 32768, "01234565" },
		// The reader's own forms of GS1 contents: the 14-digit number of a
		// DataBar, the bracketed identifiers of an Expanded one.
		{ "databar", { BARCODE_DBAR_OMN, "0950110153001", 3 }, 32,
			"09501101530010" },
		{ "databar expanded", {
				BARCODE_DBAR_EXP, "[01]98898765432106[3202]012345", 3 },
			64, "(01)98898765432106(3202)012345" },
		{ "chinese with eci", {
				BARCODE_QRCODE,
				QString::fromUtf8("\xE4\xB8\xAD\xE6\x96\x87\xE6\xA0\x87"
					"\xE7\xAD\xBE").toUtf8(),
				4, -1, 0, 26 },
			8192, QString::fromUtf8("\xE4\xB8\xAD\xE6\x96\x87\xE6\xA0\x87"
				"\xE7\xAD\xBE") },
	};
	for (const auto &[name, symbol, format, text] : cases) {
		const auto image = Tests::RenderZint(symbol);
		// A null picture means that zint could not draw the symbol, so the test stops here and the
		// reader is not blamed.
		ASSERT_FALSE(image.isNull()) << name;
		const auto records = Decode(image);
		// The whole list is compared, so a symbol read twice or under a second format fails too.
		// The extra parentheses keep the commas inside the braces from splitting the macro's
		// arguments.
		EXPECT_EQ(records, (std::vector<BarcodeResult>{
			{ "k.png", text, format },
		})) << name << ": " << Describe(records).toStdString();
	}
}

TEST(DecoderFormats, GbkBytesWithoutEciComeBackAsGbkText) {
	const auto text = QString::fromUtf8("\xE4\xB8\xAD\xE6\x96\x87\xE6\xA0\x87"
		"\xE7\xAD\xBE");
	// These 4 characters are 12 bytes in UTF-8 but 8 in GBK. DATA_MODE hands zint the bytes
	// unconverted, and with no ECI in the symbol the reader has to work out the character set from
	// the bytes alone.
	const auto gbk = QTextCodec::codecForName("GBK")->fromUnicode(text);
	const auto image = Tests::RenderZint({
		BARCODE_QRCODE, gbk, 4, -1, 0, 0, DATA_MODE });
	ASSERT_FALSE(image.isNull());
	EXPECT_EQ(Decode(image), (std::vector<BarcodeResult>{
		{ "k.png", text, 8192 },
	})) << Describe(Decode(image)).toStdString();

	// Latin-1 "café" in UTF-8 without ECI stays "café".
	const auto utf8 = Tests::RenderZint({
		BARCODE_QRCODE, "caf\xC3\xA9", 4, -1, 0, 0, DATA_MODE });
	// C3 A9 is also a legal GBK pair, so a reader that tried GBK first would return a Chinese
	// character here. UTF-8 has to win when the bytes are valid in both.
	EXPECT_EQ(Decode(utf8), (std::vector<BarcodeResult>{
		{ "k.png", QString::fromUtf8("caf\xC3\xA9"), 8192 },
	})) << Describe(Decode(utf8)).toStdString();
}

[[nodiscard]] QImage Inverted(QImage image) {
	image = image.convertToFormat(QImage::Format_RGB32);
	image.invertPixels();
	return image;
}

// A grey blot over the middle of the symbol, `share` of its area.
[[nodiscard]] QImage Blotted(const QImage &image, double share) {
	auto result = image.convertToFormat(QImage::Format_RGB32);
	// The blot covers `share` of a centred square 0.7 times as wide as the picture's shorter side.
	// For 400 pixels and a share of 0.15 its side is 0.387 * 400 * 0.7, about 108 pixels.
	const auto side = std::sqrt(share) * std::min(image.width(), image.height())
		* 0.7;
	auto p = QPainter(&result);
	p.fillRect(
		QRectF(
			(image.width() - side) / 2.,
			(image.height() - side) / 2.,
			side,
			side),
		QColor(128, 128, 128));
	return result;
}

// Returns "?" unless there is exactly one record, so several codes cannot pass as one text. An
// unread picture has one record with an empty text and gives an empty string, which a test can
// tell from "?".
[[nodiscard]] QString TextOf(const QImage &image) {
	const auto records = Decode(image);
	return (records.size() == 1) ? records.front().text : QString("?");
}

TEST(DecoderFormats, ReadsTurnedPoorAndLargePictures) {
	const auto qr = Tests::RenderZint({ BARCODE_QRCODE, "turn me", 4 });
	const auto matrix = Tests::RenderZint({ BARCODE_DATAMATRIX, "turn me", 6 });
	const auto code128 = Tests::RenderZint({ BARCODE_CODE128, "Turn 128", 3 });
	const auto big = Tests::RenderZint({ BARCODE_QRCODE, "large canvas", 12 });
	const struct {
		const char *name;
		QImage image;
		QString text;
	} cases[] = {
		{ "qr 90", Tests::Turned(qr, 90), "turn me" },
		{ "qr 180", Tests::Turned(qr, 180), "turn me" },
		{ "qr 270", Tests::Turned(qr, 270), "turn me" },
		{ "qr 17", Tests::Turned(qr, 17), "turn me" },
		{ "data matrix 90", Tests::Turned(matrix, 90), "turn me" },
		{ "data matrix 180", Tests::Turned(matrix, 180), "turn me" },
		{ "data matrix 270", Tests::Turned(matrix, 270), "turn me" },
		{ "data matrix 17", Tests::Turned(matrix, 17), "turn me" },
		{ "code 128 90", Tests::Turned(code128, 90), "Turn 128" },
		{ "code 128 180", Tests::Turned(code128, 180), "Turn 128" },
		{ "6000 x 4000", Tests::OnCanvas(big, { 6000, 4000 }), "large canvas" },
		{ "grey 100 on 149", Tests::WithGreys(qr, 100, 149), "turn me" },
		{ "inverted", Inverted(qr), "turn me" },
		{ "jpeg 30", Tests::AsJpeg(qr, 30), "turn me" },
		{ "noise", Tests::WithNoise(qr, 70, 42), "turn me" },
	};
	for (const auto &[name, image, text] : cases) {
		EXPECT_EQ(TextOf(image), text) << name;
	}
	// A slanted 1-D symbol reads right or not at all.
	for (const auto angle : { 17., 45., 60. }) {
		// An empty string, meaning nothing was read, is accepted, but "?" is not: a slanted symbol
		// must not give several records.
		const auto read = TextOf(Tests::Turned(code128, angle));
		EXPECT_TRUE(read.isEmpty() || read == "Turn 128") << angle;
	}
}

TEST(DecoderFormats, SmallestQrVersionTwoAndBlots) {
	// Version 2 (25 modules): the smallest module that reads measured 3
	// pixels; a reader that needs more is a regression.
	auto smallest = 0;
	for (auto pixels = 1; pixels <= 4 && !smallest; ++pixels) {
		const auto image = Tests::RenderZint({
			BARCODE_QRCODE, "version two", pixels, -1, 2 });
		if (TextOf(image) == "version two") {
			smallest = pixels;
		}
	}
	// If 3 pixels is the first size that reads, both checks hold. If only 4 reads, the second
	// fails, and if none does, smallest stays 0 and the first fails.
	EXPECT_GE(smallest, 1);
	EXPECT_LE(smallest, 3);

	// A blot over about 15 % of the data: level H still reads, level L
	// gives nothing rather than a wrong text.
	const auto text = QByteArray("blotted symbol text");
	// Both symbols have the same text, module size and version 3, so the blot covers the same area
	// and only the error correction level differs, 4 for H and 1 for L.
	const auto high = Tests::RenderZint({ BARCODE_QRCODE, text, 6, 4, 3 });
	const auto low = Tests::RenderZint({ BARCODE_QRCODE, text, 6, 1, 3 });
	EXPECT_EQ(TextOf(Blotted(high, 0.15)), QString(text));
	EXPECT_EQ(Decode(Blotted(low, 0.15)), (std::vector<BarcodeResult>{
		{ "k.png", QString(), 0 },
	}));
}

TEST(DecoderFormats, HostilePicturesGiveARecordOrNone) {
	auto indexed = Tests::RenderZint({ BARCODE_QRCODE, "indexed", 4 })
		.convertToFormat(QImage::Format_Indexed8);
	auto deep = Tests::RenderZint({ BARCODE_QRCODE, "deep", 4 })
		.convertToFormat(QImage::Format_RGBA64);
	auto line = QImage(100000, 1, QImage::Format_RGB32);
	line.fill(Qt::black);
	auto dot = QImage(1, 1, QImage::Format_RGB32);
	dot.fill(Qt::white);
	// The length 3 is given because a QByteArray built from the bare literal would end at the zero
	// byte and hold just "a".
	const auto nul = Tests::RenderZint({
		BARCODE_QRCODE, QByteArray("a\0b", 3), 4, -1, 0, 0, DATA_MODE });
	const auto invalid = Tests::RenderZint({
		BARCODE_QRCODE, QByteArray("\xFF\xFE\x80"), 4, -1, 0, 0, DATA_MODE });
	// Pictures that hold no symbol, among them the null image that QImage(100, 0) makes, must give
	// the single empty record and not an empty list.
	const struct {
		const char *name;
		QImage image;
		std::vector<BarcodeResult> records;
	} cases[] = {
		{ "indexed", indexed, { { "k.png", "indexed", 8192 } } },
		{ "16 bits a channel", deep, { { "k.png", "deep", 8192 } } },
		{ "1 x 1", dot, { { "k.png", QString(), 0 } } },
		{ "no height", QImage(100, 0, QImage::Format_RGB32), { { "k.png", QString(), 0 } } },
		{ "100000 x 1", line, { { "k.png", QString(), 0 } } },
		{ "noise", Tests::WithNoise(dot.scaled(400, 400), 127, 5), { { "k.png", QString(), 0 } } },
		{ "nul", nul, { { "k.png", QString("a") + QChar(0) + "b", 8192 } } },
	};
	for (const auto &[name, image, records] : cases) {
		const auto read = Decode(image);
		EXPECT_EQ(read, records) << name << ": " << Describe(read).toStdString();
	}
	// Bytes that are no text in any known set still give one record.
	const auto read = Decode(invalid);
	// Only the count and the format are checked: FF FE 80 is not valid UTF-8, and the text made of
	// it is left open.
	ASSERT_EQ(read.size(), 1);
	EXPECT_EQ(read.front().format, 8192) << Describe(read).toStdString();
}


struct Placed {
	QImage symbol;
	QPoint at;
};

// The symbols drawn on one white canvas.
[[nodiscard]] QImage Composed(QSize size, const std::vector<Placed> &symbols) {
	auto result = QImage(size, QImage::Format_RGB32);
	// A new QImage has undefined pixels, so the canvas must be filled before anything is drawn on
	// it.
	result.fill(Qt::white);
	auto p = QPainter(&result);
	for (const auto &[symbol, at] : symbols) {
		p.drawImage(at, symbol);
	}
	return result;
}

// Makes lists comparable whatever order the codes were found in, and keeps duplicates, so two
// equal codes need two records. The sort is by text, with "1024 ..." before "16 ...", so the
// expected list must be sorted the same way.
[[nodiscard]] QStringList Sorted(const std::vector<BarcodeResult> &records) {
	auto result = QStringList();
	for (const auto &record : records) {
		result.push_back(QString("%1 %2").arg(record.format).arg(record.text));
	}
	result.sort();
	return result;
}

// Pictures of several codes, one of them linear, as shipping labels and
// boxes carry them: each must give every code once and end the process
// never. Both sides above 500 pixels, so that the reader builds its
// downscaled layers.
TEST(DecoderFormats, EveryCodeOfAPictureOfSeveralIsReadOnce) {
	const auto qr = Tests::RenderZint({ BARCODE_QRCODE, "SHIP-QR-1", 6 });
	const auto code128 = Tests::RenderZint({ BARCODE_CODE128, "SHIP-12345", 6 });
	const auto twin = Tests::RenderZint({ BARCODE_CODE128, "TWIN-123", 4 });
	const auto ean = Tests::RenderZint({ BARCODE_EANX, "590123412345", 6 });
	const auto code39 = Tests::RenderZint({ BARCODE_CODE39, "BOX39", 4 });
	const auto itf = Tests::RenderZint({ BARCODE_C25INTER, "12345678", 4 });
	const auto pdf = Tests::RenderZint({ BARCODE_PDF417, "PDF-6", 3 });
	const auto ean8 = Tests::RenderZint({ BARCODE_EANX, "9638507", 5 });
	const auto label = Composed({ 1000, 560 }, {
		{ qr, { 20, 20 } },
		{ code128, { 20, 230 } },
	});
	const auto box = Composed({ 1000, 640 }, {
		{ ean, { 20, 20 } },
		{ code128, { 20, 320 } },
	});
	const auto six = Composed({ 1400, 900 }, {
		{ qr, { 20, 20 } },
		{ itf, { 450, 20 } },
		{ pdf, { 800, 40 } },
		{ code128, { 20, 420 } },
		{ ean8, { 1000, 450 } },
		{ code39, { 20, 760 } },
	});
	// Ten codes of four kinds in two columns, wider than the reader is
	// given: scaled down, two of the code 128s decode on a few rows only,
	// and a reading that fails on another row first must not hide them.
	auto sheet = std::vector<Placed>();
	auto sheetCodes = QStringList();
	auto sheetSize = QSize();
	const auto kinds = std::array{
		BARCODE_QRCODE,
		BARCODE_CODE128,
		BARCODE_PDF417,
		BARCODE_CODE39,
		BARCODE_CODE128,
	};
	for (auto column = 0; column != 2; ++column) {
		auto y = 70;
		for (auto row = 0; row != 5; ++row) {
			const auto number = QString::number(column * 5 + row);
			const auto url = "https://example.com/item/" + number;
			// Code 39 has no lower-case letters of its own, so it gets a short upper-case text
			// instead of the address. The number keeps the ten texts different: column 1, row 3
			// gives ITEM8.
			const auto text = (kinds[row] == BARCODE_CODE39)
				? ("ITEM" + number)
				: url;
			const auto symbol = Tests::RenderZint(
				{ kinds[row], text.toUtf8(), 5 });
			sheet.push_back({ symbol, { 140 + column * 1900, y } });
			const auto format = (kinds[row] == BARCODE_QRCODE) ? 8192
				: (kinds[row] == BARCODE_PDF417) ? 4096
				: (kinds[row] == BARCODE_CODE39) ? 4
				: 16;
			sheetCodes.push_back(QString("%1 %2").arg(format).arg(text));
			y += symbol.height() + 140;
			// The canvas grows to hold each symbol with 140 pixels to its right; y already
			// includes the gap below. A symbol 900 pixels wide in column 1 asks for 140 + 1900 +
			// 900 + 140 = 3080.
			sheetSize = sheetSize.expandedTo(
				{ 140 + column * 1900 + symbol.width() + 140, y });
		}
	}
	// Written in the form that Sorted() builds: the format number, then the text.
	const auto kQrLabel = QString("8192 SHIP-QR-1");
	const auto kCode128 = QString("16 SHIP-12345");
	const auto kEan13 = QString("512 5901234123457");
	const auto kTwin = QString("16 TWIN-123");
	const struct {
		const char *name;
		QImage picture;
		QStringList codes;
	} cases[] = {
		{ "one code 128 on a large canvas",
			Tests::OnCanvas(code128, { 1200, 900 }), { kCode128 } },
		{ "qr above code 128", label, { kCode128, kQrLabel } },
		{ "ean-13 above code 128", box, { kCode128, kEan13 } },
		{ "the same code 128 twice side by side", Composed({ 1200, 560 }, {
			{ twin, { 20, 100 } },
			{ twin, { 620, 100 } },
		}), { kTwin, kTwin } },
		{ "the same code 128 at the top and the bottom", Composed({ 600, 1400 }, {
			{ twin, { 60, 20 } },
			{ twin, { 60, 1100 } },
		}), { kTwin, kTwin } },
		{ "code 128 beside ean-13 beside qr", Composed({ 2000, 600 }, {
			{ code128, { 20, 40 } },
			{ ean, { 1000, 40 } },
			{ qr, { 1700, 40 } },
		}), { kCode128, kEan13, kQrLabel } },
		{ "six kinds", six, {
			"1024 12345678", "16 SHIP-12345", "256 96385074", "4 BOX39",
			"4096 PDF-6", "8192 SHIP-QR-1" } },
		{ "six kinds turned 90", Tests::Turned(six, 90), {
			"1024 12345678", "16 SHIP-12345", "256 96385074", "4 BOX39",
			"4096 PDF-6", "8192 SHIP-QR-1" } },
		{ "label turned 180", Tests::Turned(label, 180), { kCode128, kQrLabel } },
		{ "box turned 270", Tests::Turned(box, 270), { kCode128, kEan13 } },
		{ "label turned 10", Tests::Turned(label, 10), { kCode128, kQrLabel } },
		{ "ten codes scaled down", Composed(sheetSize, sheet), sheetCodes },
		// Turned a quarter, those two are found on a few columns only.
		{ "ten codes scaled down turned 90",
			Tests::Turned(Composed(sheetSize, sheet), 90), sheetCodes },
	};
	for (const auto &[name, picture, codes] : cases) {
		auto expected = codes;
		expected.sort();
		const auto read = Decode(picture);
		EXPECT_EQ(Sorted(read), expected)
			<< name << ": " << Describe(read).toStdString();
	}
	// Top to bottom as the label reads.
	EXPECT_EQ(Decode(label), (std::vector<BarcodeResult>{
		{ "k.png", "SHIP-QR-1", 8192 },
		{ "k.png", "SHIP-12345", 16 },
	}));
}

// A sheet of small codes as a screen grab or a 200 dpi scan gives them:
// QR modules of two pixels, Code 39 and Code 128 bars of one, some
// turned a quarter. The picture is read as given, before smoothing would
// blur such modules away, and a turned linear code is scanned along the
// columns too.
TEST(DecoderFormats, SmallModulesAndQuarterTurnsAreRead) {
	// `pixels` is the width of one module or narrow bar, and `turn` is a clockwise angle in
	// degrees.
	struct Code {
		int symbology = 0;
		QByteArray text;
		int pixels = 0;
		int turn = 0;
		int format = 0;
	};
	const Code codes[] = {
		{ BARCODE_QRCODE, "https://example.com/item/1", 2, 0, 8192 },
		{ BARCODE_QRCODE, "https://example.com/item/2", 2, 90, 8192 },
		{ BARCODE_QRCODE, "SMALL-QR-3", 2, 0, 8192 },
		{ BARCODE_CODE39, "ITEM4", 1, 0, 4 },
		{ BARCODE_CODE39, "ITEM5", 1, 90, 4 },
		{ BARCODE_CODE39, "ITEM6", 2, 270, 4 },
		{ BARCODE_CODE128, "ITEM-128-7", 1, 0, 16 },
		{ BARCODE_CODE128, "ITEM-128-8", 1, 90, 16 },
		{ BARCODE_CODE128, "ITEM-128-9", 2, 270, 16 },
		{ BARCODE_QRCODE, "SMALL-QR-10", 2, 90, 8192 },
	};
	auto placed = std::vector<Placed>();
	auto expected = QStringList();
	auto x = 40;
	for (const auto &code : codes) {
		auto symbol = Tests::RenderZint({ code.symbology, code.text, code.pixels });
		if (code.turn) {
			// A quarter turn moves whole pixels, so modules of one or two pixels stay sharp, which
			// another angle would not ensure.
			symbol = symbol.transformed(QTransform().rotate(code.turn));
		}
		placed.push_back({ symbol, { x, 40 } });
		// The width is taken after the turn, as a turned linear code is narrow and tall.
		x += symbol.width() + 40;
		expected.push_back(QString("%1 %2").arg(code.format).arg(QString(code.text)));
	}
	expected.sort();
	// After the loop x is the right edge of the last symbol plus 40, so the width just fits.
	// Symbols start at y 40 on a canvas 400 high, so one taller than 360 pixels would be cut off.
	const auto sheet = Composed({ x, 400 }, placed);
	// Joined into one string each, so that a failure prints both lists in readable form.
	EXPECT_EQ(
		Sorted(Decode(sheet)).join(", ").toStdString(),
		expected.join(", ").toStdString());
}

} // namespace decoder_formats_test
