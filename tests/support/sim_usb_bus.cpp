/*
 * Simulates a USB stack in memory, from enumeration and bulk transfers to hot-plug events. One
 * State stands for a plugged device and is shared by the bus, wrappers, handles and queued events,
 * so it outlives its removal from the bus. An OUT transfer stores the printer's answer there and
 * an IN transfer takes it. Arrivals and departures queue events, which handleEvents() delivers on
 * its caller's thread with the bus mutex released. Where both mutexes are needed, the bus's is
 * taken before the device's, so handles let go of the device before they call into the bus.
 */
#include "support/sim_usb_bus.h"

#include "Printer/do_printing.h"
#include "Printer/tv_lib_usb.h"
#include "Printer/usb_printer.h"
#include "crl/crl_wait.h"
#include "support/sim_printer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <utility>

namespace Tests {
namespace {

using namespace Ui::Platform;

constexpr auto kSerialIndex = uchar(3);
constexpr auto kEndpointIn = uchar(0x81);
constexpr auto kEndpointOut = uchar(0x02);
// The longest handleEvents() waits on an idle bus before it returns.
constexpr auto kEventWait = std::chrono::seconds(1);

} // namespace

// Counts over all devices of one bus, atomic because they are read without a lock. `total` never
// goes down.
struct SimUsbBus::HandleCount {
	std::atomic<int> open = 0;
	std::atomic<int> total = 0;
};

// A device on the bus, shared by the bus, its wrappers and open handles.
struct SimUsbBus::State {
	SimUsbDevice device;
	std::shared_ptr<SimPrinter> printer;
	std::shared_ptr<HandleCount> handles;
	std::mutex mutex;
	// Goes from true to false once. A printer that returns gets a new State, so old handles keep
	// seeing NoDevice.
	bool present = true;
	// The answer to the latest write that reached the printer; another such write replaces it even
	// when unread.
	QByteArray reply;
	// The upgrade restart: the bus, set by plug(); the reply of the
	// enter frame still to be read before the printer drops off; the
	// handles open to it; it comes back when they are closed.
	SimUsbBus *bus = nullptr;
	bool restarting = false;
	int handlesOpen = 0;
	bool comesBack = false;
};

namespace {

class SimHandle final : public UsbDeviceHandle {
public:
	explicit SimHandle(std::shared_ptr<SimUsbBus::State> state)
	: _state(std::move(state)) {
		++_state->handles->open;
		++_state->handles->total;
		// Made by open() under the device's lock.
		++_state->handlesOpen;
	}
	~SimHandle() {
		--_state->handles->open;
		auto lock = std::unique_lock(_state->mutex);
		// The mark is taken only by the last handle: with two open, the first to close leaves it
		// set for the second. The device lock is dropped before comeBack(), which needs the bus
		// mutex.
		const auto back = (--_state->handlesOpen == 0)
			&& std::exchange(_state->comesBack, false);
		lock.unlock();
		if (back) {
			_state->bus->comeBack(_state);
		}
	}

	int stringDescriptorAscii(uchar index, uchar *buffer, int size) override {
		const auto lock = std::lock_guard(_state->mutex);
		const auto &serial = _state->device.serialNumber;
		auto &failures = _state->device.serialReadFailures;
		if (!_state->present) {
			return UsbError::NoDevice;
		} else if (index != kSerialIndex || serial.isEmpty() || size <= 0) {
			return UsbError::Pipe;
		} else if (failures != 0) {
			// A count of 2 fails two reads and lets the third through; -1 is never counted down,
			// so no read succeeds.
			failures -= (failures > 0) ? 1 : 0;
			return UsbError::Pipe;
		}
		// One byte is kept for the terminating zero: a serial of 40 characters read into 32 bytes
		// yields 31.
		const auto length = std::min(int(serial.size()), size - 1);
		std::memcpy(buffer, serial.constData(), length);
		buffer[length] = 0;
		return length;
	}
	int claimInterface(int /*number*/) override {
		const auto lock = std::lock_guard(_state->mutex);
		if (!_state->present) {
			return UsbError::NoDevice;
		}
		// An attached kernel driver blocks the claim until detachKernelDriver() clears it, for
		// later handles too; `claimFails` blocks it for good.
		return (_state->device.claimFails || _state->device.kernelDriverActive)
			? UsbError::Busy
			: UsbError::Success;
	}
	int releaseInterface(int /*number*/) override {
		return UsbError::Success;
	}
	int kernelDriverActive(int /*number*/) override {
		const auto lock = std::lock_guard(_state->mutex);
		return _state->device.kernelDriverActive ? 1 : 0;
	}
	int detachKernelDriver(int /*number*/) override {
		const auto lock = std::lock_guard(_state->mutex);
		_state->device.kernelDriverActive = false;
		return UsbError::Success;
	}
	int bulkTransfer(
			uchar endpoint,
			uchar *data,
			int length,
			int *transferred,
			unsigned int timeout) override {
		// The observer runs before the device lock is taken, so it may call depart(), and this
		// same transfer then returns NoDevice.
		if (endpoint == kEndpointOut && _state->bus) {
			_state->bus->writeStarts();
		}
		auto lock = std::unique_lock(_state->mutex);
		*transferred = 0;
		if (!_state->present) {
			return UsbError::NoDevice;
		} else if (endpoint == kEndpointOut) {
			auto &device = _state->device;
			// Time-outs are used up before short writes, and neither reaches the printer or
			// touches the stored reply. With one of each, the first write times out, the second is
			// a byte short and the third is exchanged.
			if (device.failedWrites > 0) {
				--device.failedWrites;
				return UsbError::Timeout;
			} else if (device.shortWrites > 0) {
				--device.shortWrites;
				*transferred = std::max(length - 1, 0);
				return UsbError::Success;
			}
			_state->reply = _state->printer->exchange(QByteArray(
				reinterpret_cast<const char*>(data),
				length));
			// The lock must go first, since unplug() takes the bus mutex and then this one again.
			if (_state->printer->unplugged()) {
				lock.unlock();
				_state->bus->unplug(_state);
				return UsbError::NoDevice;
			}
			// Only noted here. The IN branch acts on it, so the host still gets its answer before
			// the device disappears.
			_state->restarting = _state->printer->takeRestart();
			*transferred = length;
			return UsbError::Success;
		} else if (endpoint != kEndpointIn) {
			return UsbError::Pipe;
		} else if (_state->reply.isEmpty()) {
			// A printer that stays silent: the read runs into its
			// time-out, which the tests' wait seam shrinks and records.
			lock.unlock();
			crl::sleep(crl::time(timeout));
			return UsbError::Timeout;
		}
		// What does not fit the read is never read.
		*transferred = std::min(int(_state->reply.size()), length);
		std::memcpy(data, _state->reply.constData(), *transferred);
		// Drops the unread tail as well: of a 20-byte reply read with a length of 8, the other 12
		// bytes are gone and the next read times out.
		_state->reply.clear();
		if (std::exchange(_state->restarting, false) && _state->bus) {
			// The enter frame was answered: the printer restarts.
			lock.unlock();
			_state->bus->dropOff(_state);
		}
		return UsbError::Success;
	}

private:
	const std::shared_ptr<SimUsbBus::State> _state;

};

class SimDevice final : public UsbDevice {
public:
	explicit SimDevice(std::shared_ptr<SimUsbBus::State> state)
	: _state(std::move(state)) {
	}

	// Does not look at `present`, because the callback for a departure gets a wrapper of a device
	// that has already left.
	std::optional<UsbDeviceDescriptor> descriptor() const override {
		const auto lock = std::lock_guard(_state->mutex);
		const auto &device = _state->device;
		if (device.descriptorUnreadable) {
			return std::nullopt;
		}
		return UsbDeviceDescriptor{
			device.vendorId,
			device.productId,
			device.serialNumber.isEmpty() ? uchar(0) : kSerialIndex,
			1,
		};
	}
	// Read without the lock, as the place of a State does not change after plug(); comeBack()
	// alters a copy.
	uchar busNumber() const override {
		return _state->device.busNumber;
	}
	uchar deviceAddress() const override {
		return _state->device.deviceAddress;
	}
	std::optional<UsbConfiguration> configuration(int index) const override {
		const auto lock = std::lock_guard(_state->mutex);
		if (index != 0 || _state->device.configurationUnreadable) {
			return std::nullopt;
		}
		auto setting = UsbAltSetting();
		// 2 is the USB transfer type for bulk and 3 the one for interrupt, so the keyboard variant
		// offers no bulk endpoint at all.
		if (_state->device.printerInterface) {
			setting.interfaceClass = 7;
			setting.endpoints = { { kEndpointIn, 2 }, { kEndpointOut, 2 } };
		} else {
			setting.interfaceClass = 3;
			setting.endpoints = { { kEndpointIn, 3 } };
		}
		auto result = UsbConfiguration();
		result.interfaces.push_back({ setting });
		return result;
	}
	// A wrapper obtained before the device left yields NoDevice here, ahead of any `openFails`.
	// `error` may be null.
	std::unique_ptr<UsbDeviceHandle> open(int *error) override {
		const auto lock = std::lock_guard(_state->mutex);
		const auto result = !_state->present
			? UsbError::NoDevice
			: _state->device.openFails
			? UsbError::Access
			: UsbError::Success;
		if (error) {
			*error = result;
		}
		return (result == UsbError::Success)
			? std::make_unique<SimHandle>(_state)
			: nullptr;
	}

private:
	const std::shared_ptr<SimUsbBus::State> _state;

};

} // namespace

SimUsbBus::SimUsbBus() : _handles(std::make_shared<HandleCount>()) {
}

SimUsbBus::~SimUsbBus() = default;

void SimUsbBus::setAvailable(bool available) {
	const auto lock = std::lock_guard(_mutex);
	_available = available;
}

void SimUsbBus::setHotplug(bool supported) {
	const auto lock = std::lock_guard(_mutex);
	_hotplug = supported;
}

void SimUsbBus::refuseRegistration(int index) {
	const auto lock = std::lock_guard(_mutex);
	_refused = index;
}

void SimUsbBus::setWriteObserver(std::function<void()> observer) {
	const auto lock = std::lock_guard(_observerMutex);
	_writeObserver = std::move(observer);
}

void SimUsbBus::writeStarts() {
	// The observer runs with this mutex held, so it must not call setWriteObserver() itself. In
	// return, a replaced observer is no longer running once that call returns.
	const auto lock = std::lock_guard(_observerMutex);
	if (_writeObserver) {
		_writeObserver();
	}
}

void SimUsbBus::plug(SimUsbDevice device, std::shared_ptr<SimPrinter> printer) {
	auto state = std::make_shared<State>();
	state->device = std::move(device);
	state->handles = _handles;
	// A plain pointer: the bus has to outlive the handles opened on its devices.
	state->bus = this;
	// Without a printer a default one is made, so a transfer can call it unchecked.
	state->printer = printer ? std::move(printer) : std::make_shared<SimPrinter>();
	const auto lock = std::lock_guard(_mutex);
	_devices.push_back(std::move(state));
}

void SimUsbBus::arrive(
		SimUsbDevice device,
		std::shared_ptr<SimPrinter> printer) {
	// Called before the lock below, because plug() takes the same non-recursive mutex.
	plug(std::move(device), std::move(printer));
	const auto lock = std::lock_guard(_mutex);
	_events.push_back({ _devices.back(), UsbHotplugEvent::Arrived });
	_changed.notify_all();
}

void SimUsbBus::depart(uchar busNumber, uchar deviceAddress) {
	const auto lock = std::lock_guard(_mutex);
	const auto i = std::find_if(_devices.begin(), _devices.end(), [&](
			const std::shared_ptr<State> &state) {
		return state->device.busNumber == busNumber
			&& state->device.deviceAddress == deviceAddress;
	});
	if (i == _devices.end()) {
		return;
	}
	{
		const auto device = std::lock_guard((*i)->mutex);
		(*i)->present = false;
	}
	// The event holds the State on its own, and it is queued before erase() makes the iterator
	// invalid.
	_events.push_back({ *i, UsbHotplugEvent::Left });
	_devices.erase(i);
	_changed.notify_all();
}

void SimUsbBus::unplug(const std::shared_ptr<State> &state) {
	const auto lock = std::lock_guard(_mutex);
	{
		const auto device = std::lock_guard(state->mutex);
		state->present = false;
	}
	const auto i = std::find(_devices.begin(), _devices.end(), state);
	// A device already off the list gets no second departure event.
	if (i != _devices.end()) {
		_events.push_back({ state, UsbHotplugEvent::Left });
		_devices.erase(i);
		_changed.notify_all();
	}
}

void SimUsbBus::dropOff(const std::shared_ptr<State> &state) {
	auto back = false;
	{
		const auto lock = std::lock_guard(_mutex);
		const auto i = std::find(_devices.begin(), _devices.end(), state);
		if (i == _devices.end()) {
			return;
		}
		{
			const auto device = std::lock_guard(state->mutex);
			state->present = false;
			// open() refuses a device that is not present, so from here on the handle count can
			// only fall. At zero the printer returns right away; otherwise the last handle to
			// close brings it back.
			back = (state->handlesOpen == 0);
			state->comesBack = !back;
		}
		_events.push_back({ state, UsbHotplugEvent::Left });
		_devices.erase(i);
		_changed.notify_all();
	}
	// Outside the bus lock, which arrive() takes again. The departure is already queued, so it is
	// delivered before the arrival.
	if (back) {
		comeBack(state);
	}
}

void SimUsbBus::comeBack(const std::shared_ptr<State> &state) {
	auto device = state->device;
	if (device.staysAway) {
		return;
	} else if (device.reenumerates) {
		++device.deviceAddress;
	}
	// The same printer object goes on under a new State, with the remaining failure counts copied
	// along. With `reenumerates`, address 2 becomes 3.
	arrive(device, state->printer);
}

void SimUsbBus::reset() {
	const auto lock = std::lock_guard(_mutex);
	for (const auto &state : _devices) {
		const auto device = std::lock_guard(state->mutex);
		// Handles still open then get NoDevice. Registrations, switches and the delivered count
		// survive, so a test on a shared bus counts from delivered().
		state->present = false;
	}
	_devices.clear();
	_events.clear();
}

bool SimUsbBus::waitDelivered(int count, int timeoutMs) {
	auto lock = std::unique_lock(_mutex);
	// The count runs over the life of the bus: after three deliveries, waiting for the next one
	// means asking for 4. False on time-out.
	return _changed.wait_for(
		lock,
		std::chrono::milliseconds(timeoutMs),
		[&] { return _delivered >= count; });
}

int SimUsbBus::delivered() const {
	const auto lock = std::lock_guard(_mutex);
	return _delivered;
}

int SimUsbBus::openHandles() const {
	return _handles->open;
}

int SimUsbBus::opened() const {
	return _handles->total;
}

int SimUsbBus::registrations() const {
	const auto lock = std::lock_guard(_mutex);
	return int(_callbacks.size());
}

bool SimUsbBus::available() const {
	const auto lock = std::lock_guard(_mutex);
	return _available;
}

QString SimUsbBus::unavailableReason() const {
	return available() ? QString() : QString("LIBUSB_ERROR_OTHER");
}

bool SimUsbBus::hasHotplug() const {
	const auto lock = std::lock_guard(_mutex);
	return _available && _hotplug;
}

std::optional<int> SimUsbBus::registerHotplug(
		UsbHotplugEvent event,
		HotplugCallback callback) {
	const auto lock = std::lock_guard(_mutex);
	// An attempt on an unavailable bus is not counted. The number is compared before it goes up:
	// refusing 1 lets the first registration through, fails the second and accepts the third.
	if (!_available || _registrations++ == _refused) {
		return std::nullopt;
	}
	const auto handle = _nextHandle++;
	_callbacks.emplace(handle, Registration{
		event,
		std::make_shared<HotplugCallback>(std::move(callback)),
	});
	return handle;
}

void SimUsbBus::deregisterHotplug(int handle) {
	const auto lock = std::lock_guard(_mutex);
	_callbacks.erase(handle);
}

int SimUsbBus::handleEvents() {
	auto lock = std::unique_lock(_mutex);
	// An interrupt sent before the wait is not lost, as the flag is checked first. It ends one
	// wait, and events already queued are still delivered.
	_changed.wait_for(lock, kEventWait, [&] {
		return _interrupted || !_events.empty();
	});
	_interrupted = false;
	while (!_events.empty()) {
		const auto event = _events.front();
		_events.pop_front();
		// Shared copies keep each callback alive if it is deregistered while the lock is off; such
		// a callback can still run once for this event.
		auto callbacks = std::vector<std::shared_ptr<HotplugCallback>>();
		for (const auto &[handle, registration] : _callbacks) {
			if (registration.kind == event.kind) {
				callbacks.push_back(registration.callback);
			}
		}
		// Callbacks may enumerate, register or deregister, all of which take this mutex.
		lock.unlock();
		auto device = SimDevice(event.device);
		for (const auto &callback : callbacks) {
			(*callback)(device, event.kind);
		}
		lock.lock();
		// Counted after the callbacks return, also when none matched, so waitDelivered() implies
		// that their work is done.
		++_delivered;
		_changed.notify_all();
	}
	return UsbError::Success;
}

void SimUsbBus::interruptEvents() {
	const auto lock = std::lock_guard(_mutex);
	_interrupted = true;
	_changed.notify_all();
}

auto SimUsbBus::devices()
-> std::optional<std::vector<std::shared_ptr<UsbDevice>>> {
	const auto lock = std::lock_guard(_mutex);
	// An unavailable bus gives no list, while an available one without devices gives an empty
	// list.
	if (!_available) {
		return std::nullopt;
	}
	auto result = std::vector<std::shared_ptr<UsbDevice>>();
	for (const auto &state : _devices) {
		result.push_back(std::make_shared<SimDevice>(state));
	}
	return result;
}

std::shared_ptr<SimUsbBus> SessionBus() {
	static const auto bus = std::make_shared<SimUsbBus>();
	const auto session = UsbPrinter::getInstanceOn(bus);
	// getInstanceOn() can hand back a session that already runs on another backend, which the
	// address comparison detects.
	return (&session->worker()->usb().backend() == bus.get())
		? bus
		: nullptr;
}

bool OpenFirstPrinter(UsbBackend &bus, TvLibUsb &usb) {
	const auto devices = bus.devices();
	if (!devices || devices->empty()) {
		return false;
	}
	const auto &device = devices->front();
	auto handle = device->open();
	if (!handle || handle->claimInterface(0) != UsbError::Success) {
		return false;
	}
	uchar serial[32] = {};
	const auto length = handle->stringDescriptorAscii(
		device->descriptor()->serialNumberIndex,
		serial,
		sizeof(serial));
	auto open = UsbOpenDevice();
	// Ownership passes on to `usb`; on the earlier failed returns the handle closes itself.
	open.handle = std::move(handle);
	open.vendorId = device->descriptor()->vendorId;
	open.productId = device->descriptor()->productId;
	open.endpointIn = 0x81;
	open.endpointOut = 0x02;
	// A negative error code from the serial read becomes an empty name, and the printer is opened
	// all the same.
	open.deviceName = QByteArray(
		reinterpret_cast<const char*>(serial),
		std::max(length, 0));
	usb.open(std::move(open));
	return usb.isOpen();
}

} // namespace Tests
