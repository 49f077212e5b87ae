#pragma once

#include "Graphics/items/item_base.h"
#include "Graphics/items/item_document.h"

#include <QtGui/QPen>

#include <memory>

namespace Graphics::Item {

class ItemTopButton;
struct LineDoc;

// A straight line with a width and a dash pattern. Its two handles sit on
// its ends; when an end drag ends, the line snaps to a quarter turn and
// the item's rotation takes over its direction, so that in item
// coordinates the line stays horizontal. A button beside a selected line
// turns the selection clockwise.
class Line final : public Base {
public:
	// Tool-bar index of the scene's clockwise quarter turn.
	static constexpr auto kRotateClockwise = 6;

	// A new line from the palette: from `position` to the right.
	explicit Line(QPointF position);
	// An element read from a template document; null when a required key
	// is missing (logged). A line of the print scene is drawn without
	// antialiasing.
	[[nodiscard]] static std::unique_ptr<Line> fromJson(
		const ElementObject &object,
		double scale,
		bool printScene = false);
	~Line();

	[[nodiscard]] int ID() const override;
	void paint(
		QPainter *painter,
		const QStyleOptionGraphicsItem *option,
		QWidget *widget) override;
	[[nodiscard]] int part() const override;
	[[nodiscard]] QRectF boundingRect() const override;
	void setTopLeft(const QPointF &point) override;
	void setBottomRight(const QPointF &point) override;
	[[nodiscard]] json11::Json::object serialization() const override;
	void rotate(bool clockwise) override;
	[[nodiscard]] bool hitMoveAreaTest(const QPointF &point) const override;
	[[nodiscard]] QRectF contentRect() const override;
	void setMultiSelection(bool multi) override;
	[[nodiscard]] QRectF topLeftRect() const override;
	[[nodiscard]] QRectF bottomRightRect() const override;
	int updateCursor(const QPointF &point) override;
	[[nodiscard]] QPainterPath shape() const override;

	// The ends in item coordinates.
	[[nodiscard]] QLineF line() const;
	void setLine(const QLineF &line);
	// Turns the line about the centre of its rect; a twin line is turned
	// by the opposite angle and placed again.
	void resetRotation(double angle);

	[[nodiscard]] const QPen &pen() const;
	// The stored pattern index: 0 solid, 1 dash, 2 dot, 3 dash-dot,
	// 4 dash-dot-dot.
	[[nodiscard]] int linePattern() const;
	void setLinePattern(int pattern);
	// The width shown to the user: the pen width - 2.
	[[nodiscard]] double lineWidth() const;
	void setLineWidth(double width);

	[[nodiscard]] bool isPrintScene() const {
		return _printScene;
	}
	// Null until the line first enters a scene.
	[[nodiscard]] ItemTopButton *topButton() const;

	// The pen a line or outline is stroked with: the dashes of its style
	// keep their lengths in scene units whatever the width, with flat
	// ends; a solid pen is returned as it is.
	[[nodiscard]] static QPen StrokePen(const QPen &pen);

protected:
	QVariant itemChange(
		GraphicsItemChange change,
		const QVariant &value) override;
	void mouseReleaseEvent(QGraphicsSceneMouseEvent *e) override;
	[[nodiscard]] QPointF handlePoint(int part, QPointF press) const override;
	void syncMirrorShape(Base *twin) override;

private:
	struct Impl;

	Line(const LineDoc &doc, bool printScene);

	[[nodiscard]] QRectF rectForLine(const QLineF &line) const;
	[[nodiscard]] bool isNearVertical() const;
	void moveEnd(QPointF point, bool first);
	void turnKeepingCenter(double angle);
	// The twin when it is a line.
	[[nodiscard]] Line *mirrorLine() const;
	void addTopButton();
	void removeTopButton();
	void placeTopButton();
	void paintSelected(QPainter *painter);

	const bool _printScene = false;
	const std::unique_ptr<Impl> _impl;
	// Kept for the item's life; while the line is in a scene the button is
	// there too, added after it.
	std::unique_ptr<ItemTopButton> _topButton;

};

} // namespace Graphics::Item
