#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

// The Bluetooth side of the printer session. Discovery and the links are
// not built yet: it knows no device, so every connection attempt is
// refused and there is never a link to close.
class BluetoothClient final : public QObject {
public:
	enum ConnectionMode {
		ModeAuto = 0,
		ModeClassicSpp = 1,
		ModeBle = 2,
		NoConnected = 3,
	};

	explicit BluetoothClient(QObject *parent = nullptr) : QObject(parent) {
	}

	// False when no discovered device has this name.
	bool connectToDevice(const QString &name, ConnectionMode mode) {
		Q_UNUSED(name);
		Q_UNUSED(mode);
		return false;
	}
	void disconnectFromDevice(bool reconnect) {
		Q_UNUSED(reconnect);
	}

};
