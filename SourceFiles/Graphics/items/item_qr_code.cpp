#include "Graphics/items/item_qr_code.h"

#include "Graphics/items/item_document_kinds.h"
#include "Graphics/items/item_dot_frame.h"
#include "Graphics/items/item_editor_context.h"
#include "styles/style_Graphics.h"

#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtSvg/QSvgRenderer>

#include <algorithm>
#include <cmath>
#include <utility>

namespace Graphics::Item {
namespace {

// The element's alignment code: 1 the start, 3 the end, else the centre.
[[nodiscard]] DotAlign ModulesAlign(int value) {
	switch (value) {
	case 1: return DotAlign::Start;
	case 3: return DotAlign::End;
	}
	return DotAlign::Centre;
}

constexpr auto kNewItemText = "123456789";
constexpr auto kQrPlaceholder = ":/Graphics/qrcode_gray.svg";
constexpr auto kPdf417Placeholder = ":/Graphics/pdf417_gray.svg";
constexpr auto kErrorIcon = ":/Graphics/barcode_error_icon.svg";
// The placeholder of PDF417 content that is not plain ASCII, and the
// height share of the warning mark.
constexpr auto kPdf417Ratio = 3.;
constexpr auto kIconShare = 0.4;
// The encoder doubles the level for PDF417; past this every level is out
// of its range alike, and the formula must not overflow.
constexpr auto kLevelLimit = 1 << 20;

[[nodiscard]] int MarginX() {
	return st::defaultQrCodeItem.contentPadding.x();
}

[[nodiscard]] int MarginY() {
	return st::defaultQrCodeItem.contentPadding.y();
}

[[nodiscard]] int CodeBorder() {
	return st::itemBorder.handleSize;
}

// Non-empty, and every character plain ASCII.
[[nodiscard]] bool IsAsciiText(const QString &text) {
	return !text.isEmpty()
		&& std::all_of(text.begin(), text.end(), [](QChar c) {
			return c.unicode() < 0x80;
		});
}

// A content length truncated to whole units within the render limit.
[[nodiscard]] int ContentSide(double length) {
	return int(std::min(length, double(QrCode::kMaxContentSide)));
}

[[nodiscard]] QRectF RoundedRect(const QRectF &rect) {
	const auto left = std::round(rect.x());
	const auto top = std::round(rect.y());
	return QRectF(
		left,
		top,
		std::round(rect.x() + rect.width()) - left,
		std::round(rect.y() + rect.height()) - top);
}

// A picture of the drawing over a transparent pixmap of `size`, at most
// kMaxContentSide a side (the painter stretches it over the target).
[[nodiscard]] QPixmap RenderSvg(QSvgRenderer &renderer, QSize size) {
	size = size.boundedTo(
		QSize(QrCode::kMaxContentSide, QrCode::kMaxContentSide));
	if (size.width() < 1 || size.height() < 1) {
		return QPixmap();
	}
	auto result = QPixmap(size);
	result.fill(Qt::transparent);
	auto p = QPainter(&result);
	p.setRenderHint(QPainter::Antialiasing);
	renderer.render(&p, QRectF(QPointF(), QSizeF(size)));
	p.end();
	return result;
}

} // namespace

QrCode::QrCode(
	QPointF position,
	bool matchExcel,
	bool matchSerialNumber,
	bool mirrorSelected,
	QGraphicsItem *parent)
: Excel(parent, matchExcel, matchSerialNumber, mirrorSelected, false)
, _keepHeight(false) {
	const auto &style = st::defaultQrCodeItem;
	auto width = style.defaultSize.width();
	auto height = style.defaultSize.height();
	// A label smaller than the default code gets a code of its own side.
	if (EditorContext::Installed()
		&& EditorContext::Current().currentScene()) {
		const auto side = getInitHeight();
		if (side >= 1 && side < style.defaultSize.height()) {
			width = height = side;
		}
	}
	setText(kNewItemText);
	setPos(position);
	updateCode(QRectF(
		std::trunc(rect().x()),
		std::trunc(rect().y()),
		width,
		height));
}

QrCode::QrCode(const QrCodeDoc &doc, const Flags &flags)
: Excel(flags)
, _keepHeight(true) {
	const auto b = CodeBorder();
	const auto side = [](double stored) {
		return std::min(stored, double(kMaxContentSide));
	};
	setZValue(doc.frame.z);
	// The stored format and level from the start: the symbol is encoded
	// once, for them, instead of first for the defaults.
	_format = doc.codes;
	_errorLevel = doc.errorCorrectionLevel;
	_drawingHeld = true;
	setText(doc.data);
	setFormat(doc.codes);
	setRect(QRectF(rect().topLeft(), QSizeF(
		side(doc.frame.rect.width()) + b + 2 * MarginX(),
		side(doc.frame.rect.height()) + b + 2 * MarginY())), false);
	setErrorCorrectionLevel(doc.errorCorrectionLevel);
	_drawingHeld = false;
	_imageGeneration = -1;
	updateCode();
	setPos(
		doc.frame.rect.x() - ElementHalfMargin(),
		doc.frame.rect.y() - ElementCodeTopShift(flags.matchExcel));
	applyStoredFrame(doc.frame, doc.binding);
}

std::unique_ptr<QrCode> QrCode::fromJson(
		const ElementObject &object,
		double scale,
		bool matchExcel,
		bool matchSerialNumber,
		bool mirrorSelected) {
	return ReadBound<QrCode, QrCodeDoc>(
		object,
		scale,
		Core::GraphicsType::QrCode,
		Flags{ matchExcel, matchSerialNumber, mirrorSelected });
}

QrCode::~QrCode() = default;

int QrCode::ID() const {
	return Core::GraphicsType::QrCode;
}

QString QrCode::text() const {
	return _text;
}

int QrCode::part() const {
	return DirectTopLeft | DirectTopRight | DirectBottomLeft | DirectBottomRight;
}

bool QrCode::IsDrawable(QrcodeFormat format, const QString &text) {
	return !text.isEmpty()
		&& text.size() <= kMaxTextLength
		&& (format != QrcodeFormat::DataMatrixFormat
			|| Util::CodeUtil::isValidQrcode(text, format));
}

bool QrCode::isDrawable() const {
	return IsDrawable(_format, _text);
}

void QrCode::setText(const QString &text) {
	if (isLocked() || text == _text) {
		return;
	}
	_text = text;
	updateCode();
}

void QrCode::setFormat(QrcodeFormat format) {
	if (isLocked()) {
		return;
	}
	_format = format;
	_placeholderRenderer = nullptr;
	// A format chosen renders anew, the same one too.
	_imageGeneration = -1;
	updateCode();
	fireChanges();
}

void QrCode::setCodeFormat(int format) {
	switch (format) {
	case QrcodeFormat::Pdf417Format:
	case QrcodeFormat::DataMatrixFormat:
		setFormat(QrcodeFormat(format));
		return;
	}
	setFormat(QrcodeFormat::QrCodeFormat);
}

int QrCode::codeFormat() const {
	return int(_format);
}

void QrCode::setErrorCorrectionLevel(int level) {
	if (isLocked()) {
		return;
	}
	_errorLevel = level;
	_imageGeneration = -1;
	updateCode();
	fireChanges();
}

void QrCode::loadPlaceholder() {
	// Parsed when first drawn, for the format of that time: a document's
	// codes with content never draw it.
	_placeholderRenderer = std::make_unique<QSvgRenderer>(QString(
		(_format == QrcodeFormat::Pdf417Format)
			? kPdf417Placeholder
			: kQrPlaceholder));
}

void QrCode::updatePaintRect() {
	Excel::updatePaintRect();
	updateCode();
}

const QImage &QrCode::image() const {
	if (std::exchange(_imagePending, false)) {
		_image = _symbol.render(_imageSize);
	}
	return _image;
}

const Util::CodeSymbol &QrCode::symbol() {
	if (!_symbolValid
		|| _symbolText != _text
		|| _symbolFormat != _format
		|| _symbolLevel != _errorLevel) {
		// A picture not drawn yet shows the symbol it was asked of.
		static_cast<void>(image());
		_symbol = Util::CodeSymbol::encodeMatrix(
			_format,
			std::clamp(_errorLevel, -kLevelLimit, kLevelLimit),
			_text);
		_symbolText = _text;
		_symbolFormat = _format;
		_symbolLevel = _errorLevel;
		_symbolValid = true;
		++_symbolGeneration;
	}
	return _symbol;
}

void QrCode::updateCode(const QRectF &request) {
	if (_drawingHeld) {
		return;
	}
	const auto requested = (request.width() > 0. && request.height() > 0.);
	auto content = requested ? request : paintRect();
	if (_failedRequest && !requested) {
		if (content.size() == _failedRequest->collapsed) {
			content.setSize(_failedRequest->requested);
		} else {
			_failedRequest.reset();
		}
	}
	if (content.width() <= 0. || content.height() <= 0.) {
		return;
	}
	if (!isDrawable()) {
		fitPlaceholder();
		update();
		return;
	}
	const auto width = ContentSide(content.width() - 2 * MarginX());
	const auto height = ContentSide(content.height() - 2 * MarginY());
	const auto pdf417 = (_format == QrcodeFormat::Pdf417Format);
	const auto target = pdf417 ? (_keepHeight ? height : 1) : width;
	if (width < 1 || target < 1) {
		setImage(QSize());
		return;
	}
	_keepBox = _keepHeight && pdf417 && (width == height);
	renderSymbol(width, _keepBox ? 1 : target);
	if (_keepBox && _imageSize.height() > height) {
		// Content too tall for the box: the box follows the symbol.
		_keepBox = false;
		renderSymbol(width, target);
	}
	fitToImage();
	if (_imageSize.isEmpty() && symbol().failed()) {
		_failedRequest = FailedRequest{ content.size(), paintRect().size() };
	} else if (!_imageSize.isEmpty()) {
		_failedRequest.reset();
	}
}

void QrCode::renderSymbol(int width, int target) {
	const auto &code = symbol();
	if (code.failed()) {
		setImage(QSize());
		return;
	}
	// A PDF417 read from a document fills the height it asks for, a
	// square box included; everything else fills the width. A box the
	// width already fills row for row is what this program showed when
	// it wrote it: drawn by the width, it shows and stores that again,
	// where a width from the height rounds a unit off at each reading.
	const auto fillHeight = _keepHeight
		&& !_keepBox
		&& (_format == QrcodeFormat::Pdf417Format)
		&& (code.heightForWidth(width) != target);
	auto size = fillHeight
		? QSize(code.widthForHeight(target), target)
		: QSize(width, code.heightForWidth(width));
	if (size.width() > kMaxContentSide || size.height() > kMaxContentSide) {
		size = size.scaled(
			QSize(kMaxContentSide, kMaxContentSide),
			Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
	}
	// An item read or resized places its box a few times over, each time
	// at the size the symbol already has.
	if (_imageGeneration == _symbolGeneration
		&& !_imageSize.isEmpty()
		&& _imageSize == size) {
		return;
	}
	setImage(size);
	_imageGeneration = _symbolGeneration;
}

void QrCode::setImage(QSize size) {
	// No picture measures 0 by 0, as a null image does.
	_imageSize = size.isEmpty() ? QSize(0, 0) : size;
	_image = QImage();
	_imagePending = !size.isEmpty();
}

void QrCode::fitToImage() {
	const auto b = CodeBorder();
	const auto width = double(_imageSize.width() + 2 * MarginX());
	const auto height = double(_imageSize.height() + 2 * MarginY());
	const auto content = paintRect();
	if ((qFuzzyCompare(width, content.width())
			&& qFuzzyCompare(height, content.height()))
		|| _keepBox
		|| _fitDepth > 1) {
		update();
		return;
	}
	const auto bounds = boundingRect();
	const auto part = hoverPart();
	// Dragged from a top corner, the bottom edge stays where it is.
	const auto top = (isPressed()
			&& (part == DirectTopLeft || part == DirectTopRight))
		? (bounds.y() - (height + b - bounds.height()))
		: bounds.y();
	++_fitDepth;
	setRect(QRectF(bounds.x(), top, width + b, height + b), false);
	--_fitDepth;
}

void QrCode::fitPlaceholder() {
	const auto content = paintRect();
	const auto bounds = boundingRect();
	const auto width = bounds.width();
	if (_fitDepth > 1 || content.height() <= 0.) {
		return;
	}
	++_fitDepth;
	if (_format == QrcodeFormat::Pdf417Format) {
		if (content.width() == content.height()) {
			setRect(QRectF(
				bounds.topLeft(),
				QSizeF(width, std::round(width / kPdf417Ratio))), false);
		}
	} else if (content.width() / content.height() > 1.) {
		setRect(QRectF(bounds.topLeft(), QSizeF(width, width)), false);
	}
	--_fitDepth;
}

void QrCode::paint(
		QPainter *painter,
		const QStyleOptionGraphicsItem *option,
		QWidget *widget) {
	drawCustomBackground(painter);
	if (isDrawable()) {
		if (!_imageSize.isEmpty() && !paintInDots(painter)) {
			paintAsPrinted(painter);
		}
	} else {
		paintPlaceholder(painter);
	}
	Excel::paint(painter, option, widget);
}

bool QrCode::paintInDots(QPainter *painter) {
	if (!onPrintPage()) {
		return false;
	}
	const auto box = paintRect().marginsRemoved(
		QMarginsF(MarginX(), MarginY(), MarginX(), MarginY()));
	const auto frame = DotFrame::Of(painter->worldTransform(), box);
	const auto &code = symbol();
	const auto columns = code.moduleColumns();
	const auto rows = int(std::lround(code.moduleRows()));
	if (!frame || columns < 1 || rows < 1) {
		return false;
	}
	const auto placed = CodeInDots(
		frame->size(),
		columns,
		rows,
		ModulesAlign(horizontalAlign()),
		ModulesAlign(verticalAlign()));
	const auto picture = code.render(placed.size());
	if (picture.isNull()) {
		return false;
	}
	frame->draw(*painter, placed.topLeft(), picture);
	return true;
}

void QrCode::paintAsPrinted(QPainter *painter) {
	const auto box = paintRect().marginsRemoved(
		QMarginsF(MarginX(), MarginY(), MarginX(), MarginY()));
	const auto &code = symbol();
	const auto columns = code.moduleColumns();
	const auto rows = int(std::lround(code.moduleRows()));
	if (columns < 1 || rows < 1 || box.isEmpty()) {
		painter->drawImage(box.topLeft(), image());
		return;
	}
	painter->drawImage(CodeInBox(
		box,
		toPrintDots(),
		columns,
		rows,
		ModulesAlign(horizontalAlign()),
		ModulesAlign(verticalAlign())), image());
}

void QrCode::paintPlaceholder(QPainter *painter) {
	const auto content = paintRect();
	if (!_placeholderRenderer) {
		loadPlaceholder();
	}
	if (!_errorIconRenderer) {
		_errorIconRenderer = std::make_unique<QSvgRenderer>(
			QString(kErrorIcon));
	}
	if (_placeholderRenderer->isValid()) {
		const auto picture = RenderSvg(*_placeholderRenderer, QSize(
			int(std::round(content.width())),
			int(std::round(content.height()))));
		if (!picture.isNull()) {
			painter->drawPixmap(
				RoundedRect(content),
				picture,
				QRectF(picture.rect()));
		}
	}
	const auto side = int(kIconShare * content.height());
	if (side < 1 || !_errorIconRenderer || !_errorIconRenderer->isValid()) {
		return;
	}
	const auto icon = RenderSvg(*_errorIconRenderer, QSize(side, side));
	if (icon.isNull()) {
		return;
	}
	const auto share = kIconShare * content.height();
	const auto x = std::round(
		std::trunc(content.x()) + (content.width() - share) / 2.);
	const auto y = std::round(
		std::trunc(content.y()) + (content.height() - share) / 2.);
	painter->drawPixmap(
		QRectF(x, y, side, side),
		icon,
		QRectF(icon.rect()));
}

QSizeF QrCode::minimumSize() const {
	const auto &style = st::defaultQrCodeItem;
	const auto b = CodeBorder();
	const auto width = 2 * MarginX() + style.minimumSize.width() + b;
	auto height = b + style.minimumSize.height() + 2 * MarginY();
	if (_format == QrcodeFormat::Pdf417Format && !IsAsciiText(_text)) {
		height = width / 3;
	}
	return QSizeF(width, height);
}

double QrCode::imageRatio() const {
	const auto b = CodeBorder();
	return double(_imageSize.width() + 2 * MarginX() + b)
		/ double(_imageSize.height() + 2 * MarginY() + b);
}

double QrCode::widthDivHeight() const {
	switch (_format) {
	case QrcodeFormat::DataMatrixFormat:
		return imageRatio();
	case QrcodeFormat::Pdf417Format:
		return IsAsciiText(_text) ? imageRatio() : kPdf417Ratio;
	default:
		return 1.;
	}
}

json11::Json::object QrCode::serialization() const {
	const auto topLeft = getTopLeft();
	auto doc = QrCodeDoc();
	// The shown width: below the marker's allowance the rect is wider
	// than its content, and a width taken from it grew at each reading.
	doc.frame = storedFrame(QRectF(
		topLeft.x() + ElementHalfMargin(),
		topLeft.y() + ElementCodeTopShift(isMatchExcel()),
		paintRect().width() - 2 * MarginX(),
		paintRect().height() - 2 * MarginY()));
	doc.binding = storedBinding();
	doc.data = _text;
	doc.codes = _format;
	doc.errorCorrectionLevel = _errorLevel;
	return doc.toJson();
}

} // namespace Graphics::Item
