/*
 * Draws a figure's outline from a kind and a pen, both held in Impl. Each paint rebuilds the path
 * from the current rect, pen width and kind and keeps it, and the hit test strokes that same path.
 * The setters change the kind or the pen, ask for a repaint and announce the change; a locked
 * element ignores them. The item's rect is larger than the figure's content by a margin, which the
 * document does not store: reading adds it and serialization() takes it off again.
 */
#include "Graphics/items/item_shape.h"

#include "Graphics/items/item_line.h"
#include "rpl/event_stream.h"
#include "styles/style_Graphics.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPathStroker>

#include <algorithm>

namespace Graphics::Item {
namespace {

// Shown to the user as a line width of 1, since lineWidth() takes off 2.
constexpr auto kNewPenWidth = 3.;

[[nodiscard]] bool IsWide(Core::ShapeType type) {
	return (type == Core::Rectangle)
		|| (type == Core::RoundedRectangle)
		|| (type == Core::Ellipse);
}

// The content size of a kind: a wide figure or a square, shrunk to fit a
// label whose shorter side is below the default height.
[[nodiscard]] QSizeF DefaultSize(Core::ShapeType type) {
	const auto &st = st::defaultShapeItem;
	const auto side = Base::getInitHeight();
	const auto small = (side < st.defaultSize.height());
	const auto height = double(small ? side : st.defaultSize.height());
	// On a label whose side is 40, if that is below the default height, a rectangle gets 80 by 40
	// and a circle 40 by 40.
	const auto width = IsWide(type)
		? (small ? 2. * side : double(st.defaultSize.width()))
		: height;
	return QSizeF(width, height);
}

[[nodiscard]] QRectF ItemRect(QSizeF content) {
	const auto margin = ElementContentMargin();
	return QRectF(QPointF(), content + QSizeF(margin, margin));
}

[[nodiscard]] QPainterPath ClosedPolygon(std::initializer_list<QPointF> points) {
	auto polygon = QPolygonF(points);
	// The first point is repeated because addPolygon() leaves the path open, and the last side
	// would be missing. The list must not be empty.
	polygon.push_back(polygon.front());
	auto result = QPainterPath();
	result.addPolygon(polygon);
	return result;
}

} // namespace

struct Shape::Impl {
	Core::ShapeType shapeType = Core::Rectangle;
	QPen pen = QPen(
		QBrush(Qt::black),
		kNewPenWidth,
		Qt::SolidLine,
		Qt::SquareCap,
		Qt::BevelJoin);
	rpl::event_stream<> shapeTypeChanged;
};

Shape::Shape(QPointF position)
: _impl(std::make_unique<Impl>()) {
	setRect(ItemRect(DefaultSize(Core::Rectangle)), true);
	setPos(position);
}

Shape::Shape(const ShapeDoc &doc)
: _impl(std::make_unique<Impl>()) {
	setZValue(doc.frame.z);
	_impl->pen.setWidthF(doc.penWidth);
	setRect(ItemRect(doc.frame.rect.size()), false);
	_impl->pen.setStyle(doc.penStyle);
	_impl->shapeType = doc.shape;
	// The document stores the content's corner, while the item's own corner lies half a margin
	// outside it: content at x 20 with a half margin of 4 puts the item at 16.
	const auto half = ElementHalfMargin();
	setPos(doc.frame.rect.topLeft() - QPointF(half, half));
	setLocked(doc.frame.locked);
	// The rect must be set by now, and the origin before the rotation, so that the figure turns
	// about its centre.
	setTransformOriginPoint(rect().center());
	setRotation(doc.frame.rotation);
	setIsMirrorSelected(doc.frame.mirrorSelected);
	setMirrorId(doc.frame.mirrorId);
}

std::unique_ptr<Shape> Shape::fromJson(
		const ElementObject &object,
		double scale) {
	const auto doc = ShapeDoc::fromJson(object, scale);
	if (!doc) {
		return nullptr;
	}
	return std::unique_ptr<Shape>(new Shape(*doc));
}

Shape::~Shape() = default;

int Shape::ID() const {
	return Core::GraphicsType::Shape;
}

int Shape::part() const {
	return DirectTopLeft
		| DirectTop
		| DirectTopRight
		| DirectLeft
		| DirectRight
		| DirectBottomLeft
		| DirectBottom
		| DirectBottomRight;
}

QSizeF Shape::minimumSize() const {
	const auto &st = st::defaultShapeItem;
	// The smaller of the two style sides serves both directions, so wide and square kinds share
	// one square minimum.
	const auto side = ElementContentMargin() + std::min(st.minimumSize.width(), st.minimumSize.height());
	return QSizeF(side, side);
}

double Shape::widthDivHeight() const {
	return (_impl->shapeType == Core::Circle) ? 1. : 0.;
}

// Tests against the path of the last paint; before the first one it is empty and any point counts
// as transparent. With a pen 6 wide, points up to 3 units on either side of the outline are hits.
// The dash pattern is not given to the stroker, so gaps between dashes are hits too.
bool Shape::isTouchedOnTransparentArea(const QPointF &point) const {
	auto stroker = QPainterPathStroker();
	stroker.setWidth(_impl->pen.widthF());
	return !stroker.createStroke(_path).contains(point);
}

Core::ShapeType Shape::shapeType() const {
	return _impl->shapeType;
}

void Shape::setShapeType(Core::ShapeType type) {
	if (isLocked()) {
		return;
	}
	if (_impl->shapeType != type) {
		_impl->shapeType = type;
		// Subscribers hear of the new kind while the rect still has its old size.
		_impl->shapeTypeChanged.fire({});
		setRect(ItemRect(DefaultSize(type)), true);
		update();
	}
	fireChanges();
}

rpl::producer<> Shape::shapeTypeChanges() const {
	return _impl->shapeTypeChanged.events();
}

const QPen &Shape::pen() const {
	return _impl->pen;
}

int Shape::linePattern() const {
	return PatternFromPenStyle(_impl->pen.style());
}

void Shape::setLinePattern(int pattern) {
	if (isLocked()) {
		return;
	}
	const auto style = PenStyleFromPattern(pattern);
	if (_impl->pen.style() != style) {
		_impl->pen.setStyle(style);
		update();
	}
	fireChanges();
}

double Shape::lineWidth() const {
	return _impl->pen.widthF() - 2.;
}

void Shape::setLineWidth(double width) {
	// An empty result means the width is not accepted, and the pen stays as it is.
	const auto pen = PenWidthFromLineWidth(width);
	if (isLocked() || !pen) {
		return;
	}
	if (lineWidth() != width && _impl->pen.widthF() != *pen) {
		_impl->pen.setWidthF(*pen);
		update();
	}
	fireChanges();
}

QPainterPath Shape::buildOutline() const {
	const auto &st = st::defaultShapeItem;
	// A stroke is centred on its path, so half the pen width is taken off each side to keep the
	// outer edge within the padding: a pen of 4 insets by 2.
	const auto inset = _impl->pen.widthF() / 2.;
	const auto r = paintRect().adjusted(
		st.contentPadding.x() + inset,
		st.contentPadding.y() + inset,
		-(st.contentPadding.x() + inset),
		-(st.contentPadding.y() + inset));
	const auto x = r.x();
	const auto y = r.y();
	const auto w = r.width();
	const auto h = r.height();
	auto result = QPainterPath();
	switch (_impl->shapeType) {
	case Core::Rectangle:
		result.addRect(r);
		break;
	case Core::RoundedRectangle:
		result.addRoundedRect(r, st.radius, st.radius);
		break;
	case Core::Circle:
	case Core::Ellipse:
		// The arc starts at the middle of the left side and runs once around; moving there first
		// avoids a joining line. A circle is round only while its rect is square, which
		// widthDivHeight() asks for.
		result.moveTo(x, y + h / 2.);
		result.arcTo(r, 180., -360.);
		break;
	case Core::InvertedTriangle:
		return ClosedPolygon({ { x, y }, { x + w, y }, { x + w / 2., y + h } });
	case Core::Triangle:
		return ClosedPolygon({
			{ x + w / 2., y },
			{ x + w, y + h },
			{ x, y + h } });
	case Core::RightTriangle:
		return ClosedPolygon({ { x, y }, { x + w, y + h }, { x, y + h } });
	case Core::Parallelogram:
		// With w = 100 the top side runs from 25 to 100 and the bottom one from 0 to 75.
		return ClosedPolygon({
			{ x + w / 4., y },
			{ x + w, y },
			{ x + 3. * w / 4., y + h },
			{ x, y + h } });
	case Core::Diamond:
		return ClosedPolygon({
			{ x + w / 2., y },
			{ x + w, y + h / 2. },
			{ x + w / 2., y + h },
			{ x, y + h / 2. } });
	}
	return result;
}

void Shape::paint(
		QPainter *painter,
		const QStyleOptionGraphicsItem *option,
		QWidget *widget) {
	painter->save();
	painter->setRenderHint(QPainter::Antialiasing);
	painter->setPen(Line::StrokePen(_impl->pen));
	painter->setBrush(Qt::NoBrush);
	_path = buildOutline();
	painter->drawPath(_path);
	painter->restore();
	// Called after restore(), so the pen and antialiasing set above do not affect what the base
	// draws.
	Base::paint(painter, option, widget);
}

json11::Json::object Shape::serialization() const {
	const auto topLeft = getTopLeft();
	const auto half = ElementHalfMargin();
	const auto margin = ElementContentMargin();
	// Measured in item coordinates, so rotation does not enlarge it; the angle is stored
	// separately. A bounding width of 110 with a margin of 10 is written as 100.
	const auto size = boundingRect().size();
	auto doc = ShapeDoc();
	doc.frame.rect = QRectF(
		topLeft.x() + half,
		topLeft.y() + half,
		size.width() - margin,
		size.height() - margin);
	doc.frame.rotation = rotation();
	doc.frame.locked = isLocked();
	doc.frame.z = zValue();
	doc.frame.mirrorSelected = getIsMirrorSelected();
	doc.frame.mirrorId = storedMirrorId();
	doc.shape = _impl->shapeType;
	doc.penStyle = _impl->pen.style();
	doc.penWidth = _impl->pen.widthF();
	return doc.toJson();
}

} // namespace Graphics::Item
