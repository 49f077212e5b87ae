#pragma once

#include "Printer/bluetooth_client.h"
#include "Printer/bluetooth_inbox.h"
#include "Printer/printer_records.h"
#include "crl/crl_time.h"
#include "rpl/event_stream.h"
#include "rpl/producer.h"

#include <QtCore/QByteArray>
#include <QtCore/QMutex>
#include <QtCore/QObject>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtGui/QImage>

#include <atomic>
#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <utility>

namespace Ui::Platform {

class doPrinting;
class UsbBackend;
class UsbDevice;

// Why a connection to a USB printer was not made, for the user who asked
// for it; None when it was made, or when nothing was to be done.
enum class ConnectFailure {
	None,
	NotFound, // no such device on the bus, or it could not be opened
	Silent, // it gave no answer to the first status query
	Garbled, // its answer could not be read
};

// The one printer session of the process, for USB and Bluetooth printers
// alike. It keeps the list of known printers, fills it from the USB scan
// and hot-plug arrivals, connects one printer at a time (a watchdog
// reconnects an idle known USB printer every 5 s), fills the raster
// parameters the worker prints with, and turns rendered labels into print
// jobs.
class UsbPrinter final
	: public QObject
	, public std::enable_shared_from_this<UsbPrinter> {
	Q_OBJECT

public:
	// Without a backend the program's libusb one is made.
	explicit UsbPrinter(std::shared_ptr<UsbBackend> backend = nullptr);
	UsbPrinter(const UsbPrinter &other) = delete;
	UsbPrinter &operator=(const UsbPrinter &other) = delete;
	// Wakes and joins the watchdog at once.
	~UsbPrinter();

	[[nodiscard]] static std::shared_ptr<UsbPrinter> getInstance();
	// The session, made on `backend` when this call is the first: tests
	// put their simulated bus under it.
	[[nodiscard]] static std::shared_ptr<UsbPrinter> getInstanceOn(
		std::shared_ptr<UsbBackend> backend);
	// The session if something made it already, else null: for readers
	// that must not open USB just to ask.
	[[nodiscard]] static std::shared_ptr<UsbPrinter> existingInstance();

	// Model lookups, defined with the printer models
	// (Printer/printer_models.cpp). The model type of a printer name from
	// the local "machine_type" table: its name, or with `asId` its id as
	// decimal text; empty when no row's prefix starts the name.
	[[nodiscard]] static QString getPrinterModel(QString name, int asId);
	// The downloaded picture of the longest matching prefix, else the
	// default picture.
	[[nodiscard]] static QString getPrinterImage(QString name);
	// Whether the editor checks the loaded label stock of this printer.
	[[nodiscard]] static bool isCheckLabel(QString name);

	// Hot-plug registration, the USB printers present, and a connection
	// to the first of them, made on a thread of its own: a printer that
	// does not answer keeps no window from showing. The main window's
	// creation calls it.
	void startUsb();

	// Connects over USB when `printer` is on USB, else over Bluetooth.
	// With `onlyIfIdle` it does nothing while a printer is connected;
	// without, it ends the current connection first. One attempt at a
	// time, from any thread; it blocks while a USB printer is asked.
	// Why a USB connection failed, logged as well; a Bluetooth one tells
	// its outcome on printerEvents().
	ConnectFailure connect(PrinterBaseInfo *printer, int onlyIfIdle);
	// Ends the connection and moves the entry to the end of the list; a
	// USB printer is then left alone by the watchdog until it is plugged
	// in again. `reconnect` is for the Bluetooth link.
	void close(PrinterBaseInfo *printer, bool reconnect);

	// Fits the page to the print head, one bit per pixel, and queues it as
	// one job. A job that cannot be queued reports status 6 on the
	// worker's progress stream, so the print dialog never waits for it.
	void print(PrintRequest request);

	// Starts the Bluetooth link's scan (a second start while it scans is
	// ignored by the link). With `autoConnect` the end of the scan
	// connects the last Bluetooth printer, when it was found.
	void scanBluetooth(BluetoothClient::ConnectionMode mode, bool autoConnect);
	[[nodiscard]] bool scanning() const {
		return _scanning;
	}
	// Forgets what earlier scans found before a new one: printers seen
	// only over Bluetooth leave the list, connected ones and those on
	// USB stay without their scan mark. One step under the list lock, as
	// the hot-plug thread edits the list too.
	void dropBluetoothScanResults();

	[[nodiscard]] doPrinting *worker() const {
		return _worker.get();
	}
	[[nodiscard]] BluetoothClient *bluetooth() const {
		return _bluetooth;
	}

	// The worker's Bluetooth exchange: one at a time, and the bytes the
	// link delivers while it waits for its reply.
	[[nodiscard]] QMutex &bluetoothExchangeLock() {
		return _bluetoothExchangeLock;
	}
	[[nodiscard]] BluetoothInbox &bluetoothInbox() {
		return _bluetoothInbox;
	}
	// Set before the main thread waits for the worker, which may be in a
	// Bluetooth exchange that needs the main thread: the exchange then
	// gives up at once. A new Bluetooth connection clears it.
	[[nodiscard]] bool bluetoothStopping() const {
		return _bluetoothStop;
	}
	void stopBluetoothExchange();

	// The known printers, first preferred, and the USB printers that
	// arrived and wait for their serial-number string. Every use of
	// either holds listMutex(); it is held only briefly.
	[[nodiscard]] std::mutex &listMutex() {
		return _listMutex;
	}
	[[nodiscard]] std::list<PrinterBaseInfo> &printers() {
		return _printers;
	}
	[[nodiscard]] std::list<PrinterBaseInfo> &pendingUsbArrivals() {
		return _pendingUsbArrivals;
	}

	// 1 after a connection or resolved arrivals, 0 after a USB printer
	// left; fired on the main thread from whichever thread notifies.
	[[nodiscard]] rpl::producer<int> printerListChanged() const {
		return _printerListChanged.events();
	}
	void notifyPrinterListChanged(int value);

	// Bluetooth and list events: (kind, text, value).
	[[nodiscard]] rpl::producer<std::tuple<int, QString, int>> printerEvents(
	) const {
		return _printerEvents.events();
	}
	// What the server offers for the connected printer: its name, the
	// newest firmware version number, where to fetch it (empty when there
	// is none) and the machine type. Fired on the main thread.
	using FirmwareInfo = std::tuple<std::string, std::string, std::string, int>;
	[[nodiscard]] rpl::producer<FirmwareInfo> firmwareInfo() const {
		return _firmwareInfo.events();
	}
	void notifyFirmwareInfo(FirmwareInfo info);

public Q_SLOTS:
	// Reads the serial-number strings of the pending USB arrivals and
	// lists them; connects the first entry when nothing is connected.
	void slotsDeviceChanged(
		unsigned char busNumber,
		unsigned char deviceAddress,
		unsigned int vendorId,
		unsigned int productId);

Q_SIGNALS:
	// A known USB printer arrived: bus, address, vendor and product id.
	void signalSeviceChanged(
		unsigned char busNumber,
		unsigned char deviceAddress,
		unsigned int vendorId,
		unsigned int productId);

private:
	// The watchdog thread's body.
	void checkPrinterTask();
	[[nodiscard]] ConnectFailure connectUsb(PrinterBaseInfo &printer);
	// connect(copy, 0) on a tracked thread of its own.
	void connectAside(const PrinterBaseInfo &printer);
	// Moves the entry of that name to the end of the list.
	void moveToEnd(const QByteArray &name);
	void refusePrint(int progressIndex, int labelIndex);
	// Waits while the worker's task runs, at most ten times `step`.
	void waitTaskEnd(crl::time step);

	// The Bluetooth link's reports.
	void connectBluetooth();
	void bluetoothDiscovered(const QString &name);
	void bluetoothDiscoveryFinished();
	void bluetoothConnected(
		const QString &name,
		BluetoothClient::ConnectionMode mode,
		bool ok);
	void finishBluetoothConnection(
		const QString &name,
		BluetoothClient::ConnectionMode mode);
	void bluetoothDisconnected(const QString &name);
	void bluetoothError(int num, const QString &desc);
	void bluetoothData(const QByteArray &bytes);

	const std::unique_ptr<doPrinting> _worker;
	// The one-bit page of the last print (main thread): the next page is
	// dithered into it once the worker has let it go.
	QImage _page;
	QMutex _connectLock;
	// The outcome of the last USB connection, under the connect lock.
	std::pair<QByteArray, ConnectFailure> _lastFailure;
	std::mutex _watchdogMutex;
	std::condition_variable _watchdogCondition;
	std::mutex _listMutex;
	std::list<PrinterBaseInfo> _printers;
	std::list<PrinterBaseInfo> _pendingUsbArrivals;
	std::atomic<bool> _closing = false;
	BluetoothClient *_bluetooth = nullptr;
	bool _scanning = false;
	bool _autoConnect = false;
	QMutex _bluetoothExchangeLock;
	BluetoothInbox _bluetoothInbox;
	std::atomic<bool> _bluetoothStop = false;
	rpl::event_stream<std::tuple<int, QString, int>> _printerEvents;
	rpl::event_stream<int> _printerListChanged;
	rpl::event_stream<FirmwareInfo> _firmwareInfo;
	std::thread _watchdog;

};

// The slot getInstance fills once, under its once-flag.
extern std::shared_ptr<UsbPrinter> usbprinter;
extern std::once_flag usbprinterFlag;

} // namespace Ui::Platform
