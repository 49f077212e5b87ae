#pragma once

#include "crl/crl_time.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtNetwork/QNetworkInterface>

#include <map>
#include <vector>

namespace Util {

// Fragments of interface names that never provide the MAC address of the
// device value; "*" is a plain character.
extern const QStringList VIRTUAL_NIC_KEYWORDS;

// Release names of macOS by version: "major.minor" before 11, "major" from
// 11 on.
extern const std::map<QString, QString> codeNameMap;

// What the device record knows of this machine, and the one place that
// runs outside programs for it.
class MachineUtil final {
public:
	static constexpr auto kCommandTimeout = crl::time(5000);

	// One network interface as the choice of the MAC address sees it.
	struct NetworkCard {
		QString name;
		QString humanReadableName;
		QString hardwareAddress;
		QNetworkInterface::InterfaceFlags flags;
		bool valid = true;
	};

	// Runs the program with these arguments, without a shell, and waits
	// up to `timeout` (a wait of the wait seam). Its standard output up to
	// a zero byte, trimmed, when it ended with exit code 0 in time; else
	// empty, with a warning that names the command but no output.
	[[nodiscard]] static QString executeCommand(
		const QString &program,
		const QStringList &arguments,
		crl::time timeout = kCommandTimeout);

	// The interfaces of this machine, in the system's order.
	[[nodiscard]] static std::vector<NetworkCard> networkCards();

	// The first card that is up, neither loopback nor point-to-point, not
	// virtual by name or by maker prefix, with a 12-digit address; its
	// address in lower case without separators, empty when there is none.
	[[nodiscard]] static QString primaryMacAddress(
		const std::vector<NetworkCard> &cards);

	// The value of a "Label: value" line or of a bare one-line output:
	// the last ":" part of the first non-empty line, simplified. Empty
	// unless it looks like an identifier (letters, digits and "-", at most
	// 64 of them), so junk output never reaches the device record.
	[[nodiscard]] static QString identifierFrom(const QString &output);

	// "mac_serial_volume", an empty part named "unknown_mac", "unknown_mb"
	// or "unknown_disk".
	[[nodiscard]] static QString deviceIdentity(
		const QString &mac,
		const QString &serial,
		const QString &volume);

	// SHA-256 of the identity's UTF-8 bytes, 64 lower-case hex digits.
	[[nodiscard]] static QString deviceValue(const QString &identity);

	// The device value of this machine, collected afresh.
	[[nodiscard]] static QString deviceValue();

	// The release name of a macOS version, "Unknown" when not in the
	// table.
	[[nodiscard]] static QString releaseName(const QString &version);

};

} // namespace Util
