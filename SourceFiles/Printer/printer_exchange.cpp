#include "Printer/printer_exchange.h"

#include "Printer/tv_lib_usb.h"

#include <algorithm>

namespace Ui::Platform {

PrinterExchange::PrinterExchange(TvLibUsb &usb) : _usb(usb) {
}

void PrinterExchange::setBluetooth(BluetoothExchange exchange) {
	_bluetooth = std::move(exchange);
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
	return usbWrite(frame, length, _reply.data(), replyLength, skipStatus);
}

bool PrinterExchange::usbWrite(
		const uchar *frame,
		int length,
		uchar *reply,
		int *replyLength,
		bool skipStatus) {
	if (_transport == Transport::Usb) {
		return !_usb.usbWrite(frame, length, reply, replyLength);
	}
	return btWrite(frame, length, reply, replyLength, skipStatus) != 0;
}

int PrinterExchange::btWrite(
		const uchar *frame,
		int length,
		int *replyLength,
		bool skipStatus) {
	return btWrite(frame, length, _reply.data(), replyLength, skipStatus);
}

int PrinterExchange::btWrite(
		const uchar *frame,
		int length,
		uchar *reply,
		int *replyLength,
		bool skipStatus) {
	std::fill(reply, reply + kMaxReplyLength, uchar(0));
	*replyLength = 0;
	return _bluetooth
		? _bluetooth(frame, length, reply, replyLength, skipStatus)
		: -1;
}

} // namespace Ui::Platform
