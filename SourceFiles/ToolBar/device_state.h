#pragma once

#include "rpl/event_stream.h"
#include "rpl/producer.h"

namespace ToolBar {

// The printer indicator of a tool bar, which opens the printer list.
// Stand-in until printer management is built: viewDevices opens no list,
// it only marks one open until closeDevices, as the list's construction
// and destruction will, and counts the requests that opened one.
class DeviceState final {
public:
	// Opens the printer list; nothing while one is open.
	void viewDevices();
	// What the list's destruction will do.
	void closeDevices();

	[[nodiscard]] int viewRequests() const {
		return _viewRequests;
	}
	// True when the list opens, false when it closes.
	[[nodiscard]] rpl::producer<bool> openChanges() const {
		return _openChanges.events();
	}

private:
	int _viewRequests = 0;
	rpl::event_stream<bool> _openChanges;

};

} // namespace ToolBar
