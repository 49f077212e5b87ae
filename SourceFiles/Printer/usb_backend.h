#pragma once

#include "base/basic_types.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// What the printer link needs of a USB stack: the devices present, their
// descriptors and printer interfaces, opening and claiming them, bulk
// transfers and hot-plug events. libusb on its default context is the
// real one; the tests put a simulated bus of printers behind the same
// seam.
namespace Ui::Platform {

// Result codes, as libusb numbers them.
namespace UsbError {
constexpr auto Success = 0;
constexpr auto Io = -1;
constexpr auto InvalidParam = -2;
constexpr auto Access = -3;
constexpr auto NoDevice = -4;
constexpr auto NotFound = -5;
constexpr auto Busy = -6;
constexpr auto Timeout = -7;
constexpr auto Overflow = -8;
constexpr auto Pipe = -9;
constexpr auto NotSupported = -12;
} // namespace UsbError

// The name libusb gives a result code.
[[nodiscard]] QByteArray UsbErrorName(int code);

struct UsbDeviceDescriptor {
	std::uint16_t vendorId = 0;
	std::uint16_t productId = 0;
	uchar serialNumberIndex = 0;
	uchar configurations = 0;
};

struct UsbEndpoint {
	uchar address = 0;
	uchar attributes = 0;

	[[nodiscard]] int transferType() const {
		return attributes & 3;
	}
	[[nodiscard]] bool in() const {
		return (address & 0x80) != 0;
	}
};

struct UsbAltSetting {
	uchar interfaceNumber = 0;
	uchar interfaceClass = 0;
	std::vector<UsbEndpoint> endpoints;
};

// One configuration: its interfaces, each with its alternate settings.
struct UsbConfiguration {
	std::vector<std::vector<UsbAltSetting>> interfaces;
};

// An open device; destroying it closes the device.
class UsbDeviceHandle {
public:
	virtual ~UsbDeviceHandle() = default;

	// The ASCII string descriptor: its length, or a negative result code.
	[[nodiscard]] virtual int stringDescriptorAscii(
		uchar index,
		uchar *buffer,
		int size) = 0;
	[[nodiscard]] virtual int claimInterface(int number) = 0;
	virtual int releaseInterface(int number) = 0;
	// 1 when a kernel driver holds the interface, 0 when none does.
	[[nodiscard]] virtual int kernelDriverActive(int number) = 0;
	virtual int detachKernelDriver(int number) = 0;
	[[nodiscard]] virtual int bulkTransfer(
		uchar endpoint,
		uchar *data,
		int length,
		int *transferred,
		unsigned int timeout) = 0;

};

// A device seen on the bus; it stays valid while it is held.
class UsbDevice {
public:
	virtual ~UsbDevice() = default;

	[[nodiscard]] virtual std::optional<UsbDeviceDescriptor> descriptor() const = 0;
	[[nodiscard]] virtual uchar busNumber() const = 0;
	[[nodiscard]] virtual uchar deviceAddress() const = 0;
	// Std::nullopt when the configuration cannot be read.
	[[nodiscard]] virtual std::optional<UsbConfiguration> configuration(
		int index) const = 0;
	// Null, with the result code in `error`, when it cannot be opened.
	[[nodiscard]] virtual std::unique_ptr<UsbDeviceHandle> open(
		int *error = nullptr) = 0;

};

enum class UsbHotplugEvent {
	Arrived,
	Left,
};

class UsbBackend {
public:
	// Runs on the thread that handles events; returns 0 to stay
	// registered.
	using HotplugCallback = Fn<int(UsbDevice &device, UsbHotplugEvent event)>;

	virtual ~UsbBackend() = default;

	// False when the USB stack could not start; nothing is found then.
	[[nodiscard]] virtual bool available() const = 0;
	// Why it could not start.
	[[nodiscard]] virtual QString unavailableReason() const = 0;
	[[nodiscard]] virtual bool hasHotplug() const = 0;

	// For every vendor, product and class, without the devices already
	// present. Std::nullopt when refused.
	[[nodiscard]] virtual std::optional<int> registerHotplug(
		UsbHotplugEvent event,
		HotplugCallback callback) = 0;
	virtual void deregisterHotplug(int handle) = 0;

	// Waits for events and delivers them; interruptEvents() makes a
	// waiting call return at once.
	virtual int handleEvents() = 0;
	virtual void interruptEvents() = 0;

	// Std::nullopt when the list cannot be had.
	[[nodiscard]] virtual auto devices()
		-> std::optional<std::vector<std::shared_ptr<UsbDevice>>> = 0;

};

// libusb on its default context, started now and ended with the last
// holder: the program's backend. Starting it fails quietly in a sandbox
// without USB; available() then says so.
[[nodiscard]] std::shared_ptr<UsbBackend> CreateLibUsbBackend();

} // namespace Ui::Platform
