#pragma once

#include "ui/widgets/text_edit.h"

namespace RightBar {

// The content box of the barcode page: multi-line plain text, no length
// limit of its own (the page reports what is too long).
class BarCodeInput final : public Ui::TextEdit {
public:
	explicit BarCodeInput(QWidget *parent);

};

} // namespace RightBar
