#pragma once

#include "Printer/usb_backend.h"

#include <QtCore/QByteArray>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace Ui::Platform {

// The open printer, as the session's connect finds it.
struct UsbOpenDevice {
	std::unique_ptr<UsbDeviceHandle> handle;
	std::uint16_t vendorId = 0;
	std::uint16_t productId = 0;
	uchar interfaceNumber = 0;
	uchar endpointIn = 0;
	uchar endpointOut = 0;
	// The serial-number string, at most 17 characters are kept.
	QByteArray deviceName;
};

// The USB side of the printer link: hot-plug events for the session, and
// one request/reply exchange at a time over the printer's bulk endpoints.
class TvLibUsb final {
public:
	static constexpr auto kInterfaceClass = 7; // printer
	static constexpr auto kTransferType = 2; // bulk
	static constexpr auto kTimeoutMs = 5000u;
	static constexpr auto kDeviceNameSize = 18;

	// Without a backend the program's libusb one is made.
	explicit TvLibUsb(std::shared_ptr<UsbBackend> backend = nullptr);
	TvLibUsb(const TvLibUsb &) = delete;
	TvLibUsb &operator=(const TvLibUsb &) = delete;
	~TvLibUsb();

	[[nodiscard]] UsbBackend &backend() const {
		return *_backend;
	}

	// Registers for arrivals and departures, once; the hot-plug thread
	// runs only when both registrations succeed.
	void startHotplug();
	[[nodiscard]] bool hotplugRunning() const {
		return _hotplugThread.joinable();
	}
	// Ends the hot-plug thread and the registrations; no callback runs
	// once it returns, except the one that may be calling it.
	void stopHotplug();

	// Takes the printer the session opened, closing any other first.
	void open(UsbOpenDevice device);
	// Releases the interface and closes the device.
	void close();
	[[nodiscard]] bool isOpen() const;
	[[nodiscard]] std::uint16_t vendorId() const;
	[[nodiscard]] std::uint16_t productId() const;
	[[nodiscard]] QByteArray deviceName() const;

	// Sends the whole frame and reads one reply of at most 128 bytes into
	// `reply`, which it zeroes first. True when the frame went out and a
	// reply starting with 0x66 came back; `replyLength` stays -1 until a
	// reply was read. On failure `error` gets the code of the transfer
	// that failed (NoDevice without an open device, Success for a short
	// write or a reply that is no reply).
	[[nodiscard]] bool usbWrite(
		const uchar *frame,
		int length,
		uchar *reply,
		int *replyLength,
		int *error = nullptr);

private:
	void hotplug_thread();
	int hotplug_callback(UsbDevice &device, UsbHotplugEvent event);

	const std::shared_ptr<UsbBackend> _backend;
	mutable std::mutex _mutex;
	std::uint16_t _vendorId = 0;
	std::uint16_t _productId = 0;
	uchar _interface = 0;
	uchar _endpointIn = 0;
	uchar _endpointOut = 0;
	char _deviceName[kDeviceNameSize] = {};
	std::unique_ptr<UsbDeviceHandle> _handle;
	std::atomic<bool> _notStarted = true;
	std::optional<int> _arrivalCallback;
	std::optional<int> _departureCallback;

	std::atomic<bool> _stopping = false;
	std::thread _hotplugThread;

};

} // namespace Ui::Platform
