/*
 * Runs a small integer field with step buttons and a frame that shows hover and focus. The field's
 * text is the only store of the number: steps and commits read it, write back the result and fire
 * it. Button states are updated along with the text, so every path that changes the number must
 * also set them. setNumber() follows the same path but fires nothing.
 */
#include "RightBar/number_widget.h"

#include "Database/global.h"
#include "base/event_filter.h"
#include "rpl/with_next.h"
#include "styles/style_RightBar.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/widget_paint.h"

#include <QtGui/QIntValidator>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>

#include <utility>

namespace RightBar {
namespace {

constexpr auto kFieldFontSize = 12;
constexpr auto kFieldFontWeight = 50;

} // namespace

NumberWidget::NumberWidget(QWidget *parent, const style::NumberWidget &st)
: RpWidget(parent)
, _st(st)
, _minus(this, _st.minus, QString(), Qt::AlignRight, Ui::RadiusPosition::All)
, _field(new QLineEdit(this))
, _plus(this, _st.plus, QString(), Qt::AlignRight, Ui::RadiusPosition::All) {
	// Without tracking, move events would arrive only while a mouse button is held, and the hover
	// state would lag.
	setAttribute(Qt::WA_MouseTracking);
	setAttribute(Qt::WA_TranslucentBackground);

	_minus->clickEvents(
	) | rpl::with_next([=] {
		decrement();
	}, lifetime());
	_minus->setFixedSize(_st.minus.width, _st.minus.height);
	_plus->clickEvents(
	) | rpl::with_next([=] {
		increment();
	}, lifetime());
	_plus->setFixedSize(_st.plus.width, _st.plus.height);

	// Dropping the focus on Return also puts the frame back to its unfocused colour, through the
	// focus filter below.
	connect(_field, &QLineEdit::returnPressed, this, [=] {
		_field->clearFocus();
	});
	connect(_field, &QLineEdit::editingFinished, this, [=] {
		commit();
	});

	resize(_st.size);

	auto font = _field->font();
	font.setFamily(QStringLiteral("PingFang SC"));
	font.setPixelSize(Ui::pxAtLeastOne(kFieldFontSize));
	font.setWeight(kFieldFontWeight);
	_field->setFont(font);
	_field->setStyleSheet(QStringLiteral(
		"QLineEdit { color: %1; background: #ffffff; border: none; "
		"padding-left: 0px; padding-right: 0px; } "
		"QLineEdit:focus { border: none; } "
		"QLineEdit:hover { border: none; }").arg("#000000"));
	_field->setAlignment(Qt::AlignCenter);
	// Any integer can be typed, signs included: the commit clamps it.
	_field->setValidator(new QIntValidator(this));
	_field->setContextMenuPolicy(Qt::NoContextMenu);

	_focusFilter = base::install_event_filter(_field.data(), [=](
			gsl::not_null<QEvent*> e) {
		if (e->type() == QEvent::FocusIn) {
			_focused = true;
			update();
		} else if (e->type() == QEvent::FocusOut) {
			_focused = false;
			update();
		}
		// The filter only watches: the field must still receive its focus events to show the
		// cursor and finish editing.
		return base::EventFilterResult::Continue;
	});

	const auto layout = new QHBoxLayout(this);
	layout->setContentsMargins(2, 0, 2, 0);
	layout->addWidget(_minus.data(), 0);
	layout->addWidget(_field.data(), 1);
	layout->addWidget(_plus.data(), 0);
}

NumberWidget::~NumberWidget() {
	// The filter's callback uses this widget, while the field is a child that outlives this
	// destructor's body, so the filter is removed before the members go.
	delete std::exchange(_focusFilter, nullptr);
	_numberChanges.fire_done();
}

void NumberWidget::setNumber(int value) {
	_field->setText(QString::number(value));
	_plus->setDisabled(value >= _max);
	_minus->setDisabled(value <= _min);
}

rpl::producer<int> NumberWidget::numberChanges() const {
	return _numberChanges.events();
}

int NumberWidget::fieldValue() const {
	// Not a number (an empty field, a lone sign) reads as 0.
	return _field->text().toInt(nullptr, 10);
}

void NumberWidget::decrement() {
	const auto value = fieldValue();
	// The text may be typed but not yet committed, so the bound is checked here rather than left
	// to the button's disabled state.
	if (value <= _min) {
		return;
	}
	const auto v = value - 1;
	_field->setText(QString::number(v));
	if (v == _min) {
		_minus->setDisabled(true);
	}
	// Stepping down from 10 gives 9, which makes room above again, so plus is enabled.
	if (_plus->isDisabled() && v < _max) {
		_plus->setDisabled(false);
	}
	_numberChanges.fire_copy(v);
}

// Mirrors decrement(). An empty field reads as 0, so a step up from it gives 1.
void NumberWidget::increment() {
	const auto value = fieldValue();
	if (value >= _max) {
		return;
	}
	const auto v = value + 1;
	_field->setText(QString::number(v));
	if (v == _max) {
		_plus->setDisabled(true);
	}
	if (_minus->isDisabled() && v > _min) {
		_minus->setDisabled(false);
	}
	_numberChanges.fire_copy(v);
}

// Typing 25 stores and fires 10, and typing -3 stores and fires 1. The value is fired even if it
// equals the last one, so subscribers must accept repeats.
void NumberWidget::commit() {
	// The field can lose focus while the application closes; nothing is written or fired then.
	if (Global::isQuitingApp()) {
		return;
	}
	const auto value = fieldValue();
	if (value <= _min) {
		_field->setText(QString::number(_min));
		_plus->setDisabled(false);
		_minus->setDisabled(true);
		_numberChanges.fire_copy(_min);
	} else if (value >= _max) {
		_field->setText(QString::number(_max));
		_plus->setDisabled(true);
		_minus->setDisabled(false);
		_numberChanges.fire_copy(_max);
	} else {
		_plus->setDisabled(false);
		_minus->setDisabled(false);
		_numberChanges.fire_copy(value);
	}
}

void NumberWidget::updateOver(QPoint position) {
	_over = rect().contains(position);
	update();
}

void NumberWidget::mouseMoveEvent(QMouseEvent *e) {
	updateOver(e->pos());
	RpWidget::mouseMoveEvent(e);
}

void NumberWidget::enterEventHook(QEvent *e) {
	updateOver(mapFromGlobal(QCursor::pos()));
	RpWidget::enterEventHook(e);
}

void NumberWidget::leaveEventHook(QEvent *e) {
	_over = false;
	update();
	RpWidget::leaveEventHook(e);
}

void NumberWidget::paintEvent(QPaintEvent */*e*/) {
	auto p = QPainter(this);
	p.save();
	p.setRenderHint(QPainter::Antialiasing);
	const auto border = _st.borderWidth;
	// Focus takes precedence over hover.
	auto pen = QPen(_focused
		? _st.borderFgActive->color
		: _over
		? _st.borderFgOver->color
		: _st.borderFg->color);
	pen.setWidth(border);
	p.setPen(pen);
	p.setBrush(Qt::white);
	// A pen is centred on its path, so the frame is inset by half the border: with a border of 2
	// and a width of 100 it runs from 1 to 99 and the stroke fills 0 to 100.
	p.drawRoundedRect(
		QRectF(
			border * 0.5,
			border * 0.5,
			width() - border,
			height() - border),
		_st.radius,
		_st.radius);
	p.restore();
}

} // namespace RightBar
