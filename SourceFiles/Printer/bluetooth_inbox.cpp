#include "Printer/bluetooth_inbox.h"

#include "base/debug_log.h"

#include <chrono>

namespace Ui::Platform {

void BluetoothInbox::begin() {
	const auto lock = std::lock_guard(_mutex);
	_buffer.clear();
	_collecting = true;
	_overflowLogged = false;
}

void BluetoothInbox::end() {
	const auto lock = std::lock_guard(_mutex);
	_collecting = false;
	_buffer.clear();
}

void BluetoothInbox::append(const QByteArray &bytes) {
	{
		const auto lock = std::lock_guard(_mutex);
		if (!_collecting || bytes.isEmpty()) {
			return;
		}
		_buffer.append(bytes);
		const auto excess = int(_buffer.size()) - kLimit;
		if (excess > 0) {
			_buffer.remove(0, excess);
			if (!_overflowLogged) {
				_overflowLogged = true;
				LOG(("Printer Error: more than %1 bytes came over Bluetooth "
					"during one exchange, the oldest were dropped."
					).arg(kLimit));
			}
		}
	}
	_changed.notify_all();
}

void BluetoothInbox::wake() {
	{
		const auto lock = std::lock_guard(_mutex);
	}
	_changed.notify_all();
}

void BluetoothInbox::wait(crl::time ms) {
	auto lock = std::unique_lock(_mutex);
	_changed.wait_for(lock, std::chrono::milliseconds(ms));
}

ReplyScan BluetoothInbox::scan(
		FrameFamily family,
		bool upgrading,
		QByteArray *reply) const {
	const auto lock = std::lock_guard(_mutex);
	const auto result = ScanReply(
		reinterpret_cast<const uchar*>(_buffer.constData()),
		int(_buffer.size()),
		family,
		upgrading);
	if (reply && result.state == ReplyScan::State::Complete) {
		*reply = _buffer.mid(result.start, result.length);
	}
	return result;
}

QByteArray BluetoothInbox::bytes() const {
	const auto lock = std::lock_guard(_mutex);
	return _buffer;
}

} // namespace Ui::Platform
