/*
 * Holds the text attributes of an item behind a private Impl and tells consumers when one changes.
 * The setters that report a change compare with the present value, store, then fire, so a consumer
 * that reads back in its handler sees the new state. Changes to the QFont and to word wrap share
 * one stream; alignment, row spacing and direction have their own, so code that lays out text has
 * to follow all four. Highlight, URL and font id are stored silently. The text attribution turns
 * the model into the stored JSON object.
 */
#include "ui/text/text_font.h"

#include "rpl/event_stream.h"

namespace Graphics::Item {
namespace {

constexpr auto kDefaultFamily = "Alibaba PuHuiTi 2.0";
constexpr auto kDefaultPixelSize = 12;
constexpr auto kDefaultSpacingFactor = 0.25;
constexpr auto kBoldWeight = 75;
constexpr auto kNormalWeight = 50;
// A QFont weight from which a font counts as bold.
constexpr auto kBoldFrom = 58;
constexpr auto kDefaultAlignment = Qt::AlignHCenter | Qt::AlignVCenter;

// Sized as the pixel-size field says: a font left at the platform's point
// size would draw a stored "fontSize" 12 larger than it was laid out.
[[nodiscard]] QFont DefaultFont() {
	auto result = QFont();
	result.setFamily(kDefaultFamily);
	result.setPixelSize(kDefaultPixelSize);
	return result;
}

} // namespace

class Font::Impl final {
public:
	struct EventStreams {
		rpl::event_stream<> font;
		rpl::event_stream<Qt::Alignment> alignment;
		rpl::event_stream<double> rowSpacing;
		rpl::event_stream<TextDirection> direction;
	};

	explicit Impl(QFont font = DefaultFont()) : font(std::move(font)) {
	}

	[[nodiscard]] EventStreams &streams() {
		// Built on first use, by a subscription or by the first change that fires, so a font that
		// is never changed or watched carries none.
		if (!eventStreams) {
			eventStreams = std::make_unique<EventStreams>();
		}
		return *eventStreams;
	}
	void fontChanged() {
		streams().font.fire({});
	}

	double rowSpacing = 1.;
	QFont font;
	Qt::Alignment alignment = kDefaultAlignment;
	TextDirection direction = TextHorizontal;
	// Kept beside the QFont, whose own pixel size is -1 while it is sized in points; setFont()
	// leaves this field as it was.
	int pixelSize = kDefaultPixelSize;
	std::unique_ptr<EventStreams> eventStreams;
	double spacingFactor = kDefaultSpacingFactor;
	bool highlight = false;
	QString fontUrl;
	int fontId = 0;
	int wordWrap = 0;

};

Font::Font() : _impl(std::make_unique<Impl>()) {
}

Font::Font(const QFont &font) : Font() {
	setFont(font);
}

// The order matters: setPixelSize() also resizes the QFont, so setFont() comes after it and puts
// the source's font back as it is. A source made from a 40 pixel QFont has 12 in its field; copied
// in this order it gives 12 and 40 again, while the reverse order would shrink the font to 12.
Font::Font(const Font &other) : _impl(std::make_unique<Impl>(QFont())) {
	setBold(other.isBold());
	setItalic(other.isItalic());
	setUnderline(other.isUnderline());
	setAlignment(other.alignment());
	setRowSpacing(other.rowSpacing());
	setDirection(other.direction());
	setPixelSize(other.pixelSize());
	setFont(other.font());
	_impl->highlight = other._impl->highlight;
	_impl->fontId = other._impl->fontId;
	_impl->fontUrl = other._impl->fontUrl;
	setWeight(other.weight());
}

Font::~Font() = default;

const QFont &Font::font() const {
	return _impl->font;
}

QString Font::family() const {
	return _impl->font.family();
}

bool Font::isBold() const {
	return _impl->font.weight() >= kBoldFrom;
}

bool Font::isItalic() const {
	// Oblique counts as italic too.
	return _impl->font.style() != QFont::StyleNormal;
}

bool Font::isUnderline() const {
	return _impl->font.underline();
}

int Font::weight() const {
	return _impl->font.weight();
}

double Font::letterSpacing() const {
	return _impl->font.letterSpacing();
}

int Font::pixelSize() const {
	return _impl->pixelSize;
}

Qt::Alignment Font::alignment() const {
	return _impl->alignment;
}

double Font::rowSpacing() const {
	return _impl->rowSpacing;
}

TextDirection Font::direction() const {
	return _impl->direction;
}

double Font::spacingFactor() const {
	return _impl->spacingFactor;
}

bool Font::isHighlight() const {
	return _impl->highlight;
}

QString Font::fontUrl() const {
	return _impl->fontUrl;
}

int Font::fontId() const {
	return _impl->fontId;
}

int Font::wordWrap() const {
	return _impl->wordWrap;
}

void Font::setFont(const QFont &font) {
	if (_impl->font == font) {
		return;
	}
	_impl->font = font;
	_impl->fontChanged();
}

void Font::setFamily(const QString &family) {
	if (_impl->font.family() == family) {
		return;
	}
	_impl->font.setFamily(family);
	_impl->fontChanged();
}

// A weight of 60 already counts as bold, so setBold(true) leaves it at 60, while setBold(false)
// brings it to 50.
void Font::setBold(bool bold) {
	if (isBold() == bold) {
		return;
	}
	_impl->font.setWeight(bold ? kBoldWeight : kNormalWeight);
	_impl->fontChanged();
}

void Font::setItalic(bool italic) {
	if (isItalic() == italic) {
		return;
	}
	_impl->font.setStyle(italic ? QFont::StyleItalic : QFont::StyleNormal);
	_impl->fontChanged();
}

void Font::setUnderline(bool underline) {
	if (isUnderline() == underline) {
		return;
	}
	_impl->font.setUnderline(underline);
	_impl->fontChanged();
}

void Font::setWeight(int weight) {
	if (_impl->font.weight() == weight) {
		return;
	}
	_impl->font.setWeight(weight);
	_impl->fontChanged();
}

void Font::setPixelSize(int size) {
	// A model made from a QFont keeps the field at its default: only the
	// font's own size tells whether the value is already applied.
	if (_impl->pixelSize == size && _impl->font.pixelSize() == size) {
		return;
	}
	_impl->pixelSize = size;
	_impl->font.setPixelSize(size);
	_impl->fontChanged();
}

void Font::setLetterSpacing(double spacing) {
	if (_impl->font.letterSpacing() == spacing) {
		return;
	}
	_impl->font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
	_impl->fontChanged();
}

void Font::setAlignment(Qt::Alignment alignment) {
	if (_impl->alignment == alignment) {
		return;
	}
	_impl->alignment = alignment;
	_impl->streams().alignment.fire_copy(alignment);
}

void Font::setRowSpacing(double spacing) {
	// A NaN never equals itself, so it always counts as a change.
	if (_impl->rowSpacing == spacing) {
		return;
	}
	_impl->rowSpacing = spacing;
	_impl->streams().rowSpacing.fire_copy(spacing);
}

void Font::setDirection(TextDirection direction) {
	if (_impl->direction == direction) {
		return;
	}
	_impl->direction = direction;
	_impl->streams().direction.fire_copy(direction);
}

void Font::setHighlight(bool highlight) {
	_impl->highlight = highlight;
}

void Font::setFontUrl(const QString &url) {
	_impl->fontUrl = url;
}

void Font::setFontId(int id) {
	_impl->fontId = id;
}

void Font::setWordWrap(int wrap) {
	// Wrapping changes the line breaks as a font change does, so it is reported on the same
	// stream.
	if (_impl->wordWrap == wrap) {
		return;
	}
	_impl->wordWrap = wrap;
	_impl->fontChanged();
}

rpl::producer<> Font::fontChanges() const {
	// Subscribing may build the streams although the method is const: constness does not pass
	// through the unique_ptr.
	return _impl->streams().font.events();
}

rpl::producer<Qt::Alignment> Font::alignmentChanges() const {
	return _impl->streams().alignment.events();
}

rpl::producer<double> Font::rowSpacingChanges() const {
	return _impl->streams().rowSpacing.events();
}

rpl::producer<TextDirection> Font::directionChanges() const {
	return _impl->streams().direction.events();
}

// The size comes from the pixel-size field and not from the QFont, and bold is stored as a yes or
// no, so the exact weight is not written. Neither are the spacing factor and the word-wrap flag.
json11::Json::object Font::textAttribution() const {
	const auto &font = _impl->font;
	return json11::Json::object{
		{ "isBold", isBold() },
		{ "isItalic", isItalic() },
		{ "alignment", AlignmentToJson(_impl->alignment) },
		{ "letterSpaces", double(font.letterSpacing()) },
		{ "lineSpacing", _impl->rowSpacing },
		{ "fontSize", _impl->pixelSize },
		{ "direct", int(_impl->direction) },
		{ "fontId", _impl->fontId },
		{ "fontName", font.family().toStdString() },
		{ "fontUrl", _impl->fontUrl.toStdString() },
		{ "isUnderLine", font.underline() },
		{ "isHighlight", _impl->highlight },
	};
}

int Font::AlignmentToJson(Qt::Alignment alignment) {
	// The whole flag value is compared, so a bare horizontal flag matches and a combination does
	// not: AlignRight gives 2, AlignRight with AlignVCenter gives 1. AlignmentFromJson() returns
	// bare flags for 0, 2 and 3, so these come back to the same number.
	switch (int(alignment)) {
	case Qt::AlignLeft: return 0;
	case Qt::AlignJustify: return 3;
	case Qt::AlignRight: return 2;
	}
	return 1;
}

Qt::Alignment Font::AlignmentFromJson(int value) {
	switch (value) {
	case 0: return Qt::AlignLeft;
	case 2: return Qt::AlignRight;
	case 3: return Qt::AlignJustify;
	}
	// An unknown number reads as centred, and would be written back as 1.
	return kDefaultAlignment;
}

} // namespace Graphics::Item
