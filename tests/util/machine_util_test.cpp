#include "Util/machine_util.h"

#include "core/platform_machine_identity.h"
#include "support/scoped_waits.h"
#include "support/test_integration.h"

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QSysInfo>

#include <gtest/gtest.h>

namespace {

using Util::MachineUtil;
using Card = MachineUtil::NetworkCard;
using Flags = QNetworkInterface::InterfaceFlags;

const auto kUp = Flags(QNetworkInterface::IsUp | QNetworkInterface::IsRunning);
const auto kLoopback = Flags(kUp | QNetworkInterface::IsLoopBack);
const auto kPointToPoint = Flags(kUp | QNetworkInterface::IsPointToPoint);

[[nodiscard]] Card Ethernet(QString name, QString address, Flags flags = kUp) {
	return Card{ name, name, address, flags, true };
}

[[nodiscard]] bool IsSha256Hex(const QString &text) {
	static const auto pattern = QRegularExpression("^[0-9a-f]{64}$");
	return pattern.match(text).hasMatch();
}

} // namespace

TEST(MachineUtil, ChoosesTheFirstPhysicalCard) {
	struct Case {
		const char *what = nullptr;
		std::vector<Card> cards;
		QString mac;
	};
	auto invalid = Ethernet("eth9", "a0:b1:c2:d3:e4:f9");
	invalid.valid = false;
	auto virtualByHumanName = Ethernet("en5", "a0:b1:c2:d3:e4:f8");
	virtualByHumanName.humanReadableName = "Parallels Shared";
	const Case cases[] = {
		{ "nothing but loopback, tunnels and bridges", {
			Ethernet("lo", "00:00:00:00:00:00", kLoopback),
			Ethernet("tun0", "", kPointToPoint),
			Ethernet("tun1", "a0:b1:c2:d3:e4:f5"),
			Ethernet("br-4f2a", "a0:b1:c2:d3:e4:f6"),
			Ethernet("docker0", "a0:b1:c2:d3:e4:f7"),
		}, QString() },
		{ "a virtual machine's maker prefix", {
			Ethernet("eth0", "08:00:27:12:34:56"),
			Ethernet("eth1", "A0:B1:C2:D3:E4:F5"),
		}, "a0b1c2d3e4f5" },
		{ "dashes and upper case", {
			Ethernet("eth0", "A0-B1-C2-D3-E4-F5"),
		}, "a0b1c2d3e4f5" },
		{ "down, point-to-point, invalid, zero, odd length, virtual by name", {
			Ethernet("eth0", "a0:b1:c2:d3:e4:f1", Flags()),
			Ethernet("eth1", "a0:b1:c2:d3:e4:f2", kPointToPoint),
			invalid,
			Ethernet("eth2", "00:00:00:00:00:00"),
			Ethernet("ib0", "80:00:02:08:fe:80:00:00:00:00"),
			Ethernet("eth3", "zz:b1:c2:d3:e4:f3"),
			virtualByHumanName,
			Ethernet("VMware Network Adapter", "a0:b1:c2:d3:e4:f4"),
			Ethernet("eth4", "a0:b1:c2:d3:e4:f5"),
		}, "a0b1c2d3e4f5" },
		{ "a keyword inside a longer name", {
			Ethernet("wlo1", "a0:b1:c2:d3:e4:f1"),
			Ethernet("enp3s0", "a0:b1:c2:d3:e4:f5"),
		}, "a0b1c2d3e4f5" },
	};
	for (const auto &[what, cards, mac] : cases) {
		EXPECT_EQ(MachineUtil::primaryMacAddress(cards), mac) << what;
	}
}

TEST(MachineUtil, DeviceValueHashesTheIdentityWithUnknownParts) {
	struct Case {
		QString mac, serial, volume;
		const char *identity = nullptr;
		const char *value = nullptr;
	};
	const Case cases[] = {
		{ "", "", "", "unknown_mac_unknown_mb_unknown_disk",
			"bad67c653de5a60abcaf20f6121d8027"
			"cc057e181a90d577eadabf0e21c6619c" },
		{ "a0b1c2d3e4f5", "", "", "a0b1c2d3e4f5_unknown_mb_unknown_disk",
			"1f14428aec7bf8c5ec0768524ac4fb7d"
			"844e766ed85b437207ef9284382398bc" },
		{ "a0b1c2d3e4f5", "C02XK0ABJGH5", "3D12-ABCD",
			"a0b1c2d3e4f5_C02XK0ABJGH5_3D12-ABCD",
			"5a2cb0846dd88a0ad869fe23b86cc5fa"
			"5cbf3ecd93fcbe4c084cbbba70a6c312" },
	};
	for (const auto &[mac, serial, volume, identity, value] : cases) {
		const auto text = MachineUtil::deviceIdentity(mac, serial, volume);
		EXPECT_EQ(text, identity);
		EXPECT_EQ(MachineUtil::deviceValue(text), value) << identity;
	}

	// This machine's value is stable from one attempt to the next.
	const auto first = MachineUtil::deviceValue();
	EXPECT_TRUE(IsSha256Hex(first)) << first.toStdString();
	EXPECT_EQ(MachineUtil::deviceValue(), first);
}

TEST(MachineUtil, TakesOnlyIdentifiersFromCommandOutput) {
	const std::pair<QString, QString> cases[] = {
		{ "3D12-ABCD\n", "3D12-ABCD" },
		{ "\n  a1b2c3d4-0000-4e5f-8a9b-0c1d2e3f4a5b  \n", "a1b2c3d4-0000-4e5f-8a9b-0c1d2e3f4a5b" },
		{ "      Serial Number (system): C02XK0ABJGH5", "C02XK0ABJGH5" },
		{ "Volume UUID:   1A2B-3C4D\nVolume Name: Macintosh HD", "1A2B-3C4D" },
		{ "", "" },
		{ "\n\n", "" },
		{ "findmnt: can't read /proc/mounts", "" },
		{ "\x01\x02\x7f", "" },
		{ "$(reboot)", "" },
		{ QString(65, 'a'), "" },
		{ QString(64, 'a'), QString(64, 'a') },
	};
	for (const auto &[output, identifier] : cases) {
		EXPECT_EQ(MachineUtil::identifierFrom(output), identifier)
			<< output.toStdString();
	}
}

TEST(MachineUtil, NamesMacReleasesByMajorAndMinorVersion) {
	const std::pair<const char*, const char*> cases[] = {
		{ "10.14.6", "Mojave" },
		{ "10.15.7", "Catalina" },
		{ "10.15", "Catalina" },
		{ "11.7.10", "Big Sur" },
		{ "12.0", "Monterey" },
		{ "13.6.1", "Ventura" },
		{ "14.2.1", "Sonoma" },
		{ "15", "Sequoia" },
		{ "16.0", "Unknown" },
		{ "10.13.6", "Unknown" },
		{ "10", "Unknown" },
		{ "", "Unknown" },
	};
	for (const auto &[version, name] : cases) {
		EXPECT_EQ(MachineUtil::releaseName(version), name) << version;
	}
	EXPECT_EQ(Util::VIRTUAL_NIC_KEYWORDS.size(), 29);
	EXPECT_EQ(Util::codeNameMap.size(), 7u);
}

TEST(MachineUtil, RunsProgramsWithoutAShell) {
	Tests::Log().clear();

	// Arguments reach the program as they are; nothing is expanded.
	EXPECT_EQ(
		MachineUtil::executeCommand("echo", { "$(id)", "|", "cat", ";" }),
		"$(id) | cat ;");
	// Output ends at a zero byte and is trimmed.
	EXPECT_EQ(
		MachineUtil::executeCommand("printf", { "  first\\0second" }),
		"first");
	EXPECT_TRUE(Tests::Log().mainLines().isEmpty());

	EXPECT_EQ(
		MachineUtil::executeCommand(
			"sh",
			{ "-c", "printf 'secret-%s' output; echo broken >&2; exit 3" }),
		QString());
	EXPECT_TRUE(Tests::Log().mainContains(
		"Command failed: \"sh -c printf 'secret-%s' output; "
		"echo broken >&2; exit 3\" Error: \"broken\""));

	EXPECT_EQ(
		MachineUtil::executeCommand("no-such-program-here", {}),
		QString());
	EXPECT_TRUE(Tests::Log().mainContains(
		"Command timeout: \"no-such-program-here\""));
	for (const auto &line : Tests::Log().mainLines()) {
		EXPECT_FALSE(line.contains("secret-output")) << line.toStdString();
	}
}

TEST(MachineUtil, StopsACommandAtItsTimeLimit) {
	auto waits = Tests::ScopedWaits(50); // 5000 ms become 100 ms
	Tests::Log().clear();
	EXPECT_EQ(MachineUtil::executeCommand("sleep", { "30" }), QString());
	EXPECT_EQ(waits.count(MachineUtil::kCommandTimeout), 1);
	EXPECT_TRUE(Tests::Log().mainContains("Command timeout: \"sleep 30\""));
}

TEST(MachineIdentity, LinuxSourcesGiveIdentifiersOrNothing) {
	const auto id = QString::fromLatin1(QSysInfo::machineUniqueId());
	const auto serial = Platform::MachineIdentity::SerialNumber();
	EXPECT_EQ(serial, MachineUtil::identifierFrom(id));

	const auto volume = Platform::MachineIdentity::VolumeUuid();
	EXPECT_EQ(volume, MachineUtil::identifierFrom(volume));

	EXPECT_FALSE(Platform::MachineIdentity::SystemVersion().isEmpty());
}
