#pragma once

#include <QtCore/QString>

#include <optional>
#include <string>
#include <vector>

namespace Graphics::Item {

// The barcode symbologies; the numbers and names are stored in element
// objects under "codes".
enum BarCodeType : int {
	Code39 = 0,
	Code93 = 1,
	Code128 = 2,
	Ean8 = 3,
	Ean13 = 4,
	Code128A = 5,
	Code128B = 6,
	Code128C = 7,
	UpcA = 8,
	UpcE = 9,
	Gs1128 = 10,
	Codabar = 11,
	Itf14 = 12,
	Itf25 = 13,
};

// The 2-D code formats, stored under "codes" of a 2-D code.
enum QrcodeFormat : int {
	QrCodeFormat = 0,
	Pdf417Format = 1,
	DataMatrixFormat = 2,
};

// The stored name of a symbology; any value outside the table is written
// as "code128".
[[nodiscard]] std::string BarCodeTypeName(int type);
// The symbology of a stored name; none for an unknown name.
[[nodiscard]] std::optional<BarCodeType> BarCodeTypeFromName(
	const std::string &name);
// The number the Excel binding and a numeric "codes" give a symbology:
// 0 Code 128, 1 Code 39, 2 Code 93, 3 to 13 the type's own value. A type
// outside the table gives 0; a number outside 1 to 13 gives Code 128.
[[nodiscard]] int BarCodeCodeFormat(int type);
[[nodiscard]] BarCodeType BarCodeTypeFromCodeFormat(int format);

} // namespace Graphics::Item

namespace Util {

// One parsed GS1 element string: the application identifier, its value
// after completion, and whether its length is fixed (no separator then).
struct Gs1Field {
	QString ai;
	QString value;
	bool fixed = false;
};

// Decides whether a text can be printed in a symbology and gives the text
// printed under the bars (display) and the text for the encoder (encoding).
// Keeps no state.
class CodeUtil final {
public:
	// True when `text` is acceptable for `type`; only then are the
	// outputs that are not null written. `complete` allows filling with
	// zeros, missing check digits, start and stop characters and a
	// number-system digit.
	[[nodiscard]] static bool deriveBarcode(
		const QString &text,
		Graphics::Item::BarCodeType type,
		bool complete,
		QString *display = nullptr,
		QString *encoding = nullptr);

	// The check digit of a digit string for EAN-8, EAN-13, UPC-A, UPC-E
	// and ITF-14; a null text for other types or a non-digit.
	[[nodiscard]] static QString calcEanBarcodeChecksum(
		const QString &digits,
		const Graphics::Item::BarCodeType &type);

	// Printable ASCII only, whatever the format.
	[[nodiscard]] static bool isValidQrcode(
		QString text,
		Graphics::Item::QrcodeFormat format);

private:
	[[nodiscard]] static bool parseGs1128(
		const QString &text,
		bool complete,
		QString *display,
		QString *encoding);

};

// Every character is one of the GS1 alphanumeric set; true when empty.
[[nodiscard]] bool isGs1Alnum(const QString &text);

} // namespace Util
