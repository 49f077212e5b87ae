/*
 * Maps barcode symbologies to stored names and format numbers, and turns a typed text into two
 * strings: the one shown under the bars and the one for the encoder. deriveBarcode dispatches by
 * type to a helper for that family. The helper checks the text, fills it in where `complete`
 * allows, and writes the outputs just before returning true, so a refused text leaves them
 * untouched. Fixed-length codes get their check digit from calcEanBarcodeChecksum, while GS1-128
 * texts are split into fields and each is checked against a table of application identifiers.
 */
#include "Util/code_util.h"

#include <QtCore/QRegularExpression>

#include <algorithm>
#include <array>

namespace Graphics::Item {
namespace {

// Indexed by BarCodeType, so the order must follow the enum. A dropped name would leave a null
// pointer at the end, which BarCodeTypeFromName would then compare with a string.
constexpr auto kBarCodeNames = std::array<const char*, 14>{
	"code39",
	"code93",
	"code128",
	"ean8",
	"ean13",
	"code128a",
	"code128b",
	"code128c",
	"upca",
	"upce",
	"gs1128",
	"codabar",
	"itf14",
	"itf25",
};

// The code format number of each type, in type order.
constexpr auto kBarCodeFormats = std::array<int, 14>{
	1, 2, 0, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13,
};

} // namespace

std::string BarCodeTypeName(int type) {
	return (type >= 0 && type < int(kBarCodeNames.size()))
		? kBarCodeNames[type]
		: kBarCodeNames[Code128];
}

std::optional<BarCodeType> BarCodeTypeFromName(const std::string &name) {
	for (auto i = 0; i != int(kBarCodeNames.size()); ++i) {
		if (name == kBarCodeNames[i]) {
			return BarCodeType(i);
		}
	}
	return std::nullopt;
}

int BarCodeCodeFormat(int type) {
	return (type >= 0 && type < int(kBarCodeFormats.size()))
		? kBarCodeFormats[type]
		: 0;
}

// Searches the table from number back to index: 1 sits at index 0 and gives Code39. 0 skips the
// search because it means Code128, the same result as the fallback for an unknown number.
BarCodeType BarCodeTypeFromCodeFormat(int format) {
	if (format != 0) {
		for (auto i = 0; i != int(kBarCodeFormats.size()); ++i) {
			if (kBarCodeFormats[i] == format) {
				return BarCodeType(i);
			}
		}
	}
	return Code128;
}

} // namespace Graphics::Item

namespace Util {
namespace {

using Graphics::Item::BarCodeType;

// Limits in characters. Code 39 is measured after upper-casing, Codabar with its start and stop,
// GS1 with parentheses and completed values. kMaxCode128 and kMaxItf25 must stay even, since
// DeriveEvenDigits adds its zero after checking them.
constexpr auto kMaxCode39 = 30;
constexpr auto kMaxCode128 = 70;
constexpr auto kMaxItf25 = 20;
constexpr auto kMaxCodabar = 30;
constexpr auto kMaxGs1Display = 48;

// U+00F1 marks FNC1 for the encoder.
constexpr auto kFnc1 = QChar(0x00F1);

// True for an empty text as well; isGs1Numeric adds the refusal of that case.
[[nodiscard]] bool AllDigits(const QString &text) {
	return std::all_of(text.begin(), text.end(), [](QChar ch) {
		return ch.isDigit();
	});
}

[[nodiscard]] bool isGs1Numeric(const QString &text) {
	return !text.isEmpty() && AllDigits(text);
}

// Weights 3, 1, 3, … from the rightmost digit.
[[nodiscard]] QString gs1Mod10CheckDigit(const QString &digits) {
	if (digits.isEmpty()) {
		return QString();
	}
	// For "1234567" the sum is 21 + 6 + 15 + 4 + 9 + 2 + 3 = 60. The outer % 10 below turns the
	// resulting 10 into the single digit 0.
	auto sum = 0;
	auto weight = 3;
	for (auto i = digits.size(); i != 0; --i) {
		const auto value = digits[i - 1].digitValue();
		if (value < 0) {
			return QString();
		}
		sum += value * weight;
		weight = 4 - weight;
	}
	return QString::number((10 - sum % 10) % 10);
}

// The UPC-A form of s0 d1..d6, by the last digit's group.
[[nodiscard]] QString ExpandUpcE(const QString &code) {
	// Reads indexes 0 to 6, so the caller must pass at least seven digits. Each branch yields
	// eleven: "0123456" ends in 6 and becomes "01234500006".
	const auto s0 = code.mid(0, 1);
	const auto d = [&](int i) { return code.mid(i, 1); };
	const auto d6 = code[6].digitValue();
	if (d6 >= 0 && d6 <= 2) {
		return s0 + d(1) + d(2) + d(6) + "0000" + d(3) + d(4) + d(5);
	} else if (d6 == 3) {
		return s0 + d(1) + d(2) + d(3) + "00000" + d(4) + d(5);
	} else if (d6 == 4) {
		return s0 + d(1) + d(2) + d(3) + d(4) + "00000" + d(5);
	}
	return s0 + d(1) + d(2) + d(3) + d(4) + d(5) + "0000" + d(6);
}

enum class FillSide {
	Left,
	Right,
};

// Handles codes of n data digits and one check digit. For EAN-8 n is 7: with `complete`, "12" is
// filled to "1200000", its check digit is 5, display gets "12000005" and encoding "1200000". Only
// the zero filling depends on `complete`; a text of n digits gets its check digit either way.
bool deriveFixedDigitCode(
		const QString &text,
		int n,
		FillSide side,
		BarCodeType type,
		bool checkInEncoding,
		bool complete,
		QString *display,
		QString *encoding) {
	auto digits = text.trimmed();
	if (!isGs1Numeric(digits) || digits.size() > n + 1) {
		return false;
	}
	if (digits.size() < n) {
		if (!complete) {
			return false;
		}
		const auto fill = QString(n - digits.size(), '0');
		digits = (side == FillSide::Left) ? (fill + digits) : (digits + fill);
	}
	if (digits.size() == n) {
		const auto check = CodeUtil::calcEanBarcodeChecksum(digits, type);
		if (check.isEmpty()) {
			return false;
		}
		if (display) {
			*display = digits + check;
		}
		if (encoding) {
			*encoding = checkInEncoding ? (digits + check) : digits;
		}
		return true;
	}
	// Only n + 1 digits can reach this point, so the last one is the text's own check digit and
	// has to match the computed one. The encoding then keeps it, whatever checkInEncoding says.
	const auto check = CodeUtil::calcEanBarcodeChecksum(digits.left(n), type);
	if (check.isEmpty() || digits.right(1) != check) {
		return false;
	}
	if (display) {
		*display = digits;
	}
	if (encoding) {
		*encoding = digits;
	}
	return true;
}

void SetBoth(const QString &result, QString *display, QString *encoding) {
	if (display) {
		*display = result;
	}
	if (encoding) {
		*encoding = result;
	}
}

[[nodiscard]] bool AllInRange(const QString &text, ushort from, ushort to) {
	return std::all_of(text.begin(), text.end(), [&](QChar ch) {
		return ch.unicode() >= from && ch.unicode() <= to;
	});
}

bool DeriveCode39(const QString &text, QString *display, QString *encoding) {
	const auto upper = text.toUpper();
	// Measured after upper-casing, which can lengthen a text: "ß" becomes "SS".
	if (upper.size() > kMaxCode39) {
		return false;
	}
	const auto allowed = QString(" $%+-./");
	for (const auto ch : upper) {
		if (!ch.isDigit()
			&& !(ch >= 'A' && ch <= 'Z')
			&& !allowed.contains(ch)) {
			return false;
		}
	}
	SetBoth(upper, display, encoding);
	return true;
}

bool DeriveCode128(
		const QString &text,
		ushort from,
		ushort to,
		QString *display,
		QString *encoding) {
	// The text is not trimmed, so spaces count towards the length and must lie in the range, whose
	// two ends are included.
	if (text.size() > kMaxCode128 || !AllInRange(text, from, to)) {
		return false;
	}
	SetBoth(text, display, encoding);
	return true;
}

// Code 128C and ITF-25: an even count of digits, one '0' added to make it.
bool DeriveEvenDigits(
		const QString &text,
		int maximum,
		FillSide side,
		bool complete,
		QString *display,
		QString *encoding) {
	auto digits = text.trimmed();
	if (!isGs1Numeric(digits) || digits.size() > maximum) {
		return false;
	}
	// Digits are encoded in pairs, so an odd count can't be used as it is. "123" becomes "0123"
	// when filled on the left and "1230" on the right.
	if (digits.size() % 2) {
		if (!complete) {
			return false;
		}
		digits = (side == FillSide::Left) ? ('0' + digits) : (digits + '0');
	}
	SetBoth(digits, display, encoding);
	return true;
}

bool DeriveUpcE(
		const QString &text,
		bool complete,
		QString *display,
		QString *encoding) {
	auto digits = text.trimmed();
	if (!isGs1Numeric(digits)) {
		return false;
	}
	const auto system = digits[0].digitValue();
	const auto systemValid = (system == 0 || system == 1);
	if (!complete) {
		if (!systemValid || digits.size() < 7) {
			return false;
		}
	} else {
		// "234" starts with neither 0 nor 1, so it becomes "0234" and is then filled to "0234000".
		// If the prefix makes eight digits, the last one is taken as the check digit.
		if (!systemValid) {
			digits.prepend('0');
		}
		if (digits.size() < 7) {
			digits += QString(7 - digits.size(), '0');
		}
	}
	if (digits.size() > 8) {
		return false;
	}
	// Seven or eight digits are left here, so no filling is asked for: seven get a check digit,
	// eight have theirs verified.
	return deriveFixedDigitCode(
		digits,
		7,
		FillSide::Right,
		Graphics::Item::UpcE,
		false,
		false,
		display,
		encoding);
}

[[nodiscard]] bool IsCodabarDelimiter(QChar ch) {
	return ch == 'A' || ch == 'B' || ch == 'C' || ch == 'D';
}

bool DeriveCodabar(
		const QString &text,
		bool complete,
		QString *display,
		QString *encoding) {
	const auto trimmed = text.trimmed();
	if (trimmed.isEmpty()) {
		return false;
	}
	const auto first = trimmed.front().toUpper();
	const auto last = trimmed.back().toUpper();
	const auto firstDelimiter = IsCodabarDelimiter(first);
	const auto lastDelimiter = IsCodabarDelimiter(last);
	auto body = QString();
	auto start = QChar();
	auto stop = QChar();
	// Start and stop may be typed in either case and are kept when both are there: "a12b" gives
	// "A12B". With `complete`, a single one is used on both sides, so "B12" gives "B12B", and "12"
	// gets the default, "A12A". A lone delimiter is refused, as it leaves no body.
	if (trimmed.size() >= 2 && firstDelimiter && lastDelimiter) {
		body = trimmed.mid(1, trimmed.size() - 2);
		start = first;
		stop = last;
	} else if (!complete || (trimmed.size() < 2 && firstDelimiter)) {
		return false;
	} else if (!firstDelimiter && !lastDelimiter) {
		body = trimmed;
		start = stop = QChar('A');
	} else if (firstDelimiter) {
		body = trimmed.mid(1);
		start = stop = first;
	} else {
		body = trimmed.left(trimmed.size() - 1);
		start = stop = last;
	}
	if (body.isEmpty()) {
		return false;
	}
	const auto allowed = QString("$+-./:");
	for (const auto ch : body) {
		if (!ch.isDigit() && !allowed.contains(ch)) {
			return false;
		}
	}
	const auto result = start + body + stop;
	if (result.size() > kMaxCodabar) {
		return false;
	}
	SetBoth(result, display, encoding);
	return true;
}

// The rules of the GS1 application identifiers.
enum class Gs1Rule {
	None,
	CheckDigit,
	Date,
	Filled,
};

struct Gs1Entry {
	int digits = 0; // The identifier's length: (01) is not (1).
	// Both ends are included; one row can cover a run of identifiers, such as 3100 to 3169.
	int from = 0;
	int to = 0;
	// Equal limits mark a fixed length, after which parseGs1128 writes no separator. The
	// CheckDigit and Filled rules use the maximum as the exact length, so their rows need both
	// limits equal.
	int minimum = 0;
	int maximum = 0;
	// Read only under Gs1Rule::None; the other rules demand digits themselves.
	bool numeric = true;
	Gs1Rule rule = Gs1Rule::None;
};

// N and X fill the `numeric` column: digits only, or the set of isGs1Alnum.
constexpr auto N = true;
constexpr auto X = false;
constexpr auto Check = Gs1Rule::CheckDigit;
constexpr auto Date = Gs1Rule::Date;
constexpr auto Filled = Gs1Rule::Filled;
constexpr auto Plain = Gs1Rule::None;

// FindGs1Entry takes the first match. No two ranges of the same identifier length overlap, so the
// order of rows is free as long as a new row keeps to that.
constexpr Gs1Entry kGs1Table[] = {
	{ 2, 0, 0, 18, 18, N, Check },
	{ 2, 1, 2, 14, 14, N, Check },
	{ 2, 11, 13, 6, 6, N, Date },
	{ 2, 15, 17, 6, 6, N, Date },
	{ 2, 20, 20, 2, 2, N, Filled },
	{ 3, 402, 402, 17, 17, N, Filled },
	{ 3, 410, 417, 13, 13, N, Filled },
	{ 3, 422, 422, 3, 3, N, Filled },
	{ 3, 424, 424, 3, 3, N, Filled },
	{ 3, 426, 426, 3, 3, N, Filled },
	{ 4, 7001, 7001, 13, 13, N, Filled },
	{ 4, 7003, 7003, 10, 10, N, Filled },
	{ 4, 8001, 8001, 14, 14, N, Filled },
	{ 4, 8005, 8005, 6, 6, N, Filled },
	{ 4, 8006, 8006, 18, 18, N, Filled },
	{ 4, 8017, 8018, 18, 18, N, Filled },
	{ 4, 3100, 3169, 6, 6, N, Filled },
	{ 4, 3200, 3379, 6, 6, N, Filled },
	{ 4, 3400, 3699, 6, 6, N, Filled },
	{ 4, 3940, 3949, 4, 4, N, Filled },
	{ 2, 30, 30, 1, 8, N, Plain },
	{ 2, 37, 37, 1, 8, N, Plain },
	{ 3, 242, 242, 1, 6, N, Plain },
	{ 3, 255, 255, 13, 25, N, Plain },
	{ 3, 423, 423, 3, 15, N, Plain },
	{ 3, 425, 425, 3, 15, N, Plain },
	{ 4, 7004, 7004, 1, 4, N, Plain },
	{ 4, 8008, 8008, 8, 12, N, Plain },
	{ 4, 8011, 8011, 1, 12, N, Plain },
	{ 4, 8019, 8019, 1, 10, N, Plain },
	{ 4, 3900, 3909, 1, 15, N, Plain },
	{ 4, 3920, 3929, 1, 15, N, Plain },
	{ 4, 3910, 3919, 4, 18, N, Plain },
	{ 4, 3930, 3939, 4, 18, N, Plain },
	{ 2, 10, 10, 1, 20, X, Plain },
	{ 2, 21, 22, 1, 20, X, Plain },
	{ 3, 243, 243, 1, 20, X, Plain },
	{ 3, 254, 254, 1, 20, X, Plain },
	{ 3, 420, 420, 1, 20, X, Plain },
	{ 4, 8002, 8002, 1, 20, X, Plain },
	{ 4, 8012, 8012, 1, 20, X, Plain },
	{ 2, 90, 90, 1, 30, X, Plain },
	{ 3, 240, 241, 1, 30, X, Plain },
	{ 3, 250, 251, 1, 30, X, Plain },
	{ 3, 400, 401, 1, 30, X, Plain },
	{ 3, 403, 403, 1, 30, X, Plain },
	{ 4, 7002, 7002, 1, 30, X, Plain },
	{ 4, 8004, 8004, 1, 30, X, Plain },
	{ 4, 8010, 8010, 1, 30, X, Plain },
	{ 4, 8013, 8013, 1, 30, X, Plain },
	{ 2, 91, 99, 1, 90, X, Plain },
	{ 3, 235, 235, 1, 28, X, Plain },
	{ 3, 253, 253, 13, 30, X, Plain },
	{ 3, 421, 421, 4, 12, X, Plain },
	{ 3, 427, 427, 1, 3, X, Plain },
	{ 4, 8003, 8003, 14, 30, X, Plain },
	{ 4, 8007, 8007, 1, 34, X, Plain },
	{ 4, 8020, 8020, 1, 25, X, Plain },
	{ 4, 8110, 8110, 1, 70, X, Plain },
};

[[nodiscard]] const Gs1Entry *FindGs1Entry(const QString &ai) {
	auto number = 0;
	for (const auto ch : ai) {
		// Gs1TokenAt lets any Unicode digit through, but the arithmetic below holds for ASCII ones
		// only.
		if (ch < '0' || ch > '9') {
			return nullptr;
		}
		number = number * 10 + (ch.unicode() - '0');
	}
	for (const auto &entry : kGs1Table) {
		// The length is compared too because the number loses leading zeros: "01" and "001" both
		// give 1, but only the first has a row.
		if (entry.digits == ai.size()
			&& number >= entry.from
			&& number <= entry.to) {
			return &entry;
		}
	}
	return nullptr;
}

// The length of an identifier token "(" 2 to 4 digits ")" at `position`,
// or 0.
[[nodiscard]] int Gs1TokenAt(const QString &text, int position) {
	if (position >= text.size() || text[position] != '(') {
		return 0;
	}
	auto digits = 0;
	auto i = position + 1;
	while (i < text.size() && text[i].isDigit()) {
		++digits;
		++i;
	}
	// The two parentheses are counted in, so "(01)" gives 4.
	return (digits >= 2 && digits <= 4 && i < text.size() && text[i] == ')')
		? (digits + 2)
		: 0;
}

// Parentheses may also occur inside a value, so only a complete token ends it: in "(10)A(B)(21)5"
// the first value is "A(B)".
[[nodiscard]] int NextGs1Token(const QString &text, int from) {
	for (auto i = from; i < text.size(); ++i) {
		if (Gs1TokenAt(text, i)) {
			return i;
		}
	}
	return -1;
}

// Checks a value against its identifier's rule, completing it when
// allowed; false when it can't be used.
[[nodiscard]] bool CompleteGs1Value(
		const Gs1Entry &entry,
		QString &value,
		bool complete) {
	// Refused even with `complete`, otherwise a bare identifier would be filled up with zeros.
	if (value.isEmpty()) {
		return false;
	}
	// The length must not be below the value's own; each call is guarded by a size check.
	const auto leftFill = [&](int length) {
		value = QString(length - value.size(), '0') + value;
	};
	switch (entry.rule) {
	case Gs1Rule::Date:
		if (!AllDigits(value)) {
			return false;
		} else if (value.size() <= 5) {
			if (!complete) {
				return false;
			}
			leftFill(6);
		}
		if (value.size() != 6) {
			return false;
		}
		break;
	case Gs1Rule::CheckDigit: {
		const auto length = entry.maximum;
		if (!AllDigits(value) || value.size() > length) {
			return false;
		} else if (value.size() < length - 1) {
			if (!complete) {
				return false;
			}
			// For (01) the length is 14: "123" is filled to 13 digits, the check digit 6 is added,
			// and "00000000001236" results.
			leftFill(length - 1);
		}
		if (value.size() == length - 1) {
			const auto check = gs1Mod10CheckDigit(value);
			if (check.isEmpty()) {
				return false;
			}
			value += check;
		} else if (gs1Mod10CheckDigit(value.left(length - 1))
			!= value.right(1)) {
			return false;
		}
	} break;
	case Gs1Rule::Filled:
		if (!AllDigits(value) || value.size() > entry.maximum) {
			return false;
		} else if (value.size() < entry.maximum) {
			if (!complete) {
				return false;
			}
			leftFill(entry.maximum);
		}
		break;
	case Gs1Rule::None:
		if (entry.numeric ? !AllDigits(value) : !isGs1Alnum(value)) {
			return false;
		}
		break;
	}
	// The only length check for the None rule; the fixed rules arrive with their exact length.
	return value.size() >= entry.minimum && value.size() <= entry.maximum;
}

} // namespace

bool isGs1Alnum(const QString &text) {
	static const auto expression = QRegularExpression(
		"^[0-9A-Za-z !%&'()*+,./:;<=>?_\"-]*$");
	return expression.match(text).hasMatch();
}

// With `complete`, "(01)123(10)AB" shows as "(01)00000000001236(10)AB". The encoder gets FNC1,
// "0100000000001236" and "10AB" without a further FNC1, since (01) has a fixed length and (10)
// comes last.
bool CodeUtil::parseGs1128(
		const QString &text,
		bool complete,
		QString *display,
		QString *encoding) {
	const auto trimmed = text.trimmed();
	if (!Gs1TokenAt(trimmed, 0)) {
		return false;
	}
	auto fields = std::vector<Gs1Field>();
	auto position = 0;
	while (true) {
		while (position < trimmed.size() && trimmed[position].isSpace()) {
			++position;
		}
		if (position == trimmed.size()) {
			break;
		}
		const auto token = Gs1TokenAt(trimmed, position);
		if (!token) {
			return false;
		}
		const auto ai = trimmed.mid(position + 1, token - 2);
		const auto valueStart = position + token;
		// The value runs to the next token or to the end, so each pass moves past at least one
		// token and the loop ends.
		const auto next = NextGs1Token(trimmed, valueStart);
		const auto valueEnd = (next < 0) ? trimmed.size() : next;
		auto value = trimmed.mid(valueStart, valueEnd - valueStart).trimmed();
		const auto entry = FindGs1Entry(ai);
		if (!entry || !CompleteGs1Value(*entry, value, complete)) {
			return false;
		}
		fields.push_back({ ai, value, entry->minimum == entry->maximum });
		position = valueEnd;
	}
	if (fields.empty()) {
		return false;
	}
	auto shown = QString();
	// A leading FNC1 is what tells a GS1-128 symbol from plain Code 128.
	auto encoded = QString(kFnc1);
	for (auto i = 0; i != int(fields.size()); ++i) {
		const auto &field = fields[i];
		shown += '(' + field.ai + ')' + field.value;
		encoded += field.ai + field.value;
		// A value of variable length needs FNC1 to show a reader where it ends, except when it is
		// the last.
		if (!field.fixed && i + 1 != int(fields.size())) {
			encoded += kFnc1;
		}
	}
	if (shown.size() > kMaxGs1Display) {
		return false;
	}
	if (display) {
		*display = shown;
	}
	if (encoding) {
		*encoding = encoded;
	}
	return true;
}

bool CodeUtil::deriveBarcode(
		const QString &text,
		Graphics::Item::BarCodeType type,
		bool complete,
		QString *display,
		QString *encoding) {
	using namespace Graphics::Item;
	if (text.isEmpty()) {
		return false;
	}
	switch (type) {
	case Code39:
	case Code93:
		return DeriveCode39(text, display, encoding);
	case Code128:
		return DeriveCode128(text, 33, 126, display, encoding);
	case Code128A:
		return DeriveCode128(text, 32, 95, display, encoding);
	case Code128B:
		return DeriveCode128(text, 32, 126, display, encoding);
	case Code128C:
		return DeriveEvenDigits(
			text,
			kMaxCode128,
			FillSide::Right,
			complete,
			display,
			encoding);
	case Ean8:
	case Ean13:
	case UpcA:
		// The number is the count of data digits, without the check digit.
		return deriveFixedDigitCode(
			text,
			(type == Ean8) ? 7 : (type == Ean13) ? 12 : 11,
			FillSide::Right,
			type,
			false,
			complete,
			display,
			encoding);
	case UpcE:
		return DeriveUpcE(text, complete, display, encoding);
	case Gs1128:
		return parseGs1128(text, complete, display, encoding);
	case Codabar:
		return DeriveCodabar(text, complete, display, encoding);
	case Itf14:
		return deriveFixedDigitCode(
			text,
			13,
			FillSide::Left,
			type,
			true,
			complete,
			display,
			encoding);
	case Itf25:
		return DeriveEvenDigits(
			text,
			kMaxItf25,
			FillSide::Left,
			complete,
			display,
			encoding);
	}
	// Reached when an integer outside the enum was cast to the type.
	return false;
}

QString CodeUtil::calcEanBarcodeChecksum(
		const QString &digits,
		const Graphics::Item::BarCodeType &type) {
	using namespace Graphics::Item;
	switch (type) {
	case Ean8:
	case Ean13:
	case UpcA:
	case Itf14:
		return gs1Mod10CheckDigit(digits);
	case UpcE:
		// ExpandUpcE needs seven digits. A UPC-E check digit is that of its UPC-A form: "0123456"
		// expands to "01234500006", whose weighted sum 45 gives 5.
		if (digits.size() <= 6 || !AllDigits(digits.left(7))) {
			return QString();
		}
		return gs1Mod10CheckDigit(ExpandUpcE(digits));
	default:
		return QString();
	}
}

bool CodeUtil::isValidQrcode(
		QString text,
		Graphics::Item::QrcodeFormat format) {
	Q_UNUSED(format);
	static const auto expression = QRegularExpression(
		"^[a-zA-Z0-9\\p{P}\\p{S} ]+$");
	// The pattern also admits punctuation and symbols beyond ASCII. Those take more UTF-8 bytes
	// than UTF-16 units ("€" has 3 against 1), so equal sizes leave ASCII only.
	return expression.match(text).hasMatch()
		&& (text.toUtf8().size() == text.size());
}

} // namespace Util
