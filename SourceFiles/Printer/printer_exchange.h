#pragma once

#include "Printer/printer_protocol.h"
#include "base/basic_types.h"
#include "crl/crl_time.h"

#include <array>
#include <atomic>

namespace Ui::Platform {

class TvLibUsb;

// Why an exchange failed, for sequences that decide whether another
// attempt can help.
enum class ExchangeFailure {
	None,
	Gone,    // the device or the link is no longer there
	Silent,  // no reply within the transport's time-out
	Garbled, // what came back is no reply
	Other,
};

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
	// A failure is told in `failure`.
	[[nodiscard]] bool usbWrite(
		const uchar *frame,
		int length,
		uchar *reply,
		int *replyLength,
		bool skipStatus,
		ExchangeFailure *failure = nullptr);

	// How long a silent printer keeps an exchange of the transport in use.
	[[nodiscard]] crl::time replyTimeout() const;

	// Why a USB exchange failed, from the code of its failed transfer and
	// the reply length it left.
	[[nodiscard]] static ExchangeFailure UsbFailure(int error, int replyLength);

	// The Bluetooth exchange: 0 on success, -1 when it cannot start, 3
	// when sending failed, 2 when no complete reply came within
	// kBluetoothReplyWait.
	static constexpr auto kBluetoothReplyWait = crl::time(1999);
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
