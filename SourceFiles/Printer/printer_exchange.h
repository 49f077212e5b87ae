#pragma once

#include "Printer/printer_protocol.h"
#include "base/basic_types.h"

#include <array>
#include <atomic>

namespace Ui::Platform {

class TvLibUsb;

// One frame out, one reply of at most 128 bytes back, over whichever link
// the printer is connected by. The print-job worker exchanges every frame
// through it.
class PrinterExchange final {
public:
	enum class Transport {
		Bluetooth = 0,
		Usb = 1,
	};

	explicit PrinterExchange(TvLibUsb &usb);

	// What carries a Bluetooth exchange; until it is set none can start.
	using BluetoothExchange = Fn<int(
		const uchar *frame,
		int length,
		uchar *reply,
		int *replyLength,
		bool skipStatus)>;
	void setBluetooth(BluetoothExchange exchange);

	void setTransport(Transport transport);
	[[nodiscard]] Transport transport() const;

	// True when the exchange FAILED. The reply lands in reply(), its
	// length in `replyLength` (-1 or 0 when none came). The skip-status
	// flag keeps a Bluetooth reply from the status evaluation.
	[[nodiscard]] bool usbWrite(
		const uchar *frame,
		int length,
		int *replyLength,
		bool skipStatus);

	// The same with the reply in the caller's buffer of kMaxReplyLength
	// bytes: threads that exchange at once each read their own reply.
	[[nodiscard]] bool usbWrite(
		const uchar *frame,
		int length,
		uchar *reply,
		int *replyLength,
		bool skipStatus);

	// The Bluetooth exchange: 0 on success, -1 when it cannot start, 3
	// when sending failed, 2 when no complete reply came.
	[[nodiscard]] int btWrite(
		const uchar *frame,
		int length,
		int *replyLength,
		bool skipStatus);
	[[nodiscard]] int btWrite(
		const uchar *frame,
		int length,
		uchar *reply,
		int *replyLength,
		bool skipStatus);

	[[nodiscard]] const std::array<uchar, kMaxReplyLength> &reply() const {
		return _reply;
	}

private:
	TvLibUsb &_usb;
	BluetoothExchange _bluetooth;
	std::atomic<Transport> _transport = Transport::Usb;
	std::array<uchar, kMaxReplyLength> _reply = {};

};

} // namespace Ui::Platform
