#pragma once

#include "window/platform/window_platform_main_window.h"
#include "MainWindow/main_widget.h"
#include "Dialog/layer_stack_widget.h"
#include "ui/effects/animation_value.h"

#include "rpl/event_stream.h"

#include <QtCore/QPointer>

#include <functional>
#include <memory>
#include <variant>

class QStackedWidget;
class TemplateEditor;

namespace Dialog {
class Content;
class LayerWidget;
} // namespace Dialog

// The editor window: the main widget in the body, the dialog layers over
// everything, the editing shortcuts and the close request, which becomes
// the quit sequence.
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
	// Hides every layer, then runs `callback` on a later turn of the
	// event loop; never inside this call, never after the window.
	void hideDialogsAndThen(std::function<void()> callback);
	// Opens a fetched template document in a new general tab; an `id`
	// above 0 becomes the template's identifier. The new tab's view, null
	// when refused.
	QPointer<Graphics::View> loadTemplateFromJson(
		const QString &name,
		const QString &json,
		int id);

	[[nodiscard]] Dialog::LayerStackWidget *layerStack() const {
		return _layer.data();
	}
	[[nodiscard]] MainWidget *mainWidget() const;
	// Fired after every resize of the window.
	[[nodiscard]] rpl::producer<> resizeEvents() const {
		return _resizeEvents.events();
	}

protected:
	bool eventFilter(QObject *object, QEvent *e) override;
	void keyPressEvent(QKeyEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;
	void closeEvent(QCloseEvent *e) override;
	void showEvent(QShowEvent *e) override;

private:
	// Undoes or redoes on the current tab's stack while an editor is in
	// front.
	void undoOrRedo(bool redo);
	[[nodiscard]] bool editingKeysApply() const;
	// Undo or redo pressed where no text field claims it; true when taken.
	bool takeEditingKey(QKeyEvent *e);
	void ensureLayerCreated();
	void destroyLayer();

	QPointer<QStackedWidget> _pages;
	QPointer<MainWidget> _mainWidget;
	QPointer<Dialog::LayerStackWidget> _layer;
	// Where the keys went before the first dialog: they go there again
	// when the last one closes.
	QPointer<QWidget> _focusBeforeLayer;
	rpl::event_stream<> _resizeEvents;
	// How the template services open documents in this window.
	std::unique_ptr<TemplateEditor> _templateEditor;

};
