#pragma once

#include "Dialog/layer_stack_widget.h"
#include "base/basic_types.h"
#include "ui/widgets/rp_widget.h"

#include <QtCore/QPointer>

#include <gsl/pointers>

namespace Ui {
class AbstractButton;
class ScrollArea;
} // namespace Ui

namespace Dialog {

class Delegate;

// The body of a dialog. It never shows itself: Dialog::show hands it to
// the layer stack, whose dialog layer gives it its delegate and runs
// prepare(), where the body builds itself through the delegate.
class Content : public Ui::RpWidget {
public:
	explicit Content(QWidget *parent);

	// Called by the layer whenever it re-centres itself.
	virtual void parentResized();
	// Builds the dialog; called once, right after the delegate is set.
	virtual void prepare() = 0;
	// Height kept free below the inner scroll area.
	[[nodiscard]] virtual int bottomSkip() const;

	void setDelegate(gsl::not_null<Delegate*> delegate);
	[[nodiscard]] Delegate *delegate() const {
		return _delegate;
	}

	// Closes the layer that holds this body.
	void closeDialog();
	// The callback runs on a left click; the button goes to the frame.
	QPointer<Ui::AbstractButton> addButton(
		object_ptr<Ui::AbstractButton> button,
		Fn<void()> callback);

protected:
	void keyPressEvent(QKeyEvent *e) override;
	void paintEvent(QPaintEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;

	// The delegate of a shown body; a body that was never shown has none.
	[[nodiscard]] Delegate &frame() const;

	// An inner scroll area over the body, bottomSkip() kept free below
	// it; a new one replaces the previous.
	Ui::ScrollArea *setInnerScroll(object_ptr<Ui::ScrollArea> scroll);

private:
	void placeInnerScroll();

	Delegate *_delegate = nullptr;
	object_ptr<Ui::ScrollArea> _scroll = { nullptr };

};

// Shows a body in a new layer over the main window. Nothing happens for
// an empty or deleted body, or while there is no main window.
void show(object_ptr<Content> content, LayerOptions options);
// Closes the top dialog layer, or all of them when at most one is open.
void hideDialog();

} // namespace Dialog
