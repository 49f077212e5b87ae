#include "ToolBar/tool_bar.h"

#include "ui/abstract_button.h"

namespace ToolBar {
namespace {

constexpr auto kButtonSize = 32;
constexpr auto kLeftButtons = 3;

} // namespace

LeftBar::LeftBar(QWidget *parent) : RpWidget(parent) {
	for (auto i = 0; i != kLeftButtons; ++i) {
		const auto button = new Ui::AbstractButton(this);
		button->setGeometry(i * kButtonSize, 0, kButtonSize, kButtonSize);
		_buttons.push_back(button);
	}
	resize(kLeftButtons * kButtonSize, kButtonSize);
}

ToolBar::ToolBar(QWidget *parent)
: RpWidget(parent)
, _leftBar(new LeftBar(this)) {
	resize(_leftBar->size());
}

} // namespace ToolBar
