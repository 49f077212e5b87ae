#pragma once

#include "Printer/printer_exchange.h"
#include "Printer/printer_protocol.h"
#include "Printer/printer_raster.h"
#include "Printer/printer_records.h"
#include "Printer/tv_lib_usb.h"
#include "base/basic_types.h"
#include "base/json.h"
#include "crl/crl_time.h"
#include "rpl/event_stream.h"
#include "rpl/producer.h"

#include <QtCore/QMutex>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <tuple>

namespace Ui::Platform {

class UsbBackend;

// The largest firmware image: the chunk index of the transfer is 16 bits.
constexpr auto kMaxFirmwareChunks = 65536;

// Reads the whole file into `image` (its own buffer, one byte longer than
// the file and ending in a zero byte) and its size into `length`. Failures
// are reported on the standard error; an image too large for a transfer
// is refused before anything is allocated.
[[nodiscard]] bool readFile(
	const char *path,
	QByteArray *image,
	unsigned int *length);

// What became of a job, the last number of a printProgress report.
enum PrintProgressStatus : int {
	// A copy was sent (standard and prefixed families, one report per
	// copy); the short family sends it once for the whole page.
	kPrintSent = 0,
	// A readiness poll failed, or the printer was never ready.
	kPrintNotReady = 1,
	// The raster, a band or the end of the job failed.
	kPrintFailed = 2,
	// Pause state 3, or control value 3 ended the job and emptied the queue.
	kPrintStopped = 3,
	// A band exchange failed (standard family).
	kPrintBandFailed = 4,
	// The printer was no longer connected when the job was taken.
	kPrintDisconnected = 6,
	// The printer reported an error code.
	kPrintPrinterError = 7,
	// The RFID frame exchange failed.
	kPrintRfidFailed = 10,
	// No printer record, or the prefixed family's printer refused the job.
	kPrintRefused = -1,
};

// The printer's pause state (a reply's pauseState(), the pauseState
// stream) and the control value that asks for it (setControlState).
enum PrintPauseState : int {
	kPausePaused = 1,
	kPausePrinting = 2,
	kPauseStopped = 3,
};

// The print-job worker behind the printer session. The session fills its
// model record at every connection, queues jobs into it and starts its
// task thread; the task turns every page into the raster of the head,
// runs the frame sequence of the connected model's family, polls the
// printer while idle and reports what happens on its streams.
//
// The streams fire on the main thread, in the order the worker reached
// them, whichever thread ran the exchange.
class doPrinting final : public QObject {
public:
	// Replies of a readiness poll besides kPrintSent (ready) and
	// kPrintNotReady: the standard family's kPrintStopped, kPrintPrinterError,
	// and kPrintBandFailed when the printer kept the job from progressing
	// for kProgressLimit.
	static constexpr auto kProgressLimit = crl::time(60000);

	// Without a backend the program's libusb one is made.
	explicit doPrinting(std::shared_ptr<UsbBackend> backend = nullptr);
	doPrinting(const doPrinting &) = delete;
	doPrinting &operator=(const doPrinting &) = delete;
	~doPrinting();

	// The task thread runs; a firmware transfer runs.
	static std::atomic<bool> isRunPrintTask;
	static std::atomic<bool> isRunUpdateTask;

	[[nodiscard]] TvLibUsb &usb() {
		return _usb;
	}
	[[nodiscard]] PrinterExchange &exchange() {
		return _exchange;
	}

	// True when the exchange FAILED; name the result at every call:
	// `const auto failed = usbWrite(...)`. The reply lands in reply().
	[[nodiscard]] bool usbWrite(
		const uchar *frame,
		int length,
		int *replyLength,
		bool skipStatus);
	// How long the print task waits for a job between its idle turns; a
	// heartbeat comes every third turn.
	static constexpr auto kIdleWait = crl::time(1000);
	// How long a Bluetooth exchange waits for the link's thread to take
	// its frame, and then for the whole reply.
	static constexpr auto kBluetoothReplyWait
		= PrinterExchange::kBluetoothReplyWait;
	// The Bluetooth exchange: 0 on success, -1 when it cannot start (no
	// link, or another exchange runs), 3 when sending failed or the
	// session stops meanwhile, 2 when no complete reply came within
	// kBluetoothReplyWait.
	[[nodiscard]] int btWrite(
		const uchar *frame,
		int length,
		int *replyLength,
		bool skipStatus);
	[[nodiscard]] const std::array<uchar, kMaxReplyLength> &reply() const {
		return _exchange.reply();
	}

	// The connection, as the session makes it.

	[[nodiscard]] bool connected() const {
		return _connected;
	}
	[[nodiscard]] PrinterBaseInfo connectedPrinter() const;
	// The end of a successful connect: the printer's record in, the
	// connected flag set.
	void setConnectedPrinter(const PrinterBaseInfo &printer);
	// Changes the connected printer's record in place, under its lock.
	void updateConnectedPrinter(Fn<void(PrinterBaseInfo&)> change);

	// Before a connection attempt: the transport, the cut capability and
	// remembered pause state cleared, both status copies zeroed, the
	// remembered label id forgotten, and the model record's model set.
	// Waits for a stop that is under way.
	void resetForConnection(PrinterExchange::Transport transport, int model);
	// After a successful first exchange: pending and last control 0xFF,
	// the remembered error code 0.
	void resetControlState();

	// The model record; the session fills the raster parameters.
	[[nodiscard]] PrintContext printContext() const;
	void setPrintContext(const PrintContext &context);
	void updatePrintContext(Fn<void(PrintContext&)> change);

	// What the first exchange read: status word bits 16-18 (byte 14 of
	// the first model-6 poll) and bit 19.
	[[nodiscard]] int headVariant() const {
		return _headVariant;
	}
	void setHeadVariant(int variant) {
		_headVariant = variant;
	}
	// The short family's head query: reply byte 4, or -1 when no answer
	// came or another exchange held the link past its reply time-out.
	[[nodiscard]] int queryHeadVariant();
	[[nodiscard]] bool cutCapable() const {
		return _cutCapable;
	}
	// Bytes 3-4 of the newest model-6 poll reply, -1 before the first.
	[[nodiscard]] int deviceState() const {
		return _deviceState;
	}

	// A copy of the newest status the printer reported, taken under the
	// worker's lock, for readers on other threads.
	[[nodiscard]] DeviceInfo deviceInfo() const;

	// The print dialog's control value: 3 ends a standard-family job after
	// the current copy and empties the queue.
	void setPendingControl(uchar value) {
		_pendingControl = value;
	}
	[[nodiscard]] uchar pendingControl() const {
		return _pendingControl;
	}

	// The queue.

	// Appends one job and wakes the task; any thread.
	void addJob(PrintJob job);
	[[nodiscard]] int queuedJobs() const;
	// The task is running the jobs of the queue.
	[[nodiscard]] bool busy() const {
		return _busy;
	}

	// The task thread.

	// Clears the stop flag and, unless a firmware transfer runs, sets
	// isRunPrintTask and runs printTask on the worker's thread, joining
	// the one of an earlier connection first. False when no task started.
	bool startPrintTask();
	// The task thread's body.
	void printTask();
	// The task thread has not yet ended (it may be leaving).
	[[nodiscard]] bool taskRunning() const;
	// Waits at most `ms` for the task to end; true when none runs.
	bool waitTaskEnded(crl::time ms);
	// The link went away under the connection: the task ends by itself.
	void linkLost();

	// Job sequences and polling.

	// One liveness exchange: periodic 1 from the idle task, 0 at
	// connection (which reads the head variant). A periodic poll that
	// finds another exchange running counts as done.
	[[nodiscard]] bool heartbeat_check(int periodic);
	// Standard family: 0 ready, 1 failed, 3 paused, 7 error, 4 when the
	// printer kept working for kProgressLimit.
	[[nodiscard]] int waitOk();
	// Model 6: 0 ready, 1 not ready, failed or busy.
	[[nodiscard]] int waitOkPrefixed();

	// Evaluates the reply as a standard status reply of `length` bytes.
	void procPauseState(int length);
	// Sends the pending control value: 0 when there was none, 1 when the
	// exchange failed, else the value sent.
	int doControlState();

	// Ends the connection: reason 0 from the worker itself, 1 after a
	// finished firmware update, 9 when one begins (a Bluetooth printer is
	// kept for reconnection). A second call while one runs returns at once.
	void stop(int reason);
	// Stops only when `printer` is the connected USB device, and says so.
	bool stop(const PrinterBaseInfo &printer);

	// Printer parameters.

	// The three version texts into fields of 16, 16 and 24 bytes; the
	// serial number only when the printer sends a non-empty one. True when
	// the exchange succeeded.
	bool getVersion(
		char *hardwareVersion,
		char *firmwareVersion,
		char *serialNumber);
	// The two settings into `record`, or the connected printer's record.
	void getSpecialParms(PrinterBaseInfo *record = nullptr);
	// True when the printer accepted.
	bool setSpecialParms(uchar command, uchar id, uchar value);
	// Asks the server for newer firmware of the connected printer; the
	// answer fills the record and fires the session's firmwareInfo.
	void getUpdateInfo();

	// The server's answer about newer firmware: its version number, its
	// download address and the printer's model type.
	struct FirmwareReply {
		QByteArray version;
		QByteArray url;
		int machineType = 0;
	};
	// The record of an accepted answer; nothing for any other body.
	[[nodiscard]] static std::optional<FirmwareReply> ReadFirmwareReply(
		const QByteArray &body);
	// The printer's record takes the answer; an update is offered when
	// it names both a version and an address.
	static void ApplyFirmwareReply(
		PrinterBaseInfo &record,
		const FirmwareReply &reply);

	// The firmware transfer of the image file at `path` (UTF-8), on the
	// calling thread, for its whole duration. The caller sets
	// isRunUpdateTask and waits for the print task to end first; every way
	// out clears the flag. The progress goes to the main thread's
	// Global::notifyUpdateFirmwareProgress as (-1, second, third):
	// (-1, 0) before every handshake with the printer back, (chunks,
	// index) before every chunk, (999999, 0) done, (100000, 0) failed.
	void updateFireware(const char *path);

	// The streams.

	// 1 connected, 3 connection failed, 0 stopped.
	[[nodiscard]] rpl::producer<int> connectionState() const {
		return _connectionState.events();
	}
	[[nodiscard]] rpl::producer<int> pauseState() const {
		return _pauseState.events();
	}
	[[nodiscard]] rpl::producer<int> errorCode() const {
		return _errorCode.events();
	}
	[[nodiscard]] rpl::producer<int> labelState() const {
		return _labelState.events();
	}
	// (progress index, copies done or label index, status).
	[[nodiscard]] rpl::producer<std::tuple<int, int, int>> printProgress()
	const {
		return _printProgress.events();
	}

	// Why the job whose printProgress report fires now did not print: the
	// outcome of its last exchange with the printer (None when that was
	// answered, and the printer refused or was not ready), Gone for a job
	// the printer was no longer connected for. Main thread, while the
	// report fires.
	[[nodiscard]] ExchangeFailure jobFailure() const {
		return _reportedFailure;
	}

	// The outcome of the connection's last failed exchange, job or
	// heartbeat (None while every one was answered): why a link that
	// drops was dropped. Any thread.
	[[nodiscard]] ExchangeFailure linkFailure() const {
		return _linkFailure.load();
	}

	// For the session: the outcome of its own steps.
	void notifyConnectionState(int state);
	void notifyPrintProgress(int progressIndex, int count, int status);

private:
	// One job as the task runs it: its record, the model record and the
	// printer as they were when it was taken, the RFID block and the
	// page's raster, freed with the job.
	struct Job {
		PrintJob data;
		PrintContext context;
		PrinterBaseInfo printer;
		int width = 0;
		int lines = 0;
		int lineBytes = 0;
		QByteArray rfid;
		Raster raster;
		BandPlan plan;
	};

	void printTask(int generation);
	// Takes the link for a one-off exchange, waiting for one that runs to
	// end; false when it does not end within its reply time-out.
	[[nodiscard]] bool takeExchange();
	// On the thread of the session's Bluetooth link, while it is this
	// worker's transport.
	[[nodiscard]] bool onBluetoothLinkThread() const;
	// takeExchange() there: the link's events run while it waits.
	[[nodiscard]] bool takeExchangeOnLinkThread(crl::time limit);
	[[nodiscard]] int btWrite(
		const uchar *frame,
		int length,
		uchar *reply,
		int *replyLength,
		bool skipStatus);
	// Fills the connected printer's record from the server's answer, when
	// it is still the printer that was asked about.
	void applyUpdateInfo(
		const QByteArray &printerName,
		const FirmwareReply &reply);
	void runJob(PrintJob data);
	void printStandard(Job &job);
	void printShort(Job &job);
	void printPrefixed(Job &job);

	// The end of a firmware transfer that did not finish.
	void failFirmwareUpdate();

	void notifyPauseState(int state);
	void notifyErrorCode(int code);
	void notifyLabelState(int state);

	// Sends a frame through the transport in use, the reply into the
	// caller's own buffer; true when one whole reply came back, else why
	// not in `failure`.
	[[nodiscard]] bool sendFrame(
		const QByteArray &frame,
		uchar *reply,
		int *replyLength,
		bool skipStatus,
		ExchangeFailure *failure = nullptr);
	// The same over USB, as the model-6 job frames always go.
	[[nodiscard]] bool sendUsbFrame(
		const QByteArray &frame,
		uchar *reply,
		int *replyLength,
		ExchangeFailure *failure = nullptr);
	// Settles the exchange's outcome as the sequences take it, also into
	// `failure`; true when the reply is accepted. A reply that is not one
	// whole reply of the connected model's family, as announced, is
	// garbled.
	[[nodiscard]] bool acceptReply(
		ExchangeFailure why,
		const uchar *reply,
		int length,
		ExchangeFailure *failure);
	// The connection ended or an exchange found the printer gone: a
	// sequence gives up at once instead of trying again.
	[[nodiscard]] bool printerGone() const;
	void procPauseState(const uchar *reply, int length);
	// The status query or control exchange with its evaluation.
	[[nodiscard]] bool queryStatus(
		uchar control,
		uchar *reply,
		int *replyLength);
	[[nodiscard]] bool onTaskThread() const;
	// A fixed wait of a sequence, cut short when the connection ends or
	// the worker goes away: the attempts after it then fail at once.
	void sequenceWait(crl::time ms);
	void waitTaskEnd();

	TvLibUsb _usb;
	PrinterExchange _exchange;

	std::atomic<bool> _busy = false;
	std::atomic<bool> _connected = false;
	std::atomic<bool> _linkGone = false;
	std::atomic<bool> _cutCapable = false;
	std::atomic<int> _headVariant = 0;
	std::atomic<int> _deviceState = -1;

	// The job queue and the task's waits.
	mutable std::mutex _queueMutex;
	std::condition_variable _queueChanged;
	std::deque<PrintJob> _queue;
	std::atomic<bool> _stopFlag = false;

	// Used by the task thread only: the band compressor and the frame
	// every band is built in.
	const std::unique_ptr<BandCompressor> _compressor;
	QByteArray _frame;

	// The task thread; joined, never detached.
	std::mutex _taskMutex;
	std::thread _task;
	std::atomic<std::thread::id> _taskId;
	std::atomic<int> _generation = 0;
	std::condition_variable _taskEnded;
	std::mutex _taskEndedMutex;

	// The status copies and what they derive, under _statusMutex.
	mutable std::mutex _statusMutex;
	std::array<uchar, kMaxReplyLength> _lastStatus = {};
	std::array<uchar, kMaxReplyLength> _lastLabelStatus = {};
	QString _lastLabelId;
	int _lastPauseState = 0;
	int _lastErrorCode = 0;

	// The outcome of the task's last exchange in the job it runs, and the
	// one of the job being reported (main thread).
	std::atomic<ExchangeFailure> _jobExchange = ExchangeFailure::None;
	std::atomic<ExchangeFailure> _linkFailure = ExchangeFailure::None;
	ExchangeFailure _reportedFailure = ExchangeFailure::None;

	std::atomic<uchar> _pendingControl = 0;
	std::atomic<uchar> _lastControl = 0;

	QMutex _stopLock;
	QMutex _exchangeLock;

	mutable std::mutex _contextMutex;
	PrintContext _context;

	mutable std::mutex _printerMutex;
	PrinterBaseInfo _connectedPrinter;

	rpl::event_stream<int> _connectionState;
	rpl::event_stream<int> _pauseState;
	rpl::event_stream<int> _errorCode;
	rpl::event_stream<int> _labelState;
	rpl::event_stream<std::tuple<int, int, int>> _printProgress;

};

} // namespace Ui::Platform
