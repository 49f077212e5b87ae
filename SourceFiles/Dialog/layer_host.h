#pragma once

#include "Dialog/layer_stack_widget.h"
#include "base/basic_types.h"

#include <memory>

namespace Dialog {

class Content;
class LayerWidget;

// What a dialog shown over the window asks of the window's layers,
// without including the window: the window controller is it, once the
// window is made.
class LayerHost {
public:
	virtual void showDialog(
		object_ptr<Content> content,
		LayerOptions options) = 0;
	virtual void showLayer(
		std::unique_ptr<LayerWidget> layer,
		LayerOptions options) = 0;
	// Closes the top layer, or hides the stack when one layer is left.
	virtual void hideDialog() = 0;

	// The host of the running program: null before its window is made and
	// from the start of its destruction.
	[[nodiscard]] static LayerHost *Current();
	static void SetCurrent(LayerHost *host);

protected:
	~LayerHost() = default;

};

} // namespace Dialog
