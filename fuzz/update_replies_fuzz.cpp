// The server's announcements of newer software. The first byte picks the
// reply: the program's version check (its number is compared with this
// program's), or the firmware check of a connected printer, whose record
// takes the version and address into its fixed fields.
#include "fuzz_support.h"

#include "Printer/do_printing.h"
#include "Printer/printer_records.h"
#include "RightBar/sticker_control.h"

#include <cstdlib>

namespace {

enum Reply {
	kProgramVersion,
	kFirmware,
	kReplies,
};

void ReadProgramVersion(const QByteArray &body) {
	using Kind = RightBar::Sticker::Control::Impl::VersionReply::Kind;
	const auto reply = RightBar::Sticker::Control::Impl::ReadVersion(body);
	// Only a newer version carries what the update dialog shows.
	if (reply.kind != Kind::Newer
		&& (!reply.note.isEmpty() || !reply.url.isEmpty())) {
		std::abort();
	}
}

void ReadFirmware(const QByteArray &body) {
	using Ui::Platform::doPrinting;
	const auto reply = doPrinting::ReadFirmwareReply(body);
	if (!reply) {
		return;
	}
	auto record = Ui::Platform::PrinterBaseInfo();
	doPrinting::ApplyFirmwareReply(record, *reply);
	// The fields keep the start of each text that fits, terminated.
	const auto version = Ui::Platform::RecordText(record.firmwareVersionNum);
	const auto url = Ui::Platform::RecordText(record.resourceUrl);
	if (!reply->version.startsWith(version) || !reply->url.startsWith(url)) {
		std::abort();
	}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
	const auto input = Fuzz::SplitLayer(data, size, kReplies);
	switch (input.layer) {
	case kProgramVersion: ReadProgramVersion(input.rest); break;
	case kFirmware: ReadFirmware(input.rest); break;
	}
	return 0;
}
