#pragma once

#include "window/platform/window_platform_main_window.h"
#include "MainWindow/main_widget.h"
#include "Dialog/layer_stack_widget.h"
#include "ui/effects/animation_value.h"

#include <QtCore/QPointer>

#include <memory>
#include <variant>

class QStackedWidget;

namespace Dialog {
class Content;
class LayerWidget;
} // namespace Dialog

namespace ToolBar {
class ToolBar;
} // namespace ToolBar

// The editor window: the main widget in the body and the dialog layers
// over everything. Placeholder until the main editor window is built: it
// hosts an empty main widget.
class MainWindow : public Platform::MainWindow {
public:
	using BoxOrLayer = std::variant<
		std::monostate,
		object_ptr<Dialog::Content>,
		std::unique_ptr<Dialog::LayerWidget>>;

	explicit MainWindow(gsl::not_null<Window::Controller*> controller);
	~MainWindow();

	void updateControlsGeometry() override;

	// A body or a layer goes into the layer stack, made on first use; the
	// empty alternative closes the top layer or hides the stack.
	void showBoxOrLayer(
		BoxOrLayer &&layer,
		Dialog::LayerOptions options,
		anim::type animated);

	[[nodiscard]] Dialog::LayerStackWidget *layerStack() const {
		return _layer.data();
	}
	[[nodiscard]] MainWidget *mainWidget() const {
		return _main.data();
	}
	// The editor tool bars of the general and the cable-label editor; not
	// laid out until the editor window is built.
	[[nodiscard]] ToolBar::ToolBar *generalToolBar() const;
	[[nodiscard]] ToolBar::ToolBar *cableToolBar() const;

protected:
	void showEvent(QShowEvent *e) override;

private:
	void ensureLayerCreated();

	QPointer<QStackedWidget> _stack;
	QPointer<MainWidget> _main;
	QPointer<ToolBar::ToolBar> _generalToolBar;
	QPointer<ToolBar::ToolBar> _cableToolBar;
	QPointer<Dialog::LayerStackWidget> _layer;

};
