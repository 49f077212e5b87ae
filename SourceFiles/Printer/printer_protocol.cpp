#include "Printer/printer_protocol.h"

#include "Printer/printer_records.h"

#include <lzo/lzo1x.h>

#include <algorithm>
#include <mutex>

namespace Ui::Platform {
namespace {

constexpr auto kMaxFrameLength = 0xFFFF;

// Appends the fields of one frame and closes it with its checksum.
class FrameWriter final {
public:
	explicit FrameWriter(int reserve = 16) {
		_bytes.reserve(reserve);
	}

	FrameWriter &byte(int value) {
		_bytes.append(char(uchar(value)));
		return *this;
	}
	FrameWriter &word(int value) {
		return byte(value & 0xFF).byte((value >> 8) & 0xFF);
	}
	FrameWriter &dword(uint32 value) {
		return word(int(value & 0xFFFF)).word(int(value >> 16));
	}
	FrameWriter &bytes(const QByteArray &value) {
		_bytes.append(value);
		return *this;
	}

	// Writes the total length, counting the checksum, at `offset`.
	FrameWriter &lengthAt(int offset, bool wide) {
		const auto total = int(_bytes.size()) + 1;
		_bytes[offset] = char(uchar(total & 0xFF));
		if (wide) {
			_bytes[offset + 1] = char(uchar((total >> 8) & 0xFF));
		}
		return *this;
	}

	// The bytes so far, for a payload.
	[[nodiscard]] QByteArray take() {
		return std::move(_bytes);
	}

	[[nodiscard]] QByteArray finish() {
		byte(Checksum(_bytes));
		return std::move(_bytes);
	}

	// The frame behind its two-byte length prefix.
	[[nodiscard]] QByteArray finishPrefixed() {
		auto frame = finish();
		auto result = QByteArray();
		result.reserve(frame.size() + 2);
		result.append(char(uchar(frame.size() & 0xFF)));
		result.append(char(uchar((frame.size() >> 8) & 0xFF)));
		result.append(frame);
		return result;
	}

private:
	QByteArray _bytes;

};

// 66, 16-bit total length, command: the standard head.
[[nodiscard]] FrameWriter StandardHead(uchar command) {
	auto result = FrameWriter();
	result.byte(kFrameStart).word(0).byte(command);
	return result;
}

// 66, command, 16-bit total length: the prefixed head.
[[nodiscard]] FrameWriter PrefixedHead(uchar command) {
	auto result = FrameWriter();
	result.byte(kFrameStart).byte(command).word(0);
	return result;
}

// 66, 8-bit total length, command: the short head.
[[nodiscard]] FrameWriter ShortHead(uchar command) {
	auto result = FrameWriter();
	result.byte(kFrameStart).byte(0).byte(command);
	return result;
}

[[nodiscard]] QByteArray StandardFrame(uchar command, const QByteArray &body) {
	return StandardHead(command).bytes(body).lengthAt(1, true).finish();
}

[[nodiscard]] QByteArray PrefixedFrame(uchar command, const QByteArray &body) {
	return PrefixedHead(command).bytes(body).lengthAt(2, true).finishPrefixed();
}

[[nodiscard]] QByteArray ShortFrame(uchar command, const QByteArray &body) {
	return ShortHead(command).bytes(body).lengthAt(1, false).finish();
}

[[nodiscard]] QByteArray Bytes(std::initializer_list<int> values) {
	auto result = QByteArray();
	result.reserve(int(values.size()));
	for (const auto value : values) {
		result.append(char(uchar(value)));
	}
	return result;
}

[[nodiscard]] int Byte(const uchar *reply, int length, int index) {
	return (reply && index < length) ? reply[index] : -1;
}

[[nodiscard]] QByteArray RfidEntry(int dataType, const QString &text) {
	auto bytes = QByteArray();
	if (dataType == 1) {
		auto digits = text.toLatin1();
		if (digits.size() % 2) {
			digits.append('0');
		}
		bytes = QByteArray::fromHex(digits);
	} else {
		bytes = text.toLatin1();
	}
	if (bytes.size() % 2) {
		bytes.append('\0');
	}
	return bytes;
}

void WriteWord(uchar *to, int value) {
	to[0] = uchar(value & 0xFF);
	to[1] = uchar((value >> 8) & 0xFF);
}

} // namespace

FrameFamily FamilyOf(int model) {
	switch (model) {
	case PrinterModel6: return FrameFamily::Prefixed;
	case PrinterModel22:
	case PrinterModel25: return FrameFamily::Short;
	}
	return FrameFamily::Standard;
}

bool GetsVersionQuery(int model) {
	return (model != PrinterModel14);
}

bool GetsSettingsQuery(int model) {
	return (model != PrinterModel6);
}

bool SwapsRasterWords(int model) {
	switch (model) {
	case PrinterModel13:
	case PrinterModel14:
	case PrinterModel15:
	case PrinterModel22:
	case PrinterModel25: return false;
	}
	return true;
}

uchar Checksum(const uchar *data, int size) {
	auto sum = uchar(0);
	for (auto i = 0; i != size; ++i) {
		sum += data[i];
	}
	return uchar(0x100 - sum);
}

uchar Checksum(const QByteArray &data) {
	return Checksum(
		reinterpret_cast<const uchar*>(data.constData()),
		int(data.size()));
}

QByteArray StatusQueryFrame(uchar control) {
	return StandardFrame(Command::Status, Bytes({ control }));
}

QByteArray VersionQueryFrame() {
	return StandardFrame(Command::Version, {});
}

QByteArray SettingsQueryFrame() {
	return StandardFrame(Command::SettingsQuery, Bytes({ 0xFF }));
}

QByteArray SettingsSetFrame(uchar command, uchar setting, uchar value) {
	return StandardFrame(command, Bytes({ setting, 1, value }));
}

QByteArray RfidFrame(const QByteArray &block) {
	return block.isEmpty()
		? QByteArray()
		: StandardFrame(Command::Rfid, block);
}

QByteArray HeartbeatFrame() {
	return ShortFrame(Command::Heartbeat, Bytes({ 0 }));
}

QByteArray ReadyQueryFrame() {
	return ShortFrame(Command::Ready, {});
}

QByteArray DensityFrame(uchar density) {
	return ShortFrame(Command::Density, Bytes({ density }));
}

QByteArray ShortBandHeaderFrame(int startLine, int bytesPerLine, int lines) {
	return ShortHead(Command::BandHeader)
		.byte(0)
		.word(startLine)
		.byte(bytesPerLine)
		.word(lines)
		.lengthAt(1, false)
		.finish();
}

QByteArray RawBandFrame(const uchar *rows, int size) {
	constexpr auto kHead = 4;
	if (size < 0 || size > kMaxFrameLength - kHead) {
		return {};
	}
	auto result = QByteArray();
	result.reserve(size + kHead);
	result.append(char(kFrameStart));
	result.append(char(Command::RawBand));
	result.append(char(uchar((size + kHead) & 0xFF)));
	result.append(char(uchar(((size + kHead) >> 8) & 0xFF)));
	result.append(reinterpret_cast<const char*>(rows), size);
	return result;
}

QByteArray EndOfJobFrame() {
	return ShortFrame(Command::EndOfJob, Bytes({ 1, 0, 1, 0, 1 }));
}

QByteArray PollFrame() {
	return PrefixedFrame(Command::Poll, Bytes({ 0 }));
}

QByteArray PrefixedVersionQueryFrame() {
	return PrefixedFrame(Command::PrefixedVersion, Bytes({ 0 }));
}

QByteArray JobHeaderFrame(const JobHeader &header) {
	const auto rfid = header.rfid.left(255);
	return PrefixedHead(Command::JobHeader)
		.byte(header.density)
		.byte((header.option == 1) ? 1 : 0)
		.word(16)
		.word(header.pageLines)
		.word(header.copies)
		.word(header.labelTotal)
		.word(header.labelIndex)
		.byte(header.cutMode)
		.bytes(QByteArray(7, '\0'))
		.byte(int(rfid.size()))
		.bytes(rfid)
		.lengthAt(2, true)
		.finishPrefixed();
}

uchar Model6CutMode(
		int cutOption,
		int labelTotal,
		int labelIndex,
		uint32 statusWord) {
	if (!((statusWord >> 19) & 1)) {
		return 0;
	} else if (cutOption == 2) {
		return 2;
	} else if (cutOption == 3 && labelTotal == labelIndex) {
		return 3;
	}
	return 0;
}

uchar ImageChecksum(const QByteArray &image) {
	return Checksum(image);
}

int FirmwareChunkCount(int imageSize) {
	return (std::max(imageSize, 0) + kFirmwareChunkSize - 1)
		/ kFirmwareChunkSize;
}

QByteArray UpgradeEnterFrame(bool prefixed) {
	return prefixed
		? PrefixedFrame(Command::UpgradeEnter, Bytes({ 0 }))
		: StandardFrame(Command::UpgradeEnter, Bytes({ 0 }));
}

QByteArray UpgradeInfoFrame(
		bool prefixed,
		uchar imageChecksum,
		uint32 imageSize) {
	const auto payload = FrameWriter()
		.byte(1)
		.byte(imageChecksum)
		.byte(0)
		.dword(imageSize)
		.take();
	return prefixed
		? PrefixedFrame(Command::UpgradeInfo, payload)
		: StandardFrame(Command::UpgradeInfo, payload);
}

QByteArray UpgradeDataFrame(bool prefixed, const QByteArray &image, int index) {
	const auto offset = qint64(index) * kFirmwareChunkSize;
	if (index < 0 || offset >= image.size()) {
		return {};
	}
	const auto payload = FrameWriter(kFirmwareChunkSize + 2)
		.word(index)
		.bytes(image.mid(int(offset), kFirmwareChunkSize))
		.take();
	return prefixed
		? PrefixedFrame(Command::UpgradeData, payload)
		: StandardFrame(Command::UpgradeData, payload);
}

QByteArray UpgradeEndFrame(bool prefixed) {
	return prefixed
		? PrefixedFrame(Command::UpgradeEnd, {})
		: StandardFrame(Command::UpgradeEnd, {});
}

QByteArray UpgradeFinishFrame(bool prefixed) {
	return prefixed
		? PrefixedFrame(Command::UpgradeFinish, {})
		: StandardFrame(Command::UpgradeFinish, {});
}

QByteArray RfidBlock(bool writeRfid, const RfidData &rfid) {
	constexpr auto kMaxCharacters = 123;
	if (!writeRfid
		|| rfid.data1.size() + rfid.data2.size() > kMaxCharacters) {
		return {};
	}
	auto result = QByteArray();
	const auto add = [&](int tag, int dataType, const QString &text) {
		if (text.isEmpty()) {
			return;
		}
		const auto bytes = RfidEntry(dataType, text);
		result.append(char(uchar(tag)));
		result.append(char(uchar(bytes.size())));
		result.append(bytes);
	};
	add(1, rfid.dataType1, rfid.data1);
	add(3, rfid.dataType2, rfid.data2);
	return result;
}

std::uint16_t PrintFlags(int density, int labelType, int cutOption) {
	return std::uint16_t((density & 0x1F)
		| ((labelType & 7) << 5)
		| ((cutOption & 7) << 8));
}

BandPlan PlanBands(int lines, int bandLines) {
	auto result = BandPlan();
	result.lines = std::max(lines, 0);
	result.bandLines = std::max(bandLines, 0);
	result.count = 1;
	if (result.bandLines > 0) {
		result.count = std::max(
			(result.lines + result.bandLines - 1) / result.bandLines,
			1);
	}
	return result;
}

int BandPlan::start(int index) const {
	if (!starts.empty()) {
		return starts[std::clamp(index, 0, count)];
	}
	return (bandLines > 0) ? index * bandLines : 0;
}

int BandPlan::linesOf(int index) const {
	if (!starts.empty()) {
		return (index >= 0 && index < count)
			? (starts[index + 1] - starts[index])
			: 0;
	} else if (bandLines <= 0) {
		return lines;
	}
	return (index + 1 < count)
		? bandLines
		: std::max(lines - (count - 1) * bandLines, 0);
}

uchar BandPlan::remainingByte(int index, FrameFamily family) const {
	const auto remaining = count - 1 - index;
	return (family == FrameFamily::Standard)
		? uchar(std::clamp(remaining, 0, 255))
		: uchar(remaining & 0xFF);
}

BandCompressor::BandCompressor()
: _work(std::make_unique<uchar[]>(LZO1X_1_MEM_COMPRESS)) {
	static std::once_flag once;
	std::call_once(once, [] { lzo_init(); });
}

BandCompressor::~BandCompressor() = default;

int BandCompressor::MaxCompressedSize(int size) {
	return size + size / 16 + 64 + 3;
}

int BandCompressor::compress(const uchar *rows, int size, uchar *out) {
	auto written = lzo_uint(0);
	const auto result = lzo1x_1_compress(
		rows,
		lzo_uint(size),
		out,
		&written,
		_work.get());
	return (result == LZO_E_OK) ? int(written) : -1;
}

namespace {

// The row bytes, compressed or raw, that one band frame of the family
// has room for: the standard band's header and checksum, the prefixed
// band's five bytes and checksum (its prefix is no part of the length),
// the short family's four raw bytes.
[[nodiscard]] int BandRoom(FrameFamily family) {
	switch (family) {
	case FrameFamily::Standard: return kMaxFrameLength - kBandHeaderSize - 1;
	case FrameFamily::Prefixed:
		return kMaxFrameLength - (kPrefixedBandHeaderSize - 2) - 1;
	case FrameFamily::Short: return kMaxFrameLength - 4;
	}
	return 0;
}

} // namespace

int SafeBandBytes(FrameFamily family) {
	const auto room = BandRoom(family);
	if (family == FrameFamily::Short) {
		return room;
	}
	auto result = (room - 67) * 16 / 17;
	while (BandCompressor::MaxCompressedSize(result + 1) <= room) {
		++result;
	}
	while (result > 0 && BandCompressor::MaxCompressedSize(result) > room) {
		--result;
	}
	return result;
}

BandPlan FitBands(
		const uchar *rows,
		int lines,
		int headBytes,
		int bandLines,
		FrameFamily family,
		BandCompressor &compressor,
		QByteArray &buffer) {
	auto result = PlanBands(lines, bandLines);
	if (!rows || headBytes <= 0) {
		return result;
	}
	const auto safeLines = std::max(SafeBandBytes(family) / headBytes, 1);
	const auto room = BandRoom(family);
	const auto fits = [&](int start, int height) {
		if (family == FrameFamily::Short) {
			return false;
		}
		const auto size = height * headBytes;
		buffer.resize(BandCompressor::MaxCompressedSize(size));
		const auto compressed = compressor.compress(
			rows + qint64(start) * headBytes,
			size,
			reinterpret_cast<uchar*>(buffer.data()));
		return (compressed >= 0) && (compressed <= room);
	};
	auto starts = std::vector<int>();
	auto cut = false;
	for (auto i = 0; i != result.count; ++i) {
		const auto start = result.start(i);
		const auto height = result.linesOf(i);
		if (cut) {
			starts.push_back(start);
		}
		if (height <= safeLines || fits(start, height)) {
			continue;
		} else if (!cut) {
			starts.reserve(result.count + 8);
			for (auto j = 0; j <= i; ++j) {
				starts.push_back(result.start(j));
			}
			cut = true;
		}
		// Rows that do not compress: the fewest bands that fit for sure,
		// as even as whole lines make them.
		const auto pieces = (height + safeLines - 1) / safeLines;
		for (auto k = 1; k != pieces; ++k) {
			starts.push_back(start + int(qint64(height) * k / pieces));
		}
	}
	if (cut) {
		starts.push_back(result.lines);
		result.count = int(starts.size()) - 1;
		result.starts = std::move(starts);
	}
	return result;
}

bool BuildBandFrame(
		QByteArray &frame,
		const BandFields &fields,
		const uchar *rows,
		int size,
		BandCompressor &compressor) {
	frame.resize(kBandHeaderSize
		+ BandCompressor::MaxCompressedSize(size)
		+ 1);
	auto data = reinterpret_cast<uchar*>(frame.data());
	const auto compressed = compressor.compress(
		rows,
		size,
		data + kBandHeaderSize);
	const auto total = kBandHeaderSize + compressed + 1;
	if (compressed < 0 || total > kMaxFrameLength) {
		frame.clear();
		return false;
	}
	data[0] = kFrameStart;
	WriteWord(data + 1, total);
	data[3] = Command::Band;
	WriteWord(data + 4, fields.flags);
	WriteWord(data + 6, fields.labelTotal);
	WriteWord(data + 8, fields.labelIndex);
	data[10] = 1;
	WriteWord(data + 11, fields.pageLines);
	WriteWord(data + 13, fields.bandLines);
	data[15] = fields.remaining;
	data[16] = 0;
	data[total - 1] = Checksum(data, total - 1);
	frame.resize(total);
	return true;
}

bool BuildPrefixedBandFrame(
		QByteArray &frame,
		uchar remaining,
		const uchar *rows,
		int size,
		BandCompressor &compressor) {
	constexpr auto kPrefix = 2;
	constexpr auto kHead = kPrefix + 5;
	static_assert(kHead == kPrefixedBandHeaderSize);
	frame.resize(kHead + BandCompressor::MaxCompressedSize(size) + 1);
	auto data = reinterpret_cast<uchar*>(frame.data());
	const auto compressed = compressor.compress(rows, size, data + kHead);
	const auto total = kHead - kPrefix + compressed + 1;
	if (compressed < 0 || total > kMaxFrameLength) {
		frame.clear();
		return false;
	}
	WriteWord(data, total);
	data[2] = kFrameStart;
	data[3] = Command::PrefixedBand;
	WriteWord(data + 4, total);
	data[6] = remaining;
	data[kPrefix + total - 1] = Checksum(data + kPrefix, total - 1);
	frame.resize(kPrefix + total);
	return true;
}

ReplyScan ScanReply(
		const uchar *data,
		int size,
		FrameFamily family,
		bool upgrading) {
	auto result = ReplyScan();
	const auto begin = data;
	const auto end = data + std::max(size, 0);
	const auto found = std::find(begin, end, kFrameStart);
	if (found == end) {
		return result;
	}
	result.start = int(found - begin);
	const auto available = int(end - found);
	if (available < 4) {
		return result;
	}
	switch (family) {
	case FrameFamily::Prefixed:
		result.length = (upgrading && found[1] >= 0x50 && found[1] <= 0x59)
			? found[2]
			: found[1];
		break;
	case FrameFamily::Short:
		result.length = found[1];
		break;
	case FrameFamily::Standard:
		result.length = found[1] | (found[2] << 8);
		break;
	}
	if (result.length <= 2) {
		result.length = 0;
	} else if (available >= result.length) {
		result.state = (result.length > kMaxReplyLength)
			? ReplyScan::State::TooLong
			: ReplyScan::State::Complete;
	}
	return result;
}

bool HeartbeatAlive(const uchar *reply, int length) {
	return Byte(reply, length, 3) == 0x55;
}

bool ShortReady(const uchar *reply, int length) {
	return Byte(reply, length, 3) == 0;
}

int ShortHeadVariant(const uchar *reply, int length) {
	return std::max(Byte(reply, length, 4), 0);
}

int DeviceState(const uchar *reply, int length) {
	const auto low = Byte(reply, length, 3);
	const auto high = Byte(reply, length, 4);
	return (low < 0 || high < 0) ? -1 : std::int16_t(low | (high << 8));
}

bool PollReady(const uchar *reply, int length) {
	return Byte(reply, length, 3) == 0xFF && Byte(reply, length, 4) == 0xFF;
}

bool JobHeaderAccepted(const uchar *reply, int length) {
	return (length == 5)
		&& (Byte(reply, length, 2) == Command::JobHeader)
		&& (Byte(reply, length, 3) == 0);
}

bool PrefixedBandAccepted(const uchar *reply, int length) {
	return Byte(reply, length, 3) == 0;
}

int PollHeadVariant(const uchar *reply, int length) {
	return std::max(Byte(reply, length, 14), 0);
}

uint32 Model6StatusWord(uint32 statusWord, const uchar *reply, int length) {
	const auto flags = uint32(std::max(Byte(reply, length, 12), 0));
	const auto head = uint32(PollHeadVariant(reply, length)) & 7;
	const auto bit = [&](int index) {
		return (flags >> index) & 1;
	};
	const auto rebuilt = head
		| (bit(2) << 3)
		| (bit(0) << 4)
		| (bit(1) << 5)
		| (bit(3) << 6)
		| (bit(4) << 7);
	return (statusWord & ~uint32(0x00FF0000)) | (rebuilt << 16);
}

bool SettingsSetAccepted(const uchar *reply, int length) {
	return (length == 6) && (Byte(reply, length, 4) == 1);
}

VersionReply ParseVersionReply(const uchar *reply, int length) {
	auto result = VersionReply();
	auto position = 4;
	const auto next = [&] {
		if (!reply || position >= length) {
			return QByteArray();
		}
		const auto from = reinterpret_cast<const char*>(reply) + position;
		const auto size = int(qstrnlen(from, uint(length - position)));
		position += size + 1;
		return QByteArray(from, size);
	};
	result.hardware = next();
	result.firmware = next();
	result.serial = next();
	return result;
}

SettingsReply ParseSettingsReply(const uchar *reply, int length) {
	auto result = SettingsReply();
	for (const auto offset : { 4, 7 }) {
		if (!reply || length < offset + 3) {
			break;
		}
		result.entries[result.count++] = {
			reply[offset],
			reply[offset + 2],
		};
	}
	return result;
}

bool UpgradeInfoAccepted(bool prefixed, const uchar *reply, int length) {
	return (Byte(reply, length, 4) == 1)
		&& (!prefixed || Byte(reply, length, 1) == Command::UpgradeInfo);
}

bool UpgradeEndAccepted(bool prefixed, const uchar *reply, int length) {
	return !prefixed || (length == 6 && Byte(reply, length, 4) == 0);
}

} // namespace Ui::Platform
