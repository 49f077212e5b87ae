/*
 * Plays a small scripted web server on the loopback address and provides the event loop the tests
 * wait in. A connection goes from accept() to read(), which collects the request head, copies the
 * scripted response of its path and calls answer(), unless the response is held for release().
 * sendHead() and sendBody() then write it, and sendBody() closes the connection after the last
 * piece. The work is done in callbacks of the owning thread, so the server answers only while that
 * thread processes events, as SpinUntilImpl() and SpinFor() make it do.
 */
#include "fake_http_server.h"

#include "crl/crl_on_main.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtNetwork/QTcpSocket>

#include <functional>

namespace Tests {
namespace {

[[nodiscard]] QByteArray ReasonPhrase(int status) {
	switch (status) {
	case 200: return "OK";
	case 206: return "Partial Content";
	case 301: return "Moved Permanently";
	case 302: return "Found";
	case 303: return "See Other";
	case 307: return "Temporary Redirect";
	case 308: return "Permanent Redirect";
	case 401: return "Unauthorized";
	case 404: return "Not Found";
	case 416: return "Range Not Satisfiable";
	}
	return "Status";
}

} // namespace

FakeHttpServer::FakeHttpServer() {
	connect(&_server, &QTcpServer::newConnection, this, [=] { accept(); });
	// Port 0 lets the system pick a free port, so two servers can live side by side.
	const auto listening = _server.listen(QHostAddress::LocalHost, 0);
	Q_ASSERT(listening);
	(void)listening;
}

FakeHttpServer::~FakeHttpServer() {
	for (auto &connection : _connections) {
		if (connection.socket) {
			// abort() can emit disconnected() at once, so the handler from accept() is cut off
			// before it could run on a server that is being destroyed.
			connection.socket->disconnect(this);
			connection.socket->abort();
			delete connection.socket.data();
		}
	}
}

QString FakeHttpServer::url(const QString &path) const {
	return QString("http://127.0.0.1:%1%2").arg(port()).arg(path);
}

quint16 FakeHttpServer::port() const {
	return _server.serverPort();
}

void FakeHttpServer::route(const QString &path, FakeResponse response) {
	_routes[path] = std::move(response);
}

int FakeHttpServer::hits(const QString &path) const {
	return int(std::count(begin(_requests), end(_requests), path));
}

QByteArray FakeHttpServer::lastHead(const QString &path) const {
	const auto i = _heads.find(path);
	return (i != end(_heads)) ? i->second : QByteArray();
}

void FakeHttpServer::accept() {
	while (const auto socket = _server.nextPendingConnection()) {
		auto connection = Connection();
		connection.socket = socket;
		_connections.push_back(std::move(connection));
		connect(socket, &QTcpSocket::readyRead, this, [=] { read(socket); });
		connect(socket, &QTcpSocket::disconnected, this, [=] {
			if (const auto connection = find(socket)) {
				// A close by the client before the body was finished counts as a drop; the
				// server's own close does not, because sendBody() sets complete first.
				if (connection->answered && !connection->complete) {
					++_dropped;
				}
				connection->complete = true;
			}
			socket->deleteLater();
		});
	}
}

// Entries are not erased, but accept() may reallocate the vector, so the returned pointer must not
// be kept across events.
FakeHttpServer::Connection *FakeHttpServer::find(QTcpSocket *socket) {
	for (auto &connection : _connections) {
		if (connection.socket == socket) {
			return &connection;
		}
	}
	return nullptr;
}

void FakeHttpServer::read(QTcpSocket *socket) {
	const auto connection = find(socket);
	if (!connection || connection->answered) {
		socket->readAll();
		return;
	}
	connection->head += socket->readAll();
	// The head may arrive in pieces; it is collected until the blank line that ends it.
	if (!connection->head.contains("\r\n\r\n")) {
		return;
	}
	const auto line = connection->head.left(connection->head.indexOf("\r\n"));
	const auto parts = line.split(' ');
	connection->path = (parts.size() > 1)
		? QString::fromUtf8(parts[1])
		: QString();
	_requests.push_back(connection->path);
	_heads[connection->path] = connection->head;
	const auto i = _routes.find(connection->path);
	if (i != end(_routes)) {
		// The connection gets its own copy, so a later route() or release() leaves this answer and
		// the script independent.
		connection->response = i->second;
	} else {
		connection->response.status = 404;
		connection->response.body = "not found";
	}
	connection->answered = true;
	if (!connection->response.hold) {
		answer(*connection);
	}
}

void FakeHttpServer::release(const QString &path) {
	// One call releases one stage of the oldest matching connection: a response with both hold and
	// holdBody needs two calls, first for the head, then for the body.
	for (auto &connection : _connections) {
		if (connection.path != path || !connection.socket) {
			continue;
		} else if (connection.response.hold) {
			connection.response.hold = false;
			answer(connection);
			return;
		} else if (connection.response.holdBody) {
			connection.response.holdBody = false;
			sendBody(connection.socket);
			return;
		}
	}
}

void FakeHttpServer::answer(Connection &connection) {
	sendHead(connection);
	if (!connection.response.holdBody) {
		sendBody(connection.socket);
	}
}

void FakeHttpServer::sendHead(Connection &connection) {
	const auto &response = connection.response;
	auto head = "HTTP/1.1 "
		+ QByteArray::number(response.status)
		+ ' '
		+ ReasonPhrase(response.status)
		+ "\r\n";
	for (const auto &[name, value] : response.headers) {
		head += name + ": " + value + "\r\n";
	}
	if (response.announceLength) {
		head += "Content-Length: "
			+ QByteArray::number(response.announcedLength
				? *response.announcedLength
				: qint64(response.body.size()))
			+ "\r\n";
	}
	head += "Connection: close\r\n\r\n";
	connection.socket->write(head);
}

void FakeHttpServer::sendBody(QTcpSocket *socket) {
	const auto connection = find(socket);
	if (!connection || !connection->socket) {
		return;
	}
	const auto &response = connection->response;
	const auto left = response.body.size() - connection->sent;
	// A body of 300000 with chunkSize 100000 goes out in three calls; an empty body skips the
	// write and closes directly.
	const auto size = (response.chunkSize > 0)
		? std::min(qint64(response.chunkSize), left)
		: left;
	if (size > 0) {
		socket->write(response.body.mid(int(connection->sent), int(size)));
		connection->sent += size;
	}
	if (connection->sent < response.body.size()) {
		// With the socket as context the timer dies with it, and the next call looks the
		// connection up again.
		QTimer::singleShot(response.chunkDelayMs, socket, [=] {
			sendBody(socket);
		});
		return;
	}
	connection->complete = true;
	socket->disconnectFromHost();
}

bool SpinUntilImpl(const std::function<bool()> &condition, int timeoutMs) {
	auto timer = QElapsedTimer();
	timer.start();
	while (!condition()) {
		if (timer.elapsed() > timeoutMs) {
			return false;
		}
		QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
		crl::details::drain_main_queue();
		QThread::msleep(1);
	}
	return true;
}

void SpinFor(int ms) {
	auto timer = QElapsedTimer();
	timer.start();
	// The extra second keeps the time-out from ending the wait before the condition does.
	SpinUntilImpl([&] { return timer.elapsed() >= ms; }, ms + 1000);
}

} // namespace Tests
