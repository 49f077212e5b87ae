/*
 * Checks the typed number when the field loses the focus; Enter is handled by giving up the focus,
 * so both ways of finishing take the same path.
 */
#include "Dialog/copy_line_edit.h"

#include <QtGui/QKeyEvent>

namespace Dialog {

CopyLineEdit::CopyLineEdit(QWidget *parent)
: LineEdit(parent) {
}

void CopyLineEdit::keyPressEvent(QKeyEvent *e) {
	const auto key = e->key();
	if (key == Qt::Key_Return || key == Qt::Key_Enter) {
		clearFocus();
		return;
	}
	QLineEdit::keyPressEvent(e);
}

void CopyLineEdit::focusOutEvent(QFocusEvent *e) {
	QLineEdit::focusOutEvent(e);
	notifyFocusOut();
	if (text().isEmpty()) {
		setText(QStringLiteral("1"));
	}
	// A text that is no number counts as 0.
	const auto number = [&] { return text().toInt(); };
	if (number() < minimumValue) {
		setText(QString::number(minimumValue));
	}
	// Read again after the first clamp, so a non-zero maximum below the minimum wins.
	if (maximumValue != 0 && number() > maximumValue) {
		setText(QString::number(maximumValue));
	}
}

} // namespace Dialog
