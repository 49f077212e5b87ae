// Asks for the singletons from a second source file, so the tests can tell
// that each slot is defined once for the whole program.
#include "singletons_other_unit.h"

#include "Data/data_login.h"
#include "Dialog/label_list_task.h"
#include "Printer/usb_printer.h"

namespace Tests {

const void *UsbPrinterFromOtherUnit() {
	return Ui::Platform::UsbPrinter::getInstance().get();
}

const void *LabelListTaskFromOtherUnit() {
	return Dialog::LabelListTask::getInstance().get();
}

const void *LoginFromOtherUnit() {
	return Data::Login::getInstance().get();
}

} // namespace Tests
