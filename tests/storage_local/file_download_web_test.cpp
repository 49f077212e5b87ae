/*
 * Runs the web download manager and its loaders against real local servers. ManagerTest creates
 * its own manager and subscribes to raw updates, with loaders that serve merely as keys;
 * WebLoaderTest starts loaders, which go through the cache and the shared manager. Updates are
 * delivered on the main thread, so each test enqueues or starts, spins until the expected end and
 * then compares bodies, server hits and log lines. Held answers keep slots occupied and so make
 * the order of requests predictable.
 */
#include "Storage/file_download_web.h"

#include "base/invoke_queued.h"
#include "rpl/with_next.h"
#include "loader_test_cache.h"
#include "support/test_integration.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtNetwork/QNetworkAccessManager>

#include <gtest/gtest.h>

#include <zlib.h>

#include <future>

namespace Storage::details {

// Reads the manager's own queues and ids, which the updates do not show, and can feed a loader an
// update that no server produced.
struct web_load_manager_inspector {
	struct Queues {
		std::vector<int> current;
		std::vector<int> older;
		std::vector<int> inFlight;
		bool rolloverPending = false;
	};

	// Reads the queues on the worker, between two of its steps.
	static Queues queues(WebLoadManager &manager) {
		auto result = std::make_shared<std::promise<Queues>>();
		// The caller blocks until the worker has filled the result, so capturing the manager by
		// reference is enough, and calling this on the worker itself would wait forever. The
		// promise is shared, because the caller may wake up and leave while set_value() is still
		// returning.
		base::InvokeQueued(manager._networkAccess.get(), [&, result] {
			auto queues = Queues();
			for (const auto &entry : manager._currentQueue) {
				queues.current.push_back(entry.id);
			}
			for (const auto &entry : manager._olderQueue) {
				queues.older.push_back(entry.id);
			}
			for (const auto &[id, sent] : manager._inFlight) {
				queues.inFlight.push_back(id);
			}
			queues.rolloverPending = manager._rolloverTimer.isActive();
			result->set_value(std::move(queues));
		});
		return result->get_future().get();
	}

	// Hands an update to the loader as the worker would.
	static void deliver(
			WebLoadManager &manager,
			gsl::not_null<webFileLoader*> loader,
			WebUpdate update) {
		// The update is handled within this call: tests check the loader's events right after it,
		// without spinning.
		manager.sendUpdate(idOf(manager, loader), std::move(update));
	}

	[[nodiscard]] static int idOf(
			WebLoadManager &manager,
			gsl::not_null<webFileLoader*> loader) {
		const auto i = manager._loaderIds.find(loader);
		// 0 stands for a loader the manager does not know.
		return (i != end(manager._loaderIds)) ? i->second : 0;
	}
};

} // namespace Storage::details

namespace {

using namespace Tests;
using Inspector = Storage::details::web_load_manager_inspector;
using Reason = FileLoader::FailureReason;

// 10485760 bytes; the log check for a body one byte longer looks for 10485761.
constexpr auto kLimit = int(Storage::kMaxFileInMemory);

[[nodiscard]] QByteArray Body(int size, int seed = 1) {
	auto result = QByteArray(size, Qt::Uninitialized);
	for (auto i = 0; i != size; ++i) {
		// Without the i >> 9 term the pattern would repeat after 256 bytes and hide a misplaced
		// block. With seed 1, byte 0 is 7, byte 1 is 38 and byte 512 is 8; another seed gives
		// another body.
		result[i] = char((i * 31 + seed * 7 + (i >> 9)) & 0xFF);
	}
	return result;
}

[[nodiscard]] QByteArray Gzip(const QByteArray &data) {
	auto stream = z_stream();
	// Window bits of 15 + 16 ask zlib for a gzip wrapper, which is what "Content-Encoding: gzip"
	// promises.
	deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
	// deflateBound() gives room for the worst case, so a single deflate() call with Z_FINISH is
	// enough.
	auto result = QByteArray(int(deflateBound(&stream, data.size())) + 64, 0);
	stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
	stream.avail_in = uInt(data.size());
	stream.next_out = reinterpret_cast<Bytef*>(result.data());
	stream.avail_out = uInt(result.size());
	deflate(&stream, Z_FINISH);
	result.resize(int(stream.total_out));
	deflateEnd(&stream);
	return result;
}

FakeResponse Ok(QByteArray body) {
	auto result = FakeResponse();
	result.body = std::move(body);
	return result;
}

FakeResponse Redirect(int status, QByteArray location) {
	auto result = FakeResponse();
	result.status = status;
	// An empty location leaves the header out, which gives a redirect without a target.
	if (!location.isEmpty()) {
		result.headers.emplace_back("Location", std::move(location));
	}
	result.body = "moved";
	return result;
}

FakeResponse Held(QByteArray body) {
	auto result = Ok(std::move(body));
	// The server still records the request on arrival, so hits() rises while the client waits for
	// release().
	result.hold = true;
	return result;
}

[[nodiscard]] bool LogHas(const QString &part) {
	// Looks at what has been logged so far, so wait for the failure before asking for its message.
	for (const auto &line : Tests::Log().mainLines()) {
		if (line.contains(part)) {
			return true;
		}
	}
	return false;
}

// Loaders used as the manager's keys only: never started, they hold no
// manager of their own.
class ManagerTest : public ::testing::Test {
protected:
	// One loader with the updates the manager sent for it. The lifetime is the last member and is
	// destroyed first, ending the subscription before the vector it fills is gone.
	struct Client {
		std::unique_ptr<webFileLoader> loader;
		std::vector<WebUpdate> updates;
		rpl::lifetime lifetime;

		[[nodiscard]] bool ended() const {
			// Progress may be followed by more; a body or an error is the last word.
			return !updates.empty()
				&& !std::holds_alternative<WebLoadManager::Progress>(
					updates.back());
		}
		[[nodiscard]] bool failed() const {
			return ended()
				&& std::holds_alternative<WebLoadManager::Error>(
					updates.back());
		}
		[[nodiscard]] QByteArray body() const {
			// Empty for a client that is still loading or has failed, so these cases must be
			// checked with ended() and failed().
			return ended() && !failed()
				? std::get<QByteArray>(updates.back())
				: QByteArray();
		}
	};

	explicit ManagerTest(
		crl::time transferTimeout = WebLoadManager::kTransferTimeout)
	: manager(std::make_unique<WebLoadManager>(transferTimeout)) {
	}

	// Paths go to the first server; the network layer opens at most six
	// connections to one server, so the slot tests spread over two.
	Client &enqueue(const QString &path) {
		return enqueue(path.startsWith('/') ? server.url(path) : path, 0);
	}
	Client &enqueueOn(FakeHttpServer &on, const QString &path) {
		return enqueue(on.url(path), 0);
	}
	// The unused int just separates this overload, which takes a complete address, from the one
	// that takes a path.
	Client &enqueue(const QString &url, int) {
		clients.push_back(std::make_unique<Client>());
		// The subscription keeps this reference; clients live behind pointers, so it stays valid
		// when the vector grows.
		auto &client = *clients.back();
		client.loader = std::make_unique<webFileLoader>(
			url,
			QString(),
			LoadFromCloudSetting::RemoteOrCache,
			2);
		// Subscribed before enqueue(), so that even the first update is seen.
		manager->updates(
			client.loader.get()
		) | rpl::with_next([&client](const WebUpdate &update) {
			client.updates.push_back(update);
		}, client.lifetime);
		manager->enqueue(client.loader.get());
		return client;
	}

	[[nodiscard]] int id(const Client &client) {
		return Inspector::idOf(*manager, client.loader.get());
	}

	[[nodiscard]] int requests() const {
		return int(server.requests().size() + second.requests().size());
	}
	[[nodiscard]] bool allEnded() const {
		return std::all_of(begin(clients), end(clients), [](const auto &c) {
			return c->ended();
		});
	}

	// Occupies the eight slots with answers held by the servers.
	void fillSlots() {
		// Counted from the present number, because a test may have made requests before filling
		// the slots.
		const auto before = requests();
		for (auto i = 1; i <= 8; ++i) {
			// Odd numbers go to the first server and even ones to the second, four each, which
			// stays below the six connections per server.
			auto &on = (i % 2) ? server : second;
			on.route("/busy" + QString::number(i), Held("busy"));
			enqueueOn(on, "/busy" + QString::number(i));
		}
		ASSERT_TRUE(SpinUntil([&] { return requests() == before + 8; }));
	}
	// Releasing a slot a second time does nothing, since the server finds no held answer on that
	// path.
	void releaseSlot(int i) {
		auto &on = (i % 2) ? server : second;
		on.release("/busy" + QString::number(i));
	}

	// Destruction runs upwards: clients first, then the manager with its requests, and the servers
	// last.
	FakeHttpServer server;
	FakeHttpServer second;
	std::unique_ptr<WebLoadManager> manager;
	std::vector<std::unique_ptr<Client>> clients;
};

TEST_F(ManagerTest, AtMostEightInFlight) {
	fillSlots();
	server.route("/ninth", Ok(Body(100, 9)));
	auto &ninth = enqueue("/ninth");
	// Long enough for a ninth request to show up if the manager sent one too many.
	SpinFor(100);
	EXPECT_EQ(requests(), 8);
	EXPECT_EQ(server.hits("/ninth"), 0);
	EXPECT_EQ(Inspector::queues(*manager).inFlight.size(), 8);

	// Slot 4 belongs to clients[3], as slots count from one.
	releaseSlot(4);
	ASSERT_TRUE(SpinUntil([&] { return server.hits("/ninth") == 1; }));
	ASSERT_TRUE(SpinUntil([&] { return clients[3]->ended(); }));
	EXPECT_EQ(clients[3]->body(), QByteArray("busy"));
	for (auto i = 1; i <= 8; ++i) {
		releaseSlot(i);
	}
	ASSERT_TRUE(SpinUntil([&] { return allEnded(); }));
	EXPECT_EQ(ninth.body(), Body(100, 9));
	EXPECT_EQ(requests(), 9);
}

TEST_F(ManagerTest, NewerGenerationsGoFirst) {
	fillSlots();
	for (const auto name : { "a", "b", "c", "d" }) {
		// Held as well, so that a request sent into a freed slot keeps it, and one released slot
		// lets exactly one request through.
		server.route(QString("/") + name, Held(name));
	}
	const auto rolledOver = [&] {
		return SpinUntil([&] {
			return !Inspector::queues(*manager).rolloverPending;
		});
	};

	auto &a = enqueue("/a");
	auto &b = enqueue("/b");
	manager->enqueue(a.loader.get());
	auto queues = Inspector::queues(*manager);
	// Enqueuing a loader again within the same generation does not move it: "a" keeps its place
	// before "b".
	EXPECT_EQ(queues.current, (std::vector{ id(a), id(b) }));

	ASSERT_TRUE(rolledOver());
	queues = Inspector::queues(*manager);
	EXPECT_TRUE(queues.current.empty());
	// The rollover has emptied the current queue into the older one, in the same order.
	EXPECT_EQ(queues.older, (std::vector{ id(a), id(b) }));

	// A newer generation; the re-enqueued "a" moves to its back.
	auto &c = enqueue("/c");
	manager->enqueue(a.loader.get());
	queues = Inspector::queues(*manager);
	EXPECT_EQ(queues.current, (std::vector{ id(c), id(a) }));
	EXPECT_EQ(queues.older, (std::vector{ id(b) }));

	ASSERT_TRUE(rolledOver());
	auto &d = enqueue("/d");
	queues = Inspector::queues(*manager);
	EXPECT_EQ(queues.current, (std::vector{ id(d) }));
	// The generation that rolled over goes in front of the older entries: "c" and "a" come before
	// "b", which has waited longest.
	EXPECT_EQ(queues.older, (std::vector{ id(c), id(a), id(b) }));

	// One slot at a time, so that the arrival order is the sending order.
	for (auto i = 1; i <= 4; ++i) {
		releaseSlot(i);
		ASSERT_TRUE(SpinUntil([&] { return requests() == 8 + i; }))
			<< i << " " << requests();
	}
	const auto &order = server.requests();
	ASSERT_EQ(order.size(), 8);
	EXPECT_EQ(
		std::vector<QString>(order.begin() + 4, order.end()),
		(std::vector<QString>{ "/d", "/c", "/a", "/b" }));
	for (auto i = 5; i <= 8; ++i) {
		releaseSlot(i);
	}
	for (const auto name : { "a", "b", "c", "d" }) {
		server.release(QString("/") + name);
	}
	ASSERT_TRUE(SpinUntil([&] {
		return a.ended() && b.ended() && c.ended() && d.ended();
	}));
	EXPECT_EQ(a.body(), QByteArray("a"));
	// Enqueued three times, requested once.
	EXPECT_EQ(server.hits("/a"), 1);
}

TEST_F(ManagerTest, FollowsFiveRedirectsOfTheTwoKinds) {
	// /r0 -> /r1 -> ... -> /r5 is five redirects; /s0 .. /s6 is six.
	for (auto i = 0; i != 5; ++i) {
		// Even steps answer 301 and odd ones 302, with a relative address; the second chain below
		// uses complete addresses.
		server.route(
			"/r" + QString::number(i),
			Redirect((i % 2) ? 302 : 301, "/r" + QByteArray::number(i + 1)));
	}
	server.route("/r5", Ok("the end"));
	for (auto i = 0; i != 6; ++i) {
		server.route(
			"/s" + QString::number(i),
			Redirect(301, server.url("/s").toUtf8() + QByteArray::number(i + 1)));
	}
	server.route("/s6", Ok("never"));
	server.route("/loop", Redirect(302, "/loop"));

	auto &five = enqueue("/r0");
	auto &six = enqueue("/s0");
	auto &loop = enqueue("/loop");
	ASSERT_TRUE(SpinUntil([&] {
		return five.ended() && six.ended() && loop.ended();
	}));
	EXPECT_EQ(five.body(), QByteArray("the end"));
	EXPECT_TRUE(six.failed());
	// The requests /s0 to /s5 use up the five redirects; the sixth is refused before /s6 is asked
	// for, and the log names that address.
	EXPECT_EQ(server.hits("/s6"), 0);
	EXPECT_TRUE(LogHas("Network Error: Too many HTTP redirects in onFinished() "
		"for web file loader: " + server.url("/s6")));
	EXPECT_TRUE(loop.failed());
	// One original request and five followed redirects.
	EXPECT_EQ(server.hits("/loop"), 6);
}

TEST_F(ManagerTest, StatusesOtherThanTheAcceptedOnesFail) {
	struct Case {
		int status = 0;
		bool accepted = false;
	};
	const auto cases = std::vector<Case>{
		{ 200, true },
		{ 206, true },
		{ 416, true },
		{ 303, false },
		{ 307, false },
		{ 308, false },
		{ 404, false },
	};
	for (const auto &[status, accepted] : cases) {
		auto response = Ok("status body " + QByteArray::number(status));
		response.status = status;
		if (status >= 300 && status < 400) {
			// The refused redirects name a target too, so that following one would be seen as a
			// hit on /elsewhere; the server records paths without a route as well.
			response.headers.emplace_back("Location", "/elsewhere");
		}
		server.route("/status" + QString::number(status), response);
		enqueue("/status" + QString::number(status));
	}
	ASSERT_TRUE(SpinUntil([&] { return allEnded(); }));
	// Clients were enqueued in the order of the cases, so one index serves both.
	for (auto i = 0; i != int(cases.size()); ++i) {
		const auto status = cases[i].status;
		if (cases[i].accepted) {
			EXPECT_EQ(
				clients[i]->body(),
				"status body " + QByteArray::number(status));
		} else {
			EXPECT_TRUE(clients[i]->failed()) << status;
			// A 404 must fail like the others, but its message is not checked here.
			EXPECT_TRUE(status == 404 || LogHas("Network Error: Bad HTTP status received in "
				"WebLoadManager::onProgress() " + QString::number(status)))
				<< status;
		}
	}
	EXPECT_EQ(server.hits("/elsewhere"), 0);
}

TEST_F(ManagerTest, AnnouncedLengthsAndTheLimit) {
	auto empty = Ok(QByteArray());
	server.route("/empty", empty);
	server.route("/limit", Ok(Body(kLimit)));
	auto above = Ok(Body(kLimit + 1));
	// Sent slowly, in 161 pieces for 10485761 bytes, so the refusal has to come from the announced
	// length and not from the finished body.
	above.chunkSize = 64 * 1024;
	above.chunkDelayMs = 1;
	server.route("/above", above);
	auto unannounced = Ok(Body(300000));
	unannounced.announceLength = false;
	unannounced.chunkSize = 100000;
	server.route("/unannounced", unannounced);
	auto huge = Ok(Body(kLimit + 4096));
	// Without a length nothing can be refused up front; the limit has to be noticed while the
	// bytes arrive.
	huge.announceLength = false;
	huge.chunkSize = 1024 * 1024;
	server.route("/huge", huge);

	auto &first = enqueue("/empty");
	// This client hides the fixture's server of the same name for the rest of the test.
	auto &second = enqueue("/limit");
	auto &third = enqueue("/above");
	auto &fourth = enqueue("/unannounced");
	auto &fifth = enqueue("/huge");
	ASSERT_TRUE(SpinUntil([&] {
		return first.ended() && second.ended() && third.ended()
			&& fourth.ended() && fifth.ended();
	}, 30000));

	// A body of zero bytes is a failure, not an empty result.
	EXPECT_TRUE(first.failed());
	EXPECT_TRUE(LogHas("Bad size received for HTTP download progress in "
		"WebLoadManager::onProgress(): 0 / 0 (bytes 0)"));

	EXPECT_EQ(second.body(), Body(kLimit))
		<< Tests::Log().mainLines().join('\n').toStdString();

	// Refused at its first notification: one update, the failure.
	EXPECT_TRUE(third.failed());
	EXPECT_EQ(third.updates.size(), 1);
	EXPECT_TRUE(LogHas(" / 10485761 (bytes "));

	// No length: any progress Qt chose to report has total 0, and the body
	// comes with the final notification.
	ASSERT_EQ(fourth.body(), Body(300000));
	ASSERT_GE(fourth.updates.size(), 1);
	// The last update is the body, so the loop stops one before it; with a single update it does
	// not run.
	for (auto i = 0; i + 1 < int(fourth.updates.size()); ++i) {
		const auto &progress = std::get<WebLoadManager::Progress>(
			fourth.updates[i]);
		EXPECT_EQ(progress.total, 0);
		EXPECT_GT(progress.received, 0);
	}

	// A body without length may not grow past the limit either.
	EXPECT_TRUE(fifth.failed());
}

TEST_F(ManagerTest, NetworkErrorsAndRefusedCredentials) {
	// Listening once yields a port that was free a moment ago; after close() a connection to it is
	// refused.
	auto closed = QTcpServer();
	ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
	const auto refusedUrl = QString("http://127.0.0.1:%1/x").arg(
		closed.serverPort());
	closed.close();

	auto auth = Ok("secret");
	auth.status = 401;
	auth.headers.emplace_back("WWW-Authenticate", "Basic realm=\"fake\"");
	server.route("/auth", auth);

	auto &refused = enqueue(refusedUrl);
	auto &protectedOne = enqueue("/auth");
	ASSERT_TRUE(SpinUntil([&] {
		return refused.ended() && protectedOne.ended();
	}));
	EXPECT_TRUE(refused.failed());
	// Error 1 is Qt's ConnectionRefusedError.
	EXPECT_TRUE(LogHas(QString(
		"Network Error: Failed to request '%1', error 1 (").arg(refusedUrl)));
	EXPECT_TRUE(protectedOne.failed());
	// Leaves time for a second attempt with credentials, which the hit count would reveal.
	SpinFor(50);
	EXPECT_EQ(server.hits("/auth"), 1);
	EXPECT_FALSE(server.lastHead("/auth").toLower().contains("authorization"));
	EXPECT_TRUE(server.lastHead("/auth").contains("Connection: close"));
}

TEST_F(ManagerTest, BadLocationsAndAddresses) {
	auto outside = QTemporaryDir();
	const auto secret = outside.path() + "/secret.txt";
	{
		auto file = QFile(secret);
		ASSERT_TRUE(file.open(QIODevice::WriteOnly));
		file.write("local secret");
	}
	server.route("/nowhere", Redirect(302, QByteArray()));
	// Resolved against /relative/start this gives /target?x=1; the server matches the whole
	// request target, query included.
	server.route("/relative/start", Redirect(301, "../target?x=1"));
	server.route("/target?x=1", Ok("resolved"));
	server.route("/file", Redirect(302, "file://" + secret.toUtf8()));
	server.route("/qrc", Redirect(302, "qrc:/langs/lang.strings"));
	server.route("/data", Redirect(301, "data:text/plain,hello"));
	auto lying = Ok(Body(1000));
	// The connection ends after 1000 of 5000 announced bytes, which must count as a failure and
	// not as a short body.
	lying.announcedLength = 5000;
	server.route("/lying", lying);
	auto drip = Ok(Body(4000));
	drip.chunkSize = 500;
	drip.chunkDelayMs = 30;
	server.route("/drip", drip);

	auto &nowhere = enqueue("/nowhere");
	auto &relative = enqueue("/relative/start");
	auto &file = enqueue("/file");
	auto &qrc = enqueue("/qrc");
	auto &data = enqueue("/data");
	// Does not begin with a slash, so enqueue() passes the file address on unchanged, without a
	// redirect before it.
	auto &direct = enqueue(QUrl::fromLocalFile(secret).toString());
	auto &lies = enqueue("/lying");
	auto &dripping = enqueue("/drip");
	ASSERT_TRUE(SpinUntil([&] { return allEnded(); }));
	EXPECT_TRUE(nowhere.failed());
	EXPECT_EQ(relative.body(), QByteArray("resolved"));
	for (const auto client : { &file, &qrc, &data, &direct }) {
		EXPECT_TRUE(client->failed());
	}
	EXPECT_TRUE(LogHas("Refused a redirect to a non-web address"));
	EXPECT_TRUE(LogHas("Refused a non-web address in WebLoadManager"));
	EXPECT_TRUE(lies.failed());

	// The network layer reports progress at most every 100 ms.
	EXPECT_EQ(dripping.body(), Body(4000));
	// Eight pieces with seven pauses of 30 ms take at least 210 ms, enough for one progress report
	// before the body.
	EXPECT_GE(dripping.updates.size(), 2);
}

TEST_F(ManagerTest, RemovedLoaderGetsNothing) {
	auto drip = Ok(Body(3000));
	drip.chunkSize = 300;
	drip.chunkDelayMs = 30;
	server.route("/drip", drip);
	server.route("/waiting", Ok("waiting"));
	auto &dripping = enqueue("/drip");
	ASSERT_TRUE(SpinUntil([&] { return !dripping.updates.empty(); }));
	manager->remove(dripping.loader.get());
	// Taken right after remove(), before events run again, so a later update would change the
	// count.
	const auto seen = dripping.updates.size();

	// Fill the slots so that the next one waits, then withdraw it.
	fillSlots();
	auto &waiting = enqueue("/waiting");
	manager->remove(waiting.loader.get());
	for (auto i = 1; i <= 8; ++i) {
		releaseSlot(i);
	}
	ASSERT_TRUE(SpinUntil([&] {
		// The first client was removed and the last one withdrawn; neither will end, so just the
		// eight between them are awaited.
		return std::all_of(clients.begin() + 1, clients.end() - 1, [](
				const auto &c) {
			return c->ended();
		});
	}));
	// The drip needs about 270 ms in all, so updates for it could still turn up here if the
	// removal had not worked.
	SpinFor(200);
	EXPECT_EQ(dripping.updates.size(), seen);
	EXPECT_TRUE(waiting.updates.empty());
	EXPECT_EQ(server.hits("/waiting"), 0);
	EXPECT_TRUE(Inspector::queues(*manager).inFlight.empty());
}

TEST_F(ManagerTest, UpdatesOutlivingTheManagerAreDropped) {
	auto drip = Ok(Body(100000));
	drip.chunkSize = 1000;
	drip.chunkDelayMs = 10;
	server.route("/drip", drip);
	auto &client = enqueue("/drip");
	ASSERT_TRUE(SpinUntil([&] { return !client.updates.empty(); }));

	// Let the worker queue more updates without delivering them.
	QThread::msleep(50);
	manager = nullptr;
	// Destroying the manager delivers nothing by itself; what it had queued would arrive in the
	// SpinFor() below.
	const auto seen = client.updates.size();
	SpinFor(100);
	EXPECT_EQ(client.updates.size(), seen);
	// The drip has 100 pieces 10 ms apart, so the server is far from done when the worker closes
	// the connection.
	EXPECT_GE(server.dropped(), 1);
}

class StallingManagerTest : public ManagerTest {
protected:
	// 1500 ms is short enough to wait for, yet well above the pauses of the drip below.
	StallingManagerTest() : ManagerTest(1500) {
	}
};

TEST_F(StallingManagerTest, StalledTransferTimesOutSlowOneGoesOn) {
	auto stall = Ok(Body(1000));
	// The head arrives and the body does not, so the time-out has to watch the transfer and not
	// just the connection.
	stall.holdBody = true;
	server.route("/stall", stall);

	// Longer in all than the time-out, with short pauses.
	auto drip = Ok(Body(2000));
	drip.chunkSize = 100;
	// Twenty pieces with 19 pauses take about 1900 ms, more than the 1500 ms allowed without data,
	// so the limit must start anew when data comes.
	drip.chunkDelayMs = 100;
	server.route("/drip", drip);
	auto &stalled = enqueue("/stall");
	auto &dripping = enqueue("/drip");
	ASSERT_TRUE(SpinUntil([&] { return stalled.ended(); }));
	EXPECT_TRUE(stalled.failed());
	ASSERT_TRUE(SpinUntil([&] { return dripping.ended(); }));
	EXPECT_EQ(dripping.body(), Body(2000));
}

class WebLoaderTest : public ::testing::Test {
protected:
	// Kept on the heap and handed around by pointer, so the events stay where Record() found them
	// when start() returns.
	struct Started {
		std::unique_ptr<webFileLoader> loader;
		LoaderEvents events;
		rpl::lifetime lifetime;
	};

	std::unique_ptr<Started> start(const QString &path) {
		auto result = std::make_unique<Started>();
		result->loader = std::make_unique<webFileLoader>(
			server.url(path),
			QString(),
			LoadFromCloudSetting::RemoteOrCache,
			2);
		Record(*result->loader, result->events, result->lifetime);
		result->loader->start();
		return result;
	}

	std::unique_ptr<Started> load(const QString &path) {
		auto result = start(path);
		const auto raw = result.get();
		// EXPECT_TRUE, because ASSERT_TRUE cannot be used in a function that returns a value.
		EXPECT_TRUE(SpinUntil([&] { return raw->events.ended(); }, 30000));
		return result;
	}

	[[nodiscard]] Storage::Cache::TaggedValue cached(const QString &path) {
		// Uses the key of the complete address, port included, the same one the loader stores
		// under.
		return cache.get(Storage::UrlCacheKey(server.url(path)));
	}

	LoaderTestCache cache;
	FakeHttpServer server;
};

TEST(WebLoaderKey, KeyOfAnAddress) {
	const auto key = Storage::UrlCacheKey("abc");
	// Fixed numbers, because a change in how keys are made would leave everything already cached
	// out of reach.
	EXPECT_EQ(key.high, 0x0000AF5DBF1678BAULL);
	EXPECT_EQ(key.low, 0xDE404141EACF018FULL);
	EXPECT_EQ(Storage::UrlCacheKey("").high & (3ULL << 40), 3ULL << 40);
}

TEST_F(WebLoaderTest, DownloadsOnceThenServesFromTheCache) {
	server.route("/doc", Ok("first content"));
	const auto first = load("/doc");
	EXPECT_TRUE(first->events.done);
	EXPECT_FALSE(first->loader->cancelled());
	EXPECT_EQ(first->loader->bytes(), QByteArray("first content"));
	EXPECT_GE(first->events.progress, 1);

	const auto stored = cached("/doc");
	EXPECT_EQ(stored.bytes, QByteArray("first content"));
	// The tag is the last constructor argument given to the loader in start().
	EXPECT_EQ(stored.tag, 2);

	// The server changed its mind; the cache keeps the first content.
	server.route("/doc", Ok("second content"));
	const auto second = load("/doc");
	EXPECT_TRUE(second->events.done);
	EXPECT_EQ(second->loader->bytes(), QByteArray("first content"));
	// The second loader was served without a request.
	EXPECT_EQ(server.hits("/doc"), 1);
}

TEST_F(WebLoaderTest, PartialPrefixOnlyWhenTheTotalDiffers) {
	server.route("/exact", Ok(Body(5000)));
	auto unannounced = Ok(Body(5000, 2));
	unannounced.announceLength = false;
	server.route("/unannounced", unannounced);

	// Decoding drops the announced length: the total is the body's.
	auto packed = Ok(Gzip(Body(5000, 3)));
	packed.headers.emplace_back("Content-Encoding", "gzip");
	server.route("/packed", packed);

	EXPECT_EQ(load("/exact")->loader->bytes(), Body(5000));
	EXPECT_EQ(load("/unannounced")->loader->bytes(), Body(5000, 2));
	EXPECT_EQ(load("/packed")->loader->bytes(), Body(5000, 3));
	EXPECT_EQ(cached("/exact").bytes, Body(5000));
	EXPECT_EQ(cached("/unannounced").bytes, Body(5000, 2));
	EXPECT_EQ(cached("/packed").bytes, Body(5000, 3));

	// A total that the body does not match, as the worker would report it.
	server.route("/short", Held("never sent"));
	auto started = start("/short");
	ASSERT_TRUE(SpinUntil([&] { return server.hits("/short") == 1; }));
	const auto manager = WebLoadManager::Shared();
	const auto loader = started->loader.get();
	// A total of 20000 against a body of 5000 makes the loader store the body as partial, with the
	// prefix in front.
	Inspector::deliver(*manager, loader, WebLoadManager::Progress{ 10, 20000 });
	Inspector::deliver(*manager, loader, Body(5000, 4));
	EXPECT_TRUE(started->events.done);
	// One from start() and one from the progress handed in.
	EXPECT_EQ(started->events.progress, 2);
	EXPECT_EQ(loader->bytes(), Body(5000, 4));
	EXPECT_EQ(cached("/short").bytes, "partial:" + Body(5000, 4));

	// For a fresh loader the prefixed value is a complete hit.
	EXPECT_EQ(load("/short")->loader->bytes(), Body(5000, 4));
	EXPECT_EQ(server.hits("/short"), 1);
}

TEST_F(WebLoaderTest, BodiesAtTheLimit) {
	server.route("/limit", Ok(Body(kLimit)));
	auto packed = Ok(Gzip(Body(kLimit + 1, 5)));
	packed.headers.emplace_back("Content-Encoding", "gzip");
	server.route("/packed", packed);
	server.route("/prefixed", Held("never sent"));

	const auto limit = load("/limit");
	EXPECT_EQ(limit->loader->bytes(), Body(kLimit));
	// A body of exactly the limit is stored whole; its total matches, so no prefix is added.
	EXPECT_EQ(cached("/limit").bytes.size(), kLimit);

	// A small packed body may not unpack past the limit.
	const auto bomb = load("/packed");
	ASSERT_TRUE(bomb->events.error);
	EXPECT_EQ(bomb->events.error->reason, Reason::LoadFailed);
	EXPECT_TRUE(cached("/packed").bytes.isEmpty());

	// With the prefix the value would not fit the database: not stored.
	auto started = start("/prefixed");
	ASSERT_TRUE(SpinUntil([&] { return server.hits("/prefixed") == 1; }));
	const auto manager = WebLoadManager::Shared();
	const auto loader = started->loader.get();
	// The total differs from the body, so the value would get the 8-byte prefix: kLimit - 3 + 8 is
	// kLimit + 5, too long to store, although the body alone would fit.
	Inspector::deliver(*manager, loader, WebLoadManager::Progress{ 1, kLimit + 5 });
	Inspector::deliver(*manager, loader, Body(kLimit - 3, 6));
	// Failing to store does not fail the load: the caller still gets the whole body.
	EXPECT_TRUE(started->events.done);
	EXPECT_EQ(loader->bytes(), Body(kLimit - 3, 6));
	EXPECT_TRUE(cached("/prefixed").bytes.isEmpty());
}

TEST_F(WebLoaderTest, FailureCarriesWhetherProgressCame) {
	server.route("/missing", Ok("x"));
	auto missing = FakeResponse();
	missing.status = 404;
	missing.body = "gone";
	server.route("/missing", missing);
	auto cut = Ok(Body(3000));
	cut.announcedLength = 100000;
	cut.chunkSize = 1000;
	// Pauses above 100 ms let a progress report through before the connection ends at 3000 of
	// 100000 announced bytes.
	cut.chunkDelayMs = 150;
	server.route("/cut", cut);

	const auto early = load("/missing");
	ASSERT_TRUE(early->events.error);
	EXPECT_EQ(early->events.error->reason, Reason::LoadFailed);
	EXPECT_FALSE(early->events.error->hadProgress);

	const auto late = load("/cut");
	ASSERT_TRUE(late->events.error);
	EXPECT_EQ(late->events.error->reason, Reason::LoadFailed);
	EXPECT_TRUE(late->events.error->hadProgress);
	// What had arrived before the failure is neither handed out nor cached.
	EXPECT_TRUE(late->loader->bytes().isEmpty());
	EXPECT_TRUE(cached("/cut").bytes.isEmpty());
}

TEST_F(WebLoaderTest, DestroyingUnfinishedLoadersWithdrawsAndStops) {
	server.route("/held", Held("held"));
	server.route("/after", Ok("after"));
	auto held = start("/held");
	ASSERT_TRUE(SpinUntil([&] { return server.hits("/held") == 1; }));
	auto manager = WebLoadManager::Shared();
	EXPECT_TRUE(Inspector::queues(*manager).inFlight.size() == 1);

	const auto weak = std::weak_ptr<WebLoadManager>(manager);
	// The test's own reference goes first; otherwise it would keep the manager alive after the
	// loader is gone.
	manager = nullptr;
	held->loader = nullptr;
	// Destroying the loader counts as a cancel: the events end without an error.
	EXPECT_TRUE(held->events.done);
	EXPECT_FALSE(held->events.error);

	// The last loader let go: the worker is joined and the manager gone.
	EXPECT_TRUE(weak.expired());
	server.release("/held");
	// Gives a late answer the chance to reach the cache, where it must not appear.
	SpinFor(50);
	EXPECT_TRUE(cached("/held").bytes.isEmpty());

	// The earlier manager has expired, so this load shows that a new one is created on demand.
	const auto after = load("/after");
	EXPECT_EQ(after->loader->bytes(), QByteArray("after"));
}

} // namespace
