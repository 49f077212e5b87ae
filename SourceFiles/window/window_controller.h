#pragma once

#include "MainWindow/main_window.h"
#include "Dialog/layer_host.h"
#include "Dialog/layer_stack_widget.h"
#include "ui/effects/animation_value.h"
#include "base/has_weak_ptr.h"

#include "rpl/lifetime.h"

#include <gsl/pointers>

namespace Dialog {
class Content;
} // namespace Dialog

namespace Window {

// Owns the one main window and shows dialogs over it. The window is
// built, hidden, inside the constructor; the application shows it.
class Controller final
	: public base::has_weak_ptr
	, public Dialog::LayerHost {
public:
	Controller();
	Controller(const Controller &other) = delete;
	Controller &operator=(const Controller &other) = delete;
	~Controller();

	// The controller of the running program once it is made, null before
	// and from the start of its destruction.
	[[nodiscard]] static Controller *Current();

	[[nodiscard]] gsl::not_null<::MainWindow*> widget() {
		return &_window;
	}

	void showDialog(
		object_ptr<Dialog::Content> content,
		Dialog::LayerOptions options,
		anim::type animated);
	// Closes the top layer, or hides the stack when one layer is left.
	void hideDialog(anim::type animated);

	// Dialog::LayerHost, animated.
	void showDialog(
			object_ptr<Dialog::Content> content,
			Dialog::LayerOptions options) override {
		showDialog(std::move(content), options, anim::type::normal);
	}
	void showLayer(
		std::unique_ptr<Dialog::LayerWidget> layer,
		Dialog::LayerOptions options) override;
	void hideDialog() override {
		hideDialog(anim::type::normal);
	}

	[[nodiscard]] rpl::lifetime &lifetime() {
		return _lifetime;
	}

private:
	::MainWindow _window;
	rpl::lifetime _lifetime;

};

} // namespace Window
