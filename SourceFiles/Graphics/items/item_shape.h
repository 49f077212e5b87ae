#pragma once

#include "Graphics/items/item_base.h"
#include "Graphics/items/item_document_kinds.h"

#include <QtGui/QPainterPath>
#include <QtGui/QPen>

#include <memory>

namespace Graphics::Item {

// The outline of a plain figure (rectangle, rounded rectangle, circle,
// ellipse, triangles, parallelogram or diamond) in black, with a width and
// a dash pattern; the inside is never filled and lets clicks through.
class Shape final : public Base {
public:
	// A new rectangle from the palette, sized for the current label.
	explicit Shape(QPointF position);
	// An element read from a template document; null when a required key
	// is missing (logged).
	[[nodiscard]] static std::unique_ptr<Shape> fromJson(
		const ElementObject &object,
		double scale);
	~Shape();

	[[nodiscard]] int ID() const override;
	void paint(
		QPainter *painter,
		const QStyleOptionGraphicsItem *option,
		QWidget *widget) override;
	[[nodiscard]] int part() const override;
	[[nodiscard]] QSizeF minimumSize() const override;
	[[nodiscard]] json11::Json::object serialization() const override;
	[[nodiscard]] bool isTouchedOnTransparentArea(
		const QPointF &point) const override;
	[[nodiscard]] double widthDivHeight() const override;

	[[nodiscard]] Core::ShapeType shapeType() const;
	// A new kind takes its default size, the position kept.
	void setShapeType(Core::ShapeType type);
	[[nodiscard]] rpl::producer<> shapeTypeChanges() const;

	[[nodiscard]] const QPen &pen() const;
	// The stored pattern index, as for lines.
	[[nodiscard]] int linePattern() const;
	void setLinePattern(int pattern);
	// The width shown to the user: the pen width - 2.
	[[nodiscard]] double lineWidth() const;
	void setLineWidth(double width);

	// The outline of the last paint, in item coordinates; empty before.
	[[nodiscard]] const QPainterPath &outline() const {
		return _path;
	}

private:
	struct Impl;

	explicit Shape(const ShapeDoc &doc);

	[[nodiscard]] QPainterPath buildOutline() const;

	const std::unique_ptr<Impl> _impl;
	QPainterPath _path;

};

} // namespace Graphics::Item
