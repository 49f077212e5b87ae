#pragma once

#include "base/basic_types.h"

#include <QtCore/QByteArray>

#include <cstdint>
#include <memory>
#include <vector>

// The bytes the link sends to a printer and the reply bytes it reads.
// Every frame starts with 0x66, integers are little-endian, and the last
// byte makes the 8-bit sum of the frame 0 (the short family's raw band
// has none). Prefixed frames carry their length once more in front.
namespace Ui::Platform {

struct RfidData;

enum class FrameFamily {
	Standard,
	Short,
	Prefixed,
};

[[nodiscard]] FrameFamily FamilyOf(int model);

// Model 14 is never asked for its version, model 6 never for settings.
[[nodiscard]] bool GetsVersionQuery(int model);
[[nodiscard]] bool GetsSettingsQuery(int model);

// Whether the 16-bit words of the raster are byte-swapped for a model.
[[nodiscard]] bool SwapsRasterWords(int model);

constexpr auto kFrameStart = uchar(0x66);

// Over USB a reply is one read of at most this many bytes; longer
// replies announced over a stream are errors.
constexpr auto kMaxReplyLength = 128;

namespace Command {
constexpr auto Status = uchar(0x10);
constexpr auto SettingsSet = uchar(0x14);
constexpr auto SettingsQuery = uchar(0x15);
constexpr auto SettingsAction = uchar(0x16);
constexpr auto Rfid = uchar(0x1A);
constexpr auto Band = uchar(0x1B);
constexpr auto Version = uchar(0x50);
constexpr auto UpgradeEnter = uchar(0x51);
constexpr auto UpgradeInfo = uchar(0x53);
constexpr auto UpgradeData = uchar(0x54);
constexpr auto UpgradeEnd = uchar(0x55);
constexpr auto UpgradeFinish = uchar(0x56);
constexpr auto Heartbeat = uchar(0xA0);
constexpr auto Density = uchar(0xA5);
constexpr auto BandHeader = uchar(0xAA);
constexpr auto RawBand = uchar(0xAB);
constexpr auto EndOfJob = uchar(0xAD);
constexpr auto Ready = uchar(0xAE);
constexpr auto Poll = uchar(0xA1);
constexpr auto PrefixedVersion = uchar(0x4F);
constexpr auto JobHeader = uchar(0xAD);
constexpr auto PrefixedBand = uchar(0xAB);
} // namespace Command

// The byte that makes the 8-bit sum of `data` and itself 0.
[[nodiscard]] uchar Checksum(const uchar *data, int size);
[[nodiscard]] uchar Checksum(const QByteArray &data);

// Standard family.
[[nodiscard]] QByteArray StatusQueryFrame(uchar control = 0);
[[nodiscard]] QByteArray VersionQueryFrame();
[[nodiscard]] QByteArray SettingsQueryFrame();
[[nodiscard]] QByteArray SettingsSetFrame(
	uchar command,
	uchar setting,
	uchar value);
// Empty when the block is empty: no RFID frame is sent then.
[[nodiscard]] QByteArray RfidFrame(const QByteArray &block);

// Short family.
[[nodiscard]] QByteArray HeartbeatFrame();
[[nodiscard]] QByteArray ReadyQueryFrame();
[[nodiscard]] QByteArray DensityFrame(uchar density);
[[nodiscard]] QByteArray ShortBandHeaderFrame(
	int startLine,
	int bytesPerLine,
	int lines);
// Empty when the rows are too many for the 16-bit length.
[[nodiscard]] QByteArray RawBandFrame(const uchar *rows, int size);
[[nodiscard]] QByteArray EndOfJobFrame();

// Prefixed family, each with its two-byte length prefix.
[[nodiscard]] QByteArray PollFrame();
[[nodiscard]] QByteArray PrefixedVersionQueryFrame();

struct JobHeader {
	uchar density = 0;
	uchar option = 0;
	int pageLines = 0;
	int copies = 0;
	int labelTotal = 0;
	int labelIndex = 0;
	uchar cutMode = 0;
	QByteArray rfid;
};
[[nodiscard]] QByteArray JobHeaderFrame(const JobHeader &header);

// The cutting mode byte of the job header: option 2, or 3 on the last
// label of the run, and only for a printer that reports it can cut.
[[nodiscard]] uchar Model6CutMode(
	int cutOption,
	int labelTotal,
	int labelIndex,
	uint32 statusWord);

// Firmware transfer frames in the standard or the prefixed form.
[[nodiscard]] uchar ImageChecksum(const QByteArray &image);
constexpr auto kFirmwareChunkSize = 8192;
[[nodiscard]] int FirmwareChunkCount(int imageSize);
[[nodiscard]] QByteArray UpgradeEnterFrame(bool prefixed);
[[nodiscard]] QByteArray UpgradeInfoFrame(
	bool prefixed,
	uchar imageChecksum,
	uint32 imageSize);
// Chunk `index` of the image, at most kFirmwareChunkSize bytes.
[[nodiscard]] QByteArray UpgradeDataFrame(
	bool prefixed,
	const QByteArray &image,
	int index);
[[nodiscard]] QByteArray UpgradeEndFrame(bool prefixed);
[[nodiscard]] QByteArray UpgradeFinishFrame(bool prefixed);

// The RFID block: (1, length, bytes) for the first text, then
// (3, length, bytes) for the second, each padded to an even length;
// empty without `writeRfid` or with more than 123 characters in all.
[[nodiscard]] QByteArray RfidBlock(bool writeRfid, const RfidData &rfid);

// Print flags of a band: density, label type and cutting option packed
// into 5, 3 and 3 bits.
[[nodiscard]] std::uint16_t PrintFlags(
	int density,
	int labelType,
	int cutOption);

// How a page of `lines` rows splits into bands of `bandLines`.
struct BandPlan {
	int lines = 0;
	int bandLines = 0;
	int count = 0;
	// Where each band starts, and the page's end after the last, once a
	// band was cut smaller than `bandLines` (FitBands); empty while the
	// bands are even.
	std::vector<int> starts;

	[[nodiscard]] int start(int index) const;
	[[nodiscard]] int linesOf(int index) const;
	// Bands still to come after `index`, as the family writes it.
	[[nodiscard]] uchar remainingByte(int index, FrameFamily family) const;
};
[[nodiscard]] BandPlan PlanBands(int lines, int bandLines);

// LZO1X-1 with its work memory; one per thread.
class BandCompressor final {
public:
	BandCompressor();
	~BandCompressor();

	[[nodiscard]] static int MaxCompressedSize(int size);

	// Writes the compressed rows to `out`, which holds at least
	// MaxCompressedSize(size) bytes; returns their count, -1 on failure.
	[[nodiscard]] int compress(const uchar *rows, int size, uchar *out);

private:
	std::unique_ptr<uchar[]> _work;

};

// The most row bytes of one band that the family's frame takes whatever
// compression makes of them.
[[nodiscard]] int SafeBandBytes(FrameFamily family);

// The bands of a page of `lines` rows of `headBytes` each, as PlanBands
// cuts them, except that a band whose frame would overrun the 16-bit
// length (rows that compression makes no smaller) is cut into the fewest
// even bands that fit whatever their rows. A band longer than
// SafeBandBytes is compressed once to see, in `buffer`.
[[nodiscard]] BandPlan FitBands(
	const uchar *rows,
	int lines,
	int headBytes,
	int bandLines,
	FrameFamily family,
	BandCompressor &compressor,
	QByteArray &buffer);

struct BandFields {
	std::uint16_t flags = 0;
	int labelTotal = 0;
	int labelIndex = 0;
	int pageLines = 0;
	int bandLines = 0;
	uchar remaining = 0;
};

constexpr auto kBandHeaderSize = 17;
constexpr auto kPrefixedBandHeaderSize = 7;

// Builds a band frame in `frame`, reusing its memory. False, with the
// frame left empty, when the compressed rows would not fit in the
// frame's 16-bit length: such a band must never be sent.
[[nodiscard]] bool BuildBandFrame(
	QByteArray &frame,
	const BandFields &fields,
	const uchar *rows,
	int size,
	BandCompressor &compressor);
[[nodiscard]] bool BuildPrefixedBandFrame(
	QByteArray &frame,
	uchar remaining,
	const uchar *rows,
	int size,
	BandCompressor &compressor);

// Reading replies. `length` is the count of bytes that came.

// Where a reply starts in a stream that may hold stray bytes before it,
// and whether it is complete.
struct ReplyScan {
	enum class State {
		Waiting,
		Complete,
		TooLong,
	};
	State state = State::Waiting;
	int start = -1;
	// Announced length, 0 while not yet known.
	int length = 0;
};
[[nodiscard]] ReplyScan ScanReply(
	const uchar *data,
	int size,
	FrameFamily family,
	bool upgrading);

// Short family.
[[nodiscard]] bool HeartbeatAlive(const uchar *reply, int length);
[[nodiscard]] bool ShortReady(const uchar *reply, int length);
[[nodiscard]] int ShortHeadVariant(const uchar *reply, int length);

// Prefixed family.
[[nodiscard]] int DeviceState(const uchar *reply, int length);
[[nodiscard]] bool PollReady(const uchar *reply, int length);
[[nodiscard]] bool JobHeaderAccepted(const uchar *reply, int length);
[[nodiscard]] bool PrefixedBandAccepted(const uchar *reply, int length);
[[nodiscard]] int PollHeadVariant(const uchar *reply, int length);
// Bits 16 to 23 of the status word rebuilt from the first poll reply,
// the others kept.
[[nodiscard]] uint32 Model6StatusWord(
	uint32 statusWord,
	const uchar *reply,
	int length);

// Standard family.
[[nodiscard]] bool SettingsSetAccepted(const uchar *reply, int length);

struct VersionReply {
	QByteArray hardware;
	QByteArray firmware;
	QByteArray serial;
};
// Three NUL-terminated texts from byte 4, each cut at the reply's end.
[[nodiscard]] VersionReply ParseVersionReply(const uchar *reply, int length);

struct SettingEntry {
	uchar id = 0;
	uchar value = 0;
};
struct SettingsReply {
	int count = 0;
	SettingEntry entries[2];
};
[[nodiscard]] SettingsReply ParseSettingsReply(
	const uchar *reply,
	int length);

[[nodiscard]] bool UpgradeInfoAccepted(
	bool prefixed,
	const uchar *reply,
	int length);
// The printer took the end of the firmware data: model 6 says so with a
// reply of exactly 6 bytes and result 0 in byte 4; the standard form's
// answer carries nothing read.
[[nodiscard]] bool UpgradeEndAccepted(
	bool prefixed,
	const uchar *reply,
	int length);

} // namespace Ui::Platform
