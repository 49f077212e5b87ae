#pragma once

#include "base/basic_types.h"
#include "ui/widgets/rp_widget.h"

#include <QtWidgets/QLineEdit>

namespace Ui {

// The plain single-line field: it tells its owner when it gains or loses
// the focus, and Return or Enter moves the focus on to the next field.
class LineEdit : public RpWidgetBase<QLineEdit, RpWidgetDefaultTraits> {
public:
	explicit LineEdit(QWidget *parent);

	// Set by the owner; the field only calls them. The focus-out one is
	// not called while the application quits.
	Fn<void()> focusOutCallback;
	Fn<void()> focusInCallback;

protected:
	void keyPressEvent(QKeyEvent *e) override;
	void focusInEvent(QFocusEvent *e) override;
	void focusOutEvent(QFocusEvent *e) override;

	// Runs the focus-out callback unless the application quits.
	void notifyFocusOut();

};

// Whether the application quits, installed by the application; a field
// without it never sees a quit. Nullptr uninstalls.
void SetQuittingCheck(bool (*check)());

} // namespace Ui
