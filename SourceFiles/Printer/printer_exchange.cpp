#include "Printer/printer_exchange.h"

#include "Printer/tv_lib_usb.h"

namespace Ui::Platform {

PrinterExchange::PrinterExchange(TvLibUsb &usb) : _usb(usb) {
}

void PrinterExchange::setTransport(Transport transport) {
	_transport = transport;
}

PrinterExchange::Transport PrinterExchange::transport() const {
	return _transport;
}

bool PrinterExchange::usbWrite(
		const uchar *frame,
		int length,
		int *replyLength,
		bool skipStatus) {
	if (_transport == Transport::Usb) {
		const auto ok = _usb.usbWrite(frame, length, _reply.data(), replyLength);
		return !ok;
	}
	const auto result = btWrite(frame, length, replyLength, skipStatus);
	return (result != 0);
}

int PrinterExchange::btWrite(
		const uchar *frame,
		int length,
		int *replyLength,
		bool skipStatus) {
	// No Bluetooth link exists yet: the exchange cannot start.
	_reply.fill(0);
	*replyLength = 0;
	return -1;
}

} // namespace Ui::Platform
