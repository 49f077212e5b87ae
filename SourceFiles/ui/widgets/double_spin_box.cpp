/*
 * Draws a number field with its own box and arrow buttons and handles the mouse itself, leaving
 * values, ranges and typing to QDoubleSpinBox. updateButtonRects() places the two buttons, and
 * both painting and hit testing use those rectangles. event() turns a press on a button into a
 * step and lets a timer repeat it until the release. Presses on the text go to the inner line
 * edit, where eventFilter() sets the cursor and the selection so that they stay between prefix and
 * suffix.
 */
#include "ui/widgets/double_spin_box.h"

#include "crl/crl_wait.h"
#include "ui/widgets/widget_paint.h"
#include "styles/style_widgets.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionSpinBox>

namespace Ui {
namespace {

constexpr auto kFirstRepeatDelay = crl::time(500);
constexpr auto kRepeatDelay = crl::time(150);

} // namespace

CustomDoubleSpinBox::CustomDoubleSpinBox(QWidget *parent)
: QDoubleSpinBox(parent)
, _lineEdit(lineEdit()) {
	const auto &st = st::defaultSpinBoxStyle;
	setObjectName("CustomDoubleSpinBox");
	// Makes Qt send the hover events from which event() lights the box and its buttons.
	setAttribute(Qt::WA_Hover);
	// Typing reports a value when it is finished, not at each key.
	setKeyboardTracking(false);
	// Not the spin box's own wheel focus: a wheel passing over the field
	// would take the focus and with it the value.
	setFocusPolicy(Qt::StrongFocus);
	setAttribute(Qt::WA_MacShowFocusRect, false);
	_lineEdit->setAttribute(Qt::WA_MacShowFocusRect, false);
	_lineEdit->setStyleSheet(QString("QLineEdit {\n"
		"            background: transparent;\n"
		"            color: %1;\n"
		"            border: none;\n"
		"            padding-left: %4;\n"
		"        }\n"
		"        QLineEdit:focus {\n"
		"            background: transparent;\n"
		"            color: %1;\n"
		"            border: none;\n"
		"        }\n"
		"        QLineEdit:hover {\n"
		"            background: transparent;\n"
		"            color: %2;\n"
		"            border: none;\n"
		"        }\n"
		"        QLineEdit:disabled {\n"
		"            background: transparent;\n"
		"            color: %3;\n"
		"            border: none;\n"
		"        }").arg(
			ColorOf(st.textFg).name(),
			ColorOf(st.textFgOver).name(),
			ColorOf(st.textFgDisabled).name(),
			QString::number(st.textLeft)));
	setFont(HouseFont(st.font));
	_lineEdit->installEventFilter(this);

	connect(
		this,
		QOverload<double>::of(&QDoubleSpinBox::valueChanged),
		this,
		[=] {
			// Waits until the spin box is done with the change, as its own text update can move
			// the cursor. The cursor then goes behind the number and before the suffix.
			QTimer::singleShot(0, this, [=] {
				_lineEdit->setCursorPosition(editableEnd());
			});
		});
	connect(_lineEdit, &QLineEdit::textChanged, this, [=](const QString &text) {
		if (!_integerOnly || !text.contains('.')) {
			return;
		}
		const auto guarded = QPointer<CustomDoubleSpinBox>(this);
		// Deferred so that the text is not altered inside its own change signal, and read afresh
		// when the call runs. "12." has its point at 2, becomes "12" and gets the cursor at 2.
		QTimer::singleShot(0, this, [=] {
			if (!guarded || !_lineEdit) {
				return;
			}
			auto current = _lineEdit->text();
			const auto point = current.indexOf('.');
			if (point < 0) {
				return;
			}
			// A point has no place in an integer: it is dropped and the
			// text typed before it stays, instead of becoming 0.
			current.remove('.');
			// Without the block, setText() would send textChanged again from within this
			// correction.
			const auto blocked = _lineEdit->blockSignals(true);
			_lineEdit->setText(current);
			_lineEdit->setCursorPosition(point);
			_lineEdit->blockSignals(blocked);
		});
	});
}

CustomDoubleSpinBox::~CustomDoubleSpinBox() {
	_lineEdit = nullptr;
	// The timer was made without a parent, so nothing else deletes it.
	delete std::exchange(_stepTimer, nullptr);
}

// Hides the base method, which is not virtual: a call through a QDoubleSpinBox pointer sets the
// decimals but leaves `_integerOnly` as it was.
void CustomDoubleSpinBox::setDecimals(int decimals) {
	QDoubleSpinBox::setDecimals(decimals);
	_integerOnly = (decimals == 0);
}

int CustomDoubleSpinBox::editableEnd() const {
	// For a prefix of one character, a suffix of three and a text of six this is 3, just behind
	// the number. The maximum covers a text shorter than its affixes and keeps the lower bound of
	// clampedPosition() from passing the upper one, which std::clamp requires.
	return std::max(
		int(prefix().size()),
		int(_lineEdit->text().size() - suffix().size()));
}

int CustomDoubleSpinBox::clampedPosition(QPoint position) const {
	return std::clamp(
		_lineEdit->cursorPositionAt(position),
		int(prefix().size()),
		editableEnd());
}

void CustomDoubleSpinBox::updateButtonRects() {
	const auto &st = st::defaultSpinBoxStyle;
	auto option = QStyleOptionSpinBox();
	initStyleOption(&option);
	_upRect = style()->subControlRect(
		QStyle::CC_SpinBox,
		&option,
		QStyle::SC_SpinBoxUp,
		this);
	_downRect = style()->subControlRect(
		QStyle::CC_SpinBox,
		&option,
		QStyle::SC_SpinBoxDown,
		this);
	// A negative width or height in the record keeps the size given by the style.
	if (st.buttonSize.width() >= 0 && st.buttonSize.height() >= 0) {
		_upRect.setSize(st.buttonSize);
		_downRect.setSize(st.buttonSize);
	}
	if (st.buttonMargin > 0) {
		const auto right = width() - 1 - st.buttonMargin;
		_upRect.moveRight(right);
		_downRect.moveRight(right);
	}
	const auto both = _upRect.united(_downRect);
	// Centres the pair as one block: 20 high with its top at 2 in a box of 32, it moves by (32 -
	// 20) / 2 - 2 = 4.
	const auto shift = (height() - both.height()) / 2 - both.top();
	_upRect.translate(0, shift);
	_downRect.translate(0, shift);
	update();
}

// The base class is not called, so the style's frame and arrows are not drawn; the text comes from
// the line edit, a child with a transparent background.
void CustomDoubleSpinBox::paintEvent(QPaintEvent */*e*/) {
	const auto &st = st::defaultSpinBoxStyle;
	auto p = QPainter(this);
	p.setRenderHint(QPainter::Antialiasing);
	p.setRenderHint(QPainter::SmoothPixmapTransform);
	const auto focused = hasFocus() || _lineEdit->hasFocus();
	const auto disabled = !isEnabled();
	auto bg = st.bg;
	auto border = st.borderFg;
	if (focused) {
		bg = disabled ? st.bgDisabled : st.bgActive;
		border = disabled ? st.borderFgDisabled : st.borderFgActive;
	} else if (disabled) {
		bg = st.bgDisabled;
		border = st.borderFgDisabled;
	} else if (_hovered) {
		bg = st.bgActive;
		border = st.borderFgActive;
	}
	p.setBrush(ColorOf(bg));
	p.setPen(st.borderWidth > 0
		? BorderPen(border, st.borderWidth)
		: QPen(Qt::NoPen));
	p.drawRoundedRect(
		QRectF(0.5, 0.5, width() - 1., height() - 1.),
		st.radius,
		st.radius);
	drawCustomButton(&p, _upRect, true);
	drawCustomButton(&p, _downRect, false);
}

void CustomDoubleSpinBox::drawCustomButton(QPainter *p, QRect rect, bool up) {
	// Holds until updateButtonRects() has run for the first time.
	if (!rect.isValid()) {
		return;
	}
	const auto &st = st::defaultSpinBoxStyle;
	const auto active = up
		? (_upPressed || _upHovered)
		: (_downPressed || _downHovered);
	const auto bg = !isEnabled()
		? st.buttonBgDisabled
		: active
		? st.buttonBgActive
		: st.buttonBg;
	const auto fg = !isEnabled()
		? st.arrowFgDisabled
		: active
		? st.arrowFgActive
		: st.arrowFg;
	p->setPen(Qt::NoPen);
	p->setBrush(ColorOf(bg));
	p->drawRoundedRect(rect, st.buttonRadius, st.buttonRadius);
	const auto cx = (rect.left() + rect.right()) / 2.;
	const auto cy = (rect.top() + rect.bottom()) / 2.;
	// A button of 16 by 12 gives 3, so the arrow is 6 wide and 6 high around the centre.
	const auto s = std::min(rect.width(), rect.height()) / 4.;
	const QPointF points[] = {
		QPointF(cx, up ? cy - s : cy + s),
		QPointF(cx + s, up ? cy + s : cy - s),
		QPointF(cx - s, up ? cy + s : cy - s),
	};
	p->setBrush(ColorOf(fg));
	p->drawPolygon(points, 3);
}

void CustomDoubleSpinBox::stepByPressed() {
	if (_upPressed) {
		stepUp();
	} else if (_downPressed) {
		stepDown();
	}
}

void CustomDoubleSpinBox::startStepCount() {
	if (!_stepTimer) {
		_stepTimer = new QTimer();
		// Each repeat starts the timer again only after its step is done, so slow handlers of the
		// value cannot make steps pile up.
		_stepTimer->setSingleShot(true);
		_stepTimer->setTimerType(Qt::PreciseTimer);
		QObject::connect(_stepTimer, &QTimer::timeout, this, [=] {
			if (!_upPressed && !_downPressed) {
				return;
			}
			stepByPressed();
			_stepTimer->start(int(crl::wait(kRepeatDelay)));
		});
	}
	stepByPressed();
	_stepTimer->start(int(crl::wait(kFirstRepeatDelay)));
}

bool CustomDoubleSpinBox::event(QEvent *e) {
	if (!isEnabled()) {
		return QDoubleSpinBox::event(e);
	}
	switch (e->type()) {
	case QEvent::MouseButtonPress:
	// Qt sends a double click in place of the second of two quick presses; without this case, fast
	// clicking would lose steps.
	case QEvent::MouseButtonDblClick: {
		const auto mouse = static_cast<QMouseEvent*>(e);
		if (mouse->button() != Qt::LeftButton) {
			break;
		}
		const auto position = mouse->pos();
		if (_upRect.contains(position) || _downRect.contains(position)) {
			_upPressed = _upRect.contains(position);
			_downPressed = !_upPressed;
			startStepCount();
			update();
			e->accept();
			// The base class must not see this press, or it would step by its own button handling
			// too.
			return true;
		}
		if (_lineEdit->geometry().contains(position)) {
			break;
		}
		_lineEdit->setCursorPosition(editableEnd());
		// Ignored though handled, so that Qt offers the press to the parent as well.
		e->ignore();
		return true;
	}
	case QEvent::MouseButtonRelease: {
		const auto ended = _upPressed || _downPressed;
		_upPressed = _downPressed = false;
		if (_stepTimer) {
			_stepTimer->stop();
		}
		update();
		// A release that ends a button press is kept from the base class, as the press was.
		if (ended) {
			return true;
		}
		break;
	}
	case QEvent::HoverEnter:
	case QEvent::HoverMove:
	case QEvent::HoverLeave: {
		const auto position = static_cast<QHoverEvent*>(e)->pos();
		_hovered = (e->type() != QEvent::HoverLeave)
			&& rect().contains(position);
		_upHovered = _hovered && _upRect.contains(position);
		// Where the two rectangles overlap the upper button wins, as it does for a press.
		_downHovered = _hovered
			&& !_upHovered
			&& _downRect.contains(position);
		setCursor((_upHovered || _downHovered)
			? Qt::PointingHandCursor
			: Qt::ArrowCursor);
		update();
		break;
	}
	case QEvent::FocusIn:
	case QEvent::FocusOut:
		update();
		break;
	case QEvent::Wheel:
		// Only a field the user clicked into steps by the wheel; over any
		// other the wheel scrolls what holds it.
		if (!hasFocus()) {
			e->ignore();
			return false;
		}
		break;
	default:
		break;
	}
	return QDoubleSpinBox::event(e);
}

bool CustomDoubleSpinBox::eventFilter(QObject *object, QEvent *e) {
	if (object != _lineEdit) {
		return QDoubleSpinBox::eventFilter(object, e);
	}
	switch (e->type()) {
	case QEvent::MouseButtonPress:
	case QEvent::MouseButtonDblClick: {
		const auto mouse = static_cast<QMouseEvent*>(e);
		if (mouse->button() != Qt::LeftButton) {
			break;
		}
		// The position is relative to the line edit, as cursorPositionAt() expects. A press on the
		// prefix or suffix lands at the nearest end of the number.
		const auto position = clampedPosition(mouse->pos());
		_selectionAnchor = position;
		_selecting = true;
		_lineEdit->deselect();
		_lineEdit->setCursorPosition(position);
		if (!_lineEdit->hasFocus()) {
			_lineEdit->setFocus(Qt::MouseFocusReason);
		}
		// Consumed, since the line edit's own handling would let the cursor into the prefix or
		// suffix.
		return true;
	}
	case QEvent::MouseMove: {
		const auto mouse = static_cast<QMouseEvent*>(e);
		if (_selecting && (mouse->buttons() & Qt::LeftButton)) {
			updateSelectionFromMouse(mouse->pos());
			return true;
		}
		break;
	}
	case QEvent::MouseButtonRelease: {
		const auto mouse = static_cast<QMouseEvent*>(e);
		if (_selecting && mouse->button() == Qt::LeftButton) {
			updateSelectionFromMouse(mouse->pos());
			_selecting = false;
			return true;
		}
		break;
	}
	case QEvent::FocusIn:
	case QEvent::FocusOut:
		// The line edit's focus decides the colours of the box, so the whole spin box is
		// repainted.
		update();
		break;
	default:
		break;
	}
	return QDoubleSpinBox::eventFilter(object, e);
}

void CustomDoubleSpinBox::updateSelectionFromMouse(QPoint position) {
	const auto c = clampedPosition(position);
	if (c == _selectionAnchor) {
		_lineEdit->setCursorPosition(c);
	} else {
		// The anchor stays where the press was and the pointer may be on either side: anchor 4 and
		// pointer 2 select two characters from 2.
		_lineEdit->setSelection(
			std::min(_selectionAnchor, c),
			std::abs(c - _selectionAnchor));
	}
}

void CustomDoubleSpinBox::resizeEvent(QResizeEvent *e) {
	QDoubleSpinBox::resizeEvent(e);
	updateButtonRects();
}

void CustomDoubleSpinBox::showEvent(QShowEvent *e) {
	QDoubleSpinBox::showEvent(e);
	// A style set since the last resize can give other button rectangles, so they are taken again
	// on show.
	updateButtonRects();
}

} // namespace Ui
