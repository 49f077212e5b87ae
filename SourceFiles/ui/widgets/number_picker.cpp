#include "ui/widgets/number_picker.h"

#include "ui/widgets/widget_paint.h"

#include <QtGui/QPainter>

namespace Ui {

NumberPicker::NumberPicker(QWidget *parent, const style::NumberPicker &st)
: QWidget(parent)
, _st(st)
, _minus(this, _st.minus)
, _plus(this, _st.plus)
, _textFg(_st.textFg)
, _bg(_st.bg)
, _borderFg(_st.borderFg) {
	setMouseTracking(true);
	resize(_st.size);
	initWidgetStyle();
	_minus->setClickHandler([=] {
		const auto current = value();
		if (current > _minimum) {
			setValue(current - 1, true);
		}
	});
	_plus->setClickHandler([=] {
		const auto current = value();
		if (current < _maximum) {
			setValue(current + 1, true);
		}
	});
}

void NumberPicker::setValue(int value, bool byUser) {
	if (QString::number(value) == _value) {
		return;
	}
	if (value < _minimum) {
		setMinimum(value);
	}
	if (value > _maximum) {
		setMaximum(value);
	}
	const auto previous = this->value();
	if (QString::number(value) == _value) {
		// Moving a limit already brought the value here and told it.
		return;
	}
	_value = QString::number(value);
	initWidgetStyle();
	update();
	if (!signalsBlocked()) {
		Q_EMIT onValueChanged(previous, value, byUser);
	}
}

void NumberPicker::setMinimum(int minimum) {
	if (minimum == _minimum) {
		return;
	}
	_minimum = std::min(minimum, _maximum);
	if (value() < _minimum) {
		setValue(_minimum, false);
	}
	initWidgetStyle();
	update();
}

void NumberPicker::setMaximum(int maximum) {
	if (maximum == _maximum) {
		return;
	}
	_maximum = std::max(maximum, _minimum);
	if (value() > _maximum) {
		setValue(_maximum, false);
	}
	initWidgetStyle();
	update();
}

void NumberPicker::initWidgetStyle() {
	const auto current = value();
	if (!isEnabled()) {
		_minus->setDisabled(true);
		_plus->setDisabled(true);
	} else {
		_minus->setDisabled(!(_minimum < current));
		_plus->setDisabled(!(current < _maximum));
	}
	if (!isEnabled()) {
		_textFg = _st.textFgDisabled;
		_bg = _st.bgDisabled;
		_borderFg = _st.borderFgDisabled;
	} else if (_hovered) {
		_textFg = _st.textFgOver;
		_bg = _st.bgOver;
		_borderFg = _st.borderFgOver;
	} else {
		_textFg = _st.textFg;
		_bg = _st.bg;
		_borderFg = _st.borderFg;
	}
}

void NumberPicker::enterEvent(QEvent *e) {
	_hovered = true;
	initWidgetStyle();
	update();
	QWidget::enterEvent(e);
}

void NumberPicker::leaveEvent(QEvent *e) {
	_hovered = false;
	initWidgetStyle();
	update();
	QWidget::leaveEvent(e);
}

void NumberPicker::changeEvent(QEvent *e) {
	QWidget::changeEvent(e);
	if (e->type() == QEvent::EnabledChange) {
		initWidgetStyle();
		update();
	}
}

void NumberPicker::paintEvent(QPaintEvent */*e*/) {
	auto p = QPainter(this);
	p.setRenderHint(QPainter::Antialiasing);
	const auto w = width();
	const auto h = height();
	p.setBrush(ColorOf(_bg));
	p.setPen(_st.borderWidth > 0
		? BorderPen(_borderFg, _st.borderWidth)
		: QPen(Qt::NoPen));
	const auto rect = QRectF(0.5, 0.5, w - 1., h - 1.);
	if (_st.radius != 0) {
		p.drawRoundedRect(rect, _st.radius, _st.radius);
	} else {
		p.drawRect(rect);
	}
	p.setFont(HouseFont(_st.font));
	p.setBrush(Qt::NoBrush);
	p.setPen(ColorOf(_textFg, Qt::black));
	const auto left = 2 * _st.minusMargin + _minus->width();
	const auto right = w - 1 - _plus->width() - 2 * _st.plusMargin;
	p.drawText(
		QRect(QPoint(left, 1), QPoint(right, h - 2)),
		Qt::AlignCenter,
		_value);
}

void NumberPicker::resizeEvent(QResizeEvent *e) {
	QWidget::resizeEvent(e);
	const auto h = height();
	const auto minusMargins = _minus->getMargins();
	const auto plusMargins = _plus->getMargins();
	_minus->move(
		_st.minusMargin - minusMargins.left(),
		(h - _minus->height()) / 2 - minusMargins.top());
	_plus->move(
		width() - _plus->width() - _st.plusMargin + plusMargins.right(),
		(h - _plus->height()) / 2 - plusMargins.top());
}

} // namespace Ui
