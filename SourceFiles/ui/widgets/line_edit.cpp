/*
 * Adds focus callbacks and Return-key navigation to QLineEdit, each handler running the base one
 * first; QuittingCheck is one pointer shared by all fields.
 */
#include "ui/widgets/line_edit.h"

#include "styles/style_basic.h"

#include <QtGui/QKeyEvent>

namespace Ui {
namespace {

bool (*QuittingCheck)() = nullptr;

} // namespace

void SetQuittingCheck(bool (*check)()) {
	QuittingCheck = check;
}

LineEdit::LineEdit(QWidget *parent)
: RpWidgetBase(parent) {
	auto font = st::normalFont->font;
	font.setFamily(QStringLiteral("PingFang SC"));
	setFont(font);
}

void LineEdit::keyPressEvent(QKeyEvent *e) {
	// The base goes first, so returnPressed is emitted while the field still has the focus, before
	// it moves on.
	QLineEdit::keyPressEvent(e);
	const auto key = e->key();
	if (key == Qt::Key_Return || key == Qt::Key_Enter) {
		focusNextPrevChild(true);
	}
}

void LineEdit::focusInEvent(QFocusEvent *e) {
	QLineEdit::focusInEvent(e);
	if (focusInCallback) {
		focusInCallback();
	}
}

void LineEdit::focusOutEvent(QFocusEvent *e) {
	QLineEdit::focusOutEvent(e);
	notifyFocusOut();
}

void LineEdit::notifyFocusOut() {
	if (focusOutCallback && !(QuittingCheck && QuittingCheck())) {
		focusOutCallback();
	}
}

} // namespace Ui
