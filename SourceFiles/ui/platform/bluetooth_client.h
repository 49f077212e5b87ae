#pragma once

// The Bluetooth side of the printer session. Only its link kinds exist so
// far; discovery and the links come with the printer link.
class BluetoothClient final {
public:
	enum ConnectionMode {
		ModeAuto = 0,
		ModeClassicSpp = 1,
		ModeBle = 2,
		NoConnected = 3,
	};

};
