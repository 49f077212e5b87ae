/*
 * Checks how text is cut into characters, limited in length, wrapped into lines, measured, and
 * tested for garbling. Cases that need no font call the functions directly. The others use a
 * fixture whose `font` a test adjusts first and then passes to the code, while advance() and
 * height() work out the expected sizes from Qt's metrics for that same font. Expected sizes
 * therefore follow the loaded fonts instead of being fixed numbers.
 */
#include "ui/text/text_util.h"

#include "Graphics/items/item_font.h"
#include "ui/style/style_core_font.h"

#include <QtGui/QFontMetricsF>

#include <gtest/gtest.h>

#include <vector>

namespace {

using Graphics::Item::Font;
using Util::TextUtil;

class TextUtilTest : public ::testing::Test {
protected:
	// gtest runs this once, before the first fixture object and its Font are built, so the fonts
	// are started before anything is measured.
	static void SetUpTestSuite() {
		style::internal::StartFonts();
	}

	// Each test gets a new fixture object, so what one test sets on `font` does not reach the
	// next.
	TextUtilTest() {
		font.setPixelSize(20);
	}

	// The metrics are made anew on each call, so the result follows the current state of `font`.
	// Change the font first, then compute the expected width.
	[[nodiscard]] double advance(const QString &text) const {
		return QFontMetricsF(font.font()).horizontalAdvance(text);
	}
	// The larger of the line spacing and the text's own bounds: short glyphs still take a full
	// line, and tall ones are not cut to it.
	[[nodiscard]] double height(const QString &text) const {
		const auto metrics = QFontMetricsF(font.font());
		return std::max(
			metrics.lineSpacing(),
			metrics.boundingRect(text).height());
	}

	Font font;

};

[[nodiscard]] QStringList Split(const QString &text, bool *emoji = nullptr) {
	// splitToCharacters can leave a flag that is already true as it is, so it has to start as
	// false to tell about this text alone.
	auto flag = false;
	const auto result = TextUtil::splitToCharacters(text, flag);
	if (emoji) {
		*emoji = flag;
	}
	return result;
}

TEST(TextUtilClusters, EmojiSequencesStayWhole) {
	struct Case {
		QString text;
		int pieces;
		bool emoji;
	};
	// A digit or "#" alone is no emoji, but with the keycap mark after it the whole is one emoji
	// piece. A flag made of two regional letters counts as two pieces, although it is drawn as
	// one.
	const Case cases[] = {
		{ QString::fromUtf8("👨‍👩‍👧"), 1, true },
		{ QString::fromUtf8("👍🏽"), 1, true },
		{ QString::fromUtf8("1\xEF\xB8\x8F\xE2\x83\xA3"), 1, true },
		{ QString::fromUtf8("#\xE2\x83\xA3"), 1, true },
		{ QString::fromUtf8("🏴\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F"), 1, true },
		{ QString::fromUtf8("🇺🇸"), 2, true },
		{ QString::fromUtf8("☀\xEF\xB8\x8F"), 1, true },
		{ "1", 1, false },
		{ "#", 1, false },
		{ "a1b", 3, false },
		{ "12", 2, false },
		{ QString::fromUtf8("1😀"), 2, true },
		{ QString::fromUtf8("a👍🏽b"), 3, true },
		{ QString(), 0, false },
	};
	for (const auto &test : cases) {
		auto emoji = false;
		const auto pieces = Split(test.text, &emoji);
		EXPECT_EQ(pieces.size(), test.pieces) << test.text.toStdString();
		EXPECT_EQ(emoji, test.emoji) << test.text.toStdString();
		// Joining the pieces has to give the text back, so a split that drops or repeats a unit
		// fails even when the count is right.
		EXPECT_EQ(pieces.join(QString()), test.text);
	}
	// The flag is never cleared by a later call.
	auto emoji = true;
	(void)TextUtil::splitToCharacters("abc", emoji);
	EXPECT_TRUE(emoji);
}

TEST(TextUtilClusters, BrokenTextIsCutWithoutLoss) {
	// The zero character keeps the two lone surrogates from forming a pair. The text has 7 UTF-16
	// units but 6 pieces, since only the smiley's two units belong together.
	const auto text = QString("a") + QChar(0xD800) + QChar(0) + QChar(0xDC00)
		+ QString::fromUtf8("😀") + QChar(0xDBFF);
	const auto pieces = Split(text);
	EXPECT_EQ(pieces.join(QString()), text);
	EXPECT_EQ(pieces.size(), 6);
	EXPECT_TRUE(TextUtil::isContainsEmoji(text));
}

TEST(TextUtilClusters, ContainsEmoji) {
	EXPECT_TRUE(TextUtil::isContainsEmoji(QString::fromUtf8("1\xE2\x83\xA3")));
	EXPECT_TRUE(TextUtil::isContainsEmoji(QString::fromUtf8("a\xEF\xB8\x8F")));
	EXPECT_TRUE(TextUtil::isContainsEmoji(QString::fromUtf8("x😀")));
	EXPECT_FALSE(TextUtil::isContainsEmoji("plain 123 #*"));
	EXPECT_FALSE(TextUtil::isContainsEmoji(QString()));
	// This function judges one code point by itself, so '7' passes here although "plain 123 #*"
	// above contains no emoji. 0x110000 is one past the last Unicode code point.
	EXPECT_FALSE(Util::isEmojiChar(31));
	EXPECT_FALSE(Util::isEmojiChar(0x110000));
	EXPECT_TRUE(Util::isEmojiChar(0x1F600));
	EXPECT_TRUE(Util::isEmojiChar('7'));
	EXPECT_FALSE(Util::isEmojiChar('a'));
}

TEST(TextUtilClusters, InvalidHex) {
	// Empty text counts as invalid, and a "0x" prefix is not accepted because of its x.
	for (const auto text : { "", "x", " ", "0x1F", "ab cd", "g" }) {
		EXPECT_TRUE(TextUtil::hasInvalidHex(text)) << text;
	}
	// An odd number of digits is fine: "0" passes, so the check is on the characters and not on
	// whole bytes.
	for (const auto text : { "aF09", "0", "ABCDEF0123456789abcdef" }) {
		EXPECT_FALSE(TextUtil::hasInvalidHex(text)) << text;
	}
}

TEST(TextUtilLength, CountsUtf16UnitsOfUtf8) {
	// The third text takes 9 bytes in UTF-8 but 6 UTF-16 units, and the last one 9 bytes but 2 + 1
	// + 2 = 5 units. The last literal is written in two parts because the "a" would otherwise be
	// read as another hex digit of the escape.
	const auto cases = std::vector<QString>{
		QString(),
		"plain",
		QString::fromUtf8("caf\xC3\xA9 \xE4\xB8\xAD"),
		// Four-byte characters are surrogate pairs.
		QString::fromUtf8("\xF0\x9F\x98\x80" "a\xF0\x9F\x91\x8D"),
	};
	for (const auto &text : cases) {
		EXPECT_EQ(
			TextUtil::utf16Length(text.toStdString()),
			qsizetype(text.size())) << text.toStdString();
	}
}

TEST(TextUtilLength, CutsWithoutSplittingASurrogatePair) {
	const auto smile = QString::fromUtf8("\xF0\x9F\x98\x80");
	struct Case {
		QString text;
		int length = 0;
		QString expected;
	};
	// The length is an upper limit in UTF-16 units. "ab" with the smiley has 4 units: a limit of 3
	// would keep half of the pair, so only "ab" remains. For the same reason a limit of 1 on a
	// leading smiley gives an empty text.
	const auto cases = std::vector<Case>{
		{ "abc", 5, "abc" },
		{ "abcdef", 3, "abc" },
		{ "ab" + smile, 3, "ab" },
		{ "ab" + smile, 4, "ab" + smile },
		{ smile + "c", 1, QString() },
	};
	for (const auto &[text, length, expected] : cases) {
		EXPECT_EQ(TextUtil::cutToLength(text, length), expected)
			<< text.toStdString() << " at " << length;
	}
	// Without a length the limit is kMaxTextLength, so the 7 extra characters are dropped.
	const auto longer = QString(Util::kMaxTextLength + 7, QChar('x'));
	EXPECT_EQ(TextUtil::cutToLength(longer).size(), Util::kMaxTextLength);
}

TEST_F(TextUtilTest, ParagraphsFromEveryLineBreak) {
	// Far wider than the short texts, so the lines come from the line breaks alone. "\r\n" counts
	// as one break, while two "\n" in a row keep an empty paragraph between them.
	const auto wide = 10000.;
	EXPECT_EQ(
		TextUtil::autoSplitText("one\r\ntwo\rthree", wide, font),
		(QStringList{ "one", "two", "three" }));
	EXPECT_EQ(
		TextUtil::autoSplitText("a\n\nb", wide, font),
		(QStringList{ "a", "", "b" }));
	// Empty text gives one empty line, not an empty list.
	EXPECT_EQ(TextUtil::autoSplitText(QString(), wide, font), QStringList{ "" });
	// A width of zero or less turns wrapping off: the 200 letters stay on one line and only the
	// "\n" splits.
	const auto long_ = QString(200, 'w') + "\nx";
	EXPECT_EQ(
		TextUtil::autoSplitText(long_, 0., font),
		(QStringList{ QString(200, 'w'), "x" }));
	EXPECT_EQ(TextUtil::autoSplitText(long_, -5., font).size(), 2);
}

TEST_F(TextUtilTest, WithoutWordWrapLinesBreakBetweenAnyCharacters) {
	const auto text = QString("abcdefghijklmnopqrstuvwxyz");
	// The half pixel of slack keeps rounding from pushing the fifth letter out of the line.
	const auto width = advance("abcde") + 0.5;
	const auto lines = TextUtil::autoSplitText(text, width, font);
	EXPECT_GT(lines.size(), 3);
	EXPECT_EQ(lines.join(QString()), text);
	// Two checks together pin the wrap down: no line is too wide, and no line ends while the first
	// character of the next would still fit. The 0.01 absorbs floating-point error.
	for (auto i = 0; i != lines.size(); ++i) {
		EXPECT_LE(advance(lines[i]), width + 0.01) << lines[i].toStdString();
		if (i + 1 < lines.size()) {
			// The next character would not have fitted.
			EXPECT_GT(advance(lines[i] + lines[i + 1][0]), width - 0.01);
		}
	}
}

TEST_F(TextUtilTest, WithWordWrapALongWordStandsAlone) {
	font.setWordWrap(1);
	const auto word = QString("averyveryverylongword");
	// Wide enough for "short " with its blank, but not for the long word, which is kept whole and
	// overflows its line. The blanks stay with "short " and " end", so no text is lost.
	const auto width = advance("short ") + 1.;
	const auto lines = TextUtil::autoSplitText(
		"short " + word + " end",
		width,
		font);
	EXPECT_EQ(lines, (QStringList{ "short ", word, " end" }));
	// Confirms the premise: if the word fitted the width, the lines above would prove nothing
	// about overlong words.
	EXPECT_GT(advance(word), width);
}

TEST_F(TextUtilTest, WordWrapBreaksBesideHanCharacters) {
	font.setWordWrap(1);
	const auto text = QString::fromUtf8("标签打印机");
	// The five characters have no blanks between them, so with room for about two a second line
	// can only come from a break beside a Han character.
	const auto width = advance(text.left(2)) + 0.5;
	const auto lines = TextUtil::autoSplitText(text, width, font);
	EXPECT_EQ(lines.join(QString()), text);
	EXPECT_GE(lines.size(), 2);
}

TEST_F(TextUtilTest, BlankOnlyLinesAreDroppedUnlessTheParagraphHasEmoji) {
	font.setWordWrap(1);
	const auto width = advance("aaaa") + 0.5;
	// The two blanks have to fit in a line of their own; otherwise they would not form the
	// blank-only line that this test is about.
	ASSERT_LT(advance("  "), width);
	EXPECT_EQ(
		TextUtil::autoSplitText("aaaa  bbbb", width, font),
		(QStringList{ "aaaa", "bbbb" }));
	const auto emoji = TextUtil::autoSplitText(
		QString::fromUtf8("aaaa  bbbb😀"),
		width,
		font);
	// With an emoji in the paragraph the line of two blanks is kept, so joining the lines gives
	// the full text again. Without one, the join would lack the blanks.
	EXPECT_TRUE(emoji.contains("  "));
	EXPECT_EQ(emoji.join(QString()), QString::fromUtf8("aaaa  bbbb😀"));
}

TEST_F(TextUtilTest, EmojiClustersAreNeverSplit) {
	const auto family = QString::fromUtf8("👨‍👩‍👧");
	const auto text = family + family + family;
	// One pixel is narrower than any of these clusters, yet each line still takes one whole
	// cluster, so wrapping moves on and stops at the end.
	const auto lines = TextUtil::autoSplitText(text, 1., font);
	EXPECT_EQ(lines, (QStringList{ family, family, family }));
}

TEST_F(TextUtilTest, BlockSizeTakesRowSpacingBetweenLinesOnly) {
	font.setRowSpacing(1.5);
	const auto one = TextUtil::paintMeasureTextSize(QStringList{ "a" }, font);
	EXPECT_DOUBLE_EQ(one.height(), height("a"));
	EXPECT_DOUBLE_EQ(one.width(), advance("a"));

	const auto two = TextUtil::paintMeasureTextSize(
		QStringList{ "ab", "abcd" },
		font);
	// The factor 1.5 applies to each line except the last, and the width is that of the widest
	// line.
	EXPECT_DOUBLE_EQ(two.height(), 1.5 * height("ab") + height("abcd"));
	EXPECT_DOUBLE_EQ(two.width(), advance("abcd"));
	EXPECT_EQ(TextUtil::paintMeasureTextSize(QStringList(), font), QSizeF(0, 0));

	// Measured with false, a single line takes the 1.5 factor as if another line followed; with
	// true it counts as the last and keeps its plain height.
	EXPECT_DOUBLE_EQ(
		TextUtil::paintMeasureTextSize("ab", font, false).height(),
		1.5 * height("ab"));
	EXPECT_DOUBLE_EQ(
		TextUtil::paintMeasureTextSize("ab", font, true).height(),
		height("ab"));
}

// Caches under one sharing measure a line once per font: each one gets
// what its own font gives, as without sharing, and row spacing stays the
// asking cache's.
TEST_F(TextUtilTest, SharedMeasuresKeepEachFontApart) {
	// The line stands twice, so a repeat also occurs within one measurement.
	const auto lines = QStringList{ "Shared line", "Shared line" };
	auto small = Font(font);
	small.setPixelSize(10);
	auto large = Font(font);
	large.setPixelSize(30);
	auto spaced = Font(small);
	spaced.setRowSpacing(2.);
	const auto alone = [&](Font &font) {
		return TextUtil::paintMeasureTextSize(lines, font);
	};
	// If these sizes were equal, a result taken from the wrong font could not be noticed below.
	ASSERT_NE(alone(small), alone(large));
	ASSERT_NE(alone(small), alone(spaced));

	const auto sharing = Util::TextMeasureCache::Sharing();
	// Each round has a new cache, so a measure reused between rounds can only come through
	// `sharing`, which has to stay alive for the whole loop. small and large come again at the
	// end, after the other fonts were measured.
	for (const auto model : { &small, &large, &spaced, &small, &large }) {
		auto cache = Util::TextMeasureCache();
		EXPECT_EQ(cache.measure(lines, *model), alone(*model))
			<< model->pixelSize() << " " << model->rowSpacing();
	}
}

TEST_F(TextUtilTest, ItalicAndVerticalTextSizes) {
	font.setItalic(true);
	const auto italic = TextUtil::paintMeasureTextSize("abc", font, true);
	// Italic text gets a quarter of its height as extra width, for the slant.
	EXPECT_DOUBLE_EQ(italic.width(), advance("abc") + 0.25 * height("abc"));

	font.setItalic(false);
	font.setDirection(Graphics::Item::TextVertical);
	font.setLetterSpacing(2.);
	const auto vertical = TextUtil::paintMeasureTextSize("abc", font, true);
	// Each of the three characters takes its height plus the letter spacing of 2 along the width,
	// and the block is as high as the widest character. Italic is switched off above so that its
	// extra width does not mix in.
	EXPECT_DOUBLE_EQ(vertical.width(), 3 * (height("abc") + 2.));
	const auto metrics = QFontMetricsF(font.font());
	const auto widest = std::max({
		metrics.horizontalAdvance('a'),
		metrics.horizontalAdvance('b'),
		metrics.horizontalAdvance('c') });
	EXPECT_DOUBLE_EQ(vertical.height(), widest);
}

TEST_F(TextUtilTest, ContentMetricsCountClustersOnlyWithEmoji) {
	auto context = Util::TextMeasureContext(font);
	EXPECT_EQ(context.measureContent("abc").count, 3);
	EXPECT_DOUBLE_EQ(context.measureContent("abc").width, advance("abc"));
	// Empty text counts no characters but still has the height of one line.
	const auto empty = context.measureContent(QString());
	EXPECT_EQ(empty.count, 0);
	EXPECT_DOUBLE_EQ(empty.height, QFontMetricsF(font.font()).lineSpacing());

	const auto family = QString::fromUtf8("👨‍👩‍👧");
	const auto mixed = context.measureContent("a" + family);
	// The family is 8 UTF-16 units long but counts as one cluster, so with the "a" the count is 2.
	// The width is then the sum of the cluster widths.
	EXPECT_EQ(mixed.count, 2);
	EXPECT_DOUBLE_EQ(
		mixed.width,
		context.measureClusterWidth("a") + context.measureClusterWidth(family));
	EXPECT_GT(context.measureClusterWidth(family), 0.);
	EXPECT_EQ(context.measureClusterWidth(QString()), 0.);
}

// A long paragraph may be proved too wide from a prefix; where it fits or
// nearly does, the lines must be those of measuring it whole. The cases put
// kerning pairs and ligatures where the prefixes are cut.
TEST_F(TextUtilTest, OneLineDecisionMatchesTheWholeParagraph) {
	struct Style {
		const char *family;
		bool italic;
		double letterSpacing;
		int wordWrap;
	};
	const auto styles = std::vector<Style>{
		{ "DejaVu Sans", false, 0., 0 },
		{ "DejaVu Sans", true, 0., 1 },
		{ "Open Sans", false, 0., 1 },
		{ "Open Sans", false, 3., 0 },
		{ "Open Sans", true, 1.5, 0 },
		{ "Noto Sans CJK SC", false, 0., 1 },
		{ "Noto Sans CJK SC", true, 2., 0 },
	};
	// Each text has a pair at the cut of the first and second prefixes.
	const auto around = [](QString filler, const QString &pair, int size) {
		auto result = QString();
		while (result.size() < size) {
			result += filler;
		}
		result.truncate(size);
		// The pair replaces the characters on both sides of a cut. In a text of 300 it lands on
		// indexes 63 and 64 and on 127 and 128, so a prefix of 64 ends between its two letters and
		// its own width lacks their kerning or ligature.
		for (const auto cut : { 64, 128 }) {
			if (cut + 1 < size) {
				result.replace(cut - 1, 2, pair);
			}
		}
		return result;
	};
	const auto texts = QStringList{
		around("Wave To AV ", "AV", 65),
		around("office fin ", "fi", 129),
		around("Type Vo LT ", "To", 300),
		around(QString::fromUtf8("標籤 AV 打印 "), "AV", 140),
		around(QString::fromUtf8("ラベルの印刷 fi "), "fi", 129),
	};
	for (const auto &style : styles) {
		font.setFamily(style.family);
		font.setItalic(style.italic);
		font.setLetterSpacing(style.letterSpacing);
		font.setWordWrap(style.wordWrap);
		// Built after the setters above, because the metrics describe the font as it is at that
		// moment.
		const auto metrics = QFontMetricsF(font.font());
		// The one-line width of the paragraph, with the same quarter of the height for italic as
		// in the size test above.
		const auto whole = [&](const QString &text) {
			return advance(text) + (style.italic ? 0.25 * height(text) : 0.);
		};
		for (const auto &text : texts) {
			const auto full = whole(text);
			// Widths around the whole, where the wrap alone may still keep
			// one line, then widths a prefix proves too narrow.
			auto widths = std::vector<double>{
				full,
				full - 0.01,
				full + 0.01,
			};
			// Marks where the three widths around the whole end. The loops below add 2 cuts x 3
			// margins x 2 sides = 12 more, so each text is tried at 15 widths.
			const auto aroundWhole = widths.size();
			for (const auto cut : { 64, 128 }) {
				const auto prefix = advance(text.left(cut));
				const auto margins = {
					0.,
					metrics.height(),
					4 * metrics.lineSpacing() + style.letterSpacing,
				};
				for (const auto margin : margins) {
					widths.push_back(prefix - margin - 0.01);
					widths.push_back(prefix - margin + 0.01);
				}
			}
			for (auto i = 0; i != int(widths.size()); ++i) {
				const auto width = widths[i];
				const auto lines = TextUtil::autoSplitText(text, width, font);
				const auto oneLine = (lines == QStringList{ text });
				const auto trace = ::testing::Message()
					<< style.family << " italic " << style.italic
					<< " spacing " << style.letterSpacing
					<< " text " << text.toStdString()
					<< " width " << width << " of " << full;
				// A text that fits must stay on one line. More than one line is demanded only for
				// prefix widths over a pixel below the whole: a text of 65 characters is shorter
				// than the cut at 128, so left() returns all of it and the width can come very
				// close. In between, either result is accepted.
				if (full <= width) {
					EXPECT_TRUE(oneLine) << trace;
				} else if (i >= int(aroundWhole) && width < full - 1.) {
					EXPECT_GT(lines.size(), 1) << trace;
				}
				// Blanks are removed on both sides because word wrap may drop a line made only of
				// blanks; the other characters must all survive in order.
				EXPECT_EQ(
					lines.join(QString()).remove(' '),
					QString(text).remove(' '));
			}
		}
	}
}

TEST_F(TextUtilTest, HugeAndBrokenParagraphsWrapWithoutLoss) {
	auto text = QString();
	text.reserve(100000);
	const auto pieces = QStringList{
		"abc", QString(QChar(0xD800)), QString(QChar(0)),
		QString::fromUtf8("标"), QString::fromUtf8("😀"), "xyz",
	};
	// The length reached so far picks the next piece, so the text is the same on every run.
	while (text.size() < 100000) {
		text += pieces[text.size() % pieces.size()];
	}
	const auto narrow = TextUtil::autoSplitText(text, 60., font);
	EXPECT_GT(narrow.size(), 100);
	EXPECT_EQ(narrow.join(QString()), text);

	// Italic text is measured by size: lines nearly as wide as the text.
	font.setItalic(true);
	// At nine tenths of the full width the first line takes about 90000 letters and the rest fits
	// easily on the second, so a third line would mean that the first was cut too early.
	const auto plain = QString(100000, 'm');
	const auto lines = TextUtil::autoSplitText(
		plain,
		advance(plain) * 0.9,
		font);
	EXPECT_EQ(lines.size(), 2);
	EXPECT_EQ(lines.join(QString()), plain);
}

} // namespace

namespace text_util_garbled {

TEST(GarbledText, FlagsControlsAndLatinRange) {
	// Line breaks do not count as control characters. Of the Latin range, 0x80 and 0xFF count
	// while 0x7F and 0x100 lie just outside. "a\x01" "b" is written in two parts because b is a
	// hex digit and would be read as part of the escape.
	const struct {
		QString text;
		bool garbled = false;
	} cases[] = {
		{ QString(), false },
		{ "abc", false },
		{ "a\nb", false },
		{ "a\r\nb", false },
		{ "a\x01" "b", true },
		{ QString::fromUtf8("caf\xC3\xA9"), true },
		// One control unit in nine is more than a tenth, one in ten not.
		{ QString("abcdefgh") + QChar(0x01), true },
		{ QString("abcdefghi") + QChar(0x01), false },
		{ QString::fromUtf8("\xE4\xB8\xAD\xE6\x96\x87"), false },
		{ QString(QChar(0x7F)), false },
		{ QString(QChar(0x80)), true },
		{ QString(QChar(0xFF)), true },
		{ QString(QChar(0x100)), false },
		{ QString(QChar(0xFFFD)), false },
	};
	for (const auto &[text, garbled] : cases) {
		EXPECT_EQ(Util::TextUtil::isLikelyGarbledText(text), garbled)
			<< text.toStdString();
	}
}

TEST(GarbledText, RepairsOnlyBytesThatAreNotUtf8) {
	// Valid UTF-8 is never re-read: "café" stays as it is.
	EXPECT_FALSE(Util::TextUtil::repairGarbledBytes("caf\xC3\xA9").has_value());
	// ASCII is already valid UTF-8, so the empty optional says that there is nothing to repair.
	EXPECT_FALSE(Util::TextUtil::repairGarbledBytes("plain").has_value());
	// "中文" in GBK.
	const auto repaired = Util::TextUtil::repairGarbledBytes("\xD6\xD0\xCE\xC4");
	// Fatal on purpose, since the next line dereferences the optional and must not do so when it
	// is empty.
	ASSERT_TRUE(repaired.has_value());
	EXPECT_EQ(*repaired, QString::fromUtf8("\xE4\xB8\xAD\xE6\x96\x87"));
	// A lone lead byte at the end is not valid UTF-8 either.
	EXPECT_TRUE(Util::TextUtil::repairGarbledBytes("ab\xE4").has_value());
}

} // namespace text_util_garbled
