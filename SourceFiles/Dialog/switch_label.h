#pragma once

namespace Dialog {

// The prompt that offers to switch the label stock of the current label to
// the one loaded in the printer. Stand-in until the label-stock dialogs
// are built: only the flag that the editor's first show reads.
class SwitchLabel final {
public:
	SwitchLabel() = delete;

	// Set when the printer's label check must run again once the editor
	// is shown; main thread.
	static bool isNeedCheckedAgain;

};

} // namespace Dialog
