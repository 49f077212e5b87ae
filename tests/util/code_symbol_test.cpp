/*
 * Encodes barcodes and matrix codes, renders them to images and checks the result by reading it
 * back with an independent reader, by inspecting pixels, or by comparing with a picture drawn from
 * libzint's own vector output. Barcode content usually goes through barcodeInput() to
 * encodeBarcode(), matrix text directly to encodeMatrix(); either gives a symbol that render() can
 * draw at many sizes without encoding again. Failure is kept in the symbol: it has a status and no
 * size, and renders to a null image. The encoder's call counter is shared by all tests, so they
 * compare it with a value taken at their start.
 */
#include "Util/code_symbol.h"

#include "support/code_reader.h"
#include "support/test_artifacts.h"

#include <QtGui/QImage>

#include <gtest/gtest.h>
#include <zint.h>

#include <cmath>
#include <cstring>

#include <set>

namespace {

using namespace Graphics::Item;
using Util::CodeSymbol;

// Pixels per module of the symbols the tests decode.
constexpr auto kModulePixels = 3;

// Gives every module a whole number of pixels, so a decoding failure can't come from rounding. An
// EAN-13 symbol 226 units wide has 113 modules and becomes 339 px wide at 3 px each. A failed
// symbol has an empty size and ends as a null image.
[[nodiscard]] QImage RenderAtModules(
		const CodeSymbol &symbol,
		int modulePixels = kModulePixels) {
	// 2 vector units per module.
	const auto width = int(symbol.vectorSize().width() / 2.) * modulePixels;
	return symbol.render(QSize(width, symbol.heightForWidth(width)));
}

// Looks at the alpha only; the colour itself is covered by OnlyBlackOrClear().
[[nodiscard]] bool IsBlack(const QImage &image, int x, int y) {
	return qAlpha(image.pixel(x, y)) == 255;
}

[[nodiscard]] bool ColumnHasBlack(const QImage &image, int x) {
	for (auto y = 0; y != image.height(); ++y) {
		if (IsBlack(image, x, y)) {
			return true;
		}
	}
	return false;
}

// An image without columns would pass, so callers make sure of a real image first or render at a
// fixed size.
[[nodiscard]] bool RowAllBlack(const QImage &image, int y) {
	for (auto x = 0; x != image.width(); ++x) {
		if (!IsBlack(image, x, y)) {
			return false;
		}
	}
	return true;
}

// Every pixel is transparent or opaque black, nothing in between.
[[nodiscard]] bool OnlyBlackOrClear(const QImage &image) {
	// An antialiased edge would leave an alpha between 0 and 255, which is what this comparison
	// catches.
	for (auto y = 0; y != image.height(); ++y) {
		for (auto x = 0; x != image.width(); ++x) {
			const auto pixel = image.pixel(x, y);
			if (pixel != qRgba(0, 0, 0, 255) && pixel != qRgba(0, 0, 0, 0)) {
				return false;
			}
		}
	}
	return true;
}

// One symbol to encode and what the reader must report for it. The text differs from the content
// where a check digit is added, letters are upper-cased or GS1 parentheses are dropped.
struct BarCase {
	int type = 0;
	QString content;
	QString text; // As read back.
	QString format; // The reader's name.
};

// EAN and ITF-14 appear with and without their check digit and must read the same both ways. In
// the GS1 rows (01) has a fixed length and needs no separator after it, while (10) is variable and
// is closed by the character 0x1d when another field follows. That literal is split in two because
// a hex escape takes in every hex digit after it and would swallow the "0109". Type 99 is no known
// type and must behave as Code 128.
const BarCase kBarCases[] = {
	{ Code39, "abc-123", "ABC-123", "Code39" },
	{ Code93, "ABC-123", "ABC-123", "Code93" },
	{ Code128, "123456789", "123456789", "Code128" },
	{ Ean8, "9638507", "96385074", "EAN-8" },
	{ Ean8, "96385074", "96385074", "EAN-8" },
	{ Ean13, "590123412345", "5901234123457", "EAN-13" },
	{ Ean13, "5901234123457", "5901234123457", "EAN-13" },
	{ Code128A, "ABC 123", "ABC 123", "Code128" },
	{ Code128B, "abc{123}", "abc{123}", "Code128" },
	{ Code128C, "12345678", "12345678", "Code128" },
	{ UpcA, "01234567890", "012345678905", "UPC-A" },
	{ UpcE, "0123456", "01234565", "UPC-E" },
	{ Gs1128, "(01)09501101530003(10)AB12", "010950110153000310AB12", "Code128" },
	{ Gs1128, "(10)AB12(01)09501101530003", "10AB12\x1d" "0109501101530003", "Code128" },
	{ Codabar, "A123A", "A123A", "Codabar" },
	{ Itf14, "1234567890123", "12345678901231", "ITF" },
	{ Itf14, "12345678901231", "12345678901231", "ITF" },
	{ Itf25, "012345", "012345", "ITF" },
	{ 99, "Any text 1", "Any text 1", "Code128" },
};

// Runs the whole path for each row: normalise the content, encode, render, read back. The ASSERT
// lines leave the test at the first failing row, so later rows are not reported then.
TEST(CodeSymbolTest, EveryBarcodeTypeDecodesBack) {
	for (const auto &[type, content, text, format] : kBarCases) {
		SCOPED_TRACE(QString("type %1, \"%2\"").arg(type).arg(content).toStdString());
		const auto barType = BarCodeType(type);
		const auto input = CodeSymbol::barcodeInput(barType, content, true);
		const auto symbol = CodeSymbol::encodeBarcode(barType, input);
		ASSERT_FALSE(symbol.failed()) << symbol.message().toStdString();
		// A warning would still render, so it is checked apart from failure: normalised content
		// must give the encoder nothing to complain about.
		EXPECT_FALSE(symbol.warned()) << symbol.message().toStdString();
		const auto image = RenderAtModules(symbol);
		ASSERT_FALSE(image.isNull());
		EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
		Tests::SaveArtifact(image, QString("code_symbol_type_%1").arg(type));
		const auto read = Tests::ReadCode(image);
		ASSERT_TRUE(read.found);
		EXPECT_EQ(read.format, format);
		EXPECT_EQ(read.text, text);
	}
}

TEST(CodeSymbolTest, BarcodeInputForms) {
	// EAN with its check digit, GS1 with parentheses, ITF-14 without the
	// check digit the encoder adds, raw content when not valid.
	EXPECT_EQ(CodeSymbol::barcodeInput(Ean8, "9638507", true), "96385074");
	EXPECT_EQ(CodeSymbol::barcodeInput(Ean13, "590123412345", true), "5901234123457");
	// The fourteenth digit is cut off because the encoder computes it again; handing over all 14
	// is a length error, as ErrorsGiveNoImageWarningsStillRender shows.
	EXPECT_EQ(CodeSymbol::barcodeInput(Itf14, "12345678901231", true), "1234567890123");
	EXPECT_EQ(CodeSymbol::barcodeInput(Code39, "abc", true), "ABC");
	EXPECT_EQ(
		CodeSymbol::barcodeInput(Gs1128, "(01)09501101530003", true),
		"(01)09501101530003");
	// Invalid content comes back unchanged instead of empty, which leaves it to the encoder to
	// report the error.
	EXPECT_EQ(CodeSymbol::barcodeInput(Ean13, "12ab", true), "12ab");

	// Seven digits given straight to the encoder still make an EAN-8.
	const auto read = Tests::ReadCode(
		RenderAtModules(CodeSymbol::encodeBarcode(Ean8, "9638507")));
	EXPECT_EQ(read.format, "EAN-8");
	EXPECT_EQ(read.text, "96385074");
}

TEST(CodeSymbolTest, EanUpcGroup) {
	const auto group = std::set<int>{ Ean8, Ean13, UpcA, UpcE };
	// Runs to 14 inclusive, one past the last named type, so a value outside the enumeration is
	// also shown not to belong to the group.
	for (auto type = 0; type != 15; ++type) {
		EXPECT_EQ(Util::isEanUpc(BarCodeType(type)), group.count(type) > 0) << type;
	}
}

TEST(CodeSymbolTest, EanKeepsQuietZonesOthersFillTheirEdges) {
	for (const auto &[type, content, text, format] : kBarCases) {
		SCOPED_TRACE(type);
		const auto barType = BarCodeType(type);
		const auto symbol = CodeSymbol::encodeBarcode(
			barType,
			CodeSymbol::barcodeInput(barType, content, true));
		// A fixed size that ignores the symbol's own proportions, so module edges may fall between
		// pixels and have to be rounded, not blended.
		const auto image = symbol.render(QSize(500, 80));
		ASSERT_FALSE(image.isNull());
		EXPECT_TRUE(OnlyBlackOrClear(image));
		// Both outermost columns must hold a bar. For EAN and UPC the quiet zones are part of the
		// symbol and keep bars away from the edges; the other types start and end with a bar.
		const auto edges = ColumnHasBlack(image, 0)
			&& ColumnHasBlack(image, image.width() - 1);
		EXPECT_EQ(edges, !Util::isEanUpc(barType));
	}
}

TEST(CodeSymbolTest, Ean13VectorSize) {
	const auto symbol = CodeSymbol::encodeBarcode(Ean13, "5901234123457");
	ASSERT_FALSE(symbol.failed());
	// 113 x 74.24 modules: quiet zones 11 and 7, compliant height plus the
	// guard descent, 2 units per module.
	EXPECT_NEAR(symbol.vectorSize().width(), 226., 0.01);
	// Both conversions use the exact ratio and round to the nearest pixel: 113 * 148.48 / 226 =
	// 74.24 gives 74, and 74 * 226 / 148.48 = 112.6 gives 113.
	EXPECT_NEAR(symbol.vectorSize().height(), 148.48, 0.01);
	EXPECT_EQ(symbol.heightForWidth(113), 74);
	EXPECT_EQ(symbol.widthForHeight(74), 113);

	const auto ean8 = CodeSymbol::encodeBarcode(Ean8, "96385074");
	// 162 units are 81 modules: the 67 of an EAN-8 and a quiet zone of 7 on each side.
	EXPECT_NEAR(ean8.vectorSize().width(), 162., 0.01);
	EXPECT_NEAR(ean8.vectorSize().height(), 120.48, 0.01);
}

// Bearer bars are the solid lines ITF-14 often carries above and below its bars. They would show
// as a fully black row, or as a column that changes colour on its way down.
TEST(CodeSymbolTest, Itf14HasNoBearerBars) {
	const auto symbol = CodeSymbol::encodeBarcode(
		Itf14,
		CodeSymbol::barcodeInput(Itf14, "1234567890123", true));
	ASSERT_FALSE(symbol.failed());
	const auto image = symbol.render(QSize(400, 100));
	Tests::SaveArtifact(image, "code_symbol_itf14");
	for (auto y = 0; y != image.height(); ++y) {
		ASSERT_FALSE(RowAllBlack(image, y)) << y;
	}
	// Every column is a whole bar or a whole space.
	for (auto x = 0; x != image.width(); ++x) {
		// The first row sets the colour for the column, and every pixel below has to match it.
		const auto top = IsBlack(image, x, 0);
		for (auto y = 1; y != image.height(); ++y) {
			ASSERT_EQ(IsBlack(image, x, y), top) << x << "," << y;
		}
	}
}

// One scale of levels, 0 to 3, serves formats with different error correction. QR Code maps it to
// L, M, Q and H; for PDF417 level 0 means its own level 2 and level 3 means 8. The reader reports
// the level found in the picture, so the mapping is checked from outside.
TEST(CodeSymbolTest, MatrixLevels) {
	const auto text = QString("Tavrio label 123456789");
	struct Case {
		QrcodeFormat format;
		int level;
		QString ecLevel;
	};
	const Case cases[] = {
		{ QrCodeFormat, 0, "L" },
		{ QrCodeFormat, 1, "M" },
		{ QrCodeFormat, 2, "Q" },
		{ QrCodeFormat, 3, "H" },
		{ Pdf417Format, 0, "2" },
		{ Pdf417Format, 3, "8" },
	};
	for (const auto &[format, level, ecLevel] : cases) {
		SCOPED_TRACE(QString("format %1 level %2").arg(format).arg(level).toStdString());
		const auto symbol = CodeSymbol::encodeMatrix(format, level, text);
		ASSERT_FALSE(symbol.failed());
		const auto read = Tests::ReadCode(RenderAtModules(symbol, 4));
		ASSERT_TRUE(read.found);
		EXPECT_EQ(read.text, text);
		// Compares the beginning only, so anything the reader adds after the level doesn't matter.
		EXPECT_TRUE(read.ecLevel.startsWith(ecLevel)) << read.ecLevel.toStdString();
	}

	// Data Matrix has a single error correction scheme here, so the level must change nothing:
	// same rectangles for 0 and 3, and no warning for a level that has no effect.
	const auto matrix0 = CodeSymbol::encodeMatrix(DataMatrixFormat, 0, text);
	const auto matrix3 = CodeSymbol::encodeMatrix(DataMatrixFormat, 3, text);
	ASSERT_FALSE(matrix0.failed());
	EXPECT_FALSE(matrix3.warned());
	EXPECT_EQ(matrix0.rectangles(), matrix3.rectangles());
	const auto read = Tests::ReadCode(RenderAtModules(matrix3, 4));
	EXPECT_EQ(read.format, "DataMatrix");
	EXPECT_EQ(read.text, text);
}

TEST(CodeSymbolTest, ChineseTextDecodesToTheSameText) {
	const auto text = QString::fromUtf8("标签打印机 二维码测试");
	for (const auto format : { QrCodeFormat, Pdf417Format }) {
		SCOPED_TRACE(int(format));
		const auto symbol = CodeSymbol::encodeMatrix(format, 1, text);
		ASSERT_FALSE(symbol.failed());
		// The encoder inserts the UTF-8 ECI itself and says so.
		EXPECT_EQ(symbol.status(), 3);
		EXPECT_TRUE(symbol.warned());
		const auto image = RenderAtModules(symbol, 4);
		Tests::SaveArtifact(image, QString("code_symbol_chinese_%1").arg(format));
		const auto read = Tests::ReadCode(image);
		ASSERT_TRUE(read.found);
		EXPECT_EQ(read.text, text);
	}
}

// Status values fall in two ranges: from kFirstError up there is no symbol, and above zero but
// below it there is one with a warning. The statuses of rows that render are compared exactly,
// while failing rows are held to the kFirstError bound.
TEST(CodeSymbolTest, ErrorsGiveNoImageWarningsStillRender) {
	struct Case {
		CodeSymbol symbol;
		bool fails = false;
		int status = 0;
	};
	// The largest QR Code holds 1273 bytes at level H, so 1300 letters can't fit at level 3.
	const auto overCapacity = QString(1300, QChar('a'));
	const Case cases[] = {
		// GS1: a wrong check digit warns, a wrong length is an error.
		{ CodeSymbol::encodeBarcode(Gs1128, "(01)09501101530004"), false, 4 },
		{ CodeSymbol::encodeBarcode(Gs1128, "(17)251301"), false, 4 },
		{ CodeSymbol::encodeBarcode(Gs1128, "(01)0950110153000"), true, 6 },
		// ITF-14 takes 13 digits at most.
		{ CodeSymbol::encodeBarcode(Itf14, "12345678901231"), true, 5 },
		{ CodeSymbol::encodeBarcode(Ean13, "5901234123458"), true, 6 },
		{ CodeSymbol::encodeBarcode(Code39, QString::fromUtf8("é")), true, 6 },
		{ CodeSymbol::encodeBarcode(Code128, QString(300, 'A')), true, 5 },
		// A level outside 0 to 3 falls back to the encoder's default:
		// silently for QR Code, with a warning for PDF417.
		{ CodeSymbol::encodeMatrix(QrCodeFormat, 7, "abc"), false, 0 },
		{ CodeSymbol::encodeMatrix(Pdf417Format, 7, "abc"), false, 2 },
		{ CodeSymbol::encodeMatrix(QrCodeFormat, 3, overCapacity), true, 5 },
		{ CodeSymbol::encodeMatrix(Pdf417Format, 3, QString(2000, 'a')), true, 5 },
		{ CodeSymbol::encodeMatrix(DataMatrixFormat, 0, QString(3200, 'a')), true, 5 },
	};
	for (const auto &[symbol, fails, status] : cases) {
		SCOPED_TRACE(symbol.message().toStdString());
		EXPECT_EQ(symbol.failed(), fails);
		// Failed and warned exclude each other. QR Code at level 7 has status 0 and is neither,
		// PDF417 at level 7 has status 2 and is warned.
		EXPECT_EQ(symbol.warned(), !fails && status > 0);
		if (fails) {
			EXPECT_GE(symbol.status(), CodeSymbol::kFirstError);
			// A failed symbol can still be asked for anything: it explains itself in the message
			// and answers with an empty size, a height of 0 and a null image, so layout code gets
			// no stale dimensions.
			EXPECT_FALSE(symbol.message().isEmpty());
			EXPECT_TRUE(symbol.vectorSize().isEmpty());
			EXPECT_EQ(symbol.heightForWidth(100), 0);
			EXPECT_TRUE(symbol.render(QSize(100, 100)).isNull());
		} else {
			EXPECT_EQ(symbol.status(), status);
			EXPECT_FALSE(RenderAtModules(symbol).isNull());
		}
	}
}

TEST(CodeSymbolTest, ModulesShareEdgesAtFractionalScales) {
	// Data Matrix: a solid L on the left and bottom, made of one rectangle
	// per row; a gap between rows or columns would show in it.
	const auto matrix = CodeSymbol::encodeMatrix(
		DataMatrixFormat,
		0,
		"Modules that touch share an edge");
	// All these widths are odd, while a Data Matrix symbol is an even number of modules wide, so
	// no width is a whole number of pixels per module and rounding has to happen in each.
	for (const auto width : { 37, 101, 137, 333 }) {
		SCOPED_TRACE(width);
		const auto image = matrix.render(
			QSize(width, matrix.heightForWidth(width)));
		ASSERT_FALSE(image.isNull());
		EXPECT_TRUE(OnlyBlackOrClear(image));
		// The left arm of the L must be unbroken from top to bottom; a gap between two stacked
		// rectangles would show as a clear pixel in column 0.
		for (auto y = 0; y != image.height(); ++y) {
			ASSERT_TRUE(IsBlack(image, 0, y)) << y;
		}
		EXPECT_TRUE(RowAllBlack(image, image.height() - 1));
		EXPECT_EQ(Tests::ReadCode(image).text, "Modules that touch share an edge");
	}

	const auto code128 = CodeSymbol::encodeBarcode(
		Code128,
		"Thirty characters of Code 128");
	// The size is stretched freely in both directions, and the text must still be readable
	// although bars of equal module width may differ by a pixel.
	const auto image = code128.render(QSize(1001, 57));
	Tests::SaveArtifact(image, "code_symbol_code128_fractional");
	EXPECT_TRUE(OnlyBlackOrClear(image));
	EXPECT_EQ(Tests::ReadCode(image).text, "Thirty characters of Code 128");

	const auto qr = CodeSymbol::encodeMatrix(QrCodeFormat, 1, "https://tavrio.example/label");
	const auto qrImage = qr.render(QSize(250, 250));
	Tests::SaveArtifact(qrImage, "code_symbol_qr_250");
	EXPECT_TRUE(OnlyBlackOrClear(qrImage));
	// The finder's outer ring is solid on its top row.
	const auto finder = int(250 * 7 / (qr.vectorSize().width() / 2.));
	// A finder pattern is 7 modules wide. In a symbol of 29 modules it would cover 250 * 7 / 29 =
	// 60 px after truncation, and the loop would test x from 0 to 58. The last pixel is left out
	// because the ring's right edge may round either way.
	for (auto x = 0; x != finder - 1; ++x) {
		ASSERT_TRUE(IsBlack(qrImage, x, 0)) << x;
	}
}

// libzint's own vector output of a matrix symbol, drawn as render()
// draws: the picture the symbols had before they were read off the
// module grid.
[[nodiscard]] QImage RenderZintVector(
		int symbology,
		int option1,
		const QString &text,
		QSize size,
		QSizeF *vectorSize) {
	// The symbol is owned here and has to be deleted on both ways out. The options set next must
	// match those behind encodeMatrix(), or the pictures could differ for reasons other than
	// drawing.
	const auto symbol = ZBarcode_Create();
	symbol->symbology = symbology;
	symbol->input_mode = UNICODE_MODE;
	symbol->output_options = BARCODE_NO_QUIET_ZONES;
	symbol->option_1 = option1;
	symbol->show_hrt = 0;
	symbol->scale = 1.f;
	std::strcpy(symbol->fgcolour, "000000");
	std::strcpy(symbol->bgcolour, "FFFFFF00");
	// Kept in a variable because the encoder gets a bare pointer into it. The length passed is in
	// bytes, not in characters, which differ for Chinese text.
	const auto utf8 = text.toUtf8();
	const auto status = ZBarcode_Encode_and_Buffer_Vector(
		symbol,
		reinterpret_cast<const unsigned char*>(utf8.constData()),
		utf8.size(),
		0);
	auto result = QImage(size, QImage::Format_ARGB32_Premultiplied);
	result.fill(Qt::transparent);
	// Warnings pass, since the Chinese rows get one and still have a picture. On an error
	// *vectorSize is left as the caller set it.
	if (status >= CodeSymbol::kFirstError || !symbol->vector) {
		ZBarcode_Delete(symbol);
		return QImage();
	}
	const auto vector = symbol->vector;
	*vectorSize = QSizeF(vector->width, vector->height);
	const auto sx = size.width() / double(vector->width);
	const auto sy = size.height() / double(vector->height);
	// Rounds the position of an edge, never a width. Two rectangles that meet at 1 unit, drawn at
	// 1.5 px a unit, both get lround(1.5) = 2 as the shared edge, so neither a gap nor an overlap
	// appears. The clamp keeps the pixel loops inside the image.
	const auto edge = [](double value, int limit) {
		return std::clamp(int(std::lround(value)), 0, limit);
	};
	for (auto rect = vector->rectangles; rect; rect = rect->next) {
		const auto x = double(rect->x);
		const auto y = double(rect->y);
		const auto left = edge(x * sx, size.width());
		const auto right = edge((x + double(rect->width)) * sx, size.width());
		const auto top = edge(y * sy, size.height());
		const auto bottom = edge((y + double(rect->height)) * sy, size.height());
		for (auto y = top; y < bottom; ++y) {
			for (auto x = left; x < right; ++x) {
				result.setPixel(x, y, qRgba(0, 0, 0, 255));
			}
		}
	}
	// The vector and its rectangles belong to the symbol and go with it, so this comes after the
	// last rectangle is read.
	ZBarcode_Delete(symbol);
	return result;
}

TEST(CodeSymbolTest, MatrixSymbolsDrawAsTheLibrarysVectorOutput) {
	// The same symbol described twice: format and level for encodeMatrix(), symbology and option1
	// for libzint. For QR Code option1 is the level plus one; for PDF417 levels 0, 1 and 3 become
	// 2, 4 and 8; Data Matrix passes 0.
	struct Case {
		QrcodeFormat format;
		int level;
		int symbology;
		int option1;
		QString text;
	};
	const auto longText = QString(
		"https://tavrio.example/labels/shelf?row=1234567890&column=42"
		"&name=A%20longer%20text%20that%20needs%20a%20bigger%20symbol");
	const Case cases[] = {
		{ QrCodeFormat, 0, BARCODE_QRCODE, 1, "ABC 123!" },
		{ QrCodeFormat, 2, BARCODE_QRCODE, 3, longText },
		{ QrCodeFormat, 3, BARCODE_QRCODE, 4, QString::fromUtf8("标签 二维码") },
		{ QrCodeFormat, 1, BARCODE_QRCODE, 2, longText.repeated(4) },
		{ DataMatrixFormat, 0, BARCODE_DATAMATRIX, 0, "ABC 123!" },
		{ DataMatrixFormat, 0, BARCODE_DATAMATRIX, 0, longText },
		{ Pdf417Format, 0, BARCODE_PDF417, 2, "ABC 123!" },
		{ Pdf417Format, 3, BARCODE_PDF417, 8, longText },
		{ Pdf417Format, 1, BARCODE_PDF417, 4, QString::fromUtf8("标签 二维码") },
	};
	for (const auto &[format, level, symbology, option1, text] : cases) {
		const auto symbol = CodeSymbol::encodeMatrix(format, level, text);
		ASSERT_FALSE(symbol.failed());
		const auto modules = int(symbol.vectorSize().width() / 2.);
		// Whole pixels a module, and a scale where edges round.
		for (const auto width : { modules * 3, modules * 2 + 7 }) {
			// In a symbol of 29 modules the two widths are 87 px, exactly 3 a module, and 65 px,
			// about 2.24 a module.
			SCOPED_TRACE(QString("format %1 level %2 length %3 width %4"
				).arg(format
				).arg(level
				).arg(text.size()
				).arg(width).toStdString());
			const auto size = QSize(width, symbol.heightForWidth(width));
			auto vectorSize = QSizeF();
			const auto expected = RenderZintVector(
				symbology,
				option1,
				text,
				size,
				&vectorSize);
			ASSERT_FALSE(expected.isNull());
			EXPECT_EQ(symbol.vectorSize(), vectorSize);
			// Compares whole images, so one pixel rounded differently fails the case.
			EXPECT_EQ(symbol.render(size), expected);
		}
	}
}

// Input that can't work is refused before the encoder is reached, which the unchanged counter
// proves.
TEST(CodeSymbolTest, BadInputGivesNoImage) {
	const auto before = CodeSymbol::encodeCount();
	const auto empty = CodeSymbol::encodeMatrix(QrCodeFormat, 0, QString());
	EXPECT_TRUE(empty.failed());
	// -1 comes from the wrapper's own refusal, as the encoder isn't called. It is below
	// kFirstError, so failed() has to cover more than that range.
	EXPECT_EQ(empty.status(), -1);
	EXPECT_TRUE(empty.render(QSize(10, 10)).isNull());
	EXPECT_TRUE(CodeSymbol::encodeBarcode(Code128, QString()).failed());
	EXPECT_TRUE(CodeSymbol().render(QSize(10, 10)).isNull());
	EXPECT_EQ(CodeSymbol::encodeCount(), before);

	const auto symbol = CodeSymbol::encodeBarcode(Code128, "123456789");
	ASSERT_FALSE(symbol.failed());
	// Each side must lie between 1 and kMaxSide. The last entry has an area of 2^60, which would
	// overflow a 32-bit product if sides were multiplied before being checked.
	const QSize sizes[] = {
		{ 0, 10 },
		{ 10, 0 },
		{ -5, 10 },
		{ 100, -1 },
		{ CodeSymbol::kMaxSide + 1, 10 },
		{ 10, CodeSymbol::kMaxSide + 1 },
		{ 1 << 30, 1 << 30 },
	};
	for (const auto size : sizes) {
		EXPECT_TRUE(symbol.render(size).isNull()) << size.width() << "x" << size.height();
	}
	// Both ends of the range are allowed: kMaxSide itself, and a single pixel.
	EXPECT_EQ(symbol.render(QSize(CodeSymbol::kMaxSide, 2)).size(), QSize(CodeSymbol::kMaxSide, 2));
	EXPECT_EQ(symbol.render(QSize(1, 1)).size(), QSize(1, 1));
	EXPECT_EQ(symbol.heightForWidth(0), 0);
	EXPECT_EQ(symbol.widthForHeight(-1), 0);
	// Zero and negative lengths give 0, but the smallest valid width must give a height that
	// render() accepts.
	EXPECT_EQ(symbol.heightForWidth(1), 1);
}

// Encoding is the expensive step, so it happens once, on creation. Rendering at other sizes and
// rendering a copy work from the stored result and leave the counter alone.
TEST(CodeSymbolTest, EncodesOncePaintsWithoutEncoding) {
	const auto before = CodeSymbol::encodeCount();
	const auto symbol = CodeSymbol::encodeMatrix(Pdf417Format, 1, "counted");
	EXPECT_EQ(CodeSymbol::encodeCount(), before + 1);
	for (const auto width : { 100, 200, 300 }) {
		EXPECT_FALSE(symbol.render(QSize(width, symbol.heightForWidth(width))).isNull());
	}
	const auto copy = symbol;
	EXPECT_FALSE(copy.render(QSize(50, 20)).isNull());
	EXPECT_EQ(CodeSymbol::encodeCount(), before + 1);
	// An error still asks the encoder once.
	[[maybe_unused]] const auto failed = CodeSymbol::encodeBarcode(Itf14, "12345678901231");
	// Counts the attempt and not the success: a symbol the encoder rejects adds one, unlike empty
	// input, which never gets that far.
	EXPECT_EQ(CodeSymbol::encodeCount(), before + 2);
}

TEST(CodeSymbolTest, InstalledLibraryIsUsable) {
	// The version comes from the library found at run time, so a machine with one that is too old
	// fails here with a clear cause.
	EXPECT_GE(CodeSymbol::libraryVersion(), CodeSymbol::kMinimumVersion);
	EXPECT_TRUE(CodeSymbol::libraryUsable());
}

} // namespace
