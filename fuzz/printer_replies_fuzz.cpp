// What a printer sends back. The first byte picks the connected model
// (its frame family) and whether a firmware transfer runs, the second how
// many bytes the Bluetooth link delivers at a time; the rest is the byte
// stream of the printer. It goes through the Bluetooth inbox as the link
// fills it, scanned after every delivery; a complete reply is copied into
// a reply buffer as the exchange copies it, and so is what one USB read
// takes. Every reader of a reply then reads it, the worker evaluates it
// as a status reply, and the record fields take its texts.
#include "fuzz_support.h"

#include "Printer/bluetooth_inbox.h"
#include "Printer/do_printing.h"
#include "Printer/printer_protocol.h"
#include "Printer/printer_records.h"
#include "support/sim_usb_bus.h"

#include <QtCore/QCoreApplication>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

using namespace Ui::Platform;

constexpr auto kModels = 26;

// The reply the worker's exchange hands over next.
QByteArray NextReply;

// The print-job worker on a bus without printers, whose Bluetooth
// exchange answers NextReply: only its evaluation of status replies runs.
doPrinting &Worker() {
	static const auto result = [] {
		const auto worker = new doPrinting(
			std::make_shared<Tests::SimUsbBus>());
		auto &exchange = worker->exchange();
		exchange.setBluetooth([](
				const uchar *,
				int,
				uchar *reply,
				int *replyLength,
				bool) {
			*replyLength = std::min(int(NextReply.size()), kMaxReplyLength);
			std::memcpy(reply, NextReply.constData(), *replyLength);
			return 0;
		});
		exchange.setTransport(PrinterExchange::Transport::Bluetooth);
		return worker;
	}();
	return *result;
}

// Each reader in turn, on a buffer of exactly the exchange's size so that
// a read past a reply's end is seen.
void ReadReply(const QByteArray &bytes, int model) {
	const auto reply = std::make_unique<uchar[]>(kMaxReplyLength);
	std::fill(reply.get(), reply.get() + kMaxReplyLength, uchar(0));
	const auto length = std::min(int(bytes.size()), kMaxReplyLength);
	std::memcpy(reply.get(), bytes.constData(), length);
	const auto data = reply.get();

	// Every value read is kept, so none of the reads can be left out.
	auto sum = std::uint64_t();
	const auto keep = [&](auto value) {
		sum += std::uint64_t(value);
	};
	const auto info = DeviceInfo::FromReply(data, length);
	keep(info.errorCode());
	keep(info.busy());
	keep(info.working());
	keep(info.headVariant());
	keep(info.cutCapable());
	keep(info.pauseState());
	keep(info.firmwareMajor());
	keep(info.firmwareMinor());
	keep(info.modelName().size());
	keep(info.labelId().size());
	keep(info.labelIdExt().size());

	keep(HeartbeatAlive(data, length));
	keep(ShortReady(data, length));
	keep(ShortHeadVariant(data, length));
	keep(DeviceState(data, length));
	keep(PollReady(data, length));
	keep(JobHeaderAccepted(data, length));
	keep(PrefixedBandAccepted(data, length));
	keep(PollHeadVariant(data, length));
	keep(Model6StatusWord(info.statusWord(), data, length));
	keep(SettingsSetAccepted(data, length));
	keep(UpgradeInfoAccepted(model == PrinterModel6, data, length));
	keep(UpgradeEndAccepted(model == PrinterModel6, data, length));
	const auto version = ParseVersionReply(data, length);
	keep(version.hardware.size());
	keep(version.firmware.size());
	keep(version.serial.size());
	const auto settings = ParseSettingsReply(data, length);
	for (auto i = 0; i != std::clamp(settings.count, 0, 2); ++i) {
		keep(settings.entries[i].id);
		keep(settings.entries[i].value);
	}

	// The worker's record of the connected printer takes the texts.
	auto printer = PrinterBaseInfo();
	printer.model = model;
	SetRecordText(printer.firmwareVersion, version.firmware);
	SetRecordText(printer.hardwareVersion, version.hardware);
	SetRecordText(printer.serialNumber, version.serial);
	SetRecordText(printer.name, Utf8Cut(info.modelName(), 23));
	keep(RecordText(printer.firmwareVersion).size());
	keep(RecordText(printer.hardwareVersion).size());
	keep(RecordText(printer.serialNumber).size());
	keep(RecordText(printer.name).size());

	auto &worker = Worker();
	NextReply = bytes.left(length);
	const auto query = StatusQueryFrame();
	auto replyLength = 0;
	if (worker.exchange().btWrite(
			reinterpret_cast<const uchar*>(query.constData()),
			int(query.size()),
			&replyLength,
			true) == 0) {
		worker.procPauseState(replyLength);
	}
	volatile auto kept = sum;
	(void)kept;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
	if (size < 2) {
		return 0;
	}
	const auto model = int(data[0] % kModels);
	const auto upgrading = (data[0] / kModels) % 2 != 0;
	const auto piece = int(data[1] % 64) + 1;
	const auto stream = Fuzz::Bytes(data + 2, size - 2);
	const auto family = FamilyOf(model);

	// Over USB one read takes at most kMaxReplyLength bytes.
	ReadReply(stream.left(kMaxReplyLength), model);

	auto inbox = BluetoothInbox();
	inbox.begin();
	for (auto from = 0; from < stream.size(); from += piece) {
		inbox.append(stream.mid(from, piece));
		auto reply = QByteArray();
		const auto scan = inbox.scan(family, upgrading, &reply);
		if (scan.state == ReplyScan::State::Complete) {
			// The exchange copies a complete reply into its buffer of
			// kMaxReplyLength bytes.
			if (reply.size() > kMaxReplyLength) {
				std::abort();
			}
			ReadReply(reply, model);
			break;
		} else if (scan.state == ReplyScan::State::TooLong) {
			break;
		}
	}
	inbox.end();

	QCoreApplication::processEvents();
	return 0;
}
