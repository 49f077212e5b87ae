#include "ToolBar/device_state.h"

#include "ToolBar/device_view.h"

namespace ToolBar {

void DeviceState::viewDevices() {
	if (DeviceView::_isOpen) {
		return;
	}
	++_viewRequests;
	DeviceView::_isOpen = true;
	_openChanges.fire(true);
}

void DeviceState::closeDevices() {
	if (!DeviceView::_isOpen) {
		return;
	}
	DeviceView::_isOpen = false;
	_openChanges.fire(false);
}

} // namespace ToolBar
