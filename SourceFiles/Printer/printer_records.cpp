/*
 * Turns raw printer bytes into records and looks up what a model prints with. A status reply
 * enters through DeviceInfo::FromReply, and the accessors then pick numbers and text out of the
 * copied bytes. PrintContext::applyModel passes a model and head variant to RasterParametersFor
 * and stores the geometry of the row it finds. Text enters and leaves the fixed fields through
 * WriteRecordText and ReadRecordText, which keep to the field's size.
 */
#include "Printer/printer_records.h"

#include <algorithm>
#include <cstring>

namespace Ui::Platform {
namespace {

struct RasterRow {
	int model = 0;
	// -1 for every variant; otherwise the row is for this variant only,
	// and the next row of the model serves every other variant.
	int headVariant = -1;
	RasterParameters parameters;
};

// RasterParametersFor takes the first row that fits, so a row for one variant must stand before
// the -1 row of its model: model 6 gets 864 dots with variant 0 and 1280 with variant 2. In every
// row headBytes is headDots / 8.
constexpr RasterRow kRasterTable[] = {
	{ 1, -1, { 576, 72, 24, AlignCentre } },
	{ 2, -1, { 288, 36, 56, AlignLeft } },
	{ 7, -1, { 288, 36, 56, AlignLeft } },
	{ 20, -1, { 288, 36, 56, AlignLeft } },
	{ 3, -1, { 384, 48, 1364, AlignCentre } },
	{ 10, -1, { 384, 48, 1364, AlignCentre } },
	{ 4, -1, { 576, 72, 56, AlignLeft } },
	{ 8, -1, { 576, 72, 56, AlignLeft } },
	{ 5, -1, { 128, 16, 256, AlignCentre } },
	{ 6, 0, { 864, 108, 600, AlignCentre } },
	{ 6, -1, { 1280, 160, 400, AlignCentre } },
	{ 9, -1, { 1248, 156, 105, AlignCentre } },
	{ 11, 0, { 448, 56, 1168, AlignCentre } },
	{ 11, -1, { 640, 80, 817, AlignCentre } },
	{ 12, -1, { 640, 80, 204, AlignCentre } },
	{ 18, -1, { 640, 80, 204, AlignCentre } },
	{ 13, -1, { 1248, 156, 52, AlignRight } },
	{ 14, -1, { 1248, 156, 52, AlignRight } },
	{ 15, -1, { 672, 84, 100, AlignCentre } },
	{ 16, 1, { 960, 120, 540, AlignCentre } },
	{ 16, -1, { 640, 80, 800, AlignCentre } },
	{ 17, 1, { 960, 120, 540, AlignCentre } },
	{ 17, -1, { 640, 80, 800, AlignCentre } },
	{ 22, -1, { 288, 36, 100, AlignLeft } },
	{ 25, 1, { 384, 48, 100, AlignLeft } },
	{ 25, -1, { 576, 72, 100, AlignLeft } },
};

} // namespace

// One byte is kept back for the NUL: ten bytes written to a field of 8 store 7. The cut counts
// bytes and may split a UTF-8 character unless Utf8Cut ran first.
void WriteRecordText(char *field, int size, const QByteArray &text) {
	const auto length = std::min(int(text.size()), size - 1);
	std::memset(field, 0, size);
	std::memcpy(field, text.constData(), std::max(length, 0));
}

QByteArray Utf8Cut(const QByteArray &text, int bytes) {
	if (text.size() <= bytes) {
		return text;
	}
	// text[end] is the first byte left out. With 61 C3 A9 cut to 2 bytes it is A9, so end drops to
	// 1 and only 61 is kept.
	auto end = std::max(bytes, 0);
	// Back off continuation bytes to the start of the character cut.
	while (end > 0 && (uchar(text[end]) & 0xC0) == 0x80) {
		--end;
	}
	return text.left(end);
}

QByteArray ReadRecordText(const char *field, int size) {
	return QByteArray(field, int(qstrnlen(field, uint(size))));
}

bool PrinterBaseInfo::sameUsbDevice(const PrinterBaseInfo &other) const {
	return (vendorId == other.vendorId)
		&& (productId == other.productId)
		&& (busNumber == other.busNumber)
		&& (deviceAddress == other.deviceAddress);
}

int HeadVariantDpi(int headVariant) {
	// Only the low three bits count; 5 to 7 have no case and give 300.
	switch (headVariant & 0x07) {
	case 0: return 203;
	case 1: return 300;
	case 2: return 600;
	case 3: return 180;
	case 4: return 288;
	}
	return 300;
}

std::optional<RasterParameters> RasterParametersFor(
		int model,
		int headVariant) {
	for (const auto &row : kRasterTable) {
		if (row.model == model
			&& (row.headVariant < 0 || row.headVariant == headVariant)) {
			return row.parameters;
		}
	}
	return std::nullopt;
}

void PrintContext::applyModel(int model, int headVariant) {
	this->model = model;
	this->headVariant = std::int8_t(headVariant);
	if (const auto parameters = RasterParametersFor(model, headVariant)) {
		headDots = parameters->headDots;
		headBytes = parameters->headBytes;
		bandLines = parameters->bandLines;
		alignment = parameters->alignment;
	}
}

DeviceInfo DeviceInfo::FromReply(const uchar *reply, int length) {
	auto result = DeviceInfo();
	// A 20-byte reply gives 16 bytes of data, one of 4 bytes or fewer gives none, and bytes from
	// 128 on are dropped.
	const auto available = std::clamp(length - kReplyOffset, 0, kSize);
	if (available > 0) {
		std::memcpy(result._bytes.data(), reply + kReplyOffset, available);
	}
	return result;
}

uint32 DeviceInfo::statusWord() const {
	// The casts come before the shifts because a uchar promotes to signed int, where a high byte
	// shifted by 24 would reach the sign bit.
	return uint32(_bytes[0])
		| (uint32(_bytes[1]) << 8)
		| (uint32(_bytes[2]) << 16)
		| (uint32(_bytes[3]) << 24);
}

void DeviceInfo::setStatusWord(uint32 value) {
	for (auto i = 0; i != 4; ++i) {
		_bytes[i] = uchar(value >> (8 * i));
	}
}

QByteArray DeviceInfo::text(int offset, int size) const {
	return ReadRecordText(
		reinterpret_cast<const char*>(_bytes.data()) + offset,
		size);
}

QByteArray DeviceInfo::modelName() const {
	return text(kModelNameOffset, kModelNameSize);
}

void DeviceInfo::setModelName(const QByteArray &name) {
	WriteRecordText(
		reinterpret_cast<char*>(_bytes.data()) + kModelNameOffset,
		kModelNameSize,
		name);
}

QByteArray DeviceInfo::labelId() const {
	return text(kLabelIdOffset, kLabelIdSize);
}

QByteArray DeviceInfo::labelIdExt() const {
	return text(kLabelIdExtOffset, kLabelIdExtSize);
}

} // namespace Ui::Platform
