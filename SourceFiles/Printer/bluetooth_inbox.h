#pragma once

#include "Printer/printer_protocol.h"
#include "crl/crl_time.h"

#include <QtCore/QByteArray>

#include <condition_variable>
#include <mutex>

namespace Ui::Platform {

// The bytes the Bluetooth link delivers while an exchange waits for its
// reply. Bytes that come while no exchange collects are dropped; the
// buffer keeps the newest kLimit bytes, since a peer may send without end
// and a reply is at most kMaxReplyLength bytes.
class BluetoothInbox final {
public:
	static constexpr auto kLimit = 4096;

	// An exchange starts collecting into an empty buffer.
	void begin();
	// It stops collecting; the buffer is emptied.
	void end();

	// Any thread; wakes the waiters.
	void append(const QByteArray &bytes);
	void wake();
	// Waits at most `ms` for bytes or a wake.
	void wait(crl::time ms);

	// Where the reply is in what came so far; with a complete one, its
	// bytes in `reply` when that is given.
	[[nodiscard]] ReplyScan scan(
		FrameFamily family,
		bool upgrading,
		QByteArray *reply = nullptr) const;
	[[nodiscard]] QByteArray bytes() const;

private:
	mutable std::mutex _mutex;
	std::condition_variable _changed;
	QByteArray _buffer;
	bool _collecting = false;
	bool _overflowLogged = false;

};

} // namespace Ui::Platform
