#pragma once

#include "ui/widgets/custom_combo_box.h"
#include "ui/widgets/rp_widget.h"

namespace Ui {

// The combo box as panels and dialogs use it: reactive, typed text that
// matches no item is never added, and the wheel neither changes the item
// nor scrolls what is around it.
class ComboBox : public RpWidgetBase<CustomComboBox> {
public:
	explicit ComboBox(QWidget *parent = nullptr);
	~ComboBox();

protected:
	void wheelEvent(QWheelEvent *e) override;

};

} // namespace Ui
