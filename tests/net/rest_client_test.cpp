/*
 * Drives the HTTP client against a local fake server and checks which callback comes, how often,
 * on which thread and with what. A test scripts a route, starts a request with the callbacks of a
 * Calls object, spins until one has come where the request is asynchronous, and compares what was
 * stored with what the server recorded. Send gives get, post and put one shape, so that one loop
 * can cover them all in both the synchronous and the asynchronous form. Whatever a test changes
 * for the whole process has to be put back before the next one.
 */
#include "Net/rest_client.h"

#include "support/fake_http_server.h"
#include "support/scoped_waits.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>
#include <QtCore/QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

using namespace Tests;
using Net::RestClient;
using Error = QNetworkReply::NetworkError;

[[nodiscard]] bool OnMainThread() {
	return QThread::currentThread() == QCoreApplication::instance()->thread();
}

// What the callbacks of one request received, and on which thread.
class Calls final {
public:
	// The callbacks share ownership of the state instead of pointing at this object, so one that
	// comes late, after a test has left its scope, still writes into live memory.
	[[nodiscard]] Net::SuccessCallback success() const {
		return [state = _state](QByteArray body) {
			state->bodies.push_back(body);
			state->onMain.push_back(OnMainThread());
		};
	}
	[[nodiscard]] Net::FailureCallback failure() const {
		return [state = _state](Error error) {
			state->errors.push_back(error);
			state->onMain.push_back(OnMainThread());
		};
	}
	// Only the number is kept here, not the thread, so allOnMain() says nothing about done
	// callbacks.
	[[nodiscard]] Net::DoneCallback done() const {
		return [state = _state] { ++state->done; };
	}

	[[nodiscard]] const std::vector<QByteArray> &bodies() const {
		return _state->bodies;
	}
	[[nodiscard]] const std::vector<Error> &errors() const {
		return _state->errors;
	}
	[[nodiscard]] int doneCount() const {
		return _state->done;
	}
	// Successes, failures and ends are added up, so a test expecting exactly one callback also
	// notices a second of another kind.
	[[nodiscard]] int count() const {
		return int(_state->bodies.size() + _state->errors.size())
			+ _state->done;
	}
	// True for an empty list as well, so it proves something only after a callback has been waited
	// for.
	[[nodiscard]] bool allOnMain() const {
		return std::all_of(
			begin(_state->onMain),
			end(_state->onMain),
			[](bool value) { return value; });
	}
	[[nodiscard]] bool waitForOne() const {
		return SpinUntil([&] { return count() >= 1; });
	}

private:
	struct State {
		std::vector<QByteArray> bodies;
		std::vector<Error> errors;
		// One entry for each body or error, in the order they came.
		std::vector<bool> onMain;
		int done = 0;
	};
	// Copies of a Calls object share this state too.
	std::shared_ptr<State> _state = std::make_shared<State>();

};

enum class Operation {
	Get,
	Post,
	Put,
};

// Passes on the client's own result, which tells whether a request was started, not how it ended.
// Post and put send "{}" as their body.
bool Send(
		Operation operation,
		const QString &url,
		bool sync,
		const Calls &calls,
		const Net::Headers &headers = {}) {
	switch (operation) {
	case Operation::Get:
		return RestClient::get(
			url,
			sync,
			headers,
			{},
			calls.success(),
			calls.failure());
	case Operation::Post:
		return RestClient::post(
			url,
			"{}",
			sync,
			headers,
			calls.success(),
			calls.failure());
	case Operation::Put:
		return RestClient::put(
			url,
			"{}",
			sync,
			headers,
			calls.success(),
			calls.failure());
	}
	// Reached only by a value outside the enumerators.
	return false;
}

[[nodiscard]] const char *Name(Operation operation) {
	switch (operation) {
	case Operation::Get: return "get";
	case Operation::Post: return "post";
	case Operation::Put: return "put";
	}
	return "";
}

[[nodiscard]] FakeResponse Redirect() {
	auto result = FakeResponse::Ok("moved body");
	result.status = 302;
	// The target has no route. A client that followed the redirect would show up as a hit on this
	// path.
	result.headers.emplace_back("Location", "/elsewhere");
	return result;
}

[[nodiscard]] FakeResponse ShortBody() {
	auto result = FakeResponse::Ok("12345678");
	// Two bytes more are announced than the body holds, so the reply can be recognised as cut
	// short.
	result.announcedLength = 10;
	return result;
}

constexpr Operation kOperations[] = {
	Operation::Get,
	Operation::Post,
	Operation::Put,
};

class RestClientTest : public ::testing::Test {
protected:
	// The switch is static and outlives the fixture. Resetting it here works even when a fatal
	// assertion has left the test early.
	void TearDown() override {
		RestClient::SetNoReplyForTests(false);
	}

	// GoogleTest builds a new fixture for each test, so routes, hits and records start empty.
	FakeHttpServer server;

};

TEST_F(RestClientTest, AsynchronousGetFromAWorkerRunsOnTheMainThread) {
	server.route("/hello", FakeResponse::Ok("hi"));
	auto calls = Calls();
	auto result = false;
	// Only the start of the request happens on the worker, and the join makes result readable
	// afterwards. The callback comes later, while the main thread spins.
	std::thread([&] {
		result = RestClient::get(
			server.url("/hello"),
			false,
			{},
			{},
			calls.success(),
			calls.failure());
	}).join();
	EXPECT_TRUE(result);
	ASSERT_TRUE(calls.waitForOne());
	EXPECT_EQ(calls.bodies(), std::vector<QByteArray>{ "hi" });
	EXPECT_TRUE(calls.allOnMain());
}

TEST_F(RestClientTest, BackgroundFormsCallBackOnTheMainThread) {
	server.route("/list", FakeResponse::Ok("[1,2]"));
	auto got = Calls();
	RestClient::getInBackground(
		server.url("/list"),
		{},
		{ { "pageNum", "1" } },
		got.success(),
		got.failure());
	auto posted = Calls();
	// No route exists for this path, so the post shows the failure side of the background forms
	// while the get above shows the success side.
	RestClient::postInBackground(
		server.url("/info"),
		"{\"a\":1}",
		{ { "Content-Type", "application/json" } },
		posted.success(),
		posted.failure());
	// Both requests run at once. Each wait looks at its own stored calls, so the order in which
	// they finish does not matter.
	ASSERT_TRUE(got.waitForOne());
	ASSERT_TRUE(posted.waitForOne());

	EXPECT_EQ(got.bodies(), std::vector<QByteArray>{ "[1,2]" });
	EXPECT_EQ(server.last("/list")->queryItem("pageNum"), "1");
	EXPECT_EQ(posted.errors(), std::vector<Error>{ Error::ContentNotFoundError });
	EXPECT_EQ(server.last("/info")->body, "{\"a\":1}");
	EXPECT_TRUE(got.allOnMain());
	EXPECT_TRUE(posted.allOnMain());
}

TEST_F(RestClientTest, NoReplyObjectCallsNothingExceptInTheBackground) {
	RestClient::SetNoReplyForTests(true);
	for (const auto operation : kOperations) {
		for (const auto sync : { true, false }) {
			auto calls = Calls();
			// The false result is all a caller gets in this case, so callers cannot count on a
			// callback after it.
			EXPECT_FALSE(Send(operation, server.url("/x"), sync, calls))
				<< Name(operation) << " " << sync;
			// Gives a callback that was wrongly queued the time to arrive before the count is
			// checked.
			SpinFor(20);
			EXPECT_EQ(calls.count(), 0) << Name(operation) << " " << sync;
		}
	}
	auto downloaded = Calls();
	EXPECT_FALSE(RestClient::download(
		server.url("/x"),
		true,
		downloaded.done(),
		nullptr,
		nullptr,
		downloaded.failure(),
		nullptr));
	EXPECT_EQ(downloaded.count(), 0);

	auto got = Calls();
	// The background forms return nothing, so here the failure callback has to carry the news,
	// with UnknownNetworkError.
	RestClient::getInBackground(
		server.url("/x"),
		{},
		{},
		got.success(),
		got.failure());
	auto posted = Calls();
	RestClient::postInBackground(
		server.url("/x"),
		"{}",
		{},
		posted.success(),
		posted.failure());
	ASSERT_TRUE(got.waitForOne());
	ASSERT_TRUE(posted.waitForOne());
	EXPECT_EQ(got.errors(), std::vector<Error>{ Error::UnknownNetworkError });
	EXPECT_EQ(posted.errors(), std::vector<Error>{ Error::UnknownNetworkError });
	EXPECT_EQ(int(Error::UnknownNetworkError), 99);
	EXPECT_TRUE(got.allOnMain());
	EXPECT_TRUE(posted.allOnMain());
	// No request reached the server, from the plain forms or from the background ones.
	EXPECT_TRUE(server.recorded().empty());
}

TEST_F(RestClientTest, ConnectionCloseFirstThenHeadersInKeyOrder) {
	server.route("/h", FakeResponse::Ok("ok"));
	auto calls = Calls();
	// The headers are given out of order on purpose: Content-Type stands first here but has to
	// arrive after Authorization.
	ASSERT_TRUE(Send(Operation::Get, server.url("/h"), true, calls, {
		{ "Content-Type", "application/json" },
		{ "Authorization", "token-1" },
	}));
	ASSERT_EQ(calls.bodies().size(), 1u);

	const auto request = server.last("/h");
	ASSERT_NE(request, nullptr);
	auto order = std::vector<QByteArray>();
	// The network layer adds headers of its own, so only the three in question are compared.
	for (const auto &[name, value] : request->headers) {
		if (name == "Connection"
			|| name == "Authorization"
			|| name == "Content-Type") {
			order.push_back(name);
		}
	}
	EXPECT_EQ(order, (std::vector<QByteArray>{
		"Connection",
		"Authorization",
		"Content-Type",
	}));
	EXPECT_EQ(request->header("Connection"), "close");
	EXPECT_EQ(request->header("Authorization"), "token-1");
	EXPECT_TRUE(request->body.isEmpty());

	// A Connection header from the caller has to replace the default "close", not follow it as a
	// second line.
	auto replaced = Calls();
	ASSERT_TRUE(Send(Operation::Post, server.url("/h"), true, replaced, {
		{ "Connection", "keep-alive" },
	}));
	const auto connection = std::count_if(
		begin(server.last("/h")->headers),
		end(server.last("/h")->headers),
		[](const auto &header) {
			// Header names ignore case, so a duplicate in another spelling is counted too.
			return header.first.compare("Connection", Qt::CaseInsensitive) == 0;
		});
	EXPECT_EQ(connection, 1);
	EXPECT_EQ(server.last("/h")->header("Connection"), "keep-alive");
}

TEST_F(RestClientTest, QueryItemsInKeyOrderReplaceTheAddressQuery) {
	server.route("/q", FakeResponse::Ok("ok"));
	auto calls = Calls();
	// The items are given unsorted and with characters that have a meaning in a query. The stale
	// item of the address must be gone from what arrives.
	ASSERT_TRUE(RestClient::get(
		server.url("/q?stale=1"),
		true,
		{},
		{
			{ "pageSize", "99" },
			{ "pageNum", "1" },
			{ "name", "a b&c" },
			{ "text", "1+1=2 %2B 50%" },
		},
		calls.success(),
		calls.failure()));
	ASSERT_EQ(calls.bodies().size(), 1u);
	const auto request = server.last("/q");
	ASSERT_NE(request, nullptr);
	EXPECT_EQ(request->queryItems(), (std::vector<std::pair<QString, QString>>{
		{ "name", "a b&c" },
		{ "pageNum", "1" },
		{ "pageSize", "99" },
		{ "text", "1+1=2 %2B 50%" },
	}));

	// A server that decodes the query as a form reads the same text.
	auto form = request->query.split('&').filter("text=").value(0).mid(5);
	EXPECT_EQ(
		QUrl::fromPercentEncoding(form.replace('+', ' ').toUtf8()),
		"1+1=2 %2B 50%") << request->query.toStdString();

	auto empty = Calls();
	// An empty list of items still replaces the query: the target arrives as /q, without stale=1.
	ASSERT_TRUE(RestClient::get(
		server.url("/q?stale=1"),
		true,
		{},
		{},
		empty.success(),
		empty.failure()));
	EXPECT_EQ(server.last("/q")->target, "/q");
}

TEST_F(RestClientTest, ContentLengthTestOfGet) {
	server.route("/short", ShortBody());
	// Without an announced length there is nothing to compare with, so the body passes as it came.
	auto unannounced = FakeResponse::Ok("no length");
	unannounced.announceLength = false;
	server.route("/unannounced", unannounced);
	// An announced length of 0 with an empty body is a match, and must come as a success with an
	// empty body.
	auto zero = FakeResponse::Ok("");
	zero.announcedLength = 0;
	server.route("/zero", zero);

	for (const auto sync : { true, false }) {
		// Announced 10, sent 8, connection closed: neither form ever sees
		// success. The network layer mostly reports the close itself; when
		// it ends the reply first, the length test reports it.
		auto cut = Calls();
		ASSERT_TRUE(Send(Operation::Get, server.url("/short"), sync, cut));
		ASSERT_TRUE(cut.waitForOne()) << sync;
		SpinFor(20);
		const auto errors = cut.errors();
		ASSERT_EQ(errors.size(), 1U) << sync;
		// NoError is how the length test reports, as the network layer had found no fault of its
		// own.
		EXPECT_TRUE(errors.front() == Error::RemoteHostClosedError
			|| errors.front() == Error::NoError) << sync << errors.front();
		EXPECT_TRUE(cut.bodies().empty()) << sync;

		auto open = Calls();
		ASSERT_TRUE(Send(Operation::Get, server.url("/unannounced"), sync, open));
		ASSERT_TRUE(open.waitForOne()) << sync;
		EXPECT_EQ(open.bodies(), std::vector<QByteArray>{ "no length" }) << sync;

		auto empty = Calls();
		ASSERT_TRUE(Send(Operation::Get, server.url("/zero"), sync, empty));
		ASSERT_TRUE(empty.waitForOne()) << sync;
		EXPECT_EQ(empty.bodies(), std::vector<QByteArray>{ "" }) << sync;
	}
}

TEST_F(RestClientTest, RedirectFailsSynchronouslyAndPassesAsynchronously) {
	server.route("/moved", Redirect());
	auto multiple = FakeResponse::Ok("choose");
	multiple.status = 300;
	server.route("/multiple", multiple);
	for (const auto operation : kOperations) {
		auto sync = Calls();
		ASSERT_TRUE(Send(operation, server.url("/moved"), true, sync));
		// The synchronous form treats the redirect as a failure although the network layer saw no
		// error, hence NoError in the failure callback.
		EXPECT_EQ(sync.errors(), std::vector<Error>{ Error::NoError })
			<< Name(operation);
		EXPECT_TRUE(sync.bodies().empty()) << Name(operation);

		auto async = Calls();
		ASSERT_TRUE(Send(operation, server.url("/moved"), false, async));
		ASSERT_TRUE(async.waitForOne()) << Name(operation);
		// The asynchronous form hands over the body of the redirect reply itself as a success.
		EXPECT_EQ(async.bodies(), std::vector<QByteArray>{ "moved body" })
			<< Name(operation);

		// Status 300 is refused as well, so the test is not tied to 302. Only the number of errors
		// is checked here, not which one.
		auto choose = Calls();
		ASSERT_TRUE(Send(operation, server.url("/multiple"), true, choose));
		EXPECT_EQ(choose.errors().size(), 1u) << Name(operation);
		EXPECT_TRUE(choose.bodies().empty()) << Name(operation);
	}
	EXPECT_EQ(server.hits("/elsewhere"), 0);
}

TEST_F(RestClientTest, ErrorsReachTheFailureCallbackOnce) {
	auto failing = FakeResponse::Ok("{\"code\": 500}");
	failing.status = 500;
	server.route("/fail", failing);
	server.route("/drop", FakeResponse::Drop());
	struct Case {
		QString url;
		Error error = Error::NoError;
	};
	// The cases cover a bad status, a broken connection, a missing route, a refused connection and
	// an address without a scheme.
	const Case cases[] = {
		{ server.url("/fail"), Error::InternalServerError },
		{ server.url("/drop"), Error::RemoteHostClosedError },
		{ server.url("/missing"), Error::ContentNotFoundError },
		{ "http://127.0.0.1:1/closed", Error::ConnectionRefusedError },
		{ "no address at all", Error::ProtocolUnknownError },
	};
	for (const auto &[url, error] : cases) {
		for (const auto sync : { true, false }) {
			auto calls = Calls();
			// Even the address that is none starts a request and returns true, so its error comes
			// through the callback like the others.
			ASSERT_TRUE(Send(Operation::Get, url, sync, calls));
			ASSERT_TRUE(calls.waitForOne()) << url.toStdString();
			// The extra spin would let a second report of the same error come in.
			SpinFor(20);
			EXPECT_EQ(calls.errors(), std::vector<Error>{ error })
				<< url.toStdString() << " " << sync;
			EXPECT_TRUE(calls.bodies().empty());
		}
	}
}

TEST_F(RestClientTest, TransferTimeOutsGoThroughTheWaitSeam) {
	// Waits are divided by 100 here: the 15 seconds of a get become 150 ms, the 8 of a post 80 ms.
	auto waits = ScopedWaits(100);
	server.route("/silent", FakeResponse::Silence());
	for (const auto operation : kOperations) {
		for (const auto sync : { true, false }) {
			auto calls = Calls();
			ASSERT_TRUE(Send(operation, server.url("/silent"), sync, calls));
			ASSERT_TRUE(calls.waitForOne()) << Name(operation);
			EXPECT_EQ(
				calls.errors(),
				std::vector<Error>{ Error::OperationCanceledError })
				<< Name(operation) << " " << sync;
		}
	}
	auto downloaded = Calls();
	ASSERT_TRUE(RestClient::download(
		server.url("/silent"),
		true,
		downloaded.done(),
		nullptr,
		nullptr,
		downloaded.failure(),
		nullptr));
	EXPECT_EQ(
		downloaded.errors(),
		std::vector<Error>{ Error::OperationCanceledError });
	// Waits are counted by their length. Get makes one for each form, 2 in all. Post and put have
	// the same timeout, so their two forms each add up to 4 under one number.
	EXPECT_EQ(waits.count(RestClient::kGetTimeout), 2);
	EXPECT_EQ(waits.count(RestClient::kPostTimeout), 4); // post and put
	EXPECT_EQ(waits.count(RestClient::kDownloadTimeout), 1);
	EXPECT_EQ(RestClient::kGetTimeout, 15000);
	EXPECT_EQ(RestClient::kPostTimeout, 8000);
	EXPECT_EQ(RestClient::kPutTimeout, 8000);
	EXPECT_EQ(RestClient::kDownloadTimeout, 10000);
}

TEST_F(RestClientTest, ProbeAnswersWhetherTheBaseAddressAnswers) {
	server.useAsBaseUrl("/api");
	server.route("/api", FakeResponse::Ok("up"));
	EXPECT_TRUE(RestClient::isNetworkAvailable());

	auto failing = FakeResponse::Ok("down");
	failing.status = 500;
	// A second route for the same path replaces the first.
	server.route("/api", failing);
	EXPECT_FALSE(RestClient::isNetworkAvailable());

	auto waits = ScopedWaits(100);
	server.route("/api", FakeResponse::Silence());
	auto timer = QElapsedTimer();
	timer.start();
	EXPECT_FALSE(RestClient::isNetworkAvailable());
	// The request is recorded with its full length of 5000 although the wait itself is shortened.
	EXPECT_EQ(waits.requested(), std::vector<crl::time>{ 5000 });
	// 5000 divided by 100 is 50 ms, and 45 leaves room for a timer that fires a little early.
	EXPECT_GE(timer.elapsed(), 45);
	// One hit for each probe, the unanswered one included.
	EXPECT_EQ(server.hits("/api"), 3);
}

TEST_F(RestClientTest, ProbeOfASilentServerGivesUpAfterFiveSeconds) {
	server.useAsBaseUrl();
	server.route("/", FakeResponse::Silence());
	// No shortened waits here: the test takes the real five seconds, and 4500 allows for a coarse
	// timer.
	auto timer = QElapsedTimer();
	timer.start();
	EXPECT_FALSE(RestClient::isNetworkAvailable());
	EXPECT_GE(timer.elapsed(), 4500);
}

TEST_F(RestClientTest, DownloadPassesPiecesAndEndsOnce) {
	auto body = QByteArray();
	// The running alphabet makes a lost, doubled or swapped piece visible in the comparison below,
	// unless it is a multiple of 26 bytes.
	for (auto i = 0; i != 4000; ++i) {
		body += char('a' + (i % 26));
	}
	auto dripping = FakeResponse::Ok(body);
	// 4000 bytes go out as four chunks 20 ms apart, so that the client gets the file in more than
	// one piece.
	dripping.chunkSize = 1000;
	dripping.chunkDelayMs = 20;
	server.route("/file", dripping);

	for (const auto sync : { true, false }) {
		auto calls = Calls();
		auto received = QByteArray();
		auto pieces = 0;
		auto last = std::pair<qint64, qint64>();
		// -1 can be no real size, so a callback that never came is noticed.
		auto size = qint64(-1);
		ASSERT_TRUE(RestClient::download(
			server.url("/file"),
			sync,
			calls.done(),
			[&](QByteArray chunk) { received += chunk; ++pieces; },
			[&](qint64 got, qint64 total) { last = { got, total }; },
			calls.failure(),
			[&](qint64 value) { size = value; }));
		ASSERT_TRUE(calls.waitForOne()) << sync;
		SpinFor(20);
		EXPECT_EQ(calls.doneCount(), 1) << sync;
		EXPECT_TRUE(calls.errors().empty()) << sync;
		EXPECT_EQ(received, body) << sync;
		EXPECT_GT(pieces, 1) << sync;
		// The last progress report has to name the whole size both as received and as total.
		EXPECT_EQ(last, std::make_pair(qint64(4000), qint64(4000))) << sync;
		EXPECT_EQ(size, 4000) << sync;
	}

	server.route("/moved", Redirect());
	server.route("/drop", FakeResponse::Drop());
	// Nothing is passed for the pieces, the progress and the size, so these runs also cover a
	// download with those callbacks left out.
	for (const auto &path : { "/missing", "/drop", "/moved" }) {
		for (const auto sync : { true, false }) {
			auto calls = Calls();
			ASSERT_TRUE(RestClient::download(
				server.url(path),
				sync,
				calls.done(),
				nullptr,
				nullptr,
				calls.failure(),
				nullptr));
			ASSERT_TRUE(calls.waitForOne()) << path;
			SpinFor(50);
			if (QString(path) == "/moved" && !sync) {
				// Asynchronous downloads make no redirect test.
				EXPECT_EQ(calls.doneCount(), 1);
			} else {
				EXPECT_EQ(calls.errors().size(), 1u) << path << " " << sync;
				EXPECT_EQ(calls.doneCount(), 0) << path << " " << sync;
			}
		}
	}
}

} // namespace
