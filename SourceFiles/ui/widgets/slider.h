#pragma once

#include "ui/widgets/rp_widget.h"

#include <QtGui/QColor>
#include <QtWidgets/QSlider>

namespace Ui {

// A horizontal slider that can switch from Qt's look to a flat one: a
// rounded groove filled up to a round handle. In the flat look it handles
// the mouse itself, so a press on the groove brings the handle under the
// pointer and a drag keeps the pointer where it took the handle.
class Slider final : public RpWidgetBase<QSlider, RpWidgetDefaultTraits> {
public:
	explicit Slider(QWidget *parent = nullptr);
	Slider(Qt::Orientation orientation, QWidget *parent = nullptr);
	~Slider();

	// Sizes below 2 become 1. There is no way back to Qt's look.
	void setCircleHandleStyle(
		int handleDiameter,
		int grooveHeight,
		const QColor &grooveColor,
		const QColor &filledColor,
		const QColor &handleColor,
		const QColor &handleBorderColor,
		int borderWidth);

	[[nodiscard]] QRect handleRect() const;
	[[nodiscard]] int pixelPosToRangeValue(int position) const;

protected:
	void paintEvent(QPaintEvent *e) override;
	void wheelEvent(QWheelEvent *e) override;
	void mousePressEvent(QMouseEvent *e) override;
	void mouseMoveEvent(QMouseEvent *e) override;
	void mouseReleaseEvent(QMouseEvent *e) override;

private:
	[[nodiscard]] int along(QPoint point) const;
	[[nodiscard]] int snapToStep(int value) const;

	bool _dragging = false;
	int _dragOffset = 0;
	bool _circleStyle = false;
	int _handleDiameter = 14;
	int _grooveHeight = 4;
	int _borderWidth = 2;
	QColor _grooveColor = QColor(238, 238, 238);
	QColor _filledColor = QColor(31, 171, 165);
	QColor _handleColor = Qt::white;
	QColor _handleBorderColor = QColor(31, 171, 165);

};

} // namespace Ui
