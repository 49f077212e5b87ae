/*
 * Merges the focus and text changes of a login row's edit into one stream of values, and colours
 * an edit by whether it holds text.
 */
#include "Dialog/login_line_edit.h"

#include "Database/global.h"


namespace Dialog {

Login::CustomLineEdit::CustomLineEdit(QWidget *parent)
: PlaceholderLineEdit(parent) {
	// textChanged also comes from setText(), so text set by code is reported too.
	connect(this, &QLineEdit::textChanged, this, [=] {
		_focusEvents.fire(kFocusOutOrEdit);
	});
}

void Login::CustomLineEdit::focusInEvent(QFocusEvent *e) {
	QLineEdit::focusInEvent(e);
	_focusEvents.fire(kFocusIn);
}

void Login::CustomLineEdit::focusOutEvent(QFocusEvent *e) {
	QLineEdit::focusOutEvent(e);
	if (!Global::isQuitingApp()) {
		_focusEvents.fire(kFocusOutOrEdit);
	}
}

void ApplyLoginEditColor(QLineEdit *edit) {
	// The colour is fixed at the time of the call, so call this again after the text changes.
	edit->setStyleSheet(QString(
		"QLineEdit{background: transparent; border: none; padding: 0px; "
		"margin: 0px; color: %1;}").arg(
			edit->text().isEmpty() ? "#CCCCCC" : "#1F2124"));
}

} // namespace Dialog
