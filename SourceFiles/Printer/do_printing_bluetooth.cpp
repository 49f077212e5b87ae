#include "Printer/do_printing.h"

#include "Printer/bluetooth_client.h"
#include "Printer/bluetooth_inbox.h"
#include "Printer/usb_printer.h"
#include "base/debug_log.h"
#include "crl/crl_wait.h"

#include <QtCore/QEventLoop>
#include <QtCore/QMetaObject>
#include <QtCore/QThread>
#include <QtCore/QTimer>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

namespace Ui::Platform {
namespace {

constexpr auto kStopCheckMs = crl::time(10);

enum class SendOutcome {
	Waiting,
	Sent,
	Failed,
	NoLink,
};

// A send posted to the client's thread; abandoned when the exchange gives
// up before it ran, so a stale frame never goes out.
struct PostedSend {
	std::mutex mutex;
	std::condition_variable done;
	SendOutcome outcome = SendOutcome::Waiting;
	bool abandoned = false;
};

[[nodiscard]] SendOutcome SendFromOtherThread(
		const std::shared_ptr<UsbPrinter> &session,
		const QByteArray &data) {
	const auto client = session->bluetooth();
	const auto state = std::make_shared<PostedSend>();
	QMetaObject::invokeMethod(client, [=] {
		{
			const auto lock = std::lock_guard(state->mutex);
			if (state->abandoned) {
				return;
			}
		}
		const auto outcome = !client->isLinkConnected()
			? SendOutcome::NoLink
			: client->sendData(data)
			? SendOutcome::Sent
			: SendOutcome::Failed;
		{
			const auto lock = std::lock_guard(state->mutex);
			state->outcome = outcome;
		}
		state->done.notify_all();
	}, Qt::QueuedConnection);

	// The link's thread is given as long to take the frame as the printer
	// is given to answer it: a busy main thread is no silent printer.
	const auto limit = crl::wait(doPrinting::kBluetoothReplyWait);
	const auto start = crl::now();
	auto lock = std::unique_lock(state->mutex);
	while (state->outcome == SendOutcome::Waiting) {
		if (session->bluetoothStopping() || crl::now() - start > limit) {
			state->abandoned = true;
			return SendOutcome::Failed;
		}
		state->done.wait_for(
			lock,
			std::chrono::milliseconds(crl::wait(kStopCheckMs)));
	}
	return state->outcome;
}

// Runs the main thread's events for a moment: the link delivers there.
void PumpMainThread(crl::time ms) {
	auto loop = QEventLoop();
	QTimer::singleShot(ms, &loop, &QEventLoop::quit);
	loop.exec();
}

} // namespace

bool doPrinting::onBluetoothLinkThread() const {
	if (_exchange.transport() != PrinterExchange::Transport::Bluetooth) {
		return false;
	}
	const auto session = std::atomic_load(&usbprinter);
	return session
		&& session->worker() == this
		&& session->bluetooth()
		&& (QThread::currentThread() == session->bluetooth()->thread());
}

bool doPrinting::takeExchangeOnLinkThread(crl::time limit) {
	// The exchange that runs (a heartbeat, a job) hands its frames to the
	// link here and reads its replies from here: a wait that held this
	// thread would hold it until it gave up, and a heartbeat that gives
	// up drops the printer.
	const auto start = crl::now();
	while (!_exchangeLock.tryLock(0)) {
		if (crl::now() - start > limit) {
			return false;
		}
		PumpMainThread(crl::wait(kStopCheckMs));
	}
	return true;
}

int doPrinting::btWrite(
		const uchar *frame,
		int length,
		uchar *reply,
		int *replyLength,
		bool skipStatus) {
	// The exchange cleared the reply and its length.
	const auto session = std::atomic_load(&usbprinter);
	if (!frame
		|| length <= 0
		|| !session
		|| session->worker() != this
		|| !session->bluetooth()) {
		return -1;
	}
	const auto client = session->bluetooth();
	const auto onClientThread = (QThread::currentThread() == client->thread());
	if (onClientThread && !client->isLinkConnected()) {
		return -1;
	}
	auto &exchange = session->bluetoothExchangeLock();
	if (!exchange.tryLock(0)) {
		return -1;
	}
	auto &inbox = session->bluetoothInbox();
	inbox.begin();
	const auto finish = [&](int result) {
		inbox.end();
		exchange.unlock();
		return result;
	};

	const auto data = QByteArray(reinterpret_cast<const char*>(frame), length);
	const auto sent = onClientThread
		? (client->sendData(data) ? SendOutcome::Sent : SendOutcome::Failed)
		: SendFromOtherThread(session, data);
	if (sent == SendOutcome::NoLink) {
		return finish(-1);
	} else if (sent != SendOutcome::Sent) {
		return finish(3);
	}

	const auto family = FamilyOf(connectedPrinter().model);
	const auto upgrading = isRunUpdateTask.load();
	const auto start = crl::now();
	auto bytes = QByteArray();
	auto scan = inbox.scan(family, upgrading, &bytes);
	while (scan.state == ReplyScan::State::Waiting
		&& crl::now() - start <= crl::wait(kBluetoothReplyWait)) {
		if (session->bluetoothStopping()) {
			return finish(3);
		} else if (onClientThread) {
			PumpMainThread(crl::wait(kStopCheckMs));
		} else {
			inbox.wait(crl::wait(kStopCheckMs));
		}
		scan = inbox.scan(family, upgrading, &bytes);
	}

	auto result = 2;
	if (scan.state == ReplyScan::State::Complete) {
		std::memcpy(reply, bytes.constData(), bytes.size());
		*replyLength = int(bytes.size());
		result = 0;
	} else if (scan.state == ReplyScan::State::TooLong) {
		DEBUG_LOG(("UsbPrinter::bluetoothWrite invalid expectLen=%1"
			).arg(scan.length));
	} else {
		const auto got = inbox.bytes();
		DEBUG_LOG(("UsbPrinter::bluetoothWrite wait response timeout(2s)/"
			"incomplete, got=%1 hex=%2"
			).arg(got.size()
			).arg(QString::fromLatin1(got.toHex(' '))));
	}
	finish(result);

	const auto model = printContext().model;
	if (result == 0
		&& !skipStatus
		&& model != PrinterModel6
		&& model != PrinterModel22
		&& model != PrinterModel25) {
		procPauseState(reply, *replyLength);
	}
	return result;
}

} // namespace Ui::Platform
