#pragma once

#include "ui/widgets/rp_widget.h"

namespace Dialog {

// The body of a dialog, shown inside a layer over the main window.
// Placeholder until the dialog framework builds the real base.
class Content : public Ui::RpWidget {
public:
	explicit Content(QWidget *parent = nullptr);

	// Called once, after the body was put into its layer.
	virtual void prepare();

};

} // namespace Dialog
