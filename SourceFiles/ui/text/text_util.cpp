/*
 * Measures text and breaks it into lines for the items that show it. Line breaks of all kinds
 * become '\n', each paragraph goes through a Wrapper, and the Wrapper asks a TextMeasureContext
 * for widths, which gives emoji clusters a font of their own. Two caches sit on top: one re-wraps
 * just the edited paragraphs, the other remembers line sizes, and a thread-local Sharing scope
 * lets several caches reuse one result. The wrap and the measure compute a line's length
 * separately and have to agree. The remaining helpers classify code points, cut text to a length
 * and recover garbled bytes.
 */
#include "ui/text/text_util.h"

#include "ui/text/text_font.h"
#include "ui/widgets/text_edit.h"
#include "lang/lang_keys.h"

#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>
#include <QtCore/QTextCodec>
#include <QtGui/QRegularExpressionValidator>
#include <QtGui/QTextLayout>

#include <algorithm>
#include <iterator>
#include <limits>
#include <optional>
#include <utility>

namespace Util {
namespace {

constexpr auto kKeycap = std::uint32_t(0x20E3);
constexpr auto kTextSelector = std::uint32_t(0xFE0E);
constexpr auto kEmojiSelector = std::uint32_t(0xFE0F);
constexpr auto kZeroWidthNonJoiner = std::uint32_t(0x200C);
constexpr auto kZeroWidthJoiner = std::uint32_t(0x200D);
constexpr auto kLastCodePoint = std::uint32_t(0x10FFFF);
// Fonts and widths a split cache keeps at once: an item lays out at its
// own and at its scaled size.
constexpr auto kSplitCacheEntries = std::size_t(2);
// Lines a measure cache keeps before it forgets the ones unused since.
constexpr auto kMeasureCacheLines = 4096;
// Code units of the first prefix that may prove a paragraph too wide.
constexpr auto kFirstProofPrefix = 64;
// Line heights a prefix must pass the line by to prove the paragraph too
// wide: far more than kerning, a ligature or a fallback glyph at its cut
// can take back.
constexpr auto kProofMarginLines = 4.;

const auto kModifierRanges = std::vector<Range>{
	{ 0x1F3FB, 0x1F3FF },
	{ 0x1F9B0, 0x1F9B3 },
	{ 0xE0067, 0xE007F },
};
const auto kDiscreteModifierCodes = std::set<std::uint32_t>{
	0x20E3, 0x2640, 0x2642, 0x2695, 0xE0062, 0xE0065, 0xE006E,
};

struct CodePoint {
	std::uint32_t code = 0;
	int length = 1;
};

// A surrogate pair is one code point; an unpaired surrogate stands alone.
[[nodiscard]] CodePoint ReadCodePoint(const QString &text, int index) {
	const auto first = text[index].unicode();
	if (QChar::isHighSurrogate(first) && index + 1 < text.size()) {
		const auto second = text[index + 1].unicode();
		if (QChar::isLowSurrogate(second)) {
			return { QChar::surrogateToUcs4(first, second), 2 };
		}
	}
	return { first, 1 };
}

[[nodiscard]] bool InRanges(
		const std::vector<Range> &ranges,
		std::uint32_t code) {
	// A plain scan, because the emoji ranges overlap: 0x2600 to 0x26FF contains 0x2648 to 0x2653.
	// Both ends of a range belong to it.
	return std::any_of(ranges.begin(), ranges.end(), [&](const Range &r) {
		return (code >= r.first) && (code <= r.last);
	});
}

// A no-break space (0xA0) counts as a space here, so a line may break at it.
[[nodiscard]] bool IsWrapSpace(QChar ch) {
	const auto code = ch.unicode();
	return (code >= 9 && code <= 13)
		|| (code == 32)
		|| (code == 0x85)
		|| (code == 0xA0)
		|| ch.isSpace();
}

[[nodiscard]] bool IsHan(QChar ch) {
	return ch.script() == QChar::Script_Han;
}

// What the text-size measure of a line needs of each of its tokens, so a
// line grows by its tokens without measuring the whole line again.
struct Span {
	double width = 0.;
	double top = 0.;
	double bottom = 0.;
	bool hasBox = false;
	// Vertical lines are counted in clusters when they hold an emoji and in code units otherwise,
	// as measureContent() does. Which one applies is not known until the line is complete, so both
	// are summed.
	int units = 0;
	int clusters = 0;
	bool emoji = false;
};

struct Token {
	QString text;
	Span span;
};

class Wrapper final {
public:
	Wrapper(TextMeasureContext &context, double maxWidth)
	: _context(context)
	, _font(context.font())
	, _maxWidth(maxWidth)
	, _byContent(_font.direction() == Graphics::Item::TextHorizontal
		&& !_font.isItalic()) {
	}

	void paragraph(const QString &text, QStringList &lines);

private:
	[[nodiscard]] bool fitsOnOneLine(const QString &text, bool emoji);
	[[nodiscard]] bool prefixProvesTooWide(const QString &text);
	// The greedy wrap of paragraph() for tokens of one code point, kept
	// as positions: no string per token.
	void codePoints(const QString &text, QStringList &lines);
	[[nodiscard]] const Span &codePointSpan(
		const QString &text,
		int position,
		int length);
	[[nodiscard]] std::vector<Token> tokens(
		const QString &text,
		bool emoji);
	[[nodiscard]] double contentWidth(const QString &text);
	[[nodiscard]] Token token(const QString &text);
	[[nodiscard]] Token clusterToken(const QString &text);
	[[nodiscard]] double sizeAlong(const Span &line) const;

	TextMeasureContext &_context;
	Graphics::Item::Font &_font;
	const double _maxWidth = 0.;
	// Upright horizontal text is as long as its width, so heights and counts are not gathered for
	// it. Declared after _font, which its initializer reads.
	const bool _byContent = true;
	// Spans hold for one font, so the font must not change while the wrapper is in use. They are
	// kept across paragraphs, and a repeated word is measured once.
	QHash<QString, Span> _spans;
	QHash<std::uint32_t, Span> _codePointSpans;

};

// The width of the content metrics alone: the height would lay out every
// glyph, colour emoji pictures included.
double Wrapper::contentWidth(const QString &text) {
	if (!TextUtil::isContainsEmoji(text)) {
		return _context.textMetrics().horizontalAdvance(text);
	}
	auto emoji = false;
	auto result = 0.;
	for (const auto &cluster : TextUtil::splitToCharacters(text, emoji)) {
		result += _context.measureClusterWidth(cluster);
	}
	return result;
}

Token Wrapper::token(const QString &text) {
	const auto cached = _spans.constFind(text);
	if (cached != _spans.cend()) {
		return { text, *cached };
	}
	auto span = Span();
	span.width = contentWidth(text);
	if (!_byContent) {
		auto emoji = false;
		span.clusters = TextUtil::splitToCharacters(text, emoji).size();
		span.emoji = TextUtil::isContainsEmoji(text);
		span.units = text.size();
		const auto box = _context.textMetrics().boundingRect(text);
		span.hasBox = (box.height() > 0.);
		span.top = box.top();
		span.bottom = box.bottom();
	}
	_spans.insert(text, span);
	return { text, span };
}

Token Wrapper::clusterToken(const QString &text) {
	auto result = token(text);
	result.span.width = _context.measureClusterWidth(text);
	return result;
}

// Works on a copy of the line, so the caller can try a token and drop the result when it is too
// long. Widths add up without kerning between tokens; boxes merge to their union: -10 to 2 with -8
// to 4 gives -10 to 4, a height of 14.
[[nodiscard]] Span Joined(Span line, const Span &token) {
	line.width += token.width;
	if (token.hasBox) {
		line.top = line.hasBox ? std::min(line.top, token.top) : token.top;
		line.bottom = line.hasBox
			? std::max(line.bottom, token.bottom)
			: token.bottom;
		line.hasBox = true;
	}
	line.units += token.units;
	line.clusters += token.clusters;
	line.emoji = line.emoji || token.emoji;
	return line;
}

// The content-metrics measure of a line: the first value of the text size
// without the row spacing.
double Wrapper::sizeAlong(const Span &line) const {
	const auto &metrics = _context.textMetrics();
	const auto box = line.hasBox ? (line.bottom - line.top) : 0.;
	auto height = std::max(metrics.lineSpacing(), box);
	if (line.emoji) {
		height = std::max(height, _context.emojiMetrics().lineSpacing());
	}
	// Repeats measureUnspaced() from the gathered parts; a change to either formula belongs in
	// both. With height 20, five upright letters without letter spacing run 100 along a vertical
	// line, and an italic line of width 100 at factor 0.25 counts as 105.
	if (_font.direction() == Graphics::Item::TextVertical) {
		const auto count = line.emoji ? line.clusters : line.units;
		return count * (height + _font.font().letterSpacing());
	}
	return _font.isItalic()
		? (line.width + _font.spacingFactor() * height)
		: line.width;
}

std::vector<Token> Wrapper::tokens(const QString &text, bool emoji) {
	auto result = std::vector<Token>();
	// Every cluster is a token here, so a line may break between any two of them; with word wrap,
	// breaks fall at spaces and around Han characters.
	if (!_font.wordWrap()) {
		// Without emoji, codePoints() wraps such text.
		auto flag = false;
		for (const auto &cluster : TextUtil::splitToCharacters(text, flag)) {
			result.push_back(clusterToken(cluster));
		}
		return result;
	}
	auto word = QString();
	const auto closeWord = [&] {
		if (!word.isEmpty()) {
			result.push_back(token(word));
			word.clear();
		}
	};
	const auto add = [&](QChar ch) {
		// The pending word goes first to keep the text's order. "ab cd" becomes "ab", " " and
		// "cd": the space is a token of its own, so joining the tokens restores the text.
		if (IsWrapSpace(ch) || IsHan(ch)) {
			closeWord();
			result.push_back(token(QString(ch)));
		} else {
			word += ch;
		}
	};
	if (emoji) {
		auto flag = false;
		for (const auto &cluster : TextUtil::splitToCharacters(text, flag)) {
			if (cluster.size() > 1) {
				closeWord();
				result.push_back(clusterToken(cluster));
			} else {
				add(cluster[0]);
			}
		}
	} else {
		for (const auto ch : text) {
			add(ch);
		}
	}
	closeWord();
	return result;
}

// Shaping a whole long paragraph only to learn that it is wider than the
// line is most of a keystroke's wrap. For text of characters that need no
// complex shaping, shaping changes widths only by kerning and ligatures
// between neighbours, and no advance, spacing included, is negative: the
// whole is at least as wide as a prefix less what the glyphs at its cut
// can take back. A prefix that passes the line by a wide margin proves
// the paragraph too wide; any doubt falls back to measuring the whole.
bool Wrapper::prefixProvesTooWide(const QString &text) {
	if (text.size() <= kFirstProofPrefix
		|| _font.direction() != Graphics::Item::TextHorizontal) {
		return false;
	}
	const auto &font = _context.textMetrics();
	const auto &qfont = _font.font();
	const auto absolute = (qfont.letterSpacingType()
		== QFont::AbsoluteSpacing);
	const auto letterSpacing = qfont.letterSpacing();
	const auto factor = _byContent ? 0. : _font.spacingFactor();
	// Spacing in percent is taken only where it changes nothing.
	const auto spacingKnown = absolute
		? (letterSpacing >= 0.)
		: (letterSpacing == 0. || letterSpacing == 100.);
	if (!spacingKnown || qfont.wordSpacing() < 0. || factor < 0.) {
		return false;
	}
	if (!Ui::AllNeedNoShaping(text)) {
		return false;
	}
	const auto margin = kProofMarginLines * font.lineSpacing()
		+ (absolute ? letterSpacing : 0.)
		+ qfont.wordSpacing();
	// The measure of an italic line adds a slant of at least this.
	const auto slant = factor * font.lineSpacing();
	// For a line of 200 and a line spacing of 16, upright and without extra spacing, the margin is
	// 64 and a prefix has to pass 264; italic at factor 0.25 lowers that by 4.
	const auto limit = _maxWidth + margin - slant;
	// Doubling keeps the prefixes together below twice the text length. The full text is not tried
	// here, as fitsOnOneLine() measures it anyway.
	for (auto length = kFirstProofPrefix;
			length < text.size();
			length *= 2) {
		if (font.horizontalAdvance(text.left(length)) > limit) {
			return true;
		}
	}
	return false;
}

bool Wrapper::fitsOnOneLine(const QString &text, bool emoji) {
	// The proof rests on one font shaping the whole string, which does not hold with emoji.
	if (!emoji && prefixProvesTooWide(text)) {
		return false;
	}
	const auto width = _byContent
		? contentWidth(text)
		: _context.measureText(text, false).width();
	return (width <= _maxWidth);
}

void Wrapper::paragraph(const QString &text, QStringList &lines) {
	const auto emoji = TextUtil::isContainsEmoji(text);
	// An empty paragraph has no width and fits, so it yields one empty line and blank lines
	// survive the wrap.
	if (fitsOnOneLine(text, emoji)) {
		lines.push_back(text);
		return;
	} else if (!emoji && !_font.wordWrap()) {
		codePoints(text, lines);
		return;
	}
	auto line = QString();
	auto span = Span();
	for (const auto &[piece, pieceSpan] : tokens(text, emoji)) {
		const auto joined = Joined(span, pieceSpan);
		const auto along = _byContent ? joined.width : sizeAlong(joined);
		// A token longer than the line is still taken when the line is empty; breaking before it
		// would gain nothing, and the line then runs over the width. With a width of 80, tokens of
		// 40, 30 and 40 give a line of 70 and one of 40.
		if (!line.isEmpty() && along > _maxWidth) {
			// A line of nothing but spaces is dropped at a break, except in a paragraph with
			// emoji. The last line below is added whatever it holds.
			if (emoji || !line.trimmed().isEmpty()) {
				lines.push_back(line);
			}
			line = piece;
			span = pieceSpan;
		} else {
			line += piece;
			span = joined;
		}
	}
	lines.push_back(line);
}

const Span &Wrapper::codePointSpan(
		const QString &text,
		int position,
		int length) {
	const auto code = ReadCodePoint(text, position).code;
	const auto cached = _codePointSpans.constFind(code);
	if (cached != _codePointSpans.cend()) {
		return *cached;
	}
	// The reference points into the hash, and a later insertion may move it: use it before the
	// next call. The string for token() is built at the first sight of a code point alone.
	return *_codePointSpans.insert(
		code,
		token(text.mid(position, length)).span);
}

void Wrapper::codePoints(const QString &text, QStringList &lines) {
	auto start = 0;
	auto span = Span();
	for (auto i = 0; i != text.size();) {
		const auto length = ReadCodePoint(text, i).length;
		const auto &piece = codePointSpan(text, i, length);
		const auto joined = Joined(span, piece);
		const auto along = _byContent ? joined.width : sizeAlong(joined);
		// The current line is the text from start up to i. Comparing i with start plays the part
		// of the empty-line test in paragraph(), so one overlong character still gets a line.
		// Three characters of 10 in a width of 20 give lines of two and one.
		if (i != start && along > _maxWidth) {
			const auto line = text.mid(start, i - start);
			if (!line.trimmed().isEmpty()) {
				lines.push_back(line);
			}
			start = i;
			span = piece;
		} else {
			span = joined;
		}
		i += length;
	}
	lines.push_back(text.mid(start));
}

[[nodiscard]] QStringList SplitParagraphs(const QString &text) {
	auto normalized = text;
	// The pair goes first, or "\r\n" would turn into two breaks. Empty parts are kept: "a\r\nb\n"
	// gives "a", "b" and an empty paragraph.
	normalized.replace("\r\n", "\n").replace('\r', '\n');
	return normalized.split('\n', Qt::KeepEmptyParts);
}

} // namespace

// These are plain text unless a keycap or selector follows, so the code below treats them apart
// from the other emoji codes.
const std::set<std::uint32_t> asciiEmojiBaseCodes = {
	'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '#', '*',
};

const std::set<std::uint32_t> emojiAffixCodes = {
	0x200C, 0x200D, 0xFE0E, 0xFE0F,
	0x1F3FB, 0x1F3FC, 0x1F3FD, 0x1F3FE, 0x1F3FF,
	0x1F9B0, 0x1F9B1, 0x1F9B2, 0x1F9B3,
	0x2640, 0x2642, 0x2695, 0x20E3,
	0xE0062, 0xE0065, 0xE006E,
};

const std::set<std::uint32_t> singleBaseEmojiCodes = {
	0x2122, 0x2139, 0x2328, 0x23CF, 0x23F0, 0x23F3, 0x24C2, 0x25B6,
	0x25C0, 0x2B50, 0x1F3F4,
};

const std::vector<Range> emojiRanges = {
	{ 0x203C, 0x2049 }, { 0x2194, 0x2199 }, { 0x21A9, 0x21AA },
	{ 0x231A, 0x231B }, { 0x23E9, 0x23EF }, { 0x23F8, 0x23FA },
	{ 0x25AA, 0x25AB }, { 0x25FB, 0x25FE }, { 0x2600, 0x26FF },
	{ 0x2648, 0x2653 }, { 0x2700, 0x27BF }, { 0x2795, 0x2797 },
	{ 0x2B00, 0x2BFF }, { 0x1F000, 0x1F003 }, { 0x1F017, 0x1F017 },
	{ 0x1F080, 0x1F080 }, { 0x1F0CF, 0x1F0CF }, { 0x1F170, 0x1F17F },
	{ 0x1F191, 0x1F19A }, { 0x1F1E6, 0x1F1FF }, { 0x1F300, 0x1F3FA },
	{ 0x1F400, 0x1F5FF }, { 0x1F600, 0x1F64F }, { 0x1F680, 0x1F6FF },
	{ 0x1F900, 0x1F9AF }, { 0x1F9B4, 0x1F9FF }, { 0x1FA00, 0x1FAFF },
	{ 0x1FAA0, 0x1FAA2 }, { 0x1FAE0, 0x1FAF4 }, { 0x1FB00, 0x1FBFF },
	{ 0x1FC00, 0x1FCFF }, { 0x1FD00, 0x1FDFF }, { 0x1FE00, 0x1FEFF },
	{ 0x1FF00, 0x1FFFF }, { 0xE0067, 0xE007F },
};

// True for a plain digit, '#' or '*' as well; a caller that needs a real emoji has to rule out
// asciiEmojiBaseCodes itself, as isContainsEmoji() does.
bool isEmojiChar(std::uint32_t code) {
	if (code < 32 || code > kLastCodePoint) {
		return false;
	} else if (code < 128) {
		return asciiEmojiBaseCodes.count(code) != 0;
	}
	return emojiAffixCodes.count(code)
		|| singleBaseEmojiCodes.count(code)
		|| InRanges(emojiRanges, code);
}

TextMeasureContext::TextMeasureContext(Graphics::Item::Font &font)
: _font(font)
, _textFont(font.font())
, _textMetrics(_textFont)
, _emojiFont([&] {
	auto result = _textFont;
	result.setFamily("Noto Emoji");
	// In vertical text measureUnspaced() adds the letter spacing along the line, and a cluster's
	// width lies across it, where spacing must not count.
	if (font.direction() == Graphics::Item::TextVertical) {
		result.setLetterSpacing(QFont::AbsoluteSpacing, 0.);
	}
	return result;
}())
, _emojiMetrics(_emojiFont) {
}

ContentMetrics TextMeasureContext::measureContent(const QString &text) {
	auto result = ContentMetrics();
	const auto lineSpacing = _textMetrics.lineSpacing();
	if (text.isEmpty()) {
		result.height = lineSpacing;
		return result;
	}
	const auto box = _textMetrics.boundingRect(text).height();
	if (TextUtil::isContainsEmoji(text)) {
		result.height = std::max({
			_emojiMetrics.lineSpacing(),
			lineSpacing,
			box });
		auto emoji = false;
		const auto pieces = TextUtil::splitToCharacters(text, emoji);
		result.count = pieces.size();
		for (const auto &piece : pieces) {
			const auto width = measureClusterWidth(piece);
			result.width += width;
			result.maxCharWidth = std::max(result.maxCharWidth, width);
		}
	} else {
		result.height = std::max(lineSpacing, box);
		result.count = text.size();
		result.width = _textMetrics.horizontalAdvance(text);
		for (const auto ch : text) {
			result.maxCharWidth = std::max(
				result.maxCharWidth,
				_textMetrics.horizontalAdvance(ch));
		}
	}
	return result;
}

double TextMeasureContext::measureClusterWidth(const QString &cluster) {
	if (cluster.isEmpty()) {
		return 0.;
	}
	const auto cached = _clusterWidths.constFind(cluster);
	if (cached != _clusterWidths.cend()) {
		return *cached;
	}
	const auto result = TextUtil::isContainsEmoji(cluster)
		? TextUtil::paintMeasureEmojiWidth(cluster, _emojiFont)
		: _textMetrics.horizontalAdvance(cluster);
	_clusterWidths.insert(cluster, result);
	return result;
}

QSizeF TextMeasureContext::measureText(const QString &text, bool lastLine) {
	const auto size = measureUnspaced(text);
	// Row spacing belongs between lines, so the last one goes without: two lines of 20 at spacing
	// 1.5 take 30 + 20 = 50.
	const auto spacing = lastLine ? 1. : _font.rowSpacing();
	return QSizeF(size.width(), spacing * size.height());
}

QSizeF TextMeasureContext::measureUnspaced(const QString &text) {
	const auto metrics = measureContent(text);
	const auto factor = _font.spacingFactor();
	const auto italic = _font.isItalic();
	if (_font.direction() == Graphics::Item::TextVertical) {
		const auto along = metrics.count
			* (metrics.height + _font.font().letterSpacing());
		const auto across = italic
			? metrics.maxCharWidth * (1. + factor)
			: metrics.maxCharWidth;
		return QSizeF(along, across);
	}
	const auto along = italic
		? (metrics.width + factor * metrics.height)
		: metrics.width;
	return QSizeF(along, metrics.height);
}

// Row spacing and alignment are left out: the line breaks and the unspaced sizes do not depend on
// them, so changing them keeps the cached results.
TextLayoutKey TextLayoutKey::Of(
		const Graphics::Item::Font &font,
		double maxWidth) {
	auto result = TextLayoutKey();
	result.font = font.font();
	result.direction = int(font.direction());
	result.wordWrap = font.wordWrap();
	result.italic = font.isItalic();
	result.spacingFactor = font.spacingFactor();
	result.maxWidth = maxWidth;
	return result;
}

bool TextUtil::isContainsEmoji(const QString &text) {
	for (auto i = 0; i < text.size();) {
		const auto point = ReadCodePoint(text, i);
		if (isEmojiChar(point.code)) {
			// A digit counts just with the keycap mark right behind it; in a digit, selector,
			// keycap sequence the selector itself is what answers true.
			if (!asciiEmojiBaseCodes.count(point.code)) {
				return true;
			} else if (i + 1 < text.size()
				&& text[i + 1].unicode() == kKeycap) {
				return true;
			}
		}
		i += point.length;
	}
	return false;
}

bool TextUtil::isEmojiModifierChar(std::uint32_t code) {
	return kDiscreteModifierCodes.count(code)
		|| InRanges(kModifierRanges, code);
}

// hasEmoji is set but not cleared here, so the caller starts it at false. Joining the result gives
// back the input.
QStringList TextUtil::splitToCharacters(const QString &text, bool &hasEmoji) {
	auto result = QStringList();
	result.reserve(std::min(text.size(), text.size() / 2 + 1));
	for (auto i = 0; i < text.size();) {
		const auto first = ReadCodePoint(text, i);
		if (!isEmojiChar(first.code)) {
			result.push_back(text.mid(i, first.length));
			i += first.length;
			continue;
		}
		const auto ascii = asciiEmojiBaseCodes.count(first.code) != 0;
		auto emoji = !ascii;
		auto afterJoiner = false;
		auto end = i + first.length;
		while (end < text.size()) {
			const auto next = ReadCodePoint(text, end);
			if (!isEmojiChar(next.code)
				|| asciiEmojiBaseCodes.count(next.code)) {
				break;
			} else if (ascii) {
				// A digit takes a selector and a keycap into its cluster and nothing else: a digit
				// directly before a smiley stays apart from it.
				if (next.code == kKeycap
					|| next.code == kTextSelector
					|| next.code == kEmojiSelector) {
					emoji = true;
				} else {
					emoji = false;
					break;
				}
			} else if (isEmojiModifierChar(next.code)
				|| next.code == kTextSelector
				|| next.code == kEmojiSelector
				|| next.code == kZeroWidthNonJoiner) {
				afterJoiner = false;
			} else if (next.code == kZeroWidthJoiner) {
				// A joiner admits one further emoji: two plain emoji around a joiner form one
				// cluster, two side by side form two. A modifier uses the joiner up as well.
				afterJoiner = true;
			} else if (afterJoiner) {
				afterJoiner = false;
			} else {
				break;
			}
			end += next.length;
		}
		result.push_back(text.mid(i, end - i));
		if (emoji) {
			hasEmoji = true;
		}
		i = end;
	}
	return result;
}

bool TextUtil::hasInvalidHex(const QString &text) {
	// An empty string counts as invalid. The characters alone are checked, so a single "F" passes;
	// an even length is up to the caller.
	if (text.isEmpty()) {
		return true;
	}
	static const auto expression = QRegularExpression("^[0-9a-fA-F]*$");
	auto validator = QRegularExpressionValidator(expression);
	auto copy = text;
	auto position = 0;
	return validator.validate(copy, position) != QValidator::Acceptable;
}

double TextUtil::paintMeasureEmojiWidth(
		const QString &cluster,
		const QFont &font) {
	if (cluster.isEmpty()) {
		return 0.;
	}
	auto layout = QTextLayout(
		cluster.normalized(QString::NormalizationForm_C),
		font);
	auto option = QTextOption();
	option.setAlignment(Qt::AlignLeft);
	layout.setTextOption(option);
	layout.beginLayout();
	auto line = layout.createLine();
	if (!line.isValid()) {
		// Each beginLayout() needs its endLayout(), also on this early way out.
		layout.endLayout();
		return 0.;
	}
	// No width limit: the whole cluster stays on the line.
	line.setLineWidth(std::numeric_limits<int>::max() / 256.);
	line.setPosition(QPointF());
	const auto result = line.naturalTextWidth();
	layout.endLayout();
	return result;
}

QSizeF TextUtil::paintMeasureTextSize(
		const QString &text,
		Graphics::Item::Font &font,
		bool lastLine) {
	auto context = TextMeasureContext(font);
	return context.measureText(text, lastLine);
}

QSizeF TextUtil::paintMeasureTextSize(
		const QStringList &lines,
		Graphics::Item::Font &font) {
	auto context = TextMeasureContext(font);
	auto along = 0.;
	auto across = 0.;
	for (auto i = 0; i != lines.size(); ++i) {
		const auto size = context.measureText(lines[i], i + 1 == lines.size());
		along = std::max(along, size.width());
		across += size.height();
	}
	return QSizeF(along, across);
}

QStringList TextUtil::autoSplitText(
		const QString &text,
		double maxWidth,
		Graphics::Item::Font &font) {
	const auto paragraphs = SplitParagraphs(text);
	if (maxWidth <= 0.) {
		return paragraphs;
	}
	auto context = TextMeasureContext(font);
	auto result = QStringList();
	auto wrapper = Wrapper(context, maxWidth);
	for (const auto &paragraph : paragraphs) {
		wrapper.paragraph(paragraph, result);
	}
	return result;
}

QStringList TextSplitCache::split(
		const QString &text,
		double maxWidth,
		Graphics::Item::Font &font) {
	if (maxWidth <= 0.) {
		return SplitParagraphs(text);
	}
	auto normalized = text;
	if (normalized.contains('\r')) {
		normalized.replace("\r\n", "\n").replace('\r', '\n');
	}
	const auto key = TextLayoutKey::Of(font, maxWidth);
	const auto sharing = Sharing::Current();
	const auto shared = sharing ? sharing->find(key, normalized) : nullptr;
	const auto found = std::find_if(
		_entries.begin(),
		_entries.end(),
		[&](const Entry &entry) { return entry.key == key; });
	auto entry = Entry{ key, QString(), {}, QStringList() };
	if (found != _entries.end()) {
		// Taken out and put back at the end, so the entries stand in order of use and the first is
		// the one to drop.
		entry = std::move(*found);
		_entries.erase(found);
	} else if (_entries.size() >= kSplitCacheEntries) {
		_entries.erase(_entries.begin());
	}
	if (shared) {
		_entries.push_back(*shared);
		return shared->lines;
	}
	const auto was = entry.text.constData();
	const auto now = normalized.constData();
	const auto oldSize = int(entry.text.size());
	const auto newSize = int(normalized.size());
	const auto common = std::min(oldSize, newSize);
	auto prefix = 0;
	while (prefix != common && was[prefix] == now[prefix]) {
		++prefix;
	}
	auto suffix = 0;
	// The two runs must not overlap in the shorter text: from "aa" to "aaa" the prefix is 2 and
	// leaves 0 for the suffix.
	while (suffix != common - prefix
		&& was[oldSize - 1 - suffix] == now[newSize - 1 - suffix]) {
		++suffix;
	}
	// A new entry has an empty text too; it is told from a cached empty text by its lines, since a
	// wrapped empty text has one empty line.
	if (prefix == oldSize && oldSize == newSize && !entry.lines.isEmpty()) {
		auto result = entry.lines;
		if (sharing) {
			sharing->keep(entry);
		}
		_entries.push_back(std::move(entry));
		return result;
	}
	// Kept before: a paragraph whose text and line break lie in the common
	// start. Kept after: one whose preceding line break lies in the common
	// end.
	auto &old = entry.paragraphs;
	const auto before = std::partition_point(
		old.begin(),
		old.end(),
		[&](const Paragraph &p) { return p.start + p.length + 1 <= prefix; });
	const auto after = std::partition_point(
		before,
		old.end(),
		[&](const Paragraph &p) { return p.start < oldSize - suffix + 1; });
	const auto shift = newSize - oldSize;
	// From "aa\nbb\ncc" to "aa\nbXb\ncc" prefix and suffix are 4 each and shift is 1. The first
	// paragraph ends inside the prefix, the third starts inside the suffix, and the range 3 to 6,
	// "bXb", is wrapped again. Without any old paragraph the prefix is 0 and the whole text is
	// wrapped.
	const auto from = (before != old.end()) ? before->start : prefix;
	const auto till = (after != old.end()) ? (after->start + shift - 1) : newSize;
	auto paragraphs = std::vector<Paragraph>();
	paragraphs.reserve(old.size() + 1);
	std::move(old.begin(), before, std::back_inserter(paragraphs));
	auto context = TextMeasureContext(font);
	auto wrapper = Wrapper(context, maxWidth);
	// Runs at least once, so an empty range still gives its empty paragraph; line breaks typed
	// into the range give several.
	for (auto start = from; true;) {
		const auto end = int(normalized.indexOf('\n', start));
		const auto stop = (end < 0 || end > till) ? till : end;
		auto paragraph = Paragraph{ start, stop - start, QStringList() };
		wrapper.paragraph(
			normalized.mid(start, stop - start),
			paragraph.lines);
		paragraphs.push_back(std::move(paragraph));
		if (stop >= till) {
			break;
		}
		start = stop + 1;
	}
	for (auto i = after; i != old.end(); ++i) {
		i->start += shift;
		paragraphs.push_back(std::move(*i));
	}
	auto result = QStringList();
	for (const auto &paragraph : paragraphs) {
		result += paragraph.lines;
	}
	entry.text = normalized;
	entry.paragraphs = std::move(paragraphs);
	entry.lines = result;
	// Before the move below, which empties the entry.
	if (sharing) {
		sharing->keep(entry);
	}
	_entries.push_back(std::move(entry));
	return result;
}

namespace {

thread_local TextSplitCache::Sharing *CurrentSharing = nullptr;

} // namespace

// The scopes form a stack on each thread: the newest is current and the destructor brings back the
// one before. They have to end in reverse order on the thread that made them.
TextSplitCache::Sharing::Sharing()
: _outer(std::exchange(CurrentSharing, this)) {
}

TextSplitCache::Sharing::~Sharing() {
	CurrentSharing = _outer;
}

TextSplitCache::Sharing *TextSplitCache::Sharing::Current() {
	return CurrentSharing;
}

auto TextSplitCache::Sharing::find(
		const TextLayoutKey &key,
		const QString &text) const -> const Entry* {
	for (const auto &entry : _entries) {
		if (entry.key == key && entry.text == text) {
			return &entry;
		}
	}
	return nullptr;
}

// One text is kept per key, the latest. The argument must not be an element of this list, as the
// erasing would destroy it before it is copied.
void TextSplitCache::Sharing::keep(const Entry &entry) {
	const auto same = [&](const Entry &kept) {
		return kept.key == entry.key;
	};
	_entries.erase(
		std::remove_if(_entries.begin(), _entries.end(), same),
		_entries.end());
	_entries.push_back(entry);
}

void TextSplitCache::clear() {
	_entries.clear();
}

namespace {

thread_local TextMeasureCache::Sharing *CurrentMeasureSharing = nullptr;

} // namespace

TextMeasureCache::Sharing::Sharing()
: _outer(std::exchange(CurrentMeasureSharing, this)) {
}

TextMeasureCache::Sharing::~Sharing() {
	CurrentMeasureSharing = _outer;
}

TextMeasureCache::Sharing *TextMeasureCache::Sharing::Current() {
	return CurrentMeasureSharing;
}

QSizeF TextMeasureCache::Sharing::unspaced(
		const TextLayoutKey &key,
		const QString &line,
		Graphics::Item::Font &font) {
	auto entry = std::find_if(
		_entries.begin(),
		_entries.end(),
		[&](const Entry &entry) { return entry.key == key; });
	if (entry == _entries.end()) {
		_entries.push_back(Entry{ key, {} });
		entry = _entries.end() - 1;
	}
	const auto cached = entry->sizes.constFind(line);
	if (cached != entry->sizes.cend()) {
		return *cached;
	}
	const auto result = TextMeasureContext(font).measureUnspaced(line);
	entry->sizes.insert(line, result);
	return result;
}

// Needs prepare() first, as *_key is read for the shared lookup. A line found in the older map is
// copied to the current one and so outlives the next sweep.
QSizeF TextMeasureCache::unspaced(
		const QString &line,
		Graphics::Item::Font &font) {
	const auto cached = _sizes.constFind(line);
	if (cached != _sizes.cend()) {
		return *cached;
	}
	const auto known = _previous.constFind(line);
	const auto sharing = Sharing::Current();
	const auto result = (known != _previous.cend())
		? *known
		: sharing
		? sharing->unspaced(*_key, line, font)
		: TextMeasureContext(font).measureUnspaced(line);
	_sizes.insert(line, result);
	return result;
}

void TextMeasureCache::prepare(const Graphics::Item::Font &font) {
	const auto key = TextLayoutKey::Of(font);
	if (!_key || !(*_key == key)) {
		clear();
		_key = key;
	} else if (_sizes.size() > kMeasureCacheLines) {
		// Lines of texts no longer shown go; the ones measured since the
		// last sweep stay a round longer.
		_previous = std::exchange(_sizes, {});
	}
}

QSizeF TextMeasureCache::spaced(
		const QString &line,
		Graphics::Item::Font &font,
		bool lastLine) {
	const auto size = unspaced(line, font);
	const auto spacing = lastLine ? 1. : font.rowSpacing();
	return QSizeF(size.width(), spacing * size.height());
}

QSizeF TextMeasureCache::measure(
		const QString &line,
		Graphics::Item::Font &font,
		bool lastLine) {
	prepare(font);
	return spaced(line, font, lastLine);
}

QSizeF TextMeasureCache::measure(
		const QStringList &lines,
		Graphics::Item::Font &font,
		double acrossLimit) {
	prepare(font);
	auto along = 0.;
	auto across = 0.;
	for (auto i = 0; i != lines.size(); ++i) {
		const auto size = spaced(lines[i], font, i + 1 == lines.size());
		along = std::max(along, size.width());
		across += size.height();
		// A negative limit means none. Past the limit the result covers just the lines measured so
		// far: lines of 20 against 50 stop at 60, enough to tell that the text does not fit.
		if (acrossLimit >= 0. && across > acrossLimit) {
			break;
		}
	}
	return QSizeF(along, across);
}

void TextMeasureCache::clear() {
	_key = std::nullopt;
	_sizes.clear();
	_previous.clear();
}

// Counts the UTF-16 units of UTF-8 text without converting it: two bytes of "é" give 1, four bytes
// of a smiley give 2.
qsizetype TextUtil::utf16Length(std::string_view utf8) {
	auto result = qsizetype(0);
	for (const auto c : utf8) {
		const auto byte = static_cast<unsigned char>(c);
		// A continuation byte adds nothing; a four-byte lead stands for a
		// surrogate pair.
		if ((byte & 0xC0) != 0x80) {
			result += (byte >= 0xF0) ? 2 : 1;
		}
	}
	return result;
}

QString TextUtil::cutToLength(const QString &text, int length) {
	if (text.size() <= length) {
		return text;
	} else if (length > 0 && text[length - 1].isHighSurrogate()) {
		// Not between the halves of a surrogate pair: "a" and a smiley cut to 2 leave "a". A
		// negative length ends as an empty string.
		--length;
	}
	return text.left(std::max(length, 0));
}

QString TextUtil::lengthCutNotice() {
	return tr::lng_text_cut_notice(tr::now).replace(
		QStringLiteral("%1"),
		QLocale(QLocale::English).toString(kMaxTextLength));
}

QString TextUtil::lengthRefusal(qsizetype length) {
	const auto english = QLocale(QLocale::English);
	return tr::lng_text_too_long(tr::now).replace(
		QStringLiteral("%1"),
		english.toString(qint64(length))
	).replace(
		QStringLiteral("%2"),
		english.toString(kMaxTextLength));
}

bool TextUtil::isLikelyGarbledText(const QString &text) {
	if (text.isEmpty()) {
		return false;
	}
	auto controls = qsizetype(0);
	for (const auto ch : text) {
		const auto code = ch.unicode();
		// A tab counts as a control character. One in ten still passes, 10 > 10 being false; one
		// in nine does not.
		if (code < 0x20 && code != '\n' && code != '\r') {
			++controls;
		}
	}
	if (controls * 10 > text.size()) {
		return true;
	}
	// One character from U+0080 to U+00FF is enough for a match, as UTF-8 bytes read as Latin-1
	// turn into such characters; an accented Latin letter matches too.
	static const auto kLatinRange = QRegularExpression(
		QStringLiteral("[\\x80-\\xFF][\\x00-\\x7F]?"));
	return kLatinRange.match(text).hasMatch();
}

std::optional<QString> TextUtil::repairGarbledBytes(const QByteArray &bytes) {
	const auto utf8 = QTextCodec::codecForName("UTF-8");
	auto state = QTextCodec::ConverterState();
	(void)utf8->toUnicode(bytes.constData(), bytes.size(), &state);
	// Valid UTF-8 needs no repair and gives no value. remainingChars catches a sequence cut off at
	// the end, which invalidChars alone would miss.
	if (!state.invalidChars && !state.remainingChars) {
		return std::nullopt;
	}
	if (const auto gbk = QTextCodec::codecForName("GBK")) {
		return gbk->toUnicode(bytes);
	}
	// Latin-1 maps every byte to a character, so this last resort cannot fail.
	return QString::fromLatin1(bytes);
}

} // namespace Util
