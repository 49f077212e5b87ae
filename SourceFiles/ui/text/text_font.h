#pragma once

#include "base/json.h"
#include "rpl/producer.h"

#include <QtGui/QFont>

#include <memory>

namespace Graphics::Item {

// How the lines of a text run: along the width, or turned so that the
// characters of each line stand a quarter turn anticlockwise.
enum TextDirection : int {
	TextHorizontal = 0,
	TextVertical = 1,
};

// The font of the items that show text: a QFont with the attributes a
// QFont lacks here (alignment, direction, row spacing, highlight, the
// remote font), each change reported on a stream. Also a plain measuring
// font for the text wrapping.
class Font final {
public:
	Font();
	explicit Font(const QFont &font);
	// A copy takes the values but not the consumers; the spacing factor
	// and the word-wrap flag start at their defaults.
	Font(const Font &other);
	Font &operator=(const Font &other) = delete;
	~Font();

	[[nodiscard]] const QFont &font() const;
	[[nodiscard]] QString family() const;
	[[nodiscard]] bool isBold() const;
	[[nodiscard]] bool isItalic() const;
	[[nodiscard]] bool isUnderline() const;
	[[nodiscard]] int weight() const;
	[[nodiscard]] double letterSpacing() const;
	[[nodiscard]] int pixelSize() const;
	[[nodiscard]] Qt::Alignment alignment() const;
	[[nodiscard]] double rowSpacing() const;
	[[nodiscard]] TextDirection direction() const;
	[[nodiscard]] double spacingFactor() const;
	[[nodiscard]] bool isHighlight() const;
	[[nodiscard]] QString fontUrl() const;
	[[nodiscard]] int fontId() const;
	[[nodiscard]] int wordWrap() const;

	// Each setter does nothing for the present value; otherwise it stores
	// the value and fires its stream.
	void setFont(const QFont &font);
	void setFamily(const QString &family);
	void setBold(bool bold);
	void setItalic(bool italic);
	void setUnderline(bool underline);
	void setWeight(int weight);
	void setPixelSize(int size);
	void setLetterSpacing(double spacing);
	void setAlignment(Qt::Alignment alignment);
	void setRowSpacing(double spacing);
	void setDirection(TextDirection direction);
	void setHighlight(bool highlight);
	void setFontUrl(const QString &url);
	void setFontId(int id);
	void setWordWrap(int wrap);

	[[nodiscard]] rpl::producer<> fontChanges() const;
	[[nodiscard]] rpl::producer<Qt::Alignment> alignmentChanges() const;
	[[nodiscard]] rpl::producer<double> rowSpacingChanges() const;
	[[nodiscard]] rpl::producer<TextDirection> directionChanges() const;

	// The "textAttribution" object of the item document.
	[[nodiscard]] json11::Json::object textAttribution() const;

	// The stored "alignment" number and back: left 0, centre 1, right 2,
	// justify 3.
	[[nodiscard]] static int AlignmentToJson(Qt::Alignment alignment);
	[[nodiscard]] static Qt::Alignment AlignmentFromJson(int value);

	class Impl;

private:
	const std::unique_ptr<Impl> _impl;

};

} // namespace Graphics::Item
