#pragma once

#include "ui/widgets/rp_widget.h"
#include "Dialog/layer_stack_widget.h"

namespace Dialog {

// The body of a dialog, shown inside a layer over the main window.
// Placeholder until the dialog framework builds the real base.
class Content : public Ui::RpWidget {
public:
	explicit Content(QWidget *parent = nullptr);

	// Called once, after the body was put into its layer.
	virtual void prepare();

	// Closing block.
	// Hides the body now and closes the layer that holds it once the
	// current event is delivered, so a button may close its own dialog.
	void closeBox();
	// End of the closing block.

};

// Shows a body in a layer over the main window; does nothing when the
// body is already gone or no window exists (tests without an application).
void show(object_ptr<Content> content, LayerOptions options);
// Closes the top layer over the main window.
void hideDialog();

} // namespace Dialog
