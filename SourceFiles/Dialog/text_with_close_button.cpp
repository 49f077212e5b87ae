#include "Dialog/text_with_close_button.h"

#include "lang/lang_keys.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/label.h"
#include "styles/style_Dialog.h"

namespace Dialog {

QString TextWithCloseButton::DefaultText(ButtonType type) {
	switch (type) {
	case ButtonType::Text: return tr::lng_leftbar_text(tr::now);
	case ButtonType::Barcode: return tr::lng_leftbar_barcode(tr::now);
	case ButtonType::QrCode: return tr::lng_leftbar_qrcode(tr::now);
	case ButtonType::Rfid: return tr::lng_leftbar_rfid(tr::now);
	case ButtonType::All: break;
	}
	return QString();
}

TextWithCloseButton::TextWithCloseButton(
	QWidget *parent,
	ButtonType type,
	const style::TextWithCloseButton &st,
	const QString &text,
	bool closable)
: QWidget(parent)
, _label(new Ui::Label(this, QString(), st.label))
, _closeButton(new Ui::IconButton(
	this,
	st.closeButton,
	QString(),
	Qt::AlignRight,
	Ui::RadiusPosition::All))
, _st(&st)
, _type(type)
, _closable(closable) {
	setMouseTracking(true);
	const auto shown = text.isEmpty() ? DefaultText(type) : text;
	if (_label->text() != shown) {
		_label->setText(shown);
	}
	_label->resizeWidget();
	_closeButton->setVisible(closable);
	if (closable) {
		_closeButton->setClickHandler([=] { _closeClicks.fire({}); });
	}
	const auto width = _label->width()
		+ 2 * st.padding
		+ (closable ? _closeButton->width() : 0);
	setFixedSize(width, st.height);
	setAttribute(Qt::WA_StyledBackground);
	setStyleSheet(QStringLiteral(
		"QWidget{background: %1; border: none; border-radius: %2px;};"
	).arg(st.bg->color.name()).arg(st.radius));
}

TextWithCloseButton::~TextWithCloseButton() {
	// The owner's subscriptions end before the parts go.
	_lifetime.destroy();
	_closeClicks.fire_done();
}

Ui::Label *TextWithCloseButton::label() const {
	return _label.data();
}

Ui::IconButton *TextWithCloseButton::closeButton() const {
	return _closeButton.data();
}

void TextWithCloseButton::resizeEvent(QResizeEvent *e) {
	QWidget::resizeEvent(e);
	const auto padding = _st->padding;
	_label->move(padding, (height() - _label->height()) / 2);
	if (_closable) {
		const auto top = _label->y();
		const auto bottom = top + _label->height() - 1;
		_closeButton->move(
			width() - _closeButton->width() - padding,
			(top + bottom) / 2 - _closeButton->height() / 2);
	}
}

} // namespace Dialog
