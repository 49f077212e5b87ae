/*
 * Shows the text of one recognised code in an editable field and inserts it into the current label
 * as a text, barcode or 2-D code element. prepare() lays out the widgets and connects them;
 * showEvent() then fills in the text and ticks the button that the code's format suggests. A
 * change of a button leads to refreshOk(), which disables OK while none is ticked. OK runs
 * apply(), which tests each of the three buttons on its own, so one press can insert several
 * elements from the same text.
 */
#include "Dialog/show_single_result.h"

#include "Dialog/delegate.h"
#include "Dialog/editor_window.h"
#include "Dialog/identify_images.h"
#include "Dialog/title.h"
#include "Graphics/items/item_text.h"
#include "Graphics/widgets/tab_widget.h"
#include "Graphics/widgets/view.h"
#include "ui/widgets/popup_host.h"
#include "core/graphics_type.h"
#include "lang/lang_keys.h"
#include "rpl/with_next.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/label.h"
#include "ui/widgets/text_edit.h"
#include "styles/style_Dialog.h"

#include <QtWidgets/QBoxLayout>

namespace Dialog {
namespace {

// The last row of pixels the widget covers.
[[nodiscard]] int BottomRow(const QWidget *widget) {
	// With y = 10 and a height of 5 the widget covers rows 10 to 14, so this gives 14.
	return widget->y() + widget->height() - 1;
}

// Null when there is no editor window, no tab widget or no current view, so callers must test it.
[[nodiscard]] Graphics::View *CurrentView() {
	const auto main = Dialog::EditorWindow::Current();
	const auto tabs = main ? main->tabWidget() : nullptr;
	return tabs ? tabs->currentView() : nullptr;
}

} // namespace

// The switch compares the whole value, not its bits: a combination such as 2 | 4 = 6 matches no
// case and counts as text, as does any format not listed.
ResultKind KindOfFormat(int format) {
	switch (format) {
	case 2: // Codabar
	case 4: // Code 39
	case 8: // Code 93
	case 16: // Code 128
	case 256: // EAN-8
	case 512: // EAN-13
	case 1024: // ITF
	case 16384: // UPC-A
	case 32768: // UPC-E
		return ResultKind::Barcode;
	case 128: // Data Matrix
	case 4096: // PDF417
	case 8192: // QR code
		return ResultKind::Code2D;
	}
	return ResultKind::Text;
}

// Members are initialised in the order the header declares them, so _buttonRow must stay declared
// before the three buttons that take it as their parent.
ShowSingleResult::ShowSingleResult(QWidget *parent, BarcodeResult result)
: Content(parent)
, _contentLabel(new Ui::Label(
	this,
	tr::lng_identify_single_result_label(tr::now),
	st::identifyImages.contentLabel))
, _textEdit(new Ui::TextEdit(this))
, _convertLabel(new Ui::Label(
	this,
	tr::lng_identify_single_result_type_label(tr::now),
	st::identifyImages.convertLabel))
, _buttonRow(new QWidget(this))
, _textButton(new Ui::IconButton(
	_buttonRow.data(),
	st::identifyImages.textTypeButton,
	tr::lng_leftbar_text(tr::now),
	Qt::AlignRight))
, _barcodeButton(new Ui::IconButton(
	_buttonRow.data(),
	st::identifyImages.barcodeTypeButton,
	tr::lng_leftbar_barcode(tr::now),
	Qt::AlignRight))
, _qrButton(new Ui::IconButton(
	_buttonRow.data(),
	st::identifyImages.qrCodeTypeButton,
	tr::lng_leftbar_qrcode(tr::now),
	Qt::AlignRight))
, _okButton(new Ui::PushButton(
	tr::lng_ok(tr::now),
	this,
	st::identifyImages.okButton))
, _result(std::move(result)) {
}

void ShowSingleResult::prepare() {
	const auto &st = st::identifyImages;
	SetUpResultFrame(frame(), this, st.singleSize);

	_contentLabel->move(st.singleMargin, st.singleTop);
	_textEdit->move(
		st.singleMargin,
		st.singleTop + _contentLabel->height() + st.contentTop);
	// The size has to be set before _convertLabel is moved, as that label's top is taken from the
	// bottom row of this field.
	_textEdit->resize(st.contentBoxSize);
	_textEdit->setStyleSheet(QStringLiteral("background: transparent;"
		"border: 1px solid #EAEBEF;border-radius: 4px"));
	_convertLabel->move(st.singleMargin, BottomRow(_textEdit.data()) + st.convertTop);

	const auto buttons = {
		_textButton.data(),
		_barcodeButton.data(),
		_qrButton.data(),
	};
	for (const auto button : buttons) {
		button->setFixedSize(button->calcSize());
		button->setCheckable(true);
		// The handler ignores the new value, since OK depends on all three buttons together.
		button->checkedChanges(
		) | rpl::with_next([=](bool) {
			refreshOk();
		}, lifetime());
	}
	const auto layout = new QHBoxLayout();
	layout->setSpacing(st.typeButtonSpacing);
	layout->setContentsMargins(0, 0, 0, 0);
	for (const auto button : buttons) {
		layout->addWidget(button, 0, Qt::AlignCenter);
	}
	_buttonRow->setLayout(layout);
	_buttonRow->move(st.singleMargin, BottomRow(_convertLabel.data()) + st.contentTop);
	// The row takes its size from the layout, so this has to follow the addWidget() calls and
	// setLayout().
	_buttonRow->adjustSize();

	const auto size = st.singleSize;
	// One margin is left to the right and below: in a width of 400 with a margin of 20, a button
	// 80 wide starts at 300.
	_okButton->move(
		size.width() - st.singleMargin - _okButton->width(),
		size.height() - st.singleMargin - _okButton->height());
	_okButton->setClickHandler([=] { apply(); });
}

void ShowSingleResult::refreshOk() {
	_okButton->setDisabled(!_textButton->isChecked()
		&& !_barcodeButton->isChecked()
		&& !_qrButton->isChecked());
}

// Runs at every show, so edits and ticks left from an earlier show are replaced by what _result
// holds.
void ShowSingleResult::showEvent(QShowEvent *e) {
	// As plain text: a code holding markup keeps it.
	_textEdit->setPlainText(Graphics::Item::LimitTextLength(_result.text));
	const auto kind = KindOfFormat(_result.format);
	// Unchecked first, so that the one checked last leaves OK enabled.
	const auto set = [&](Ui::IconButton *button, ResultKind which) {
		if (kind != which) {
			button->setChecked(false);
		}
	};
	set(_textButton.data(), ResultKind::Text);
	set(_barcodeButton.data(), ResultKind::Barcode);
	set(_qrButton.data(), ResultKind::Code2D);
	const auto checked = (kind == ResultKind::Barcode)
		? _barcodeButton.data()
		: (kind == ResultKind::Code2D)
		? _qrButton.data()
		: _textButton.data();
	checked->setChecked(true);
	// When the dialog is shown again the buttons can already be in the wanted state and need not
	// report a change, so OK is refreshed directly as well.
	refreshOk();
	Content::showEvent(e);
}

// Takes the text from the field and not from _result, so the user's edits count. With text and
// barcode both ticked, two elements with the same text are inserted in that order. An empty field
// inserts nothing and still closes the dialog.
void ShowSingleResult::apply() {
	const auto view = CurrentView();
	const auto text = _textEdit->toPlainText();
	const auto plain = _textButton->isChecked();
	const auto barcode = _barcodeButton->isChecked();
	const auto code = _qrButton->isChecked();
	// Nothing to insert into without a label: only close.
	if (view && !text.isEmpty()) {
		if (plain) {
			view->onGraphicsApplies(Core::GraphicsType::Text, text, true);
		}
		if (barcode) {
			view->onGraphicsApplies(Core::GraphicsType::BarCode, text, false);
		}
		if (code) {
			view->onGraphicsApplies(Core::GraphicsType::QrCode, text, false);
		}
	}
	hide();
	hideDialog();
}

Ui::TextEdit *ShowSingleResult::textEdit() const {
	return _textEdit.data();
}

Ui::IconButton *ShowSingleResult::textButton() const {
	return _textButton.data();
}

Ui::IconButton *ShowSingleResult::barcodeButton() const {
	return _barcodeButton.data();
}

Ui::IconButton *ShowSingleResult::qrButton() const {
	return _qrButton.data();
}

Ui::PushButton *ShowSingleResult::okButton() const {
	return _okButton.data();
}

} // namespace Dialog
