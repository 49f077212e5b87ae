#pragma once

#include "Util/code_util.h"

#include <QtCore/QRectF>
#include <QtCore/QSize>
#include <QtCore/QSizeF>
#include <QtCore/QString>
#include <QtGui/QImage>

#include <cstdint>
#include <vector>

struct zint_symbol;

namespace Util {

// The EAN/UPC group (EAN-8, EAN-13, UPC-A, UPC-E): kept with its quiet
// zones and compliant height, and drawn with its own text layout.
[[nodiscard]] bool isEanUpc(Graphics::Item::BarCodeType type);

// One symbol encoded by libzint, kept as the rectangles of its vector
// output: it is encoded once per change of content or options and then
// painted at any pixel size without encoding again. A value type: copy it,
// store it, paint it from any thread.
class CodeSymbol final {
public:
	// libzint's limits: a return of 5 or more is an error (no symbol),
	// 2 to 4 a warning (the symbol is still drawn).
	static constexpr int kFirstError = 5;
	static constexpr int kFirstWarning = 2;
	// The largest side, in pixels, of a rendered image: 64 MB at most,
	// whatever size a document asks for.
	static constexpr int kMaxSide = 4096;
	// The oldest libzint whose symbology numbers and vector output this
	// painter is written for (2.11.0).
	static constexpr int kMinimumVersion = 21100;
	// The vector output's units in one module at scale 1.
	static constexpr double kUnitsPerModule = 2.;

	// Not encoded: failed(), no size, renders a null image.
	CodeSymbol() = default;

	// A one-dimensional barcode. `text` is the encoder's input in the form
	// barcodeInput gives; every type outside 0 to 13 is Code 128.
	[[nodiscard]] static CodeSymbol encodeBarcode(
		Graphics::Item::BarCodeType type,
		const QString &text);

	// The encoder's input for a barcode's content: GS1-128 and EAN-8 /
	// EAN-13 get the display form, ITF-14 its encoded form without the
	// check digit (the encoder adds it), the others the encoded form; the
	// raw content when the content is not valid for the type. `complete`
	// is the padding flag of CodeUtil::deriveBarcode.
	[[nodiscard]] static QString barcodeInput(
		Graphics::Item::BarCodeType type,
		const QString &content,
		bool complete);

	// A two-dimensional code. `level` is the item's error-correction level
	// (0 to 3 shown; any other value passes the formula unchanged and the
	// encoder falls back to its default with a warning). Data Matrix
	// ignores it.
	[[nodiscard]] static CodeSymbol encodeMatrix(
		Graphics::Item::QrcodeFormat format,
		int level,
		const QString &text);

	// libzint's return of the encode: 0 fine, 2 to 4 warnings, 5 and above
	// errors; -1 when nothing was encoded (empty text, default value).
	[[nodiscard]] int status() const {
		return _status;
	}
	// True when no symbol can be drawn: an encoder error, no encode, or an
	// empty vector.
	[[nodiscard]] bool failed() const;
	// Drawn, but the encoder warned (say, an ECI it inserted itself).
	[[nodiscard]] bool warned() const;
	// The encoder's own message for a warning or an error; empty else.
	[[nodiscard]] const QString &message() const {
		return _message;
	}

	// The size of the vector symbol in libzint's units (2 units per module
	// on 2.11 at scale 1), quiet zones of EAN/UPC included. Empty when
	// failed().
	[[nodiscard]] QSizeF vectorSize() const {
		return _vectorSize;
	}
	// The symbol's width and height in modules (quiet zones of EAN/UPC
	// included); 0 when failed(). The height of a one-dimensional symbol
	// counts its bars' height in modules and is not a whole number.
	[[nodiscard]] int moduleColumns() const;
	[[nodiscard]] double moduleRows() const;
	// round(vector height · width / vector width), halves away from zero,
	// at least 1; 0 when failed() or width < 1.
	[[nodiscard]] int heightForWidth(int width) const;
	// max(1, round(vector width · height / vector height)); 0 when failed()
	// or height < 1.
	[[nodiscard]] int widthForHeight(int height) const;

	// The symbol stretched over a `size` image, aspect ratio ignored:
	// a width of moduleColumns() times n gives every module n pixels.
	// black modules on transparent, Format_ARGB32_Premultiplied, every edge
	// rounded to a whole pixel so neighbouring modules share their edges
	// and only alpha 0 and 255 appear. Null when failed(), or when a side
	// is below 1 or above kMaxSide.
	[[nodiscard]] QImage render(QSize size) const;

	// The foreground rectangles in vector units, for tests and for
	// painters that want the symbol's own geometry.
	[[nodiscard]] const std::vector<QRectF> &rectangles() const {
		return _rectangles;
	}

	// libzint's version number (2.11.1 is 21101).
	[[nodiscard]] static int libraryVersion();
	// True when the loaded libzint is at least kMinimumVersion; checked
	// at start-up.
	[[nodiscard]] static bool libraryUsable();

	// How many times libzint was asked to encode in this process: the
	// items encode once per change and never while painting, and tests
	// read this to show it.
	[[nodiscard]] static std::uint64_t encodeCount();

private:
	struct Options;
	[[nodiscard]] static CodeSymbol encode(
		const Options &options,
		const QString &text);
	// Some symbologies end with a blank module of their own (Codabar's
	// gap after its stop character); without quiet zones the symbol must
	// start and end on a bar, so the width is cut to the bars.
	void trimToBars();
	// The foreground of a matrix symbol read row by row off its module
	// grid, each row `rowHeights` modules high.
	void readModuleGrid(
		const zint_symbol *symbol,
		const std::vector<double> &rowHeights);

	int _status = -1;
	QString _message;
	QSizeF _vectorSize;
	std::vector<QRectF> _rectangles;

};

} // namespace Util
