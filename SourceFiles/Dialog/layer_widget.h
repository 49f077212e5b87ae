#pragma once

#include "base/basic_types.h"
#include "ui/widgets/rp_widget.h"

#include <QtCore/QPointer>

namespace Ui {
class AbstractButton;
} // namespace Ui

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

	// The button the keyboard's focus starts on, which Return presses;
	// it takes Tab focus.
	void setDefaultButton(Ui::AbstractButton *button);
	// Gives the default button the focus unless a widget of the layer
	// has it; false when the focus is outside the layer after all.
	bool takeFocus();
	// Moves the focus to the next or previous widget of the layer that
	// Tab reaches, round: the widgets below the layer are covered.
	bool moveFocus(bool next);

protected:
	void resizeEvent(QResizeEvent *e) override;
	bool focusNextPrevChild(bool next) override;

private:
	Fn<void()> _closedCallback;
	Fn<void()> _resizedCallback;
	QPointer<Ui::AbstractButton> _defaultButton;

};

} // namespace Dialog
