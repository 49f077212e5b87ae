#include "ui/widgets/slider.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionSlider>

#include <algorithm>

namespace Ui {

Slider::Slider(QWidget *parent)
: Slider(Qt::Horizontal, parent) {
}

Slider::Slider(Qt::Orientation orientation, QWidget *parent)
: RpWidgetBase<QSlider, RpWidgetDefaultTraits>(orientation, parent) {
	setMouseTracking(true);
}

Slider::~Slider() = default;

void Slider::setCircleHandleStyle(
		int handleDiameter,
		int grooveHeight,
		const QColor &grooveColor,
		const QColor &filledColor,
		const QColor &handleColor,
		const QColor &handleBorderColor,
		int borderWidth) {
	const auto atLeastOne = [](int size) {
		return (size < 2) ? 1 : size;
	};
	_circleStyle = true;
	_handleDiameter = atLeastOne(handleDiameter);
	_grooveHeight = atLeastOne(grooveHeight);
	_borderWidth = atLeastOne(borderWidth);
	_grooveColor = grooveColor;
	_filledColor = filledColor;
	_handleColor = handleColor;
	_handleBorderColor = handleBorderColor;
	setAttribute(Qt::WA_OpaquePaintEvent, false);
	setStyleSheet("QSlider { background: transparent; border: none; }");
	update();
}

QRect Slider::handleRect() const {
	const auto ratio = (maximum() > minimum())
		? (double(value() - minimum()) / (maximum() - minimum()))
		: 0.;
	const auto travel = std::max(0, width() - _handleDiameter);
	return QRect(
		int(travel * ratio),
		(height() - _handleDiameter) / 2,
		_handleDiameter,
		_handleDiameter);
}

int Slider::snapToStep(int value) const {
	const auto step = singleStep();
	if (step <= 0) {
		return value;
	}
	// A floor modulo: C++'s % keeps the sign of a negative value, which
	// would raise -12 past -10 to -5.
	const auto remainder = ((value % step) + step) % step;
	return remainder ? (value + step - remainder) : value;
}

int Slider::pixelPosToRangeValue(int position) const {
	if (_circleStyle) {
		const auto span = std::max(1, width() - _handleDiameter);
		return snapToStep(QStyle::sliderValueFromPosition(
			minimum(),
			maximum(),
			position,
			span,
			false));
	}
	auto option = QStyleOptionSlider();
	initStyleOption(&option);
	const auto groove = style()->subControlRect(
		QStyle::CC_Slider,
		&option,
		QStyle::SC_SliderGroove,
		this);
	const auto handle = style()->subControlRect(
		QStyle::CC_Slider,
		&option,
		QStyle::SC_SliderHandle,
		this);
	const auto horizontal = (orientation() == Qt::Horizontal);
	const auto length = horizontal ? handle.width() : handle.height();
	const auto start = horizontal ? groove.x() : groove.y();
	const auto end = horizontal
		? (groove.right() - length + 1)
		: (groove.bottom() - length + 1);
	return snapToStep(QStyle::sliderValueFromPosition(
		minimum(),
		maximum(),
		position - start,
		end - start,
		option.upsideDown));
}

int Slider::along(QPoint point) const {
	return (orientation() == Qt::Horizontal) ? point.x() : point.y();
}

void Slider::paintEvent(QPaintEvent *e) {
	if (!_circleStyle) {
		RpWidgetBase<QSlider, RpWidgetDefaultTraits>::paintEvent(e);
		return;
	}
	auto p = QPainter(this);
	p.setRenderHint(QPainter::Antialiasing);
	p.setRenderHint(QPainter::SmoothPixmapTransform);
	p.setPen(Qt::NoPen);

	const auto d = _handleDiameter;
	const auto g = _grooveHeight;
	const auto groove = QRect(
		d / 2,
		(height() - g) / 2,
		std::max(0, width() - d),
		g);
	p.setBrush(_grooveColor);
	p.drawRoundedRect(groove, g / 2, g / 2);

	const auto handle = handleRect();
	const auto center = (handle.left() + handle.right()) / 2;
	if (d / 2 < center) {
		p.setBrush(_filledColor);
		p.drawRoundedRect(
			QRect(d / 2, (height() - g) / 2, center - d / 2, g),
			g / 2,
			g / 2);
	}

	const auto circle = d - _borderWidth;
	p.setBrush(_handleColor);
	p.setPen(QPen(
		_handleBorderColor,
		_borderWidth,
		Qt::SolidLine,
		Qt::SquareCap,
		Qt::BevelJoin));
	p.drawEllipse(QRectF(
		handle.x() + (d - circle) / 2.,
		handle.y() + (d - circle) / 2.,
		circle,
		circle));
}

void Slider::wheelEvent(QWheelEvent *e) {
	const auto delta = e->angleDelta().y();
	if (delta > 0) {
		setValue(value() + singleStep());
	} else if (delta < 0) {
		setValue(value() - singleStep());
	}
	e->accept();
}

void Slider::mousePressEvent(QMouseEvent *e) {
	if (!_circleStyle) {
		RpWidgetBase<QSlider, RpWidgetDefaultTraits>::mousePressEvent(e);
		return;
	}
	if (e->button() != Qt::LeftButton) {
		return;
	}
	_dragging = true;
	setRepeatAction(QAbstractSlider::SliderNoAction, 500, 50);
	setSliderDown(true);
	const auto handle = handleRect();
	if (handle.contains(e->pos())) {
		_dragOffset = along(e->pos())
			- ((orientation() == Qt::Horizontal) ? handle.left() : handle.top());
	} else {
		_dragOffset = _handleDiameter / 2;
		setValue(pixelPosToRangeValue(along(e->pos()) - _handleDiameter / 2));
	}
	e->accept();
	update();
}

void Slider::mouseMoveEvent(QMouseEvent *e) {
	if (!_circleStyle) {
		RpWidgetBase<QSlider, RpWidgetDefaultTraits>::mouseMoveEvent(e);
		return;
	}
	if (!_dragging) {
		return;
	}
	setSliderPosition(pixelPosToRangeValue(along(e->pos()) - _dragOffset));
	e->accept();
	update();
}

void Slider::mouseReleaseEvent(QMouseEvent *e) {
	if (!_circleStyle) {
		RpWidgetBase<QSlider, RpWidgetDefaultTraits>::mouseReleaseEvent(e);
		return;
	}
	if (!_dragging) {
		return;
	}
	_dragging = false;
	setSliderDown(false);
	e->accept();
	update();
}

} // namespace Ui
