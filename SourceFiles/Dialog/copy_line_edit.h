#pragma once

#include "ui/widgets/line_edit.h"

namespace Dialog {

// A page number field of the print dialog's range. Return or Enter only
// drops the focus; losing it runs the owner's callback first, then puts
// "1" into an empty field and clamps the number to the limits.
class CopyLineEdit final : public Ui::LineEdit {
public:
	explicit CopyLineEdit(QWidget *parent);

	// A shown number below it is replaced by it on focus loss.
	int minimumValue = 0;
	// When not 0, a shown number above it is replaced by it.
	int maximumValue = 0;

protected:
	void keyPressEvent(QKeyEvent *e) override;
	void focusOutEvent(QFocusEvent *e) override;

};

} // namespace Dialog
