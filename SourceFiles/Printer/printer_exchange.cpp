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
		bool skipStatus,
		ExchangeFailure *failure) {
	auto why = ExchangeFailure::None;
	if (_transport == Transport::Usb) {
		auto error = UsbError::Success;
		if (!_usb.usbWrite(frame, length, reply, replyLength, &error)) {
			why = UsbFailure(error, *replyLength);
		}
	} else {
		const auto result = btWrite(frame, length, reply, replyLength, skipStatus);
		why = (result == 0)
			? ExchangeFailure::None
			: (result == 2)
			? ExchangeFailure::Silent
			: ExchangeFailure::Other;
	}
	if (failure) {
		*failure = why;
	}
	return (why != ExchangeFailure::None);
}

ExchangeFailure PrinterExchange::UsbFailure(int error, int replyLength) {
	return (error == UsbError::NoDevice)
		? ExchangeFailure::Gone
		: (error == UsbError::Timeout)
		? ExchangeFailure::Silent
		: (replyLength > 0)
		? ExchangeFailure::Garbled
		: ExchangeFailure::Other;
}

crl::time PrinterExchange::replyTimeout() const {
	return (_transport == Transport::Usb)
		? crl::time(TvLibUsb::kTimeoutMs)
		: kBluetoothReplyWait;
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
