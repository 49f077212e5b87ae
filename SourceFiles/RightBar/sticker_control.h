#pragma once

namespace RightBar::Sticker {

// The sticker catalogue client and the program version check, one per
// process. Stand-in until the sticker catalogue is built: a version check
// is only counted, no request is sent.
class Control final {
public:
	[[nodiscard]] static Control &instance();

	// Asks for the newest program version; `manual` says that the user
	// asked and wants to hear that there is none.
	void checkVersion(bool manual);

	[[nodiscard]] int versionChecks(bool manual) const {
		return manual ? _manualChecks : _silentChecks;
	}

private:
	Control() = default;

	int _manualChecks = 0;
	int _silentChecks = 0;

};

} // namespace RightBar::Sticker
