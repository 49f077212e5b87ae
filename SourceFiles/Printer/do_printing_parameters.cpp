#include "Printer/do_printing.h"

#include "Data/data_base_url.h"
#include "Data/data_manager.h"
#include "Data/data_util.h"
#include "Net/rest_client.h"
#include "Printer/usb_printer.h"
#include "base/debug_log.h"
#include "base/json.h"
#include "crl/crl_guards.h"

#include <cstring>

// The worker's exchanges about the printer itself: its version texts,
// its two settings, and whether the server offers newer firmware.
namespace Ui::Platform {
namespace {

constexpr auto kVersionFieldSize = 16;
constexpr auto kSerialFieldSize = 24;
constexpr auto kUpdateInfoSize = 48;

[[nodiscard]] uchar NormalizedSetting2(uchar value) {
	if (value > 30) {
		return 30;
	}
	return (value == 10 || value == 20 || value == 30) ? value : 10;
}

} // namespace

// The print task's heartbeat and status queries take the link on their
// own thread at any moment: refused at once, a setting the user changed
// failed, or a query at connection was skipped, with the printer never
// asked. An exchange that runs ends within one reply time-out.
bool doPrinting::takeExchange() {
	const auto limit = _exchange.replyTimeout();
	return onBluetoothLinkThread()
		? takeExchangeOnLinkThread(limit)
		: _exchangeLock.tryLock(int(limit));
}

bool doPrinting::getVersion(
		char *hardwareVersion,
		char *firmwareVersion,
		char *serialNumber) {
	const auto model = printContext().model;
	if (!GetsVersionQuery(model) || !takeExchange()) {
		return false;
	}
	auto reply = std::array<uchar, kMaxReplyLength>();
	auto length = -1;
	const auto frame = (FamilyOf(model) == FrameFamily::Prefixed)
		? PrefixedVersionQueryFrame()
		: VersionQueryFrame();
	const auto sent = sendFrame(frame, reply.data(), &length, true);
	_exchangeLock.unlock();
	if (!sent) {
		return false;
	}
	const auto version = ParseVersionReply(reply.data(), length);
	WriteRecordText(hardwareVersion, kVersionFieldSize, version.hardware);
	WriteRecordText(firmwareVersion, kVersionFieldSize, version.firmware);
	if (!version.serial.isEmpty()
		&& version.serial != ReadRecordText(serialNumber, kSerialFieldSize)) {
		WriteRecordText(serialNumber, kSerialFieldSize, version.serial);
	}
	return true;
}

int doPrinting::queryHeadVariant() {
	if (!takeExchange()) {
		return -1;
	}
	auto reply = std::array<uchar, kMaxReplyLength>();
	auto length = -1;
	const auto sent = sendFrame(ReadyQueryFrame(), reply.data(), &length, true);
	_exchangeLock.unlock();
	return sent ? ShortHeadVariant(reply.data(), length) : -1;
}

void doPrinting::getSpecialParms(PrinterBaseInfo *record) {
	if (!GetsSettingsQuery(printContext().model) || !takeExchange()) {
		return;
	}
	auto reply = std::array<uchar, kMaxReplyLength>();
	auto length = -1;
	const auto sent = sendFrame(SettingsQueryFrame(), reply.data(), &length, true);
	_exchangeLock.unlock();
	if (!sent) {
		return;
	}
	const auto settings = ParseSettingsReply(reply.data(), length);
	const auto apply = [&](PrinterBaseInfo &target) {
		for (auto i = 0; i != settings.count; ++i) {
			const auto &entry = settings.entries[i];
			if (entry.id == 1) {
				target.specialParam1 = entry.value;
			} else if (entry.id == 2) {
				target.specialParam2 = entry.value;
			}
		}
		target.specialParam2 = NormalizedSetting2(target.specialParam2);
	};
	if (record) {
		apply(*record);
	} else {
		updateConnectedPrinter(apply);
	}
}

bool doPrinting::setSpecialParms(uchar command, uchar id, uchar value) {
	if (!takeExchange()) {
		return false;
	}
	auto reply = std::array<uchar, kMaxReplyLength>();
	auto length = -1;
	const auto sent = sendFrame(
		SettingsSetFrame(command, id, value),
		reply.data(),
		&length,
		true);
	_exchangeLock.unlock();
	return sent && SettingsSetAccepted(reply.data(), length);
}

void doPrinting::getUpdateInfo() {
	if (!_connected) {
		return;
	}
	auto printer = PrinterBaseInfo();
	updateConnectedPrinter([&](PrinterBaseInfo &record) {
		record.hasUpdate = 0;
		// The version number and the start of the address, as one block.
		std::memset(record.firmwareVersionNum, 0, sizeof(record.firmwareVersionNum));
		std::memset(
			record.resourceUrl,
			0,
			kUpdateInfoSize - sizeof(record.firmwareVersionNum));
		printer = record;
	});
	// Names from the air and from USB are UTF-8.
	const auto name = QString::fromUtf8(RecordText(printer.name));
	auto machineType = Data::Manager::instance()->getMachineTypeFromPrinterName(
		name);
	if (machineType < 0) {
		auto ok = false;
		machineType = UsbPrinter::getPrinterModel(name, 1).toInt(&ok);
		if (!ok || machineType == 0) {
			return;
		}
	}
	const auto serial = RecordText(printer.serialNumber);
	const auto query = Net::Query{
		{ "machineType", QString::number(machineType) },
		{ "hardwareVersion", QString::fromUtf8(RecordText(printer.hardwareVersion)) },
		{ "firmwareVersion", QString::fromUtf8(RecordText(printer.firmwareVersion)) },
		{ "sn", QString::fromUtf8(serial.isEmpty() ? RecordText(printer.name) : serial) },
	};
	const auto headers = Net::Headers{
		{ "Content-Type", "application/x-www-form-urlencoded" },
	};
	const auto recordName = RecordText(printer.name);
	Net::RestClient::get(
		Data::baseUrl() + "/version/firmware",
		false,
		headers,
		query,
		crl::guard(this, [=](QByteArray body) {
			DEBUG_LOG(("Data::Manager::firmwareUrl: %1"
				).arg(QString::fromUtf8(body)));
			if (const auto reply = ReadFirmwareReply(body)) {
				applyUpdateInfo(recordName, *reply);
			}
		}),
		nullptr);
}

auto doPrinting::ReadFirmwareReply(const QByteArray &body)
-> std::optional<FirmwareReply> {
	auto result = std::optional<FirmwareReply>();
	Data::DataUtil::parseJson(body, [&](const json11::Json &data) {
		if (data.is_object()) {
			result = FirmwareReply{
				QByteArray::fromStdString(
					data["firmwareVersionNum"].string_value()),
				QByteArray::fromStdString(data["resourceUrl"].string_value()),
				data["machineType"].int_value(),
			};
		}
	});
	return result;
}

void doPrinting::ApplyFirmwareReply(
		PrinterBaseInfo &record,
		const FirmwareReply &reply) {
	SetRecordText(record.firmwareVersionNum, reply.version);
	SetRecordText(record.resourceUrl, reply.url);
	record.hasUpdate = (!reply.version.isEmpty() && !reply.url.isEmpty())
		? 1
		: 0;
	record.machineType = uchar(reply.machineType);
}

void doPrinting::applyUpdateInfo(
		const QByteArray &printerName,
		const FirmwareReply &reply) {
	auto updated = false;
	updateConnectedPrinter([&](PrinterBaseInfo &record) {
		// The answer belongs to the printer it was asked for.
		if (RecordText(record.name) != printerName) {
			return;
		}
		ApplyFirmwareReply(record, reply);
		updated = true;
	});
	const auto session = usbprinter;
	if (updated && session && session->worker() == this) {
		session->notifyFirmwareInfo({
			printerName.toStdString(),
			reply.version.left(
				sizeof(PrinterBaseInfo::firmwareVersionNum) - 1).toStdString(),
			reply.url.left(sizeof(PrinterBaseInfo::resourceUrl) - 1).toStdString(),
			reply.machineType,
		});
	}
}

} // namespace Ui::Platform
