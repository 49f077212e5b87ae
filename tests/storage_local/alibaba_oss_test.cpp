/*
 * Drives alibabaOss against a fake HTTP server that plays both the credential endpoint and the
 * object storage. Constructing an alibabaOss asks for a grant; an upload uses it, and after a
 * failed attempt asks for a new grant and tries once more. The server answers from the main
 * thread's event loop, so blocking calls run on workers while the main thread spins. The tests
 * then compare server hits, stored objects, log lines and the callbacks gathered in Reports.
 */
#include "Storage/alibaba_oss.h"

#include "support/fake_storage_service.h"
#include "support/scoped_waits.h"
#include "support/test_integration.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace Tests;
using Storage::alibabaOss;

constexpr auto kDomain = FakeStorageService::kDomain;
constexpr auto kGetSts = FakeStorageService::kGetSts;
constexpr auto kOtherBucket = "tavrio-other";

// Uploads and the credential request block their thread, and the fake
// server answers only while the main thread runs events, so every call
// goes to a worker while the main thread spins.
template <typename Callable>
auto OnWorker(Callable callable) {
	// The result is default-constructed first and assigned by the worker, so the callable cannot
	// return void; callers with nothing to return give back true.
	auto result = decltype(callable())();
	auto finished = std::atomic<bool>(false);
	auto worker = std::thread([&] {
		result = callable();
		finished = true;
	});
	// Spinning has to come before the join: a join alone would stop the events that the worker is
	// waiting for.
	EXPECT_TRUE(SpinUntil([&] { return finished.load(); }, 120000));
	worker.join();
	return result;
}

[[nodiscard]] FakeHandler Always(FakeResponse response) {
	return [=](const FakeRequest &) { return response; };
}

[[nodiscard]] bool OnMainThread() {
	return QThread::currentThread() == QCoreApplication::instance()->thread();
}

// What the callbacks of uploads received, from any thread.
class Reports final {
public:
	struct Done {
		QString url;
		QString key;
		bool onMain = false;
	};
	struct Progress {
		size_t increment = 0;
		int64 transferred = 0;
		int64 total = 0;
		std::thread::id thread;
	};

	[[nodiscard]] alibabaOss::Done done() {
		// The callback holds a pointer to this object, not a copy of it. Reports must therefore
		// outlive the upload and also the done call that arrives after the upload has returned.
		return [=](QString url, QString key) {
			const auto lock = std::lock_guard(_mutex);
			_done.push_back({ url, key, OnMainThread() });
		};
	}
	[[nodiscard]] alibabaOss::Progress progress() {
		return [=](size_t increment, int64 transferred, int64 total, void*) {
			const auto lock = std::lock_guard(_mutex);
			_progress.push_back({
				increment,
				transferred,
				total,
				std::this_thread::get_id() });
		};
	}

	[[nodiscard]] std::vector<Done> doneCalls() const {
		// Returns a copy made under the lock, so the caller can walk it while callbacks still add
		// entries.
		const auto lock = std::lock_guard(_mutex);
		return _done;
	}
	[[nodiscard]] std::vector<Progress> progressCalls() const {
		const auto lock = std::lock_guard(_mutex);
		return _progress;
	}

	// Waits for `count` done calls, then a while longer for any extra.
	[[nodiscard]] bool settlesAt(size_t count) const {
		// With a count of 0 this is true at once, and the extra spin below does the real work: a
		// done call that should not have come has kDoneDelay to show up and spoil the equality.
		const auto arrived = SpinUntil([&] {
			return doneCalls().size() >= count;
		});
		SpinFor(int(alibabaOss::kDoneDelay));
		return arrived && (doneCalls().size() == count);
	}

private:
	mutable std::mutex _mutex;
	std::vector<Done> _done;
	std::vector<Progress> _progress;

};

class AlibabaOssTest : public ::testing::Test {
protected:
	void SetUp() override {
		ASSERT_TRUE(folder.isValid());
		// Must be set before a test makes an alibabaOss, because the constructor already sends its
		// credential request to the base URL.
		server.useAsBaseUrl();
		Log().clear();
		Log().setSkipDebug(false);
	}

	void TearDown() override {
		// After each test, the lines still in the log must hold neither the secret nor the token
		// of a grant.
		const auto lines = Log().mainLines() + Log().debugLines();
		for (const auto &line : lines) {
			EXPECT_FALSE(line.contains(FakeStorageService::kSecretMark))
				<< line.toStdString();
			EXPECT_FALSE(line.contains(FakeStorageService::kTokenMark))
				<< line.toStdString();
		}
		Log().setSkipDebug(true);
	}

	// The constructor waits for the credential reply, so it too has to run off the main thread.
	[[nodiscard]] std::shared_ptr<alibabaOss> make() {
		return OnWorker([] { return std::make_shared<alibabaOss>(); });
	}

	[[nodiscard]] std::string write(
			const QString &name,
			const QByteArray &content) {
		const auto path = folder.filePath(name);
		auto file = QFile(path);
		EXPECT_TRUE(file.open(QIODevice::WriteOnly));
		file.write(content);
		return path.toStdString();
	}

	bool upload(
			alibabaOss &oss,
			const QString &key,
			const std::string &path,
			Reports *reports = nullptr) {
		return OnWorker([&] {
			return oss.uploadFile(
				key.toStdString(),
				path,
				reports ? reports->done() : nullptr,
				reports ? reports->progress() : nullptr);
		});
	}

	void remove(alibabaOss &oss, const QString &key) {
		OnWorker([&] {
			oss.deleteFile(key.toStdString());
			return true;
		});
	}

	[[nodiscard]] QStringList failureLines() const {
		// An upload leaves this line when its second attempt has failed too; a first failure that
		// the retry repairs leaves none.
		return Log().debugLines().filter("alibabaOss::uploadFile-2  ");
	}

	ScopedWaits waits = ScopedWaits(5);
	QTemporaryDir folder;
	FakeHttpServer server;
	// Built on `server`, so it has to be declared after it.
	FakeStorageService storage = FakeStorageService(server);

};

TEST_F(AlibabaOssTest, CredentialRequestIsAnUnauthenticatedFormGet) {
	const auto oss = make();

	ASSERT_EQ(server.hits(kGetSts), 1);
	const auto request = server.last(kGetSts);
	EXPECT_EQ(request->method, "GET");
	EXPECT_EQ(request->path, kGetSts);
	EXPECT_EQ(
		request->queryItems(),
		(std::vector<std::pair<QString, QString>>{ { "roleSessionName", "pc" } }));
	EXPECT_EQ(
		request->header("Content-Type"),
		"application/x-www-form-urlencoded");
	EXPECT_FALSE(request->hasHeader("Authorization"));
	EXPECT_EQ(oss->domainName(), kDomain);
}

TEST_F(AlibabaOssTest, KeysTakeThePrefixUnlessTheyHoldItAndDeletesDoNot) {
	const auto oss = make();
	const auto path = write("a.png", "picture");
	// The prefix is looked for anywhere in the key, with its closing slash. So
	// "excel/business/app/c.png" stays as it is, while "business/apps/d.png" does not hold
	// "business/app/" and gets it in front.
	const struct {
		QString key;
		QString stored;
	} cases[] = {
		{ "template/20240102/a.png", "business/app/template/20240102/a.png" },
		{ "business/app/excel/20240102/b.xlsx", "business/app/excel/20240102/b.xlsx" },
		{ "excel/business/app/c.png", "excel/business/app/c.png" },
		{ "business/apps/d.png", "business/app/business/apps/d.png" },
	};
	for (const auto &[key, stored] : cases) {
		EXPECT_TRUE(upload(*oss, key, path)) << key.toStdString();
		const auto object = storage.object(stored);
		ASSERT_NE(object, nullptr) << stored.toStdString();
		EXPECT_EQ(object->body, "picture");
	}
	EXPECT_EQ(storage.objectCount(), 4);

	// Both objects exist, so a delete that added the prefix would remove the wrong one and show in
	// the checks below.
	storage.putObject("template/x.png", "plain");
	storage.putObject("business/app/template/x.png", "prefixed");
	remove(*oss, "template/x.png");
	EXPECT_EQ(storage.object("template/x.png"), nullptr);
	EXPECT_NE(storage.object("business/app/template/x.png"), nullptr);
	EXPECT_EQ(storage.calls().back().method, "DELETE");
	EXPECT_EQ(storage.calls().back().verdict, "");
	EXPECT_EQ(server.hits(kGetSts), 1);

	// An empty key would address the bucket itself: nothing is sent.
	const auto calls = storage.calls().size();
	remove(*oss, QString());
	EXPECT_EQ(storage.calls().size(), calls);
	EXPECT_NE(storage.object("business/app/template/x.png"), nullptr);
}

TEST_F(AlibabaOssTest, ProgressStaysOnTheUploaderAndDoneFollowsOnTheMain) {
	const auto oss = make();
	auto content = QByteArray(3 * 1024 * 1024, Qt::Uninitialized);
	for (auto i = 0; i != content.size(); ++i) {
		content[i] = char(i * 7);
	}
	const auto path = write("big.png", content);
	auto reports = Reports();
	auto worker = std::thread::id();
	const auto key = QString("template/20240102/big.png");
	const auto stored = alibabaOss::kKeyPrefix + key;
	// Drops the waits recorded while the object was made, so the count at the end covers this
	// upload alone.
	waits.clear();

	const auto ok = OnWorker([&] {
		worker = std::this_thread::get_id();
		return oss->uploadFile(
			key.toStdString(),
			path,
			reports.done(),
			reports.progress());
	});
	ASSERT_TRUE(ok);
	ASSERT_NE(storage.object(stored), nullptr);
	EXPECT_EQ(storage.object(stored)->body, content);
	EXPECT_EQ(storage.object(stored)->contentType, "image/png");

	const auto progress = reports.progressCalls();
	ASSERT_FALSE(progress.empty());
	auto sum = int64(0);
	for (const auto &call : progress) {
		// Empty steps are not reported, and the increments add up to the file size with nothing
		// counted twice.
		EXPECT_NE(call.increment, 0u);
		EXPECT_EQ(call.total, content.size());
		EXPECT_EQ(call.thread, worker);
		sum += int64(call.increment);
	}
	EXPECT_EQ(sum, content.size());
	EXPECT_EQ(progress.back().transferred, content.size());

	ASSERT_TRUE(reports.settlesAt(1));
	const auto done = reports.doneCalls().front();
	EXPECT_EQ(done.url, kDomain + stored);
	EXPECT_EQ(done.key, stored);
	EXPECT_TRUE(done.onMain);
	EXPECT_EQ(waits.count(alibabaOss::kDoneDelay), 1);
}

TEST_F(AlibabaOssTest, ExpiredGrantIsRenewedAndTheRetryStores) {
	const auto oss = make();
	const auto path = write("e.xlsx", "sheet");
	// The grant from make() is now refused. The first call fails with it, a second credential
	// request brings a new token, and the second call stores the file: two hits and two calls in
	// all.
	storage.expireGrants();
	auto reports = Reports();

	EXPECT_TRUE(upload(*oss, "excel/20240102/e.xlsx", path, &reports));

	EXPECT_EQ(server.hits(kGetSts), 2);
	const auto &calls = storage.calls();
	ASSERT_EQ(calls.size(), 2u);
	EXPECT_EQ(calls[0].verdict, "SecurityTokenExpired");
	EXPECT_EQ(calls[1].verdict, "");
	EXPECT_NE(calls[1].token, calls[0].token);
	const auto stored = QString("business/app/excel/20240102/e.xlsx");
	ASSERT_NE(storage.object(stored), nullptr);
	EXPECT_EQ(storage.object(stored)->body, "sheet");

	// Also after a retry, done comes once.
	ASSERT_TRUE(reports.settlesAt(1));
	EXPECT_EQ(reports.doneCalls().front().url, kDomain + stored);
	EXPECT_TRUE(reports.doneCalls().front().onMain);
	EXPECT_TRUE(failureLines().isEmpty());
}

TEST_F(AlibabaOssTest, MissingFileFailsAfterOneRenewal) {
	const auto oss = make();
	const auto path = folder.filePath("none.png");
	auto reports = Reports();

	EXPECT_FALSE(upload(*oss, "template/none.png", path.toStdString(), &reports));

	// One hit from make() and one renewal: a file that cannot be read is treated like any failed
	// attempt, though no storage call is sent.
	EXPECT_EQ(server.hits(kGetSts), 2);
	EXPECT_TRUE(storage.calls().empty());
	const auto lines = failureLines();
	ASSERT_EQ(lines.size(), 1);
	EXPECT_TRUE(lines.front().startsWith(
		"alibabaOss::uploadFile-2  OSS Error: business/app/template/none.png "
		+ path + ' ')) << lines.front().toStdString();
	EXPECT_TRUE(lines.front().contains("FileError"));
	EXPECT_TRUE(reports.settlesAt(0));
	EXPECT_TRUE(reports.progressCalls().empty());
}

TEST_F(AlibabaOssTest, StorageFailuresAreRetriedOnceThenReported) {
	const auto path = write("s.png", "shape");
	// More failures than one upload can use up, whatever number of requests Qt sends for it.
	constexpr auto kEveryAttempt = 1000;
	auto slow = FakeStorageService::Error(500, "Late", "Too late.");
	// The answer comes later than the upload is ready to wait, so the row ends as a network error
	// and not with code 500.
	slow.delayMs = 30000;
	auto notXml = FakeResponse::Ok("<html>Bad gateway</html>");
	notXml.status = 502;
	// A peer that echoes the token it received, at length.
	const auto echo = [](const FakeRequest &request) {
		// The logged message must show the token as *** and be cut short, which the 1000-character
		// bound below checks against the 20000 sent.
		return FakeStorageService::Error(
			400,
			"Echo",
			"Token " + request.header("x-oss-security-token") + ' '
				+ QByteArray(20000, 'x'));
	};
	// `failures` is how many of the next storage calls fail. One leaves the retry to store the
	// file; two use up both attempts, and `logged` must then appear in the single failure line.
	const struct {
		const char *name;
		FakeHandler failure;
		int failures = 0;
		bool stored = false;
		QString logged;
	} cases[] = {
		{
			"server error once",
			Always(FakeStorageService::Error(503, "Unavailable", "Retry.")),
			1,
			true,
			QString(),
		},
		{
			"server error twice",
			Always(FakeStorageService::Error(500, "InternalError", "Broken.")),
			2,
			false,
			"Broken. InternalError",
		},
		{
			"body that is not XML",
			Always(notXml),
			2,
			false,
			"HTTP status 502 HttpError502",
		},
		// Qt sends a request again on its own when the connection closes
		// before an answer, so every attempt is dropped.
		{
			"connection reset",
			Always(FakeResponse::Drop()),
			kEveryAttempt,
			false,
			"NetworkError",
		},
		{ "silent server", Always(slow), 2, false, "NetworkError" },
		{ "message echoing the token", echo, 2, false, "Token *** xxx" },
	};
	for (const auto &row : cases) {
		SCOPED_TRACE(row.name);
		Log().clear();
		const auto oss = make();
		const auto before = server.hits(kGetSts);
		storage.failNext(row.failures, row.failure);
		const auto key = QString("template/%1.png").arg(row.name);

		EXPECT_EQ(upload(*oss, key, path), row.stored);

		// One renewal in each row, whether the retry succeeds or not, so a lasting failure cannot
		// cause a loop of credential requests.
		EXPECT_EQ(server.hits(kGetSts), before + 1);
		EXPECT_EQ(
			storage.object(alibabaOss::kKeyPrefix + key) != nullptr,
			row.stored);
		const auto lines = failureLines();
		if (row.stored) {
			EXPECT_TRUE(lines.isEmpty());
		} else {
			ASSERT_EQ(lines.size(), 1);
			EXPECT_TRUE(lines.front().contains(row.logged))
				<< lines.front().toStdString();
			EXPECT_LT(lines.front().size(), 1000);
		}
	}
}

TEST_F(AlibabaOssTest, CredentialRepliesApplyOnlyWhatTheyHold) {
	const auto path = write("c.png", "credential");
	// Makes a handler that takes a fresh valid grant and applies `change` to it, so a row differs
	// from a good reply just in the named fields.
	const auto grant = [&](auto change) {
		return [=](const FakeRequest &) {
			auto data = storage.grant();
			change(data);
			return FakeResponse::Reply(data);
		};
	};
	// `signedFirst` tells whether the reply still gave usable credentials. It is true just for the
	// row that lacks bucket, endpoint and prefix: its keys apply and the earlier values stay for
	// the rest.
	const struct {
		const char *name;
		FakeHandler reply;
		bool signedFirst = false;
	} cases[] = {
		{ "code other than 200", [&](const FakeRequest &) {
			return FakeResponse::Reply(storage.grant(), 500);
		} },
		{ "no data", [](const FakeRequest &) {
			return FakeResponse::Code(200);
		} },
		{ "data not an object", [](const FakeRequest &) {
			return FakeResponse::Reply("text");
		} },
		{ "malformed JSON", [](const FakeRequest &) {
			return FakeResponse::Ok("{\"code\":200,\"data\":{\"bucketName\":");
		} },
		{ "empty body", [](const FakeRequest &) {
			return FakeResponse::Ok(QByteArray());
		} },
		{ "wrong types", grant([](json11::Json::object &data) {
			data["accessKeyId"] = json11::Json::array{ 1 };
			data["bucketName"] = 5;
			data["endpoint"] = json11::Json::object{};
		}) },
		{ "no bucket, endpoint or prefix", grant([](json11::Json::object &data) {
			data.erase("bucketName");
			data.erase("endpoint");
			data.erase("domainName");
		}), true },
		{ "dropped connection", [](const FakeRequest &) {
			return FakeResponse::Drop();
		} },
		{ "silent server", [](const FakeRequest &) {
			return FakeResponse::Silence();
		} },
	};
	for (const auto &row : cases) {
		SCOPED_TRACE(row.name);
		storage.useBucket(FakeStorageService::kBucket);
		const auto oss = make();
		const auto calls = storage.calls().size();
		// Later grants name another bucket, so a kept bucket shows.
		storage.useBucket(kOtherBucket);
		// The row's reply is in place just for resetClient. Good grants return before the upload,
		// so its renewal can succeed.
		server.route(kGetSts, row.reply);
		OnWorker([&] {
			oss->resetClient();
			return true;
		});
		server.route(kGetSts, [&](const FakeRequest &) {
			return FakeResponse::Reply(storage.grant());
		});
		auto reports = Reports();

		EXPECT_TRUE(upload(*oss, "template/c.png", path, &reports));

		ASSERT_GT(storage.calls().size(), calls);
		const auto &first = storage.calls()[calls];
		EXPECT_EQ(first.bucket, FakeStorageService::kBucket);
		// Without usable credentials the first call goes out unsigned and is refused, then the
		// renewed grant stores the file: two calls. With them the first call is signed and
		// accepted: one call.
		EXPECT_EQ(first.anonymous, !row.signedFirst);
		EXPECT_EQ(first.verdict.isEmpty(), row.signedFirst);
		EXPECT_EQ(storage.calls().size(), calls + (row.signedFirst ? 1 : 2));
		ASSERT_TRUE(reports.settlesAt(1));
		EXPECT_EQ(reports.doneCalls().front().url.left(qstrlen(kDomain)), kDomain);
	}
}

TEST_F(AlibabaOssTest, KeysWithSpacesAndNonAsciiAreSignedAsSent) {
	const auto oss = make();
	// Characters that a URL must escape, next to some that look escaped already. "%41%2F" has to
	// arrive as those six characters and not as "A/", and the signature must cover the same form
	// that is sent.
	const QString keys[] = {
		"template/20240102/a b.png",
		QString::fromUtf8("template/标签/图片 1.png"),
		QString::fromUtf8("template/ünïcödé/Grüße.xlsx"),
		"template/x+y=z&w?v#u;k,l:m@n.png",
		"template/100%/~tilde_(1)!'*[2]$.png",
		"template/%41%2F/..dots...png",
	};
	for (const auto &key : keys) {
		SCOPED_TRACE(key.toStdString());
		// Each file holds its own key as content, so an object stored under another key would
		// show.
		const auto content = key.toUtf8();
		const auto path = write("k.bin", content);
		const auto stored = alibabaOss::kKeyPrefix + key;

		EXPECT_TRUE(upload(*oss, key, path));
		ASSERT_NE(storage.object(stored), nullptr);
		EXPECT_EQ(storage.object(stored)->body, content);

		// Deletes add no prefix, so the full stored key is given.
		remove(*oss, stored);
		EXPECT_EQ(storage.object(stored), nullptr);
	}
	for (const auto &call : storage.calls()) {
		EXPECT_EQ(call.verdict, "") << call.key.toStdString();
	}
	EXPECT_EQ(storage.calls().size(), 2 * std::size(keys));
	// No renewal means that no attempt was refused and covered up by a retry.
	EXPECT_EQ(server.hits(kGetSts), 1);
}

TEST_F(AlibabaOssTest, TwoThreadsUploadingWithForcedFailuresStayConsistent) {
	constexpr auto kThreads = 2;
	constexpr auto kUploads = 12;
	const auto oss = make();
	// Every third storage call fails, counted over both threads. An upload may meet two such
	// calls, for example the 3rd and the 6th while the other thread makes the 4th and 5th. Which
	// uploads fail depends on timing, so the checks below compare totals and not fixed results.
	storage.failEvery(3, FakeStorageService::Error(500, "InternalError", "Forced."));
	auto reports = Reports();
	// Sized before the threads start, and each thread appends to its own inner vector. One shared
	// vector<bool> would pack results of both threads into the same word.
	auto results = std::vector<std::vector<bool>>(kThreads);
	auto paths = std::vector<std::string>();
	for (auto i = 0; i != kThreads * kUploads; ++i) {
		paths.push_back(write(
			QString("t%1.png").arg(i),
			"content " + QByteArray::number(i)));
	}
	const auto key = [](int index) {
		return QString("template/threads/%1.png").arg(index);
	};

	auto finished = std::atomic<int>(0);
	auto workers = std::vector<std::thread>();
	for (auto t = 0; t != kThreads; ++t) {
		workers.emplace_back([&, t] {
			for (auto i = 0; i != kUploads; ++i) {
				const auto index = t * kUploads + i;
				results[t].push_back(oss->uploadFile(
					key(index).toStdString(),
					paths[index],
					reports.done(),
					reports.progress()));
			}
			++finished;
		});
	}
	EXPECT_TRUE(SpinUntil([&] { return finished == kThreads; }, 240000));
	for (auto &worker : workers) {
		worker.join();
	}

	auto stored = 0;
	for (auto t = 0; t != kThreads; ++t) {
		for (auto i = 0; i != kUploads; ++i) {
			const auto index = t * kUploads + i;
			const auto object = storage.object(
				alibabaOss::kKeyPrefix + key(index));
			EXPECT_EQ(object != nullptr, bool(results[t][i])) << index;
			if (object) {
				EXPECT_EQ(object->body, "content " + QByteArray::number(index));
				++stored;
			}
		}
	}
	// Less the request made by the constructor.
	const auto renewals = server.hits(kGetSts) - 1;
	EXPECT_GT(renewals, 0);
	// Each failed first attempt brings one renewal and one more call, so the 24 uploads with 11
	// renewals make 35 calls.
	EXPECT_EQ(int(storage.calls().size()), kThreads * kUploads + renewals);
	EXPECT_EQ(storage.accepted(), stored);
	EXPECT_EQ(failureLines().size(), kThreads * kUploads - stored);
	EXPECT_TRUE(reports.settlesAt(size_t(stored)));
}

TEST_F(AlibabaOssTest, GetInstanceIsMadeOnceFromAnyThread) {
	constexpr auto kThreads = 4;
	auto got = std::vector<std::shared_ptr<alibabaOss>>(kThreads);
	auto finished = std::atomic<int>(0);
	auto workers = std::vector<std::thread>();
	for (auto i = 0; i != kThreads; ++i) {
		workers.emplace_back([&, i] {
			got[i] = alibabaOss::getInstance();
			++finished;
		});
	}
	EXPECT_TRUE(SpinUntil([&] { return finished == kThreads; }, 60000));
	for (auto &worker : workers) {
		worker.join();
	}

	// Each thread wrote its own slot, so no lock is needed after the joins. One credential hit
	// shows that a single object was built, even with four threads asking at once.
	ASSERT_NE(got[0], nullptr);
	for (const auto &instance : got) {
		EXPECT_EQ(instance, got[0]);
	}
	EXPECT_EQ(server.hits(kGetSts), 1);
	// Once an instance exists, installing another is refused and the first stays.
	EXPECT_FALSE(alibabaOss::InstallForTests(nullptr));
	EXPECT_EQ(alibabaOss::getInstance(), got[0]);
}

TEST_F(AlibabaOssTest, InstalledInstanceIsTheOneGiven) {
	// Runs in a child process, so the instance installed for the whole process goes away with it
	// and does not stay for other tests. The exit code carries the result: 0 needs the install to
	// succeed, getInstance to return the same object, and no credential request beyond the one
	// from make().
	EXPECT_EXIT({
		const auto mine = make();
		const auto installed = alibabaOss::InstallForTests(mine);
		const auto same = (alibabaOss::getInstance() == mine);
		std::_Exit((installed && same && server.hits(kGetSts) == 1) ? 0 : 1);
	}, ::testing::ExitedWithCode(0), "");
}

} // namespace
