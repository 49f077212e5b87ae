#include "Printer/do_printing.h"

#include "Data/data_login.h"
#include "Printer/printer_models.h"
#include "base/debug_log.h"
#include "crl/crl_wait.h"

#include <algorithm>
#include <cstring>

// The exchanges the worker runs with the printer: the job sequence of
// each frame family, the heartbeat and the two readiness polls.
namespace Ui::Platform {
namespace {

constexpr auto kBusyResendWait = crl::time(20);
constexpr auto kWorkingPollWait = crl::time(50);
constexpr auto kShortReadyAttempts = 30;
constexpr auto kShortReadyWait = crl::time(500);
constexpr auto kShortBandAttempts = 5;
constexpr auto kHeaderAttempts = 6;
constexpr auto kHeaderRetryWait = crl::time(1000);
constexpr auto kPrefixedBandAttempts = 6;
constexpr auto kPrefixedBandRetryWait = crl::time(500);
constexpr auto kPrefixedPolls = 10;
constexpr auto kPrefixedPollWait = crl::time(500);

using Reply = std::array<uchar, kMaxReplyLength>;

// The rows of one band in the page's raster.
[[nodiscard]] const uchar *BandRows(
		const Raster &raster,
		const BandPlan &plan,
		int band) {
	return raster.data.get() + qint64(plan.start(band)) * raster.headBytes;
}

[[nodiscard]] int BandBytes(
		const Raster &raster,
		const BandPlan &plan,
		int band) {
	return plan.linesOf(band) * raster.headBytes;
}

void LogUnframedBand(const BandPlan &plan, int band) {
	LOG(("Printer Error: band %1 of %2 cannot be framed."
		).arg(band + 1
		).arg(plan.count));
}

// How long the printer has kept a job from progressing: the time the
// clock shows, or the sum of the fixed waits asked for when that is more
// (tests shrink the waits, never the limit).
class ProgressClock final {
public:
	ProgressClock() : _start(crl::now()) {
	}

	void wait(crl::time ms) {
		crl::sleep(ms);
		_waited += ms;
	}
	// Time spent elsewhere: a wait that may have been cut short, or the
	// time-out of a printer that stayed silent.
	void charge(crl::time ms) {
		_waited += ms;
	}
	void progressed() {
		_start = crl::now();
		_waited = 0;
	}
	[[nodiscard]] bool expired() const {
		return std::max(crl::now() - _start, _waited)
			>= doPrinting::kProgressLimit;
	}

private:
	crl::time _start = 0;
	crl::time _waited = 0;

};

// The exchange lock is only ever tried: a held lock is a failed attempt.
class TryLock final {
public:
	explicit TryLock(QMutex &mutex) : _mutex(mutex), _locked(mutex.tryLock(0)) {
	}
	TryLock(const TryLock &other) = delete;
	TryLock &operator=(const TryLock &other) = delete;
	~TryLock() {
		if (_locked) {
			_mutex.unlock();
		}
	}

	[[nodiscard]] explicit operator bool() const {
		return _locked;
	}

private:
	QMutex &_mutex;
	const bool _locked = false;

};

} // namespace

bool doPrinting::queryStatus(uchar control, uchar *reply, int *replyLength) {
	const auto sent = sendFrame(StatusQueryFrame(control), reply, replyLength, true);
	if (sent) {
		procPauseState(reply, *replyLength);
	}
	return sent;
}

int doPrinting::waitOk() {
	auto clock = ProgressClock();
	auto reply = Reply();
	auto length = -1;
	while (true) {
		{
			const auto lock = TryLock(_exchangeLock);
			if (!lock || !queryStatus(0, reply.data(), &length)) {
				return kPrintNotReady;
			}
		}
		const auto info = DeviceInfo::FromReply(reply.data(), length);
		if (info.pauseState() == kPauseStopped) {
			return kPrintStopped;
		} else if (info.errorCode() != 0) {
			return kPrintPrinterError;
		} else if (!info.working()) {
			return kPrintSent;
		} else if (clock.expired()) {
			LOG(("Printer Error: still working after %1 ms, job ended."
				).arg(kProgressLimit));
			return kPrintBandFailed;
		}
		clock.wait(kWorkingPollWait);
	}
}

int doPrinting::waitOkPrefixed() {
	auto reply = Reply();
	auto length = -1;
	for (auto poll = 0; poll != kPrefixedPolls; ++poll) {
		if (poll > 0) {
			sequenceWait(kPrefixedPollWait);
		}
		const auto lock = TryLock(_exchangeLock);
		if (!lock || !sendFrame(PollFrame(), reply.data(), &length, true)) {
			return kPrintNotReady;
		}
		_deviceState = DeviceState(reply.data(), length);
		if (PollReady(reply.data(), length)) {
			return kPrintSent;
		}
	}
	return kPrintNotReady;
}

bool doPrinting::heartbeat_check(int periodic) {
	const auto lock = TryLock(_exchangeLock);
	if (!lock) {
		// A settings or version exchange runs: the printer is there. Only
		// the first exchange of a connection must have the printer's ear.
		return (periodic != 0);
	}
	auto reply = Reply();
	auto length = -1;
	switch (FamilyOf(printContext().model)) {
	case FrameFamily::Short:
		return sendFrame(HeartbeatFrame(), reply.data(), &length, true)
			&& HeartbeatAlive(reply.data(), length);
	case FrameFamily::Prefixed: {
		if (!sendFrame(PollFrame(), reply.data(), &length, true)) {
			return false;
		} else if (periodic) {
			_deviceState = DeviceState(reply.data(), length);
			return true;
		}
		_headVariant = PollHeadVariant(reply.data(), length);
		const auto name = allow_dev_list()->modelName(PrinterModel6);
		const auto status = std::lock_guard(_statusMutex);
		auto info = DeviceInfo::FromReply(_lastStatus.data(), kMaxReplyLength);
		info.setModelName(name);
		info.setStatusWord(Model6StatusWord(
			info.statusWord(),
			reply.data(),
			length));
		std::memcpy(
			_lastStatus.data() + DeviceInfo::kReplyOffset,
			info.bytes().data(),
			info.bytes().size());
		return true;
	}
	case FrameFamily::Standard: break;
	}

	if (periodic) {
		doControlState();
	}
	if (!sendFrame(StatusQueryFrame(), reply.data(), &length, true)) {
		DEBUG_LOG(("UsbPrinter::printer_activity_check......error...."));
		stop(0);
		return false;
	}
	const auto info = DeviceInfo::FromReply(reply.data(), length);
	if (!periodic) {
		_headVariant = info.headVariant();
		_cutCapable = info.cutCapable();
		return true;
	}
	procPauseState(reply.data(), length);

	const auto from = DeviceInfo::kReplyOffset;
	auto changed = false;
	auto detail = QString();
	{
		const auto status = std::lock_guard(_statusMutex);
		const auto size = std::clamp(length, from, kMaxReplyLength) - from;
		if (std::memcmp(reply.data() + from, _lastLabelStatus.data() + from, size)) {
			std::memcpy(_lastLabelStatus.data(), reply.data(), from + size);
			changed = true;
			if (info.errorCode() == 0) {
				const auto id = GetLabelType(info);
				if (id != _lastLabelId) {
					_lastLabelId = detail = id;
				}
			}
		}
	}
	if (!detail.isEmpty()) {
		if (const auto task = Data::Login::processListTask()) {
			task->getLabelDetail(detail);
		}
	}
	if (changed) {
		notifyLabelState(info.errorCode() ? 0 : 1);
	}
	return true;
}

void doPrinting::printStandard(Job &job) {
	const auto &data = job.data;
	const auto report = [&](int status) {
		notifyPrintProgress(data.progressIndex, data.labelIndex, status);
	};
	if (connectedPrinter().model == NoPrinterModel) {
		report(kPrintRefused);
		return;
	} else if (const auto ready = waitOk()) {
		report(ready);
		return;
	} else if (data.copies <= 0) {
		return;
	}
	const auto &plan = job.plan;
	const auto flags = PrintFlags(data.density, data.labelType, data.cutOption);
	auto reply = Reply();
	auto length = -1;
	auto working = false;
	for (auto copy = 0; copy != data.copies; ++copy) {
		if (!job.rfid.isEmpty()
			&& !sendFrame(RfidFrame(job.rfid), reply.data(), &length, false)) {
			report(kPrintRfidFailed);
			return;
		}
		auto clock = ProgressClock();
		auto built = -1;
		for (auto band = 0; band < plan.count;) {
			if (built != band) {
				const auto fields = BandFields{
					flags,
					data.labelTotal,
					data.labelIndex,
					job.lines,
					plan.linesOf(band),
					plan.remainingByte(band, FrameFamily::Standard),
				};
				if (!BuildBandFrame(
						_frame,
						fields,
						BandRows(job.raster, plan, band),
						BandBytes(job.raster, plan, band),
						*_compressor)) {
					LogUnframedBand(plan, band);
					report(kPrintFailed);
					return;
				}
				built = band;
			}
			if (working) {
				if (const auto ready = waitOk()) {
					report(ready);
					return;
				}
			}
			if (!sendFrame(_frame, reply.data(), &length, true)) {
				report(kPrintBandFailed);
				return;
			}
			procPauseState(reply.data(), length);
			const auto info = DeviceInfo::FromReply(reply.data(), length);
			working = info.working();
			if (info.pauseState() == kPauseStopped) {
				report(kPrintStopped);
				return;
			} else if (info.errorCode() != 0) {
				report(kPrintPrinterError);
				return;
			} else if (!working && info.busy()) {
				if (clock.expired()) {
					LOG(("Printer Error: band %1 refused as busy for %2 ms, "
						"job ended.").arg(band + 1).arg(kProgressLimit));
					report(kPrintBandFailed);
					return;
				}
				clock.wait(kBusyResendWait);
				if (const auto ready = waitOk()) {
					report(ready);
					return;
				}
				continue;
			}
			clock.progressed();
			++band;
		}
		if (doControlState() == kPauseStopped) {
			{
				const auto lock = std::lock_guard(_queueMutex);
				_queue.clear();
			}
			report(kPrintStopped);
			return;
		}
		notifyPrintProgress(data.progressIndex, copy + 1, kPrintSent);
	}
}

void doPrinting::printShort(Job &job) {
	const auto &data = job.data;
	const auto report = [&](int status) {
		notifyPrintProgress(data.progressIndex, data.labelIndex, status);
	};
	if (job.plan.count < 1) {
		report(kPrintFailed);
		return;
	}
	auto reply = Reply();
	auto length = -1;
	auto clock = ProgressClock();
	// A silent printer holds every exchange for the transport's time-out:
	// that counts against the job's limit as the fixed waits do.
	const auto exchange = [&](const QByteArray &frame) {
		auto failure = ExchangeFailure::None;
		const auto sent = sendFrame(frame, reply.data(), &length, false, &failure);
		if (failure == ExchangeFailure::Silent) {
			clock.charge(_exchange.replyTimeout());
		}
		return sent;
	};
	// Another attempt cannot help once the printer is gone, and may not
	// keep the job beyond its limit.
	const auto hopeless = [&] {
		return printerGone() || clock.expired();
	};
	auto ready = false;
	for (auto attempt = 0; !ready && attempt != kShortReadyAttempts; ++attempt) {
		if (attempt > 0) {
			if (hopeless()) {
				break;
			}
			sequenceWait(kShortReadyWait);
			clock.charge(kShortReadyWait);
		}
		const auto lock = TryLock(_exchangeLock);
		ready = lock
			&& exchange(ReadyQueryFrame())
			&& ShortReady(reply.data(), length);
	}
	if (!ready) {
		report(kPrintNotReady);
		return;
	}
	if (std::int8_t(data.density) > 0) {
		const auto ignored = exchange(DensityFrame(data.density));
		Q_UNUSED(ignored);
	}
	clock.progressed();
	const auto &plan = job.plan;
	const auto headBytes = job.raster.headBytes;
	for (auto band = 0; band != plan.count; ++band) {
		if (!job.raster) {
			report(kPrintFailed);
			return;
		}
		const auto header = ShortBandHeaderFrame(
			plan.start(band),
			headBytes,
			plan.linesOf(band));
		const auto rows = RawBandFrame(
			BandRows(job.raster, plan, band),
			BandBytes(job.raster, plan, band));
		if (rows.isEmpty()) {
			LogUnframedBand(plan, band);
			report(kPrintFailed);
			return;
		}
		auto sent = false;
		for (auto attempt = 0; !sent && attempt != kShortBandAttempts; ++attempt) {
			if (attempt > 0 && hopeless()) {
				break;
			}
			// The printer's answers to the page's frames carry nothing
			// read: a failed exchange is the one sign of a band not taken.
			sent = exchange(header) && exchange(rows);
		}
		if (!sent) {
			LOG(("Printer Error: band %1 of %2 not taken, job ended."
				).arg(band + 1
				).arg(plan.count));
			report(kPrintFailed);
			return;
		}
		clock.progressed();
	}
	const auto ended = exchange(EndOfJobFrame());
	if (!ended) {
		LOG(("Printer Error: the end of the job was not taken."));
	}
	report(ended ? kPrintSent : kPrintFailed);
}

void doPrinting::printPrefixed(Job &job) {
	const auto &data = job.data;
	const auto report = [&](int status) {
		notifyPrintProgress(data.progressIndex, data.labelIndex, status);
	};
	if (job.plan.count < 1) {
		report(kPrintRefused);
		return;
	}
	// Header and bands of this family always travel over USB.
	auto reply = Reply();
	auto length = -1;
	const auto exchange = [&](const QByteArray &frame) {
		return sendUsbFrame(frame, reply.data(), &length);
	};

	auto header = JobHeader();
	header.density = data.density;
	header.pageLines = job.lines;
	header.copies = data.copies;
	header.labelTotal = data.labelTotal;
	header.labelIndex = data.labelIndex;
	header.cutMode = Model6CutMode(
		data.cutOption,
		data.labelTotal,
		data.labelIndex,
		deviceInfo().statusWord());
	header.rfid = job.rfid;
	const auto headerFrame = JobHeaderFrame(header);
	auto accepted = false;
	for (auto attempt = 0; !accepted && attempt != kHeaderAttempts; ++attempt) {
		if (attempt > 0) {
			if (printerGone()) {
				break;
			}
			sequenceWait(kHeaderRetryWait);
		}
		accepted = (waitOkPrefixed() == kPrintSent)
			&& exchange(headerFrame)
			&& JobHeaderAccepted(reply.data(), length);
	}
	if (!accepted || connectedPrinter().model == NoPrinterModel) {
		report(kPrintRefused);
		return;
	}
	const auto &plan = job.plan;
	for (auto copy = 0; copy < data.copies; ++copy) {
		for (auto band = 0; band != plan.count; ++band) {
			if (!job.raster) {
				report(kPrintRefused);
				return;
			} else if (!BuildPrefixedBandFrame(
					_frame,
					plan.remainingByte(band, FrameFamily::Prefixed),
					BandRows(job.raster, plan, band),
					BandBytes(job.raster, plan, band),
					*_compressor)) {
				LogUnframedBand(plan, band);
				report(kPrintFailed);
				return;
			}
			auto sent = false;
			for (auto attempt = 0; !sent && attempt != kPrefixedBandAttempts; ++attempt) {
				if (attempt > 0) {
					if (printerGone()) {
						break;
					}
					sequenceWait(kPrefixedBandRetryWait);
				}
				sent = exchange(_frame)
					&& PrefixedBandAccepted(reply.data(), length);
			}
			if (!sent) {
				report(kPrintRefused);
				return;
			}
		}
		notifyPrintProgress(data.progressIndex, copy + 1, kPrintSent);
	}
}

} // namespace Ui::Platform
