#pragma once

#include "ui/widgets/rp_widget.h"

#include <QtGui/QColor>

class QGraphicsView;

namespace Graphics {

// Major tick steps (units between labelled ticks) and their subdivisions.
struct RulerMetric {
	double steps[16];
	int subdivisions[5];
};

extern const RulerMetric ruler_metric_general;
extern const RulerMetric ruler_metric_inches;

// Scene units per ruler unit.
inline constexpr auto kRulerUnitsPerMM = 7.99;
inline constexpr auto kRulerUnitsPerInch = 7.99 * 25.4;

// Whether the rulers show millimetres (the application's unit setting;
// millimetres while no application runs).
[[nodiscard]] bool RulerUnitsMM();

// The text of a labelled tick at value `v`.
[[nodiscard]] QString RulerLabelText(double v, bool millimetres);

// A ruler along one side of a canvas view, in label millimetres or inches,
// with the extent of the selection as a band. The view writes the range
// and the band and repaints.
class RulerBar final : public Ui::RpWidget {
public:
	RulerBar(Qt::Orientation orientation, QGraphicsView *view);

	[[nodiscard]] Qt::Orientation orientation() const {
		return _orientation;
	}
	void setRange(double lower, double upper, double maxSize);
	void setProjection(double start, double end);

	[[nodiscard]] double lower() const {
		return _lower;
	}
	[[nodiscard]] double upper() const {
		return _upper;
	}
	[[nodiscard]] double maxSize() const {
		return _maxSize;
	}
	[[nodiscard]] double projectionStart() const {
		return _projectionStart;
	}
	[[nodiscard]] double projectionEnd() const {
		return _projectionEnd;
	}

protected:
	void paintEvent(QPaintEvent *e) override;

private:
	const Qt::Orientation _orientation;
	QColor _baseColor = Qt::white;
	double _lower = 0.;
	double _upper = 0.;
	double _maxSize = 0.;
	double _projectionStart = 0.;
	double _projectionEnd = 0.;

};

} // namespace Graphics
