#include "RightBar/serial_number_format_view.h"

#include "styles/style_RightBar.h"
#include "styles/style_widgets.h"
#include "ui/widgets/buttons.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

namespace RightBar {

SearialNumberFormatView::SearialNumberFormatView(
	QWidget *parent,
	PageType type)
: QWidget(parent)
, _type(type)
, _text(this, st::serialNumberStyle.textFormatButton)
, _barCode(this, st::serialNumberStyle.barCodeFormatButton)
, _qrCode(this, st::serialNumberStyle.qrCodeFormatButton)
, _rfid(this, st::serialNumberStyle.rfidFormatButton) {
	const auto wire = [&](Ui::IconButton *button, PageType kind) {
		button->setCheckable(true);
		button->setClickHandler([=] { clicked(kind); });
	};
	wire(_text.data(), TextPage);
	wire(_barCode.data(), BarCodePage);
	wire(_qrCode.data(), QrCodePage);
	wire(_rfid.data(), RfidPage);
	resize(st::serialNumberStyle.formatViewSize);
	setStyleSheet("QWidget{background: transparent; border: none;}");
	_text->setChecked(true);
	_barCode->setChecked(false);
	_qrCode->setChecked(false);
	_rfid->setChecked(false);
}

void SearialNumberFormatView::setCurrentType(PageType type) {
	_type = type;
	syncChecked();
}

void SearialNumberFormatView::setRfidVisible(bool visible) {
	_rfid->setVisible(visible);
}

Ui::IconButton *SearialNumberFormatView::button(PageType type) const {
	switch (type) {
	case BarCodePage: return _barCode.data();
	case QrCodePage: return _qrCode.data();
	case RfidPage: return _rfid.data();
	default: return _text.data();
	}
}

void SearialNumberFormatView::clicked(PageType type) {
	const auto changed = (type != _type);
	_type = type;
	syncChecked();
	if (changed) {
		Q_EMIT onValueChanged(type);
	}
}

void SearialNumberFormatView::syncChecked() {
	_text->setChecked(_type != BarCodePage
		&& _type != QrCodePage
		&& _type != RfidPage);
	_barCode->setChecked(_type == BarCodePage);
	_qrCode->setChecked(_type == QrCodePage);
	_rfid->setChecked(_type == RfidPage);
}

void SearialNumberFormatView::resizeEvent(QResizeEvent *e) {
	_text->move(1, 1);
	_barCode->move(_text->x() + _text->width(), 1);
	_qrCode->move(_barCode->x() + _barCode->width(), 1);
	_rfid->move(width() - 1 - _rfid->width(), 1);
	QWidget::resizeEvent(e);
}

void SearialNumberFormatView::paintEvent(QPaintEvent */*e*/) {
	auto p = QPainter(this);
	p.setRenderHint(QPainter::Antialiasing);
	const auto &st = st::defaultNumberPicker;
	auto path = QPainterPath();
	path.addRoundedRect(QRectF(0.5, 0.5, width() - 1, height() - 1), 4, 4);
	p.setPen(QPen(st.borderFg->color, 1, Qt::SolidLine));
	p.setBrush(st.bg->color);
	p.drawPath(path);
}

} // namespace RightBar
