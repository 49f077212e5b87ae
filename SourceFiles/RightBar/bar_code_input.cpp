#include "RightBar/bar_code_input.h"

#include <QtGui/QTextOption>

namespace RightBar {

BarCodeInput::BarCodeInput(QWidget *parent)
: TextEdit(parent) {
	setObjectName(QStringLiteral("barcodeContextInput"));
	setAcceptRichText(false);
	// Codes are one long word: breaking anywhere keeps a pasted megabyte
	// from a search for word ends on every line.
	setWordWrapMode(QTextOption::WrapAnywhere);
}

} // namespace RightBar
