/*
 * Keeps and draws an item whose content may be bound to a sheet column or to a serial counter. The
 * geometry rests on _outline: initExcelPolygon builds its eight points from the item rect,
 * paintRect derives the content from two of them, and alignment, the background pattern and the
 * marker start from that content. The binding flags choose the outline's shape and what is
 * painted, so setBinding rebuilds the rect when one changes. The serial fields become text through
 * updateSerialNumberText and the virtual setText. A press on the edit icon goes to _editRequests
 * instead of the base class.
 */
#include "Graphics/items/item_excel.h"

#include "Graphics/items/item_editor_context.h"
#include "Graphics/items/item_document.h"
#include "Graphics/items/item_document_kinds.h"
#include "lang/lang_keys.h"
#include "styles/style_Graphics.h"
#include "ui/widgets/toast.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QGraphicsSceneHoverEvent>
#include <QtWidgets/QGraphicsSceneMouseEvent>

#include <cmath>

namespace Graphics::Item {
namespace {

constexpr auto kContinuousLabel = 1;
// A wider zero-padding is no serial number anyone prints.
constexpr auto kSerialLengthMax = 64;

constexpr auto kStripeWidth = 6.;
constexpr auto kStripeStep = 15;
constexpr auto kStripeMargin = 12;
// Rows skipped at the top of the stripe image. It must stay below kStripeMargin, or the source
// rect in drawCustomBackground would run past the image's last row.
constexpr auto kStripeShift = 3;
// Past this many pixels the stripes come from a repeated tile: one image
// of a huge element (a broken or hostile document can store one) could
// take gigabytes. The tile's side is a whole number of steps.
constexpr auto kMaxStripePixels = qint64(4096) * 4096;
// 240 pixels, 16 steps. A side that is no multiple of the step would break the stripes at each
// tile edge.
constexpr auto kStripeTile = kStripeStep * 16;
constexpr auto kDotFirst = 6.5;
constexpr auto kDotStep = 9.;
constexpr auto kDotSize = 5.;
// Just under half of kDotSize, so a dot that ends exactly on the content edge is still drawn: at a
// width of 9 the first centre, 6.5, passes the limit of 6.51.
constexpr auto kDotEdge = 2.49;

[[nodiscard]] QColor StripeColor() {
	return QColor(9, 98, 93, 25);
}

[[nodiscard]] QColor DotColor() {
	return QColor(9, 98, 93, 26);
}

} // namespace

// With prefix "A", counter 7, length 3 and suffix "-B" the result is "A007-B"; with length 0 it is
// "A7-B". A length of 100 pads to 64 digits.
QString SerialNumberText(
		const QString &prefix,
		qint64 current,
		int length,
		const QString &suffix) {
	const auto width = std::min(length, kSerialLengthMax);
	const auto number = (width <= 0)
		? QString::number(current)
		: QString("%1").arg(current, width, 10, QChar('0'));
	return prefix + number + suffix;
}

Excel::Excel(
	QGraphicsItem *parent,
	bool matchExcel,
	bool matchSerialNumber,
	bool mirrorSelected,
	bool rfid)
: Base(parent)
, _matchExcel(matchExcel)
, _matchSerialNumber(matchSerialNumber)
, _mirrorSelected(mirrorSelected)
, _rfid(rfid) {
	// The initializers have already stored the flags, so the two binding setters find nothing to
	// change and return early.
	setMatchExcel(matchExcel);
	setMatchSerialNumber(matchSerialNumber);
	setIsMirrorSelected(mirrorSelected);
	setRfidItem(rfid);
	// Virtual calls made here still resolve to this class, so ID() is ExcelBase and the vertical
	// margin is 0. A kind with a margin of its own gets it at a later rebuild. This first outline
	// is plain, because none exists before it.
	initExcelPolygon();
}

Excel::Excel(const Flags &flags)
: Excel(
	nullptr,
	flags.matchExcel,
	flags.matchSerialNumber,
	flags.mirrorSelected,
	false) {
}

Excel::~Excel() = default;

int Excel::ID() const {
	return Core::GraphicsType::ExcelBase;
}

bool Excel::isCopyable() const {
	return true;
}

bool Excel::isCuttable() const {
	return true;
}

bool Excel::isMatchExcel() const {
	return _matchExcel;
}

void Excel::setMatchExcel(bool match) {
	setBinding(_matchExcel, match);
}

bool Excel::isMatchSerialNumber() const {
	return _matchSerialNumber;
}

void Excel::setMatchSerialNumber(bool match) {
	setBinding(_matchSerialNumber, match);
}

void Excel::setBinding(bool &flag, bool value) {
	if (flag == value) {
		return;
	}
	// Stored before the rect is rebuilt, because initExcelPolygon reads the flag to decide on the
	// tab.
	flag = value;
	// The item rect is rebuilt around the content, which rebuilds the
	// outline with or without its tab.
	if (!_outline.isEmpty()) {
		// Read from the old outline, so the content keeps its place and size while the tab comes
		// or goes. With a margin of 10 and no vertical margin, content (5, 12, 90, 40) gives the
		// rect (0, 12, 100, 40).
		const auto content = paintRect();
		const auto margin = contentMargin();
		const auto vertical = verticalMargin();
		setRect(QRectF(
			content.x() - margin / 2.,
			content.y() - vertical,
			content.width() + margin,
			content.height() + 2. * vertical), false);
	}
	update();
}

bool Excel::isRfidItem() const {
	return _rfid;
}

void Excel::setRfidItem(bool rfid) {
	_rfid = rfid;
}

bool Excel::getIsMirrorSelected() const {
	return _mirrorSelected;
}

void Excel::setIsMirrorSelected(bool selected) {
	_mirrorSelected = selected;
	Base::setIsMirrorSelected(selected);
}

// Does nothing here. updateSerialNumberText calls it through the virtual, so a kind that shows
// text has to override it for the counter to appear.
void Excel::setText(const QString &/*text*/) {
}

void Excel::setTextWidth(double /*width*/) {
}

void Excel::setCodeFormat(int /*format*/) {
}

int Excel::codeFormat() const {
	return 0;
}

int Excel::noPaintHeight() const {
	return 0;
}

int Excel::noPaintWidth() const {
	return 0;
}

double Excel::contentMargin() const {
	return st::itemBorder.handleSize;
}

// Barcodes and QR codes give up half the content margin above and half below; the other kinds use
// their full height.
double Excel::verticalMargin() const {
	const auto kind = ID();
	return (kind == Core::GraphicsType::BarCode || kind == Core::GraphicsType::QrCode)
		? contentMargin() / 2.
		: 0.;
}

// The part of the marker that sticks out above the item body. The marker is centred on the top
// edge of the content: 24 high with a vertical margin of 4, it rises 12 above the content and 8
// above the body, and (24 - 8) / 2 = 8.
double Excel::tabHeight() const {
	const auto icon = st::defaultExcelTextItem.markerSize.height();
	return (icon - 2. * verticalMargin()) / 2.;
}

// Points 0 and 6 are the top left and bottom right of the body, so the tab is left out. Until the
// eight points exist the base rect is used.
QRectF Excel::paintRect() const {
	if (_outline.size() < 8) {
		return Base::paintRect();
	}
	const auto &first = _outline[0];
	const auto &seventh = _outline[6];
	const auto margin = contentMargin();
	const auto vertical = verticalMargin();
	return QRectF(
		first.x() + margin / 2.,
		first.y() + vertical,
		seventh.x() - first.x() - margin,
		seventh.y() - first.y() - 2. * vertical);
}

// The comparison matters: on a tabbed item a rebuild from a rect that already includes the tab
// would add the tab height once more.
void Excel::updatePaintRect() {
	if (boundingRect() != _outline.boundingRect()) {
		initExcelPolygon();
	}
}

// Builds the points clockwise from the top left: six along the top edge with its tab, then the two
// bottom corners. It then makes up for the height the tab took from the content and hands the
// bounds back as the item rect. Other methods address points by index, so each shape must keep
// eight points in this order.
void Excel::initExcelPolygon() {
	const auto r = rect();
	const auto x = r.x();
	const auto y = r.y();
	const auto w = r.width();
	const auto h = r.height();
	const auto margin = contentMargin();
	const auto vertical = verticalMargin();
	const auto tab = tabHeight();
	const auto icon = st::defaultExcelTextItem.markerSize.width();

	// Taken before the points are cleared; it tells below whether the top left corner has stayed
	// since the last build.
	const auto oldTopLeft = _outline.boundingRect().topLeft();
	const auto wasEmpty = _outline.isEmpty();
	_outline.clear();
	const auto plain = wasEmpty || !_matchExcel || _mirrorSelected;
	if (plain) {
		// No tab: the tab's corners collapse onto the top edge but stay in the list, so that the
		// indexes keep their meaning.
		_outline << QPointF(x, y)
			<< QPointF(x + margin, y)
			<< QPointF(x + margin, y)
			<< QPointF(x + margin + icon, y)
			<< QPointF(x + margin + icon, y)
			<< QPointF(x + w, y);
	} else if (isRfidItem()) {
		// Here the tab stands above the rect instead of inside it, so points 0 and 6 still span
		// the whole rect.
		_outline << QPointF(x, y)
			<< QPointF(x + margin, y)
			<< QPointF(x + margin, y - tab)
			<< QPointF(x + w, y - tab)
			<< QPointF(x + margin + icon, y)
			<< QPointF(x + w, y);
	} else {
		_outline << QPointF(x, y + tab)
			<< QPointF(x + margin, y + tab)
			<< QPointF(x + margin, y)
			<< QPointF(x + margin + icon, y)
			<< QPointF(x + margin + icon, y + tab)
			<< QPointF(x + w, y + tab);
	}
	_outline << QPointF(x + w, y + h) << QPointF(x, y + h);

	// The RFID item lays itself out over the label and its button; its
	// content rect is the label, never a part of its rect to fit.
	const auto wanted = QSizeF(w - margin, h - 2. * vertical);
	const auto content = paintRect();
	if (!isRfidItem()
		&& (wanted.width() > content.width()
			|| wanted.height() > content.height())) {
		const auto dx = wanted.width() - content.width() - noPaintWidth();
		const auto dy = wanted.height() - content.height() - noPaintHeight();
		// With the top left unmoved, the bottom goes down; otherwise the bottom stays and the top
		// goes up. For a 40 high rect, a tab of 12 and no unpainted height, the content is 28 of
		// the wanted 40, so the edge moves by 12 and the rect becomes 52 high.
		if (oldTopLeft == QPointF(x, y)) {
			_outline[5] += QPointF(dx, 0.);
			_outline[6] += QPointF(dx, dy);
			_outline[7] += QPointF(0., dy);
		} else {
			for (auto i = 0; i != 6; ++i) {
				_outline[i] -= QPointF(dx, dy);
			}
			_outline[6].rx() -= dx;
			_outline[7].rx() -= dx;
		}
	}
	// During a press the rect is left alone; mouseReleaseEvent compares it with the outline
	// afterwards.
	if (!isPressed()) {
		setRect(_outline.boundingRect(), false);
	}
}

QPainterPath Excel::shape() const {
	auto result = QPainterPath();
	result.addPolygon(_outline);
	result.closeSubpath();
	return result;
}

// Must match the rect in which paint() draws the marker, or clicks would miss the picture.
QRectF Excel::editIconRect() const {
	const auto content = paintRect();
	const auto size = st::defaultExcelTextItem.markerSize;
	return QRectF(
		content.x() + contentMargin() / 2.,
		content.y() - size.height() / 2.,
		size.width(),
		size.height());
}

// Narrower than showsBinding(): an item bound to the serial counter alone, or a locked one, shows
// its marker but does not react to it.
bool Excel::editIconActive() const {
	return _matchExcel
		&& isSelected()
		&& !isLocked()
		&& !_mirrorSelected
		&& !isMultiSelection();
}

bool Excel::isEditIconHit(const QPointF &point) const {
	return editIconActive() && editIconRect().contains(point);
}

void Excel::requestEdit() {
	_editRequests.fire({});
}

// The point is in scene coordinates. The content is tested by its upright bounds, which are larger
// than a turned item, while the icon is tested exactly, in item coordinates.
bool Excel::hitMoveAreaTest(const QPointF &point) const {
	if (mapToScene(paintRect()).boundingRect().contains(point)) {
		return true;
	}
	return isSelected() && editIconRect().contains(mapFromScene(point));
}

void Excel::updateSerialNumberText() {
	// Widened before the multiplication, so that index times increment cannot overflow an int.
	// Index 3, increment 5 and start 10 give 25.
	_serialCurrent = qint64(_serialIndex) * _serialIncrement + _serialStart;
	setText(SerialNumberText(
		_serialPrefix,
		_serialCurrent,
		_serialLength,
		_serialSuffix));
	update();
}

void Excel::moveAlign() {
	// An item on no scene has no label to align with, nor an editor.
	if (!scene()) {
		return;
	}
	auto &editor = EditorContext::Current();
	if (const auto current = editor.currentScene()) {
		const auto &context = editor.scene(current);
		if (context.label().labelType == kContinuousLabel
			&& context.isAdaptiveLength()) {
			return;
		}
	}
	const auto own = scene();
	if (_mirrorSelected || !own) {
		return;
	}
	alignWithin(own->sceneRect());
}

// Alignment 1 is left or top, 2 the centre, 3 right or bottom; any other value leaves that axis
// alone. For a label from 0 to 200 and content from 50 to 100, centring moves the item by 25 and
// aligning right by 100. The scene distance is added to pos(), which presumes no turned or scaled
// parent.
void Excel::alignWithin(const QRectF &label) {
	if (_mirrorSelected) {
		return;
	}
	const auto content = mapToScene(paintRect()).boundingRect();
	switch (_horizontalAlign) {
	case 1:
		setPos(pos() + QPointF(label.left() - content.left(), 0.));
		break;
	case 2:
		setPos(pos() + QPointF(label.center().x() - content.center().x(), 0.));
		break;
	case 3:
		setPos(pos() + QPointF(
			(label.left() + label.width())
				- (content.left() + content.width()),
			0.));
		break;
	}
	switch (_verticalAlign) {
	case 1:
		setPos(pos() + QPointF(0., label.top() - content.top()));
		break;
	case 2:
		setPos(pos() + QPointF(0., label.center().y() - content.center().y()));
		break;
	case 3:
		setPos(pos() + QPointF(
			0.,
			(label.top() + label.height())
				- (content.top() + content.height())));
		break;
	}
}

ElementBinding Excel::storedBinding() const {
	auto result = ElementBinding();
	result.matchExcel = _matchExcel;
	result.excelColumn = _excelColumn;
	result.horizontalAlign = _horizontalAlign;
	result.verticalAlign = _verticalAlign;
	if (_matchSerialNumber) {
		auto serial = ElementSerial();
		serial.start = _serialStart;
		serial.increment = _serialIncrement;
		serial.length = _serialLength;
		serial.prefix = _serialPrefix;
		serial.suffix = _serialSuffix;
		serial.current = _serialCurrent;
		serial.index = _serialIndex;
		result.serial = serial;
	}
	return result;
}

// The flags themselves are not taken from the binding; they must be set beforehand, since they
// decide which parts are read.
void Excel::applyStoredBinding(const ElementBinding &binding) {
	if (_matchExcel) {
		_excelColumn = binding.excelColumn;
	}
	_horizontalAlign = binding.horizontalAlign;
	_verticalAlign = binding.verticalAlign;
	if (_matchSerialNumber && binding.serial) {
		applyStoredSerial(*binding.serial);
	}
}

void Excel::applyStoredSerial(const ElementSerial &serial) {
	_serialStart = serial.start;
	_serialIncrement = serial.increment;
	_serialLength = serial.length;
	_serialPrefix = serial.prefix;
	_serialSuffix = serial.suffix;
	_serialCurrent = serial.current;
	// The recomputed value replaces the stored counter: start 1, increment 2 and index 4 give 9.
	// Without an index the stored counter stays and the text is not touched.
	if (serial.index) {
		_serialIndex = *serial.index;
		updateSerialNumberText();
	}
}

ElementObject Excel::BoundByScene(
		const ElementObject &object,
		int kind,
		const Flags &flags) {
	auto result = object;
	result["isMatchExcel"] = flags.matchExcel;
	if (flags.matchSerialNumber) {
		result["serialNoType"] = std::to_string(kind);
	} else {
		result.erase("serialNoType");
	}
	return result;
}

ElementFrame Excel::storedFrame(const QRectF &rect) const {
	auto result = ElementFrame();
	result.rect = rect;
	result.rotation = rotation();
	result.locked = isLocked();
	result.z = zValue();
	result.mirrorSelected = getIsMirrorSelected();
	result.mirrorId = storedMirrorId();
	return result;
}

// The alignment comes last because it needs the others: the turn changes the bounds it measures, a
// mirror twin is skipped, and the binding brings the alignment codes.
void Excel::applyStoredFrame(
		const ElementFrame &frame,
		const ElementBinding &binding) {
	setLocked(frame.locked);
	setRotationAboutCenter(frame.rotation);
	setIsMirrorSelected(frame.mirrorSelected);
	setMirrorId(frame.mirrorId);
	applyStoredBinding(binding);
	moveAlign();
}

bool Excel::showsBinding() const {
	return (_matchExcel || _matchSerialNumber)
		&& isSelected()
		&& !_mirrorSelected
		&& !isMultiSelection();
}

void Excel::drawCustomBackground(QPainter *painter) {
	if (!showsBinding()) {
		return;
	}
	const auto content = paintRect();
	painter->save();
	// Intersected with the clip already set, so the pattern cannot spread past what the caller
	// allows.
	painter->setClipRect(content, Qt::IntersectClip);
	if (_matchExcel) {
		const auto width = qint64(std::ceil(content.width()));
		const auto height = qint64(std::ceil(content.height()));
		const auto pen = QPen(
			QBrush(StripeColor()),
			kStripeWidth,
			Qt::SolidLine,
			Qt::FlatCap,
			Qt::BevelJoin);
		// Counted in 64 bits. Content of 100 by 50 needs 162 * 62 = 10044 pixels and gets its own
		// image; 5000 by 3000 needs over 24 million and gets the tile.
		if ((width + height + kStripeMargin) * (height + kStripeMargin)
			<= kMaxStripePixels) {
			auto stripes = QImage(
				int(width + height + kStripeMargin),
				int(height + kStripeMargin),
				QImage::Format_ARGB32_Premultiplied);
			stripes.fill(Qt::transparent);
			auto p = QPainter(&stripes);
			p.setRenderHint(QPainter::Antialiasing);
			p.setPen(pen);
			// Each line joins the points where x + y equals i. The image is as wide as width and
			// height together, so the lines reach the bottom right corner of the content.
			for (auto i = -int(height); i <= stripes.width(); i += kStripeStep) {
				p.drawLine(QPointF(i, 0), QPointF(0, i));
			}
			p.end();
			painter->drawImage(
				content.topLeft(),
				stripes,
				QRectF(QPointF(0, kStripeShift), content.size()));
		} else {
			// The lines above meet x + y = -height - shift (mod step) in
			// the content; the tile keeps that phase from its origin, and
			// lines drawn past its edges keep them seamless.
			const auto phase = int(
				((-height - kStripeShift) % kStripeStep + kStripeStep)
					% kStripeStep);
			// For a height of 5000 the phase is 7: -5003 leaves -8 by 15, and adding 15 makes it
			// positive.
			auto tile = QImage(
				kStripeTile,
				kStripeTile,
				QImage::Format_ARGB32_Premultiplied);
			tile.fill(Qt::transparent);
			auto p = QPainter(&tile);
			p.setRenderHint(QPainter::Antialiasing);
			p.setPen(pen);
			for (auto i = phase - 2 * kStripeStep;
					i <= 2 * kStripeTile + kStripeStep;
					i += kStripeStep) {
				p.drawLine(QPointF(i, 0), QPointF(0, i));
			}
			p.end();
			// Starts the tiling at the content corner, for which the phase was computed.
			painter->setBrushOrigin(content.topLeft());
			painter->fillRect(content, QBrush(tile));
		}
	} else {
		painter->setRenderHint(QPainter::Antialiasing);
		painter->setPen(Qt::NoPen);
		painter->setBrush(DotColor());
		const auto right = content.x() + content.width() - kDotEdge;
		const auto bottom = content.y() + content.height() - kDotEdge;
		for (auto y = content.y() + kDotFirst; y <= bottom; y += kDotStep) {
			for (auto x = content.x() + kDotFirst; x <= right; x += kDotStep) {
				painter->drawEllipse(QRectF(
					x - kDotSize / 2.,
					y - kDotSize / 2.,
					kDotSize,
					kDotSize));
			}
		}
	}
	painter->restore();
}

void Excel::paint(
		QPainter *painter,
		const QStyleOptionGraphicsItem *option,
		QWidget *widget) {
	Base::paint(painter, option, widget);
	if (!showsBinding()) {
		return;
	}
	const auto &marker = st::defaultExcelTextItem;
	const auto &icon = _matchExcel ? marker.excelMarker : marker.serialMarker;
	const auto content = paintRect();
	painter->save();
	painter->setRenderHint(QPainter::SmoothPixmapTransform);
	painter->drawImage(
		QRectF(
			QPointF(
				content.x() + contentMargin() / 2.,
				content.y() - marker.markerSize.height() / 2.),
			QSizeF(marker.markerSize)),
		icon.ensureImage());
	painter->restore();
}

void Excel::hoverMoveEvent(QGraphicsSceneHoverEvent *e) {
	Base::hoverMoveEvent(e);
	// Checked after the base class, so that its cursor does not replace the hand over the icon.
	if (editIconActive() && editIconRect().contains(e->pos())) {
		setCursor(Qt::PointingHandCursor);
	}
}

void Excel::mousePressEvent(QGraphicsSceneMouseEvent *e) {
	if (isEditIconHit(e->pos())) {
		// Marks the whole gesture: the base class never sees this press, so the move and release
		// that follow are kept from it too.
		_editIconPressed = true;
		_editRequests.fire({});
		e->accept();
		return;
	}
	_editIconPressed = false;
	Base::mousePressEvent(e);
}

void Excel::mouseMoveEvent(QGraphicsSceneMouseEvent *e) {
	if (_editIconPressed) {
		e->accept();
		return;
	}
	Base::mouseMoveEvent(e);
	// Moving by hand gives up the alignment; otherwise the next moveAlign() would pull the item
	// back to the label edge.
	_horizontalAlign = 0;
	_verticalAlign = 0;
}

void Excel::mouseReleaseEvent(QGraphicsSceneMouseEvent *e) {
	if (_editIconPressed) {
		_editIconPressed = false;
		e->accept();
		return;
	}
	Base::mouseReleaseEvent(e);
	if (_matchExcel
		&& isSelected()
		&& !isLocked()
		&& !_mirrorSelected
		&& boundingRect() != _outline.boundingRect()) {
		initExcelPolygon();
	}
}

void Excel::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *e) {
	if (_matchExcel && isSelected() && !isLocked()) {
		_editRequests.fire({});
		e->accept();
		return;
	}
	if (isLocked()) {
		Ui::Toast::showToast(
			EditorContext::Current().mainWindow(),
			tr::lng_existence_element_locked(tr::now),
			Ui::Toast::Warning);
	}
	// Lets the event go on to whatever lies below; a selected locked item keeps it after showing
	// the notice.
	if (!isSelected()) {
		e->ignore();
	}
}

rpl::producer<> Excel::editRequests() const {
	return _editRequests.events();
}

} // namespace Graphics::Item
