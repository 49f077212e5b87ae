#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

namespace Tests {

struct QtMessage {
	QtMsgType type = QtDebugMsg;
	QString text;
};

// While alive, records the Qt messages of the process (qDebug, qWarning
// and the rest, from any thread) instead of printing them. One at a time.
class QtMessages final {
public:
	QtMessages();
	QtMessages(const QtMessages &other) = delete;
	QtMessages &operator=(const QtMessages &other) = delete;
	~QtMessages();

	[[nodiscard]] std::vector<QtMessage> all() const;
	// The texts of one kind of message, in order.
	[[nodiscard]] QStringList texts(QtMsgType type) const;
	void clear();

private:
	QtMessageHandler _previous = nullptr;

};

} // namespace Tests
