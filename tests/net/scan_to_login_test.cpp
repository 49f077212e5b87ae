#include "Net/scan_to_login.h"

#include "rpl/lifetime.h"
#include "support/fake_http_server.h"
#include "support/scoped_waits.h"
#include "support/test_integration.h"

#include <QtCore/QMetaType>
#include <QtCore/QUrlQuery>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Tests;
using Net::ScanToLogin;
using Statuses = std::vector<int>;

constexpr auto kPath = "/qrcode/v1/connect";

[[nodiscard]] QByteArray Message(const char *status) {
	return QByteArray("data:{\"status\":\"") + status + "\"}\n\n";
}

class ScanToLoginTest : public ::testing::Test {
protected:
	void SetUp() override {
		server.route(kPath, FakeResponse::Stream());
	}

	[[nodiscard]] std::unique_ptr<ScanToLogin> open() {
		auto url = QUrl(server.url(kPath));
		auto query = QUrlQuery();
		query.addQueryItem("code", "c0de 1");
		url.setQuery(query);
		auto result = std::make_unique<ScanToLogin>(url);
		result->events().start(
			[=](int status) { statuses.push_back(status); },
			[](auto&&) {},
			[=] { ++done; },
			lifetime);
		return result;
	}

	[[nodiscard]] bool waitForRequests(int count) {
		return SpinUntil([&] { return server.hits(kPath) >= count; });
	}
	[[nodiscard]] ::testing::AssertionResult waitForStatuses(
			const Statuses &expected) {
		const auto came = SpinUntil([&] {
			return statuses.size() >= expected.size();
		});
		if (came && statuses == expected) {
			return ::testing::AssertionSuccess();
		}
		auto result = ::testing::AssertionFailure() << "statuses:";
		for (const auto status : statuses) {
			result << ' ' << status;
		}
		return result << " (requests: " << server.hits(kPath) << ')';
	}
	void push(const QByteArray &chunk) {
		ASSERT_EQ(server.push(kPath, chunk), 1);
	}

	FakeHttpServer server;
	Statuses statuses;
	int done = 0;
	rpl::lifetime lifetime;

};

} // namespace

TEST_F(ScanToLoginTest, OpensAnEventStreamRequestForTheCode) {
	const auto stream = open();
	ASSERT_TRUE(waitForRequests(1));
	const auto request = server.last(kPath);
	ASSERT_NE(request, nullptr);
	EXPECT_EQ(request->method, "GET");
	EXPECT_EQ(request->queryItem("code"), "c0de 1");
	EXPECT_EQ(request->header("Connection"), "Keep-Alive");
	EXPECT_EQ(request->header("Content-Type"), "text/event-stream");
	EXPECT_EQ(request->header("Cache-Control"), "no-cache");
	EXPECT_TRUE(stream->info().isEmpty());
}

TEST_F(ScanToLoginTest, TurnsMessagesIntoStatuses) {
	const auto stream = open();
	ASSERT_TRUE(waitForRequests(1));

	push(Message("SCAN"));
	ASSERT_TRUE(waitForStatuses({ 1 }));

	// A cancellation leaves the stream open for what follows.
	push(Message("CANCEL"));
	ASSERT_TRUE(waitForStatuses({ 1, 2 }));

	// Nothing that is no known status message counts.
	push(": keep-alive\n\n");
	push("event: status\n");
	push(Message("scan"));
	push(Message("UNKNOWN"));
	push("data: not json\n\n");
	push("data:{\"status\":\"SCAN\"\n\n");
	push("data:{\"status\": 1}\n\n");
	push("id: {\"status\":\"SCAN\"}\n\n");
	push(Message("SCAN"));
	ASSERT_TRUE(waitForStatuses({ 1, 2, 1 }));

	// A bare object on a line of its own is understood too.
	push("{\"status\":\"CANCEL\"}\n");
	ASSERT_TRUE(waitForStatuses({ 1, 2, 1, 2 }));

	// Split over two chunks, and two in one chunk, each count once.
	statuses.clear();
	push("data: {\"status\":");
	push(" \"SCAN\"}\r\n\r\n");
	ASSERT_TRUE(waitForStatuses({ 1 }));
	push(Message("CANCEL") + Message("SCAN"));
	ASSERT_TRUE(waitForStatuses({ 1, 2, 1 }));
	EXPECT_EQ(server.hits(kPath), 1);
}

TEST_F(ScanToLoginTest, CompletionKeepsTheInfoAndTheEndIsNoNews) {
	Log().clear();
	Log().setSkipDebug(false);
	const auto stream = open();
	ASSERT_TRUE(waitForRequests(1));
	push("data:{\"status\":\"COMPLETE\",\"info\":\"to\\\"k\\\\en\\u00e9\\n\","
		"\"other\":[1]}\n\n");
	ASSERT_TRUE(waitForStatuses({ 3 }));
	EXPECT_EQ(stream->info(), QString::fromUtf8("to\"k\\en\xC3\xA9\n"));

	ASSERT_EQ(server.closeStream(kPath), 1);
	SpinFor(300);
	EXPECT_EQ(statuses, Statuses{ 3 });
	EXPECT_EQ(server.hits(kPath), 1);

	// The token never reaches the log, its length does.
	for (const auto &line : Log().debugLines() + Log().mainLines()) {
		EXPECT_FALSE(line.contains("to\"k")) << line.toStdString();
	}
	EXPECT_FALSE(Log().debugLines().filter("info of 9 characters").isEmpty());
	Log().setSkipDebug(true);
}

TEST_F(ScanToLoginTest, EndWithoutCompletionIsReported) {
	const auto stream = open();
	ASSERT_TRUE(waitForRequests(1));
	push(Message("SCAN"));
	// The last message may end with the stream instead of a line break.
	push("data:{\"status\":\"CANCEL\"}");
	ASSERT_EQ(server.closeStream(kPath), 1);
	ASSERT_TRUE(waitForStatuses({ 1, 2, 4 }));
	SpinFor(300);
	EXPECT_EQ(server.hits(kPath), 1);

	// A completion in the last unended line still counts as one.
	const auto second = open();
	ASSERT_TRUE(waitForRequests(2));
	statuses.clear();
	push("data:{\"status\":\"COMPLETE\",\"info\":\"t\"}");
	ASSERT_EQ(server.closeStream(kPath), 1);
	ASSERT_TRUE(waitForStatuses({ 3 }));
	SpinFor(300);
	EXPECT_EQ(statuses, Statuses{ 3 });
	EXPECT_EQ(second->info(), "t");
}

TEST_F(ScanToLoginTest, ReopensASecondAfterAnError) {
	auto waits = ScopedWaits(10);
	const auto stream = open();
	ASSERT_TRUE(waitForRequests(1));
	// The stream is cut once its answer has reached the client: the
	// server's head is written when its loop next turns, and a reset that
	// overtakes it ends a request the network layer may treat otherwise.
	push(Message("SCAN"));
	ASSERT_TRUE(waitForStatuses({ 1 }));
	ASSERT_EQ(server.resetStream(kPath), 1);
	ASSERT_TRUE(waitForStatuses({ 1, 6 }));
	ASSERT_TRUE(waitForRequests(2));
	EXPECT_EQ(waits.count(ScanToLogin::kReconnectDelay), 1);
	EXPECT_EQ(statuses, (Statuses{ 1, 6 }));

	// The reopened stream works like the first.
	push(Message("SCAN"));
	ASSERT_TRUE(waitForStatuses({ 1, 6, 1 }));

	// A refused connection is an error too, and retried.
	server.route(kPath, FakeResponse::Drop());
	ASSERT_EQ(server.resetStream(kPath), 1);
	// The network layer may resend a dropped request once on its own, so
	// the reopen is told by its wait rather than by the requests.
	ASSERT_TRUE(SpinUntil([&] {
		return waits.count(ScanToLogin::kReconnectDelay) >= 3;
	}));
	ASSERT_TRUE(waitForRequests(4));
	stream->close(false);
}

TEST_F(ScanToLoginTest, NothingReopensAfterCloseOrCompletion) {
	auto waits = ScopedWaits(10);
	auto stream = open();
	ASSERT_TRUE(waitForRequests(1));
	stream->close(true);
	SpinFor(300);
	EXPECT_TRUE(statuses.empty() || statuses == Statuses{ 6 });
	stream->reconnect();
	stream->sendHeartbeat();
	SpinFor(200);
	EXPECT_EQ(server.hits(kPath), 1);

	// An error schedules a reopen; closing before it is due cancels it.
	// The server refuses the request at once: a stream cut after its
	// answer began can reach the network layer before the answer did,
	// and is then resent unseen or taken for an end.
	server.route(kPath, FakeResponse::Drop());
	statuses.clear();
	waits.clear();
	// The reopen waits its whole second here, so that a loaded machine
	// still closes the stream before it is due.
	waits.keep(ScanToLogin::kReconnectDelay);
	stream = open();
	ASSERT_TRUE(SpinUntil([&] {
		return waits.count(ScanToLogin::kReconnectDelay) == 1;
	}));
	EXPECT_EQ(statuses, Statuses{ 6 });
	// The network layer may have resent the refused request on its own.
	const auto reached = server.hits(kPath);
	stream->close(false);
	SpinFor(int(ScanToLogin::kReconnectDelay) + 300);
	EXPECT_EQ(server.hits(kPath), reached);

	// After a completion the end of the stream is reported, as an error
	// or an end, whichever the network layer makes of the cut, and not
	// followed up.
	server.route(kPath, FakeResponse::Stream());
	statuses.clear();
	stream = open();
	ASSERT_TRUE(waitForRequests(reached + 1));
	push(Message("COMPLETE"));
	ASSERT_TRUE(waitForStatuses({ 3 }));
	waits.clear();
	ASSERT_EQ(server.resetStream(kPath), 1);
	// A cut the network layer resends unseen is cut again.
	auto hits = server.hits(kPath);
	ASSERT_TRUE(SpinUntil([&] {
		if (server.hits(kPath) > hits) {
			hits = server.hits(kPath);
			(void)server.resetStream(kPath);
		}
		return statuses.size() >= 2;
	}));
	const auto ended = server.hits(kPath);
	SpinFor(300);
	EXPECT_EQ(server.hits(kPath), ended);
	ASSERT_EQ(statuses.size(), 2u);
	EXPECT_EQ(statuses[0], 3);
	EXPECT_TRUE(statuses[1] == 6 || statuses[1] == 4) << statuses[1];

	// The owner deleting the object ends the status stream.
	EXPECT_EQ(done, 2);
	stream = nullptr;
	EXPECT_EQ(done, 3);
}

TEST_F(ScanToLoginTest, SilentStreamTimesOutAsACancellation) {
	auto waits = ScopedWaits(1000); // five minutes become 300 ms
	const auto stream = open();
	ASSERT_TRUE(waitForRequests(1));
	EXPECT_EQ(waits.count(ScanToLogin::kTransferTimeout), 1);
	ASSERT_TRUE(waitForStatuses({ 6, 4 }));
	SpinFor(300);
	EXPECT_EQ(server.hits(kPath), 1);
}

TEST_F(ScanToLoginTest, SlotArgumentsTravelThroughQueuedCalls) {
	Log().clear();
	Log().setSkipDebug(false);
	const auto stream = open();
	EXPECT_NE(QMetaType::type("QNetworkReply::NetworkError"), 0);
	EXPECT_NE(QMetaType::type("QList<QSslError>"), 0);
	EXPECT_NE(QMetaType::type("QSslError"), 0);
	EXPECT_TRUE(QMetaType::hasRegisteredConverterFunction(
		qMetaTypeId<QList<QSslError>>(),
		qMetaTypeId<QtMetaTypePrivate::QSequentialIterableImpl>()));

	ASSERT_TRUE(waitForRequests(1));
	ASSERT_TRUE(QMetaObject::invokeMethod(
		stream.get(),
		"onSslErrors",
		Qt::QueuedConnection,
		Q_ARG(QList<QSslError>, { QSslError(QSslError::CertificateExpired) })));
	ASSERT_TRUE(QMetaObject::invokeMethod(
		stream.get(),
		"onConnectionError",
		Qt::QueuedConnection,
		Q_ARG(
			QNetworkReply::NetworkError,
			QNetworkReply::OperationCanceledError)));
	ASSERT_TRUE(waitForStatuses({ 6, 6 }));
	EXPECT_FALSE(Log().debugLines().filter("SSL Error: ").isEmpty());
	SpinFor(200);
	EXPECT_EQ(server.hits(kPath), 1);
	Log().setSkipDebug(true);
}
