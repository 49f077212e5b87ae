#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtNetwork/QTcpServer>

#include <map>
#include <optional>
#include <utility>
#include <vector>

class QTcpSocket;

namespace Tests {

// What the fake server answers on one path.
struct FakeResponse {
	int status = 200;
	std::vector<std::pair<QByteArray, QByteArray>> headers;
	QByteArray body;

	// Content-Length: the body's own length, a lie, or none at all (the
	// end of the body is then the end of the connection).
	bool announceLength = true;
	std::optional<qint64> announcedLength;

	// The body goes out in pieces of this size with this pause between
	// them; 0 sends it at once.
	int chunkSize = 0;
	int chunkDelayMs = 0;

	// Sends the status and headers, then waits for release().
	bool holdBody = false;

	// Answers nothing until release().
	bool hold = false;
};

// A HTTP/1.1 server on 127.0.0.1 living on the main thread: every request
// gets the scripted answer of its path and the connection is closed.
class FakeHttpServer final : public QObject {
public:
	FakeHttpServer();
	~FakeHttpServer();

	[[nodiscard]] QString url(const QString &path) const;
	[[nodiscard]] quint16 port() const;

	void route(const QString &path, FakeResponse response);

	// Paths in order of arrival, and the raw request head of each.
	[[nodiscard]] const std::vector<QString> &requests() const {
		return _requests;
	}
	[[nodiscard]] int hits(const QString &path) const;
	[[nodiscard]] QByteArray lastHead(const QString &path) const;

	// Sends what a held answer of `path` still owes.
	void release(const QString &path);

	// Connections that the client closed before the answer was complete.
	[[nodiscard]] int dropped() const {
		return _dropped;
	}

private:
	struct Connection {
		QPointer<QTcpSocket> socket;
		QByteArray head;
		QString path;
		FakeResponse response;
		qint64 sent = 0;
		bool answered = false;
		bool complete = false;
	};

	void accept();
	void read(QTcpSocket *socket);
	void answer(Connection &connection);
	void sendHead(Connection &connection);
	void sendBody(QTcpSocket *socket);
	[[nodiscard]] Connection *find(QTcpSocket *socket);

	QTcpServer _server;
	std::map<QString, FakeResponse> _routes;
	std::vector<QString> _requests;
	std::map<QString, QByteArray> _heads;
	std::vector<Connection> _connections;
	int _dropped = 0;

};

// Runs the main thread's events until the condition holds, at most
// `timeoutMs` milliseconds; returns the condition.
template <typename Condition>
bool SpinUntil(Condition &&condition, int timeoutMs = 10000);

// Runs the main thread's events for about `ms` milliseconds.
void SpinFor(int ms);

bool SpinUntilImpl(const std::function<bool()> &condition, int timeoutMs);

template <typename Condition>
bool SpinUntil(Condition &&condition, int timeoutMs) {
	return SpinUntilImpl(std::forward<Condition>(condition), timeoutMs);
}

} // namespace Tests
