/*
 * Tests the three stages of reading a language file on their own: ReadLangFile turns a file into
 * UTF-8 bytes, StripComments removes comments, and ParseEntries hands each key and value to a
 * callback and returns the errors. The helpers build encoded input, write it to a temporary file
 * and collect the parsed entries in order. The log is shared by the whole process, so a test that
 * checks it clears it before the call. The last test feeds random bytes through the second and
 * third stages.
 */
#include "lang/lang_file_parser.h"

#include "lang_test_helpers.h"
#include "support/test_integration.h"

#include <gtest/gtest.h>

#include <QtCore/QResource>
#include <QtCore/QTextCodec>

#include <random>

namespace {

using Lang::FileParser;

struct Entry {
	QByteArray key;
	QByteArray value;

	bool operator==(const Entry &other) const {
		return key == other.key && value == other.value;
	}
};

struct Parsed {
	std::vector<Entry> entries;
	QStringList errors;
};

Parsed Parse(const QByteArray &content) {
	auto result = Parsed();
	result.errors = FileParser::ParseEntries(
		content,
		[&](QLatin1String key, const QByteArray &value) {
			// QLatin1String only points at characters it does not own, so the key is copied into a
			// QByteArray before the callback returns.
			result.entries.push_back({
				QByteArray(key.data(), key.size()),
				value,
			});
		});
	return result;
}

// Writes each 16-bit unit as two bytes in the chosen order. U+0414 becomes 04 14 in big endian and
// 14 04 in little endian. A character beyond U+FFFF is two units in a QString and comes out as two
// pairs.
QByteArray Utf16(const QString &text, bool bigEndian, bool mark) {
	auto result = QByteArray();
	if (mark) {
		result += bigEndian ? QByteArray("\xFE\xFF", 2) : QByteArray("\xFF\xFE", 2);
	}
	for (const auto ch : text) {
		const auto high = char(ch.unicode() >> 8);
		const auto low = char(ch.unicode() & 0xFF);
		result.append(bigEndian ? high : low);
		result.append(bigEndian ? low : high);
	}
	return result;
}

FileParser::File Read(const QByteArray &bytes) {
	// The named object keeps the temporary file in scope until the read has finished.
	const auto file = Tests::TempFile(bytes);
	return FileParser::ReadLangFile(file.path());
}

} // namespace

TEST(LangFileRead, DecodesEveryEncoding) {
	const auto text = QString::fromUtf8("\"lng_ok\" = \"Да ✓\";");
	const auto utf8 = text.toUtf8();
	// The last two cases have no mark, so the reader has only the content itself to tell the byte
	// order from.
	const std::pair<const char*, QByteArray> cases[] = {
		{ "utf-8", utf8 },
		{ "utf-8 with mark", "\xEF\xBB\xBF" + utf8 },
		{ "utf-16 le with mark", Utf16(text, false, true) },
		{ "utf-16 be with mark", Utf16(text, true, true) },
		{ "utf-16 le without mark", Utf16(text, false, false) },
		{ "utf-16 be without mark", Utf16(text, true, false) },
	};
	for (const auto &[name, bytes] : cases) {
		Tests::Log().clear();
		const auto result = Read(bytes);
		EXPECT_EQ(result.content, utf8) << name;
		EXPECT_TRUE(Tests::Log().mainLines().isEmpty()) << name;
	}
}

TEST(LangFileRead, RefusesFilesBySizeAndShape) {
	const auto entry = QByteArray("\"lng_ok\" = \"OK\";");
	// Spaces after the entry bring the content to an exact size: the entry has 16 bytes, so
	// 1048576 takes 1048560 spaces.
	const auto padded = [&](int size) {
		return entry + QByteArray(size - entry.size(), ' ');
	};
	{
		Tests::Log().clear();
		// 1048576 bytes is the largest size accepted; one byte more gives empty content and a
		// logged error.
		const auto result = Read(padded(1048576));
		EXPECT_EQ(result.content.size(), 1048576);
		EXPECT_TRUE(Tests::Log().mainLines().isEmpty());
	}
	{
		Tests::Log().clear();
		EXPECT_TRUE(Read(padded(1048577)).content.isEmpty());
		EXPECT_EQ(
			Tests::Log().mainLines(),
			QStringList("Lang Error: File is too big: 1048577"));
	}
	const auto check = [](const QByteArray &bytes, const QString &pattern) {
		Tests::Log().clear();
		const auto file = Tests::TempFile(bytes);
		const auto result = FileParser::ReadLangFile(file.path());
		EXPECT_TRUE(result.content.isEmpty());
		// The expected message takes both paths from the result. The two-argument arg() fills %1
		// and %2 in one pass, so a percent sign in a path is not filled again.
		EXPECT_EQ(
			Tests::Log().mainLines(),
			QStringList(pattern.arg(result.relativePath, result.absolutePath)));
	};
	// Two bytes are too few for a file, while the three plain bytes of "abc" further down are
	// read. A mark with no whole character after it counts as empty content, as with FF FE
	// followed by the single byte 41.
	check("ab", "Lang Error: Found bad file at '%1' ('%2')");
	check("\xEF\xBB\xBF", "Lang Error: Empty UTF-8 content in '%1' ('%2')");
	check(
		QByteArray("\xFF\xFE\x41", 3),
		"Lang Error: Empty UTF-16 content in '%1' ('%2')");
	EXPECT_EQ(Read("abc").content, QByteArray("abc"));

	Tests::Log().clear();
	const auto missing = FileParser::ReadLangFile(
		Tests::TempRoot() + "/no/such.strings");
	EXPECT_TRUE(missing.content.isEmpty());
	EXPECT_EQ(
		Tests::Log().mainLines(),
		QStringList(QString("Lang Error: Could not open file at '%1' ('%2')")
			.arg(missing.relativePath, missing.absolutePath)));
}

TEST(LangFileRead, OddUtf16AndInvalidUtf8DoNotBreakTheReader) {
	const auto text = QString("\"lng_ok\" = \"OK\";");
	// The extra byte is half of a 16-bit unit; it is dropped and the text before it survives.
	const auto odd = Utf16(text, false, true) + 'x';
	EXPECT_EQ(Read(odd).content, text.toUtf8());
	// C3 must be followed by a continuation byte, which 28 is not, and FF never occurs in UTF-8.
	// The reader passes such bytes on unchanged.
	const auto invalid = QByteArray("\"lng_ok\" = \"\xC3\x28\xFF\";");
	EXPECT_EQ(Read(invalid).content, invalid);
}

TEST(LangFileRead, OpensPackedResources) {
	Tests::Log().clear();
	const auto result = FileParser::ReadLangFile(":/langs/lang.strings");
	EXPECT_EQ(result.absolutePath, ":/langs/lang.strings");
	EXPECT_TRUE(result.content.contains("\"lng_ok\" = \"OK\";"));
	EXPECT_TRUE(Tests::Log().mainLines().isEmpty());
}

TEST(LangFileRead, PrefersTheRelativePath) {
	const auto file = Tests::TempFile("\"lng_ok\" = \"R\";", "rel.strings");
	const auto previous = QDir::currentPath();
	ASSERT_TRUE(QDir::setCurrent(QFileInfo(file.path()).absolutePath()));
	const auto result = FileParser::ReadLangFile("rel.strings");
	// The current directory belongs to the whole process, so it is restored before the checks.
	QDir::setCurrent(previous);
	EXPECT_EQ(result.relativePath, "rel.strings");
	EXPECT_EQ(result.absolutePath, QFileInfo(file.path()).absoluteFilePath());
	EXPECT_EQ(result.content, QByteArray("\"lng_ok\" = \"R\";"));
}

TEST(LangComments, StripsOutsideStringsOnly) {
	// A closed block comment becomes one space, and line breaks inside it stay, each after a space
	// of its own. A line comment becomes a space before its line break but nothing at the end of
	// the input. An escaped quote does not end a string, while the quote after an escaped
	// backslash does. In the fifth case the escaped quote opens no string, so the second quote
	// does and the slashes are text.
	const std::pair<QByteArray, QByteArray> cases[] = {
		{ "\"a\" = \"x // y\";", "\"a\" = \"x // y\";" },
		{ "\"a\" = \"x /* y */\";", "\"a\" = \"x /* y */\";" },
		{ "\"a\" = \"q\\\" // y\";", "\"a\" = \"q\\\" // y\";" },
		{ "\"a\" = \"x\\\\\" // c\n;", "\"a\" = \"x\\\\\"  \n;" },
		{ "\\\"a\" // c", "\\\"a\" // c" },
		{ "// only", "" },
		{ "/* only */", " " },
		{ "a /* x\ny */ b", "a  \n  b" },
		{ "a /* x\r\ny\r\n*/b", "a  \r\n \r\n b" },
		{ "x // c\r\ny", "x  \r\ny" },
		{ "x // c\ny // d", "x  \ny " },
		{ "x /* never", "x " },
		{ "x /* a */ /* b */ y", "x     y" },
	};
	for (const auto &[input, expected] : cases) {
		EXPECT_EQ(FileParser::StripComments(input), expected) << input.constData();
	}
}

TEST(LangEntries, ResolvesEscapesAndKeepsOrder) {
	// Only the escapes for quote, backslash and line feed are resolved; \t stays as a backslash
	// and a t. A repeated key is delivered each time, and an empty key is allowed.
	const auto parsed = Parse(
		"\n\t\"lng_a\" = \"q\\\"b\\\\s\\nn\\tz\";\r\n"
		"\"lng_b\"=\"\";\"lng_a\" = \"again\" ;\n"
		"\"lng_second#one\" = \"{count}\";\"\" = \"nameless\";  \n");
	EXPECT_TRUE(parsed.errors.isEmpty());
	const auto expected = std::vector<Entry>{
		{ "lng_a", "q\"b\\s\nn\\tz" },
		{ "lng_b", "" },
		{ "lng_a", "again" },
		{ "lng_second#one", "{count}" },
		{ "", "nameless" },
	};
	EXPECT_EQ(parsed.entries, expected);
}

TEST(LangEntries, ReportsTheFirstSyntaxError) {
	// A key ends at the first character it may not hold, so both "lng-a" and a key with a zero
	// byte are reported as 'lng'. The length 14 is given because a plain literal would be cut at
	// that zero byte.
	const std::pair<QByteArray, QString> cases[] = {
		{ "", "Got empty lang file content" },
		{ "x", "Expected quote before key name!" },
		{ "\"lng-a\" = \"x\";", "Expected quote after key name 'lng'!" },
		{ QByteArray("\"lng\0a\" = \"x\";", 14), "Expected quote after key name 'lng'!" },
		{ "\"lng_a", "Expected quote after key name 'lng_a'!" },
		{ "\"lng_a\"", "Unexpected end of file in key 'lng_a'!" },
		{ "\"lng_a\" : \"x\";", "'=' expected in key 'lng_a'!" },
		{ "\"lng_a\" = ", "Unexpected end of file in key 'lng_a'!" },
		{ "\"lng_a\" = x;", "Expected string after '=' in key 'lng_a'!" },
		{ "\"lng_a\" = \"x", "Unexpected end of file in key 'lng_a'!" },
		{ "\"lng_a\" = \"x\\", "Unexpected end of file in key 'lng_a'!" },
		{ "\"lng_a\" = \"x\ny\";", "Unexpected end of string in key 'lng_a'!" },
		{ "\"lng_a\" = \"x\\\ny\";", "Unexpected end of string in key 'lng_a'!" },
		{ "\"lng_a\" = \"x\" ", "Unexpected end of file in key 'lng_a'!" },
		{ "\"lng_a\" = \"x\" ,", "';' expected after \"value\" in key 'lng_a'!" },
	};
	for (const auto &[input, error] : cases) {
		const auto parsed = Parse(input);
		EXPECT_EQ(parsed.errors, QStringList(error)) << input.constData();
		// An entry reaches the callback only once its semicolon has been read, so a broken one is
		// not delivered at all.
		EXPECT_TRUE(parsed.entries.empty()) << input.constData();
	}

	// Parsing stops at the first error: lng_a and lng_b are delivered, lng_c is reported and lng_d
	// is not reached.
	const auto parsed = Parse(
		"\"lng_a\" = \"1\";\n\"lng_b\" = \"2\";\n\"lng_c\" = 3;\n\"lng_d\" = \"4\";");
	EXPECT_EQ(parsed.entries.size(), 2u);
	EXPECT_EQ(
		parsed.errors,
		QStringList("Expected string after '=' in key 'lng_c'!"));
	// Blank content is no error, unlike content of zero length.
	EXPECT_TRUE(Parse("  \r\n\t").errors.isEmpty());
}

TEST(LangEntries, SurvivesArbitraryBytes) {
	// The fixed seed makes a failing run repeatable with the same standard library.
	auto generator = std::mt19937(1031);
	auto byte = std::uniform_int_distribution<int>(0, 255);
	const char alphabet[] = "\"\\=;/*{}\n\r \tlng_ab#\0";
	// The upper bound is the index of the literal's own terminator, so a zero byte can be picked
	// from two places.
	auto pick = std::uniform_int_distribution<int>(0, sizeof(alphabet) - 1);
	auto length = std::uniform_int_distribution<int>(0, 200);
	for (auto i = 0; i != 5000; ++i) {
		auto bytes = QByteArray(length(generator), Qt::Uninitialized);
		for (auto &ch : bytes) {
			// Odd rounds use any byte value; even rounds use mostly syntax characters, which reach
			// deeper into the parser.
			ch = (i % 2) ? char(byte(generator)) : alphabet[pick(generator)];
		}
		const auto stripped = FileParser::StripComments(bytes);
		EXPECT_LE(stripped.size(), bytes.size() + 1);
		const auto parsed = Parse(stripped);
		EXPECT_LE(parsed.errors.size(), 1);
	}
}
