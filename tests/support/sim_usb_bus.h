#pragma once

#include "Printer/usb_backend.h"

#include <QtCore/QByteArray>

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace Ui::Platform {
class TvLibUsb;
} // namespace Ui::Platform

namespace Tests {

class SimPrinter;

// One printer on the simulated bus, and how its USB side misbehaves.
struct SimUsbDevice {
	std::uint16_t vendorId = 0;
	std::uint16_t productId = 0;
	uchar busNumber = 1;
	uchar deviceAddress = 2;
	// Without one the descriptor names no serial-number string.
	QByteArray serialNumber = "SIM0001";
	// Reads of the serial-number string that fail before one succeeds;
	// -1 for every read.
	int serialReadFailures = 0;
	bool descriptorUnreadable = false;
	bool openFails = false;
	bool claimFails = false;
	bool kernelDriverActive = false;
	bool configurationUnreadable = false;
	// A printer interface (class 7, bulk IN 0x81 and OUT 0x02), or a
	// keyboard's.
	bool printerInterface = true;
	// OUT transfers that write one byte short, and that time out.
	int shortWrites = 0;
	int failedWrites = 0;
	// Restarting into the upgrade mode, the printer comes back at the
	// next address instead of its own.
	bool reenumerates = false;
	// Restarting into the upgrade mode, it never comes back.
	bool staysAway = false;
};

// The USB stack of the tests: printers come and go as the test says,
// hot-plug events are delivered on the thread that handles events, and
// every bulk OUT transfer reaches a simulated printer whose reply the
// next IN transfer reads, at most as many bytes as it asks for.
class SimUsbBus final : public Ui::Platform::UsbBackend {
public:
	SimUsbBus();
	~SimUsbBus();

	void setAvailable(bool available);
	void setHotplug(bool supported);
	// The registration of this number (from 0 on) is refused.
	void refuseRegistration(int index);

	// Called on the host's thread with every OUT transfer it starts, also
	// one that finds its device gone.
	void setWriteObserver(std::function<void()> observer);

	// A device present from now on, without an event.
	void plug(SimUsbDevice device, std::shared_ptr<SimPrinter> printer);
	// A device that arrives, with its event.
	void arrive(SimUsbDevice device, std::shared_ptr<SimPrinter> printer);
	// The device at that place leaves, with its event.
	void depart(uchar busNumber, uchar deviceAddress);
	// Removes every device and event, without events.
	void reset();

	// Waits until this many events were delivered in all.
	[[nodiscard]] bool waitDelivered(int count, int timeoutMs);
	[[nodiscard]] int delivered() const;
	[[nodiscard]] int registrations() const;
	// Handles open now, and opened in all.
	[[nodiscard]] int openHandles() const;
	[[nodiscard]] int opened() const;

	// The backend.
	bool available() const override;
	QString unavailableReason() const override;
	bool hasHotplug() const override;
	std::optional<int> registerHotplug(
		Ui::Platform::UsbHotplugEvent event,
		HotplugCallback callback) override;
	void deregisterHotplug(int handle) override;
	int handleEvents() override;
	void interruptEvents() override;
	auto devices()
		-> std::optional<std::vector<std::shared_ptr<Ui::Platform::UsbDevice>>> override;

	struct State;
	struct HandleCount;

	// A printer restarting into its upgrade mode leaves, with its event,
	// and arrives again, with its event, once the host closed its last
	// handle to it.
	void dropOff(const std::shared_ptr<State> &state);
	void writeStarts();
	// A printer pulled out: it leaves, with its event, for good.
	void unplug(const std::shared_ptr<State> &state);
	void comeBack(const std::shared_ptr<State> &state);

private:
	struct Event {
		std::shared_ptr<State> device;
		Ui::Platform::UsbHotplugEvent kind;
	};
	struct Registration {
		Ui::Platform::UsbHotplugEvent kind;
		std::shared_ptr<HotplugCallback> callback;
	};

	mutable std::mutex _mutex;
	std::condition_variable _changed;
	bool _available = true;
	bool _hotplug = true;
	int _refused = -1;
	int _registrations = 0;
	int _nextHandle = 1;
	std::map<int, Registration> _callbacks;
	std::vector<std::shared_ptr<State>> _devices;
	std::deque<Event> _events;
	bool _interrupted = false;
	int _delivered = 0;
	const std::shared_ptr<HandleCount> _handles;
	std::mutex _observerMutex;
	std::function<void()> _writeObserver;

};

// The bus under the process's printer session: the first call makes the
// session on it, and every test of the session shares both. Null when
// something made the session on another backend first.
[[nodiscard]] std::shared_ptr<SimUsbBus> SessionBus();

// What the session's connect does once it found the printer interface:
// the first device on the bus opened, claimed and handed to `usb`.
[[nodiscard]] bool OpenFirstPrinter(
	Ui::Platform::UsbBackend &bus,
	Ui::Platform::TvLibUsb &usb);

} // namespace Tests
