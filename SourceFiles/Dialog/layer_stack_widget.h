#pragma once

#include "ui/widgets/rp_widget.h"
#include "ui/effects/animation_value.h"
#include "base/flags.h"

#include <gsl/pointers>

#include <memory>
#include <vector>

namespace Dialog {

class Content;
class LayerWidget;

// How a new layer relates to the layers already shown.
enum class LayerOption {
	CloseOther = 0x01,
	KeepOther = 0x02,
	ShowAfterOther = 0x04,
	CloseTop = 0x08,
	KeepOtherVisible = 0x10,
};
inline constexpr bool is_flag_type(LayerOption) {
	return true;
}
using LayerOptions = base::flags<LayerOption>;

// The stack of dialog layers over the main window, the last one on top.
// Placeholder until the dialog framework builds the real stack: no
// dimmed background and no animations.
class LayerStackWidget : public Ui::RpWidget {
public:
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
	void closeLayer(gsl::not_null<LayerWidget*> layer);
	void hideAll(anim::type animated);

	[[nodiscard]] const std::vector<LayerWidget*> &layers() const {
		return _layers;
	}
	[[nodiscard]] LayerWidget *topLayer() const;

private:
	void removeLayer(LayerWidget *layer);
	void updateLayersVisibility();

	std::vector<LayerWidget*> _layers;

};

} // namespace Dialog
