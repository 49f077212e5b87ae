#include "ui/widgets/buttons.h"

#include "styles/style_widgets.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

namespace Ui {

IconButton::IconButton(QWidget *parent, const style::IconButton &st)
: RpWidget(parent)
, _st(st) {
	resize(_st.width, _st.height);
	setMouseTracking(true);
	setCursor(Qt::PointingHandCursor);
}

void IconButton::setClickedCallback(Fn<void()> callback) {
	_clickedCallback = std::move(callback);
}

void IconButton::setOver(bool over) {
	if (_over != over) {
		_over = over;
		update();
	}
}

void IconButton::paintEvent(QPaintEvent *e) {
	auto p = QPainter(this);
	const auto &icon = (_over && !_st.iconOver.empty())
		? _st.iconOver
		: _st.icon;
	icon.paint(p, _st.iconPosition, width());
}

void IconButton::mousePressEvent(QMouseEvent *e) {
	if (e->button() == Qt::LeftButton) {
		_down = true;
		e->accept();
	}
}

void IconButton::mouseMoveEvent(QMouseEvent *e) {
	setOver(rect().contains(e->pos()));
}

void IconButton::mouseReleaseEvent(QMouseEvent *e) {
	if (e->button() != Qt::LeftButton || !_down) {
		return;
	}
	_down = false;
	e->accept();
	// The callback may delete the button.
	if (rect().contains(e->pos()) && _clickedCallback) {
		const auto callback = _clickedCallback;
		callback();
	}
}

void IconButton::setChecked(bool checked) {
	if (_checked != checked) {
		_checked = checked;
		update();
	}
}

void IconButton::enterEventHook(QEvent *e) {
	setOver(true);
	RpWidget::enterEventHook(e);
}

void IconButton::leaveEventHook(QEvent *e) {
	setOver(false);
	RpWidget::leaveEventHook(e);
}

// Push button block.
namespace {

[[nodiscard]] QString SheetColor(const QColor &color) {
	return QString("rgba(%1, %2, %3, %4)"
		).arg(color.red()
		).arg(color.green()
		).arg(color.blue()
		).arg(color.alpha());
}

} // namespace

PushButton::PushButton(
	QWidget *parent,
	const QString &text,
	const style::PushButton &st)
: QPushButton(text, parent)
, _st(st) {
	setCursor(Qt::PointingHandCursor);
	setFocusPolicy(Qt::NoFocus);
	setStyleSheet(QString("QPushButton{background: %1; color: %2; "
		"border: none; border-radius: %3px; padding: 0px %4px;}"
		"QPushButton:hover{background: %5;}"
		).arg(SheetColor(_st.bg->color)
		).arg(SheetColor(_st.fg->color)
		).arg(_st.radius
		).arg(_st.padding
		).arg(SheetColor(_st.bgOver->color)));
	initButtonSize();
}

void PushButton::initButtonSize() {
	const auto metrics = QFontMetrics(font());
	setFixedSize(
		metrics.horizontalAdvance(text()) + 2 * _st.padding,
		_st.height);
}
// End of the push button block.

} // namespace Ui

// The older icon button.
namespace Ui {

IconButtonOld::IconButtonOld(QWidget *parent, const style::IconButtonOld &st)
: AbstractButton(parent)
, _st(st) {
	resize(_st.width, _st.height);
}

void IconButtonOld::setOver(bool over) {
	if (_over != over) {
		_over = over;
		update();
	}
}

void IconButtonOld::paintEvent(QPaintEvent *e) {
	auto p = QPainter(this);
	const auto &icon = (_over && !_st.iconOver.empty())
		? _st.iconOver
		: _st.icon;
	const auto x = (_st.iconPosition.x() < 0)
		? (width() - icon.width()) / 2
		: _st.iconPosition.x();
	const auto y = (_st.iconPosition.y() < 0)
		? (height() - icon.height()) / 2
		: _st.iconPosition.y();
	icon.paint(p, QPoint(x, y), width());
}

void IconButtonOld::enterEventHook(QEvent *e) {
	setOver(true);
	AbstractButton::enterEventHook(e);
}

void IconButtonOld::leaveEventHook(QEvent *e) {
	setOver(false);
	AbstractButton::leaveEventHook(e);
}

} // namespace Ui
