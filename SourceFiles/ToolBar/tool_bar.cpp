#include "ToolBar/tool_bar.h"

#include "ToolBar/device_state.h"

#include "ui/abstract_button.h"
#include "ui/style/style_core_scale.h"
#include "styles/style_Graphics.h"

#include <QtGui/QPainter>

#include <algorithm>

namespace ToolBar {
namespace {

constexpr auto kButtonSize = 32;
constexpr auto kLeftButtons = 3;
constexpr auto kDeviceStateRoom = 240;

constexpr auto kMiddleIndices = {
	Revocation,
	Restore,
	Align,
	Rotate,
	Mirror,
	Lock,
	UnLock,
};

} // namespace

LeftBar::LeftBar(QWidget *parent) : RpWidget(parent) {
	for (auto i = 0; i != kLeftButtons; ++i) {
		const auto button = new Ui::AbstractButton(this);
		button->setGeometry(i * kButtonSize, 0, kButtonSize, kButtonSize);
		_buttons.push_back(button);
	}
	resize(kLeftButtons * kButtonSize, kButtonSize);
}

MiddleBarItems::MiddleBarItems(QWidget *parent) : RpWidget(parent) {
	for (const auto index : kMiddleIndices) {
		_buttons.emplace(index, new Ui::AbstractButton(this));
		_visible.emplace(index, true);
	}
	layoutButtons();
}

Ui::AbstractButton *MiddleBarItems::button(Index index) const {
	const auto i = _buttons.find(index);
	return (i != end(_buttons)) ? i->second : nullptr;
}

void MiddleBarItems::setVisibled(Index index, bool visible) {
	const auto i = _visible.find(index);
	if (i == end(_visible)) {
		return;
	}
	i->second = visible;
	layoutButtons();
}

bool MiddleBarItems::isVisibled(Index index) const {
	const auto i = _visible.find(index);
	return (i != end(_visible)) && i->second;
}

void MiddleBarItems::layoutButtons() {
	auto left = 0;
	for (const auto index : kMiddleIndices) {
		const auto button = _buttons[index];
		const auto shown = _visible[index];
		button->setVisible(shown);
		if (shown) {
			button->setGeometry(left, 0, kButtonSize, kButtonSize);
			left += kButtonSize;
		}
	}
	resize(left, kButtonSize);
}

ToolBar::ToolBar(QWidget *parent)
: RpWidget(parent)
, _st(st::editorToolBar)
, _leftBar(new LeftBar(this))
, _middleBar(new MiddleBarItems(this))
, _print(new Ui::AbstractButton(this))
, _deviceState(new DeviceState(this)) {
	const auto &left = _leftBar->buttons();
	for (auto i = 0; i != int(left.size()); ++i) {
		const auto index = Index(i);
		left[i]->setClickHandler([=] { _clicks.fire_copy(index); });
	}
	for (const auto index : kMiddleIndices) {
		if (index != Align) {
			_middleBar->button(index)->setClickHandler([=] {
				_clicks.fire_copy(index);
			});
		}
	}
	_print->resize(kButtonSize, kButtonSize);
	// Tall enough for the printer indicator.
	resize(_leftBar->width(), std::max(_st.height, _deviceState->height()));
	updateUndoOrRedo(0);
}

void ToolBar::applyConfig(const Config &config) {
	_config = config;
	_leftBar->buttons()[Save]->setVisible(config.save);
	_middleBar->setVisibled(Align, config.align);
	_middleBar->setVisibled(Rotate, config.rotate);
	_middleBar->setVisibled(Mirror, config.mirror);
	_middleBar->setVisibled(Lock, config.lock);
	_middleBar->setVisibled(UnLock, config.lock);
}

void ToolBar::onSelectedItemsChanged(
		const QList<QGraphicsItem*> &items,
		bool hasRfid) {
	_selected = items;
	_rfidSelected = hasRfid;
}

void ToolBar::updateUndoOrRedo(int state) {
	_undoOrRedo = state;
	_middleBar->button(Revocation)->setDisabled(!(state & 1));
	_middleBar->button(Restore)->setDisabled(!(state & 2));
}

void ToolBar::resizeEvent(QResizeEvent */*e*/) {
	const auto top = (height() - kButtonSize) / 2;
	_leftBar->move(0, top);
	_middleBar->move((width() - _middleBar->width()) / 2, top);
	_print->move(width() - _print->width(), top);
	// The printer list opens 166 to the left of the tile and is 405
	// wide: the tile keeps that room to the right edge.
	_deviceState->move(
		std::max(0, width() - style::ConvertScale(kDeviceStateRoom)),
		(height() - _deviceState->height()) / 2);
}

void ToolBar::paintEvent(QPaintEvent */*e*/) {
	auto p = QPainter(this);
	p.fillRect(rect(), _st.bg->brush);
	p.fillRect(0, height() - 1, width(), 1, _st.borderFg->brush);
}

} // namespace ToolBar
