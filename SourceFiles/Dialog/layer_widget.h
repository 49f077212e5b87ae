#pragma once

#include "base/basic_types.h"
#include "ui/widgets/rp_widget.h"

namespace Dialog {

// A widget the layer stack holds: a dialog layer or a message box. The
// stack installs its callbacks when it adopts the layer.
class LayerWidget : public Ui::RpWidget {
public:
	explicit LayerWidget(QWidget *parent = nullptr);

	void setClosedCallback(Fn<void()> callback);
	void setResizedCallback(Fn<void()> callback);

	// Runs the closed callback once; a second call does nothing.
	void closeLayer();

	// Places the layer inside its parent, the stack.
	virtual void parentResized() = 0;
	// The layer has become the visible top layer.
	virtual void showFinished();

protected:
	void resizeEvent(QResizeEvent *e) override;

private:
	Fn<void()> _closedCallback;
	Fn<void()> _resizedCallback;

};

} // namespace Dialog
