#include "Graphics/items/item_rfid.h"

#include "Graphics/items/item_document_kinds.h"
#include "Graphics/items/item_editor_context.h"
#include "Graphics/items/item_font.h"
#include "Graphics/items/item_top_button.h"
#include "ui/text/text_util.h"
#include "base/debug_log.h"
#include "core/dots_per_millimetre.h"
#include "crl/crl_wait.h"
#include "lang/lang_keys.h"
#include "styles/style_Graphics.h"
#include "ui/widgets/tooltip.h"

#include <QtCore/QTimer>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QGraphicsSceneHoverEvent>
#include <QtWidgets/QGraphicsSceneMouseEvent>

#include <algorithm>
#include <optional>
#include <vector>

namespace Graphics::Item {

namespace {

// The font metrics lay a run of text out in items of at most this many
// characters and shape each item alone, so over printable ASCII, where
// one script and one direction hold throughout, the box and the advance
// of the run follow from those of its pieces of this length.
constexpr auto kShapedPiece = 4096;

struct Piece {
	QString text;
	double top = 0.;
	double height = 0.;
	double advance = 0.;
};

struct WholeMeasure {
	double top = 0.;
	double height = 0.;
	double advance = 0.;
};

} // namespace

struct Rfid::Layout {
	// What the layout was made for.
	QString text;
	int dataType = RfidAscii;
	QFont font;
	QSizeF inner;

	QStringList lines;
	// The top of the content's bounding box: the rows start below it.
	double top = 0.;
	// The measured pieces of the content, for the next edit.
	std::vector<Piece> pieces;
};

namespace {

// Frames shrink by this much on a label too small for them and a line.
constexpr auto kFrameShrink = 2.5;
constexpr auto kPlainAlpha = 20;
constexpr auto kStrongAlpha = 102;
constexpr auto kWeakAlpha = 51;
constexpr auto kIconSideLess = 4;
constexpr auto kButtonFrameWidth = 0.5;
// The delete button is placed again once the scene has laid out the
// element that just entered it.
constexpr auto kRePlaceDelay = crl::time(10);
constexpr auto kContentFamily = "PingFang SC";
constexpr auto kEllipsis = "...";

[[nodiscard]] int Dots(double millimetres) {
	return int(millimetres * Core::kWholeDotsPerMillimetre);
}

[[nodiscard]] QColor WithAlpha(QColor color, int alpha) {
	color.setAlpha(alpha);
	return color;
}

[[nodiscard]] int FrameAlpha(int index, bool selected, bool invalid) {
	if (!selected && !invalid) {
		return kPlainAlpha;
	} else if (selected && invalid) {
		return kStrongAlpha;
	}
	return (index == 1) ? kStrongAlpha : kWeakAlpha;
}

// The side of the error mark before invalid content.
[[nodiscard]] double ErrorIconSide(const QFontMetricsF &metrics) {
	return std::max(
		metrics.lineSpacing() - style::ConvertScale(kIconSideLess),
		1.);
}

[[nodiscard]] bool IsPrintableAscii(const QString &text) {
	return std::all_of(text.begin(), text.end(), [](QChar c) {
		return (c.unicode() >= 0x20) && (c.unicode() <= 0x7E);
	});
}

// Takes the last user-visible character off, never half a pair.
void ChopCharacter(QString &text) {
	const auto pair = (text.size() >= 2)
		&& text.at(text.size() - 1).isLowSurrogate()
		&& text.at(text.size() - 2).isHighSurrogate();
	text.chop(pair ? 2 : 1);
}

// The stored element; keys it lacks take the values of a new element.
[[nodiscard]] RfidDoc ReadDocument(const ElementObject &object, double scale) {
	auto filled = object;
	auto missing = QStringList();
	for (const auto &[key, value] : RfidDoc().toJson()) {
		if (filled.emplace(key, value).second) {
			missing.push_back(QString::fromStdString(key));
		}
	}
	if (!missing.isEmpty()) {
		LOG(("Element Error: RFID without %1, defaults taken."
			).arg(missing.join(", ")));
	}
	if (auto result = RfidDoc::fromJson(filled, scale)) {
		return *result;
	}
	LOG(("Element Error: RFID unreadable, read as a new one."));
	return RfidDoc();
}

[[nodiscard]] bool HasLatinLetter(const QString &text) {
	return std::any_of(text.begin(), text.end(), [](QChar c) {
		const auto code = c.unicode();
		return (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z');
	});
}

// The box and advance of long printable ASCII from its pieces, those
// unchanged since `pieces` were measured taken as they are. Letters make
// the whole run Latin, so every piece must have one to be shaped alone
// as it is within the run.
[[nodiscard]] std::optional<WholeMeasure> MeasureByPieces(
		const QString &text,
		const QFontMetricsF &metrics,
		std::vector<Piece> &pieces) {
	if (text.size() <= kShapedPiece || !IsPrintableAscii(text)) {
		return std::nullopt;
	}
	const auto latin = HasLatinLetter(text);
	auto measured = std::vector<Piece>();
	measured.reserve(text.size() / kShapedPiece + 1);
	for (auto from = 0; from < text.size(); from += kShapedPiece) {
		const auto index = std::size_t(from / kShapedPiece);
		const auto part = text.mid(from, kShapedPiece);
		if (latin && !HasLatinLetter(part)) {
			return std::nullopt;
		} else if (index < pieces.size() && pieces[index].text == part) {
			measured.push_back(std::move(pieces[index]));
			continue;
		}
		const auto box = metrics.boundingRect(part);
		measured.push_back({
			part,
			box.top(),
			box.height(),
			metrics.horizontalAdvance(part),
		});
	}
	pieces = std::move(measured);
	auto result = WholeMeasure();
	for (const auto &piece : pieces) {
		result.top = std::min(result.top, piece.top);
		result.height = std::max(result.height, piece.height);
		result.advance += piece.advance;
	}
	return result;
}

// Content longer than this is wrapped from a prefix first.
constexpr auto kFirstPrefix = 1024;
// More rows than this are not looked for in a prefix.
constexpr auto kMostPrefixRows = 4096;

// The rows of the content at `width`; invalid content shares its first
// row with the error mark of `side`.
[[nodiscard]] QStringList SplitContent(
		const QString &text,
		bool invalid,
		double width,
		double side,
		Font &model) {
	using Util::TextUtil;
	if (!invalid) {
		return TextUtil::autoSplitText(text, width, model);
	}
	auto lines = TextUtil::autoSplitText(text, width - side, model);
	if (lines.size() >= 2) {
		const auto first = lines.front();
		lines = QStringList{ first } + TextUtil::autoSplitText(
			text.mid(first.size()),
			width,
			model);
	}
	return lines;
}

// How many rows of `lineHeight` a content that does not fit in `height`
// keeps: as many as fit, at least one; past the most a prefix is wrapped
// for, one more than that.
[[nodiscard]] int KeptRows(double lineHeight, double height) {
	const auto rows = height / lineHeight;
	if (!(rows <= kMostPrefixRows)) {
		return kMostPrefixRows + 1;
	}
	auto result = std::max(int(rows), 1);
	while (result >= 2 && result * lineHeight > height) {
		--result;
	}
	while ((result + 1) * lineHeight <= height) {
		++result;
	}
	return result;
}

// The wrap is greedy, so every row of a prefix but its last is a row of
// the whole text. A long content whose rows overflow the frame is wrapped
// only as far as it shows: from a prefix that doubles until it has more
// rows than are kept. Emoji change how a whole paragraph is cut, so such
// content is wrapped whole.
[[nodiscard]] std::optional<QStringList> VisibleRows(
		const QString &text,
		bool invalid,
		double width,
		double side,
		Font &model,
		int kept) {
	if (text.size() <= kFirstPrefix
		|| kept > kMostPrefixRows
		|| (!IsPrintableAscii(text)
			&& Util::TextUtil::isContainsEmoji(text))) {
		return std::nullopt;
	}
	for (auto prefix = kFirstPrefix; prefix < text.size(); prefix *= 2) {
		const auto lines = SplitContent(
			text.left(prefix),
			invalid,
			width,
			side,
			model);
		if (lines.size() >= kept + 2) {
			return lines.mid(0, kept);
		}
	}
	return std::nullopt;
}

// Ends the last row with "..." when the content is wider than the frame.
void EndWithDots(
		QStringList &lines,
		double advance,
		double lead,
		double width,
		const QFontMetricsF &metrics) {
	if (lines.isEmpty() || advance + lead <= width) {
		return;
	}
	auto last = lines.back();
	while (!last.isEmpty()
		&& (metrics.horizontalAdvance(last + kEllipsis) + lead > width)) {
		ChopCharacter(last);
	}
	lines.back() = last + kEllipsis;
}

struct ContentLayout {
	QStringList lines;
	double top = 0.;
};

// Wrapped, cut to the rows that fit and ended with "..." when cut; and the
// top of the content's box, which the rows start from.
[[nodiscard]] ContentLayout LayContent(
		const QString &text,
		bool invalid,
		const QFont &font,
		QSizeF inner,
		std::vector<Piece> &pieces) {
	using Util::TextUtil;
	const auto metrics = QFontMetricsF(font);
	auto model = Font(font);
	const auto width = inner.width();
	const auto height = inner.height();
	const auto side = ErrorIconSide(metrics);
	const auto lead = invalid
		? (side + st::defaultRfidItem.errorBadgeGap)
		: 0.;
	if (const auto whole = MeasureByPieces(text, metrics, pieces)) {
		// The text measure of a row without emoji.
		const auto lineHeight = model.rowSpacing()
			* std::max(metrics.lineSpacing(), whole->height);
		if (lineHeight > 0.) {
			if (auto lines = VisibleRows(
					text,
					invalid,
					width,
					side,
					model,
					KeptRows(lineHeight, height))) {
				EndWithDots(*lines, whole->advance, lead, width, metrics);
				return { *lines, whole->top };
			}
		}
	} else {
		pieces.clear();
	}
	const auto measured = TextUtil::paintMeasureTextSize(text, model, false);
	const auto lineHeight = measured.height();
	const auto visible = (lineHeight > 0.)
		? VisibleRows(
			text,
			invalid,
			width,
			side,
			model,
			KeptRows(lineHeight, height))
		: std::nullopt;
	auto lines = visible
		? *visible
		: SplitContent(text, invalid, width, side, model);
	const auto tooHigh = [&] {
		return lines.size() * lineHeight > height;
	};
	if (visible || tooHigh() || measured.width() + lead > width) {
		if (!visible && lines.size() >= 2) {
			lines.pop_back();
			while (lines.size() >= 2 && tooHigh()) {
				lines.pop_back();
			}
		}
		EndWithDots(
			lines,
			metrics.horizontalAdvance(text),
			lead,
			width,
			metrics);
	}
	return { lines, metrics.boundingRect(text).top() };
}

} // namespace

Rfid::Rfid() : Excel(nullptr, false, false, false, true) {
}

Rfid::Rfid(
	const ElementObject &object,
	float scale,
	bool matchExcel,
	bool matchSerialNumber,
	QGraphicsItem *parent)
: Excel(parent, matchExcel, matchSerialNumber, false, true) {
	setZValue(0.);
	const auto document = ReadDocument(object, scale);
	// Whoever shows a row or a count writes it into "data", as for the
	// other bound kinds: that is the content, not the stored one.
	const auto &shown = ElementValue(object, "data");
	setText(((matchExcel || matchSerialNumber) && shown.is_string())
		? QString::fromStdString(shown.string_value())
		: document.rfidString);
	setStorageArea(document.storageArea);
	setCodeFormat(document.dataType);
	resetRect(document.frame.rect);
	if (matchSerialNumber) {
		setMatchSerialNumber(true);
		if (const auto &serial = document.binding.serial) {
			setSerialStart(serial->start);
			setSerialIncrement(serial->increment);
			setSerialLength(serial->length);
			setSerialPrefix(serial->prefix);
			setSerialSuffix(serial->suffix);
			// A null counter counts from the start, like a missing one.
			setSerialCurrent(HasElementValue(object, "serialNoCurrent")
				? serial->current
				: serial->start);
		}
	}
}

Rfid::~Rfid() {
	// Reset first, so that the button's end finds the pointer empty.
	_deleteButton.reset();
}

int Rfid::ID() const {
	return Core::GraphicsType::Rfid;
}

QString Rfid::text() const {
	return _text;
}

void Rfid::setText(const QString &text) {
	if (_text == text) {
		return;
	}
	_text = text;
	update();
	fireChanges();
	_textChanged.fire_copy(_text);
}

void Rfid::setCodeFormat(int format) {
	if (_dataType == format) {
		return;
	}
	_dataType = format;
	update();
	fireChanges();
	_dataTypeChanged.fire_copy(_dataType);
}

int Rfid::codeFormat() const {
	return _dataType;
}

void Rfid::setStorageArea(int area) {
	if (_storageArea == area) {
		return;
	}
	_storageArea = area;
	update();
	fireChanges();
	_storageAreaChanged.fire_copy(_storageArea);
}

bool Rfid::isErrorRfidContent() const {
	switch (_dataType) {
	case RfidAscii:
		return _text.isEmpty() || !IsPrintableAscii(_text);
	case RfidHex:
		return Util::TextUtil::hasInvalidHex(_text);
	}
	return false;
}

QString Rfid::paintedText() const {
	return (_dataType == RfidHex) ? _text.toUpper() : _text;
}

rpl::producer<QString> Rfid::textChanges() const {
	return _textChanged.events();
}

rpl::producer<int> Rfid::dataTypeChanges() const {
	return _dataTypeChanged.events();
}

rpl::producer<int> Rfid::storageAreaChanges() const {
	return _storageAreaChanged.events();
}

json11::Json::object Rfid::serialization() const {
	auto document = RfidDoc();
	document.frame.rect = QRectF(getTopLeft(), paintRect().size());
	document.frame.rotation = rotation();
	document.frame.locked = isLocked();
	document.frame.z = zValue();
	document.binding.matchExcel = isMatchExcel();
	document.binding.excelColumn = excelColumn();
	if (isMatchSerialNumber()) {
		auto serial = ElementSerial();
		serial.start = serialStart();
		serial.increment = serialIncrement();
		serial.length = serialLength();
		serial.prefix = serialPrefix();
		serial.suffix = serialSuffix();
		serial.current = serialCurrent();
		serial.index = serialIndex();
		document.binding.serial = serial;
	}
	document.rfidString = _text;
	document.storageArea = _storageArea;
	document.dataType = _dataType;
	return document.toJson();
}

// Geometry.

QRectF Rfid::paintRect() const {
	if (const auto current = scene()) {
		return QRectF(QPointF(), current->sceneRect().size());
	}
	return _pageArea.isEmpty() ? QRectF() : QRectF(QPointF(), _pageArea);
}

void Rfid::setPageArea(QSizeF size) {
	_pageArea = size;
	setRect(paintRect(), false);
}

QRectF Rfid::rfidButtonRect() const {
	const auto current = scene();
	if (!current) {
		return QRectF();
	}
	const auto &st = st::defaultRfidItem;
	const auto &context = sceneContext();
	const auto background = context.sceneBackgroundRect();
	const auto label = context.label();
	const auto size = QSizeF(st.buttonSize);
	return QRectF(
		QPointF(
			background.width() - Dots(label.editLeft) - size.width(),
			(current->sceneRect().y() + current->sceneRect().height())
				+ Dots(label.editBottom)
				+ st.buttonGap),
		size);
}

int Rfid::noPaintWidth() const {
	return scene() ? Dots(sceneContext().label().editRight) : 0;
}

int Rfid::noPaintHeight() const {
	const auto &st = st::defaultRfidItem;
	if (!scene()) {
		return st.buttonGap;
	}
	return int(st.buttonGap
		+ rfidButtonRect().height()
		+ Dots(sceneContext().label().editBottom));
}

void Rfid::resetRect(const QRectF &rect) {
	if (rect.width() > 0. && rect.height() > 0.) {
		setRect(rect.united(rfidButtonRect()), false);
	} else if (!scene()) {
		return;
	} else {
		setRect(paintRect().united(rfidButtonRect()), true);
	}
	if (_deleteButton) {
		_deleteButton->fixPosition();
	}
}

bool Rfid::inArea(const QPointF &point) const {
	return paintRect().contains(point) || rfidButtonRect().contains(point);
}

bool Rfid::hitMoveAreaTest(const QPointF &point) const {
	if (Excel::hitMoveAreaTest(point)) {
		return true;
	}
	auto area = mapToScene(rfidButtonRect()).boundingRect();
	if (isSelected() && _deleteButton && _deleteButton->isVisible()) {
		area = area.united(_deleteButton->sceneBoundingRect());
	}
	return area.contains(point);
}

// Painting.

QStringList Rfid::paintLines(const QFont &font, QSizeF inner) const {
	return layout(font, inner).lines;
}

double Rfid::paintTop(const QFont &font, QSizeF inner) const {
	return layout(font, inner).top;
}

const Rfid::Layout &Rfid::layout(const QFont &font, QSizeF inner) const {
	if (_layout
		&& _layout->dataType == _dataType
		&& _layout->inner.width() == inner.width()
		&& _layout->inner.height() == inner.height()
		&& _layout->font == font
		&& _layout->text == _text) {
		return *_layout;
	}
	auto pieces = std::vector<Piece>();
	if (_layout && _layout->font == font) {
		pieces = std::move(_layout->pieces);
	}
	const auto text = paintedText();
	auto content = LayContent(
		text,
		isErrorRfidContent(),
		font,
		inner,
		pieces);
	_layout = std::make_unique<Layout>(Layout{
		_text,
		_dataType,
		font,
		inner,
		std::move(content.lines),
		content.top,
		std::move(pieces),
	});
	return *_layout;
}

void Rfid::paint(
		QPainter *painter,
		const QStyleOptionGraphicsItem *option,
		QWidget *widget) {
	Excel::paint(painter, option, widget);

	const auto &st = st::defaultRfidItem;
	const auto area = paintRect();
	const auto width = area.width();
	const auto height = area.height();
	const auto selected = isSelected();
	const auto invalid = isErrorRfidContent();

	painter->save();
	painter->setRenderHint(QPainter::Antialiasing);
	painter->setRenderHint(QPainter::SmoothPixmapTransform);
	auto font = st.titleFont->font;
	font.setStyleStrategy(QFont::PreferQuality);
	font.setFamily(kContentFamily);
	painter->setFont(font);
	const auto metrics = QFontMetricsF(font);

	// Frames.
	auto pen = double(st.ringWidth);
	auto inset = double(st.ringStep.x());
	auto gap = double(st.ringStep.y());
	const auto need = 6. * pen + 2. * inset + 4. * gap;
	if (metrics.lineSpacing() > height - need
		|| metrics.horizontalAdvance(kEllipsis) > width - need) {
		pen /= kFrameShrink;
		inset /= kFrameShrink;
		gap /= kFrameShrink;
	}
	const auto frameColor = invalid
		? st.ringFg[1]->color
		: selected
		? st.ringFg[2]->color
		: st.ringFg[0]->color;
	auto framePen = QPen(
		frameColor,
		pen,
		Qt::SolidLine,
		Qt::SquareCap,
		Qt::BevelJoin);
	painter->setBrush(Qt::NoBrush);
	auto inner = QSizeF();
	for (auto k = 1; k <= st.ringCount; ++k) {
		const auto offset = int(k * pen + (k - 1) * gap);
		const auto frame = QRectF(
			inset + offset,
			inset + offset,
			int(width) - 2. * inset - 2. * offset,
			int(height) - 2. * inset - 2. * offset);
		if (frame.width() <= 0. || frame.height() <= 0.) {
			continue;
		}
		framePen.setColor(WithAlpha(
			frameColor,
			FrameAlpha(k, selected, invalid)));
		painter->setPen(framePen);
		painter->drawRoundedRect(frame, st.ringRadius, st.ringRadius);
		if (k == st.ringCount) {
			inner = frame.size();
		}
	}

	// Content.
	painter->setPen(invalid
		? WithAlpha(st.titleFg[1]->color, kWeakAlpha)
		: selected
		? WithAlpha(st.titleFg[2]->color, kWeakAlpha)
		: WithAlpha(st.titleFg[0]->color, kPlainAlpha));
	const auto &content = layout(font, inner);
	const auto &lines = content.lines;
	const auto count = lines.size();
	const auto spacing = metrics.lineSpacing();
	const auto side = ErrorIconSide(metrics);
	const auto iconGap = double(st.errorBadgeGap);
	auto y = (height - count * spacing) / 2. - content.top;
	for (auto i = 0; i != count; ++i) {
		const auto &line = lines[i];
		const auto advance = metrics.horizontalAdvance(line);
		if (i == 0 && invalid) {
			const auto x = (width
				- std::min(inner.width(), advance + side + iconGap)) / 2.;
			painter->drawImage(
				QRectF(
					int(x),
					int((height - count * spacing + spacing - side) / 2.),
					int(side),
					int(side)),
				st.errorBadge.ensureImage());
			painter->drawText(QPointF(int(x + side + iconGap), int(y)), line);
		} else {
			const auto x = (width - std::min(inner.width(), advance)) / 2.;
			painter->drawText(QPointF(int(x), int(y)), line);
		}
		y += spacing;
	}

	// The "RFID" button.
	const auto button = rfidButtonRect();
	if (!button.isEmpty()) {
		const auto half = kButtonFrameWidth / 2.;
		painter->setBrush(st.buttonBg->brush);
		painter->setPen(QPen(
			(selected && invalid)
				? st.buttonBorderFg[1]->color
				: selected
				? st.buttonBorderFg[2]->color
				: st.buttonBorderFg[0]->color,
			kButtonFrameWidth,
			Qt::SolidLine,
			Qt::SquareCap,
			Qt::BevelJoin));
		painter->drawRoundedRect(
			button.adjusted(half, half, -half, -half),
			st.buttonRadius,
			st.buttonRadius,
			Qt::AbsoluteSize);

		const auto active = selected || _buttonHovered;
		const auto &icon = (active && invalid)
			? st.buttonIcon[2]
			: active
			? st.buttonIcon[1]
			: st.buttonIcon[0];
		const auto iconSize = QSizeF(st.buttonIconSize);
		painter->drawImage(
			QRectF(
				QPointF(
					button.x() + st.buttonIconLeft,
					button.y() + (button.height() - iconSize.height()) / 2.),
				iconSize),
			icon.ensureImage());

		auto buttonFont = painter->font();
		buttonFont.setPixelSize(st.buttonFont->font.pixelSize());
		buttonFont.setWeight(QFont::Normal);
		painter->setFont(buttonFont);
		const auto buttonMetrics = QFontMetricsF(buttonFont);
		const auto label = tr::lng_rfid_button_text(tr::now);
		painter->setPen((active && invalid)
			? st.buttonFg[1]->color
			: active
			? st.buttonFg[2]->color
			: st.buttonFg[0]->color);
		painter->drawText(
			QPointF(
				int(button.x()
					+ st.buttonIconLeft
					+ iconSize.width()
					+ st.buttonTextGap),
				int(button.y()
					+ (button.height() - buttonMetrics.lineSpacing()) / 2.
					- buttonMetrics.boundingRect(label).top())),
			label);
	}
	painter->restore();
}

// Pointer.

void Rfid::setButtonHovered(bool hovered) {
	if (_buttonHovered != hovered) {
		_buttonHovered = hovered;
		update();
	}
}

void Rfid::hoverEnterEvent(QGraphicsSceneHoverEvent *e) {
	if (rfidButtonRect().contains(e->pos())) {
		setButtonHovered(true);
	}
}

void Rfid::hoverMoveEvent(QGraphicsSceneHoverEvent *e) {
	setButtonHovered(rfidButtonRect().contains(e->pos()));
	setCursor(inArea(e->pos()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
	Excel::hoverMoveEvent(e);
}

void Rfid::hoverLeaveEvent(QGraphicsSceneHoverEvent */*e*/) {
	_buttonHovered = false;
	update();
}

void Rfid::mousePressEvent(QGraphicsSceneMouseEvent *e) {
	// Outside the label and the button the press goes to what lies
	// below: the rest of the item rect is only the band they span.
	e->setAccepted(inArea(e->pos()));
	Excel::mousePressEvent(e);
}

void Rfid::mouseMoveEvent(QGraphicsSceneMouseEvent *e) {
	e->ignore();
}

void Rfid::mouseReleaseEvent(QGraphicsSceneMouseEvent *e) {
	e->setAccepted(inArea(e->pos()));
	Excel::mouseReleaseEvent(e);
}

// The delete button.

QVariant Rfid::itemChange(GraphicsItemChange change, const QVariant &value) {
	switch (change) {
	case ItemSelectedHasChanged:
		placeDeleteButton();
		break;
	case ItemSceneHasChanged:
		if (const auto now = value.value<QGraphicsScene*>()) {
			addDeleteButton(now);
		} else {
			removeDeleteButton();
		}
		break;
	default:
		break;
	}
	return Excel::itemChange(change, value);
}

void Rfid::placeDeleteButton() {
	if (_deleteButton) {
		_deleteButton->fixPosition();
		_deleteButton->applyVisibility();
	}
}

void Rfid::addDeleteButton(QGraphicsScene *scene) {
	if (!_deleteButton) {
		_deleteButton = std::make_unique<ItemTopButton>(
			this,
			[=] { deleteByButton(); },
			ItemTopButtonRoundedRect);
		// A scene that is destroyed deletes the button with its items.
		_deleteButton->lifetime().add([=] {
			static_cast<void>(_deleteButton.release());
		});
	}
	_deleteButton->update();
	if (_deleteButton->scene() != scene) {
		scene->addItem(_deleteButton.get());
	}
	// Bound to this item: dropped when it is destroyed first.
	QTimer::singleShot(crl::wait(kRePlaceDelay), this, [=] {
		if (_deleteButton) {
			_deleteButton->fixPosition();
		}
	});
	resetRect(QRectF());
	placeDeleteButton();
}

void Rfid::removeDeleteButton() {
	if (!_deleteButton) {
		return;
	} else if (const auto current = _deleteButton->scene()) {
		_deleteButton->hideToolTip();
		current->removeItem(_deleteButton.get());
	}
}

void Rfid::deleteByButton() {
	if (isSelected() && scene()) {
		sceneContext().removeRfidItemByUndo();
	}
}

} // namespace Graphics::Item
