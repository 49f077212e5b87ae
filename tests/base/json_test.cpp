/*
 * Fixes the exact text that Json values are written as and the way texts are read back, so that
 * stored documents stay byte for byte the same. Writing is compared with literal strings, reading
 * goes through Parse() where success is expected and through Json::parse() where the error itself
 * is examined. The later cases cover malformed input, deep nesting, reads of the wrong kind and
 * comparison between values.
 */
#include "base/json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <locale>
#include <map>
#include <string>
#include <vector>

using json11::Json;

namespace {

// A locale writing "1.234,5" for 1234.5, to prove the process locale does
// not leak into the text form.
class CommaPunct final : public std::numpunct<char> {
protected:
	char do_decimal_point() const override { return ','; }
	char do_thousands_sep() const override { return '.'; }
	// One character of value 3: digits go in groups of three. With the default empty grouping the
	// separator above would not be used at all.
	std::string do_grouping() const override { return "\3"; }
};

// An error is recorded but does not stop the test: the caller still gets the result and its own
// checks run on it.
Json Parse(const std::string &text) {
	auto error = std::string();
	const auto result = Json::parse(text, error);
	EXPECT_TRUE(error.empty()) << text << ": " << error;
	return result;
}

} // namespace

TEST(Json, ObjectMembersAreWrittenInByteOrderOfTheirKeys) {
	auto object = Json::object();
	object["width"] = 50.;
	object["Zeta"] = "upper case sorts first";
	object["layers"] = Json::array{ 1, 2.5, true, nullptr, "x" };
	object["a"] = Json::object{ { "y", 2 }, { "x", false } };
	object["empty"] = Json::object();
	object["none"] = Json::array();
	EXPECT_EQ(
		Json(object).dump(),
		"{\"Zeta\": \"upper case sorts first\", "
		"\"a\": {\"x\": false, \"y\": 2}, "
		"\"empty\": {}, "
		"\"layers\": [1, 2.5, true, null, \"x\"], "
		"\"none\": [], "
		"\"width\": 50}");
}

TEST(Json, NumbersUseTheDefaultStreamFormInTheCLocale) {
	struct Case {
		Json value;
		const char *text;
	};
	// Doubles get six significant digits: 999999 fits, 1000000 turns into 1e+06 and 12.3456789 is
	// rounded to 12.3457. Integers are written in full as long as they fit a signed 64-bit value;
	// 9223372036854775808 is one past that and takes the double form. NaN and the infinities have
	// no JSON form and become null.
	const Case cases[] = {
		{ 50., "50" },
		{ 42.125, "42.125" },
		{ 12.3456789, "12.3457" },
		{ 2500000., "2.5e+06" },
		{ 999999., "999999" },
		{ 1000000., "1e+06" },
		{ 0.0001, "0.0001" },
		{ 0.00001234, "1.234e-05" },
		{ -0.5, "-0.5" },
		{ 1234.5, "1234.5" },
		{ 0.1f, "0.1" },
		{ 1.f / 3.f, "0.333333" },
		{ std::numeric_limits<double>::quiet_NaN(), "null" },
		{ std::numeric_limits<double>::infinity(), "null" },
		{ -std::numeric_limits<double>::infinity(), "null" },
		{ 0, "0" },
		{ -17, "-17" },
		{ 2147483647, "2147483647" },
		{ std::int64_t(1700000000123), "1700000000123" },
		{ std::uint64_t(9223372036854775807ULL), "9223372036854775807" },
		{ std::uint64_t(9223372036854775808ULL), "9.22337e+18" },
		{ std::numeric_limits<std::uint64_t>::max(), "1.84467e+19" },
	};
	// The locale takes ownership of the facet, so nothing here deletes it. The global locale
	// belongs to the whole process and has to be put back after the loop; EXPECT_EQ does not leave
	// the test early, so a mismatch still gets there.
	const auto previous = std::locale::global(
		std::locale(std::locale::classic(), new CommaPunct()));
	for (const auto &[value, text] : cases) {
		EXPECT_EQ(value.dump(), text);
	}
	std::locale::global(previous);
}

TEST(Json, StringsEscapeQuotesControlsAndLineSeparators) {
	struct Case {
		std::string value;
		const char *text;
	};
	// The slash and the 0x7F byte stay as they are. U+2028 and U+2029 are escaped while their near
	// neighbour U+202A is not. The string with a zero byte needs its length given, and literals
	// are split after some hex escapes because a following letter such as "b" would be read as
	// another hex digit.
	const Case cases[] = {
		{ "plain", "\"plain\"" },
		{ "\"\\/", "\"\\\"\\\\/\"" },
		{ "\b\f\n\r\t", "\"\\b\\f\\n\\r\\t\"" },
		{ std::string("\x00\x01\x1f", 3), "\"\\u0000\\u0001\\u001f\"" },
		{ "\x7f", "\"\x7f\"" },
		{ "caf\xC3\xA9 \xE4\xB8\xAD", "\"caf\xC3\xA9 \xE4\xB8\xAD\"" },
		{ "a\xE2\x80\xA8" "b\xE2\x80\xA9" "c", "\"a\\u2028b\\u2029c\"" },
		{ "\xE2\x80\xAA", "\"\xE2\x80\xAA\"" },
	};
	for (const auto &[value, text] : cases) {
		EXPECT_EQ(Json(value).dump(), text);
	}
	EXPECT_EQ(
		Json(Json::object{ { "k\n", "v" } }).dump(),
		"{\"k\\n\": \"v\"}");
}

TEST(Json, IllFormedUtf8IsWrittenAndReadAsReplacementCharacters) {
	// Each ill-formed sequence (its longest well-formed start) is one
	// U+FFFD: a stray byte, a cut sequence, an overlong form, a surrogate
	// and a code point beyond U+10FFFF.
	const auto bad = std::string(
		"k\xFF" "ey|\xE2\x80|\xC0\xAF|\xED\xA0\x80|\xF4\x90\x80\x80|ok");
	// The counts are 1, 1, 2, 3 and 4. E2 80 is a proper start of a sequence, so both bytes share
	// one mark. C0 can start nothing, ED may not be followed by A0 and F4 not by 90, so in those
	// groups each byte gets its own.
	const auto fixed = std::string(
		"k\xEF\xBF\xBD" "ey|\xEF\xBF\xBD|\xEF\xBF\xBD\xEF\xBF\xBD|"
		"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD|"
		"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD|ok");
	EXPECT_EQ(Json(bad).dump(), "\"" + fixed + "\"");

	// A stored template with a bad byte in a key and in a value.
	const auto document = Json(Json::object{
		{ "na\xC3me", "Label \xFE 1" },
		{ "width", 50 },
	});
	const auto golden = std::string(
		"{\"na\xEF\xBF\xBDme\": \"Label \xEF\xBF\xBD 1\", \"width\": 50}");
	const auto written = document.dump();
	EXPECT_EQ(written, golden);
	const auto read = Parse(written);
	EXPECT_EQ(read["na\xEF\xBF\xBDme"].string_value(), "Label \xEF\xBF\xBD 1");
	EXPECT_EQ(read["width"].int_value(), 50);
	EXPECT_EQ(read.dump(), golden);

	// A text written before, with the raw bytes in it, reads the same.
	EXPECT_EQ(
		Parse("{\"na\xC3me\": \"Label \xFE 1\", \"width\": 50}"),
		read);
}

TEST(Json, ParsedDocumentsReadBackAndDumpTheSame) {
	const auto text = std::string(
		"{\"a\": [1, -2, 3.5, \"t\\u00e9xt\\ud83d\\ude00\", {\"b\": null}], "
		"\"flag\": true, \"n\": 12345678901, \"s\": \"x\\ny\"}");
	// The escaped surrogate pair must join into a single code point, which is four bytes of UTF-8
	// in the checks below.
	const auto document = Parse(text);
	ASSERT_TRUE(document.is_object());
	EXPECT_EQ(document["a"].array_items().size(), 5);
	EXPECT_EQ(document["a"][1].int_value(), -2);
	EXPECT_EQ(document["a"][2].number_value(), 3.5);
	EXPECT_EQ(document["a"][3].string_value(), "t\xC3\xA9xt\xF0\x9F\x98\x80");
	EXPECT_TRUE(document["a"][4]["b"].is_null());
	EXPECT_TRUE(document["flag"].bool_value());
	// Too large for 32 bits, and as a double it would be written as 1.23457e+10, so the round trip
	// needs it held as an integer.
	EXPECT_EQ(document["n"].int64_value(), 12345678901);
	EXPECT_EQ(document["s"].string_value(), "x\ny");

	const auto written = document.dump();
	EXPECT_EQ(
		written,
		"{\"a\": [1, -2, 3.5, \"t\xC3\xA9xt\xF0\x9F\x98\x80\", {\"b\": null}], "
		"\"flag\": true, \"n\": 12345678901, \"s\": \"x\\ny\"}");
	EXPECT_EQ(Parse(written), document);

	// Compact input with keys out of order comes out sorted.
	EXPECT_EQ(
		Parse("{\"z\":1,\"a\":{\"c\":[],\"b\":2.25}}").dump(),
		"{\"a\": {\"b\": 2.25, \"c\": []}, \"z\": 1}");
	// A repeated key keeps the last value.
	EXPECT_EQ(Parse("{\"a\": 1, \"a\": 2}")["a"].int_value(), 2);
}

TEST(Json, BadTextsGiveAnErrorAndNull) {
	const char *texts[] = {
		"",
		"   ",
		"{",
		"[1, 2",
		"[1,]",
		"{\"a\" 1}",
		"{\"a\": 1,}",
		"{a: 1}",
		"nul",
		"tru",
		"1 2",
		"[1] x",
		"\"unterminated",
		"\"bad \\x escape\"",
		"\"raw\ncontrol\"",
		"01",
		"NaN",
		"'single'",
		"// comment\n1",
	};
	// A value must span the whole text: "1 2" and "[1] x" start well and still fail because of
	// what follows.
	for (const auto text : texts) {
		auto error = std::string();
		const auto result = Json::parse(text, error);
		EXPECT_FALSE(error.empty()) << text;
		EXPECT_TRUE(result.is_null()) << text;
	}
	// Filled beforehand to show that a successful parse clears the error, so one string can serve
	// several calls.
	auto error = std::string("left over");
	EXPECT_EQ(Json::parse(std::string("[]"), error).dump(), "[]");
	EXPECT_TRUE(error.empty());
}

TEST(Json, CommentsAreReadOnlyWhenAsked) {
	const auto text = std::string("// header\n{\"a\": /* one */ 1}");
	auto error = std::string();
	EXPECT_TRUE(Json::parse(text, error).is_null());
	EXPECT_FALSE(error.empty());

	const auto result = Json::parse(text, error, json11::COMMENTS);
	EXPECT_TRUE(error.empty());
	EXPECT_EQ(result["a"].int_value(), 1);
}

TEST(Json, NestingIsLimited) {
	const auto nested = [](int depth) {
		return std::string(depth, '[') + std::string(depth, ']');
	};
	// Only the two sides are pinned: 200 levels must be read and 100000 refused with an error. The
	// exact limit may lie anywhere between.
	auto error = std::string();
	EXPECT_TRUE(Json::parse(nested(200), error).is_array());
	EXPECT_TRUE(error.empty());

	const auto result = Json::parse(nested(100000), error);
	EXPECT_TRUE(result.is_null());
	EXPECT_FALSE(error.empty());
}

TEST(Json, WrongKindsAndMissingMembersReadAsDefaults) {
	const auto document = Parse(
		"{\"text\": \"12\", \"number\": 12.7, \"negative\": -12.7, "
		"\"one\": 1, \"list\": [1], \"big\": 1e300}");
	// Nothing is converted between kinds: the string "12" is not a number and, below, the number 1
	// is not true.
	EXPECT_EQ(document["text"].int_value(), 0);
	EXPECT_EQ(document["text"].number_value(), 0.);
	EXPECT_EQ(document["text"].bool_value(), false);
	EXPECT_EQ(document["number"].int_value(), 12);
	// Cut toward zero; rounding down would give -13.
	EXPECT_EQ(document["negative"].int_value(), -12);
	EXPECT_EQ(document["number"].string_value(), "");
	EXPECT_EQ(document["one"].bool_value(), false);
	EXPECT_TRUE(document["one"].array_items().empty());
	EXPECT_TRUE(document["list"].object_items().empty());
	// Clamped to the largest int, since a plain cast of an out-of-range double is undefined in
	// C++.
	EXPECT_EQ(document["big"].int_value(), std::numeric_limits<int>::max());

	const auto &missing = document["missing"];
	EXPECT_TRUE(missing.is_null());
	EXPECT_EQ(missing.string_value(), "");
	EXPECT_EQ(missing.int_value(), 0);
	// Indexing a null value gives null again, so a reader may follow a whole path and check only
	// its end.
	EXPECT_TRUE(missing["deeper"][3]["still"].is_null());
	EXPECT_TRUE(document["list"][1].is_null());
	EXPECT_TRUE(document["list"]["key"].is_null());
	EXPECT_TRUE(document[0].is_null());
	EXPECT_TRUE(Json().object_items().empty());
}

TEST(Json, ValuesCompareByKindAndContent) {
	// An int and a double are equal when their values are, yet a number never equals a string or a
	// bool here.
	EXPECT_EQ(Json(1), Json(1.0));
	EXPECT_NE(Json(1), Json("1"));
	EXPECT_NE(Json(true), Json(1));
	EXPECT_EQ(Json(), Json(nullptr));
	EXPECT_EQ(
		Json(Json::object{ { "a", Json::array{ 1, "b" } } }),
		Parse("{\"a\": [1, \"b\"]}"));
	EXPECT_LT(Json(1), Json(2.5));
	EXPECT_LT(Json(nullptr), Json(0));

	// Containers of convertible values become arrays and objects.
	const auto map = std::map<std::string, int>{ { "b", 2 }, { "a", 1 } };
	const auto list = std::vector<std::string>{ "x", "y" };
	EXPECT_EQ(Json(map).dump(), "{\"a\": 1, \"b\": 2}");
	EXPECT_EQ(Json(list).dump(), "[\"x\", \"y\"]");
	EXPECT_EQ(Json(std::size_t(3)).dump(), "3");
}
