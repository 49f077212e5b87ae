#pragma once

#include "Printer/printer_protocol.h"
#include "Printer/printer_raster.h"
#include "Printer/printer_records.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QImage>

#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace Tests {

// One printer of a configured model that speaks the printer's side of the
// wire protocol, in-process and without delays: every frame the host
// writes is checked and decoded, every request is answered in the layout
// the link reads, bands are decompressed into the page they came from,
// and a script of faults makes it misbehave on cue.
struct SimPrinterConfig {
	int model = Ui::Platform::PrinterModel1;
	int headVariant = 0;
	bool cutCapable = false;
	// Bit 6 of the third status byte: the printer writes RFID tags.
	bool rfidCapable = false;
	QByteArray name = "PLH01";
	QByteArray labelId;
	QByteArray labelIdExt;
	int firmwareMajor = 1;
	int firmwareMinor = 0;
	QByteArray hardwareVersion = "H1.0";
	QByteArray firmwareVersion = "F1.0";
	// What the version reply says once an image was flashed; empty keeps
	// the version above.
	QByteArray flashedFirmwareVersion;
	QByteArray serialNumber = "SIM0001";
	// Bits of byte 12 of the first poll reply (model 6).
	uchar pollFlags = 0;
	// The two settings a settings query reports, by id 1 and 2.
	uchar setting1 = 1;
	uchar setting2 = 20;
	// Entries a settings reply carries: 0 to 2.
	int settingsEntries = 2;
	// Status word bits besides the variant, cutter, RFID and faults (bit
	// 15: the power indicator), and the loaded label's remaining and
	// total counts, in reply bytes 16 to 19 (a model name of at most five
	// bytes leaves them free).
	uint32 statusBits = 0;
	int remaining = 0;
	int total = 0;
};

// Something the printer does wrong, once its trigger has been reached.
struct SimFault {
	enum class Kind {
		Busy,          // status replies carry the busy bit
		Working,       // status replies carry the working bit
		Error,         // status replies carry error code `value`
		Pause,         // status replies carry pause state `value`
		NotReady,      // ready and poll replies say not ready
		RejectHeader,  // the model-6 job header is refused
		RejectBand,    // a model-6 band is refused
		ForeignReply,  // a short-family band header, raw band or end of
		               // job is taken and answered with a reply of the
		               // family that echoes no command and says 1
		NoReply,       // the frame is taken, nothing comes back: the
		               // host's read runs into its time-out
		Unplug,        // the printer leaves the bus before the frame
		               // arrives, for good
		Hung,          // the frame is not taken and nothing comes back
		Garbage,       // the frame is not taken, line noise after the
		               // start byte comes back
		WrongStart,    // the reply starts with another byte than 0x66
		ShortReply,    // the reply is cut to its first 3 bytes
		Oversize,      // the reply announces 200 bytes and has them
		RejectUpgradeInfo, // the firmware information is refused
		RejectUpgradeEnd,  // the end of the firmware data is answered
		                   // with 1 in byte 4: model 6 refuses the image
		                   // so; the standard form's printer still
		                   // flashes it
		RejectSetting,     // a setting frame is answered with result 0
		SilentSetting,     // a settings query or setting frame is taken,
		                   // nothing comes back
	};
	Kind kind = Kind::NoReply;
	// Replies it applies to once triggered; -1 for ever.
	int count = 1;
	// Error code or pause state.
	int value = 0;
	// Triggers: bands received and requests answered so far.
	int afterBands = 0;
	int afterRequests = 0;
	// Firmware chunks received so far.
	int afterChunks = 0;
};

// A page as the printer rebuilt it from the frames.
struct SimPage {
	QByteArray rows; // lines × headBytes, unswapped, as the host prepared
	int lines = 0;
	int headBytes = 0;
	int density = 0;
	int labelType = 0;
	int cutOption = 0; // three bits
	int labelTotal = 0;
	int labelIndex = 0;
	int cutMode = 0; // model 6
	int copies = 0; // model 6
	QByteArray rfid; // the RFID block sent with it

	// The rows as a one-bit picture, set bits black.
	[[nodiscard]] QImage toImage() const;
};

class SimPrinter final {
public:
	explicit SimPrinter(SimPrinterConfig config = {});
	explicit SimPrinter(int model, int headVariant = 0, bool cutCapable = false);

	[[nodiscard]] const SimPrinterConfig &config() const {
		return _config;
	}
	[[nodiscard]] Ui::Platform::FrameFamily family() const {
		return _family;
	}
	[[nodiscard]] Ui::Platform::RasterParameters raster() const {
		return _raster;
	}

	// These three and setObserver may be called while the host talks to
	// the printer.
	void addFault(SimFault fault);
	void clearFaults();
	// The loaded label the status replies report from now on.
	void setLoadedLabel(const QByteArray &labelId, int remaining, int total);
	// Copies of frames() and log() taken between two exchanges, for
	// readers while the host talks to the printer.
	[[nodiscard]] std::vector<QByteArray> framesNow() const;
	[[nodiscard]] QStringList logNow() const;
	[[nodiscard]] int pagesNow() const;

	// Called with every frame before it is answered, on the thread that
	// sent it, while the bus holds the device: it must not touch the bus.
	void setObserver(std::function<void(const QByteArray &frame)> observer);

	// Takes one frame as the host wrote it and returns the reply, empty
	// when the printer stays silent.
	[[nodiscard]] QByteArray exchange(const QByteArray &frame);

	// What went wrong on the host's side: one line per broken rule.
	[[nodiscard]] const QStringList &violations() const {
		return _violations;
	}
	// One line per decoded frame.
	[[nodiscard]] const QStringList &log() const {
		return _log;
	}
	[[nodiscard]] const std::vector<SimPage> &pages() const {
		return _pages;
	}
	[[nodiscard]] int bandsReceived() const {
		return _bandsReceived;
	}
	// Any thread, while the host talks to the printer.
	[[nodiscard]] int requestsAnswered() const {
		const auto lock = std::lock_guard(_mutex);
		return _requests;
	}
	// An Unplug fault fired: the link that carries the printer drops it.
	[[nodiscard]] bool unplugged() const {
		return _unplugged;
	}
	[[nodiscard]] const std::vector<QByteArray> &frames() const {
		return _frames;
	}
	// The settings as the host last wrote them, by id 1 and 2.
	[[nodiscard]] uchar setting(int id) const;

	// The upgrade mode. The enter frame makes the printer restart into it:
	// the link that carries the printer takes the restart once, after the
	// enter frame's reply went out, and drops the printer off.
	[[nodiscard]] bool takeRestart();
	[[nodiscard]] bool inUpgradeMode() const {
		return _upgrade.active;
	}
	// The image as collected by chunk index, and what the information
	// frame announced.
	[[nodiscard]] const QByteArray &upgradeImage() const {
		return _upgrade.image;
	}
	[[nodiscard]] uchar upgradeChecksum() const {
		return _upgrade.checksum;
	}
	[[nodiscard]] uint32 upgradeSize() const {
		return _upgrade.size;
	}
	[[nodiscard]] int upgradeChunks() const {
		return _upgrade.chunks;
	}
	// The finish frame came after a complete image whose sum with the
	// announced checksum is 0.
	[[nodiscard]] bool upgradeFlashed() const {
		return _upgrade.flashed;
	}

	// A faithful 64-byte status reply with the printer's state.
	[[nodiscard]] QByteArray statusReply(uchar command);

private:
	struct PageInProgress {
		SimPage page;
		int bandsSeen = 0;
		int linesSeen = 0;
		// Bands still to come as the last band said.
		int lastRemaining = 0;
		int copiesLeft = 0;
	};

	[[nodiscard]] QByteArray handle(const QByteArray &frame);
	[[nodiscard]] QByteArray handleStandard(const QByteArray &frame);
	[[nodiscard]] QByteArray handleShort(const QByteArray &frame);
	[[nodiscard]] QByteArray handlePrefixed(const QByteArray &frame);

	[[nodiscard]] bool checkStandardForm(const QByteArray &frame);
	[[nodiscard]] bool checkSum(const uchar *data, int size, const char *what);

	[[nodiscard]] QByteArray standardBand(const QByteArray &frame);
	[[nodiscard]] QByteArray rfidFrame(const QByteArray &frame);
	[[nodiscard]] QByteArray jobHeader(const QByteArray &frame);
	[[nodiscard]] QByteArray prefixedBand(const QByteArray &frame);
	[[nodiscard]] QByteArray shortBandHeader(const QByteArray &frame);
	[[nodiscard]] QByteArray rawBand(const QByteArray &frame);
	[[nodiscard]] QByteArray endOfJob();

	// Decompresses a band into the page, checking its size: `lines`
	// when the frame says it, else (0) a whole number of lines the rows
	// tell; the band's lines, -1 for a band refused.
	[[nodiscard]] int placeCompressedBand(
		PageInProgress &page,
		const uchar *data,
		int size,
		int lines,
		uchar remaining,
		Ui::Platform::FrameFamily family);
	// A band fits what is left of the page and what the head takes.
	[[nodiscard]] bool checkBandHeight(const PageInProgress &page, int lines);
	// The bands-still-to-come byte of a band of `lines` counts down from
	// band to band and fits the lines left.
	[[nodiscard]] bool checkRemaining(
		const PageInProgress &page,
		int lines,
		uchar remaining,
		Ui::Platform::FrameFamily family);
	void finishPage(PageInProgress &page);
	[[nodiscard]] bool checkRfidBlock(const QByteArray &block);

	[[nodiscard]] QByteArray versionReply(uchar command, bool prefixed);
	[[nodiscard]] QByteArray settingsReply();
	[[nodiscard]] QByteArray shortReply(uchar command, uchar result, uchar extra = 0);
	// The answer to a frame of a short-family page.
	[[nodiscard]] QByteArray shortPageReply(uchar command);
	[[nodiscard]] QByteArray prefixedReply(uchar command, uchar result);
	[[nodiscard]] QByteArray pollReply();
	// The replies of the upgrade mode: the command and its result byte
	// 4, in the standard or (model 6) the upgrade reply layout.
	[[nodiscard]] QByteArray upgradeFrame(uchar command, const QByteArray &frame);
	[[nodiscard]] QByteArray upgradeReply(uchar command, uchar result);
	[[nodiscard]] bool upgradeImageComplete() const;

	// Whether a fault of this kind applies to the reply being made; it
	// counts one use when it does.
	[[nodiscard]] SimFault *activeFault(SimFault::Kind kind);
	[[nodiscard]] QByteArray spoil(QByteArray reply);
	[[nodiscard]] QByteArray garbage() const;

	void violation(const QString &text);

	// Held through every exchange and by the calls from other threads.
	mutable std::recursive_mutex _mutex;
	SimPrinterConfig _config;
	std::function<void(const QByteArray &frame)> _observer;
	Ui::Platform::FrameFamily _family = Ui::Platform::FrameFamily::Standard;
	Ui::Platform::RasterParameters _raster;
	std::vector<SimFault> _faults;
	QStringList _violations;
	QStringList _log;
	std::vector<QByteArray> _frames;
	std::vector<SimPage> _pages;
	std::optional<PageInProgress> _page;
	QByteArray _pendingRfid;
	int _pendingDensity = 0;
	std::optional<int> _shortBandStart;
	int _shortBandLines = 0;
	int _bandsReceived = 0;
	int _requests = 0;
	bool _unplugged = false;
	uchar _settings[3] = {};

	struct Upgrade {
		bool active = false;
		bool restartPending = false;
		bool announced = false;
		bool flashed = false;
		uchar checksum = 0;
		uint32 size = 0;
		int chunks = 0;
		int nextChunk = 0;
		QByteArray image;
	};
	Upgrade _upgrade;

};

// Pages as the editor renders them, for the printer tests and the
// benchmark: white; a label with text, bars and a grey box; a photograph
// whose smooth shades dither into noise, the worst case for compression.
enum class GeneratedPage {
	Blank,
	Typical,
	Photo,
};
[[nodiscard]] QImage Generate(GeneratedPage kind, int width, int height);

// The rows a printer should rebuild of a one-bit page at least as wide as
// the head: each line's first `headBytes` bytes.
[[nodiscard]] QByteArray ExpectedRows(const QImage &page, int headBytes);

// One prepared page as a host sends it.
struct PageJob {
	int model = Ui::Platform::PrinterModel1;
	const Ui::Platform::Raster *raster = nullptr;
	int bandLines = 0;
	int density = 0;
	int labelType = 0;
	int cutOption = 0;
	int labelTotal = 1;
	int labelIndex = 1;
	int copies = 1;
	QByteArray rfid;
	// The printer's status word, for the model-6 cutting mode.
	uint32 statusWord = 0;
};

// The frames of the page's job sequence in sending order, without the
// readiness exchanges around them; std::nullopt when a band cannot be
// framed.
[[nodiscard]] std::optional<std::vector<QByteArray>> FramesOfPage(
	const PageJob &job);

} // namespace Tests
