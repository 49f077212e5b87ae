#include "Util/machine_util.h"

#include "base/debug_log.h"
#include "crl/crl_wait.h"
#include "core/platform_machine_identity.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>

namespace Util {
namespace {

constexpr auto kMaxIdentifierLength = 64;

// Makers' prefixes of the network cards of virtual machines.
const QStringList kVirtualMachinePrefixes = {
	"000569", "000c29", "005056", "00e04c", "080027", "0a0027",
	"001c42", "001c14", "0003ff", "0200c2", "00ff00",
};

[[nodiscard]] QString Quoted(
		const QString &program,
		const QStringList &arguments) {
	return '"' + (QStringList(program) + arguments).join(' ') + '"';
}

[[nodiscard]] bool IsVirtualByName(const MachineUtil::NetworkCard &card) {
	const auto name = card.name.toLower();
	const auto human = card.humanReadableName.toLower();
	for (const auto &keyword : VIRTUAL_NIC_KEYWORDS) {
		if (name.contains(keyword, Qt::CaseInsensitive)
			|| human.contains(keyword, Qt::CaseInsensitive)) {
			return true;
		}
	}
	return false;
}

[[nodiscard]] QString Normalized(QString address) {
	return address.remove(':').remove('-').toLower();
}

} // namespace

const QStringList VIRTUAL_NIC_KEYWORDS = {
	"virtual", "vmware", "vbox", "hyper-v", "wsl", "docker", "tun", "tap",
	"virbr", "veth", "本地连接*", "以太网*", "虚拟", "lo", "docker0", "br-",
	"parallels", "vpn", "virtualbox", "bridge", "loopback", "isatap",
	"teredo", "ppp", "bluetooth", "p2p", "hamachi", "zerotier", "tailscale",
};

const std::map<QString, QString> codeNameMap = {
	{ "10.14", "Mojave" },
	{ "10.15", "Catalina" },
	{ "11", "Big Sur" },
	{ "12", "Monterey" },
	{ "13", "Ventura" },
	{ "14", "Sonoma" },
	{ "15", "Sequoia" },
};

QString MachineUtil::executeCommand(
		const QString &program,
		const QStringList &arguments,
		crl::time timeout) {
	auto process = QProcess();
	process.start(program, arguments, QIODevice::ReadOnly);
	const auto limit = int(crl::wait(timeout));
	if (!process.waitForStarted(limit) || !process.waitForFinished(limit)) {
		// A killed program ends at once; its end is waited for in full
		// so that no process outlives its handle.
		process.kill();
		process.waitForFinished(int(kCommandTimeout));
		LOG(("Warning: Command timeout: %1").arg(Quoted(program, arguments)));
		return QString();
	}
	if (process.exitStatus() != QProcess::NormalExit
		|| process.exitCode() != 0) {
		LOG(("Warning: Command failed: %1 Error: \"%2\"").arg(
			Quoted(program, arguments),
			QString::fromUtf8(process.readAllStandardError()).trimmed()));
		return QString();
	}
	auto output = process.readAllStandardOutput();
	const auto zero = output.indexOf('\0');
	if (zero >= 0) {
		output.truncate(zero);
	}
	return QString::fromUtf8(output).trimmed();
}

std::vector<MachineUtil::NetworkCard> MachineUtil::networkCards() {
	auto result = std::vector<NetworkCard>();
	for (const auto &interface : QNetworkInterface::allInterfaces()) {
		result.push_back({
			interface.name(),
			interface.humanReadableName(),
			interface.hardwareAddress(),
			interface.flags(),
			interface.isValid(),
		});
	}
	return result;
}

QString MachineUtil::primaryMacAddress(const std::vector<NetworkCard> &cards) {
	static const auto kTwelveHexDigits = QRegularExpression(
		"^[0-9a-f]{12}$");
	const auto kFlags = QNetworkInterface::IsUp
		| QNetworkInterface::IsLoopBack
		| QNetworkInterface::IsPointToPoint;
	for (const auto &card : cards) {
		if (!card.valid
			|| card.hardwareAddress.isEmpty()
			|| card.hardwareAddress == "00:00:00:00:00:00"
			|| (card.flags & kFlags) != QNetworkInterface::IsUp
			|| IsVirtualByName(card)) {
			continue;
		}
		const auto address = Normalized(card.hardwareAddress);
		const auto virtualMachine = std::any_of(
			kVirtualMachinePrefixes.begin(),
			kVirtualMachinePrefixes.end(),
			[&](const QString &prefix) { return address.startsWith(prefix); });
		if (!virtualMachine && kTwelveHexDigits.match(address).hasMatch()) {
			return address;
		}
	}
	return QString();
}

QString MachineUtil::identifierFrom(const QString &output) {
	static const auto kIdentifier = QRegularExpression("^[0-9A-Za-z-]+$");
	const auto lines = output.split('\n', Qt::SkipEmptyParts);
	for (const auto &line : lines) {
		if (line.trimmed().isEmpty()) {
			continue;
		}
		const auto value = line.split(':').back().simplified();
		return (value.size() <= kMaxIdentifierLength
			&& kIdentifier.match(value).hasMatch())
			? value
			: QString();
	}
	return QString();
}

QString MachineUtil::deviceIdentity(
		const QString &mac,
		const QString &serial,
		const QString &volume) {
	return QStringList{
		mac.isEmpty() ? QString("unknown_mac") : mac,
		serial.isEmpty() ? QString("unknown_mb") : serial,
		volume.isEmpty() ? QString("unknown_disk") : volume,
	}.join('_');
}

QString MachineUtil::deviceValue(const QString &identity) {
	return QString::fromLatin1(QCryptographicHash::hash(
		identity.toUtf8(),
		QCryptographicHash::Sha256).toHex());
}

QString MachineUtil::deviceValue() {
	return deviceValue(deviceIdentity(
		primaryMacAddress(networkCards()),
		Platform::MachineIdentity::SerialNumber(),
		Platform::MachineIdentity::VolumeUuid()));
}

QString MachineUtil::releaseName(const QString &version) {
	const auto parts = version.split('.');
	const auto keys = {
		parts.mid(0, 2).join('.'),
		parts.front(),
	};
	for (const auto &key : keys) {
		const auto found = codeNameMap.find(key);
		if (found != end(codeNameMap)) {
			return found->second;
		}
	}
	return QStringLiteral("Unknown");
}

} // namespace Util
