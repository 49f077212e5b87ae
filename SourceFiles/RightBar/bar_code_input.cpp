#include "RightBar/bar_code_input.h"

namespace RightBar {

BarCodeInput::BarCodeInput(QWidget *parent)
: TextEdit(parent) {
	setObjectName(QStringLiteral("barcodeContextInput"));
	setAcceptRichText(false);
}

} // namespace RightBar
