/*
 * Puts libusb behind the UsbBackend interfaces. The backend starts the library's default context
 * and hands out devices, a device opens into a handle, and both wrappers free their libusb object
 * when destroyed. Hot-plug events arrive through handleEvents, where libusb calls Trampoline,
 * which wraps the device and passes it to the stored callback. The wrappers do not keep the
 * backend alive, so devices and handles must be gone before it is destroyed and ends the library.
 */
#include "Printer/usb_backend.h"

#include <libusb.h>

#include <map>
#include <mutex>

namespace Ui::Platform {
namespace {

// The wrappers return libusb's codes unconverted, so callers can compare them with UsbError only
// while the numbers agree; a mismatch stops the build.
static_assert(UsbError::Io == LIBUSB_ERROR_IO);
static_assert(UsbError::InvalidParam == LIBUSB_ERROR_INVALID_PARAM);
static_assert(UsbError::Access == LIBUSB_ERROR_ACCESS);
static_assert(UsbError::NoDevice == LIBUSB_ERROR_NO_DEVICE);
static_assert(UsbError::NotFound == LIBUSB_ERROR_NOT_FOUND);
static_assert(UsbError::Busy == LIBUSB_ERROR_BUSY);
static_assert(UsbError::Timeout == LIBUSB_ERROR_TIMEOUT);
static_assert(UsbError::Overflow == LIBUSB_ERROR_OVERFLOW);
static_assert(UsbError::Pipe == LIBUSB_ERROR_PIPE);
static_assert(UsbError::NotSupported == LIBUSB_ERROR_NOT_SUPPORTED);

// Owns an opened handle and closes it exactly once. The int results are libusb's own: negative for
// an error, and for kernelDriverActive 1 when a driver holds the interface.
class LibUsbHandle final : public UsbDeviceHandle {
public:
	explicit LibUsbHandle(libusb_device_handle *handle) : _handle(handle) {
	}
	~LibUsbHandle() {
		libusb_close(_handle);
	}

	int stringDescriptorAscii(uchar index, uchar *buffer, int size) override {
		return libusb_get_string_descriptor_ascii(_handle, index, buffer, size);
	}
	int claimInterface(int number) override {
		return libusb_claim_interface(_handle, number);
	}
	int releaseInterface(int number) override {
		return libusb_release_interface(_handle, number);
	}
	int kernelDriverActive(int number) override {
		return libusb_kernel_driver_active(_handle, number);
	}
	int detachKernelDriver(int number) override {
		return libusb_detach_kernel_driver(_handle, number);
	}
	// The top bit of `endpoint` sets the direction: 0x81 reads into `data`, 0x02 sends from it.
	// `transferred` may be above zero even on a timeout, so it needs checking along with the
	// result.
	int bulkTransfer(
			uchar endpoint,
			uchar *data,
			int length,
			int *transferred,
			unsigned int timeout) override {
		return libusb_bulk_transfer(
			_handle,
			endpoint,
			data,
			length,
			transferred,
			timeout);
	}

private:
	libusb_device_handle *_handle = nullptr;

};

class LibUsbDevice final : public UsbDevice {
public:
	// Takes its own reference, so the device outlives the list or the event it came from.
	explicit LibUsbDevice(libusb_device *device)
	: _device(libusb_ref_device(device)) {
	}
	~LibUsbDevice() {
		libusb_unref_device(_device);
	}

	std::optional<UsbDeviceDescriptor> descriptor() const override {
		auto descriptor = libusb_device_descriptor();
		if (libusb_get_device_descriptor(_device, &descriptor) != 0) {
			return std::nullopt;
		}
		// iSerialNumber is the index of a string, not its text; the text is read through
		// stringDescriptorAscii on an open handle, and 0 means the device has none.
		return UsbDeviceDescriptor{
			descriptor.idVendor,
			descriptor.idProduct,
			descriptor.iSerialNumber,
			descriptor.bNumConfigurations,
		};
	}
	uchar busNumber() const override {
		return libusb_get_bus_number(_device);
	}
	uchar deviceAddress() const override {
		return libusb_get_device_address(_device);
	}
	// `index` counts from 0 and is not the configuration's own number. The outer list has one
	// element per interface, the inner one per alternate setting. All values are copied, as
	// libusb's descriptor is freed before the return.
	std::optional<UsbConfiguration> configuration(int index) const override {
		libusb_config_descriptor *config = nullptr;
		if (libusb_get_config_descriptor(_device, uint8_t(index), &config) != 0
			|| !config) {
			return std::nullopt;
		}
		auto result = UsbConfiguration();
		for (auto i = 0; i != config->bNumInterfaces; ++i) {
			const auto &interface = config->interface[i];
			auto settings = std::vector<UsbAltSetting>();
			for (auto j = 0; j != interface.num_altsetting; ++j) {
				const auto &setting = interface.altsetting[j];
				auto converted = UsbAltSetting();
				converted.interfaceNumber = setting.bInterfaceNumber;
				converted.interfaceClass = setting.bInterfaceClass;
				for (auto k = 0; k != setting.bNumEndpoints; ++k) {
					converted.endpoints.push_back({
						setting.endpoint[k].bEndpointAddress,
						setting.endpoint[k].bmAttributes,
					});
				}
				settings.push_back(std::move(converted));
			}
			result.interfaces.push_back(std::move(settings));
		}
		libusb_free_config_descriptor(config);
		return result;
	}
	std::unique_ptr<UsbDeviceHandle> open(int *error) override {
		libusb_device_handle *handle = nullptr;
		const auto result = libusb_open(_device, &handle);
		// Written on success as well, as 0.
		if (error) {
			*error = result;
		}
		return (result == 0 && handle)
			? std::make_unique<LibUsbHandle>(handle)
			: nullptr;
	}

private:
	libusb_device *_device = nullptr;

};

class LibUsbBackend final : public UsbBackend {
public:
	LibUsbBackend() : _init(libusb_init(nullptr)) {
	}
	~LibUsbBackend() {
		// After a failed init there is nothing to undo, and libusb_exit must pair with a
		// successful init only.
		if (_init != 0) {
			return;
		}
		// Runs before the map is destroyed, while the functions libusb points to still exist.
		for (const auto &[handle, entry] : _callbacks) {
			libusb_hotplug_deregister_callback(nullptr, handle);
		}
		libusb_exit(nullptr);
	}

	bool available() const override {
		return _init == 0;
	}
	QString unavailableReason() const override {
		return available() ? QString() : QString(UsbErrorName(_init));
	}
	bool hasHotplug() const override {
		return available()
			&& libusb_has_capability(LIBUSB_CAP_HAS_HOTPLUG) != 0;
	}

	std::optional<int> registerHotplug(
			UsbHotplugEvent event,
			HotplugCallback callback) override {
		if (!available()) {
			return std::nullopt;
		}
		// libusb keeps the bare pointer to this function, so it lives on the heap: moving the
		// unique_ptr into the map leaves its address unchanged.
		auto entry = std::make_unique<HotplugCallback>(std::move(callback));
		auto handle = libusb_hotplug_callback_handle();
		// Without flags, devices already plugged in are not reported; they have to be found
		// through devices(). Every vendor, product and class matches, which leaves the filtering
		// to the callback.
		const auto result = libusb_hotplug_register_callback(
			nullptr,
			(event == UsbHotplugEvent::Arrived)
				? LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED
				: LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT,
			libusb_hotplug_flag(0),
			LIBUSB_HOTPLUG_MATCH_ANY,
			LIBUSB_HOTPLUG_MATCH_ANY,
			LIBUSB_HOTPLUG_MATCH_ANY,
			Trampoline,
			entry.get(),
			&handle);
		if (result != LIBUSB_SUCCESS) {
			return std::nullopt;
		}
		const auto lock = std::lock_guard(_mutex);
		_callbacks.emplace(handle, std::move(entry));
		return handle;
	}
	void deregisterHotplug(int handle) override {
		// Deregistered before the erase, or libusb could still call a function already freed.
		libusb_hotplug_deregister_callback(nullptr, handle);
		const auto lock = std::lock_guard(_mutex);
		_callbacks.erase(handle);
	}

	// Blocks until libusb has handled events or its own timeout passes; interruptEvents, called
	// from another thread, ends the wait early.
	int handleEvents() override {
		return available() ? libusb_handle_events(nullptr) : UsbError::NotFound;
	}
	void interruptEvents() override {
		if (available()) {
			libusb_interrupt_event_handler(nullptr);
		}
	}

	auto devices()
	-> std::optional<std::vector<std::shared_ptr<UsbDevice>>> override {
		if (!available()) {
			return std::nullopt;
		}
		libusb_device **list = nullptr;
		const auto count = libusb_get_device_list(nullptr, &list);
		// A negative count is an error code and gives no value, while a bus without devices gives
		// an empty vector.
		if (count < 0 || !list) {
			return std::nullopt;
		}
		auto result = std::vector<std::shared_ptr<UsbDevice>>();
		result.reserve(count);
		for (auto i = 0; i != count; ++i) {
			result.push_back(std::make_shared<LibUsbDevice>(list[i]));
		}
		// The 1 also drops the list's reference to each device; those in `result` live on through
		// their own.
		libusb_free_device_list(list, 1);
		return result;
	}

private:
	static int LIBUSB_CALL Trampoline(
			libusb_context */*context*/,
			libusb_device *device,
			libusb_hotplug_event event,
			void *data) {
		// The wrapper lives only for this call, so a callback must not keep the reference it gets.
		// What the callback returns goes straight to libusb.
		auto wrapped = LibUsbDevice(device);
		const auto &callback = *static_cast<HotplugCallback*>(data);
		return callback(
			wrapped,
			(event == LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED)
				? UsbHotplugEvent::Arrived
				: UsbHotplugEvent::Left);
	}

	// The code of libusb_init, 0 for success; the methods that need the library check it first
	// through available().
	const int _init = 0;
	std::mutex _mutex;
	// Keyed by libusb's handle, the same number registerHotplug returns. _mutex guards the map,
	// not the calls into libusb.
	std::map<int, std::unique_ptr<HotplugCallback>> _callbacks;

};

} // namespace

// Gives the constant's name, such as LIBUSB_ERROR_TIMEOUT for -7, and works even when the library
// failed to start.
QByteArray UsbErrorName(int code) {
	return QByteArray(libusb_error_name(code));
}

std::shared_ptr<UsbBackend> CreateLibUsbBackend() {
	return std::make_shared<LibUsbBackend>();
}

} // namespace Ui::Platform
