/*
 * Drives the rules that turn typed barcode content into a display text and an encoding text, or
 * refuse it. Most tests are tables whose rows go through Check(), which calls deriveBarcode() with
 * and without output pointers and expects the same verdict. The completion flag decides whether
 * short input may be filled up; wrong characters, excess length and false check digits are refused
 * even with it. The remaining tests cover the check digit calculation, the character sets and the
 * mapping between type names and values.
 */
#include "Util/code_util.h"

#include <gtest/gtest.h>

namespace {

using namespace Graphics::Item;
using Util::CodeUtil;

// Stands for the FNC1 function character in the encoding text. It opens every GS1 string and
// closes a variable-length field that has another one after it; it never appears in the display
// text.
const auto kFnc1 = QString(QChar(0x00F1));

// Rows that are refused leave out the last two fields, as Check() doesn't look at them then.
struct Case {
	const char *name;
	QString input;
	BarCodeType type;
	bool complete;
	bool accepted;
	QString display = QString();
	QString encoding = QString();
};

void Check(const Case &test) {
	// A marker that no row expects, so a refusal that still writes or clears an output is noticed.
	auto display = QString("untouched");
	auto encoding = QString("untouched");
	const auto accepted = CodeUtil::deriveBarcode(
		test.input,
		test.type,
		test.complete,
		&display,
		&encoding);
	EXPECT_EQ(accepted, test.accepted) << test.name;
	if (test.accepted) {
		EXPECT_EQ(display, test.display) << test.name;
		EXPECT_EQ(encoding, test.encoding) << test.name;
	} else {
		EXPECT_EQ(display, "untouched") << test.name;
		EXPECT_EQ(encoding, "untouched") << test.name;
	}
	// Validation alone takes no outputs and gives the same answer.
	EXPECT_EQ(
		CodeUtil::deriveBarcode(test.input, test.type, test.complete),
		test.accepted) << test.name;
}

TEST(CodeUtilTest, FixedLengthDigitCodes) {
	// EAN and UPC show the check digit but encode the digits as given or filled; ITF-14 carries it
	// in both texts. Filling goes to the right for EAN-8 and to the left for ITF-14: 123 becomes
	// 1230000 and 0000000000123. Both get check digit 6, as 3 * 1 + 2 + 3 * 3 = 14 lacks 6 to the
	// next ten. For UPC-E a leading 0 or 1 is taken as the number system: 223456 gets a 0 in
	// front, while 123456 already has one and is filled at its end.
	const Case cases[] = {
		{ "ean8 check added", "9638507", Ean8, false, true,
			"96385074", "9638507" },
		{ "ean8 given check", "96385074", Ean8, false, true,
			"96385074", "96385074" },
		{ "ean8 wrong check", "96385075", Ean8, true, false },
		{ "ean8 short refused", "123", Ean8, false, false },
		{ "ean8 short filled right", "123", Ean8, true, true,
			"12300006", "1230000" },
		{ "ean8 too long", "963850740", Ean8, true, false },
		{ "ean8 trimmed", " 9638507 ", Ean8, false, true,
			"96385074", "9638507" },
		{ "ean8 letter", "96385a7", Ean8, true, false },
		{ "ean13", "400638133393", Ean13, false, true,
			"4006381333931", "400638133393" },
		{ "ean13 given check", "4006381333931", Ean13, false, true,
			"4006381333931", "4006381333931" },
		{ "upca", "03600029145", UpcA, false, true,
			"036000291452", "03600029145" },
		{ "itf14 check in both", "1540014128876", Itf14, false, true,
			"15400141288763", "15400141288763" },
		{ "itf14 filled left", "123", Itf14, true, true,
			"00000000001236", "00000000001236" },
		{ "itf14 short refused", "123", Itf14, false, false },
		{ "upce", "0123456", UpcE, false, true, "01234565", "0123456" },
		{ "upce given check", "01234565", UpcE, false, true,
			"01234565", "01234565" },
		{ "upce number system added", "223456", UpcE, true, true,
			"02234564", "0223456" },
		{ "upce short after system", "123456", UpcE, true, true,
			"12345601", "1234560" },
		{ "upce number system refused", "2123456", UpcE, false, false },
		{ "upce short refused", "012345", UpcE, false, false },
		{ "upce short filled", "01", UpcE, true, true,
			"01000009", "0100000" },
		{ "upce too long", "012345650", UpcE, true, false },
	};
	for (const auto &test : cases) {
		Check(test);
	}
}

TEST(CodeUtilTest, EvenDigitCodesAndCode128Sets) {
	// Both pair codes need an even count but fill at opposite ends: 12345 becomes 123450 in Code
	// 128 C and 012345 in ITF 2 of 5. The limits, 70 characters and 20 digits, are tested from
	// just above. A space is refused in plain Code 128 but accepted in sets A and B.
	const Case cases[] = {
		{ "128c odd refused", "12345", Code128C, false, false },
		{ "128c odd completed", "12345", Code128C, true, true,
			"123450", "123450" },
		{ "128c even", " 1234 ", Code128C, false, true, "1234", "1234" },
		{ "128c letters", "12ab", Code128C, true, false },
		{ "128c too long", QString(71, '1'), Code128C, true, false },
		{ "itf25 odd completed", "12345", Itf25, true, true,
			"012345", "012345" },
		{ "itf25 odd refused", "12345", Itf25, false, false },
		{ "itf25 too long", QString(21, '1'), Itf25, true, false },
		{ "128 refuses space", "AB C", Code128, true, false },
		{ "128 keeps text", "Ab-9~", Code128, false, true, "Ab-9~", "Ab-9~" },
		{ "128 at most 70", QString(70, 'x'), Code128, false, true,
			QString(70, 'x'), QString(70, 'x') },
		{ "128 over 70", QString(71, 'x'), Code128, false, false },
		{ "128b accepts space", "AB c", Code128B, false, true,
			"AB c", "AB c" },
		{ "128a refuses lower case", "ab", Code128A, false, false },
		{ "128a accepts space", "A B_", Code128A, false, true,
			"A B_", "A B_" },
		{ "128 non-ascii", QString::fromUtf8("caf\xC3\xA9"), Code128B,
			false, false },
	};
	for (const auto &test : cases) {
		Check(test);
	}
}

TEST(CodeUtilTest, Code39AndCodabar) {
	// A missing Codabar delimiter copies the one that is there, so 12C becomes C12C, and with none
	// both are A. The limit of 30 counts the added delimiters: 28 digits just fit, 29 would make
	// 31.
	const Case cases[] = {
		{ "39 upper-cased", "abc", Code39, false, true, "ABC", "ABC" },
		{ "39 colon refused", "abc:", Code39, true, false },
		{ "93 as 39", "a-1 $", Code93, false, true, "A-1 $", "A-1 $" },
		{ "39 over 30", QString(31, 'A'), Code39, false, false },
		{ "codabar start only", "A123", Codabar, true, true,
			"A123A", "A123A" },
		{ "codabar start only refused", "A123", Codabar, false, false },
		{ "codabar none", "123", Codabar, true, true, "A123A", "A123A" },
		{ "codabar none refused", "123", Codabar, false, false },
		{ "codabar both", "b12d", Codabar, false, true, "B12D", "B12D" },
		{ "codabar stop only", "12C", Codabar, true, true, "C12C", "C12C" },
		{ "codabar single delimiter", "A", Codabar, true, false },
		{ "codabar empty body", "AB", Codabar, true, false },
		{ "codabar marks", "1.5/2", Codabar, true, true,
			"A1.5/2A", "A1.5/2A" },
		{ "codabar letter in body", "A1x2A", Codabar, true, false },
		{ "codabar over 30", QString(29, '1'), Codabar, true, false },
		{ "codabar 30", QString(28, '1'), Codabar, true, true,
			'A' + QString(28, '1') + 'A', 'A' + QString(28, '1') + 'A' },
	};
	for (const auto &test : cases) {
		Check(test);
	}
}

TEST(CodeUtilTest, Gs1ElementStrings) {
	// An identifier has two to four digits in parentheses; "(1)" is ordinary text, allowed inside
	// a value but not at the start. Short numeric fields are filled with zeros on the left, so
	// (17)1231 becomes 001231. A missing check digit is appended even without the completion flag,
	// as no other digit has to be invented. The display limit of 48 counts parentheses: 4 + 20 + 4
	// + 20 is exactly 48.
	const Case cases[] = {
		{ "filled fixed then last", "(20)5(10)AB", Gs1128, true, true,
			"(20)05(10)AB", kFnc1 + "2005" + "10AB" },
		{ "filled refused", "(20)5(10)AB", Gs1128, false, false },
		{ "separator after variable", "(10)A(21)B", Gs1128, false, true,
			"(10)A(21)B", kFnc1 + "10A" + kFnc1 + "21B" },
		{ "spaces around", " (10) A  (21)B ", Gs1128, false, true,
			"(10)A(21)B", kFnc1 + "10A" + kFnc1 + "21B" },
		{ "text before first", "x(10)A", Gs1128, true, false },
		{ "empty value", "(10)", Gs1128, true, false },
		{ "unknown identifier", "(311)123456", Gs1128, true, false },
		{ "one digit is no token", "(1)23", Gs1128, true, false },
		{ "five digits is no token", "(00001)23", Gs1128, true, false },
		{ "unbalanced", "(10A", Gs1128, true, false },
		{ "check digit appended", "(01)0950110153000", Gs1128, false, true,
			"(01)09501101530003", kFnc1 + "0109501101530003" },
		{ "check digit kept", "(01)09501101530003", Gs1128, false, true,
			"(01)09501101530003", kFnc1 + "0109501101530003" },
		{ "check digit wrong", "(01)09501101530004", Gs1128, true, false },
		{ "check short refused", "(01)123", Gs1128, false, false },
		{ "check short filled", "(01)123", Gs1128, true, true,
			"(01)00000000001236", kFnc1 + "0100000000001236" },
		{ "date filled", "(17)1231", Gs1128, true, true,
			"(17)001231", kFnc1 + "17001231" },
		{ "date too long", "(17)2512311", Gs1128, true, false },
		{ "numeric field with letter", "(30)12a", Gs1128, true, false },
		{ "alnum field charset", "(21)A-1/b\"", Gs1128, false, true,
			"(21)A-1/b\"", kFnc1 + "21A-1/b\"" },
		{ "alnum field outside set", "(21)A#1", Gs1128, false, false },
		{ "below minimum", "(421)123", Gs1128, false, false },
		{ "parenthesis in value", "(10)A(1)B", Gs1128, false, true,
			"(10)A(1)B", kFnc1 + "10A(1)B" },
		{ "four-digit identifier", "(3103)000125", Gs1128, false, true,
			"(3103)000125", kFnc1 + "3103000125" },
		{ "display of 48", "(10)" + QString(20, 'A') + "(21)"
			+ QString(20, 'B'), Gs1128, false, true,
			"(10)" + QString(20, 'A') + "(21)" + QString(20, 'B'),
			kFnc1 + "10" + QString(20, 'A') + kFnc1 + "21"
				+ QString(20, 'B') },
		{ "display over 48", "(10)" + QString(20, 'A') + "(21)"
			+ QString(20, 'B') + "(22)C", Gs1128, false, false },
	};
	for (const auto &test : cases) {
		Check(test);
	}
}

TEST(CodeUtilTest, BadInputLeavesOutputsUntouched) {
	// Mathematical digits outside the basic plane: Unicode calls them digits, but each takes two
	// UTF-16 units and none is an ASCII digit, so no type may accept them.
	const auto nonBmpDigit = QString::fromUcs4(U"\U0001D7CE\U0001D7CF");
	const auto huge = QString(100000, '1');
	for (auto type = 0; type != 14; ++type) {
		const auto kind = BarCodeType(type);
		// Held in a variable because the case stores only the c_str() pointer, which must stay
		// valid while Check() runs.
		const auto name = BarCodeTypeName(type);
		Check({ name.c_str(), QString(), kind, true, false });
		Check({ name.c_str(), huge, kind, true, false });
		Check({ name.c_str(), nonBmpDigit, kind, true, false });
	}
	// The values on either side of the valid range 0 to 13; a type cast from stored data may be
	// neither checked nor named.
	Check({ "type outside", "123", BarCodeType(14), true, false });
	Check({ "negative type", "123", BarCodeType(-1), true, false });
}

TEST(CodeUtilTest, CheckDigitsByType) {
	struct CheckCase {
		QString digits;
		BarCodeType type;
		QString expected;
	};
	// UPC-E is expanded to 11 digits before the sum. A last digit of 6 gives 01234500006: three
	// times the odd places is 36, the even places add 9, and 45 lacks 5. Wrong length, a letter,
	// or a type without such a digit gives an empty string.
	const CheckCase cases[] = {
		{ "9638507", Ean8, "4" },
		{ "400638133393", Ean13, "1" },
		{ "1540014128876", Itf14, "3" },
		{ "0123456", UpcE, "5" },
		// Each group of the last digit expands differently.
		{ "0123450", UpcE, "5" }, // 01200000345
		{ "0123453", UpcE, "1" }, // 01230000045
		{ "0123454", UpcE, "3" }, // 01234000005
		{ "012345", UpcE, QString() },
		{ "12a", Ean8, QString() },
		{ "1234567", Code128, QString() },
	};
	for (const auto &test : cases) {
		EXPECT_EQ(
			CodeUtil::calcEanBarcodeChecksum(test.digits, test.type),
			test.expected) << test.digits.toStdString();
	}
}

// The verdict must not depend on the format. It is narrower than what the encoder takes:
// encodeMatrix() accepts Chinese text, which this check would refuse.
TEST(CodeUtilTest, QrcodeTextIsPrintableAscii) {
	struct QrCase {
		QString text;
		bool valid;
	};
	const QrCase cases[] = {
		{ "ABC 123!", true },
		{ "a+b=c<>{}~", true },
		{ QString::fromUtf8("caf\xC3\xA9"), false },
		{ QString::fromUtf8("\xE2\x82\xAC"), false },
		{ "line\nbreak", false },
		{ QString(), false },
	};
	for (const auto &test : cases) {
		for (const auto format
			: { QrCodeFormat, Pdf417Format, DataMatrixFormat }) {
			EXPECT_EQ(CodeUtil::isValidQrcode(test.text, format), test.valid)
				<< test.text.toStdString();
		}
	}
}

TEST(CodeUtilTest, Gs1AlnumSetAndTypeNames) {
	// An empty string passes, since no character breaks the rule; refusing an empty field is up to
	// the caller.
	EXPECT_TRUE(Util::isGs1Alnum(QString()));
	EXPECT_TRUE(Util::isGs1Alnum("Az09 !%&'()*+,./:;<=>?_-\""));
	EXPECT_FALSE(Util::isGs1Alnum("#"));
	EXPECT_FALSE(Util::isGs1Alnum("a\nb"));
	EXPECT_FALSE(Util::isGs1Alnum(QString::fromUtf8("\xC3\xA9")));

	for (auto type = 0; type != 14; ++type) {
		// Every valid value must survive the way to its name and back, so no two types can share a
		// name.
		EXPECT_EQ(BarCodeTypeFromName(BarCodeTypeName(type)), type);
	}
	// Values outside the range fall back to Code 128, in line with the drawing of unknown types.
	EXPECT_EQ(BarCodeTypeName(14), "code128");
	EXPECT_EQ(BarCodeTypeName(-3), "code128");
	EXPECT_EQ(BarCodeTypeFromName("ean13"), Ean13);
	// The way back has no fallback: an unknown name gives no value, and case matters.
	EXPECT_FALSE(BarCodeTypeFromName("qr").has_value());
	EXPECT_FALSE(BarCodeTypeFromName("EAN13").has_value());
}

} // namespace
