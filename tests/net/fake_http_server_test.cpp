// The shared fake server is what every server-facing test stands on: these
// cases pin what later suites rely on, through the real client.
#include "Net/rest_client.h"

#include "support/fake_http_server.h"
#include "support/scoped_env.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QNetworkAccessManager>

#include <gtest/gtest.h>

namespace {

using namespace Tests;
using Net::RestClient;
using Error = QNetworkReply::NetworkError;

struct Answer {
	// Both members stay unset until a callback runs, so a request that called nothing back can be
	// told from one that succeeded with an empty body.
	std::optional<QByteArray> body;
	std::optional<Error> error;
};

// A plain GET keeps the query of the address (the API get replaces it).
[[nodiscard]] Answer Get(const QString &url, const QByteArray &body = {}) {
	auto result = Answer();
	const auto failure = [&](Error error) { result.error = error; };
	// Null, not empty, means GET: the default argument is null, while a caller passing "" would
	// still post an empty body.
	if (!body.isNull()) {
		// The request is synchronous: its callbacks write into the local result, which is returned
		// right after the call.
		RestClient::post(url, body, true, {}, [&](QByteArray data) {
			result.body = data;
		}, failure);
		return result;
	}
	// Pieces are gathered aside and become the answer only when the download ends well, so one
	// that breaks off half way leaves body unset and reports just its error.
	auto received = QByteArray("");
	RestClient::download(url, true, [&] {
		result.body = received;
	}, [&](QByteArray chunk) {
		received += chunk;
	}, nullptr, failure, nullptr);
	return result;
}

} // namespace

TEST(FakeHttpServer, RoutesByTargetThenPathThenBasePath) {
	auto server = FakeHttpServer();
	// The returned address ends in the base path. Both variables checked below are set by this one
	// call, which is how the client under test learns where to connect.
	const auto base = server.useAsBaseUrl("/api");
	EXPECT_EQ(qgetenv("TAVRIO_CONNECT_BASE_URL"), base.toUtf8());
	EXPECT_EQ(qgetenv("TAVRIO_CONNECT_BODY_KEY"), FakeHttpServer::kBodyKey);

	server.route("/list?page=2", FakeResponse::Ok("exact"));
	server.route("/list", FakeResponse::Ok("any query"));
	server.route("/api/full", FakeResponse::Ok("full path"));
	server.route("/echo", [](const FakeRequest &request) {
		return FakeResponse::Ok(request.method + " " + request.body);
	});

	// The three list requests take different ways: page=2 matches the whole target, page=3 falls
	// back to the path without its query, and page=4 arrives as /api/list and matches once the
	// base path is taken off.
	EXPECT_EQ(Get(server.url("/list?page=2")).body, "exact");
	EXPECT_EQ(Get(server.url("/list?page=3")).body, "any query");
	EXPECT_EQ(Get(base + "/list?page=4").body, "any query");
	EXPECT_EQ(Get(base + "/full").body, "full path");
	EXPECT_EQ(Get(base + "/echo", "posted").body, "POST posted");
	EXPECT_EQ(Get(server.url("/nothing")).error, Error::ContentNotFoundError);

	// Asked without a query, the count covers any query and the base path too, so pages 2, 3 and 4
	// make 3. Asked with one, it counts that exact target.
	EXPECT_EQ(server.hits("/list"), 3);
	EXPECT_EQ(server.hits("/list?page=2"), 1);
	// Lookups accept the short path, but the record keeps the path as it was sent.
	EXPECT_EQ(server.last("/echo")->path, "/api/echo");
	EXPECT_EQ(server.requests().front(), "/list?page=2");
	// Three lists, the full path, the echo and the unrouted request make six: a request answered
	// with 404 is recorded as well.
	EXPECT_EQ(server.recorded().size(), 6u);

	// Prefix routes come after every route of a whole path and see the
	// path as it was sent, the base path included.
	server.routePrefix("/b/", [](const FakeRequest &request) {
		return FakeResponse::Ok("short " + request.path.toUtf8());
	});
	server.routePrefix("/b/c/", [](const FakeRequest &request) {
		return FakeResponse::Ok("long " + request.path.toUtf8());
	});
	server.route("/b/c/own", FakeResponse::Ok("own"));
	EXPECT_EQ(Get(server.url("/b/x%20y")).body, "short /b/x%20y");
	// Both prefixes fit here, and the longer one wins although it was added later. The query is no
	// part of the path the handler sees.
	EXPECT_EQ(Get(server.url("/b/c/d?q=1")).body, "long /b/c/d");
	// Sent as /api/b/c/e, this starts with neither prefix, since the base path is not taken off
	// for prefix routes as it is for whole paths.
	EXPECT_EQ(Get(base + "/b/c/e").error, Error::ContentNotFoundError);
	EXPECT_EQ(Get(server.url("/b/c/own")).body, "own");
	EXPECT_EQ(Get(server.url("/bc")).error, Error::ContentNotFoundError);
}

TEST(FakeHttpServer, EnvironmentIsRestoredWithTheServer) {
	// One variable starts with a value and the other unset, to cover both ways back: the old value
	// returns, and the absent variable is removed again.
	const auto before = ScopedEnv("TAVRIO_CONNECT_BASE_URL", "http://before");
	const auto unset = ScopedEnv("TAVRIO_CONNECT_BODY_KEY", std::nullopt);
	{
		auto server = FakeHttpServer();
		server.useAsBaseUrl();
	}
	EXPECT_EQ(qgetenv("TAVRIO_CONNECT_BASE_URL"), "http://before");
	// qgetenv gives an empty array for an unset variable and for an empty one alike, so absence
	// needs this call.
	EXPECT_FALSE(qEnvironmentVariableIsSet("TAVRIO_CONNECT_BODY_KEY"));
}

TEST(FakeHttpServer, EnvelopesAndTheTestCipher) {
	auto server = FakeHttpServer();
	server.route("/reply", FakeResponse::Reply(json11::Json::array{ 1, 2 }));
	server.route("/code", FakeResponse::Code(20101));
	server.route("/enc", FakeResponse::EncipheredReply(
		json11::Json::object{ { "token", "t" } }));

	auto error = std::string();
	// The fallback to an empty text turns a failed request into a parse error. The lookups below
	// then read 0 from a null value and fail as plain expectations.
	const auto reply = json11::Json::parse(
		Get(server.url("/reply")).body.value_or("").toStdString(),
		error);
	EXPECT_EQ(reply["code"].int_value(), 200);
	EXPECT_EQ(reply["data"], json11::Json(json11::Json::array{ 1, 2 }));
	const auto code = json11::Json::parse(
		Get(server.url("/code")).body.value_or("").toStdString(),
		error);
	EXPECT_EQ(code["code"].int_value(), 20101);
	// Indexing a missing key yields null, just as a key holding null does, so the key itself is
	// counted.
	EXPECT_FALSE(code.object_items().count("data"));

	const auto enc = json11::Json::parse(
		Get(server.url("/enc")).body.value_or("").toStdString(),
		error);
	const auto deciphered = FakeHttpServer::Decipher(
		QByteArray::fromStdString(enc["data"].string_value()));
	// This has to be fatal, because the next check dereferences the optional.
	ASSERT_TRUE(deciphered.has_value());
	EXPECT_EQ(
		json11::Json::parse(deciphered->toStdString(), error)["token"],
		json11::Json("t"));

	// Plain JSON bodies are never taken for enciphered ones.
	EXPECT_TRUE(Get(server.url("/plain"), "{\"a\":1}").error.has_value());
	EXPECT_FALSE(server.last("/plain")->deciphered.has_value());
	EXPECT_EQ(server.last("/plain")->json()["a"].int_value(), 1);
	EXPECT_TRUE(Get(
		server.url("/cipher"),
		FakeHttpServer::Encipher("{\"b\":2}")).error.has_value());
	// For an enciphered body json() reads the deciphered text, so callers need not know which kind
	// was sent.
	EXPECT_EQ(server.last("/cipher")->json()["b"].int_value(), 2);
}

TEST(FakeHttpServer, ScriptedFaults) {
	auto server = FakeHttpServer();
	auto delayed = FakeResponse::Ok("late");
	delayed.delayMs = 100;
	server.route("/late", delayed);
	server.route("/drop", FakeResponse::Drop());
	server.route("/garbage", FakeResponse::Ok("\x01\x02 not json"));
	EXPECT_EQ(Get(server.url("/late")).body, "late");
	EXPECT_EQ(Get(server.url("/drop")).error, Error::RemoteHostClosedError);
	EXPECT_EQ(Get(server.url("/garbage")).body, "\x01\x02 not json");
	// The scripted drop above does not raise this count.
	EXPECT_EQ(server.dropped(), 0);
}

TEST(FakeHttpServer, HeldEventStreams) {
	auto server = FakeHttpServer();
	server.route("/stream", FakeResponse::Stream());
	// Hits add up over both rounds, so the expected number is carried outside the loop: 1 for the
	// closed stream, then 2 for the reset one.
	auto opened = 0;
	for (const auto ending : { "close", "reset" }) {
		auto received = QByteArray();
		auto done = 0;
		auto errors = std::vector<Error>();
		ASSERT_TRUE(RestClient::download(
			server.url("/stream?code=1"),
			false,
			[&] { ++done; },
			[&](QByteArray chunk) { received += chunk; },
			nullptr,
			[&](Error error) { errors.push_back(error); },
			nullptr));
		++opened;
		// A push reaches streams that are already held, so the request must have arrived first.
		ASSERT_TRUE(SpinUntil([&] { return server.hits("/stream") == opened; }));
		server.push("/stream", "{\"status\": \"SCAN\"}");
		// Seeing the first piece before the second is pushed proves that data is handed over while
		// the response is still open.
		ASSERT_TRUE(SpinUntil([&] { return received.contains("SCAN"); }));
		server.push("/stream", "{\"status\": \"COMPLETE\"}");
		ASSERT_TRUE(SpinUntil([&] { return received.contains("COMPLETE"); }));
		EXPECT_EQ(received, "{\"status\": \"SCAN\"}{\"status\": \"COMPLETE\"}");

		// An orderly close ends the download as done without an error, whereas a reset ends it as
		// an error without done. Each branch waits for its ending, as the callbacks refer to
		// locals of this round.
		if (QByteArray(ending) == "close") {
			EXPECT_EQ(server.closeStream("/stream"), 1);
			ASSERT_TRUE(SpinUntil([&] { return done > 0; }));
			EXPECT_TRUE(errors.empty());
		} else {
			EXPECT_EQ(server.resetStream("/stream"), 1);
			ASSERT_TRUE(SpinUntil([&] { return !errors.empty(); }));
			EXPECT_EQ(done, 0);
		}
		// With the stream ended no receiver is left, and the push reports 0.
		EXPECT_EQ(server.push("/stream", "late"), 0);
	}
	EXPECT_EQ(server.last("/stream")->queryItem("code"), "1");
}

TEST(FakeHttpServer, ServesFilesAlsoBehindQueries) {
	auto folder = QTemporaryDir();
	ASSERT_TRUE(folder.isValid());
	QDir(folder.path()).mkpath("fonts");
	auto file = QFile(folder.path() + "/fonts/a b.ttf");
	ASSERT_TRUE(file.open(QIODevice::WriteOnly));
	file.write("font bytes");
	// QFile buffers what is written, so the file is closed before the server reads it.
	file.close();

	auto server = FakeHttpServer();
	server.serveFolder("/static/", folder.path());
	// The file name holds a real space, so the folder route has to decode %20, unlike the prefix
	// handlers above, which see the path undecoded.
	EXPECT_EQ(Get(server.url("/static/fonts/a%20b.ttf")).body, "font bytes");
	EXPECT_EQ(
		Get(server.url("/static/fonts/a%20b.ttf?x-process=resize")).body,
		"font bytes");
	EXPECT_EQ(
		Get(server.url("/static/fonts/missing.ttf")).error,
		Error::ContentNotFoundError);
	// %2e%2e stands for "..", a step out of the served folder. The answer is the same as for a
	// missing file.
	EXPECT_EQ(
		Get(server.url("/static/%2e%2e/%2e%2e/etc/passwd")).error,
		Error::ContentNotFoundError);
}

// A reply that plain test code aborts is let go with a deferred delete,
// which only a loop sends: the spin sends it as QTest::qWait does, or a
// later wait for the manager's replies to end would wait on it.
TEST(FakeHttpServer, SpinningDeletesWhatTestCodeLetGo) {
	auto server = FakeHttpServer();
	server.route("/silent", FakeResponse::Silence());
	auto failed = std::optional<Error>();
	ASSERT_TRUE(RestClient::get(server.url("/silent"), false, {}, {}, nullptr,
		[&](Error error) { failed = error; }));
	ASSERT_TRUE(SpinUntil([&] { return server.hits("/silent") == 1; }));
	// QPointer turns null when its object is destroyed, which is how the last check notices the
	// deletion.
	auto reply = QPointer<QNetworkReply>();
	// The network manager is the parent of its replies. The path picks out ours, as replies of
	// earlier requests may still be among the children.
	for (const auto child
			: RestClient::manager()->findChildren<QNetworkReply*>()) {
		if (child->url().path() == "/silent") {
			reply = child;
		}
	}
	ASSERT_NE(reply, nullptr);
	reply->abort();
	// No spin comes between the abort and this check: the failure callback runs within abort()
	// itself.
	EXPECT_EQ(failed, Error::OperationCanceledError);
	EXPECT_TRUE(SpinUntil([&] { return !reply; }, 2000));
}
