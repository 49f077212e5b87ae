/*
 * Draws and edits a straight line as a scene item, keeping its ends and pen in Impl while the
 * item's rotation carries its direction. Dragging an end changes the raw line first; the release
 * then snaps it, levels it in item coordinates and adds the turn to the rotation. The item's rect
 * is derived from the line, so code that changes the line has to refresh the rect, and turns are
 * made about that rect's centre afterwards. Scene and selection changes create, place or take out
 * the rotate button.
 */
#include "Graphics/items/item_line.h"

#include "Graphics/items/item_document_kinds.h"
#include "Graphics/items/item_editor_context.h"
#include "Graphics/items/item_top_button.h"
#include "styles/style_Graphics.h"
#include "ui/widgets/tooltip.h"

#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtGui/QPainterPathStroker>
#include <QtGui/QTransform>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QGraphicsSceneMouseEvent>

#include <cmath>

namespace Graphics::Item {
namespace {

constexpr auto kTopButtonDelay = 10;
constexpr auto kNewPenWidth = 3;

// Half the thickness of the band around a line: its rect across the line,
// its selection box and its hit stroke.
[[nodiscard]] double BandHalf() {
	return st::defaultLineItem.hitWidth;
}

[[nodiscard]] double HalfHandle() {
	return st::itemBorder.handleSize / 2.;
}

[[nodiscard]] bool NearVertical(const QLineF &line) {
	// Adding 45 degrees centres the quarters on the axes: 80 gives 125 / 90 = 1, odd and so
	// vertical; 330 gives 375 / 90 = 4, even and so horizontal.
	const auto quarter = int(line.angle() + 45.) / 90;
	return (quarter % 2) != 0;
}

[[nodiscard]] QVector<qreal> Dashes(Qt::PenStyle style) {
	// Dash and gap lengths alternate, in scene units; StrokePen converts them to the pen-width
	// units Qt expects. An empty result means a solid stroke.
	switch (style) {
	case Qt::DashLine: return { 12., 7. };
	case Qt::DotLine: return { 4., 4. };
	case Qt::DashDotLine: return { 2., 4., 12., 4. };
	case Qt::DashDotDotLine: return { 10., 3., 2., 3., 2., 3. };
	default: return {};
	}
}

// The nearest quarter turn of an angle in degrees.
[[nodiscard]] int SnappedAngle(double angle) {
	// Each range takes in its lower bound: 44.9 gives 0, 45 gives 90, 314.9 gives 270, and from
	// 315 on the angle wraps to 0.
	if (angle < 45.) {
		return 0;
	} else if (angle < 135.) {
		return 90;
	} else if (angle < 225.) {
		return 180;
	} else if (angle < 315.) {
		return 270;
	}
	return 0;
}

// The line from p1 at a quarter turn, its length kept; exact, where
// QLineF::setAngle would leave rounding noise across the line.
[[nodiscard]] QLineF AtQuarterTurn(const QLineF &line, int angle) {
	const auto length = line.length();
	// QLineF angles run counter-clockwise while y grows downwards, so 90 degrees points up, to
	// negative y.
	const auto direction = (angle == 90)
		? QPointF(0., -length)
		: (angle == 180)
		? QPointF(-length, 0.)
		: (angle == 270)
		? QPointF(0., length)
		: QPointF(length, 0.);
	return QLineF(line.p1(), line.p1() + direction);
}

[[nodiscard]] bool IsFinite(const QLineF &line) {
	return std::isfinite(line.x1())
		&& std::isfinite(line.y1())
		&& std::isfinite(line.x2())
		&& std::isfinite(line.y2());
}

} // namespace

struct Line::Impl {
	QLineF line;
	QPen pen = QPen(
		QBrush(Qt::black),
		kNewPenWidth,
		Qt::SolidLine,
		Qt::SquareCap,
		Qt::BevelJoin);
};

Line::Line(QPointF position)
: _impl(std::make_unique<Impl>()) {
	_impl->line = QLineF(
		position,
		position + QPointF(st::defaultLineItem.defaultLength, 0.));
	setRect(rectForLine(_impl->line), true);
}

Line::Line(const LineDoc &doc, bool printScene)
: _printScene(printScene)
, _impl(std::make_unique<Impl>()) {
	setZValue(doc.frame.z);
	_impl->line = doc.line();
	setRect(rectForLine(_impl->line), true);
	_impl->pen.setStyle(doc.penStyle);
	_impl->pen.setWidth(int(doc.penWidth));
	setLocked(doc.frame.locked);
	setIsMirrorSelected(doc.frame.mirrorSelected);
	setMirrorId(doc.frame.mirrorId);
	// Comes after setRect, since the turn is made about the rect's centre. The stored angle loses
	// its fraction: 90.5 becomes 90.
	turnKeepingCenter(int(doc.frame.rotation));
}

std::unique_ptr<Line> Line::fromJson(
		const ElementObject &object,
		double scale,
		bool printScene) {
	const auto doc = LineDoc::fromJson(object, scale);
	if (!doc) {
		return nullptr;
	}
	// The constructor is private, so std::make_unique could not call it.
	return std::unique_ptr<Line>(new Line(*doc, printScene));
}

Line::~Line() = default;

int Line::ID() const {
	return Core::GraphicsType::Line;
}

int Line::part() const {
	return DirectTopLeft | DirectBottomRight;
}

QRectF Line::boundingRect() const {
	// While an end is dragged the rect waits for the release; the line
	// must still be repainted where it is.
	return rect().united(rectForLine(_impl->line));
}

QRectF Line::rectForLine(const QLineF &line) const {
	// The margin in the line's direction leaves room for half a handle past each end, the other
	// one for the band. Near vertical the two trade axes, so `along` is always the x margin and
	// `across` the y margin.
	const auto vertical = NearVertical(line);
	const auto along = vertical ? BandHalf() : HalfHandle();
	const auto across = vertical ? HalfHandle() : BandHalf();
	return QRectF(
		std::min(line.x1(), line.x2()) - along,
		std::min(line.y1(), line.y2()) - across,
		std::abs(line.dx()) + 2. * along,
		std::abs(line.dy()) + 2. * across);
}

bool Line::isNearVertical() const {
	return NearVertical(_impl->line);
}

QRectF Line::contentRect() const {
	const auto half = HalfHandle();
	// Takes off the handle margin that rectForLine added and leaves the band: with handles of 8, a
	// level line from x = 0 to 100 has a rect from -4 to 104 and content from 0 to 100.
	return isNearVertical()
		? rect().adjusted(0., half, 0., -half)
		: rect().adjusted(half, 0., -half, 0.);
}

QRectF Line::topLeftRect() const {
	const auto half = HalfHandle();
	const auto side = 2. * half;
	// Centred on p1 wherever that end lies, so it need not be the upper left one.
	return QRectF(_impl->line.p1() - QPointF(half, half), QSizeF(side, side));
}

QRectF Line::bottomRightRect() const {
	const auto half = HalfHandle();
	const auto side = 2. * half;
	return QRectF(_impl->line.p2() - QPointF(half, half), QSizeF(side, side));
}

QPainterPath Line::shape() const {
	auto path = QPainterPath();
	path.moveTo(_impl->line.p1());
	path.lineTo(_impl->line.p2());
	auto stroker = QPainterPathStroker();
	// A bare line encloses no area to hit, so it is widened to a strip. With a hitWidth of 10 and
	// a pen of 3 the strip is 20 + 1 = 21 wide.
	stroker.setWidth(2. * BandHalf() + lineWidth());
	return stroker.createStroke(path);
}

QLineF Line::line() const {
	return _impl->line;
}

void Line::setLine(const QLineF &line) {
	// Infinite or NaN ends are dropped here, before they can reach the rect and the scene's
	// geometry.
	if (line == _impl->line || !IsFinite(line)) {
		return;
	}
	prepareGeometryChange();
	_impl->line = line;
	setRect(rectForLine(line), true);
	update();
}

QPointF Line::handlePoint(int part, QPointF press) const {
	if (part == DirectTopLeft) {
		return _impl->line.p1();
	} else if (part == DirectBottomRight) {
		return _impl->line.p2();
	}
	return Base::handlePoint(part, press);
}

void Line::setTopLeft(const QPointF &point) {
	moveEnd(point, true);
}

void Line::setBottomRight(const QPointF &point) {
	moveEnd(point, false);
}

void Line::moveEnd(QPointF point, bool first) {
	// boundingRect() and shape() follow the line directly, so the scene must be told before an end
	// moves, even when the rect stays as it is.
	prepareGeometryChange();
	auto &line = _impl->line;
	const auto other = first ? line.p2() : line.p1();
	const auto shortest = st::defaultLineItem.defaultLength / 2.;
	const auto distance = QLineF(other, point).length();
	// Too close a point is pushed out along its own direction: with a shortest length of 50, a
	// point 20 away is scaled by 2.5. At distance 0 there is no direction to follow, and the line
	// is left without length.
	if (distance > 0. && distance < shortest) {
		point = other + (point - other) * (shortest / distance);
	}
	if (first) {
		line.setP1(point);
	} else {
		line.setP2(point);
	}
	if (_topButton) {
		_topButton->setVisible(false);
	}
	if (isMirrorLinked()) {
		setRect(rectForLine(line), true);
	}
	update();
}

void Line::turnKeepingCenter(double angle) {
	const auto center = rect().center();
	// Moving the transform origin of a rotated item shifts it in the scene. The centre's scene
	// position is taken before that, and the difference is added to the position at the end.
	const auto before = mapToScene(center);
	setTransformOriginPoint(center);
	setRotation(angle);
	setPos(pos() + before - mapToScene(center));
}

Line *Line::mirrorLine() const {
	return isMirrorLinked() ? dynamic_cast<Line*>(mirrorPartner()) : nullptr;
}

void Line::resetRotation(double angle) {
	turnKeepingCenter(angle);
	if (const auto twin = mirrorLine()) {
		// The twin is turned half a turn further than this line, then placed anew from its changed
		// rotation.
		twin->turnKeepingCenter(angle + 180.);
		twin->moveMirrorItem();
	}
}

void Line::rotate(bool clockwise) {
	Base::rotate(clockwise);
	placeTopButton();
}

void Line::syncMirrorShape(Base *twin) {
	if (const auto line = dynamic_cast<Line*>(twin)) {
		line->setLine(mirroredLine(_impl->line));
		line->moveMirrorItem();
	}
}

const QPen &Line::pen() const {
	return _impl->pen;
}

int Line::linePattern() const {
	return PatternFromPenStyle(_impl->pen.style());
}

void Line::setLinePattern(int pattern) {
	if (isLocked()) {
		return;
	}
	const auto style = PenStyleFromPattern(pattern);
	if (_impl->pen.style() != style) {
		_impl->pen.setStyle(style);
		update();
	}
	// Reported even when the style was already set; just a locked line returns without a report.
	fireChanges();
}

double Line::lineWidth() const {
	return _impl->pen.width() - 2.;
}

void Line::setLineWidth(double width) {
	const auto pen = PenWidthFromLineWidth(width);
	if (isLocked() || !pen) {
		return;
	}
	// The pen holds whole widths, so a value that truncates to the present pen width changes
	// nothing. A real change affects shape(), hence the geometry notice.
	if (lineWidth() != width && _impl->pen.width() != int(*pen)) {
		prepareGeometryChange();
		_impl->pen.setWidth(int(*pen));
		update();
	}
	fireChanges();
}

QPen Line::StrokePen(const QPen &pen) {
	auto dashes = Dashes(pen.style());
	if (dashes.isEmpty()) {
		return pen;
	}
	const auto width = pen.widthF();
	for (auto &dash : dashes) {
		// Qt multiplies dash lengths by the pen width: 12 at a width of 3 is stored as 4 and drawn
		// as 12 again.
		dash /= width;
	}
	auto result = pen;
	result.setDashPattern(dashes);
	// A square cap would lengthen each dash by half the width at both ends and eat into the gaps.
	result.setCapStyle(Qt::FlatCap);
	return result;
}

int Line::updateCursor(const QPointF &point) {
	const auto result = Base::updateCursor(point);
	// Remembers the end under the pointer; mouseReleaseEvent asks hoverPart() for it to tell an
	// end drag from other releases.
	setHoverPart(DirectPart(result));
	if (result == DirectTopLeft || result == DirectBottomRight) {
		const auto angle = int(rotation() + _impl->line.angle()) % 360;
		setCursor((angle == 0 || angle == 180)
			? Qt::SizeHorCursor
			: Qt::SizeVerCursor);
	}
	return result;
}

bool Line::hitMoveAreaTest(const QPointF &point) const {
	// A single unlocked selection can be grabbed anywhere in its scene bounds or on its visible
	// button; otherwise the paint rect alone counts.
	if (isSelected() && !isMultiSelection() && !isLocked()) {
		auto area = sceneBoundingRect();
		if (_topButton && _topButton->isVisible()) {
			area = area.united(_topButton->sceneBoundingRect());
		}
		return area.contains(point);
	}
	return mapToScene(paintRect()).boundingRect().contains(point);
}

void Line::setMultiSelection(bool multi) {
	Base::setMultiSelection(multi);
	if (_topButton) {
		_topButton->applyVisibility();
	}
}

void Line::mouseReleaseEvent(QGraphicsSceneMouseEvent *e) {
	const auto end = hoverPart();
	if (e->button() == Qt::LeftButton
		&& !isLocked()
		&& (end == DirectTopLeft || end == DirectBottomRight)) {
		auto line = _impl->line;
		if (end == DirectTopLeft) {
			// Reversed so that p1 is the end that was not dragged: AtQuarterTurn keeps p1 fixed
			// and swings the other end.
			line = QLineF(line.p2(), line.p1());
		}
		const auto snapped = SnappedAngle(line.angle());
		line = AtQuarterTurn(line, snapped);
		const auto middle = line.center();
		// Turns the snapped line back about its middle until it is level; the rotation added below
		// restores its direction on the scene. Snapped to 90, a line pointing up becomes level
		// here and the item turns by 90 more.
		const auto level = QTransform()
			.translate(middle.x(), middle.y())
			.rotate(-snapped)
			.translate(-middle.x(), -middle.y());
		line = QLineF(level.map(line.p1()), level.map(line.p2()));
		if (line == _impl->line) {
			// Nothing moved; the rect may still lag behind a drag.
			setRect(rectForLine(line), true);
		}
		setLine(line);
		// Has to follow setLine, because it turns about the centre of the new rect.
		turnKeepingCenter(int(rotation() + snapped) % 360);
		if (const auto twin = mirrorLine()) {
			twin->turnKeepingCenter(
				std::fmod(twin->rotation() + snapped, 360.));
			twin->moveMirrorItem();
		}
	}
	Base::mouseReleaseEvent(e);
}

QVariant Line::itemChange(GraphicsItemChange change, const QVariant &value) {
	if (change == ItemSceneHasChanged) {
		// Made as the line is first selected: a label may bring tens of
		// thousands of lines.
		if (!scene()) {
			removeTopButton();
		} else if (_topButton || isSelected()) {
			addTopButton();
		}
	} else if (change == ItemSelectedHasChanged
		&& !_topButton
		&& isSelected()
		&& scene()) {
		// Selection changes of a line that already has its button go to the branch below, where
		// placeTopButton updates the visibility.
		addTopButton();
	} else if (change != ItemSceneChange) {
		placeTopButton();
	}
	return Base::itemChange(change, value);
}

ItemTopButton *Line::topButton() const {
	return _topButton.get();
}

void Line::addTopButton() {
	if (getIsMirrorSelected()) {
		return;
	}
	if (!_topButton) {
		_topButton = std::make_unique<ItemTopButton>(this, [=] {
			// Checked at the click, since the line may have been locked or taken out of its scene
			// after the button was made.
			if (!isLocked() && scene()) {
				sceneContext().onToolBarClicked(kRotateClockwise);
			}
		}, ItemTopButtonCircle);
		// A scene that is destroyed deletes the button with its items.
		_topButton->lifetime().add([=] {
			// Gives up the pointer without deleting: the button is already being destroyed, and a
			// reset would delete it twice.
			static_cast<void>(_topButton.release());
		});
	}
	if (const auto previous = _topButton->scene()) {
		previous->removeItem(_topButton.get());
	}
	scene()->addItem(_topButton.get());
	placeTopButton();
	// A hidden button is placed as it shows; a timer for each of the
	// thousands of lines a document may bring would hold the loop.
	if (!_topButton->isVisible()) {
		return;
	}
	// With the line as context, the call is dropped if the line is destroyed first. The button may
	// also have left the scene in the meantime, so that is tested again.
	QTimer::singleShot(kTopButtonDelay, this, [=] {
		if (_topButton && _topButton->scene()) {
			_topButton->fixPosition();
		}
	});
}

void Line::removeTopButton() {
	if (_topButton && _topButton->scene()) {
		_topButton->hideToolTip();
		// Only leaves the scene; the object stays owned here, and addTopButton puts it back later.
		_topButton->scene()->removeItem(_topButton.get());
	}
}

void Line::placeTopButton() {
	if (!_topButton || !_topButton->scene()) {
		return;
	}
	// Drawn above the line it belongs to.
	_topButton->setZValue(zValue() + 0.5);
	_topButton->fixPosition();
	_topButton->applyVisibility();
}

void Line::paint(
		QPainter *painter,
		const QStyleOptionGraphicsItem */*option*/,
		QWidget */*widget*/) {
	painter->save();
	painter->setRenderHint(QPainter::Antialiasing, !_printScene);
	if (_impl->line.length() > 0.) {
		auto pen = StrokePen(_impl->pen);
		// StrokePen returns a solid pen with its square cap, which would draw the line half a pen
		// width too long at each end.
		pen.setCapStyle(Qt::FlatCap);
		painter->setPen(pen);
		painter->drawLine(_impl->line);
	}
	paintSelected(painter);
	painter->restore();
}

void Line::paintSelected(QPainter *painter) {
	const auto &border = st::itemBorder;
	painter->setBrush(Qt::NoBrush);
	painter->setRenderHint(QPainter::Antialiasing);
	// The guide highlight takes precedence: it shows its dashed frame alone, even on a selected
	// line.
	if (isGuideHighlight()) {
		painter->setPen(QPen(
			border.alignedFg->brush,
			border.width,
			Qt::DashLine));
		painter->drawRect(paintRect());
		return;
	} else if (!isSelected()) {
		return;
	}
	const auto &line = _impl->line;
	const auto length = line.length();
	// A line without length has no direction to put a box around.
	if (length > 0.) {
		const auto brush = scene()
			? sceneContext().elementSelectBrush()
			: border.fg->brush;
		auto pen = QPen(brush, border.width);
		if (isLocked()) {
			pen.setColor(border.lockedFg->color);
		}
		painter->setPen(pen);
		// The normal (-dy, dx) is as long as the line, so this scales it to half the band. For a
		// line from (0, 0) to (100, 0) and a half of 10, n is (0, 10) and the box spans y from -10
		// to 10.
		const auto n = QPointF(-line.dy(), line.dx()) * (BandHalf() / length);
		painter->drawPolygon(QPolygonF({
			line.p1() + n,
			line.p2() + n,
			line.p2() - n,
			line.p1() - n,
		}));
	}
	if (isMultiSelection() || getIsMirrorSelected()) {
		return;
	}
	const auto mask = part();
	const auto first = topLeftRect().topLeft();
	const auto second = bottomRightRect().topLeft();
	drawControl(
		painter,
		int(std::lround(first.x())),
		int(std::lround(first.y())),
		(mask & DirectTopLeft) != 0);
	drawControl(
		painter,
		int(std::lround(second.x())),
		int(std::lround(second.y())),
		(mask & DirectBottomRight) != 0);
	if (isLocked()) {
		const auto &icon = isLockIconHovered()
			? st::defaultItemLockIcon.badgeOver
			: st::defaultItemLockIcon.badge;
		painter->setRenderHint(QPainter::SmoothPixmapTransform);
		painter->drawImage(lockIconRect(), icon.ensureImage());
	}
}

json11::Json::object Line::serialization() const {
	// The paint rect on the label with the item's rotation taken out: its
	// size as it is, about the centre's place on the label.
	const auto content = paintRect();
	const auto center = mapToScene(content.center());
	auto doc = LineDoc();
	// A content of 100 by 20 centred at (50, 50) is stored as (0, 40, 100, 20) at any rotation.
	// The ends are not written; the reading constructor gets them from doc.line().
	doc.frame.rect = QRectF(
		center - QPointF(content.width() / 2., content.height() / 2.),
		content.size());
	doc.frame.rotation = rotation();
	doc.frame.locked = isLocked();
	doc.frame.z = zValue();
	doc.frame.mirrorSelected = getIsMirrorSelected();
	doc.frame.mirrorId = storedMirrorId();
	doc.penStyle = _impl->pen.style();
	// The pen's own width, not the smaller lineWidth() value; the constructor puts it back into
	// the pen unchanged.
	doc.penWidth = _impl->pen.width();
	return doc.toJson();
}

} // namespace Graphics::Item
