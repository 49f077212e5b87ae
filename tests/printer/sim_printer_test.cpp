/*
 * Drives a simulated label printer with protocol frames and checks both directions of the
 * exchange. A generated image goes through FitToHead and PrepareRaster into a PageJob,
 * FramesOfPage cuts that into frames, and the simulator rebuilds rows that are compared with
 * ExpectedRows. Replies are read back through the link's own parsers, such as DeviceInfo and
 * PollReady. A SimPrinter carries its violations, pages and remaining faults from one exchange to
 * the next, so the order of calls matters and many cases begin with a fresh one.
 */
#include "support/sim_printer.h"

#include "Printer/printer_protocol.h"
#include "Printer/printer_raster.h"
#include "support/test_artifacts.h"

#include <gtest/gtest.h>

namespace {

using namespace Ui::Platform;
using Tests::SimFault;
using Tests::SimPrinter;
using Tests::SimPrinterConfig;
using Kind = SimFault::Kind;

// The pointer is borrowed from the byte array. A temporary may be passed, as the raw band cases
// do, because it lives until the end of the full expression that uses it.
[[nodiscard]] const uchar *Data(const QByteArray &bytes) {
	return reinterpret_cast<const uchar*>(bytes.constData());
}

[[nodiscard]] int Size(const QByteArray &bytes) {
	return int(bytes.size());
}

[[nodiscard]] QImage Label(int width, int height) {
	return Tests::Generate(Tests::GeneratedPage::Typical, width, height);
}

// One copy of one label, so a printer that takes `lines` rows after this header finishes a single
// page.
[[nodiscard]] JobHeader Header(int lines) {
	auto result = JobHeader();
	result.pageLines = lines;
	result.copies = result.labelTotal = result.labelIndex = 1;
	return result;
}

// A label of `lines` for the first model: 576 dots, bands of 24.
struct Model1Page {
	// A line of 576 dots is 72 bytes. The job points at the raster beside it, so both have to live
	// in the same object.
	Model1Page(QImage page) : raster(PrepareRaster(page, 72, AlignCentre, 1)) {
		job.raster = &raster;
		job.bandLines = 24;
	}
	// A copy's job would still point at the raster of the object it was copied from. Returning by
	// value, as in `auto x = Model1Page(...)`, still works because no copy is made.
	Model1Page(const Model1Page &) = delete;
	Model1Page &operator=(const Model1Page &) = delete;

	Raster raster;
	Tests::PageJob job;
};

struct Sent {
	std::vector<QByteArray> replies;
};

// Sends the frames in order and keeps one reply for each. A refused band is not sent again, so
// tests that script refusals call exchange() themselves.
[[nodiscard]] Sent SendAll(SimPrinter &printer, const std::vector<QByteArray> &frames) {
	auto result = Sent();
	for (const auto &frame : frames) {
		result.replies.push_back(printer.exchange(frame));
	}
	return result;
}

// The whole round trip for the three frame families: what the simulator decodes must equal the
// rows of the fitted page, bit for bit, and the job's fields must survive where the family's
// frames are checked for them.
TEST(SimPrinter, RebuildsGeneratedPagesInEveryFamily) {
	const struct {
		int model;
		int variant;
		int lines;
	} cases[] = {
		{ 1, 0, 250 },   // standard, bands of 24
		{ 3, 0, 1500 },  // standard, tall bands
		{ 13, 0, 120 },  // standard without swapping, right-aligned head
		{ 6, 0, 1300 },  // prefixed, bands of 600
		{ 6, 1, 900 },   // prefixed, the second head
		{ 22, 0, 250 },  // short
		{ 25, 1, 230 },  // short, the second head
	};
	for (const auto &[model, variant, lines] : cases) {
		SCOPED_TRACE(testing::Message() << "model " << model << "/" << variant);
		auto printer = SimPrinter(model, variant, true);
		// Head width, alignment and band height come from the simulator, so the job is cut for the
		// same head that will rebuild it.
		const auto raster = printer.raster();
		// The label is 40 dots narrower than the head, 536 of 576 on the first model, so the
		// alignment decides where its dots land and a wrong offset breaks the row comparison.
		const auto page = FitToHead(
			Label(raster.headDots - 40, lines),
			raster.headDots,
			raster.alignment,
			true);
		ASSERT_EQ(page.format(), QImage::Format_Mono);
		const auto prepared = PrepareRaster(
			page,
			raster.headBytes,
			raster.alignment,
			model);
		ASSERT_TRUE(prepared);

		auto job = Tests::PageJob();
		job.model = model;
		job.raster = &prepared;
		job.bandLines = raster.bandLines;
		// Density 9, total 12 and index 4 differ from one another, so a field decoded from a
		// neighbour's place shows up below.
		job.density = 9;
		job.labelType = 2;
		job.cutOption = 2;
		job.labelTotal = 12;
		job.labelIndex = 4;
		job.copies = 2;
		job.rfid = RfidBlock(true, { 0, "ABC", 1, "0A1" });
		job.statusWord = uint32(1) << 19;
		// The short family is sent no RFID block, and its rebuilt pages are not checked for one.
		if (FamilyOf(model) == FrameFamily::Short) {
			job.rfid.clear();
		}
		const auto frames = Tests::FramesOfPage(job);
		ASSERT_TRUE(frames.has_value());
		const auto sent = SendAll(printer, *frames);
		for (const auto &reply : sent.replies) {
			EXPECT_FALSE(reply.isEmpty());
			EXPECT_EQ(uchar(reply[0]), kFrameStart);
		}
		EXPECT_TRUE(printer.violations().isEmpty())
			<< printer.violations().join("\n").toStdString();

		// The job asks for two copies. The standard and prefixed families deliver both as pages,
		// the short one delivers a single page.
		const auto copies = (FamilyOf(model) == FrameFamily::Short) ? 1 : 2;
		ASSERT_EQ(int(printer.pages().size()), copies);
		const auto expected = Tests::ExpectedRows(page, raster.headBytes);
		// Saved before the rows are compared, so a mismatch still leaves an image to look at. The
		// assertion above guarantees that there is a front page.
		Tests::SaveArtifact(
			printer.pages().front().toImage(),
			QString("sim_printer_model%1_%2").arg(model).arg(variant));
		for (const auto &rebuilt : printer.pages()) {
			EXPECT_EQ(rebuilt.lines, lines);
			// Comparing sizes first tells a missing or extra row from wrong dots, which the plain
			// comparison below would report only as false.
			EXPECT_EQ(rebuilt.rows.size(), expected.size());
			EXPECT_TRUE(rebuilt.rows == expected);
			EXPECT_EQ(rebuilt.density, 9);
			if (FamilyOf(model) == FrameFamily::Standard) {
				EXPECT_EQ(rebuilt.labelType, 2);
				EXPECT_EQ(rebuilt.cutOption, 2);
			}
			if (FamilyOf(model) != FrameFamily::Short) {
				EXPECT_EQ(rebuilt.labelTotal, 12);
				EXPECT_EQ(rebuilt.labelIndex, 4);
				EXPECT_EQ(rebuilt.rfid, job.rfid);
			}
			// Cut mode and copy count are read back just for model 6, where the cut option of 2
			// arrives as cut mode 2.
			if (model == 6) {
				EXPECT_EQ(rebuilt.cutMode, 2);
				EXPECT_EQ(rebuilt.copies, 2);
			}
		}
	}
}

// Dithered photographs compress badly, so they test the band size limit that plain labels stay far
// from.
TEST(SimPrinter, PhotographsGoThroughInBandsThatFit) {
	const auto photo = [](int width, int height) {
		return FitToHead(
			Tests::Generate(Tests::GeneratedPage::Photo, width, height),
			width,
			AlignCentre,
			true);
	};
	auto printer = SimPrinter(1);
	// The 100 lines make four bands of 24 and a last one of 4, so a short final band is covered
	// too.
	const auto page = photo(576, 100);
	const auto prepared = Model1Page(page);
	const auto frames = Tests::FramesOfPage(prepared.job);
	ASSERT_TRUE(frames.has_value());
	Q_UNUSED(SendAll(printer, *frames));
	ASSERT_EQ(printer.pages().size(), 1u);
	EXPECT_TRUE(printer.pages().front().rows == Tests::ExpectedRows(page, 72));
	EXPECT_TRUE(printer.violations().isEmpty());

	// A band of 1364 lines of dithered noise does not fit a 16-bit
	// length: it goes as two of 682, and the page is rebuilt all the same.
	const auto tallPage = photo(384, 1400);
	const auto tall = PrepareRaster(tallPage, 48, AlignCentre, 3);
	// The copied job still points at the first raster, so the model, raster and band height are
	// all replaced before it is cut.
	auto job = prepared.job;
	job.model = 3;
	job.raster = &tall;
	// At 48 bytes a line this band is 65472 bytes of raw rows, only 63 below the 16-bit maximum of
	// 65535. Noise that does not shrink leaves too little room for the rest of the frame.
	job.bandLines = 1364;
	const auto cut = Tests::FramesOfPage(job);
	ASSERT_TRUE(cut.has_value());
	// The lines divide as 682 + 682 + 36 = 1400: the halved tall band, then the rest of the page.
	ASSERT_EQ(cut->size(), 3u);
	auto model3 = SimPrinter(3);
	Q_UNUSED(SendAll(model3, *cut));
	EXPECT_TRUE(model3.violations().isEmpty())
		<< model3.violations().join("\n").toStdString();
	ASSERT_EQ(model3.pages().size(), 1u);
	EXPECT_TRUE(model3.pages().front().rows == Tests::ExpectedRows(tallPage, 48));
	// The log proves that the split really happened. The rebuilt page alone would look the same
	// with any division into bands.
	EXPECT_TRUE(model3.log().filter("lines 682 remaining").size() == 2);
}

// One malformed frame per case, each on a fresh printer, matched against the text of the violation
// it must raise.
TEST(SimPrinter, FlagsEveryMalformedFrame) {
	// The frame is taken by value, so spoiling one byte leaves `status` intact for the other
	// cases.
	const auto broken = [](QByteArray frame, int index, int value) {
		frame[index] = char(uchar(value));
		return frame;
	};
	const auto status = StatusQueryFrame();
	// Some sizes come from reading one family's frame as another's, with the length in bytes 1 and
	// 2, low byte first. A heartbeat read as a standard frame gives 0x05 and 0xA0, which is 0xA005
	// or 40965. A poll without its two-byte prefix gives 0xA1 and 0x06, which is 0x06A1 or 1697.
	const struct {
		int model;
		QByteArray frame;
		const char *flagged;
	} cases[] = {
		{ 1, broken(status, 0, 0x67), "starts with 67" },
		{ 1, broken(status, 1, 0x07), "says 7 bytes, has 6" },
		{ 1, broken(status, 5, 0x85), "checksum" },
		{ 1, status.left(4), "of 4 bytes" },
		{ 1, HeartbeatFrame(), "says 40965 bytes, has 5" },
		{ 1, SettingsSetFrame(0x99, 0, 0), "unknown standard command 99" },
		{ 14, VersionQueryFrame(), "version query to a printer that gets none" },
		{ 6, SettingsQueryFrame(), "settings query to a printer that gets none" },
		{ 6, StatusQueryFrame(), "another family" },
		{ 6, broken(PollFrame(), 0, 0x07), "prefix says 7 bytes" },
		{ 6, broken(PollFrame(), 7, 0xF4), "checksum" },
		{ 6, PollFrame().mid(2), "standard frame says 1697 bytes" },
		{ 1, PollFrame(), "starts with 06" },
		{ 22, broken(HeartbeatFrame(), 1, 0x06), "short frame says 6 bytes" },
		{ 22, broken(HeartbeatFrame(), 4, 0xF6), "checksum" },
		{ 22, broken(RawBandFrame(Data(QByteArray(36, '\0')), 36), 2, 0x29), "raw band says 41 bytes" },
		{ 22, RawBandFrame(Data(QByteArray(36, '\0')), 36), "without a band header" },
		{ 22, StatusQueryFrame(), "another family" },
	};
	for (const auto &[model, frame, flagged] : cases) {
		auto printer = SimPrinter(model);
		Q_UNUSED(printer.exchange(frame));
		// Exactly one violation is allowed: a bad frame is reported once, without follow-up
		// complaints about the same bytes.
		ASSERT_EQ(printer.violations().size(), 1)
			<< flagged << ": " << printer.violations().join("; ").toStdString();
		EXPECT_TRUE(printer.violations().front().contains(flagged))
			<< flagged << ": " << printer.violations().front().toStdString();
	}

	// A frame that is well formed passes, and arrives as it was sent.
	auto printer = SimPrinter(1);
	Q_UNUSED(printer.exchange(status));
	EXPECT_TRUE(printer.violations().isEmpty());
	ASSERT_EQ(printer.frames().size(), 1u);
	EXPECT_EQ(printer.frames().front(), status);
}

// These frames are well formed by themselves but contradict the page they belong to, which takes
// knowledge of the rows received so far to notice.
TEST(SimPrinter, FlagsBandsThatBreakThePage) {
	// With bands of 24, the 60 lines become bands of 24, 24 and 12, hence three frames.
	const auto prepared = Model1Page(FitToHead(Label(500, 60), 576, 1, true));
	const auto &job = prepared.job;
	auto frames = *Tests::FramesOfPage(job);
	ASSERT_EQ(frames.size(), 3u);

	{
		// The first band announces one band too few still to come.
		auto printer = SimPrinter(1);
		auto frame = frames[0];
		frame[15] = char(1);
		// Raising the last byte by one offsets that drop and keeps the sum of the frame's bytes,
		// so the band count is what is wrong and not the checksum.
		frame[frame.size() - 1] = char(uchar(frame.back()) + 1);
		Q_UNUSED(printer.exchange(frame));
		EXPECT_TRUE(printer.violations().join(";").contains("band 1 says 1 to come, 36 lines are left"));
	}
	{
		// A band that decompresses to fewer rows than it claims.
		auto printer = SimPrinter(1);
		auto compressor = BandCompressor();
		auto frame = QByteArray();
		// Two bytes short of a full band: 24 * 72 is 1728, and this holds 1726. The header still
		// claims 24 lines, so the shortfall appears only after decompression.
		const auto rows = QByteArray(24 * 72 - 2, '\0');
		ASSERT_TRUE(BuildBandFrame(
			frame,
			{ 0, 1, 1, 60, 24, 2 },
			Data(rows),
			Size(rows),
			compressor));
		Q_UNUSED(printer.exchange(frame));
		EXPECT_TRUE(printer.violations().join(";").contains("holds 1726 bytes, not 1728"));
	}
	{
		// A band of another page's header in the middle of a page.
		auto printer = SimPrinter(1);
		Q_UNUSED(printer.exchange(frames[0]));
		// Same rows and same cutting, but a different label index, so the second band disagrees
		// with the first in its header alone.
		auto other = job;
		other.labelIndex = 2;
		Q_UNUSED(printer.exchange((*Tests::FramesOfPage(other))[1]));
		EXPECT_TRUE(printer.violations().join(";").contains("changes the page's header"));
		EXPECT_TRUE(printer.pages().empty());
	}
}

// Configured values go into the simulator, and the production parsers must read the same values
// out of its replies. This keeps the two in step on where the fields lie.
TEST(SimPrinter, AnswersInTheLayoutsTheLinkReads) {
	auto config = SimPrinterConfig();
	config.headVariant = 3;
	config.cutCapable = true;
	config.name = "PLH01-SIM";
	config.labelId = "ABCDEFGHIJKLMN";
	config.labelIdExt = "EXT";
	config.firmwareMajor = 1;
	config.firmwareMinor = 70;
	auto printer = SimPrinter(config);

	const auto status = printer.exchange(StatusQueryFrame());
	ASSERT_EQ(status.size(), 64);
	// The length field, low byte first, counts the whole reply and not just what follows it.
	EXPECT_EQ(uchar(status[1]) | (uchar(status[2]) << 8), 64);
	const auto info = DeviceInfo::FromReply(Data(status), Size(status));
	EXPECT_EQ(info.headVariant(), 3);
	EXPECT_TRUE(info.cutCapable());
	EXPECT_EQ(info.errorCode(), 0);
	EXPECT_EQ(info.modelName(), "PLH01-SIM");
	EXPECT_EQ(info.labelId(), "ABCDEFGHIJKLMN");
	EXPECT_EQ(info.labelIdExt(), "EXT");
	EXPECT_EQ(info.firmwareMinor(), 70);

	const auto version = printer.exchange(VersionQueryFrame());
	const auto parsed = ParseVersionReply(Data(version), Size(version));
	EXPECT_EQ(parsed.hardware, "H1.0");
	EXPECT_EQ(parsed.firmware, "F1.0");
	EXPECT_EQ(parsed.serial, "SIM0001");

	const auto set = printer.exchange(SettingsSetFrame(0x14, 2, 30));
	// The accepted value is looked up again with a query, which shows that the simulator stored it
	// and did not merely acknowledge it.
	EXPECT_TRUE(SettingsSetAccepted(Data(set), Size(set)));
	const auto settings = printer.exchange(SettingsQueryFrame());
	const auto entries = ParseSettingsReply(Data(settings), Size(settings));
	ASSERT_EQ(entries.count, 2);
	EXPECT_EQ(entries.entries[1].id, 2);
	EXPECT_EQ(entries.entries[1].value, 30);

	auto model6 = SimPrinter(6, 1, true);
	const auto poll = model6.exchange(PollFrame());
	EXPECT_TRUE(PollReady(Data(poll), Size(poll)));
	EXPECT_EQ(PollHeadVariant(Data(poll), Size(poll)), 1);
	// Bits 16 and 19 together make 0x90000. Bit 19 is also the status word the rebuild test puts
	// into its jobs.
	EXPECT_EQ(
		Model6StatusWord(0, Data(poll), Size(poll)),
		(uint32(1) << 16) | (uint32(1) << 19));
	const auto header = model6.exchange(JobHeaderFrame(Header(10)));
	EXPECT_TRUE(JobHeaderAccepted(Data(header), Size(header)));
	const auto version6 = model6.exchange(PrefixedVersionQueryFrame());
	EXPECT_EQ(
		ParseVersionReply(Data(version6), Size(version6)).serial,
		"SIM0001");

	auto model25 = SimPrinter(25, 1);
	const auto alive = model25.exchange(HeartbeatFrame());
	EXPECT_TRUE(HeartbeatAlive(Data(alive), Size(alive)));
	const auto ready = model25.exchange(ReadyQueryFrame());
	EXPECT_TRUE(ShortReady(Data(ready), Size(ready)));
	EXPECT_EQ(ShortHeadVariant(Data(ready), Size(ready)), 1);
	EXPECT_FALSE(model25.exchange(VersionQueryFrame()).isEmpty());

	// The queries themselves must be well formed too: a wrong one could still get a readable
	// answer, but would leave a violation here.
	for (const auto *each : { &printer, &model6, &model25 }) {
		EXPECT_TRUE(each->violations().isEmpty())
			<< each->violations().join("\n").toStdString();
	}
}

// A fault lists its kind, how many times it strikes (-1 for no end), a value such as an error
// code, the bands that must have come first, and the requests that must have come first.
TEST(SimPrinter, FollowsItsFaultScript) {
	const auto statusOf = [](const QByteArray &reply) {
		return DeviceInfo::FromReply(Data(reply), Size(reply));
	};
	auto printer = SimPrinter(1);
	// Requests 1 and 2 are busy and 3 is clean. The second fault waits for three requests, so it
	// strikes the fourth, and the fifth is clean again.
	printer.addFault({ Kind::Busy, 2 });
	printer.addFault({ Kind::Working, 1, 0, 0, 3 });
	EXPECT_TRUE(statusOf(printer.exchange(StatusQueryFrame())).busy());
	EXPECT_TRUE(statusOf(printer.exchange(StatusQueryFrame())).busy());
	EXPECT_FALSE(statusOf(printer.exchange(StatusQueryFrame())).busy());
	EXPECT_TRUE(statusOf(printer.exchange(StatusQueryFrame())).working());
	EXPECT_FALSE(statusOf(printer.exchange(StatusQueryFrame())).working());

	// Errors and pauses once a number of bands came; a busy band is not
	// taken, so sending it again adds no rows.
	const auto page = FitToHead(Label(576, 72), 576, 1, true);
	const auto prepared = Model1Page(page);
	const auto frames = *Tests::FramesOfPage(prepared.job);
	printer.clearFaults();
	// The page of 72 lines is three bands. The error 3 starts after two bands and stays, while the
	// pause and the busy reply strike once after the first.
	printer.addFault({ Kind::Error, -1, 3, 2 });
	printer.addFault({ Kind::Pause, 1, 3, 1 });
	printer.addFault({ Kind::Busy, 1, 0, 1 });
	// Thresholds are judged by the bands taken before this frame, so the first band's own reply
	// shows no pause yet.
	EXPECT_EQ(statusOf(printer.exchange(frames[0])).pauseState(), 0);
	const auto busy = statusOf(printer.exchange(frames[1]));
	EXPECT_TRUE(busy.busy());
	EXPECT_EQ(busy.pauseState(), 3);
	EXPECT_EQ(printer.bandsReceived(), 1);
	// The second band is taken now, yet its reply has no error, since one band had come when it
	// was sent. The third reply is the first with error 3.
	const auto again = statusOf(printer.exchange(frames[1]));
	EXPECT_FALSE(again.busy());
	EXPECT_EQ(again.errorCode(), 0);
	EXPECT_EQ(statusOf(printer.exchange(frames[2])).errorCode(), 3);
	EXPECT_EQ(statusOf(printer.exchange(StatusQueryFrame())).errorCode(), 3);
	// An error in the status does not refuse the band: the third one still completes the page.
	ASSERT_EQ(printer.pages().size(), 1u);
	EXPECT_TRUE(printer.pages().front().rows == Tests::ExpectedRows(page, 72));
	EXPECT_TRUE(printer.violations().isEmpty());

	// Replies that go wrong.
	const struct {
		Kind kind;
		int size;
		int first;
	} spoiled[] = {
		{ Kind::NoReply, 0, -1 },
		{ Kind::WrongStart, 64, 0x65 },
		{ Kind::ShortReply, 3, 0x66 },
		{ Kind::Oversize, 200, 0x66 },
		{ Kind::Hung, 0, -1 },
		{ Kind::Garbage, 12, 0x66 },
	};
	for (const auto &[kind, size, first] : spoiled) {
		auto faulty = SimPrinter(1);
		// Strikes once after one request, so the second reply is spoiled and the ones before and
		// after it are normal. Even a hung printer recovers when its count runs out.
		faulty.addFault({ kind, 1, 0, 0, 1 });
		EXPECT_EQ(faulty.exchange(StatusQueryFrame()).size(), 64);
		const auto reply = faulty.exchange(StatusQueryFrame());
		EXPECT_EQ(reply.size(), size) << int(kind);
		if (size) {
			EXPECT_EQ(uchar(reply[0]), first) << int(kind);
		}
		EXPECT_EQ(faulty.exchange(StatusQueryFrame()).size(), 64);
	}
	// Noise is no reply of any family, and a hung or babbling printer
	// takes nothing.
	for (const auto model : { 1, 22, 6 }) {
		auto babbling = SimPrinter(model);
		babbling.addFault({ Kind::Garbage, -1 });
		const auto noise = babbling.exchange(StatusQueryFrame());
		EXPECT_EQ(noise.size(), 12);
		EXPECT_NE(
			ScanReply(Data(noise), Size(noise), babbling.family(), false).state,
			ReplyScan::State::Complete) << model;
		// No status entry in the log means that the request was dropped and not just answered
		// badly.
		EXPECT_TRUE(babbling.log().filter("status").isEmpty());
	}
	// A printer pulled out answers nothing from then on.
	auto pulled = SimPrinter(1);
	// Its count of 1 sets when the cable goes, not for how long: the third request gets nothing
	// either.
	pulled.addFault({ Kind::Unplug, 1, 0, 0, 1 });
	EXPECT_EQ(pulled.exchange(StatusQueryFrame()).size(), 64);
	EXPECT_FALSE(pulled.unplugged());
	EXPECT_TRUE(pulled.exchange(StatusQueryFrame()).isEmpty());
	EXPECT_TRUE(pulled.unplugged());
	EXPECT_TRUE(pulled.exchange(StatusQueryFrame()).isEmpty());
	EXPECT_EQ(pulled.requestsAnswered(), 1);

	auto oversize = SimPrinter(1);
	oversize.addFault({ Kind::Oversize });
	const auto big = oversize.exchange(StatusQueryFrame());
	EXPECT_EQ(
		ScanReply(Data(big), Size(big), FrameFamily::Standard, false).state,
		ReplyScan::State::TooLong);

	// Readiness, header and band refusals of the other families.
	auto model22 = SimPrinter(22);
	model22.addFault({ Kind::NotReady, 2 });
	// Two refusals are used up by the first two queries, then the third finds the printer ready.
	for (const auto expected : { false, false, true }) {
		const auto reply = model22.exchange(ReadyQueryFrame());
		EXPECT_EQ(ShortReady(Data(reply), Size(reply)), expected);
	}
	auto model6 = SimPrinter(6);
	// The three faults are used up independently: a poll spends only the first, a header only the
	// second, a band only the third. Each step below therefore fails once and then succeeds.
	model6.addFault({ Kind::NotReady, 1 });
	model6.addFault({ Kind::RejectHeader, 1 });
	model6.addFault({ Kind::RejectBand, 1 });
	const auto poll = [&] {
		const auto reply = model6.exchange(PollFrame());
		return PollReady(Data(reply), Size(reply));
	};
	EXPECT_FALSE(poll());
	EXPECT_TRUE(poll());
	const auto header = [&] {
		const auto reply = model6.exchange(JobHeaderFrame(Header(10)));
		return JobHeaderAccepted(Data(reply), Size(reply));
	};
	EXPECT_FALSE(header());
	EXPECT_TRUE(header());
	auto compressor = BandCompressor();
	auto frame = QByteArray();
	// Ten lines of 108 bytes, the same ten lines the header announces, so one accepted band
	// finishes the page.
	const auto rows = QByteArray(10 * 108, '\0');
	ASSERT_TRUE(BuildPrefixedBandFrame(frame, 0, Data(rows), Size(rows), compressor));
	const auto band = [&] {
		const auto reply = model6.exchange(frame);
		return PrefixedBandAccepted(Data(reply), Size(reply));
	};
	EXPECT_FALSE(band());
	EXPECT_TRUE(band());
	// The refused header and band left no trace, so sending both twice still gives one page.
	EXPECT_EQ(model6.pages().size(), 1u);
	EXPECT_TRUE(model6.violations().isEmpty())
		<< model6.violations().join("\n").toStdString();
}

} // namespace
