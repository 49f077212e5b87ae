#include "Printer/do_printing.h"

#include "Printer/printer_models.h"
#include "Printer/usb_printer.h"
#include "base/debug_log.h"
#include "crl/crl_on_main.h"
#include "crl/crl_wait.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace Ui::Platform {
namespace {

constexpr auto kHeartbeatEvery = 3;
constexpr auto kTaskEndStep = crl::time(500);
constexpr auto kTaskEndStepsOnStop = 60;

[[nodiscard]] std::chrono::milliseconds Wait(crl::time ms) {
	return std::chrono::milliseconds(crl::wait(ms));
}

} // namespace

std::atomic<bool> doPrinting::isRunPrintTask = false;
std::atomic<bool> doPrinting::isRunUpdateTask = false;

doPrinting::doPrinting(std::shared_ptr<UsbBackend> backend)
: _usb(std::move(backend))
, _exchange(_usb)
, _compressor(std::make_unique<BandCompressor>()) {
	_exchange.setBluetooth([=](
			const uchar *frame,
			int length,
			uchar *reply,
			int *replyLength,
			bool skipStatus) {
		return btWrite(frame, length, reply, replyLength, skipStatus);
	});
}

doPrinting::~doPrinting() {
	_stopFlag = true;
	{
		const auto lock = std::lock_guard(_queueMutex);
	}
	_queueChanged.notify_all();
	{
		const auto lock = std::lock_guard(_taskMutex);
		if (_task.joinable()) {
			if (_task.get_id() == std::this_thread::get_id()) {
				_task.detach();
			} else {
				_task.join();
			}
		}
	}
	_connectionState.fire_done();
	_pauseState.fire_done();
	_errorCode.fire_done();
	_labelState.fire_done();
	_printProgress.fire_done();
}

bool doPrinting::usbWrite(
		const uchar *frame,
		int length,
		int *replyLength,
		bool skipStatus) {
	return _exchange.usbWrite(frame, length, replyLength, skipStatus);
}

int doPrinting::btWrite(
		const uchar *frame,
		int length,
		int *replyLength,
		bool skipStatus) {
	return _exchange.btWrite(frame, length, replyLength, skipStatus);
}

bool doPrinting::sendFrame(
		const QByteArray &frame,
		uchar *reply,
		int *replyLength,
		bool skipStatus,
		ExchangeFailure *failure) {
	auto why = ExchangeFailure::None;
	const auto failed = _exchange.usbWrite(
		reinterpret_cast<const uchar*>(frame.constData()),
		int(frame.size()),
		reply,
		replyLength,
		skipStatus,
		&why);
	Q_UNUSED(failed);
	return acceptReply(why, reply, *replyLength, failure);
}

bool doPrinting::sendUsbFrame(
		const QByteArray &frame,
		uchar *reply,
		int *replyLength,
		ExchangeFailure *failure) {
	auto error = UsbError::Success;
	const auto sent = _usb.usbWrite(
		reinterpret_cast<const uchar*>(frame.constData()),
		int(frame.size()),
		reply,
		replyLength,
		&error);
	const auto why = sent
		? ExchangeFailure::None
		: PrinterExchange::UsbFailure(error, *replyLength);
	return acceptReply(why, reply, *replyLength, failure);
}

bool doPrinting::acceptReply(
		ExchangeFailure why,
		const uchar *reply,
		int length,
		ExchangeFailure *failure) {
	// Over Bluetooth only whole replies come out of the inbox; a USB read
	// takes whatever the printer sent.
	if (why == ExchangeFailure::None) {
		const auto scan = ScanReply(
			reply,
			std::min(length, kMaxReplyLength),
			FamilyOf(printContext().model),
			isRunUpdateTask.load());
		if (scan.state != ReplyScan::State::Complete || scan.start != 0) {
			why = ExchangeFailure::Garbled;
		}
	} else if (why == ExchangeFailure::Gone) {
		// A printer found gone stays gone for the connection.
		_linkGone = true;
	}
	if (_busy && onTaskThread()) {
		_jobExchange = why;
	}
	if (why != ExchangeFailure::None) {
		_linkFailure = why;
	}
	if (failure) {
		*failure = why;
	}
	return (why == ExchangeFailure::None);
}

bool doPrinting::printerGone() const {
	return !_connected || _linkGone;
}

PrinterBaseInfo doPrinting::connectedPrinter() const {
	const auto lock = std::lock_guard(_printerMutex);
	return _connectedPrinter;
}

void doPrinting::setConnectedPrinter(const PrinterBaseInfo &printer) {
	{
		const auto lock = std::lock_guard(_printerMutex);
		_connectedPrinter = printer;
	}
	_connected = true;
}

void doPrinting::updateConnectedPrinter(Fn<void(PrinterBaseInfo&)> change) {
	const auto lock = std::lock_guard(_printerMutex);
	change(_connectedPrinter);
}

void doPrinting::resetForConnection(
		PrinterExchange::Transport transport,
		int model) {
	// A stop under way ends by clearing the connected record and the task
	// flag: run into, it would leave this connection marked connected
	// with an empty record. It is over before anything here is set.
	{
		const auto stopping = QMutexLocker(&_stopLock);
	}
	// A task of an earlier connection may still be on its way out: from
	// here on it is stale and must not stop the link being made.
	++_generation;
	_exchange.setTransport(transport);
	_linkGone = false;
	_linkFailure = ExchangeFailure::None;
	_cutCapable = false;
	{
		const auto lock = std::lock_guard(_statusMutex);
		_lastPauseState = 0;
		_lastStatus.fill(0);
		_lastLabelStatus.fill(0);
		_lastLabelId = QString();
	}
	updatePrintContext([&](PrintContext &context) {
		context.model = model;
	});
}

void doPrinting::resetControlState() {
	_pendingControl = 0xFF;
	_lastControl = 0xFF;
	const auto lock = std::lock_guard(_statusMutex);
	_lastErrorCode = 0;
}

PrintContext doPrinting::printContext() const {
	const auto lock = std::lock_guard(_contextMutex);
	return _context;
}

void doPrinting::setPrintContext(const PrintContext &context) {
	const auto lock = std::lock_guard(_contextMutex);
	_context = context;
}

void doPrinting::updatePrintContext(Fn<void(PrintContext&)> change) {
	const auto lock = std::lock_guard(_contextMutex);
	change(_context);
}

DeviceInfo doPrinting::deviceInfo() const {
	const auto lock = std::lock_guard(_statusMutex);
	return DeviceInfo::FromReply(_lastStatus.data(), int(_lastStatus.size()));
}

void doPrinting::addJob(PrintJob job) {
	{
		const auto lock = std::lock_guard(_queueMutex);
		_queue.push_back(std::move(job));
	}
	_queueChanged.notify_one();
}

int doPrinting::queuedJobs() const {
	const auto lock = std::lock_guard(_queueMutex);
	return int(_queue.size());
}

bool doPrinting::startPrintTask() {
	const auto lock = std::lock_guard(_taskMutex);
	if (isRunUpdateTask) {
		_stopFlag = false;
		isRunPrintTask = false;
		return false;
	} else if (_task.joinable()) {
		if (_task.get_id() == std::this_thread::get_id()) {
			_stopFlag = false;
			return false;
		}
		// The task of an earlier connection leaves at its next check.
		++_generation;
		{
			const auto queue = std::lock_guard(_queueMutex);
		}
		_queueChanged.notify_all();
		_task.join();
	}
	// Cleared only once the earlier task is gone: its end sets the flag.
	_stopFlag = false;
	isRunPrintTask = true;
	const auto generation = ++_generation;
	_task = std::thread([=] {
		_taskId = std::this_thread::get_id();
		printTask(generation);
	});
	return true;
}

void doPrinting::printTask() {
	printTask(_generation);
}

bool doPrinting::taskRunning() const {
	return _taskId.load() != std::thread::id();
}

void doPrinting::sequenceWait(crl::time ms) {
	auto lock = std::unique_lock(_queueMutex);
	_queueChanged.wait_for(lock, Wait(ms), [&] {
		return !_connected || _stopFlag;
	});
}

bool doPrinting::waitTaskEnded(crl::time ms) {
	auto lock = std::unique_lock(_taskEndedMutex);
	return _taskEnded.wait_for(lock, Wait(ms), [] {
		return !isRunPrintTask;
	});
}

void doPrinting::linkLost() {
	_connected = false;
	{
		const auto lock = std::lock_guard(_queueMutex);
	}
	_queueChanged.notify_all();
}

bool doPrinting::onTaskThread() const {
	return _taskId.load() == std::this_thread::get_id();
}

void doPrinting::printTask(int generation) {
	auto lock = std::unique_lock(_queueMutex);
	isRunPrintTask = true;
	const auto live = [&] {
		return _connected
			&& !_stopFlag
			&& !isRunUpdateTask
			&& (_generation == generation);
	};
	auto idle = 0;
	auto lost = false;
	while (_connected && !isRunUpdateTask) {
		_queueChanged.wait_for(lock, Wait(kIdleWait), [&] {
			return !_queue.empty() || !live();
		});
		if (!live()) {
			break;
		} else if (!_queue.empty()) {
			_busy = true;
			while (!_queue.empty()) {
				auto job = std::move(_queue.front());
				_queue.pop_front();
				lock.unlock();
				runJob(std::move(job));
				lock.lock();
			}
			_busy = false;
			continue;
		}
		if (idle++ % kHeartbeatEvery == 0) {
			lock.unlock();
			const auto alive = heartbeat_check(1);
			lock.lock();
			if (!alive) {
				lost = true;
				break;
			}
		}
	}
	// Jobs left behind by a lost connection are reported, never dropped:
	// one queued while the failing heartbeat ran would otherwise wait for
	// the next connection and print on whatever printer that is.
	auto left = std::deque<PrintJob>();
	if (!_connected || lost) {
		std::swap(left, _queue);
	}
	lock.unlock();
	// A printer that went silent or garbled its heartbeat's reply is told
	// as such, as the exchange that dropped the link tells it.
	const auto failure = _linkFailure.load();
	const auto told = lost
		&& (failure == ExchangeFailure::Silent
			|| failure == ExchangeFailure::Garbled);
	if (told) {
		_jobExchange = failure;
	}
	for (const auto &job : left) {
		notifyPrintProgress(
			job.progressIndex,
			job.labelIndex,
			told ? kPrintFailed : kPrintDisconnected);
	}

	if (!isRunUpdateTask && _generation == generation) {
		stop(0);
	}
	{
		const auto ended = std::lock_guard(_taskEndedMutex);
		isRunPrintTask = false;
		_stopFlag = true;
		_taskId = std::thread::id();
	}
	_taskEnded.notify_all();
}

void doPrinting::runJob(PrintJob data) {
	_jobExchange = ExchangeFailure::None;
	if (!_connected) {
		notifyPrintProgress(
			data.progressIndex,
			data.labelIndex,
			kPrintDisconnected);
		return;
	}
	auto job = Job();
	job.context = printContext();
	job.printer = connectedPrinter();
	job.data = std::move(data);
	const auto &image = job.data.image;
	job.width = image.width();
	job.lines = image.height();
	job.lineBytes = (job.lines > 0)
		? int(image.sizeInBytes() / job.lines)
		: 0;
	job.rfid = RfidBlock(job.data.writeRfid, job.data.rfid);
	job.raster = PrepareRaster(
		image,
		job.context.headBytes,
		job.context.alignment,
		job.context.model);
	if (!job.raster) {
		LOG(("Printer Error: no raster for a page of %1x%2 (%3 bytes a "
			"line) on a head of %4 bytes."
			).arg(job.width
			).arg(job.lines
			).arg(job.lineBytes
			).arg(job.context.headBytes));
		notifyPrintProgress(
			job.data.progressIndex,
			job.data.labelIndex,
			kPrintFailed);
		return;
	}
	job.plan = FitBands(
		job.raster.data.get(),
		job.raster.lines,
		job.raster.headBytes,
		job.context.bandLines,
		FamilyOf(job.context.model),
		*_compressor,
		_frame);
	job.context.bandCount = job.plan.count;
	updatePrintContext([&](PrintContext &context) {
		context.bandCount = job.plan.count;
	});
	switch (FamilyOf(job.context.model)) {
	case FrameFamily::Prefixed: printPrefixed(job); break;
	case FrameFamily::Short: printShort(job); break;
	case FrameFamily::Standard: printStandard(job); break;
	}
}

void doPrinting::procPauseState(int length) {
	procPauseState(_exchange.reply().data(), length);
}

void doPrinting::procPauseState(const uchar *reply, int length) {
	length = std::clamp(length, 0, kMaxReplyLength);
	const auto info = DeviceInfo::FromReply(reply, length);
	auto pause = std::optional<int>();
	auto error = std::optional<int>();
	{
		const auto lock = std::lock_guard(_statusMutex);
		const auto from = DeviceInfo::kReplyOffset;
		if (length > from
			&& std::memcmp(reply + from, _lastStatus.data() + from, length - from)) {
			std::memcpy(_lastStatus.data(), reply, length);
		}
		const auto state = info.pauseState();
		if (state != _lastPauseState) {
			_lastPauseState = state;
			if (state != 0) {
				pause = (state == 2 && _lastControl == 3) ? 3 : state;
			}
			_lastControl = 0;
		}
		const auto code = info.errorCode();
		if (code != _lastErrorCode) {
			_lastErrorCode = code;
			error = code;
		}
	}
	if (pause) {
		notifyPauseState(*pause);
	}
	if (error) {
		notifyErrorCode(*error);
	}
}

int doPrinting::doControlState() {
	auto value = _pendingControl.load();
	if (value == 0 || value == 0xFF
		|| !_pendingControl.compare_exchange_strong(value, 0)) {
		return 0;
	}
	_lastControl = value;
	auto reply = std::array<uchar, kMaxReplyLength>();
	auto length = -1;
	if (!sendFrame(StatusQueryFrame(value), reply.data(), &length, false)) {
		return 1;
	}
	procPauseState(reply.data(), length);
	const auto info = DeviceInfo::FromReply(reply.data(), length);
	const auto paused = info.pauseState() != 0;
	const auto name = allow_dev_list()->modelName(PrinterModel4);
	if (!paused && !name.isEmpty() && info.modelName() == name) {
		notifyPauseState(value);
	}
	return value;
}

void doPrinting::waitTaskEnd() {
	auto lock = std::unique_lock(_taskEndedMutex);
	for (auto i = 0; i != kTaskEndStepsOnStop && isRunPrintTask; ++i) {
		_taskEnded.wait_for(lock, Wait(kTaskEndStep), [] {
			return !isRunPrintTask;
		});
	}
}

void doPrinting::stop(int reason) {
	if (!_stopLock.tryLock(0)) {
		return;
	}
	if (reason == 0 && !_connected) {
		_stopLock.unlock();
		return;
	}
	_connected = false;
	{
		const auto lock = std::lock_guard(_queueMutex);
	}
	_queueChanged.notify_all();

	const auto printer = connectedPrinter();
	const auto session = usbprinter;
	const auto owner = (session && session->worker() == this)
		? session
		: nullptr;
	if (_exchange.transport() == PrinterExchange::Transport::Usb) {
		_usb.close();
	} else if (owner) {
		// A Bluetooth exchange of the task waits for the main thread,
		// which now waits for the task: the exchange gives up.
		owner->stopBluetoothExchange();
		// The session's close waits for the task: from the task itself it
		// runs on the main thread once the task is gone.
		const auto keep = (reason == 9);
		const auto close = [=] {
			auto copy = printer;
			owner->close(&copy, keep);
		};
		if (onTaskThread()) {
			crl::post_main(owner.get(), close);
		} else {
			close();
		}
	}

	// A stop from the task itself (a failed heartbeat) must not wait for
	// the task to end: it is the task.
	if (!onTaskThread()) {
		waitTaskEnd();
	}
	notifyConnectionState(0);

	if (owner) {
		const auto list = std::lock_guard(owner->listMutex());
		for (auto &entry : owner->printers()) {
			if (entry.vendorId == printer.vendorId
				&& entry.productId == printer.productId
				&& RecordText(entry.name) == RecordText(printer.name)) {
				entry.connected = 0;
			}
		}
	}
	{
		const auto lock = std::lock_guard(_printerMutex);
		_connectedPrinter = PrinterBaseInfo();
	}
	isRunPrintTask = false;
	_stopLock.unlock();
}

bool doPrinting::stop(const PrinterBaseInfo &printer) {
	if (!_connected || !connectedPrinter().sameUsbDevice(printer)) {
		return false;
	}
	stop(0);
	return true;
}

void doPrinting::notifyConnectionState(int state) {
	crl::post_main(this, [=] {
		_connectionState.fire_copy(state);
	});
}

void doPrinting::notifyPrintProgress(int progressIndex, int count, int status) {
	const auto why = (status == kPrintDisconnected)
		? ExchangeFailure::Gone
		: (status == kPrintSent || !onTaskThread())
		? ExchangeFailure::None
		: _jobExchange.load();
	crl::post_main(this, [=] {
		_reportedFailure = why;
		_printProgress.fire({ progressIndex, count, status });
		_reportedFailure = ExchangeFailure::None;
	});
}

void doPrinting::notifyPauseState(int state) {
	crl::post_main(this, [=] {
		_pauseState.fire_copy(state);
	});
}

void doPrinting::notifyErrorCode(int code) {
	crl::post_main(this, [=] {
		_errorCode.fire_copy(code);
	});
}

void doPrinting::notifyLabelState(int state) {
	crl::post_main(this, [=] {
		_labelState.fire_copy(state);
	});
}

} // namespace Ui::Platform
