/*
 * Swaps Qt's process-wide message handler for one that appends to a shared list under a mutex, and
 * puts the former handler back at the end.
 */
#include "qt_messages.h"

#include <mutex>

namespace Tests {
namespace {

std::mutex Mutex;
std::vector<QtMessage> Recorded;

void Record(QtMsgType type, const QMessageLogContext &, const QString &text) {
	const auto lock = std::lock_guard<std::mutex>(Mutex);
	Recorded.push_back({ type, text });
}

} // namespace

QtMessages::QtMessages() {
	// Emptied before the handler is installed, so an earlier recorder's messages do not show up
	// here.
	clear();
	_previous = qInstallMessageHandler(Record);
}

QtMessages::~QtMessages() {
	qInstallMessageHandler(_previous);
}

std::vector<QtMessage> QtMessages::all() const {
	const auto lock = std::lock_guard<std::mutex>(Mutex);
	return Recorded;
}

QStringList QtMessages::texts(QtMsgType type) const {
	auto result = QStringList();
	for (const auto &message : all()) {
		if (message.type == type) {
			result.push_back(message.text);
		}
	}
	return result;
}

void QtMessages::clear() {
	const auto lock = std::lock_guard<std::mutex>(Mutex);
	Recorded.clear();
}

} // namespace Tests
