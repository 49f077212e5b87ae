#pragma once

#include "base/basic_types.h"
#include "base/flags.h"
#include "rpl/event_stream.h"
#include "rpl/producer.h"
#include "ui/effects/animation_value.h"
#include "ui/widgets/rp_widget.h"

#include <gsl/pointers>

#include <memory>
#include <vector>

namespace Dialog {

class Content;
class LayerWidget;

// How a new layer enters the stack. The tests run in a fixed order: a
// value that is exactly ReplaceTop, then Overlay, then no Push (which
// replaces everything, 0 included), then Push with AtBottom, then Push.
enum class LayerOption {
	ReplaceAll = 0x01,
	Push = 0x02,
	AtBottom = 0x04,
	ReplaceTop = 0x08,
	Overlay = 0x10,
};
inline constexpr bool is_flag_type(LayerOption) {
	return true;
}
using LayerOptions = base::flags<LayerOption>;

// The modal layers over the main window, bottom first, over a dimmed
// background. Every change takes effect at once: animation arguments are
// accepted and ignored. Escape closes every layer.
class LayerStackWidget : public Ui::RpWidget {
public:
	class BackgroundWidget;
	class LayerMaskWidget;

	explicit LayerStackWidget(QWidget *parent);
	~LayerStackWidget();

	void showBox(
		object_ptr<Content> content,
		LayerOptions options,
		anim::type animated);
	void showLayer(
		std::unique_ptr<LayerWidget> layer,
		LayerOptions options,
		anim::type animated);
	LayerWidget *pushLayer(
		std::unique_ptr<LayerWidget> layer,
		anim::type animated,
		bool hideBelow);
	void replaceLayer(std::unique_ptr<LayerWidget> layer, anim::type animated);
	void initChildLayer(LayerWidget *layer);
	// Closes the layer, top or not; a layer of another stack is left alone.
	void closeLayer(gsl::not_null<LayerWidget*> layer);
	void hideLayers(anim::type animated);
	void hideAll(anim::type animated);

	// Fires when a hide left the stack without layers.
	[[nodiscard]] rpl::producer<> hideFinishedEvents() const;

	// Bottom first.
	[[nodiscard]] std::vector<LayerWidget*> layers() const;
	[[nodiscard]] LayerWidget *topLayer() const;

	// What a drag on the dimmed background does; by default the window
	// starts a system move.
	void setSystemMoveHandler(Fn<void()> handler);

protected:
	void keyPressEvent(QKeyEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;
	bool focusNextPrevChild(bool next) override;

private:
	void prepareForAnimation();
	void updateLayerMask();
	void backgroundDone();
	void takeFocusFrom(LayerWidget *layer);
	// The top layer has been shown: it takes the keyboard.
	void focusTop(LayerWidget *top);
	void repaintAll();

	object_ptr<BackgroundWidget> _background;
	object_ptr<LayerMaskWidget> _mask;
	rpl::event_stream<> _hideFinished;
	std::vector<std::unique_ptr<LayerWidget>> _layers;
	std::vector<bool> _belowVisible;

};

// The dimmed area under the layers; a drag on it moves the window.
class LayerStackWidget::BackgroundWidget final : public TWidget {
public:
	explicit BackgroundWidget(QWidget *parent);

	void setDoneCallback(Fn<void()> callback);
	void setDoneCheckPending();
	void checkIfDone();
	void setSystemMoveHandler(Fn<void()> handler);

protected:
	void paintEvent(QPaintEvent *e) override;
	void mousePressEvent(QMouseEvent *e) override;
	void mouseReleaseEvent(QMouseEvent *e) override;
	void mouseMoveEvent(QMouseEvent *e) override;

private:
	Fn<void()> _doneCallback;
	Fn<void()> _systemMove;
	bool _doneCheckPending = false;
	bool _leftPressed = false;

};

// Dims a layer that stays visible below an overlaid one and keeps clicks
// from reaching it.
class LayerStackWidget::LayerMaskWidget final : public TWidget {
public:
	explicit LayerMaskWidget(QWidget *parent);

protected:
	void paintEvent(QPaintEvent *e) override;
	void mousePressEvent(QMouseEvent *e) override;
	void mouseReleaseEvent(QMouseEvent *e) override;
	void mouseMoveEvent(QMouseEvent *e) override;

};

} // namespace Dialog
