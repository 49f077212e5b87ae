#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QSizeF>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QFont>
#include <QtGui/QFontMetricsF>

#include <cstdint>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

namespace Graphics::Item {
class Font;
} // namespace Graphics::Item

namespace Util {

// The most UTF-16 units one text of a label may hold, wherever it comes
// from: an element's text, a code's content, a table cell, a workbook
// cell. A hundred times what a label can show, and short enough that
// laying it out and editing it stays quick.
inline constexpr auto kMaxTextLength = 100'000;

struct Range {
	std::uint32_t first = 0;
	std::uint32_t last = 0;
};

// ASCII characters that are emoji only before a variation selector or
// the keycap mark.
extern const std::set<std::uint32_t> asciiEmojiBaseCodes;
// Joiners, selectors, skin tones, hair styles, gender signs and tags.
extern const std::set<std::uint32_t> emojiAffixCodes;
extern const std::set<std::uint32_t> singleBaseEmojiCodes;
// Ascending by first code point; some ranges lie inside others.
extern const std::vector<Range> emojiRanges;

[[nodiscard]] bool isEmojiChar(std::uint32_t code);

// One unit of wrapping: a word, a space, a Han character, a character or
// an emoji cluster, measured once.
struct WrapToken {
	QString text;
	double width = 0.;
};

struct ContentMetrics {
	double width = 0.;
	double maxCharWidth = 0.;
	double height = 0.;
	// UTF-16 units, or user-visible characters when the text has emoji.
	int count = 0;
};

// The fonts and a width cache of one measuring job over a font model.
class TextMeasureContext final {
public:
	explicit TextMeasureContext(Graphics::Item::Font &font);

	[[nodiscard]] ContentMetrics measureContent(const QString &text);
	[[nodiscard]] double measureClusterWidth(const QString &cluster);
	// Along the line first, across it second; the last line of a block
	// takes no row spacing.
	[[nodiscard]] QSizeF measureText(const QString &text, bool lastLine);
	// measureText() before the row spacing scales the size across.
	[[nodiscard]] QSizeF measureUnspaced(const QString &text);

	[[nodiscard]] Graphics::Item::Font &font() const {
		return _font;
	}
	[[nodiscard]] const QFontMetricsF &textMetrics() const {
		return _textMetrics;
	}
	[[nodiscard]] const QFontMetricsF &emojiMetrics() const {
		return _emojiMetrics;
	}

private:
	Graphics::Item::Font &_font;
	QFont _textFont;
	QFontMetricsF _textMetrics;
	QFont _emojiFont;
	QFontMetricsF _emojiMetrics;
	QHash<QString, double> _clusterWidths;

};

// What the wrapping and the measures of lines depend on in a font model.
struct TextLayoutKey {
	QFont font;
	int direction = 0;
	int wordWrap = 0;
	bool italic = false;
	double spacingFactor = 0.;
	double maxWidth = 0.;

	[[nodiscard]] static TextLayoutKey Of(
		const Graphics::Item::Font &font,
		double maxWidth = 0.);
	friend inline bool operator==(
			const TextLayoutKey &a,
			const TextLayoutKey &b) {
		return (a.font == b.font)
			&& (a.direction == b.direction)
			&& (a.wordWrap == b.wordWrap)
			&& (a.italic == b.italic)
			&& (a.spacingFactor == b.spacingFactor)
			&& (a.maxWidth == b.maxWidth);
	}
};

// The wrapped lines of the last text split, for the last two fonts and
// widths: the next text wraps again only the paragraphs that differ from
// it, found from the common start and end of the two texts. The lines
// equal those of autoSplitText().
class TextSplitCache final {
	struct Entry;

public:
	[[nodiscard]] QStringList split(
		const QString &text,
		double maxWidth,
		Graphics::Item::Font &font);
	void clear();

	// While one lives on this thread, a text that one cache split is not
	// split again by another for the same font and width: one content
	// box writes its text into many items that lay it out alike. Lives
	// for one change only, so no font change can pass unseen.
	class Sharing final {
	public:
		Sharing();
		~Sharing();
		Sharing(const Sharing&) = delete;
		Sharing &operator=(const Sharing&) = delete;

	private:
		friend class TextSplitCache;

		[[nodiscard]] static Sharing *Current();
		[[nodiscard]] const Entry *find(
			const TextLayoutKey &key,
			const QString &text) const;
		void keep(const Entry &entry);

		Sharing *_outer = nullptr;
		std::vector<Entry> _entries;

	};

private:
	struct Paragraph {
		int start = 0;
		int length = 0;
		QStringList lines;
	};
	struct Entry {
		TextLayoutKey key;
		// With line breaks as '\n' only.
		QString text;
		std::vector<Paragraph> paragraphs;
		QStringList lines;
	};

	std::vector<Entry> _entries;

};

// The sizes of single lines as paintMeasureTextSize() gives them, kept by
// their text for the last font: a text edited in one place measures only
// its changed lines again.
class TextMeasureCache final {
public:
	[[nodiscard]] QSizeF measure(
		const QString &line,
		Graphics::Item::Font &font,
		bool lastLine);
	// As paintMeasureTextSize() of the lines; the sum across stops once it
	// is beyond `acrossLimit`.
	[[nodiscard]] QSizeF measure(
		const QStringList &lines,
		Graphics::Item::Font &font,
		double acrossLimit = -1.);
	void clear();

	// While one lives on this thread, a line that one cache measured is
	// not measured again by another for the same font: a document read
	// measures its texts of one font and content once. Lives for one
	// read or change only, so no font change can pass unseen.
	class Sharing final {
	public:
		Sharing();
		~Sharing();
		Sharing(const Sharing&) = delete;
		Sharing &operator=(const Sharing&) = delete;

	private:
		friend class TextMeasureCache;

		[[nodiscard]] static Sharing *Current();
		[[nodiscard]] QSizeF unspaced(
			const TextLayoutKey &key,
			const QString &line,
			Graphics::Item::Font &font);

		struct Entry {
			TextLayoutKey key;
			QHash<QString, QSizeF> sizes;
		};

		Sharing *_outer = nullptr;
		std::vector<Entry> _entries;

	};

private:
	void prepare(const Graphics::Item::Font &font);
	[[nodiscard]] QSizeF unspaced(
		const QString &line,
		Graphics::Item::Font &font);
	[[nodiscard]] QSizeF spaced(
		const QString &line,
		Graphics::Item::Font &font,
		bool lastLine);

	std::optional<TextLayoutKey> _key;
	QHash<QString, QSizeF> _sizes;
	QHash<QString, QSizeF> _previous;

};

// Where label text breaks into lines and how large the lines are; the one
// place that cuts text into user-visible characters.
class TextUtil final {
public:
	[[nodiscard]] static bool isContainsEmoji(const QString &text);
	[[nodiscard]] static bool isEmojiModifierChar(std::uint32_t code);
	// Sets `hasEmoji` when a piece is an emoji cluster; never clears it.
	[[nodiscard]] static QStringList splitToCharacters(
		const QString &text,
		bool &hasEmoji);
	[[nodiscard]] static bool hasInvalidHex(const QString &text);

	// The UTF-16 length of UTF-8 text, counted without converting it.
	[[nodiscard]] static qsizetype utf16Length(std::string_view utf8);
	// The first `length` units of the text, one fewer when the last of
	// them would split a surrogate pair.
	[[nodiscard]] static QString cutToLength(
		const QString &text,
		int length = kMaxTextLength);
	// What the user is told when a text was cut to kMaxTextLength, and
	// when something holding a text of `length` units was refused.
	[[nodiscard]] static QString lengthCutNotice();
	[[nodiscard]] static QString lengthRefusal(qsizetype length);

	// A decoded text that was probably read in the wrong character set:
	// more than one in ten units are control characters other than line
	// breaks, or it holds a character from U+0080 to U+00FF.
	[[nodiscard]] static bool isLikelyGarbledText(const QString &text);
	// The text of raw symbol bytes that were not valid UTF-8: GBK, or
	// Latin-1 where no GBK codec is available. Valid UTF-8 bytes give
	// std::nullopt: their text needs no repair.
	[[nodiscard]] static std::optional<QString> repairGarbledBytes(
		const QByteArray &bytes);

	[[nodiscard]] static double paintMeasureEmojiWidth(
		const QString &cluster,
		const QFont &font);
	[[nodiscard]] static QSizeF paintMeasureTextSize(
		const QString &text,
		Graphics::Item::Font &font,
		bool lastLine);
	[[nodiscard]] static QSizeF paintMeasureTextSize(
		const QStringList &lines,
		Graphics::Item::Font &font);

	// The lines of a text at a maximum width in pixels.
	[[nodiscard]] static QStringList autoSplitText(
		const QString &text,
		double maxWidth,
		Graphics::Item::Font &font);

};

} // namespace Util
