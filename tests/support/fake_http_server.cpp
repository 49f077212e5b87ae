/*
 * Serves canned HTTP answers on a local port from the event loop of the thread it lives in. A new
 * socket gets a connection entry; read() gathers bytes until Parse() finds a whole request,
 * records it and picks a response, which answer() sends as head and body. Held answers, paused
 * bodies and streams stay in the entry until the test moves them on with release(), push() or a
 * reset. An entry's `complete` flag marks an ended exchange, and it is set before the server
 * itself closes, so that such a close does not count as dropped by the client.
 */
#include "support/fake_http_server.h"

#include "crl/crl_on_main.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtCore/QUrlQuery>
#include <QtNetwork/QTcpSocket>

#include <openssl/evp.h>

#include <sys/socket.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace Tests {
namespace {

constexpr auto kBaseUrlVariable = "TAVRIO_CONNECT_BASE_URL";
constexpr auto kBodyKeyVariable = "TAVRIO_CONNECT_BODY_KEY";

// A status outside the list still gets a phrase, so the status line keeps its three parts.
[[nodiscard]] QByteArray ReasonPhrase(int status) {
	switch (status) {
	case 200: return "OK";
	case 204: return "No Content";
	case 206: return "Partial Content";
	case 300: return "Multiple Choices";
	case 301: return "Moved Permanently";
	case 302: return "Found";
	case 303: return "See Other";
	case 307: return "Temporary Redirect";
	case 308: return "Permanent Redirect";
	case 401: return "Unauthorized";
	case 403: return "Forbidden";
	case 404: return "Not Found";
	case 416: return "Range Not Satisfiable";
	case 500: return "Internal Server Error";
	case 503: return "Service Unavailable";
	}
	return "Status";
}

// AES-128-ECB with OpenSSL's own PKCS#7 padding, which checks the pad
// bytes: a plain body never passes for an enciphered one by chance, and
// the client's cipher is checked against an independent one.
[[nodiscard]] std::optional<QByteArray> RunCipher(
		bool encrypt,
		const QByteArray &input) {
	const auto context = std::unique_ptr<
		EVP_CIPHER_CTX,
		decltype(&EVP_CIPHER_CTX_free)>(
			EVP_CIPHER_CTX_new(),
			&EVP_CIPHER_CTX_free);
	// AES-128 reads exactly 16 bytes here, whatever the length of the constant.
	const auto key = reinterpret_cast<const unsigned char*>(
		FakeHttpServer::kBodyKey);
	if (!context || EVP_CipherInit_ex(
			context.get(),
			EVP_aes_128_ecb(),
			nullptr,
			key,
			nullptr,
			encrypt ? 1 : 0) != 1) {
		return std::nullopt;
	}
	// Padding adds 1 to 16 bytes: 10 bytes of input become 16, and 16 become 32.
	auto result = QByteArray(input.size() + 16, Qt::Uninitialized);
	const auto out = reinterpret_cast<unsigned char*>(result.data());
	auto written = 0;
	auto last = 0;
	// When deciphering, the final step fails on a length that is no multiple of 16 or on wrong
	// padding, and the caller gets no value instead of garbage.
	if (EVP_CipherUpdate(
			context.get(),
			out,
			&written,
			reinterpret_cast<const unsigned char*>(input.constData()),
			input.size()) != 1
		|| EVP_CipherFinal_ex(context.get(), out + written, &last) != 1) {
		return std::nullopt;
	}
	// Cuts the buffer to the bytes really written, which when deciphering also takes the padding
	// off.
	result.resize(written + last);
	return result;
}

[[nodiscard]] QByteArray Envelope(
		int code,
		const std::optional<json11::Json> &data) {
	auto object = json11::Json::object{
		{ "code", code },
		{ "msg", (code == 200) ? "success" : "failure" },
	};
	// No value leaves the key out, while a null Json value is written as "data": null. Code()
	// gives the first, Reply(Json()) the second.
	if (data) {
		object.emplace("data", *data);
	}
	return QByteArray::fromStdString(json11::Json(object).dump());
}

} // namespace

// Gives the first header of that name in any letter case. Empty stands for an absent header as
// well as for an empty one; hasHeader() tells them apart.
QByteArray FakeRequest::header(const QByteArray &name) const {
	for (const auto &[key, value] : headers) {
		if (key.compare(name, Qt::CaseInsensitive) == 0) {
			return value;
		}
	}
	return QByteArray();
}

bool FakeRequest::hasHeader(const QByteArray &name) const {
	for (const auto &[key, value] : headers) {
		if (key.compare(name, Qt::CaseInsensitive) == 0) {
			return true;
		}
	}
	return false;
}

std::vector<std::pair<QString, QString>> FakeRequest::queryItems() const {
	auto result = std::vector<std::pair<QString, QString>>();
	// Repeated keys stay, in their order. QUrlQuery does not read "+" as a blank, so a "+" and a
	// "%2B" in the query both come out as "+".
	const auto items = QUrlQuery(query).queryItems(QUrl::FullyDecoded);
	for (const auto &[key, value] : items) {
		result.emplace_back(key, value);
	}
	return result;
}

QString FakeRequest::queryItem(const QString &key) const {
	return QUrlQuery(query).queryItemValue(key, QUrl::FullyDecoded);
}

// Prefers the deciphered body, so handlers read plain and enciphered requests alike. Text that
// does not parse gives a null value, and the error is dropped.
json11::Json FakeRequest::json() const {
	auto error = std::string();
	return json11::Json::parse(
		(deciphered ? *deciphered : body).toStdString(),
		error);
}

FakeResponse FakeResponse::Ok(QByteArray body) {
	auto result = FakeResponse();
	result.body = std::move(body);
	return result;
}

FakeResponse FakeResponse::Reply(const json11::Json &data, int code) {
	auto result = Ok(Envelope(code, data));
	result.headers.emplace_back("Content-Type", "application/json");
	return result;
}

FakeResponse FakeResponse::Code(int code) {
	// The HTTP status stays 200; the code travels in the body. A test that needs an HTTP error
	// sets `status` itself.
	auto result = Ok(Envelope(code, std::nullopt));
	result.headers.emplace_back("Content-Type", "application/json");
	return result;
}

FakeResponse FakeResponse::EncipheredReply(const json11::Json &data) {
	// The object becomes text, is enciphered, and goes out as one Base64 string under "data".
	const auto text = QByteArray::fromStdString(data.dump());
	return Reply(FakeHttpServer::Encipher(text).toStdString());
}

FakeResponse FakeResponse::Stream() {
	auto result = FakeResponse();
	result.stream = true;
	result.headers.emplace_back("Content-Type", "text/event-stream");
	return result;
}

FakeResponse FakeResponse::Silence() {
	auto result = FakeResponse();
	result.hold = true;
	return result;
}

FakeResponse FakeResponse::Drop() {
	auto result = FakeResponse();
	result.drop = true;
	return result;
}

FakeHttpServer::FakeHttpServer() {
	connect(&_server, &QTcpServer::newConnection, this, [=] { accept(); });
	// Port 0 lets the system choose a free port, so several servers can run at once.
	const auto listening = _server.listen(QHostAddress::LocalHost, 0);
	Q_ASSERT(listening);
	(void)listening;
}

FakeHttpServer::~FakeHttpServer() {
	for (auto &connection : _connections) {
		if (connection.socket) {
			// Disconnected first, because abort() emits the signal whose slot would look through
			// _connections and schedule a second deletion.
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

QString FakeHttpServer::useAsBaseUrl(const QString &basePath) {
	_basePath = basePath;
	const auto base = url(basePath);
	// The earlier guards are destroyed before the new ones are made, so their ending cannot touch
	// the new values.
	_environment.clear();
	_environment.push_back(std::make_unique<ScopedEnv>(
		kBaseUrlVariable,
		base.toUtf8()));
	_environment.push_back(std::make_unique<ScopedEnv>(
		kBodyKeyVariable,
		QByteArray(kBodyKey)));
	return base;
}

void FakeHttpServer::route(const QString &path, FakeResponse response) {
	_routes[path] = Route{ std::move(response), nullptr };
}

void FakeHttpServer::route(const QString &path, FakeHandler handler) {
	_routes[path] = Route{ FakeResponse(), std::move(handler) };
}

void FakeHttpServer::routePrefix(const QString &prefix, FakeHandler handler) {
	_prefixRoutes[prefix] = std::move(handler);
}

void FakeHttpServer::dropHandlers() {
	for (auto i = _routes.begin(); i != _routes.end();) {
		// Handlers may refer to objects of a test that is ending, so they go, and their paths then
		// fall through to the later lookups or to 404. Fixed responses refer to nothing and stay.
		i = i->second.handler ? _routes.erase(i) : std::next(i);
	}
	_prefixRoutes.clear();
}

void FakeHttpServer::forgetRequests() {
	_requests.clear();
	_recorded.clear();
	// A closed connection keeps its request and answer until its socket is
	// deleted; the live ones still owe their answers.
	_connections.erase(
		std::remove_if(
			_connections.begin(),
			_connections.end(),
			[](const Connection &connection) { return !connection.socket; }),
		_connections.end());
}

void FakeHttpServer::serveFolder(const QString &prefix, const QString &folder) {
	// serveFile() compares cleaned full names with this folder, which works only when it is
	// absolute.
	_folders.emplace_back(prefix, QDir(folder).absolutePath());
}

// Takes a path with or without its query and with or without the base path. With the base "/api",
// a request for "/api/a?x=1" matches "/a", "/a?x=1", "/api/a" and "/api/a?x=1".
bool FakeHttpServer::matches(
		const FakeRequest &request,
		const QString &path) const {
	return (request.target == path)
		|| (request.path == path)
		|| (!_basePath.isEmpty()
			&& ((request.target == _basePath + path)
				|| (request.path == _basePath + path)));
}

int FakeHttpServer::hits(const QString &path) const {
	return int(std::count_if(
		begin(_recorded),
		end(_recorded),
		[&](const FakeRequest &request) { return matches(request, path); }));
}

// Searches from the newest request back. The pointer leads into _recorded, so it must not be kept
// past forgetRequests().
const FakeRequest *FakeHttpServer::last(const QString &path) const {
	for (auto i = _recorded.rbegin(); i != _recorded.rend(); ++i) {
		if (matches(*i, path)) {
			return &*i;
		}
	}
	return nullptr;
}

QByteArray FakeHttpServer::lastHead(const QString &path) const {
	const auto request = last(path);
	return request ? request->head : QByteArray();
}

QByteArray FakeHttpServer::Encipher(const QByteArray &plain) {
	const auto result = RunCipher(true, plain);
	return result ? result->toBase64() : QByteArray();
}

std::optional<QByteArray> FakeHttpServer::Decipher(const QByteArray &base64) {
	// Strict decoding fails at the first character outside the alphabet, such as the "{" of plain
	// JSON, so such a body counts as not enciphered.
	const auto decoded = QByteArray::fromBase64Encoding(
		base64,
		QByteArray::AbortOnBase64DecodingErrors);
	if (!decoded || decoded.decoded.isEmpty()) {
		return std::nullopt;
	}
	return RunCipher(false, decoded.decoded);
}

void FakeHttpServer::accept() {
	// One signal may stand for several waiting connections.
	while (const auto socket = _server.nextPendingConnection()) {
		auto connection = Connection();
		connection.socket = socket;
		// The entry has to exist before the first readyRead, since read() ignores bytes of a
		// socket it cannot find.
		_connections.push_back(std::move(connection));
		connect(socket, &QTcpSocket::readyRead, this, [=] { read(socket); });
		connect(socket, &QTcpSocket::disconnected, this, [=] {
			if (const auto connection = find(socket)) {
				// Counts clients that left after their request was read and before the answer was
				// finished, held answers included.
				if (connection->answered && !connection->complete) {
					++_dropped;
				}
				connection->complete = true;
			}
			// Deleted later, as this slot runs inside the socket's own signal.
			socket->deleteLater();
		});
	}
}

// Timers and slots keep the socket and look its entry up again, because forgetRequests() moves
// entries when it erases others.
FakeHttpServer::Connection *FakeHttpServer::find(QTcpSocket *socket) {
	for (auto &connection : _connections) {
		if (connection.socket == socket) {
			return &connection;
		}
	}
	return nullptr;
}

// Gives no value until the head and the announced body are all there; read() then tries again with
// a longer buffer.
std::optional<FakeRequest> FakeHttpServer::Parse(const QByteArray &buffer) {
	const auto end = buffer.indexOf("\r\n\r\n");
	if (end < 0) {
		return std::nullopt;
	}
	auto result = FakeRequest();
	result.head = buffer.left(end + 4);
	const auto lines = buffer.left(end).split('\n');
	const auto parts = lines[0].trimmed().split(' ');
	result.method = parts.value(0);
	result.target = QString::fromUtf8(parts.value(1));
	const auto question = result.target.indexOf('?');
	// Without a "?" the position is -1, and left(-1) gives the whole target.
	result.path = result.target.left(question);
	result.query = (question >= 0) ? result.target.mid(question + 1) : QString();
	for (auto i = 1; i < lines.size(); ++i) {
		const auto line = lines[i].trimmed();
		const auto colon = line.indexOf(':');
		if (colon > 0) {
			result.headers.emplace_back(
				line.left(colon).trimmed(),
				line.mid(colon + 1).trimmed());
		}
	}
	// An absent length reads as 0, so the request is whole once its head is. With a head of 100
	// bytes, blank line included, and a length of 20, it waits for 120 bytes.
	const auto length = result.header("Content-Length").toLongLong();
	if (buffer.size() < end + 4 + length) {
		return std::nullopt;
	}
	result.body = buffer.mid(end + 4, int(length));
	if (!result.body.isEmpty()) {
		result.deciphered = Decipher(result.body);
	}
	return result;
}

std::optional<FakeResponse> FakeHttpServer::serveFile(
		const QString &path) const {
	for (const auto &[prefix, folder] : _folders) {
		if (!path.startsWith(prefix)) {
			continue;
		}
		// Decoding comes first, then ".." parts are resolved, and the next check sees the final
		// name. With the folder "/tmp/f", a rest of "../x" gives "/tmp/x", which does not begin
		// with "/tmp/f/" and is passed over.
		const auto name = QDir::cleanPath(
			folder + '/' + QUrl::fromPercentEncoding(
				path.mid(prefix.size()).toUtf8()));
		if (!name.startsWith(folder + '/')) {
			continue;
		}
		auto file = QFile(name);
		// A file that does not open is no answer yet: a later folder with a fitting prefix may
		// still have it.
		if (file.open(QIODevice::ReadOnly)) {
			auto result = FakeResponse::Ok(file.readAll());
			result.headers.emplace_back(
				"Content-Type",
				"application/octet-stream");
			return result;
		}
	}
	return std::nullopt;
}

FakeResponse FakeHttpServer::respond(const FakeRequest &request) const {
	// The most exact form comes first, so a route with a query beats the one for its bare path.
	// Forms without the base path come last.
	auto candidates = std::vector<QString>{ request.target, request.path };
	// The added slash keeps a base of "/api" from being cut off "/apix/a".
	if (!_basePath.isEmpty() && request.path.startsWith(_basePath + '/')) {
		candidates.push_back(request.target.mid(_basePath.size()));
		candidates.push_back(request.path.mid(_basePath.size()));
	}
	for (const auto &candidate : candidates) {
		const auto i = _routes.find(candidate);
		if (i != end(_routes)) {
			return i->second.handler
				? i->second.handler(request)
				: i->second.response;
		}
	}
	// Walked backwards, the sorted keys give a longer prefix before the shorter one it extends:
	// "/a/b" before "/a". Prefixes and folders are compared with the full path, base path
	// included.
	for (auto i = _prefixRoutes.rbegin(); i != _prefixRoutes.rend(); ++i) {
		if (request.path.startsWith(i->first)) {
			return i->second(request);
		}
	}
	if (auto file = serveFile(request.path)) {
		return std::move(*file);
	}
	auto missing = FakeResponse::Ok("not found");
	missing.status = 404;
	return missing;
}

void FakeHttpServer::read(QTcpSocket *socket) {
	const auto connection = find(socket);
	// One request is served per connection; later bytes are read and thrown away.
	if (!connection || connection->answered) {
		socket->readAll();
		return;
	}
	connection->buffer += socket->readAll();
	auto request = Parse(connection->buffer);
	if (!request) {
		return;
	}
	// Recorded before respond() runs, so a handler that asks for hits() counts its own request
	// too.
	_requests.push_back(request->target);
	_recorded.push_back(*request);
	connection->response = respond(*request);
	connection->request = std::move(request);
	// Set before the response is acted on, so further bytes start no second answer during a delay
	// or a hold.
	connection->answered = true;
	const auto &response = connection->response;
	if (response.drop) {
		reset(socket);
	} else if (response.hold) {
		return;
	} else if (response.delayMs > 0) {
		// The socket is the timer's context, so the timer is cancelled with it when the client
		// leaves early.
		QTimer::singleShot(response.delayMs, socket, [=] {
			if (const auto connection = find(socket)) {
				answer(*connection);
			}
		});
	} else {
		answer(*connection);
	}
}

// Moves on one waiting answer per call, the earliest connection that fits. An answer with both
// `hold` and `holdBody` needs two calls: the first sends the head, the second the body.
void FakeHttpServer::release(const QString &path) {
	for (auto &connection : _connections) {
		if (!connection.socket
			|| !connection.request
			|| !matches(*connection.request, path)) {
			continue;
		} else if (connection.response.hold) {
			connection.response.hold = false;
			answer(connection);
			return;
		} else if (connection.response.holdBody) {
			connection.response.holdBody = false;
			sendBody(connection.socket);
			// A pause inside the body counts only once the bytes before it are written; until then
			// the call passes this connection by.
			return;
		} else if (connection.response.holdAt
			&& !connection.complete
			&& connection.sent >= *connection.response.holdAt) {
			connection.response.holdAt = std::nullopt;
			sendBody(connection.socket);
			return;
		}
	}
}

// Breaks off each unfinished answer of the path, held ones included, and returns their number. The
// sockets are gathered first, so that no slot started by abort() runs while _connections is being
// walked.
int FakeHttpServer::resetAnswers(const QString &path) {
	auto sockets = std::vector<QTcpSocket*>();
	for (auto &connection : _connections) {
		if (connection.socket
			&& connection.request
			&& !connection.complete
			&& matches(*connection.request, path)) {
			connection.complete = true;
			sockets.push_back(connection.socket.data());
		}
	}
	for (const auto socket : sockets) {
		reset(socket);
	}
	return int(sockets.size());
}

// Calls back for each open stream of the path and counts them. The callback must not add or remove
// connections, as the loop is still walking them.
template <typename Callback>
int FakeHttpServer::forStreams(const QString &path, Callback &&callback) {
	auto result = 0;
	for (auto &connection : _connections) {
		if (connection.socket
			&& connection.request
			&& connection.response.stream
			&& !connection.complete
			&& matches(*connection.request, path)) {
			callback(connection);
			++result;
		}
	}
	return result;
}

int FakeHttpServer::push(const QString &path, const QByteArray &chunk) {
	// A chunk of size 0 marks the end of a chunked body, so writing an empty one would close the
	// stream for the client.
	if (chunk.isEmpty()) {
		return 0;
	}
	return forStreams(path, [&](Connection &connection) {
		// The size goes first in hexadecimal: 26 bytes are announced as "1a".
		connection.socket->write(QByteArray::number(chunk.size(), 16)
			+ "\r\n"
			+ chunk
			+ "\r\n");
	});
}

int FakeHttpServer::closeStream(const QString &path) {
	return forStreams(path, [&](Connection &connection) {
		connection.complete = true;
		// The zero chunk ends the body properly, so the client sees a finished answer and not a
		// broken one.
		connection.socket->write("0\r\n\r\n");
		connection.socket->disconnectFromHost();
	});
}

int FakeHttpServer::resetStream(const QString &path) {
	return forStreams(path, [&](Connection &connection) {
		reset(connection.socket);
	});
}

void FakeHttpServer::reset(QTcpSocket *socket) {
	if (const auto connection = find(socket)) {
		connection->complete = true;
	}
	// No lingering: the close sends a reset instead of an orderly end.
	const auto linger = ::linger{ 1, 0 };
	::setsockopt(
		int(socket->socketDescriptor()),
		SOL_SOCKET,
		SO_LINGER,
		&linger,
		sizeof(linger));
	// Comes after the option, which needs the descriptor still open.
	socket->abort();
}

// For a stream only the head goes out here; its body is whatever push() writes later.
void FakeHttpServer::answer(Connection &connection) {
	sendHead(connection);
	if (!connection.response.holdBody && !connection.response.stream) {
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
	if (response.stream) {
		head += "Transfer-Encoding: chunked\r\n";
	} else if (response.announceLength) {
		head += "Content-Length: "
			+ QByteArray::number(response.announcedLength
				? *response.announcedLength
				: qint64(response.body.size()))
			+ "\r\n";
	}
	head += "Connection: close\r\n\r\n";
	connection.socket->write(head);
}

// Sends one piece and schedules itself for the next, until the body ends or reaches its pause.
// `sent` carries the position between calls, so release() resumes where the body stopped.
void FakeHttpServer::sendBody(QTcpSocket *socket) {
	const auto connection = find(socket);
	if (!connection || !connection->socket) {
		return;
	}
	const auto &response = connection->response;
	// Waits until the socket has passed its bytes on, so the body goes out no faster than the
	// client's side takes it.
	if (response.paced && socket->bytesToWrite() > 0) {
		QTimer::singleShot(1, socket, [=] { sendBody(socket); });
		return;
	}
	// With a body of 1000 bytes, a pause at 300 and pieces of 200, it sends 200, then 100, and
	// stops. After release() the limit is 1000 and pieces of 200 follow, the last one of 100.
	const auto limit = response.holdAt
		? std::min(*response.holdAt, qint64(response.body.size()))
		: qint64(response.body.size());
	const auto left = limit - connection->sent;
	const auto size = (response.chunkSize > 0)
		? std::min(qint64(response.chunkSize), left)
		: left;
	if (size > 0) {
		socket->write(response.body.mid(int(connection->sent), int(size)));
		connection->sent += size;
	}
	// A pause at or past the end of the body is none: the answer simply completes.
	if (connection->sent >= limit && limit < response.body.size()) {
		// Paused until release(): what was sent goes out now.
		socket->flush();
		return;
	} else if (connection->sent < response.body.size()) {
		QTimer::singleShot(response.chunkDelayMs, socket, [=] {
			sendBody(socket);
		});
		return;
	}
	connection->complete = true;
	// Bytes still in the socket's buffer are written before it closes, unlike with abort().
	socket->disconnectFromHost();
}

// The condition is checked before the clock, so one that already holds succeeds without running
// any events, even with a timeout of 0.
bool SpinUntilImpl(const std::function<bool()> &condition, int timeoutMs) {
	auto timer = QElapsedTimer();
	timer.start();
	while (!condition()) {
		if (timer.elapsed() > timeoutMs) {
			return false;
		}
		QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
		// As QTest::qWait: an object let go by plain test code (a reply
		// aborted there) is deleted by no loop of the tests otherwise.
		QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
		// Work queued for the main thread through crl is run here, so a condition that depends on
		// it can come true.
		crl::details::drain_main_queue();
		QThread::msleep(1);
	}
	return true;
}

void SpinFor(int ms) {
	auto timer = QElapsedTimer();
	timer.start();
	// The condition ends the wait; the larger timeout is there so that it does not end it first.
	SpinUntilImpl([&] { return timer.elapsed() >= ms; }, ms + 1000);
}

FakeHttpServerThread::FakeHttpServerThread(
		std::function<void(FakeHttpServer&)> setUp) {
	// The server is created on the new thread, because its sockets are served by the event loop of
	// the thread they belong to. `setUp` runs there as well, before the constructor returns.
	_thread.reset(QThread::create([=] {
		auto server = FakeHttpServer();
		if (setUp) {
			setUp(server);
		}
		// Stored before _server, whose value releases the waiting constructor, so url() has its
		// port from the start.
		_port = server.port();
		_server = &server;
		auto loop = QEventLoop();
		// quit() on the thread ends this loop too. The server is a local of this function and is
		// destroyed on its own thread afterwards.
		loop.exec();
		_server = nullptr;
	}));
	_thread->start();
	while (!_server) {
		QThread::msleep(1);
	}
}

FakeHttpServerThread::~FakeHttpServerThread() {
	_thread->quit();
	// Waits for the server's end, which still writes to members of this object.
	_thread->wait();
}

QString FakeHttpServerThread::url(const QString &path) const {
	return QString("http://127.0.0.1:%1%2").arg(_port.load()).arg(path);
}

void FakeHttpServerThread::with(
		const std::function<void(FakeHttpServer&)> &method) {
	const auto server = _server.load();
	// Runs the method on the server's thread and blocks until it is done, which is why capturing
	// by reference works. Called from that same thread, it would wait for itself forever.
	QMetaObject::invokeMethod(server, [&] {
		method(*server);
	}, Qt::BlockingQueuedConnection);
}

} // namespace Tests
