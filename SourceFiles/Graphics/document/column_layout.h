#pragma once

#include <QtCore/QPointF>
#include <QtCore/QRectF>
#include <QtCore/QSizeF>

#include <optional>
#include <vector>

namespace Graphics {

// A bound element as the column layout sees it: where it stands, the
// rectangle it covers on the label there, and its own size before any
// turn. Laid out, it takes a new position and its rectangle moves with it.
struct ColumnElement {
	QPointF position;
	QRectF bounds;
	QSizeF size;

	void moveTo(QPointF to) {
		bounds.translate(to - position);
		position = to;
	}
	void moveBy(QPointF delta) {
		position += delta;
		bounds.translate(delta);
	}
};

// How the elements of the chosen columns are laid out on a label: its
// elements' area, whether its text runs turned (its lines go up the
// label), whether the columns restart at the edge they run to, and the
// gaps along a line and between lines, less the inset every element's
// measure holds.
struct ColumnLayoutRules {
	QRectF label;
	bool turned = false;
	bool vertical = false;
	double along = 0.;
	double step = 0.;
	double inset = 0.;
};

// Places `elements` in their order after `anchor`, the last element
// already shown, or from the label's start when there is none: stacked
// down an unturned label, up and across a turned one.
void LayOutColumns(
	std::vector<ColumnElement> &elements,
	const std::optional<ColumnElement> &anchor,
	const ColumnLayoutRules &rules);

} // namespace Graphics
