#pragma once

#include "base/json.h"
#include "support/scoped_env.h"

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtNetwork/QTcpServer>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QTcpSocket;
class QThread;

namespace Tests {

// One request as the fake server read it.
struct FakeRequest {
	QByteArray method;
	QString target; // path and query as sent
	QString path; // without the query
	QString query; // without the "?", still encoded
	std::vector<std::pair<QByteArray, QByteArray>> headers; // as sent
	QByteArray head; // the raw request line and headers
	QByteArray body; // read by its Content-Length

	// The body deciphered with the test body key, when it was Base64 of
	// whole cipher blocks with a valid padding.
	std::optional<QByteArray> deciphered;

	// Case-insensitive; empty when absent.
	[[nodiscard]] QByteArray header(const QByteArray &name) const;
	[[nodiscard]] bool hasHeader(const QByteArray &name) const;

	// Query items in the order sent, decoded.
	[[nodiscard]] std::vector<std::pair<QString, QString>> queryItems() const;
	[[nodiscard]] QString queryItem(const QString &key) const;

	// The deciphered body when there is one, else the body, as JSON.
	[[nodiscard]] json11::Json json() const;
};

// What the fake server answers.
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
	// Each piece waits until the one before it has left the socket, so
	// the server holds no more than one piece however slow the reader.
	bool paced = false;

	// Sends the status and headers, then waits for release().
	bool holdBody = false;

	// Sends this many bytes of the body, then waits for release().
	std::optional<qint64> holdAt;

	// Answers nothing until release(): a silent server.
	bool hold = false;

	// Waits this long before answering.
	int delayMs = 0;

	// Resets the connection instead of answering.
	bool drop = false;

	// A chunked event stream: the head goes out at once, then every
	// push() is one chunk, until closeStream() or resetStream().
	bool stream = false;

	// 200 with the body as it is.
	[[nodiscard]] static FakeResponse Ok(QByteArray body);

	// The API envelope {"code", "msg", "data"}; Code() leaves "data" out.
	[[nodiscard]] static FakeResponse Reply(
		const json11::Json &data,
		int code = 200);
	[[nodiscard]] static FakeResponse Code(int code);

	// The envelope with "data" enciphered by the test body key.
	[[nodiscard]] static FakeResponse EncipheredReply(
		const json11::Json &data);

	[[nodiscard]] static FakeResponse Stream();
	[[nodiscard]] static FakeResponse Silence();
	[[nodiscard]] static FakeResponse Drop();
};

using FakeHandler = std::function<FakeResponse(const FakeRequest &request)>;

// A HTTP/1.1 server on 127.0.0.1 living on the main thread: it reads each
// request (head and body), records it, answers from its routes and closes
// the connection. The client's synchronous forms wait in nested event
// loops on the main thread, where the server keeps answering; a test that
// waits for a worker thread spins with SpinUntil.
//
// A request is answered by the first of: a route of its whole target (path
// and query), a route of its path, the same two with the base path of
// useAsBaseUrl() removed, a prefix route, a served folder; else 404.
class FakeHttpServer final : public QObject {
public:
	// The body key the server enciphers and deciphers with.
	static constexpr char kBodyKey[] = "tavrio-test-key!";

	FakeHttpServer();
	~FakeHttpServer();

	[[nodiscard]] QString url(const QString &path) const;
	[[nodiscard]] quint16 port() const;

	// Points TAVRIO_CONNECT_BASE_URL at this server followed by `basePath`
	// (such as "/api") and TAVRIO_CONNECT_BODY_KEY at kBodyKey, until the
	// server is destroyed; returns the base address.
	QString useAsBaseUrl(const QString &basePath = QString());

	void route(const QString &path, FakeResponse response);
	// The answer is computed from each request.
	void route(const QString &path, FakeHandler handler);
	// Every path that begins with `prefix` (as sent, base path included)
	// and has no route of its own; the longest prefix wins.
	void routePrefix(const QString &prefix, FakeHandler handler);
	// Files below `folder` under the address prefix, whatever the query.
	void serveFolder(const QString &prefix, const QString &folder);
	// Forgets the computed answers: a handler may hold a finished test
	// body's locals, while the application's end still sends requests.
	// Those paths answer 404 from here on.
	void dropHandlers();
	// Forgets the requests recorded so far and the connections whose
	// socket is deleted: a process that asks it millions of times (a fuzz
	// target) keeps none of them.
	void forgetRequests();

	// Targets in order of arrival, and every request in full.
	[[nodiscard]] const std::vector<QString> &requests() const {
		return _requests;
	}
	[[nodiscard]] const std::vector<FakeRequest> &recorded() const {
		return _recorded;
	}

	// `path` matches a request's whole target, its path, or its path
	// without the base path.
	[[nodiscard]] int hits(const QString &path) const;
	[[nodiscard]] const FakeRequest *last(const QString &path) const;
	[[nodiscard]] QByteArray lastHead(const QString &path) const;

	// Sends what a held answer of `path` still owes.
	void release(const QString &path);

	// Resets the connections of `path` whose answer is not complete yet;
	// returns how many.
	int resetAnswers(const QString &path);

	// Commands to the open event streams of `path`; each returns how many
	// streams it reached. A stream is open once its request is recorded.
	// An empty chunk is not sent (it would end the stream); reset aborts
	// the connection.
	int push(const QString &path, const QByteArray &chunk);
	int closeStream(const QString &path);
	int resetStream(const QString &path);

	// Connections that the client closed before the answer was complete.
	[[nodiscard]] int dropped() const {
		return _dropped;
	}

	// Base64 of the text enciphered with kBodyKey, and back.
	[[nodiscard]] static QByteArray Encipher(const QByteArray &plain);
	[[nodiscard]] static std::optional<QByteArray> Decipher(
		const QByteArray &base64);

private:
	struct Route {
		FakeResponse response;
		FakeHandler handler;
	};
	struct Connection {
		QPointer<QTcpSocket> socket;
		QByteArray buffer;
		std::optional<FakeRequest> request;
		FakeResponse response;
		qint64 sent = 0;
		bool answered = false;
		bool complete = false;
	};

	void accept();
	void read(QTcpSocket *socket);
	[[nodiscard]] static std::optional<FakeRequest> Parse(
		const QByteArray &buffer);
	[[nodiscard]] FakeResponse respond(const FakeRequest &request) const;
	[[nodiscard]] std::optional<FakeResponse> serveFile(
		const QString &path) const;
	[[nodiscard]] bool matches(
		const FakeRequest &request,
		const QString &path) const;
	void answer(Connection &connection);
	void sendHead(Connection &connection);
	void sendBody(QTcpSocket *socket);
	void reset(QTcpSocket *socket);
	template <typename Callback>
	int forStreams(const QString &path, Callback &&callback);
	[[nodiscard]] Connection *find(QTcpSocket *socket);

	QTcpServer _server;
	QString _basePath;
	std::vector<std::unique_ptr<ScopedEnv>> _environment;
	std::map<QString, Route> _routes;
	std::map<QString, FakeHandler> _prefixRoutes;
	std::vector<std::pair<QString, QString>> _folders;
	std::vector<QString> _requests;
	std::vector<FakeRequest> _recorded;
	std::vector<Connection> _connections;
	int _dropped = 0;

};

// The fake server answering from a thread of its own, for callers that
// hold the main thread while they wait. `setUp` runs there before the
// first request; with() runs a function there and waits for it.
class FakeHttpServerThread final {
public:
	explicit FakeHttpServerThread(
		std::function<void(FakeHttpServer&)> setUp = nullptr);
	~FakeHttpServerThread();

	[[nodiscard]] QString url(const QString &path) const;
	void with(const std::function<void(FakeHttpServer&)> &method);

private:
	std::unique_ptr<QThread> _thread;
	std::atomic<FakeHttpServer*> _server = nullptr;
	std::atomic<quint16> _port = 0;

};

// Runs the main thread's events, its deferred deletes and the main queue
// until the condition holds, at most `timeoutMs` milliseconds; returns the
// condition.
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
