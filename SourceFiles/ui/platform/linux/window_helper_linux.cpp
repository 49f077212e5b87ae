#include "ui/platform/linux/window_helper_linux.h"

#include "Printer/usb_printer.h"

namespace Ui::Platform {

WindowHelper::WindowHelper(gsl::not_null<RpWidget*> window)
: BasicWindowHelper(window) {
	// The window's creation starts the printers: hot-plug, the USB
	// printers present, and a connection to the first of them.
	UsbPrinter::getInstance()->startUsb();
}

std::unique_ptr<BasicWindowHelper> CreateWindowHelper(
		gsl::not_null<RpWidget*> window) {
	return std::make_unique<WindowHelper>(window);
}

} // namespace Ui::Platform
