/*
 * Builds a split button whose clicks come out as numbers through _actions. The main button sends 1
 * at once. The popup's option takes a longer way: its click goes into the popup's own stream, and
 * the subscription made in the constructor turns that into 2. Both ways hide the popup and disable
 * the two buttons, while the toggle just shows or hides the popup. The popup belongs to the
 * window, so its place is worked out anew before it is shown.
 */
#include "ui/widgets/combination_button.h"

#include "lang/lang_keys.h"
#include "rpl/rpl.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/widget_paint.h"
#include "styles/style_widgets.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>

#include <algorithm>

namespace Ui {
CombinationButton::CombinationButton(const QString &text, QWidget *parent)
: QWidget(parent)
, _mainButton(
	tr::lng_bottom_device_disconnect(tr::now),
	this,
	st::combinationButton.button)
, _toggleButton(
	this,
	st::combinationButton.arrow,
	QString(),
	Qt::AlignRight,
	RadiusPosition::All) {
	const auto &st = st::combinationButton;
	const auto frame = QString("QWidget{background: #FFFFFF; border: %1px "
		"solid %2; border-radius: %3px;}").arg(
			QString::number(st.borderWidth),
			ColorOf(st.borderFg).name(),
			QString::number(st.radius));
	// A plain widget paints its style sheet's frame only when asked to.
	setAttribute(Qt::WA_StyledBackground);
	setStyleSheet(frame);

	_layout = new QHBoxLayout(this);
	_layout->setContentsMargins(1, 1, 1, 1);
	_layout->setSpacing(1);
	_layout->addWidget(_mainButton.data(), 0, Qt::AlignLeft | Qt::AlignVCenter);
	_layout->addStretch();
	_layout->addWidget(_toggleButton.data(), 0, Qt::AlignVCenter);

	_popup = new PopupWidget(window(), text);
	_popup->hide();

	setFixedHeight(st.height);
	// The 5 extra pixels hold the layout's side margins and spacing. A main button of 100 and a
	// toggle of 24 give a width of 129.
	setFixedWidth(_mainButton->width() + _toggleButton->width() + 5);
	setStyleSheet(frame);

	_popup->optionButton()->setClickHandler([=] {
		_popup->hide();
		_popup->chosenFire();
	});
	_mainButton->setClickHandler([=] {
		_mainButton->setDisabled(true);
		_toggleButton->setDisabled(true);
		_popup->hide();
		_actions.fire(1);
	});
	_toggleButton->setClickHandler([=] {
		// A hidden popup is placed before it is shown, so it does not jump. The toggle's mark is
		// read back from the popup, not flipped.
		if (!_popup->isVisible()) {
			placePopup();
		}
		_popup->setVisible(!_popup->isVisible());
		if (_popup->isVisible()) {
			_popup->raise();
		}
		_toggleButton->setChecked(_popup->isVisible());
	});
	_popup->chosen() | rpl::with_next([=](bool) {
		_mainButton->setDisabled(true);
		_toggleButton->setDisabled(true);
		_actions.fire(2);
	}, _lifetime);
}

CombinationButton::~CombinationButton() {
	// The subscription to the popup ends first, so nothing is fired into _actions once its
	// subscribers have been told it is done.
	_lifetime.destroy();
	_actions.fire_done();
}

void CombinationButton::placePopup() {
	// Made before the button had its window, the popup moves there, so
	// that it is not clipped to the button; it hangs under the toggle.
	const auto host = window();
	if (host != this && _popup->parentWidget() != host) {
		_popup->setParent(host);
	}
	const auto parent = _popup->parentWidget();
	// The popup's right edge meets the button's. With the bottom right corner at (330, 132), a
	// popup 90 wide goes to (240, 132).
	const auto corner = mapTo(parent, QPoint(width(), height()));
	_popup->move(corner.x() - _popup->width(), corner.y());
}

void CombinationButton::paintEvent(QPaintEvent *e) {
	QWidget::paintEvent(e);
	auto p = QPainter(this);
	p.setRenderHint(QPainter::Antialiasing);
	p.setPen(QPen(ColorOf(st::combinationButton.borderFg), 1));
	// This is the pixel just left of the toggle: with a width of 129 and a toggle of 24 the line
	// is at 103, and the toggle starts at 104.
	const auto x = width() - _toggleButton->width() - 2;
	p.drawLine(x, 1, x, height() - 2);
}

CombinationButton::PopupWidget::PopupWidget(QWidget *parent, const QString &text)
: QWidget(parent)
, _optionButton(text, this, st::combinationButton.popupButton) {
	setFixedHeight(_optionButton->height() + px(20));
	setFixedWidth(_optionButton->width() + px(4));
	setStyleSheet("QWidget{background: transparent; border: none;}");
}

CombinationButton::PopupWidget::~PopupWidget() {
	_chosen.fire_done();
}

void CombinationButton::PopupWidget::chosenFire() {
	_chosen.fire(true);
}

void CombinationButton::PopupWidget::resizeEvent(QResizeEvent *e) {
	QWidget::resizeEvent(e);
	_optionButton->move(px(2), px(14));
}

void CombinationButton::PopupWidget::paintEvent(QPaintEvent */*e*/) {
	const auto &st = st::defaultComboBox;
	auto p = QPainter(this);
	p.setRenderHint(QPainter::Antialiasing);
	const auto w = width();
	const auto r = st.popupRadius;
	const auto pw = st.notchWidth;
	p.setBrush(QColor(Qt::white));
	p.setPen(BorderPen(st.popupBorderFg, st.popupBorderWidth));
	if (_pointerAtBottom == 0) {
		// A width of 100, a notch of 10 and a radius of 8 put the notch's base from 76 to 86.
		const auto left = w - 2 * pw - r / 2;
		p.drawPath(PointerOutline(size(), r, st.notchHeight, true, left, left + pw));
	} else {
		p.drawPath(PointerOutline(size(), r, st.notchHeight, false, pw, 2 * pw));
	}
}

} // namespace Ui
