/*
 * Pins the bytes that the frame builders emit and the values that the reply readers take from a
 * printer's bytes, for three frame families: Standard, Prefixed and Short. Expected frames are
 * spelled out in hex or rebuilt field by field, and compressed band payloads are unpacked again
 * and compared with the rows that went in. Band planning sits in between: a plan gives line ranges
 * and a remaining count, and the builders have to accept the ranges it yields. The tests share no
 * state, and their noise comes from seeded generators, so a failure repeats with the same bytes.
 */
#include "Printer/printer_protocol.h"
#include "Printer/printer_records.h"

#include <lzo/lzo1x.h>

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

using namespace Ui::Platform;

[[nodiscard]] QByteArray Hex(const char *text) {
	return QByteArray::fromHex(text);
}

// The pointer borrows the array's storage and holds only while the array lives unchanged. Passing
// a temporary, as in Data(Hex(...)), works inside a call because the temporary lasts until the
// full expression ends.
[[nodiscard]] const uchar *Data(const QByteArray &bytes) {
	return reinterpret_cast<const uchar*>(bytes.constData());
}

// Adds modulo 256. A checksummed frame ends in the byte that brings its total to 0: 66 06 00 10 00
// adds up to 7C, and a last byte of 84 makes it 100, which wraps to 0.
[[nodiscard]] uchar Sum(const QByteArray &bytes, int from = 0) {
	auto result = uchar(0);
	for (auto i = from; i < bytes.size(); ++i) {
		result += uchar(bytes[i]);
	}
	return result;
}

[[nodiscard]] QByteArray Random(int size, unsigned seed) {
	auto engine = std::mt19937(seed);
	auto result = QByteArray(size, '\0');
	for (auto &byte : result) {
		byte = char(engine() & 0xFF);
	}
	return result;
}

[[nodiscard]] QByteArray Decompress(const uchar *data, int size, int limit) {
	auto result = QByteArray(limit, '\0');
	// Works both ways: LZO reads the buffer's capacity from it and writes back the number of bytes
	// produced.
	auto written = lzo_uint(limit);
	const auto code = lzo1x_decompress_safe(
		data,
		lzo_uint(size),
		reinterpret_cast<uchar*>(result.data()),
		&written,
		nullptr);
	// Non-fatal, since the ASSERT form can't be used in a function that returns a value.
	EXPECT_EQ(code, LZO_E_OK);
	result.resize(int(written));
	return result;
}

TEST(PrinterFrames, FixedFramesMatchTheirGoldenBytes) {
	const auto image = Hex("01 02 03 04 05");
	const auto s = ImageChecksum(image);
	// The image checksum is the two's complement of the byte sum: 1 + 2 + 3 + 4 + 5 = 15 and 256 -
	// 15 = 241, the F1 inside both f53 frames.
	ASSERT_EQ(s, uchar(0x100 - 15));
	// Prefixed frames repeat the body length in two leading bytes, low byte first, and leave those
	// out of the checksum: in 06 00 66 A1 06 00 00 F3 the last byte balances only the six-byte
	// body. The raw band is the one row without a checksum; its length 06 is four header bytes
	// plus two of data.
	const struct {
		const char *name;
		QByteArray frame;
		QByteArray golden;
	} cases[] = {
		{ "status", StatusQueryFrame(), Hex("66 06 00 10 00 84") },
		{ "control 3", StatusQueryFrame(3), Hex("66 06 00 10 03 81") },
		{ "control 254", StatusQueryFrame(254), Hex("66 06 00 10 FE 86") },
		{ "version", VersionQueryFrame(), Hex("66 05 00 50 45") },
		{ "settings query", SettingsQueryFrame(), Hex("66 06 00 15 FF 80") },
		{ "settings 14", SettingsSetFrame(0x14, 1, 1), Hex("66 08 00 14 01 01 01 7B") },
		{ "action 16", SettingsSetFrame(0x16, 2, 255), Hex("66 08 00 16 02 01 FF 7A") },
		{ "rfid", RfidFrame(Hex("01 02 41 42")), Hex("66 09 00 1A 01 02 41 42 F1") },
		{ "heartbeat", HeartbeatFrame(), Hex("66 05 A0 00 F5") },
		{ "ready", ReadyQueryFrame(), Hex("66 04 AE E8") },
		{ "density", DensityFrame(8), Hex("66 05 A5 08 E8") },
		{ "band header", ShortBandHeaderFrame(300, 72, 100), Hex("66 0A AA 00 2C 01 48 64 00 0D") },
		{ "raw band", RawBandFrame(Data(Hex("11 22")), 2), Hex("66 AB 06 00 11 22") },
		{ "end", EndOfJobFrame(), Hex("66 09 AD 01 00 01 00 01 E1") },
		{ "poll", PollFrame(), Hex("06 00 66 A1 06 00 00 F3") },
		{ "prefixed version", PrefixedVersionQueryFrame(), Hex("06 00 66 4F 06 00 00 45") },
		{ "f51", UpgradeEnterFrame(false), Hex("66 06 00 51 00 43") },
		{ "f51 prefixed", UpgradeEnterFrame(true), Hex("06 00 66 51 06 00 00 43") },
		{ "f53", UpgradeInfoFrame(false, s, 5), Hex("66 0C 00 53 01 F1 00 05 00 00 00 44") },
		{ "f53 prefixed", UpgradeInfoFrame(true, s, 5), Hex("0C 00 66 53 0C 00 01 F1 00 05 00 00 00 44") },
		{ "f54", UpgradeDataFrame(false, image, 0), Hex("66 0C 00 54 00 00 01 02 03 04 05 2B") },
		{ "f54 prefixed", UpgradeDataFrame(true, image, 0), Hex("0C 00 66 54 0C 00 00 00 01 02 03 04 05 2B") },
		{ "f55", UpgradeEndFrame(false), Hex("66 05 00 55 40") },
		{ "f55 prefixed", UpgradeEndFrame(true), Hex("05 00 66 55 05 00 40") },
		{ "f56", UpgradeFinishFrame(false), Hex("66 05 00 56 3F") },
		{ "f56 prefixed", UpgradeFinishFrame(true), Hex("05 00 66 56 05 00 3F") },
	};
	for (const auto &[name, frame, golden] : cases) {
		EXPECT_EQ(frame.toHex(' '), golden.toHex(' ')) << name;
	}
}

TEST(PrinterFrames, SettingsSetChecksumFollowsItsFormula) {
	for (const auto command : { 0x14, 0x16 }) {
		for (const auto setting : { 0, 1, 2, 255 }) {
			for (const auto value : { 0, 1, 10, 20, 30, 255 }) {
				const auto frame = SettingsSetFrame(
					uchar(command),
					uchar(setting),
					uchar(value));
				ASSERT_EQ(frame.size(), 8);
				// 0x91 is what the fixed bytes leave: 0x100 - (0x66 + 0x08 + 0x01). The mask
				// brings negative differences back into a byte: command 0x16 with setting and
				// value 255 gives -387, which becomes 0x7D.
				EXPECT_EQ(
					uchar(frame[7]),
					uchar((0x91 - command - setting - value) & 0xFF));
			}
		}
	}
}

TEST(PrinterFrames, FirmwareChunksCarryTheirIndexAndAtMost8192Bytes) {
	const auto image = Random(2 * kFirmwareChunkSize + 1000, 7);
	ASSERT_EQ(FirmwareChunkCount(int(image.size())), 3);
	EXPECT_EQ(FirmwareChunkCount(0), 0);
	EXPECT_EQ(FirmwareChunkCount(kFirmwareChunkSize), 1);

	auto rebuilt = QByteArray();
	for (auto k = 0; k != 3; ++k) {
		for (const auto prefixed : { false, true }) {
			const auto frame = UpgradeDataFrame(prefixed, image, k);
			const auto m = (k < 2) ? kFirmwareChunkSize : 1000;
			const auto body = prefixed ? frame.mid(2) : frame;
			// Seven bytes surround the data: the start byte, two of length, the command, two of
			// index and the checksum. The length field counts them too.
			ASSERT_EQ(body.size(), m + 7);
			EXPECT_EQ(Sum(body), 0);
			// The two forms order command and length differently. The prefixed body has its
			// command in byte 1 and its length from byte 2; the other has its length from byte 1
			// and its command in byte 3. The index is at byte 4 in both.
			const auto length = prefixed ? 2 : 1;
			EXPECT_EQ(uchar(body[length]) | (uchar(body[length + 1]) << 8), m + 7);
			EXPECT_EQ(uchar(body[4]) | (uchar(body[5]) << 8), k);
			if (prefixed) {
				EXPECT_EQ(frame.left(2), body.mid(2, 2));
			} else {
				// Only one form is collected; taking both would put each chunk into the image
				// twice.
				rebuilt.append(body.mid(6, m));
			}
		}
	}
	EXPECT_EQ(rebuilt, image);
	EXPECT_TRUE(UpgradeDataFrame(false, image, 3).isEmpty());
	EXPECT_TRUE(UpgradeDataFrame(false, image, -1).isEmpty());
}

TEST(PrinterFrames, StandardBandCarriesItsFieldsAndDecompressesToItsRows) {
	const auto rows = Random(24 * 72, 1) + QByteArray(24 * 72, '\0');
	auto compressor = BandCompressor();
	auto frame = QByteArray();
	const auto fields = BandFields{
		PrintFlags(12, 2, 3),
		0x12345,
		7,
		250,
		48,
		10,
	};
	ASSERT_TRUE(BuildBandFrame(
		frame,
		fields,
		Data(rows),
		int(rows.size()),
		compressor));

	const auto compressed = int(frame.size()) - 18;
	// Words are stored low byte first: the flags 0x034C appear as 4C 03 and 250 as FA 00. 0x12345
	// is wider than a word and shows its low half as 45 23 at bytes 6 and 7. The two zeros after
	// the start byte are the length, filled in below from the compressed size plus 17 header bytes
	// and a checksum.
	auto header = Hex("66 00 00 1B 4C 03 45 23 07 00 01 FA 00 30 00 0A 00");
	header[1] = char((compressed + 18) & 0xFF);
	header[2] = char((compressed + 18) >> 8);
	EXPECT_EQ(frame.left(17).toHex(' '), header.toHex(' '));
	EXPECT_EQ(Sum(frame), 0);
	// The limit is one byte above the expected size, so a stream that yields one byte too many
	// still decodes and then fails the comparison.
	EXPECT_EQ(
		Decompress(Data(frame) + 17, compressed, int(rows.size()) + 1),
		rows);
}

TEST(PrinterFrames, HundredCompressedBytesMakeA118ByteBand) {
	auto compressor = BandCompressor();
	auto frame = QByteArray();
	auto found = false;
	// The compressed size can't be set directly, so row sizes from 60 to 119 are tried until one
	// compresses to exactly 100 bytes. The check on found after the loop keeps the test from
	// passing when no size does.
	for (auto size = 60; size != 120 && !found; ++size) {
		const auto rows = Random(size, 3);
		ASSERT_TRUE(BuildBandFrame(
			frame,
			BandFields(),
			Data(rows),
			size,
			compressor));
		if (frame.size() - 18 == 100) {
			found = true;
			EXPECT_EQ(frame.size(), 118);
			EXPECT_EQ(uchar(frame[1]) | (uchar(frame[2]) << 8), 118);
			EXPECT_EQ(Sum(frame), 0);
			EXPECT_EQ(Decompress(Data(frame) + 17, 100, size + 1), rows);
		}
	}
	EXPECT_TRUE(found);
}

TEST(PrinterFrames, PrefixedBandHasItsPrefixAndLowByteOfRemaining) {
	const auto rows = Random(400 * 160, 5);
	auto compressor = BandCompressor();
	auto frame = QByteArray();
	const auto plan = PlanBands(300 * 400, 400);
	ASSERT_EQ(plan.count, 300);
	ASSERT_TRUE(BuildPrefixedBandFrame(
		frame,
		plan.remainingByte(0, FrameFamily::Prefixed),
		Data(rows),
		int(rows.size()),
		compressor));
	const auto body = frame.mid(2);
	// Six bytes surround the compressed rows: the start byte, the command, two of length, the
	// remaining count and the checksum.
	const auto c = int(body.size()) - 6;
	EXPECT_EQ(uchar(frame[0]) | (uchar(frame[1]) << 8), body.size());
	EXPECT_EQ(body.left(2).toHex(' '), "66 ab");
	EXPECT_EQ(uchar(body[2]) | (uchar(body[3]) << 8), c + 6);
	EXPECT_EQ(uchar(body[4]), 299 & 0xFF);
	EXPECT_EQ(Sum(body), 0);
	EXPECT_EQ(Decompress(Data(body) + 5, c, int(rows.size()) + 1), rows);
}

// 1364 * 48 = 65472 row bytes would leave 45 bytes free beside the 18 of a standard frame, but LZO
// makes noise longer, past what a 16-bit length can state. The builders answer with false instead.
TEST(PrinterFrames, IncompressibleBandsNeverGetAWrappedLength) {
	// The tallest band of the table: 1364 lines of 48 bytes.
	const auto rows = Random(1364 * 48, 11);
	auto compressor = BandCompressor();
	// Starts with old content to show that a refused band also empties the buffer, so the previous
	// frame can't be taken for a new one.
	auto frame = QByteArray("stale");
	EXPECT_FALSE(BuildBandFrame(
		frame,
		BandFields(),
		Data(rows),
		int(rows.size()),
		compressor));
	EXPECT_TRUE(frame.isEmpty());
	EXPECT_FALSE(BuildPrefixedBandFrame(
		frame,
		0,
		Data(rows),
		int(rows.size()),
		compressor));
	EXPECT_TRUE(frame.isEmpty());

	// The same band of white compresses and goes.
	const auto white = QByteArray(1364 * 48, '\0');
	EXPECT_TRUE(BuildBandFrame(
		frame,
		BandFields(),
		Data(white),
		int(white.size()),
		compressor));
	EXPECT_EQ(Sum(frame), 0);

	// Raw bands of the short family have no room beyond 65531 row bytes.
	const auto big = QByteArray(65532, '\0');
	// The length counts four header bytes: 65532 + 4 = 65536 no longer fits 16 bits, while 65531 +
	// 4 = 65535 just does.
	EXPECT_TRUE(RawBandFrame(Data(big), int(big.size())).isEmpty());
	EXPECT_EQ(RawBandFrame(Data(big), 65531).size(), 65535);
}

// Density takes bits 0 to 4, the type bits 5 to 7 and the cut option bits 8 to 10: 12 + (2 << 5) +
// (3 << 8) = 0x034C. Oversized values lose their upper bits instead of spilling into the next
// field.
TEST(PrinterFrames, PrintFlagsPackDensityTypeAndCut) {
	EXPECT_EQ(PrintFlags(12, 2, 3), 0x034C);
	EXPECT_EQ(PrintFlags(0x3F, 0x0F, 0x0F), 0x07FF);
	// A dialog without cutting passes -1, which reaches the printer as 7.
	EXPECT_EQ(PrintFlags(0, 0, CutOptionNone), 0x0700);
	EXPECT_EQ(PrintFlags(5, 7, 0), 0x00E5);
}

TEST(PrinterBands, SplitPagesIntoBands) {
	const auto plan = PlanBands(250, 24);
	EXPECT_EQ(plan.count, 11);
	EXPECT_EQ(plan.linesOf(0), 24);
	EXPECT_EQ(plan.linesOf(9), 24);
	EXPECT_EQ(plan.linesOf(10), 10);
	EXPECT_EQ(plan.start(10), 240);
	EXPECT_EQ(plan.remainingByte(0, FrameFamily::Standard), 10);
	EXPECT_EQ(plan.remainingByte(10, FrameFamily::Standard), 0);

	EXPECT_EQ(PlanBands(240, 24).count, 10);
	EXPECT_EQ(PlanBands(240, 24).linesOf(9), 24);
	EXPECT_EQ(PlanBands(1, 600).count, 1);
	EXPECT_EQ(PlanBands(1, 600).linesOf(0), 1);
	// A model without a band height sends the page as one band.
	EXPECT_EQ(PlanBands(250, 0).count, 1);
	EXPECT_EQ(PlanBands(250, 0).linesOf(0), 250);
	// A page without lines still plans one band.
	EXPECT_EQ(PlanBands(0, 24).count, 1);
}

TEST(PrinterBands, BandsThatWouldOverrunTheirFrameAreCutSmaller) {
	// Pages of three bands and a tail: white, noise, white, then a short
	// tail of noise. Only the band of noise that no frame can take is cut.
	const struct {
		const char *name;
		FrameFamily family;
		int headBytes;
		int bandLines;
		// Expected boundaries with the page's end as the last entry, so there is one more of them
		// than bands. An empty list means that the even split was kept.
		std::vector<int> starts;
	} cases[] = {
		{ "standard, 1364 lines of 48", FrameFamily::Standard, 48, 1364,
			{ 0, 1364, 2046, 2728, 4092, 4192 } },
		// No band of the table grows past this family's frame; one of
		// 65520 bytes would.
		{ "prefixed, 546 lines of 120", FrameFamily::Prefixed, 120, 546,
			{ 0, 546, 819, 1092, 1638, 1738 } },
		// Raw rows: any band beyond 65531 bytes is cut, whatever it holds.
		{ "short, one band of 72", FrameFamily::Short, 72, 0,
			{ 0, 636, 1273 } },
		{ "short, 100 lines of 72", FrameFamily::Short, 72, 100, {} },
	};
	for (const auto &test : cases) {
		SCOPED_TRACE(test.name);
		// The floor of 391 matters where the band height is small or zero: it gives pages of 1273
		// lines, which at 72 bytes each are 91656 bytes, too long for one raw band.
		const auto band = std::max(test.bandLines, 391);
		const auto lines = 3 * band + 100;
		const auto offset = [&](int line) {
			return qint64(line) * test.headBytes;
		};
		auto rows = QByteArray(lines * test.headBytes, '\0');
		const auto noise = [&](int from, int count, unsigned seed) {
			const auto random = Random(count * test.headBytes, seed);
			std::memcpy(rows.data() + offset(from), random.constData(), random.size());
		};
		noise(band, band, 3);
		noise(3 * band, 100, 4);

		auto compressor = BandCompressor();
		auto buffer = QByteArray();
		// The noisy second band is halved: 1364 lines become 682 and 682, hence the boundary 2046
		// between 1364 and 2728. With an odd count the second half gets the extra line, as 1273
		// splits into 636 and 637.
		const auto plan = FitBands(
			Data(rows),
			lines,
			test.headBytes,
			test.bandLines,
			test.family,
			compressor,
			buffer);
		EXPECT_EQ(plan.starts, test.starts);
		const auto even = PlanBands(lines, test.bandLines);
		EXPECT_EQ(plan.count, test.starts.empty()
			? even.count
			: int(test.starts.size()) - 1);

		// The bands cover the page, count down to 0, and every one frames.
		auto frame = QByteArray();
		auto next = 0;
		for (auto i = 0; i != plan.count; ++i) {
			SCOPED_TRACE(i);
			ASSERT_EQ(plan.start(i), next);
			const auto count = plan.linesOf(i);
			ASSERT_GT(count, 0);
			next += count;
			// These plans have at most 13 bands, so the byte neither caps nor wraps and one
			// formula serves the three families.
			EXPECT_EQ(plan.remainingByte(i, test.family), plan.count - 1 - i);
			const auto from = Data(rows) + offset(plan.start(i));
			const auto size = count * test.headBytes;
			switch (test.family) {
			case FrameFamily::Standard:
				EXPECT_TRUE(BuildBandFrame(frame, {}, from, size, compressor));
				break;
			case FrameFamily::Prefixed:
				EXPECT_TRUE(BuildPrefixedBandFrame(frame, 0, from, size, compressor));
				break;
			case FrameFamily::Short:
				EXPECT_FALSE(RawBandFrame(from, size).isEmpty());
				break;
			}
		}
		EXPECT_EQ(next, lines);

		// A white page keeps the even bands, unless they are too long
		// even raw.
		const auto white = QByteArray(rows.size(), '\0');
		const auto kept = FitBands(
			Data(white),
			lines,
			test.headBytes,
			test.bandLines,
			test.family,
			compressor,
			buffer);
		const auto tooLong = (test.family == FrameFamily::Short)
			&& (test.bandLines == 0);
		EXPECT_EQ(kept.starts.empty(), !tooLong);
	}
}

TEST(PrinterBands, NoiseOfTheSafeSizeAlwaysFrames) {
	auto compressor = BandCompressor();
	auto frame = QByteArray();
	for (const auto family : { FrameFamily::Standard, FrameFamily::Prefixed }) {
		// Noise stands for bad content, as LZO can't shorten it. The lower bound rules out a size
		// that fits merely by being small.
		const auto size = SafeBandBytes(family);
		EXPECT_GT(size, 61000);
		for (const auto seed : { 1u, 2u, 3u }) {
			const auto rows = Random(size, seed);
			EXPECT_TRUE((family == FrameFamily::Standard)
				? BuildBandFrame(frame, {}, Data(rows), size, compressor)
				: BuildPrefixedBandFrame(frame, 0, Data(rows), size, compressor));
			// The length field tops out at 0xFFFF for the body; the two prefix bytes come on top.
			EXPECT_LE(frame.size(), 0xFFFF + 2);
		}
	}
	EXPECT_EQ(SafeBandBytes(FrameFamily::Short), 65531);
}

TEST(PrinterBands, RemainingIsCappedForStandardAndWrappedForPrefixed) {
	const auto plan = PlanBands(300 * 24, 24);
	ASSERT_EQ(plan.count, 300);
	// Standard holds at 255 while that many bands or more remain: band 44 has 299 - 44 = 255 left,
	// and band 45 is the first to count down.
	for (auto i = 0; i != 45; ++i) {
		EXPECT_EQ(plan.remainingByte(i, FrameFamily::Standard), 255) << i;
	}
	EXPECT_EQ(plan.remainingByte(45, FrameFamily::Standard), 254);
	EXPECT_EQ(plan.remainingByte(299, FrameFamily::Standard), 0);
	EXPECT_EQ(plan.remainingByte(0, FrameFamily::Prefixed), 299 - 256);
	// Band 43 has 256 left, which wraps to 0, so in this family a 0 doesn't by itself mark the
	// last band.
	EXPECT_EQ(plan.remainingByte(43, FrameFamily::Prefixed), 0);
	EXPECT_EQ(plan.remainingByte(44, FrameFamily::Prefixed), 255);
}

TEST(PrinterRfid, BlocksFollowTheirRules) {
	const auto latin = [](int size) {
		return QString(size, QChar('x'));
	};
	// Each text becomes a tag (1 or 3), a length and its bytes, zero-filled to an even count: ABC
	// gives 01 04 41 42 43 00. The number before a text selects characters (0) or hex digits (1),
	// so 0A1 becomes 0A 10. In 0x-1F the x and the dash are dropped, which leaves 01F and the
	// bytes 01 F0.
	const struct {
		const char *name;
		bool write;
		RfidData rfid;
		QByteArray block;
	} cases[] = {
		{ "both", true, { 0, "ABC", 1, "0A1" }, Hex("01 04 41 42 43 00 03 02 0A 10") },
		{ "not asked", false, { 0, "ABC", 1, "0A1" }, {} },
		{ "second only", true, { 0, "", 0, "AB" }, Hex("03 02 41 42") },
		{ "hex skips junk", true, { 1, "0x-1F", 0, "" }, Hex("01 02 01 F0") },
		{ "empty", true, { 0, "", 0, "" }, {} },
		{ "124 characters", true, { 0, latin(62), 0, latin(62) }, {} },
	};
	for (const auto &[name, write, rfid, block] : cases) {
		EXPECT_EQ(RfidBlock(write, rfid).toHex(' '), block.toHex(' ')) << name;
	}

	// The limit counts characters before padding. 61 + 62 = 123 passes, and padding the 61 gives 2
	// + 62 + 2 + 62 = 128 bytes; 62 + 62 would fill the same 128 bytes but is refused in the table
	// above.
	const auto largest = RfidBlock(true, { 0, latin(61), 0, latin(62) });
	ASSERT_EQ(largest.size(), 128);
	EXPECT_EQ(uchar(largest[0]), 1);
	EXPECT_EQ(uchar(largest[1]), 62);
	EXPECT_EQ(uchar(largest[63]), 0);
	EXPECT_EQ(uchar(largest[64]), 3);
	EXPECT_EQ(uchar(largest[65]), 62);
	const auto frame = RfidFrame(largest);
	EXPECT_EQ(frame.size(), 133);
	EXPECT_EQ(uchar(frame[1]), 133);
	EXPECT_EQ(Sum(frame), 0);
	EXPECT_TRUE(RfidFrame(QByteArray()).isEmpty());
}

TEST(PrinterModel6, JobHeaderIs26BytesPlusItsRfidBlock) {
	auto header = JobHeader();
	header.density = 9;
	header.option = 2;
	header.pageLines = 0x0321;
	header.copies = 2;
	header.labelTotal = 12;
	header.labelIndex = 3;
	header.cutMode = 2;
	header.rfid = Hex("01 02 41 42");
	const auto frame = JobHeaderFrame(header);
	ASSERT_EQ(frame.size(), 26 + 4 + 2);
	const auto body = frame.mid(2);
	EXPECT_EQ(frame.left(2).toHex(' '), "1e 00");
	// The length 1E is 30: 26 fixed bytes and 4 of RFID data. Byte 24, right before the block,
	// holds the block's own size.
	EXPECT_EQ(body.left(25).toHex(' '), QByteArray(
		"66 ad 1e 00 09 00 10 00 21 03 02 00 0c 00 03 00 02 "
		"00 00 00 00 00 00 00 04"));
	EXPECT_EQ(body.mid(25, 4), header.rfid);
	EXPECT_EQ(Sum(body), 0);

	header.option = 1;
	header.rfid.clear();
	EXPECT_EQ(uchar(JobHeaderFrame(header)[2 + 5]), 1);
	EXPECT_EQ(JobHeaderFrame(header).size(), 28);
}

TEST(PrinterModel6, CutModeNeedsTheCutBit) {
	// Option 2 cuts whatever the index is, option 3 only once index reaches total, and both give 0
	// without bit 19. The ~cut case sets the 31 other bits to show that they can't stand in for
	// it.
	const auto cut = uint32(1) << 19;
	const struct {
		int option;
		int total;
		int index;
		uint32 status;
		uchar mode;
	} cases[] = {
		{ 2, 5, 1, cut, 2 },
		{ 2, 5, 5, cut, 2 },
		{ 3, 5, 4, cut, 0 },
		{ 3, 5, 5, cut, 3 },
		{ 2, 5, 1, 0, 0 },
		{ 3, 5, 5, ~cut, 0 },
		{ 1, 5, 5, cut, 0 },
		{ 4, 5, 5, cut, 0 },
	};
	for (const auto &[option, total, index, status, mode] : cases) {
		EXPECT_EQ(Model6CutMode(option, total, index, status), mode)
			<< option << " " << total << " " << index << " " << status;
	}
}

TEST(PrinterModel6, FirstPollRebuildsStatusBits16To23) {
	auto reply = QByteArray(16, '\0');
	// The five flags of byte 12 go to bits 19 to 23 and the 5 of byte 14 to the bits from 16 up:
	// 0xF8 | 5 = 0xFD. The top byte A5 and the low word 0042 come through from the old status
	// word.
	reply[12] = char(0b11111);
	reply[14] = char(5);
	const auto all = Model6StatusWord(
		0xA500'0042,
		Data(reply),
		int(reply.size()));
	EXPECT_EQ(all, 0xA5FD'0042u);

	const struct {
		int flag;
		uint32 bit;
	} bits[] = { { 2, 19 }, { 0, 20 }, { 1, 21 }, { 3, 22 }, { 4, 23 } };
	// Starting from all ones shows that the old bits 16 to 23 are dropped first. Single flags show
	// that the mapping isn't in order: flag 2 goes to bit 19, flag 0 to bit 20.
	for (const auto &[flag, bit] : bits) {
		reply[12] = char(1 << flag);
		reply[14] = 0;
		EXPECT_EQ(
			Model6StatusWord(0xFFFF'FFFF, Data(reply), int(reply.size())),
			(0xFF00'FFFFu | (uint32(1) << bit)))
			<< flag;
	}
	// A reply too short for the bytes clears the rebuilt bits only.
	EXPECT_EQ(Model6StatusWord(0x12FF'3456, Data(reply), 10), 0x1200'3456u);
	EXPECT_EQ(PollHeadVariant(Data(reply), 10), 0);
}

TEST(PrinterReplies, StreamScanFindsRepliesBehindStrayBytes) {
	using State = ReplyScan::State;
	const auto scan = [](const QByteArray &bytes, FrameFamily family,
			bool upgrading = false) {
		return ScanReply(Data(bytes), int(bytes.size()), family, upgrading);
	};
	const auto status = Hex("00 13 66 06 00 10 00 84");
	const auto found = scan(status, FrameFamily::Standard);
	EXPECT_EQ(found.state, State::Complete);
	EXPECT_EQ(found.start, 2);
	EXPECT_EQ(found.length, 6);

	// Fragments: fewer than three bytes after the start keep waiting.
	for (auto size = 0; size != int(status.size()); ++size) {
		const auto part = scan(status.left(size), FrameFamily::Standard);
		EXPECT_EQ(part.state, State::Waiting) << size;
		EXPECT_EQ(part.length, (size >= 6) ? 6 : 0) << size;
	}

	EXPECT_EQ(scan(Hex("66 05 A0 55 F0"), FrameFamily::Short).length, 5);
	EXPECT_EQ(scan(Hex("66 05 A0 55 F0"), FrameFamily::Short).state, State::Complete);
	EXPECT_EQ(scan(Hex("AA 66 05 AD 00 F0"), FrameFamily::Prefixed).length, 5);
	// While upgrading, a prefixed reply with its command in byte 1 has its
	// length in byte 2.
	EXPECT_EQ(scan(Hex("66 53 06 00 01 00"), FrameFamily::Prefixed, true).length, 6);
	EXPECT_EQ(scan(Hex("66 53 06 00 01 00"), FrameFamily::Prefixed).length, 0x53);
	// The upgrading flag alone doesn't move the length: byte 1 holds 06 here rather than a
	// command, so it is read as the length.
	EXPECT_EQ(scan(Hex("66 06 53 00 01 00"), FrameFamily::Prefixed, true).length, 6);

	// Lengths of 2 or less are not known yet; above 128 an error once all
	// of it came.
	for (const auto length : { 0, 1, 2 }) {
		auto bytes = Hex("66 00 00 10 00 00");
		bytes[1] = char(length);
		EXPECT_EQ(scan(bytes, FrameFamily::Standard).state, State::Waiting);
	}
	auto big = QByteArray(200, '\0');
	big[0] = char(0x66);
	big[1] = char(200);
	EXPECT_EQ(scan(big.left(150), FrameFamily::Standard).state, State::Waiting);
	EXPECT_EQ(scan(big, FrameFamily::Standard).state, State::TooLong);
	auto exact = QByteArray(128, '\0');
	exact[0] = char(0x66);
	exact[1] = char(128);
	EXPECT_EQ(scan(exact, FrameFamily::Standard).state, State::Complete);
	EXPECT_EQ(scan(QByteArray(40, '\x11'), FrameFamily::Standard).start, -1);
}

TEST(PrinterReplies, RepliesAreReadWithinTheirBounds) {
	// The explicit 12 is needed because the texts contain NUL bytes; without it the array would
	// end after H2.
	const auto version = Hex("66 11 00 50")
		+ QByteArray("H2\0F3.1\0SN9\0", 12)
		+ Hex("00");
	const auto parsed = ParseVersionReply(Data(version), int(version.size()));
	EXPECT_EQ(parsed.hardware, "H2");
	EXPECT_EQ(parsed.firmware, "F3.1");
	EXPECT_EQ(parsed.serial, "SN9");
	// A reply cut inside its texts keeps what came.
	const auto cut = ParseVersionReply(Data(version), 10);
	EXPECT_EQ(cut.hardware, "H2");
	EXPECT_EQ(cut.firmware, "F3.");
	EXPECT_EQ(cut.serial, "");
	EXPECT_EQ(ParseVersionReply(Data(version), 3).hardware, "");

	// Entries of three bytes follow the four header bytes, id first and value third. Only whole
	// entries count: 7 bytes hold one, 9 still one, 10 hold two.
	const auto settings = Hex("66 0B 00 15 01 00 01 02 00 14 00");
	EXPECT_EQ(ParseSettingsReply(Data(settings), 6).count, 0);
	EXPECT_EQ(ParseSettingsReply(Data(settings), 7).count, 1);
	EXPECT_EQ(ParseSettingsReply(Data(settings), 9).count, 1);
	const auto both = ParseSettingsReply(Data(settings), 10);
	ASSERT_EQ(both.count, 2);
	EXPECT_EQ(both.entries[0].id, 1);
	EXPECT_EQ(both.entries[0].value, 1);
	EXPECT_EQ(both.entries[1].id, 2);
	EXPECT_EQ(both.entries[1].value, 0x14);

	const auto ok = Hex("66 06 00 14 01 7F");
	EXPECT_TRUE(SettingsSetAccepted(Data(ok), 6));
	EXPECT_FALSE(SettingsSetAccepted(Data(ok), 5));
	EXPECT_FALSE(SettingsSetAccepted(Data(Hex("66 06 00 14 00 80")), 6));

	const auto header = Hex("66 05 AD 00 F0");
	EXPECT_TRUE(JobHeaderAccepted(Data(header), 5));
	EXPECT_FALSE(JobHeaderAccepted(Data(header), 4));
	EXPECT_FALSE(JobHeaderAccepted(Data(Hex("66 05 AB 00 F0")), 5));
	EXPECT_FALSE(JobHeaderAccepted(Data(Hex("66 05 AD 01 F0")), 5));

	// Bytes 3 and 4 form a word, low byte first. FFFF means ready, and DeviceState gives -1 for it
	// instead of a state; 34 12 reads as 0x1234.
	EXPECT_TRUE(PollReady(Data(Hex("66 10 A1 FF FF")), 5));
	EXPECT_FALSE(PollReady(Data(Hex("66 10 A1 FF FE")), 5));
	EXPECT_FALSE(PollReady(Data(Hex("66 10 A1 FF FF")), 4));
	EXPECT_EQ(DeviceState(Data(Hex("66 10 A1 34 12")), 5), 0x1234);
	EXPECT_EQ(DeviceState(Data(Hex("66 10 A1 FF FF")), 5), -1);

	EXPECT_TRUE(HeartbeatAlive(Data(Hex("66 05 A0 55 F0")), 5));
	EXPECT_FALSE(HeartbeatAlive(Data(Hex("66 05 A0 55 F0")), 3));
	EXPECT_TRUE(ShortReady(Data(Hex("66 06 AE 00 01 00")), 6));
	EXPECT_FALSE(ShortReady(Data(Hex("66 06 AE 01 01 00")), 6));
	EXPECT_EQ(ShortHeadVariant(Data(Hex("66 06 AE 00 01 00")), 6), 1);

	EXPECT_TRUE(UpgradeInfoAccepted(false, Data(Hex("66 06 00 53 01 00")), 6));
	EXPECT_TRUE(UpgradeInfoAccepted(true, Data(Hex("66 53 06 00 01 00")), 6));
	EXPECT_FALSE(UpgradeInfoAccepted(true, Data(Hex("66 06 53 00 01 00")), 6));
	// The end reply is accepted with 0 in byte 4, whereas the accepted info replies above carry 1
	// there.
	EXPECT_TRUE(UpgradeEndAccepted(true, Data(Hex("66 55 06 00 00 00")), 6));
	EXPECT_FALSE(UpgradeEndAccepted(true, Data(Hex("66 55 06 00 00 00")), 5));
	EXPECT_FALSE(UpgradeEndAccepted(true, Data(Hex("66 55 06 00 01 00")), 6));
	// The standard form's answer is taken as it comes.
	EXPECT_TRUE(UpgradeEndAccepted(false, Data(Hex("66 06 00 55 00 00")), 6));
	EXPECT_TRUE(UpgradeEndAccepted(false, Data(Hex("66 06 00 55 01 00")), 6));
	EXPECT_TRUE(UpgradeEndAccepted(false, Data(Hex("66 06 00 55")), 4));
}

TEST(PrinterReplies, StatusDataReadsItsFieldsWithBounds) {
	auto reply = QByteArray(64, '\0');
	reply[0] = char(0x66);
	reply[4] = char(0x80 | 0x40 | 0x05);
	reply[6] = char(0x0B); // head variant 3, cut bit
	reply.replace(10, 5, "PLH06");
	reply.replace(20, 15, "ABCDEFGHIJKLMNO"); // 15 bytes, no NUL
	// This byte follows the label text directly and isn't NUL, so the text has to stop by its
	// field width of 15. The Z at 57 does the same behind the 12 bytes of the extension.
	reply[35] = char(0x60);
	reply[36] = char(1);
	reply[37] = char(70);
	reply.replace(45, 12, "0123456789AB");
	reply[57] = 'Z';
	const auto info = DeviceInfo::FromReply(Data(reply), int(reply.size()));
	EXPECT_EQ(info.errorCode(), 5);
	EXPECT_TRUE(info.busy());
	EXPECT_TRUE(info.working());
	EXPECT_EQ(info.headVariant(), 3);
	EXPECT_TRUE(info.cutCapable());
	EXPECT_EQ(info.pauseState(), 3);
	EXPECT_EQ(info.firmwareMajor(), 1);
	EXPECT_EQ(info.firmwareMinor(), 70);
	EXPECT_EQ(info.modelName(), "PLH06");
	EXPECT_EQ(info.labelId(), "ABCDEFGHIJKLMNO");
	EXPECT_EQ(info.labelIdExt(), "0123456789AB");

	// Missing bytes read as zero or end a text early: 22 bytes reach two characters into the label
	// at 20 and stop short of the firmware bytes at 36 and 37.
	const auto cut = DeviceInfo::FromReply(Data(reply), 22);
	EXPECT_EQ(cut.labelId(), "AB");
	EXPECT_EQ(cut.firmwareMajor(), 0);
	EXPECT_EQ(DeviceInfo::FromReply(Data(reply), 2).statusWord(), 0u);

	auto named = info;
	named.setModelName("A-LONG-MODEL-NAME");
	// Nine characters and a terminator fill bytes 10 to 19, so the label text at 20 stays intact.
	EXPECT_EQ(named.modelName(), "A-LONG-MO");
	EXPECT_EQ(named.labelId(), info.labelId());
}

TEST(PrinterFamilies, ModelsChooseTheirFamilyAndQueries) {
	// The range includes numbers without a rule of their own, which pins the defaults: Standard
	// family, both queries sent, words swapped.
	for (auto model = 0; model != 30; ++model) {
		const auto family = FamilyOf(model);
		EXPECT_EQ(family == FrameFamily::Prefixed, model == 6) << model;
		EXPECT_EQ(family == FrameFamily::Short, model == 22 || model == 25)
			<< model;
		EXPECT_EQ(GetsVersionQuery(model), model != 14) << model;
		EXPECT_EQ(GetsSettingsQuery(model), model != 6) << model;
		const auto unswapped = (model == 13 || model == 14 || model == 15
			|| model == 22 || model == 25);
		EXPECT_EQ(SwapsRasterWords(model), !unswapped) << model;
	}
}

} // namespace
