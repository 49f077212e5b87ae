/*
 * Plays a label printer at the level of frames: one request goes in, is checked against the
 * protocol, changes the simulated state and yields a reply, or empty bytes for silence. exchange()
 * is the entry; it holds the mutex throughout, applies injected faults and lets handle() choose
 * the parser for the printer's frame family. Bands collect in `_page` until finishPage() files the
 * finished page. Breaches of the protocol are collected as violations, and some of them still get
 * a normal reply. The free functions at the end draw test pages and build the rows and frames to
 * compare with.
 */
#include "support/sim_printer.h"

#include "Printer/printer_raster.h"

#include <lzo/lzo1x.h>

#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace Tests {
namespace {

using namespace Ui::Platform;

constexpr auto kStatusReplyLength = 64;
constexpr auto kOversizeLength = 200;
constexpr auto kGarbageLength = 12;

[[nodiscard]] const uchar *Data(const QByteArray &bytes) {
	return reinterpret_cast<const uchar*>(bytes.constData());
}

// Low byte first: bytes 40 01 read as 0x0140, or 320. The caller has to make sure that both bytes
// exist.
[[nodiscard]] int Word(const QByteArray &bytes, int offset) {
	return Data(bytes)[offset] | (Data(bytes)[offset + 1] << 8);
}

void PutWord(QByteArray &bytes, int offset, int value) {
	bytes[offset] = char(uchar(value & 0xFF));
	bytes[offset + 1] = char(uchar((value >> 8) & 0xFF));
}

// Text longer than its field is cut without a terminator; shorter text leaves the rest of the
// field as it was.
void PutText(QByteArray &bytes, int offset, int size, const QByteArray &text) {
	const auto length = std::min(int(text.size()), size);
	std::memcpy(bytes.data() + offset, text.constData(), length);
}

// Closes a reply with its checksum in its last byte.
[[nodiscard]] QByteArray Sealed(QByteArray reply) {
	// Sums everything but the last byte, so it has to be the last step, after the length and all
	// fields are set.
	reply[reply.size() - 1] = char(Checksum(Data(reply), int(reply.size()) - 1));
	return reply;
}

[[nodiscard]] QString Hex(uchar value) {
	return QString("%1").arg(value, 2, 16, QChar('0')).toUpper();
}

} // namespace

QImage SimPage::toImage() const {
	// A page whose rows fall short of its stated size gives a null image instead of reading past
	// the data.
	if (lines <= 0 || headBytes <= 0 || rows.size() < lines * headBytes) {
		return QImage();
	}
	// One bit is one dot, set for black, so 48 head bytes make 384 pixels.
	auto result = QImage(headBytes * 8, lines, QImage::Format_Mono);
	result.setColorTable({ qRgb(255, 255, 255), qRgb(0, 0, 0) });
	for (auto y = 0; y != lines; ++y) {
		// Copied line by line because QImage pads its lines to four bytes, while the rows here are
		// packed tightly.
		std::memcpy(
			result.scanLine(y),
			rows.constData() + y * headBytes,
			headBytes);
	}
	return result;
}

// A model and head variant without known raster parameters get default ones, so construction does
// not fail.
SimPrinter::SimPrinter(SimPrinterConfig config)
: _config(std::move(config))
, _family(FamilyOf(_config.model))
, _raster(RasterParametersFor(_config.model, _config.headVariant)
	.value_or(RasterParameters())) {
	// A static local runs the LZO set-up once for the process, before the first printer
	// decompresses anything.
	static const auto initialized = (lzo_init() == LZO_E_OK);
	Q_UNUSED(initialized);
	// The setting's id is the index, which leaves slot 0 unused.
	_settings[1] = _config.setting1;
	_settings[2] = _config.setting2;
}

// The lambda fills a whole configuration before the main constructor runs, since family and raster
// are derived from it there.
SimPrinter::SimPrinter(int model, int headVariant, bool cutCapable)
: SimPrinter([&] {
	auto config = SimPrinterConfig();
	config.model = model;
	config.headVariant = headVariant;
	config.cutCapable = cutCapable;
	return config;
}()) {
}

void SimPrinter::addFault(SimFault fault) {
	const auto lock = std::lock_guard(_mutex);
	_faults.push_back(fault);
}

void SimPrinter::clearFaults() {
	const auto lock = std::lock_guard(_mutex);
	_faults.clear();
}

void SimPrinter::setLoadedLabel(
		const QByteArray &labelId,
		int remaining,
		int total) {
	const auto lock = std::lock_guard(_mutex);
	_config.labelId = labelId;
	_config.remaining = remaining;
	_config.total = total;
}

std::vector<QByteArray> SimPrinter::framesNow() const {
	const auto lock = std::lock_guard(_mutex);
	return _frames;
}

QStringList SimPrinter::logNow() const {
	const auto lock = std::lock_guard(_mutex);
	return _log;
}

int SimPrinter::pagesNow() const {
	const auto lock = std::lock_guard(_mutex);
	return int(_pages.size());
}

uchar SimPrinter::setting(int id) const {
	// Other ids read as 0 and do not index the array.
	return (id == 1 || id == 2) ? _settings[id] : 0;
}

void SimPrinter::setObserver(
		std::function<void(const QByteArray &frame)> observer) {
	const auto lock = std::lock_guard(_mutex);
	_observer = std::move(observer);
}

// The order matters. The observer sees every frame, even those sent to an unplugged printer, while
// such frames are neither recorded nor counted. A hung or garbage answer is given without handling
// the frame, so the page stays as it was. The remaining reply faults come after handle(), so there
// the frame has taken effect although its answer is damaged or lost.
QByteArray SimPrinter::exchange(const QByteArray &frame) {
	const auto lock = std::lock_guard(_mutex);
	if (_observer) {
		_observer(frame);
	}
	// Being unplugged is remembered in a flag, so it lasts after the fault's own count is used up.
	if (!_unplugged && activeFault(SimFault::Kind::Unplug)) {
		_log.push_back("fault: unplugged");
		_unplugged = true;
	}
	if (_unplugged) {
		return QByteArray();
	}
	_frames.push_back(frame);
	auto reply = QByteArray();
	if (activeFault(SimFault::Kind::Hung)) {
		_log.push_back("fault: hung");
	} else if (activeFault(SimFault::Kind::Garbage)) {
		_log.push_back("fault: garbage");
		reply = garbage();
	} else {
		reply = spoil(handle(frame));
	}
	// Raised at the end, so a fault with afterRequests of 0 can hit the first frame and one with 3
	// lets three frames pass.
	++_requests;
	return reply;
}

QByteArray SimPrinter::garbage() const {
	// Noise of its own for every request, the same in every run, whose
	// length field claims more than any reply holds.
	auto seed = uint32(2654435761u * uint32(_requests + 1));
	auto result = QByteArray(1, char(kFrameStart));
	for (auto i = 1; i != kGarbageLength; ++i) {
		seed = seed * 1103515245u + 12345u;
		result.append(char(uchar(seed >> 16)));
	}
	// Reads as 255 where the length is one byte and as 65535 where it is two.
	result[1] = result[2] = char(0xFF);
	return result;
}

void SimPrinter::violation(const QString &text) {
	_violations.push_back(text);
	_log.push_back("violation: " + text);
}

// Finds the first fault of this kind that is due and uses up one of its occurrences, so it may be
// asked just once for each event; callers that need the answer twice store it. A negative count
// does not run out, and 0 means spent. With count 2 and afterRequests 1, one question per request
// makes the second and third requests fail. The pointer leads into the fault list and holds until
// that list changes.
SimFault *SimPrinter::activeFault(SimFault::Kind kind) {
	for (auto &fault : _faults) {
		if (fault.kind == kind
			&& fault.count != 0
			&& _bandsReceived >= fault.afterBands
			&& _upgrade.chunks >= fault.afterChunks
			&& _requests >= fault.afterRequests) {
			if (fault.count > 0) {
				--fault.count;
			}
			return &fault;
		}
	}
	return nullptr;
}

QByteArray SimPrinter::spoil(QByteArray reply) {
	// Silence has nothing to damage, so no fault is used up on it.
	if (reply.isEmpty()) {
		return reply;
	} else if (activeFault(SimFault::Kind::NoReply)) {
		_log.push_back("fault: no reply");
		return QByteArray();
	} else if (activeFault(SimFault::Kind::WrongStart)) {
		_log.push_back("fault: wrong start byte");
		// The checksum is not renewed after this change, nor after the cut to three bytes below.
		reply[0] = char(0x65);
	} else if (activeFault(SimFault::Kind::ShortReply)) {
		_log.push_back("fault: short reply");
		reply = reply.left(3);
	} else if (activeFault(SimFault::Kind::Oversize)) {
		_log.push_back("fault: 200 bytes announced");
		// Pads with zeros or cuts to exactly 200 bytes. The length field and checksum are then
		// rewritten to match, so the size is the sole oddity of the reply.
		reply = reply.leftJustified(kOversizeLength, '\0', true);
		if (_family == FrameFamily::Standard) {
			PutWord(reply, 1, kOversizeLength);
		} else {
			reply[1] = char(uchar(kOversizeLength));
		}
		reply = Sealed(reply);
	}
	return reply;
}

// Adds up modulo 256 with the checksum byte included, which has to bring the total to 0: 66 and 9A
// add up to 0x100, leaving 0.
bool SimPrinter::checkSum(const uchar *data, int size, const char *what) {
	auto sum = uchar(0);
	for (auto i = 0; i != size; ++i) {
		sum += data[i];
	}
	if (sum != 0) {
		violation(QString("%1: checksum leaves %2").arg(what).arg(sum));
		return false;
	}
	return true;
}

bool SimPrinter::checkStandardForm(const QByteArray &frame) {
	// Start byte, two length bytes, command and checksum are the least a standard frame can hold.
	if (frame.size() < 5) {
		violation(QString("standard frame of %1 bytes").arg(frame.size()));
		return false;
	} else if (Word(frame, 1) != frame.size()) {
		violation(QString("standard frame says %1 bytes, has %2"
			).arg(Word(frame, 1)).arg(frame.size()));
		return false;
	}
	return checkSum(Data(frame), int(frame.size()), "standard frame");
}

// Sorts a frame by family and leading bytes. The order of the tests matters, as the layouts keep
// length and command in different places and one byte can fit several of them.
QByteArray SimPrinter::handle(const QByteArray &frame) {
	if (frame.isEmpty()) {
		violation("empty frame");
		return QByteArray();
	}
	const auto data = Data(frame);
	if (_family == FrameFamily::Prefixed
		&& frame.size() >= 3
		&& data[0] != kFrameStart) {
		// The prefix counts the bytes after itself: a frame of 6 bytes travels as 8, led by 06 00.
		if (Word(frame, 0) != frame.size() - 2) {
			violation(QString("prefix says %1 bytes, frame has %2"
				).arg(Word(frame, 0)).arg(frame.size() - 2));
			return QByteArray();
		}
		return handlePrefixed(frame.mid(2));
	} else if (_family == FrameFamily::Prefixed
		&& frame.size() >= 3
		&& Word(frame, 0) == frame.size() - 2
		&& data[2] == kFrameStart) {
		// A prefix whose low byte happens to be 0x66.
		return handlePrefixed(frame.mid(2));
	} else if (data[0] != kFrameStart) {
		violation(QString("frame starts with %1").arg(Hex(data[0])));
		return QByteArray();
	} else if (_family != FrameFamily::Prefixed
		&& frame.size() >= 5
		&& Word(frame, 1) == frame.size()
		&& data[3] >= Command::UpgradeEnter
		&& data[3] <= Command::UpgradeFinish) {
		// Every family but model 6 upgrades in the standard form.
		return checkStandardForm(frame)
			? upgradeFrame(data[3], frame.mid(4, frame.size() - 5))
			: QByteArray();
	} else if (_family == FrameFamily::Short
		&& frame.size() >= 2
		&& data[1] == Command::RawBand) {
		// A raw band has its command in byte 1, where other short frames have their length, so it
		// is picked out before them.
		return rawBand(frame);
	} else if (_family == FrameFamily::Short
		&& frame.size() >= 4
		&& data[2] != 0) {
		// Byte 2 is the command of a short frame but the high length byte of a standard one. A
		// standard frame under 256 bytes has 0 there and falls through to handleStandard().
		return handleShort(frame);
	}
	return handleStandard(frame);
}

// Takes the command from byte 3 and its arguments from byte 4 on. A breach that leaves the meaning
// clear is noted and the frame still answered; a wrong size or family ends in silence.
QByteArray SimPrinter::handleStandard(const QByteArray &frame) {
	if (!checkStandardForm(frame)) {
		return QByteArray();
	}
	const auto data = Data(frame);
	const auto command = data[3];
	// Both helpers report the breach as well as test for it, so in a chain of conditions the first
	// failure ends the tests and the reports.
	const auto sizeIs = [&](int size) {
		if (frame.size() != size) {
			violation(QString("command %1 in %2 bytes, not %3"
				).arg(Hex(command)).arg(frame.size()).arg(size));
			return false;
		}
		return true;
	};
	const auto onlyFor = [&](FrameFamily family) {
		if (_family != family) {
			violation(QString("command %1 sent to a printer of another family"
				).arg(Hex(command)));
			return false;
		}
		return true;
	};
	switch (command) {
	case Command::Status:
		if (!onlyFor(FrameFamily::Standard) || !sizeIs(6)) {
			return QByteArray();
		}
		// A nonzero argument makes it a control command, which is logged as such but changes
		// nothing here and gets the same status reply.
		_log.push_back(data[4]
			? QString("control %1").arg(data[4])
			: QString("status"));
		return statusReply(command);
	case Command::Version:
		if (_family == FrameFamily::Prefixed || !sizeIs(5)) {
			violation("standard version query to a prefixed printer");
			return QByteArray();
		} else if (!GetsVersionQuery(_config.model)) {
			// Noted, yet answered all the same, unlike the settings query below, which gets
			// silence from a model that has none.
			violation("version query to a printer that gets none");
		}
		_log.push_back("version");
		return versionReply(command, false);
	case Command::SettingsQuery:
		if (!sizeIs(6)) {
			return QByteArray();
		} else if (!GetsSettingsQuery(_config.model)) {
			violation("settings query to a printer that gets none");
			return QByteArray();
		} else if (data[4] != 0xFF) {
			violation("settings query without FF");
		}
		_log.push_back("settings query");
		if (activeFault(SimFault::Kind::SilentSetting)) {
			_log.push_back("fault: settings query unanswered");
			return QByteArray();
		}
		return settingsReply();
	case Command::SettingsSet:
	case Command::SettingsAction: {
		// Byte 4 is the setting's id, byte 5 a fixed 1 and byte 6 the value.
		if (!sizeIs(8)) {
			return QByteArray();
		} else if (data[5] != 1) {
			violation("settings set without its 01");
		}
		_log.push_back(QString("settings %1 %2 %3"
			).arg(Hex(command)).arg(data[4]).arg(data[6]));
		if (activeFault(SimFault::Kind::SilentSetting)) {
			_log.push_back("fault: setting unanswered");
			return QByteArray();
		}
		const auto rejected = (activeFault(SimFault::Kind::RejectSetting)
			!= nullptr);
		if (rejected) {
			_log.push_back("fault: setting refused");
		} else if (command == Command::SettingsSet
			&& (data[4] == 1 || data[4] == 2)) {
			// Stored just for ids 1 and 2 and when not refused; an action or another id is
			// acknowledged without changing anything.
			_settings[data[4]] = data[6];
		}
		auto reply = QByteArray(6, '\0');
		reply[0] = char(kFrameStart);
		PutWord(reply, 1, 6);
		reply[3] = char(command);
		// Here 1 means accepted and 0 refused, the reverse of the short and prefixed replies,
		// where 0 is success.
		reply[4] = rejected ? 0 : 1;
		return Sealed(reply);
	}
	case Command::Rfid:
		return onlyFor(FrameFamily::Standard) ? rfidFrame(frame) : QByteArray();
	case Command::Band:
		return onlyFor(FrameFamily::Standard) ? standardBand(frame) : QByteArray();
	}
	violation(QString("unknown standard command %1").arg(Hex(command)));
	return QByteArray();
}

// Short frames have a one-byte length in byte 1 that counts the whole frame, the command in byte 2
// and the checksum at the end.
QByteArray SimPrinter::handleShort(const QByteArray &frame) {
	const auto data = Data(frame);
	if (data[1] != frame.size()) {
		violation(QString("short frame says %1 bytes, has %2"
			).arg(data[1]).arg(frame.size()));
		return QByteArray();
	} else if (!checkSum(data, int(frame.size()), "short frame")) {
		return QByteArray();
	}
	const auto command = data[2];
	const auto sizeIs = [&](int size) {
		if (frame.size() != size) {
			violation(QString("short command %1 in %2 bytes"
				).arg(Hex(command)).arg(frame.size()));
			return false;
		}
		return true;
	};
	switch (command) {
	case Command::Heartbeat:
		if (!sizeIs(5)) {
			return QByteArray();
		}
		_log.push_back("heartbeat");
		return shortReply(command, 0x55);
	case Command::Ready: {
		if (!sizeIs(4)) {
			return QByteArray();
		}
		// Asked once and kept, because each question uses up an occurrence and both log and reply
		// need the same answer.
		const auto notReady = activeFault(SimFault::Kind::NotReady);
		_log.push_back(notReady ? "ready query: not ready" : "ready query");
		return shortReply(
			command,
			notReady ? 1 : 0,
			uchar(_config.headVariant));
	}
	case Command::Density:
		if (!sizeIs(5)) {
			return QByteArray();
		}
		// Held back until a page exists: the band header copies it into a new page, and the end of
		// the job copies it again.
		_pendingDensity = data[3];
		_log.push_back(QString("density %1").arg(data[3]));
		return shortReply(command, 0);
	case Command::BandHeader:
		return sizeIs(10) ? shortBandHeader(frame) : QByteArray();
	case Command::EndOfJob:
		if (!sizeIs(9)) {
			return QByteArray();
		} else if (frame.mid(3, 5) != QByteArray::fromHex("0100010001")) {
			violation("end of job with other bytes");
		}
		return endOfJob();
	}
	violation(QString("unknown short command %1").arg(Hex(command)));
	return QByteArray();
}

// Gets the frame with its two-byte prefix already removed: start byte, command in byte 1, length
// in bytes 2 and 3, payload from byte 4, checksum last.
QByteArray SimPrinter::handlePrefixed(const QByteArray &frame) {
	const auto data = Data(frame);
	if (frame.size() < 5 || data[0] != kFrameStart) {
		violation("prefixed frame without its start byte");
		return QByteArray();
	} else if (Word(frame, 2) != frame.size()) {
		violation(QString("prefixed frame says %1 bytes, has %2"
			).arg(Word(frame, 2)).arg(frame.size()));
		return QByteArray();
	} else if (!checkSum(data, int(frame.size()), "prefixed frame")) {
		return QByteArray();
	} else if (_family != FrameFamily::Prefixed) {
		violation("prefixed frame sent to a printer of another family");
		return QByteArray();
	}
	const auto command = data[1];
	switch (command) {
	case Command::Poll:
		if (frame.size() != 6) {
			violation("poll of another size");
			return QByteArray();
		}
		return pollReply();
	case Command::PrefixedVersion:
		if (frame.size() != 6) {
			violation("version query of another size");
			return QByteArray();
		}
		_log.push_back("version");
		return versionReply(command, true);
	case Command::JobHeader:
		return jobHeader(frame);
	case Command::PrefixedBand:
		return prefixedBand(frame);
	case Command::UpgradeEnter:
	case Command::UpgradeInfo:
	case Command::UpgradeData:
	case Command::UpgradeEnd:
	case Command::UpgradeFinish:
		// Takes off the four leading bytes and the checksum, which leaves the same payload as the
		// standard form does.
		return upgradeFrame(command, frame.mid(4, frame.size() - 5));
	}
	violation(QString("unknown prefixed command %1").arg(Hex(command)));
	return QByteArray();
}

// Builds the reply to status queries, RFID frames and standard bands alike. Each of them therefore
// uses up an occurrence of the Error, Busy, Working and Pause faults that are due, not just an
// explicit query.
QByteArray SimPrinter::statusReply(uchar command) {
	// The head variant fills bits 16 to 18, so variant 2 adds 0x20000. Cutting is bit 19, RFID bit
	// 22, an error code the low six bits, busy bit 6 and working bit 7.
	auto status = (uint32(_config.headVariant & 7) << 16)
		| _config.statusBits;
	if (_config.cutCapable) {
		status |= (uint32(1) << 19);
	}
	if (_config.rfidCapable) {
		status |= (uint32(1) << 22);
	}
	auto pause = 0;
	if (const auto fault = activeFault(SimFault::Kind::Error)) {
		status |= uint32(fault->value & 0x3F);
	}
	if (activeFault(SimFault::Kind::Busy)) {
		status |= (uint32(1) << 6);
	}
	if (activeFault(SimFault::Kind::Working)) {
		status |= (uint32(1) << 7);
	}
	if (const auto fault = activeFault(SimFault::Kind::Pause)) {
		pause = fault->value & 3;
	}
	auto reply = QByteArray(kStatusReplyLength, '\0');
	reply[0] = char(kFrameStart);
	PutWord(reply, 1, kStatusReplyLength);
	reply[3] = char(command);
	for (auto i = 0; i != 4; ++i) {
		reply[4 + i] = char(uchar(status >> (8 * i)));
	}
	PutText(reply, 10, 9, _config.name);
	// These bytes overlap the end of the name field, which covers 10 to 18. Written after the
	// name, the counts win and leave it six characters; with both at 0 the name keeps all nine.
	if (_config.remaining || _config.total) {
		reply[16] = char(uchar(_config.remaining));
		reply[17] = char(uchar(_config.remaining >> 8));
		reply[18] = char(uchar(_config.total));
		reply[19] = char(uchar(_config.total >> 8));
	}
	PutText(reply, 20, 15, _config.labelId);
	// Two bits at positions 5 and 6: a pause value of 3 becomes 0x60.
	reply[35] = char(uchar(pause << 5));
	reply[36] = char(uchar(_config.firmwareMajor));
	reply[37] = char(uchar(_config.firmwareMinor));
	PutText(reply, 45, 12, _config.labelIdExt);
	return Sealed(reply);
}

// Lists hardware version, firmware version and serial number, each closed by a zero byte. The
// prefixed form has a one-byte length in byte 1 and the command in byte 2; the standard form has a
// two-byte length and the command in byte 3.
QByteArray SimPrinter::versionReply(uchar command, bool prefixed) {
	auto reply = QByteArray(4, '\0');
	reply[0] = char(kFrameStart);
	reply[prefixed ? 2 : 3] = char(command);
	// The new version shows up only after an upgrade that ended with a complete image, and only if
	// the configuration names one.
	const auto firmware = (_upgrade.flashed
		&& !_config.flashedFirmwareVersion.isEmpty())
		? _config.flashedFirmwareVersion
		: _config.firmwareVersion;
	for (const auto &text : {
			_config.hardwareVersion,
			firmware,
			_config.serialNumber }) {
		reply.append(text);
		reply.append('\0');
	}
	// Makes room for the checksum and has to be there before the length is taken. Texts of 3, 3
	// and 2 characters give 4 + 4 + 4 + 3 + 1 = 16 bytes.
	reply.append('\0');
	if (prefixed) {
		reply[1] = char(uchar(reply.size()));
	} else {
		PutWord(reply, 1, int(reply.size()));
	}
	return Sealed(reply);
}

// Each entry takes three bytes: id, a zero and the value. Two entries fill bytes 4 to 9 and make a
// reply of 11 bytes; none makes 5.
QByteArray SimPrinter::settingsReply() {
	const auto entries = std::clamp(_config.settingsEntries, 0, 2);
	auto reply = QByteArray(5 + 3 * entries, '\0');
	reply[0] = char(kFrameStart);
	PutWord(reply, 1, int(reply.size()));
	reply[3] = char(Command::SettingsQuery);
	for (auto i = 0; i != entries; ++i) {
		reply[4 + 3 * i] = char(uchar(i + 1));
		reply[6 + 3 * i] = char(_settings[i + 1]);
	}
	return Sealed(reply);
}

QByteArray SimPrinter::shortReply(uchar command, uchar result, uchar extra) {
	auto reply = QByteArray(6, '\0');
	reply[0] = char(kFrameStart);
	reply[1] = char(uchar(reply.size()));
	reply[2] = char(command);
	reply[3] = char(result);
	reply[4] = char(extra);
	return Sealed(reply);
}

// Replies of this family carry no two-byte prefix, and their length is a single byte, unlike the
// requests.
QByteArray SimPrinter::prefixedReply(uchar command, uchar result) {
	auto reply = QByteArray(5, '\0');
	reply[0] = char(kFrameStart);
	reply[1] = char(uchar(reply.size()));
	reply[2] = char(command);
	reply[3] = char(result);
	return Sealed(reply);
}

// Reading the flag clears it, so one entry into the upgrade mode causes one restart. The Bluetooth
// socket asks after sending a reply and then drops the link.
bool SimPrinter::takeRestart() {
	return std::exchange(_upgrade.restartPending, false);
}

// The two forms hold the same six bytes but swap the places of command and length.
QByteArray SimPrinter::upgradeReply(uchar command, uchar result) {
	auto reply = QByteArray(6, '\0');
	reply[0] = char(kFrameStart);
	if (_family == FrameFamily::Prefixed) {
		reply[1] = char(command);
		PutWord(reply, 2, int(reply.size()));
	} else {
		PutWord(reply, 1, int(reply.size()));
		reply[3] = char(command);
	}
	reply[4] = char(result);
	return Sealed(reply);
}

// The announced checksum and all image bytes have to add up to 0 modulo 256: an image of 01 02 03
// needs FA. The image must also have the announced size, and without an announcement it does not
// count as complete.
bool SimPrinter::upgradeImageComplete() const {
	auto sum = _upgrade.checksum;
	for (const auto byte : _upgrade.image) {
		sum += uchar(byte);
	}
	return _upgrade.announced
		&& uint32(_upgrade.image.size()) == _upgrade.size
		&& sum == 0;
}

// Runs the upgrade as a sequence: enter, information, numbered chunks, end of data, finish.
// Anything but enter is a violation outside the mode. Payloads arrive without head and checksum,
// so both frame forms share this code.
QByteArray SimPrinter::upgradeFrame(uchar command, const QByteArray &payload) {
	const auto bytes = Data(payload);
	if (command == Command::UpgradeEnter) {
		if (payload != QByteArray(1, '\0')) {
			violation("enter upgrade mode with other bytes");
			return QByteArray();
		}
		_log.push_back("upgrade: enter");
		// Entering again starts from nothing, so it also forgets an earlier flashed image and the
		// chunk count that faults look at.
		_upgrade = Upgrade();
		_upgrade.active = _upgrade.restartPending = true;
		return upgradeReply(command, 0);
	} else if (!_upgrade.active) {
		violation(QString("upgrade command %1 outside the upgrade mode"
			).arg(Hex(command)));
		return QByteArray();
	}
	switch (command) {
	case Command::UpgradeInfo: {
		if (payload.size() != 7 || bytes[0] != 1 || bytes[2] != 0) {
			violation("firmware information of another layout");
			return QByteArray();
		} else if (activeFault(SimFault::Kind::RejectUpgradeInfo)) {
			_log.push_back("upgrade: information refused");
			// For the information command 0 is a refusal and 1 an acceptance.
			return upgradeReply(command, 0);
		}
		_upgrade.announced = true;
		_upgrade.checksum = bytes[1];
		// Four bytes, lowest first: 00 10 00 00 means 4096.
		_upgrade.size = uint32(bytes[3])
			| (uint32(bytes[4]) << 8)
			| (uint32(bytes[5]) << 16)
			| (uint32(bytes[6]) << 24);
		_upgrade.image.clear();
		_upgrade.nextChunk = 0;
		_log.push_back(QString("upgrade: %1 bytes").arg(_upgrade.size));
		return upgradeReply(command, 1);
	}
	case Command::UpgradeData: {
		// A payload too short for an index gives -1, which cannot match the chunk that is due.
		const auto index = (payload.size() >= 2) ? Word(payload, 0) : -1;
		const auto chunk = payload.mid(2);
		if (!_upgrade.announced) {
			violation("firmware data before its information");
			return QByteArray();
		} else if (index != _upgrade.nextChunk) {
			violation(QString("firmware chunk %1 where %2 was due"
				).arg(index).arg(_upgrade.nextChunk));
			// A chunk out of turn gets silence and leaves the counter alone, so the sender can
			// still go on with the one that was due.
			return QByteArray();
		} else if (chunk.isEmpty() || chunk.size() > kFirmwareChunkSize) {
			violation(QString("firmware chunk of %1 bytes").arg(chunk.size()));
			return QByteArray();
		} else if (chunk.size() < kFirmwareChunkSize
			&& qint64(_upgrade.image.size()) + chunk.size() != _upgrade.size) {
			// Noted but still stored. A short chunk is right only when it brings the image to
			// exactly the announced size.
			violation("a short firmware chunk before the last");
		}
		_upgrade.image.append(chunk);
		++_upgrade.nextChunk;
		// Unlike nextChunk, this count does not start over with new firmware information; it is
		// what afterChunks of a fault is compared with.
		++_upgrade.chunks;
		_log.push_back(QString("upgrade: chunk %1").arg(index));
		return upgradeReply(command, 0);
	}
	case Command::UpgradeEnd: {
		// A complete image is answered 0, a wrong or refused one 1. The mode stays on either way,
		// so the finish command is still accepted.
		const auto complete = upgradeImageComplete();
		if (!complete) {
			violation("end of firmware data with a wrong image");
		}
		const auto refused = activeFault(SimFault::Kind::RejectUpgradeEnd);
		if (refused && _family != FrameFamily::Prefixed) {
			_log.push_back("upgrade: end answered 1");
			return upgradeReply(command, 1);
		}
		_log.push_back(refused ? "upgrade: end refused" : "upgrade: end");
		return upgradeReply(command, (complete && !refused) ? 0 : 1);
	}
	case Command::UpgradeFinish:
		// The image is checked again here, and the finish is acknowledged with 0 even when it is
		// not complete; a later version query tells the difference.
		_upgrade.flashed = upgradeImageComplete();
		_upgrade.active = false;
		_log.push_back("upgrade: finish");
		return upgradeReply(command, 0);
	}
	return QByteArray();
}

QByteArray SimPrinter::pollReply() {
	const auto notReady = activeFault(SimFault::Kind::NotReady);
	_log.push_back(notReady ? "poll: not ready" : "poll");
	auto reply = QByteArray(16, '\0');
	reply[0] = char(kFrameStart);
	reply[1] = char(uchar(reply.size()));
	reply[2] = char(Command::Poll);
	// Both state bytes are FF when ready and 00 when not.
	reply[3] = reply[4] = char(notReady ? 0x00 : 0xFF);
	reply[12] = char(uchar(_config.pollFlags | (_config.cutCapable ? 4 : 0)));
	reply[14] = char(uchar(_config.headVariant));
	return Sealed(reply);
}

// Walks over entries of tag, length and content. Tags 1 and 3 are allowed, in rising order, so
// each appears at most once, and contents have an even length. The block 01 02 AA BB 03 02 CC DD
// moves the position from 0 to 4 to 8 and passes, as does an empty block.
bool SimPrinter::checkRfidBlock(const QByteArray &block) {
	auto position = 0;
	auto lastTag = 0;
	while (position < block.size()) {
		const auto tag = Data(block)[position];
		if (position + 2 > block.size()) {
			violation("RFID block cut inside an entry head");
			return false;
		}
		const auto length = Data(block)[position + 1];
		if ((tag != 1 && tag != 3) || tag <= lastTag) {
			violation(QString("RFID entry with tag %1 after %2"
				).arg(tag).arg(lastTag));
			return false;
		} else if (length % 2) {
			violation("RFID entry of odd length");
			return false;
		} else if (position + 2 + length > block.size()) {
			violation("RFID entry longer than its block");
			return false;
		}
		lastTag = tag;
		position += 2 + length;
	}
	return true;
}

// A well-formed block waits for the next page to pick it up; a malformed one leaves the block
// already waiting in place. The status reply is the same in both cases.
QByteArray SimPrinter::rfidFrame(const QByteArray &frame) {
	const auto block = frame.mid(4, frame.size() - 5);
	if (block.isEmpty() || block.size() > 128) {
		violation(QString("RFID block of %1 bytes").arg(block.size()));
	}
	_log.push_back(QString("rfid %1 bytes").arg(block.size()));
	if (checkRfidBlock(block)) {
		_pendingRfid = block;
	}
	return statusReply(Command::Rfid);
}

// Unpacks one band, checks it and copies it into the page. Returns the number of lines placed, or
// -1 with the page unchanged. A positive `lines` has to match the unpacked size exactly; with 0,
// as in prefixed bands, the height follows from that size.
int SimPrinter::placeCompressedBand(
		PageInProgress &page,
		const uchar *data,
		int size,
		int lines,
		uchar remaining,
		Ui::Platform::FrameFamily family) {
	const auto left = page.page.lines - page.linesSeen;
	// The band's own height, or (prefixed family) at most what the head
	// takes at once: the rows tell.
	const auto most = (lines > 0)
		? lines
		: std::min(left, std::max(_raster.bandLines, 1));
	const auto capacity = most * _raster.headBytes;
	// The spare byte lets output that is one byte too long unpack and fail the size checks below;
	// anything longer ends as an overrun. For 240 lines of 48 bytes the buffer has 11521 bytes.
	auto rows = QByteArray(capacity + 1, '\0');
	auto written = lzo_uint(rows.size());
	const auto result = lzo1x_decompress_safe(
		data,
		lzo_uint(size),
		reinterpret_cast<uchar*>(rows.data()),
		&written,
		nullptr);
	if (result != LZO_E_OK && result != LZO_E_OUTPUT_OVERRUN) {
		violation(QString("band does not decompress (%1)").arg(result));
		return -1;
	} else if (result == LZO_E_OUTPUT_OVERRUN) {
		violation(QString("band %1 holds more than %2 bytes"
			).arg(page.bandsSeen + 1).arg(capacity));
		return -1;
	} else if (lines > 0 && int(written) != capacity) {
		violation(QString("band of %1 lines holds %2 bytes, not %3"
			).arg(lines).arg(qulonglong(written)).arg(capacity));
		return -1;
	} else if (!written || written % lzo_uint(_raster.headBytes)) {
		violation(QString("band of %1 bytes is no whole number of lines"
			).arg(qulonglong(written)));
		return -1;
	}
	const auto height = int(written) / _raster.headBytes;
	// Both checks come before the copy. The height check is what keeps the copy inside the page's
	// rows, as they were allocated for the page's full number of lines.
	if (!checkBandHeight(page, height)
		|| !checkRemaining(page, height, remaining, family)) {
		return -1;
	}
	const auto bytes = int(written);
	rows.resize(bytes);
	// Done after trimming to the bytes written, so the unused tail of the buffer takes no part in
	// the swap.
	if (SwapsRasterWords(_config.model)) {
		SwapRasterWords(reinterpret_cast<uchar*>(rows.data()), rows.size());
	}
	const auto offset = page.linesSeen * _raster.headBytes;
	std::memcpy(page.page.rows.data() + offset, rows.constData(), bytes);
	// Changed only after a successful copy, so a rejected band can be sent again with the same
	// count of bands to come.
	page.linesSeen += height;
	page.lastRemaining = remaining;
	++page.bandsSeen;
	++_bandsReceived;
	return height;
}

bool SimPrinter::checkBandHeight(const PageInProgress &page, int lines) {
	const auto left = page.page.lines - page.linesSeen;
	if (lines < 1 || lines > left) {
		violation(QString("band %1 of %2 lines with %3 left of the page"
			).arg(page.bandsSeen + 1).arg(lines).arg(left));
		// A raster limit of 0 or less, tested next, means that the head sets no limit of its own.
		return false;
	} else if (_raster.bandLines > 0 && lines > _raster.bandLines) {
		violation(QString("band %1 of %2 lines, the head takes %3"
			).arg(page.bandsSeen + 1).arg(lines).arg(_raster.bandLines));
		return false;
	}
	return true;
}

// Tests the count of bands to come in two ways: against the count of the band before, and against
// the number of lines that will be left after this one.
bool SimPrinter::checkRemaining(
		const PageInProgress &page,
		int lines,
		uchar remaining,
		Ui::Platform::FrameFamily family) {
	// Bands still to come count down by one to 0 on the last band; the
	// standard family holds at 255 while more are to come, the prefixed
	// one wraps its low byte.
	auto expected = std::optional<int>();
	if (page.bandsSeen > 0) {
		const auto last = page.lastRemaining;
		if (family == FrameFamily::Prefixed) {
			// Adding 255 and masking counts down with a wrap: 5 is followed by 4, and 0 by 255.
			expected = (last + 255) & 0xFF;
		} else if (last < 255) {
			expected = last - 1;
		} else if (remaining != 255 && remaining != 254) {
			// After 255 both 255 and 254 are right, since 255 may stand for more bands than a byte
			// can tell.
			expected = 254;
		}
	}
	if (expected && remaining != *expected) {
		violation(QString("band %1 says %2 to come, not %3"
			).arg(page.bandsSeen + 1).arg(remaining).arg(*expected));
		return false;
	}
	// What is left after this band takes at least one line a band and
	// at most what the head takes at once.
	const auto left = page.page.lines - page.linesSeen - lines;
	// Rounded up: 500 lines at 240 a band need 3 more bands. Without a limit a single band could
	// take all that is left.
	const auto fewest = (_raster.bandLines > 0)
		? (left + _raster.bandLines - 1) / _raster.bandLines
		: (left > 0 ? 1 : 0);
	// The fewest bands the byte can stand for from there.
	auto count = int(remaining);
	// The prefixed byte is the low part of a larger number: with at least 300 bands needed, a byte
	// of 50 is read as 306. In the standard family 255 means 255 or more and is raised to the need
	// instead.
	if (family == FrameFamily::Prefixed) {
		while (count < fewest) {
			count += 256;
		}
	} else if (remaining == 255) {
		count = std::max(count, fewest);
	}
	if (count < fewest || count > left) {
		violation(QString("band %1 says %2 to come, %3 lines are left"
			).arg(page.bandsSeen + 1).arg(remaining).arg(left));
		return false;
	}
	return true;
}

// Files the page even when it is short or its countdown is wrong, so a test can look at it next to
// the violation.
void SimPrinter::finishPage(PageInProgress &page) {
	if (page.linesSeen != page.page.lines) {
		violation(QString("page of %1 lines ended after %2"
			).arg(page.page.lines).arg(page.linesSeen));
	} else if (page.bandsSeen > 0 && page.lastRemaining != 0) {
		violation(QString("the page's last band says %1 to come"
			).arg(page.lastRemaining));
	}
	_log.push_back(QString("page %1 of %2 done, %3 lines"
		).arg(page.page.labelIndex).arg(page.page.labelTotal).arg(page.page.lines));
	// A copy, because a prefixed job with copies left goes on using the same page. Callers reset
	// `_page` themselves.
	_pages.push_back(page.page);
}

// Every standard band repeats the page's header, so the first accepted one opens the page and
// later ones are compared with it. The reply is a plain status: whether a band was placed shows in
// the violations, not in the answer.
QByteArray SimPrinter::standardBand(const QByteArray &frame) {
	const auto data = Data(frame);
	if (frame.size() < 18) {
		violation("band frame without its header");
		return QByteArray();
	}
	const auto flags = Word(frame, 4);
	const auto labelTotal = Word(frame, 6);
	const auto labelIndex = Word(frame, 8);
	const auto pageLines = Word(frame, 11);
	const auto bandLines = Word(frame, 13);
	const auto remaining = int(data[15]);
	if (data[10] != 1 || data[16] != 0) {
		violation("band header with other fixed bytes");
	}
	if (flags & 0xF800) {
		violation(QString("band flags %1 use bits 11 to 15").arg(flags));
	}
	// Built before the band is looked at. If it says busy, the band is dropped without a trace in
	// the page and has to be sent again.
	const auto reply = statusReply(Command::Band);
	if (DeviceInfo::FromReply(Data(reply), int(reply.size())).busy()) {
		_log.push_back("band refused: busy");
		return reply;
	}
	if (!_page) {
		auto page = PageInProgress();
		page.page.lines = pageLines;
		page.page.headBytes = _raster.headBytes;
		page.page.rows = QByteArray(pageLines * _raster.headBytes, '\0');
		// Bits 0 to 4 hold the density, 5 to 7 the label type and 8 to 10 the cut option: flags of
		// 552 mean density 8, type 1 and cut option 2.
		page.page.density = flags & 0x1F;
		page.page.labelType = (flags >> 5) & 7;
		page.page.cutOption = (flags >> 8) & 7;
		page.page.labelTotal = labelTotal;
		page.page.labelIndex = labelIndex;
		// Taken out of the waiting slot, so the next page does not inherit this label's RFID data.
		page.page.rfid = std::exchange(_pendingRfid, QByteArray());
		_page = std::move(page);
	}
	auto &page = *_page;
	const auto index = page.bandsSeen;
	_log.push_back(QString("band %1/%2 lines %3 remaining %4"
		).arg(index + 1).arg(index + 1 + remaining).arg(bandLines).arg(remaining));
	const auto same = (pageLines == page.page.lines)
		&& (labelTotal == page.page.labelTotal)
		&& (labelIndex == page.page.labelIndex)
		&& (flags == (page.page.density
			| (page.page.labelType << 5)
			| (page.page.cutOption << 8)));
	if (!same) {
		violation(QString("band %1 changes the page's header").arg(index + 1));
	}
	// The height is checked here first because placeCompressedBand() reads a height of 0 as not
	// stated and would accept such a band.
	if (checkBandHeight(page, bandLines)
		&& placeCompressedBand(
			page,
			data + kBandHeaderSize,
			int(frame.size()) - kBandHeaderSize - 1,
			bandLines,
			uchar(remaining),
			FrameFamily::Standard) > 0
		&& page.linesSeen == page.page.lines) {
		finishPage(page);
		_page.reset();
	}
	return reply;
}

QByteArray SimPrinter::jobHeader(const QByteArray &frame) {
	const auto data = Data(frame);
	// Byte 24 is the length of the RFID block that follows; 25 head bytes and the checksum make up
	// the other 26.
	if (frame.size() < 26 || frame.size() != 26 + data[24]) {
		violation(QString("job header of %1 bytes").arg(frame.size()));
		return QByteArray();
	}
	if (data[5] > 1 || Word(frame, 6) != 16) {
		violation("job header with other fixed bytes");
	}
	for (auto i = 17; i != 24; ++i) {
		if (data[i]) {
			violation("job header with reserved bytes set");
			break;
		}
	}
	const auto cutMode = int(data[16]);
	if (cutMode && !_config.cutCapable) {
		violation("cutting mode for a printer that cannot cut");
	}
	const auto rfid = frame.mid(25, data[24]);
	if (!rfid.isEmpty()) {
		// Called for the violations it records; the block is kept with the page whatever the
		// outcome.
		Q_UNUSED(checkRfidBlock(rfid));
	}
	if (_page) {
		violation("job header while a page is incomplete");
	}
	if (activeFault(SimFault::Kind::RejectHeader)) {
		_log.push_back("job header refused");
		// Refused before a page is made, so a page already open stays open.
		return prefixedReply(Command::JobHeader, 1);
	}
	auto page = PageInProgress();
	page.page.lines = Word(frame, 8);
	page.page.copies = Word(frame, 10);
	page.page.labelTotal = Word(frame, 12);
	page.page.labelIndex = Word(frame, 14);
	page.page.density = data[4];
	page.page.cutMode = cutMode;
	page.page.headBytes = _raster.headBytes;
	page.page.rows = QByteArray(page.page.lines * _raster.headBytes, '\0');
	page.page.rfid = rfid;
	page.copiesLeft = page.page.copies;
	_log.push_back(QString("job header lines %1 copies %2"
		).arg(page.page.lines).arg(page.page.copies));
	// With 0 copies the header is accepted but opens no page, and a band sent after it counts as
	// one without a header.
	if (page.copiesLeft > 0) {
		_page = std::move(page);
	}
	return prefixedReply(Command::JobHeader, 0);
}

// Needs a page opened by a job header, as the band itself states just the count of bands to come.
// An accepted frame is answered 0 even if its content fails the checks, which then shows in the
// violations.
QByteArray SimPrinter::prefixedBand(const QByteArray &frame) {
	const auto data = Data(frame);
	if (frame.size() < 6) {
		violation("band without its header");
		return QByteArray();
	} else if (!_page) {
		violation("band without a job header");
		return QByteArray();
	}
	if (activeFault(SimFault::Kind::RejectBand)) {
		_log.push_back("band refused");
		return prefixedReply(Command::PrefixedBand, 1);
	}
	auto &page = *_page;
	const auto index = page.bandsSeen;
	const auto remaining = data[4];
	_log.push_back(QString("band %1/%2 remaining %3"
		).arg(index + 1).arg(index + 1 + remaining).arg(remaining));
	if (placeCompressedBand(
			page,
			data + 5,
			int(frame.size()) - 6,
			0,
			remaining,
			FrameFamily::Prefixed) > 0
		&& page.linesSeen == page.page.lines) {
		finishPage(page);
		if (--page.copiesLeft > 0) {
			// Each copy is sent in full after one job header. With 2 copies the first pass files a
			// page and starts over with empty rows, the second files another and closes the job. A
			// band count of 0 also keeps the countdown from being compared with the last copy's.
			page.bandsSeen = page.linesSeen = 0;
			page.page.rows.fill('\0');
		} else {
			_page.reset();
		}
	}
	return prefixedReply(Command::PrefixedBand, 0);
}

// Announces where the next raw band goes. The family states no page height up front, so the page
// opens with no lines and grows. The breaches found here are noted, but the band is still expected
// as announced.
QByteArray SimPrinter::shortBandHeader(const QByteArray &frame) {
	const auto data = Data(frame);
	const auto start = Word(frame, 4);
	const auto bytesPerLine = int(data[6]);
	const auto lines = Word(frame, 7);
	if (data[3] != 0) {
		violation("band header with another fixed byte");
	}
	if (bytesPerLine != _raster.headBytes) {
		violation(QString("band header of %1 bytes per line, head has %2"
			).arg(bytesPerLine).arg(_raster.headBytes));
	}
	if (!_page) {
		auto page = PageInProgress();
		page.page.headBytes = _raster.headBytes;
		page.page.density = _pendingDensity;
		_page = std::move(page);
	}
	// Starting earlier than the lines seen is allowed and overwrites them; only a gap is a breach.
	if (start > _page->linesSeen) {
		violation(QString("band starts at line %1 after %2 lines"
			).arg(start).arg(_page->linesSeen));
	}
	if (lines < 1 || (_raster.bandLines > 0 && lines > _raster.bandLines)) {
		violation(QString("band header of %1 lines, the head takes %2"
			).arg(lines).arg(_raster.bandLines));
	}
	_shortBandStart = start;
	_shortBandLines = lines;
	_log.push_back(QString("band header start %1 lines %2"
		).arg(start).arg(lines));
	return shortPageReply(Command::BandHeader);
}

// Takes the bytes promised by the last band header, uncompressed, and places them at its start
// line.
QByteArray SimPrinter::rawBand(const QByteArray &frame) {
	if (frame.size() < 4 || Word(frame, 2) != frame.size()) {
		violation(QString("raw band says %1 bytes, has %2"
			).arg(frame.size() < 4 ? -1 : Word(frame, 2)).arg(frame.size()));
		return QByteArray();
	} else if (!_page || !_shortBandStart) {
		violation("raw band without a band header");
		return QByteArray();
	}
	const auto rows = frame.mid(4);
	const auto expected = _shortBandLines * _raster.headBytes;
	if (rows.size() != expected) {
		violation(QString("raw band of %1 bytes, header promised %2"
			).arg(rows.size()).arg(expected));
		return QByteArray();
	}
	auto &page = _page->page;
	const auto start = *_shortBandStart;
	const auto end = start + _shortBandLines;
	if (page.rows.size() < end * _raster.headBytes) {
		page.rows.resize(end * _raster.headBytes);
	}
	std::memcpy(
		page.rows.data() + start * _raster.headBytes,
		rows.constData(),
		rows.size());
	// The larger of the two, because a band over earlier lines must not shorten the page.
	_page->linesSeen = std::max(_page->linesSeen, end);
	++_page->bandsSeen;
	++_bandsReceived;
	// Each band header serves one raw band; a second one without a new header is a violation.
	_shortBandStart = std::nullopt;
	_log.push_back(QString("raw band %1 bytes").arg(rows.size()));
	return shortPageReply(Command::RawBand);
}

QByteArray SimPrinter::endOfJob() {
	_log.push_back("end of job");
	if (!_page) {
		violation("end of job without bands");
	} else {
		// The height is known only now, so it is set from the lines seen before finishPage()
		// compares the two.
		_page->page.lines = _page->linesSeen;
		// Read again here, so a density sent after the first band header still counts for the
		// page.
		_page->page.density = _pendingDensity;
		finishPage(*_page);
		_page.reset();
	}
	_pendingDensity = 0;
	return shortPageReply(Command::EndOfJob);
}

// The fault replaces just the answer, with command 0 and result 1; by then the band or page has
// already been taken.
QByteArray SimPrinter::shortPageReply(uchar command) {
	if (activeFault(SimFault::Kind::ForeignReply)) {
		_log.push_back("fault: foreign reply");
		return shortReply(0, 1);
	}
	return shortReply(command, 0);
}

// Takes the first headBytes of every line and so drops QImage's padding. The image's lines have to
// be at least that long.
QByteArray ExpectedRows(const QImage &page, int headBytes) {
	auto result = QByteArray();
	for (auto y = 0; y != page.height(); ++y) {
		result.append(
			reinterpret_cast<const char*>(page.constScanLine(y)),
			headBytes);
	}
	return result;
}

// Draws the same picture for the same kind and size each time, as the grain comes from a fixed
// seed and not from a random source.
QImage Generate(GeneratedPage kind, int width, int height) {
	auto result = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
	result.fill(Qt::white);
	if (kind == GeneratedPage::Blank) {
		return result;
	} else if (kind == GeneratedPage::Photo) {
		// Smooth shades with a little grain, as a scanned photograph.
		auto seed = uint32(12345);
		for (auto y = 0; y != height; ++y) {
			auto line = reinterpret_cast<QRgb*>(result.scanLine(y));
			for (auto x = 0; x != width; ++x) {
				seed = seed * 1103515245u + 12345u;
				const auto wave = 128
					+ 60 * std::sin(x * 0.031) * std::cos(y * 0.017)
					+ 40 * std::sin((x + y) * 0.007);
				// The grain shifts each shade by -15 to 15, and the clamp keeps the sum within a
				// byte.
				const auto grey = std::clamp(
					int(wave) + int((seed >> 16) % 31) - 15,
					0,
					255);
				line[x] = qRgb(grey, grey, grey);
			}
		}
		return result;
	}
	auto p = QPainter(&result);
	p.setPen(Qt::black);
	auto font = p.font();
	font.setPixelSize(std::max(height / 6, 8));
	p.setFont(font);
	p.drawText(QRect(0, 0, width, height / 3), Qt::AlignCenter, "Tavrio 0042");
	// Bars of 1 to 3 pixels every 7 pixels, much like a barcode, give rows with many changes
	// between black and white.
	for (auto x = width / 10; x < width * 9 / 10; x += 7) {
		p.fillRect(x, height / 3, 1 + (x % 3), height / 3, Qt::black);
	}
	p.fillRect(0, height * 3 / 4, width / 2, height / 5, QColor(128, 128, 128));
	return result;
}

// Builds the frames a page job should produce, using the client's own frame builders. Copies
// differ by family: the standard one repeats RFID frame and bands for each copy, the prefixed one
// sends a single header with the number of copies and then the bands for each, and the short one
// does not look at the number. Gives nullopt without a raster or when a frame cannot be built.
std::optional<std::vector<QByteArray>> FramesOfPage(const PageJob &job) {
	if (!job.raster || !*job.raster) {
		return std::nullopt;
	}
	const auto &raster = *job.raster;
	const auto family = FamilyOf(job.model);
	auto compressor = BandCompressor();
	auto frame = QByteArray();
	// The bands are planned once and every copy follows the same plan.
	const auto plan = FitBands(
		raster.data.get(),
		raster.lines,
		raster.headBytes,
		job.bandLines,
		family,
		compressor,
		frame);
	const auto rows = [&](int index) {
		return raster.data.get() + qint64(plan.start(index)) * raster.headBytes;
	};
	const auto rowBytes = [&](int index) {
		return plan.linesOf(index) * raster.headBytes;
	};
	auto result = std::vector<QByteArray>();
	switch (family) {
	case FrameFamily::Standard:
		for (auto copy = 0; copy != job.copies; ++copy) {
			if (!job.rfid.isEmpty()) {
				result.push_back(RfidFrame(job.rfid));
			}
			for (auto i = 0; i != plan.count; ++i) {
				const auto fields = BandFields{
					PrintFlags(job.density, job.labelType, job.cutOption),
					job.labelTotal,
					job.labelIndex,
					raster.lines,
					plan.linesOf(i),
					plan.remainingByte(i, family),
				};
				if (!BuildBandFrame(frame, fields, rows(i), rowBytes(i), compressor)) {
					return std::nullopt;
				}
				// Stored as a copy, since the same buffer is filled again for the next band.
				result.push_back(frame);
			}
		}
		break;
	case FrameFamily::Prefixed: {
		auto header = JobHeader();
		header.density = uchar(job.density);
		header.pageLines = raster.lines;
		header.copies = job.copies;
		header.labelTotal = job.labelTotal;
		header.labelIndex = job.labelIndex;
		header.cutMode = Model6CutMode(
			job.cutOption,
			job.labelTotal,
			job.labelIndex,
			job.statusWord);
		header.rfid = job.rfid;
		result.push_back(JobHeaderFrame(header));
		for (auto copy = 0; copy != job.copies; ++copy) {
			for (auto i = 0; i != plan.count; ++i) {
				if (!BuildPrefixedBandFrame(
						frame,
						plan.remainingByte(i, family),
						rows(i),
						rowBytes(i),
						compressor)) {
					return std::nullopt;
				}
				result.push_back(frame);
			}
		}
	} break;
	case FrameFamily::Short:
		// Read as a signed byte, so 8 sends a density frame while 0 and 200, which reads as -56,
		// send none.
		if (std::int8_t(job.density) > 0) {
			result.push_back(DensityFrame(uchar(job.density)));
		}
		for (auto i = 0; i != plan.count; ++i) {
			result.push_back(ShortBandHeaderFrame(
				plan.start(i),
				raster.headBytes,
				plan.linesOf(i)));
			auto raw = RawBandFrame(rows(i), rowBytes(i));
			if (raw.isEmpty()) {
				return std::nullopt;
			}
			result.push_back(std::move(raw));
		}
		result.push_back(EndOfJobFrame());
		break;
	}
	return result;
}

} // namespace Tests
