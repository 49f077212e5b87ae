#include "Graphics/items/item_bar_code.h"

#include "Graphics/items/item_document_kinds.h"
#include "Graphics/items/item_dot_frame.h"
#include "Graphics/items/item_editor_context.h"
#include "Graphics/items/item_font.h"
#include "Util/code_symbol.h"
#include "rpl/with_next.h"
#include "styles/palette.h"
#include "styles/style_Graphics.h"
#include "ui/style/style_core_scale.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtSvg/QSvgRenderer>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace Graphics::Item {
namespace {

constexpr auto kNewPixelSize = 22;
constexpr auto kMaxPixelSize = 1000;
// Text band: the tight height of the text plus this many units.
constexpr auto kTextGap = 5.;
// The underline of justified text sits this many pixels below the
// baseline, at 100 % interface scale.
constexpr auto kUnderlineOffset = 3;
constexpr auto kErrorIconShare = 0.4;

// The drawings an invalid code shows instead of its symbol, shared by
// every code: a drawing keeps its state while it renders, so pages drawn
// on several threads take turns.
struct ErrorDrawings {
	ErrorDrawings()
	: icon(QString(":/Graphics/barcode_error_icon.svg"))
	, background(QString(":/Graphics/barcode_gray.svg"))
	, iconSize(icon.defaultSize()) {
	}

	// The last sizes drawn of each, within a memory budget: a canvas
	// repaints its invalid codes at the same few sizes, and rendering the
	// drawings is most of their paint.
	struct Drawn {
		const QSvgRenderer *renderer = nullptr;
		QSize size;
		QImage image;
	};
	static constexpr auto kDrawnLimit = 16;
	static constexpr auto kDrawnBytes = qsizetype(8 * 1024 * 1024);

	[[nodiscard]] QImage draw(QSvgRenderer &renderer, QSize size) {
		const auto guard = std::lock_guard(lock);
		const auto i = std::find_if(drawn.begin(), drawn.end(), [&](
				const Drawn &entry) {
			return (entry.renderer == &renderer) && (entry.size == size);
		});
		if (i != drawn.end()) {
			std::rotate(drawn.begin(), i, i + 1);
			return drawn.front().image;
		}
		auto image = QImage(size, QImage::Format_ARGB32_Premultiplied);
		image.fill(Qt::transparent);
		auto q = QPainter(&image);
		q.setRenderHint(QPainter::Antialiasing);
		renderer.render(&q);
		q.end();
		drawn.insert(drawn.begin(), { &renderer, size, image });
		auto bytes = qsizetype(0);
		auto keep = std::size_t(0);
		while (keep != drawn.size() && keep != kDrawnLimit) {
			bytes += drawn[keep].image.sizeInBytes();
			if (bytes > kDrawnBytes) {
				break;
			}
			++keep;
		}
		drawn.erase(drawn.begin() + keep, drawn.end());
		return image;
	}

	std::mutex lock;
	QSvgRenderer icon;
	QSvgRenderer background;
	const QSize iconSize;
	std::vector<Drawn> drawn;
};

[[nodiscard]] ErrorDrawings &Errors() {
	static ErrorDrawings result;
	return result;
}
constexpr auto kInvalidSample = "123456789";
constexpr auto kMaxSide = Util::CodeSymbol::kMaxSide;

// Text alignment as the item keeps it.
constexpr auto kAlignCenter = Qt::AlignHCenter | Qt::AlignVCenter;

// The module grid of the EAN/UPC text: the total of modules over the
// quiet zones and the symbol, the share of the image height taken by the
// guard bars' extension, and the modules of the two quiet zones.
struct EanUpcGrid {
	int total = 0;
	double guard = 0.;
	int lead = 0;
	int trail = 0;
};

[[nodiscard]] EanUpcGrid GridOf(BarCodeType type) {
	switch (type) {
	case Ean8: return { 81, 5. / 60.24, 7, 7 };
	case Ean13: return { 113, 5. / 74.24, 11, 7 };
	case UpcA: return { 113, 5. / 74.24, 9, 9 };
	case UpcE: return { 67, 5. / 74.24, 9, 7 };
	default: return {};
	}
}

// The dots of the label beyond `box` on each side along the item's x
// axis, `space` dots across the box.
[[nodiscard]] DotRoom RoomAround(
		const QRectF &box,
		const QRectF &label,
		QSize space) {
	if (label.isEmpty() || box.width() <= 0. || space.width() < 1) {
		return {};
	}
	const auto dots = space.width() / box.width();
	const auto side = [&](double units) {
		return std::max(int(std::floor(units * dots)), 0);
	};
	return {
		side(box.left() - label.left()),
		side(label.right() - box.right()),
	};
}

[[nodiscard]] Qt::Alignment AlignmentOf(BarCodeTextAlign align) {
	switch (align) {
	case BarCodeTextAlign::Justify: return Qt::AlignJustify;
	case BarCodeTextAlign::Left: return Qt::AlignLeft;
	case BarCodeTextAlign::Right: return Qt::AlignRight;
	case BarCodeTextAlign::Center: break;
	}
	return kAlignCenter;
}

[[nodiscard]] BarCodeTextAlign StoredAlignOf(Qt::Alignment alignment) {
	switch (int(alignment)) {
	case Qt::AlignJustify: return BarCodeTextAlign::Justify;
	case Qt::AlignLeft: return BarCodeTextAlign::Left;
	case Qt::AlignRight: return BarCodeTextAlign::Right;
	}
	return BarCodeTextAlign::Center;
}

[[nodiscard]] double TightHeight(const QFont &font, const QString &text) {
	return QFontMetricsF(font).tightBoundingRect(text).height();
}

[[nodiscard]] double Border() {
	return ElementContentMargin();
}

[[nodiscard]] int HalfBorder() {
	return ElementHalfMargin();
}

// What the item rect adds to the content height: the border, or with a
// bound item's marker half of border and marker together.
[[nodiscard]] double HeightAllowance(bool bound) {
	return bound
		? double((int(Border()) + int(ElementTabHeight())) / 2)
		: Border();
}

// A rect with its edges rounded to whole units.
[[nodiscard]] QRect RoundedEdges(const QRectF &rect) {
	const auto left = int(std::lround(rect.left()));
	const auto top = int(std::lround(rect.top()));
	const auto right = int(std::lround(rect.right()));
	const auto bottom = int(std::lround(rect.bottom()));
	return QRect(left, top, right - left, bottom - top);
}

} // namespace

class BarCode::Impl final {
public:
	Impl();

	void revalidate();
	[[nodiscard]] QString createCodeText() const;
	[[nodiscard]] const Util::CodeSymbol &symbol();
	// Encodes and draws the symbol at `size`; an empty size clears the
	// picture. While held, only the last request is kept, for the
	// release: a read or a new text sets size, type and text in turn and
	// the symbol is made once, for what they end at.
	void renderSymbol(QSize size);
	void holdRendering();
	void releaseRendering();
	// The picture of the symbol at the size last asked. It is stretched
	// to that size when first looked at: a printed page draws the symbol
	// in whole dots and looks only whether there is one.
	[[nodiscard]] const QImage &image();
	[[nodiscard]] bool hasImage() const {
		return !_image.isNull();
	}

	bool invalid = false;
	BarCodeType codeType = Code128;
	int textPos = BarCodeTextBelow;
	QString codeText = kInvalidSample;
	Font font;
	Qt::Alignment textAlign = kAlignCenter;
	bool padShort = true;

	// Stands for the font's change stream where the content or the
	// symbology changed: both re-render.
	rpl::event_stream<> refreshes;

	struct TextMeasure {
		double tightHeight = 0.;
		int advance = 0;
	};
	// The text's tight height and advance in the font, kept for the last
	// pair asked: one text is measured again at every size check, and
	// each measure takes the font database's lock, for which pages drawn
	// on several threads wait on one another.
	[[nodiscard]] const TextMeasure &measure(
		const QFont &font,
		const QString &text);

private:
	// The last encode and what it was made of: a new size or new text
	// attributes only render it again.
	Util::CodeSymbol _symbol;
	BarCodeType _symbolType = Code128;
	QString _symbolInput;
	bool _encoded = false;
	int _renderHolds = 0;
	std::optional<QSize> _pendingRender;
	QImage _image;
	std::optional<QSize> _stretchTo;
	QFont _measuredFont;
	QString _measuredText;
	std::optional<TextMeasure> _measure;

};

// Holds the symbol's drawing for a scope.
class BarCodeRenderHold final {
public:
	explicit BarCodeRenderHold(BarCode::Impl &impl) : _impl(impl) {
		_impl.holdRendering();
	}
	~BarCodeRenderHold() {
		_impl.releaseRendering();
	}

private:
	BarCode::Impl &_impl;

};

BarCode::Impl::Impl() {
	font.setPixelSize(kNewPixelSize);
}

void BarCode::Impl::revalidate() {
	invalid = codeText.isEmpty()
		|| !Util::CodeUtil::deriveBarcode(codeText, codeType, padShort);
}

QString BarCode::Impl::createCodeText() const {
	auto display = QString();
	return Util::CodeUtil::deriveBarcode(codeText, codeType, padShort, &display)
		? display
		: codeText;
}

const Util::CodeSymbol &BarCode::Impl::symbol() {
	const auto input = Util::CodeSymbol::barcodeInput(
		codeType,
		codeText,
		padShort);
	if (!_encoded || _symbolType != codeType || _symbolInput != input) {
		_symbol = Util::CodeSymbol::encodeBarcode(codeType, input);
		_symbolType = codeType;
		_symbolInput = input;
		_encoded = true;
	}
	return _symbol;
}

void BarCode::Impl::renderSymbol(QSize size) {
	if (_renderHolds > 0) {
		_pendingRender = size;
		return;
	}
	_stretchTo = std::nullopt;
	if (size.isEmpty()) {
		_image = QImage();
		return;
	}
	const auto &encoded = symbol();
	if (encoded.failed()) {
		_image = QImage();
		return;
	}
	const auto W = size.width();
	_image = encoded.render(QSize(W, encoded.heightForWidth(W)));
	if (!_image.isNull() && _image.size() != size) {
		_stretchTo = size;
	}
}

const QImage &BarCode::Impl::image() {
	if (const auto size = std::exchange(_stretchTo, std::nullopt)) {
		_image = _image.scaled(
			*size,
			Qt::IgnoreAspectRatio,
			Qt::FastTransformation);
	}
	return _image;
}

void BarCode::Impl::holdRendering() {
	++_renderHolds;
}

void BarCode::Impl::releaseRendering() {
	if (--_renderHolds == 0 && _pendingRender) {
		const auto size = *std::exchange(_pendingRender, std::nullopt);
		renderSymbol(size);
	}
}

auto BarCode::Impl::measure(const QFont &font, const QString &text)
-> const TextMeasure & {
	if (!_measure || text != _measuredText || font != _measuredFont) {
		_measuredFont = font;
		_measuredText = text;
		_measure = TextMeasure{
			TightHeight(font, text),
			QFontMetrics(font).horizontalAdvance(text),
		};
	}
	return *_measure;
}

BarCodeType barCodeTypeFromStr(const std::string &name) {
	return BarCodeTypeFromName(name).value_or(Code128);
}

QList<EanUpcHriChunk> eanUpcHriChunks(BarCodeType type, const QString &text) {
	struct Piece {
		int from = 0; // first character, 0-based
		int count = 0;
		double start = 0.;
		double end = 0.;
		int align = 4;
	};
	const auto pieces = [&]() -> std::vector<Piece> {
		switch (type) {
		case Ean8: return {
			{ 0, 4, 10., 38., 4 },
			{ 4, 4, 43., 71., 4 },
		};
		case Ean13: return {
			{ 0, 1, 0., 11., 2 },
			{ 1, 6, 14., 56., 4 },
			{ 7, 6, 61., 103., 4 },
		};
		case UpcA: return {
			{ 0, 1, 0., 9., 2 },
			{ 1, 5, 19., 54., 4 },
			{ 6, 5, 59., 94., 4 },
			{ 11, 1, 104., 113., 1 },
		};
		case UpcE: return {
			{ 0, 1, 0., 9., 2 },
			{ 1, 6, 12., 54., 4 },
			{ 7, 1, 60., 67., 1 },
		};
		default: return {};
		}
	}();
	auto result = QList<EanUpcHriChunk>();
	if (pieces.empty()) {
		return result;
	}
	const auto &last = pieces.back();
	if (text.size() < last.from + last.count) {
		return result;
	}
	for (const auto &piece : pieces) {
		result.push_back({
			text.mid(piece.from, piece.count),
			piece.start,
			piece.end,
			piece.align,
		});
	}
	return result;
}

QRect barCodeErrorIconRect(const QRectF &paint, QSizeF icon) {
	if (icon.width() <= 0. || icon.height() <= 0.
		|| paint.width() <= 0. || paint.height() <= 0.) {
		return QRect();
	}
	const auto wide = (paint.width() / paint.height())
		> (icon.width() / icon.height());
	const auto width = wide
		? int(paint.height() * kErrorIconShare / icon.height() * icon.width())
		: int(paint.width() * kErrorIconShare);
	const auto height = wide
		? int(paint.height() * kErrorIconShare)
		: int(paint.width() * kErrorIconShare / icon.width() * icon.height());
	const auto center = paint.center();
	return QRect(
		int(std::lround(center.x() - width / 2.)),
		int(std::lround(center.y() - height / 2.)),
		width,
		height);
}

// BarCode.

// Only a bound item's own outline carries the marker tab; a twin's is
// plain, and an allowance for a tab it has not grew it layout after layout
// up to the largest side.
[[nodiscard]] static bool HasMarkerTab(const BarCode &code) {
	return code.isMatchExcel() && !code.getIsMirrorSelected();
}

BarCode::BarCode(
	QPointF position,
	bool matchExcel,
	bool matchSerialNumber,
	bool mirrorSelected,
	QGraphicsItem *parent)
: Excel(parent, matchExcel, matchSerialNumber, mirrorSelected, false)
, _impl(std::make_unique<Impl>()) {
	const auto &style = st::defaultBarCodeItem;
	const auto initial = getInitHeight();
	const auto small = (initial < style.defaultSize.height());
	const auto width = small ? initial : style.defaultSize.width();
	const auto height = small ? initial : style.defaultSize.height();
	setPos(position);
	const auto topLeft = rect().topLeft();
	updateCode(QRectF(int(topLeft.x()), int(topLeft.y()), width, height));
	subscribeToFont();
}

BarCode::BarCode(const BarCodeDoc &doc, const Flags &flags)
: Excel(flags)
, _impl(std::make_unique<Impl>()) {
	const auto hold = BarCodeRenderHold(*_impl);
	const auto &style = st::defaultBarCodeItem;
	const auto &frame = doc.frame;
	setZValue(frame.z);
	// The stored font comes first: every size check on the way measures
	// the text in it, so a box that fits the stored font is kept, where
	// the new item's font could have grown it. The font's changes are
	// not followed yet: the sizing below covers them.
	if (const auto &font = doc.font) {
		auto &model = _impl->font;
		model.setAlignment(font->alignment);
		model.setBold(font->bold);
		model.setFamily(BarCodeFont::kFamily);
		model.setPixelSize(std::clamp(font->pixelSize, 1, kMaxPixelSize));
	}
	setText(doc.data);
	if (doc.fixedWidth) {
		setIsFixedWidth(true);
	}
	// The content area drives the size of the rendered image.
	const auto side = [](double value) {
		return std::clamp(value, 0., double(kMaxSide));
	};
	const auto bound = isMatchExcel();
	const auto allowance = HeightAllowance(HasMarkerTab(*this));
	setRect(QRectF(rect().topLeft(), QSizeF(
		side(frame.rect.width()) + Border() + 2. * style.contentPadding.x(),
		side(frame.rect.height()) + allowance + 2. * style.contentPadding.y())), false);
	setTextPos(doc.layout);
	if (doc.codes != Code128) {
		setBarCodeType(doc.codes);
	}
	setPos(
		frame.rect.x() - HalfBorder(),
		frame.rect.y() - ElementCodeTopShift(bound));
	subscribeToFont();
	if (doc.textAlign) {
		setTextAlign(AlignmentOf(*doc.textAlign));
	}
	applyStoredFrame(frame, doc.binding);
}

std::unique_ptr<BarCode> BarCode::fromJson(
		const ElementObject &object,
		double scale,
		bool matchExcel,
		bool matchSerialNumber,
		bool mirrorSelected) {
	return ReadBound<BarCode, BarCodeDoc>(
		object,
		scale,
		Core::GraphicsType::BarCode,
		Flags{ matchExcel, matchSerialNumber, mirrorSelected });
}

BarCode::~BarCode() = default;

void BarCode::subscribeToFont() {
	const auto refresh = [=] {
		updateCode(QRectF());
	};
	_impl->font.fontChanges() | rpl::with_next(refresh, lifetime());
	_impl->refreshes.events() | rpl::with_next(refresh, lifetime());
}

int BarCode::ID() const {
	return Core::GraphicsType::BarCode;
}

QString BarCode::text() const {
	return _impl->codeText;
}

int BarCode::part() const {
	return DirectTopLeft | DirectTop | DirectTopRight | DirectLeft
		| DirectRight | DirectBottomLeft | DirectBottom | DirectBottomRight;
}

int BarCode::noPaintHeight() const {
	return int((ElementTabHeight() - Border()) / 2.);
}

Font &BarCode::fontModel() const {
	return _impl->font;
}

bool BarCode::isInvalid() const {
	return _impl->invalid;
}

void BarCode::setContentInvalid(bool invalid) {
	_impl->padShort = !isMatchExcel();
	if (_impl->invalid != invalid) {
		_impl->invalid = invalid;
		update();
	}
}

void BarCode::revalidateContent() {
	_impl->padShort = !isMatchExcel();
	_impl->revalidate();
	update();
}

QString BarCode::displayText() const {
	_impl->padShort = !isMatchExcel();
	return _impl->createCodeText();
}

const QImage &BarCode::image() const {
	return _impl->image();
}

// Content and symbology.

void BarCode::setText(const QString &text) {
	const auto hold = BarCodeRenderHold(*_impl);
	_impl->padShort = !isMatchExcel();
	if (isMatchExcel() && !_widthSaved && scene()) {
		const auto width = paintRect().width();
		if (width > 0.) {
			_savedWidth = width;
			_widthSaved = true;
		}
	}
	if (text == _impl->codeText) {
		_impl->revalidate();
		return;
	}
	const auto target = (isMatchExcel() && _widthSaved)
		? _savedWidth
		: double(st::defaultBarCodeItem.defaultSize.width());
	_impl->codeText = text;
	_impl->revalidate();
	_impl->refreshes.fire({});
	if (!isFixedWidth()) {
		const auto topLeft = rect().topLeft();
		updateCode(QRectF(
			int(topLeft.x()),
			int(topLeft.y()),
			int(target),
			int(paintRect().height())));
	}
	fireChanges();
}

void BarCode::setBarCodeType(BarCodeType type) {
	if (type == _impl->codeType) {
		return;
	}
	const auto hold = BarCodeRenderHold(*_impl);
	_impl->padShort = !isMatchExcel();
	setCodeType(type);
	updateCode(QRectF());
	fireChanges();
}

void BarCode::setCodeType(BarCodeType type) {
	if (type == _impl->codeType) {
		return;
	}
	_impl->codeType = type;
	_impl->revalidate();
	_impl->refreshes.fire({});
}

BarCodeType BarCode::barCodeType() const {
	return _impl->codeType;
}

void BarCode::setCodeFormat(int format) {
	setBarCodeType(BarCodeTypeFromCodeFormat(format));
}

int BarCode::codeFormat() const {
	return BarCodeCodeFormat(_impl->codeType);
}

// Text attributes.

void BarCode::setTextPos(int position) {
	if (position != _impl->textPos) {
		_impl->textPos = position;
		_impl->refreshes.fire({});
	}
	fireChanges();
}

int BarCode::textPos() const {
	return _impl->textPos;
}

void BarCode::setTextAlign(Qt::Alignment alignment) {
	if (isLocked() || alignment == _impl->textAlign) {
		return;
	}
	_impl->textAlign = alignment;
	update();
	fireChanges();
}

Qt::Alignment BarCode::textAlign() const {
	return _impl->textAlign;
}

void BarCode::setBold(bool bold) {
	setFontFlag(_impl->font.isBold(), bold, &Font::setBold);
}

void BarCode::setItalic(bool italic) {
	setFontFlag(_impl->font.isItalic(), italic, &Font::setItalic);
}

void BarCode::setUnderline(bool underline) {
	setFontFlag(_impl->font.isUnderline(), underline, &Font::setUnderline);
}

void BarCode::setFontFlag(bool now, bool value, void (Font::*set)(bool)) {
	if (isLocked() || now == value) {
		return;
	}
	(_impl->font.*set)(value);
	fireChanges();
}

// Binding and geometry.

void BarCode::setMatchExcel(bool match) {
	Excel::setMatchExcel(match);
	_impl->padShort = !isMatchExcel();
	_impl->revalidate();
	updateCode(QRectF());
}

void BarCode::updatePaintRect() {
	Excel::updatePaintRect();
	updateCode(QRectF());
}

QSizeF BarCode::minimumSize() const {
	const auto &style = st::defaultBarCodeItem;
	auto &impl = *_impl;
	impl.padShort = !isMatchExcel();
	const auto &font = impl.font.font();
	const auto eanUpc = Util::isEanUpc(impl.codeType);
	const auto shown = (impl.textPos != BarCodeTextNone) || eanUpc;
	const auto display = impl.invalid
		? QString(kInvalidSample)
		: impl.createCodeText();
	const auto t = shown
		? int(impl.measure(font, display).tightHeight + kTextGap)
		: 0;
	const auto h0 = style.minimumCodeHeight + t;
	const auto w0 = (style.minimumSize.width() / style.minimumSize.height()) * h0;
	auto w = double(w0);
	if (impl.invalid) {
		if (eanUpc) {
			w = std::max(
				w,
				std::ceil(paintRect().width() - 2. * style.contentPadding.x()));
		}
	} else if (eanUpc) {
		const auto total = GridOf(impl.codeType).total;
		const auto metrics = QFontMetrics(font);
		auto need = 0.;
		for (const auto &chunk : eanUpcHriChunks(impl.codeType, display)) {
			const auto span = chunk.endModule - chunk.startModule;
			if (chunk.text.isEmpty() || span <= 0.) {
				continue;
			}
			const auto advance = metrics.horizontalAdvance(chunk.text);
			need = std::max(
				need,
				(std::max(1, advance) + 2) * double(total) / span);
		}
		w = std::max(w, std::ceil(need));
	} else {
		const auto advance = shown ? impl.measure(font, display).advance : 0;
		w = std::max(w, double(advance + style.textExtraWidth));
	}
	const auto allowance = HeightAllowance(HasMarkerTab(*this));
	return QSizeF(
		w + 2. * style.contentPadding.x() + Border(),
		t + style.minimumCodeHeight + 2. * style.contentPadding.y() + allowance);
}

void BarCode::updateCode(const QRectF &request) {
	const auto &style = st::defaultBarCodeItem;
	auto &impl = *_impl;
	impl.padShort = !isMatchExcel();

	const auto minimum = minimumSize();
	const auto current = rect();
	if (current.width() + 0.5 < minimum.width()
		|| current.height() + 0.5 < minimum.height()) {
		setRect(QRectF(current.topLeft(), QSizeF(
			std::max(current.width(), minimum.width()),
			std::max(current.height(), minimum.height()))));
		return;
	}

	const auto content = (request.width() > 0. && request.height() > 0.)
		? request
		: paintRect();
	if (content.width() <= 0. || content.height() <= 0.) {
		return;
	}
	const auto area = [&](const QRectF &rect) {
		return QSize(
			std::min(int(rect.width() - 2. * style.contentPadding.x()), kMaxSide),
			std::min(int(rect.height() - 2. * style.contentPadding.y()), kMaxSide));
	};
	const auto requested = area(content);
	auto size = requested;
	if (size.width() < 1 || size.height() < 1) {
		size = area(paintRect());
	}
	auto W = size.width();
	auto H = size.height();
	if (!Util::isEanUpc(impl.codeType)
		&& (impl.textPos == BarCodeTextBelow
			|| impl.textPos == BarCodeTextAbove)) {
		const auto &shown = impl.invalid
			? QString(kInvalidSample)
			: impl.codeText;
		H -= int(impl.measure(impl.font.font(), shown).tightHeight + kTextGap);
	}

	if (impl.invalid) {
		update();
		if (W <= 0 || H <= 0) {
			return;
		}
	} else if (W < 1 || H < 1) {
		impl.renderSymbol(QSize());
		return;
	} else {
		impl.renderSymbol(QSize(W, H));
	}

	const auto allowance = HeightAllowance(HasMarkerTab(*this));
	const auto target = QSizeF(
		std::max(requested.width() + Border(), minimum.width()),
		std::max(requested.height() + allowance, minimum.height()));
	const auto now = rect();
	if (std::lround(target.width()) != std::lround(now.width())
		|| std::lround(target.height()) != std::lround(now.height())) {
		setRect(QRectF(now.topLeft(), target), false);
	}
	update();
}

json11::Json::object BarCode::serialization() const {
	const auto &style = st::defaultBarCodeItem;
	const auto topLeft = getTopLeft();
	auto doc = BarCodeDoc();
	doc.frame = storedFrame(QRectF(
		topLeft.x() + HalfBorder(),
		topLeft.y() + ElementCodeTopShift(isMatchExcel()),
		boundingRect().width() - Border() - 2. * style.contentPadding.x(),
		paintRect().height() - 2. * style.contentPadding.y()));
	doc.binding = storedBinding();
	doc.data = _impl->codeText;
	doc.codes = _impl->codeType;
	doc.layout = _impl->textPos;
	doc.textAttribution = _impl->font.textAttribution();
	doc.textAlign = StoredAlignOf(_impl->textAlign);
	doc.fixedWidth = isFixedWidth();
	return doc.toJson();
}

// Painting.

void BarCode::paint(
		QPainter *p,
		const QStyleOptionGraphicsItem *option,
		QWidget *widget) {
	_impl->padShort = !isMatchExcel();
	drawCustomBackground(p);
	const auto paint = paintRect();
	p->save();
	auto font = _impl->font.font();
	if (_impl->textAlign == Qt::AlignJustify) {
		// Justified text draws its underline itself, across the band.
		font.setUnderline(false);
	}
	p->setFont(font);
	p->setPen(Qt::black);
	// Bars are stretched to whole pixels, never blended.
	p->setRenderHint(QPainter::SmoothPixmapTransform, false);
	if (_impl->invalid) {
		paintPlaceholder(p, paint);
	} else if (Util::isEanUpc(_impl->codeType)) {
		paintEanUpc(p, paint);
	} else {
		paintBars(p, paint);
	}
	p->restore();
	Excel::paint(p, option, widget);
}

void BarCode::paintPlaceholder(QPainter *p, const QRectF &paint) {
	const auto target = RoundedEdges(paint);
	if (target.width() < 1 || target.height() < 1) {
		return;
	}
	auto &errors = Errors();
	const auto draw = [&](QSvgRenderer &renderer, QRect rect) {
		p->drawImage(rect, errors.draw(renderer, rect.size()));
	};
	draw(errors.background, target);
	const auto icon = barCodeErrorIconRect(paint, errors.iconSize);
	if (icon.width() >= 1 && icon.height() >= 1) {
		draw(errors.icon, icon);
	}
}

void BarCode::paintBars(QPainter *p, const QRectF &paint) {
	const auto &style = st::defaultBarCodeItem;
	auto &impl = *_impl;
	const auto &font = impl.font.font();
	const auto text = impl.createCodeText();
	const auto position = impl.textPos;
	const auto t = (position == BarCodeTextNone)
		? 0.
		: (_impl->measure(font, text).tightHeight + kTextGap);
	const auto x0 = int(paint.x() + style.contentPadding.x());
	const auto y0 = int(paint.y() + style.contentPadding.y());
	const auto w = paint.width() - 2. * style.contentPadding.x();
	const auto h = int(paint.height() - t - 2. * style.contentPadding.y());
	auto bars = QRectF();
	auto band = QRectF();
	if (position == BarCodeTextBelow) {
		bars = QRectF(x0, y0, w, h);
		band = QRectF(x0, y0 + h - 1, w, t);
	} else if (position == BarCodeTextAbove) {
		band = QRectF(x0, y0, w, t);
		bars = QRectF(x0, y0 + int(t), w, h);
	} else {
		bars = QRectF(x0, y0, w, h + int(t));
		if (t > 0.) {
			band = QRectF(x0, y0, w, t);
		}
	}

	p->setPen(st::windowFg->color);
	if (t > 0.) {
		if (impl.textAlign != Qt::AlignJustify) {
			p->drawText(band, int(impl.textAlign | Qt::AlignVCenter), text);
		} else if (text.size() <= 1) {
			p->drawText(band, int(kAlignCenter), text);
		} else {
			const auto metrics = QFontMetrics(font);
			auto advances = 0;
			for (const auto ch : text) {
				advances += metrics.horizontalAdvance(ch);
			}
			const auto gap = (int(band.width()) - advances)
				/ double(text.size() - 1);
			const auto half = HalfBorder();
			auto x = double(half);
			for (const auto ch : text) {
				const auto advance = metrics.horizontalAdvance(ch);
				p->drawText(
					QRectF(x, band.y(), advance, band.height()),
					Qt::AlignVCenter,
					QString(ch));
				x += advance + gap;
			}
			if (font.underline()) {
				const auto y = int(band.y()
					+ metrics.ascent()
					+ style::ConvertScale(kUnderlineOffset));
				p->drawLine(
					QPointF(half, y),
					QPointF(paint.width() + half, y));
			}
		}
	}
	if (impl.hasImage() && int(w) > 0 && bars.height() > 0.) {
		const auto target = QRectF(bars.x(), bars.y(), int(w), bars.height());
		if (!paintBarsInDots(p, target)) {
			p->drawImage(CodeInBox(
				target,
				toPrintDots(),
				_impl->symbol().moduleColumns(),
				0,
				barsAlign(),
				DotAlign::Start), impl.image());
		}
	}
}

DotAlign BarCode::barsAlign() const {
	switch (horizontalAlign()) {
	case 1: return DotAlign::Start;
	case 2: return DotAlign::Centre;
	case 3: return DotAlign::End;
	}
	switch (int(_impl->textAlign & Qt::AlignHorizontal_Mask)) {
	case Qt::AlignLeft: return DotAlign::Start;
	case Qt::AlignRight: return DotAlign::End;
	}
	return DotAlign::Centre;
}

bool BarCode::paintBarsInDots(QPainter *p, const QRectF &bars) {
	if (!onPrintPage()) {
		return false;
	}
	const auto frame = DotFrame::Of(p->worldTransform(), bars);
	const auto &symbol = _impl->symbol();
	const auto columns = symbol.moduleColumns();
	if (!frame || columns < 1) {
		return false;
	}
	const auto placed = CodeInDots(
		frame->size(),
		columns,
		0,
		barsAlign(),
		DotAlign::Start);
	const auto picture = symbol.render(placed.size());
	if (picture.isNull()) {
		return false;
	}
	frame->draw(*p, placed.topLeft(), picture);
	return true;
}

void BarCode::paintEanUpc(QPainter *p, const QRectF &paint) {
	const auto &style = st::defaultBarCodeItem;
	auto &impl = *_impl;
	const auto &font = impl.font.font();
	const auto text = impl.createCodeText();
	const auto X0 = paint.x() + style.contentPadding.x();
	const auto Y0 = paint.y() + style.contentPadding.y();
	const auto W = paint.width() - 2. * style.contentPadding.x();
	const auto H = paint.height() - 2. * style.contentPadding.y();
	const auto t0 = _impl->measure(font, text).tightHeight + kTextGap;
	const auto grid = GridOf(impl.codeType);
	const auto g5 = (grid.total > 0) ? (5. * W / grid.total) : 5.;
	const auto c = std::max(H - t0, 1.);
	const auto A = H - c;
	const auto B = Y0 + c;

	const auto &image = impl.image();
	const auto w = image.width();
	const auto h = image.height();
	// The module grid of the text: on a printer page it follows the bars
	// as drawn in whole dots.
	auto gridLeft = X0;
	auto gridWidth = W;
	if (!image.isNull() && w > 0 && h > 0) {
		// The last k rows hold only the guard bars' extension, which
		// reaches down into the text band.
		auto k = std::min(int(std::lround(h * grid.guard)), h - 1);
		if (k < 2) {
			k = 1;
		}
		auto d = 0;
		if (A > 0.) {
			d = std::max(int(std::lround(std::min(g5, A))), 1);
		}
		const auto bars = QRectF(
			QPointF(std::lround(X0), std::lround(Y0)),
			QPointF(std::lround(X0 + W), std::lround(B)));
		const auto guards = QRectF(
			std::lround(X0),
			std::lround(B),
			std::lround(W),
			d);
		if (const auto drawn = paintEanUpcInDots(p, bars, guards, k)) {
			gridLeft = drawn->left();
			gridWidth = drawn->width();
		} else {
			// As wide and where the page prints them.
			const auto label = labelArea();
			const auto used = DotsInBox(bars, toPrintDots(), [&](QSize space) {
				return placeEanUpc(space, RoomAround(bars, label, space));
			});
			if (h - k > 0) {
				p->drawImage(used, image, QRectF(0, 0, w, h - k));
			}
			if (d > 0) {
				p->drawImage(
					QRectF(used.left(), guards.top(), used.width(), d),
					image,
					QRectF(0, h - k, w, k));
			}
			gridLeft = used.left();
			gridWidth = used.width();
		}
	}

	p->setPen(st::windowFg->color);
	const auto th = std::min(t0, A);
	if (text.isEmpty() || W <= 0. || H <= 0. || th <= 0. || !grid.total) {
		return;
	}
	const auto band = QRectF(X0, B + A - th, W, th);
	const auto chunks = eanUpcHriChunks(impl.codeType, text);
	if (chunks.isEmpty()) {
		p->drawText(band, int(impl.textAlign | Qt::AlignVCenter), text);
		return;
	}
	const auto metrics = QFontMetricsF(p->font());
	for (const auto &chunk : chunks) {
		if (chunk.text.isEmpty()) {
			continue;
		}
		const auto x1 = gridLeft + chunk.startModule / grid.total * gridWidth;
		const auto x2 = gridLeft + chunk.endModule / grid.total * gridWidth;
		const auto span = x2 - x1;
		if (span < 1.) {
			continue;
		}
		const auto advance = std::max(1., metrics.horizontalAdvance(chunk.text));
		const auto tw = std::min(span, advance);
		const auto x = (chunk.align & Qt::AlignRight)
			? std::max(x1 + span - tw - 1., x1)
			: (chunk.align & Qt::AlignLeft)
			? std::min(x1 + 1., x1 + span - tw)
			: (x1 + (span - tw) / 2.);
		if (advance <= tw) {
			p->drawText(
				QRectF(x, band.y(), tw, th),
				int(kAlignCenter),
				chunk.text);
			continue;
		}
		// Bars drawn narrower than their box leave the digits less room
		// than their advance: they are narrowed to their place between
		// the guard bars, never drawn across one.
		p->save();
		p->translate(x, 0.);
		p->scale(tw / advance, 1.);
		p->drawText(
			QRectF(0., band.y(), advance, th),
			int(kAlignCenter),
			chunk.text);
		p->restore();
	}
}

QRect BarCode::placeEanUpc(QSize space, DotRoom room) {
	const auto grid = GridOf(_impl->codeType);
	return EanUpcInDots(
		space,
		_impl->symbol().moduleColumns(),
		grid.lead,
		grid.trail,
		barsAlign(),
		room);
}

std::optional<QRectF> BarCode::paintEanUpcInDots(
		QPainter *p,
		const QRectF &bars,
		const QRectF &guards,
		int guardRows) {
	if (!onPrintPage()) {
		return std::nullopt;
	}
	const auto frame = DotFrame::Of(p->worldTransform(), bars);
	const auto &symbol = _impl->symbol();
	const auto columns = symbol.moduleColumns();
	const auto rows = _impl->image().height();
	if (!frame || columns < 1 || rows <= guardRows) {
		return std::nullopt;
	}
	const auto space = frame->size();
	const auto placed = placeEanUpc(
		space,
		RoomAround(bars, labelArea(), space));
	// The same rows as the stored image, so that the guard bars' rows are
	// the same share of it.
	const auto picture = symbol.render(QSize(placed.width(), rows));
	if (picture.isNull()) {
		return std::nullopt;
	}
	const auto left = placed.left();
	frame->draw(
		*p,
		QPoint(left, 0),
		StretchedRows(picture, 0, rows - guardRows, space.height()));
	if (guards.height() > 0.) {
		// Its columns are those of the bars: the same left and width.
		const auto below = DotFrame::Of(
			p->worldTransform(),
			QRectF(bars.left(), guards.top(), bars.width(), guards.height()));
		if (below) {
			below->draw(
				*p,
				QPoint(left, 0),
				StretchedRows(
					picture,
					rows - guardRows,
					guardRows,
					below->size().height()));
		}
	}
	const auto from = frame->toItem(QPointF(left, 0.));
	const auto till = frame->toItem(QPointF(left + picture.width(), 0.));
	return QRectF(from.x(), bars.y(), till.x() - from.x(), bars.height());
}

} // namespace Graphics::Item
