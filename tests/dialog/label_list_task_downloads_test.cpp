/*
 * Checks how LabelListTask downloads preview pictures. Requests of kind, id and address go in
 * through add(), start() sets a single worker going, and a fetched picture ends as a file in the
 * folder of its kind and an event of kind, id, status and file name, with status 0 for a stored
 * file and -1 for a failure. The fixture serves pictures through a fake HTTP server and gathers
 * the events in _events under _mutex. The worker runs beside the test, so tests wait for idle()
 * before they look at the final files and events.
 */
#include "Dialog/label_list_task.h"

#include "Data/data_login.h"
#include "Database/global.h"
#include "Storage/file_download.h"
#include "Storage/storage_file_utilities.h"
#include "core/core_settings.h"
#include "core/settings.h"
#include "support/child_check.h"
#include "support/fake_http_server.h"
#include "support/test_application.h"
#include "support/test_integration.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <thread>

namespace {

using namespace Tests;
using Dialog::LabelListTask;
using Event = std::tuple<int, int, int, QString>;

// The side sets both the size and the red channel, so pictures of different sides differ in their
// bytes: side 4 gives red 40, side 24 gives 240, and from 26 on the value wraps.
[[nodiscard]] QByteArray Png(int side) {
	auto image = QImage(side, side, QImage::Format_ARGB32);
	image.fill(QColor(side * 10 % 256, 40, 90));
	auto bytes = QByteArray();
	auto buffer = QBuffer(&bytes);
	buffer.open(QIODevice::WriteOnly);
	image.save(&buffer, "PNG");
	return bytes;
}

// A file that cannot be opened reads the same as an empty one, so tests that need a file to be
// absent ask QFile::exists instead.
[[nodiscard]] QByteArray Read(const QString &path) {
	auto file = QFile(path);
	return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file below the working folder (the databases there may grow),
// once the settings file that the storage writes at start is on disk.
[[nodiscard]] std::set<QString> Listing() {
	Storage::details::FinishAsyncWrites();
	auto result = std::set<QString>();
	auto it = QDirIterator(
		gWorkingDir,
		QDir::Files | QDir::Hidden | QDir::System,
		QDirIterator::Subdirectories);
	while (it.hasNext()) {
		it.next();
		result.insert(it.filePath());
	}
	return result;
}

// Members are destroyed in reverse order: _lifetime ends the subscription before _events, _mutex
// and _task go, and the server outlives them all. Keep _lifetime last.
class PreviewQueueTest : public ::testing::Test {
protected:
	void SetUp() override {
		_server.useAsBaseUrl("/api");
		// The session's start-up check asks the process-wide task for its
		// catalogues half a second in: only this test's own task asks.
		Data::Login::SetListTask(nullptr);
		ASSERT_TRUE(_files.isValid());
		_server.serveFolder("/files", _files.path());
		_task.downloadEvents.events() | rpl::with_next([=](Event event) {
			// The lock lets a server handler or a test read the events while new ones come in.
			const auto lock = std::lock_guard(_mutex);
			_events.push_back(std::move(event));
		}, _lifetime);
	}
	void TearDown() override {
		// A worker still running here would go on using members that are about to be destroyed.
		EXPECT_TRUE(idle());
	}

	// A picture served at the returned address.
	QString picture(const QString &name, int side = 4) {
		// The file is closed on return, so its bytes are on disk before the address can be asked
		// for. The name goes into the address unescaped and has to be valid there as it is.
		auto file = QFile(_files.filePath(name));
		EXPECT_TRUE(file.open(QIODevice::WriteOnly));
		file.write(Png(side));
		return _server.url("/files/" + name);
	}
	[[nodiscard]] QByteArray served(const QString &name) const {
		return Read(_files.filePath(name));
	}

	[[nodiscard]] bool idle() {
		// The worker posts its events to the main thread before it
		// reports itself idle: one turn delivers them.
		const auto result = SpinUntil([&] { return !_task.downloadRunning; }, 20000);
		QCoreApplication::processEvents();
		return result;
	}
	[[nodiscard]] std::vector<Event> events() {
		// The copy is made under the lock, so callers can compare or walk it while further events
		// arrive.
		const auto lock = std::lock_guard(_mutex);
		return _events;
	}
	void clearEvents() {
		const auto lock = std::lock_guard(_mutex);
		_events.clear();
	}
	void queue(int kind, int id, const QString &url) {
		_task.add({ kind, id, url });
	}

	[[nodiscard]] QString labelFolder() const {
		return _application.settings().labelFolder.current();
	}
	[[nodiscard]] QString userFolder() const {
		return _application.settings().userFolder.current();
	}
	[[nodiscard]] QString printerFolder() const {
		return _application.settings().printerFolder.current();
	}

	FakeHttpServer _server;
	TestApplication _application;
	QTemporaryDir _files;
	LabelListTask _task;
	std::mutex _mutex;
	std::vector<Event> _events;
	rpl::lifetime _lifetime;

};

TEST_F(PreviewQueueTest, EachKindLandsInItsFolder) {
	struct Case {
		int kind;
		int id;
		QString name;
		QString folder;
	};
	const Case cases[] = {
		{ LabelListTask::kLabelPreview, 10, "label.png", labelFolder() },
		{ LabelListTask::kTemplatePreview, 20, "card.png", userFolder() },
		{ LabelListTask::kCloudTemplatePreview, 30, "cloud.png", userFolder() },
		{ LabelListTask::kMachineTypeImage, -999, "model.png", printerFolder() },
		{ LabelListTask::kAdminTemplatePreview, 50, "admin.png", userFolder() },
	};
	for (const auto &c : cases) {
		queue(c.kind, c.id, picture(c.name));
	}
	// Kinds without a folder of their own are dropped unasked.
	for (const auto kind : { 1, 6, -1 }) {
		queue(kind, 60 + kind, picture(QString("skipped%1.png").arg(kind)));
	}
	_task.start();
	ASSERT_TRUE(idle());

	for (const auto &c : cases) {
		EXPECT_EQ(Read(c.folder + c.name), served(c.name)) << c.kind;
	}
	// The path computed from an address has to match the place where the worker stored that
	// picture.
	EXPECT_EQ(
		Global::labelPreviewCanonicalPath(_server.url("/files/label.png")),
		labelFolder() + "label.png");
	EXPECT_EQ(events(), (std::vector<Event>{
		{ 0, 10, 0, "label.png" },
		{ 2, 20, 0, "card.png" },
		{ 3, 30, 0, "cloud.png" },
		{ 5, 50, 0, "admin.png" },
	}));
	for (const auto kind : { 1, 6, -1 }) {
		EXPECT_EQ(_server.hits(QString("/files/skipped%1.png").arg(kind)), 0);
	}
	// Five requests in all, one for each case: neither a dropped kind nor a repeated fetch reached
	// the server.
	EXPECT_EQ(_server.recorded().size(), std::size(cases));
}

TEST_F(PreviewQueueTest, OneWorkerFetchesEachPictureOnce) {
	auto slow = FakeResponse::Ok(Png(24));
	// Small delayed chunks stretch the first download, so the worker is still busy with it when
	// start() is called again.
	slow.chunkSize = 64;
	slow.chunkDelayMs = 20;
	_server.route("/slow/a.png", slow);
	// Stays -1 if the second picture is never asked for. The value 1 shows that the first download
	// was finished and told before the second began, so the two did not overlap.
	auto eventsWhenSecondAsked = -1;
	_server.route("/later/b.png", [&](const FakeRequest &) {
		eventsWhenSecondAsked = int(events().size());
		return FakeResponse::Ok(Png(6));
	});
	queue(0, 1, _server.url("/slow/a.png"));
	// The same address under another id: it costs no second request, and id 2 gets no event of its
	// own.
	queue(0, 2, _server.url("/slow/a.png"));
	queue(0, 3, _server.url("/later/b.png"));
	_task.start();
	_task.start();
	EXPECT_TRUE(_task.downloadRunning);
	ASSERT_TRUE(idle());

	EXPECT_EQ(_server.hits("/slow/a.png"), 1);
	EXPECT_EQ(eventsWhenSecondAsked, 1);
	EXPECT_EQ(events(), (std::vector<Event>{
		{ 0, 1, 0, "a.png" },
		{ 0, 3, 0, "b.png" },
	}));
	EXPECT_EQ(Read(labelFolder() + "a.png"), Png(24));
}

// Seven requests, three events. Ids 1 and 2 get bodies too short to be a picture, -1 asks for
// quiet, and 7 finds its file in place, so none of these four is told.
TEST_F(PreviewQueueTest, ShortBodiesFailuresAndQuietRequests) {
	const auto body = [&](const QString &path, int size) {
		_server.route(path, FakeResponse::Ok(QByteArray(size, 'x')));
		return _server.url(path);
	};
	const auto missing = _server.url("/files/missing.png");
	const auto emptyFile = picture("empty.png");
	const auto cached = picture("cached.png");
	// The temporary QFile creates a file of zero length and closes it at once. Such a file does
	// not count as downloaded: empty.png is fetched and replaced, while the filled cached.png is
	// left alone without a request.
	QFile(userFolder() + "empty.png").open(QIODevice::WriteOnly);
	{
		auto file = QFile(userFolder() + "cached.png");
		ASSERT_TRUE(file.open(QIODevice::WriteOnly));
		file.write("kept as it is");
	}
	queue(2, 1, body("/short/twenty.png", 20));
	// The limit itself is still refused; one byte more is stored as a picture.
	queue(2, 2, body("/short/limit.png", LabelListTask::kMaxErrorBody));
	queue(2, 3, body("/short/above.png", LabelListTask::kMaxErrorBody + 1));
	queue(2, -1, picture("quiet.png"));
	queue(2, 5, missing);
	queue(2, 6, emptyFile);
	queue(2, 7, cached);
	_task.start();
	ASSERT_TRUE(idle());

	EXPECT_FALSE(QFile::exists(userFolder() + "twenty.png"));
	EXPECT_FALSE(QFile::exists(userFolder() + "limit.png"));
	EXPECT_EQ(Read(userFolder() + "above.png").size(), LabelListTask::kMaxErrorBody + 1);
	EXPECT_EQ(Read(userFolder() + "quiet.png"), served("quiet.png"));
	EXPECT_FALSE(QFile::exists(userFolder() + "missing.png"));
	EXPECT_EQ(Read(userFolder() + "empty.png"), served("empty.png"));
	EXPECT_EQ(Read(userFolder() + "cached.png"), "kept as it is");
	EXPECT_EQ(_server.hits("/files/cached.png"), 0);
	EXPECT_EQ(events(), (std::vector<Event>{
		{ 2, 3, 0, "above.png" },
		{ 2, 5, -1, "missing.png" },
		{ 2, 6, 0, "empty.png" },
	}));
}

TEST_F(PreviewQueueTest, ClearingKeepsOnlyTheRunningDownload) {
	auto held = FakeResponse::Ok(Png(12));
	held.holdBody = true;
	_server.route("/held/first.png", held);
	queue(2, 1, _server.url("/held/first.png"));
	queue(2, 2, picture("second.png"));
	queue(2, 3, picture("third.png"));
	_task.start();
	// The first request has to be at the server before the queue is cleared, or clearTask() would
	// drop it with the other two.
	ASSERT_TRUE(SpinUntil([&] { return _server.hits("/held/first.png") == 1; }));
	_task.clearTask();
	_server.release("/held/first.png");
	ASSERT_TRUE(idle());
	EXPECT_EQ(events(), (std::vector<Event>{ { 2, 1, 0, "first.png" } }));
	EXPECT_EQ(_server.recorded().size(), 1u);
	EXPECT_TRUE(_task.downloadQueue.empty());
}

// Requests added while the worker finds its queue empty are served: the
// worker leaves under the queue's lock, so start() sees it gone. Refused
// addresses are answered without the network, so the worker ends and
// starts again all the time.
TEST_F(PreviewQueueTest, AnAddRacingTheWorkersEndIsServed) {
	constexpr auto kPerThread = 3000;
	const auto hammer = [&](int offset) {
		for (auto i = 0; i != kPerThread; ++i) {
			// Ids run from 0 to 2999 in one thread and from 100000 to 102999 in the other. They
			// also go into the file names, because a repeated address would not get an event of
			// its own.
			const auto id = offset + i;
			queue(2, id, QString("ftp://127.0.0.1/p%1.png").arg(id));
			_task.start();
		}
	};
	auto first = std::thread(hammer, 0);
	auto second = std::thread(hammer, 100000);
	first.join();
	second.join();
	EXPECT_TRUE(SpinUntil([&] {
		return events().size() == size_t(2 * kPerThread);
	}, 20000)) << events().size();
	ASSERT_TRUE(idle());
	auto ids = std::set<int>();
	for (const auto &[kind, id, status, name] : events()) {
		EXPECT_EQ(status, -1);
		ids.insert(id);
	}
	// 6000 events with 6000 different ids: no request was lost and none was answered twice.
	EXPECT_EQ(ids.size(), size_t(2 * kPerThread));
	EXPECT_TRUE(_task.downloadQueue.empty());
}

TEST_F(PreviewQueueTest, RefusedAddressesWriteNothingAnywhere) {
	// One byte more than may be held in memory.
	auto big = FakeResponse::Ok(QByteArray(Storage::kMaxFileInMemory + 1, 'b'));
	_server.route("/big/big.png", big);
	// The server answers this prefix with a proper picture, so the failure comes from the name of
	// 304 characters and not from a missing file.
	_server.routePrefix("/long/", [](const FakeRequest &) {
		return FakeResponse::Ok(Png(4));
	});
	const auto longName = QString(300, QChar('n')) + ".png";
	// The first seven names are empty, a dot folder, or hold an escaped slash or zero byte; then
	// come a name too long, a body too large and two schemes that are not HTTP.
	const QString addresses[] = {
		_server.url("/files/"),
		_server.url("/files/."),
		_server.url("/files/.."),
		_server.url("/files/%2e%2e"),
		_server.url("/files/a%2Fb"),
		_server.url("/files/..%2F..%2Fsetting"),
		_server.url("/files/a%00b.png"),
		_server.url("/long/" + longName),
		_server.url("/big/big.png"),
		"file://" + _files.filePath("plain.png"),
		"ftp://127.0.0.1/plain.png",
	};
	picture("plain.png");
	const auto good = picture("after.png");
	// Taken after the last picture() call, so a difference between the two listings comes from the
	// downloads.
	const auto before = Listing();
	Log().clear();
	auto id = 100;
	for (const auto &address : addresses) {
		// Even ids go to the user folder and odd ones to the label folder: 100 is kind 2, 101 is
		// kind 0.
		queue((id % 2) ? 0 : 2, id, address);
		++id;
	}
	// The queue goes on after them.
	queue(2, 1, good);
	_task.start();
	ASSERT_TRUE(idle());

	auto after = Listing();
	// Erasing the one expected file also proves that it was written; what is left has to equal the
	// earlier listing.
	ASSERT_EQ(after.erase(userFolder() + "after.png"), 1u);
	EXPECT_EQ(after, before);
	const auto all = events();
	ASSERT_EQ(all.size(), std::size(addresses) + 1);
	// Events come in the order of the queue, so entry i belongs to id 100 + i.
	for (auto i = 0; i != int(std::size(addresses)); ++i) {
		EXPECT_EQ(std::get<1>(all[i]), 100 + i);
		EXPECT_EQ(std::get<2>(all[i]), -1) << addresses[i].toStdString();
		EXPECT_TRUE(Log().mainContains(addresses[i]))
			<< addresses[i].toStdString();
	}
	EXPECT_EQ(all.back(), Event(2, 1, 0, "after.png"));
}

TEST_F(PreviewQueueTest, AFolderThatCannotBeWrittenFailsTheRequest) {
	// A file where the printer folder belongs: nothing can go below it.
	const auto folder = printerFolder();
	ASSERT_TRUE(QDir(folder).removeRecursively());
	{
		// The folder setting ends with a slash, which has to go before the path can name a file.
		auto blocker = QFile(folder.chopped(1));
		ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
	}
	const auto address = picture("model.png");
	queue(4, 8, address);
	// Shows that a failed write does not stop the requests behind it.
	queue(2, 9, picture("card.png"));
	_task.start();
	ASSERT_TRUE(idle());
	EXPECT_EQ(events(), (std::vector<Event>{
		{ 4, 8, -1, "model.png" },
		{ 2, 9, 0, "card.png" },
	}));
	EXPECT_TRUE(Log().mainContains(address));
}

// Quitting is for good: it runs in a fresh process.
TEST_F(PreviewQueueTest, AfterTheQuitNothingIsWrittenOrTold) {
	// When the quit is set, the first request waits for its body and the second is still queued;
	// neither may leave a file or an event. The child leaves through std::_Exit(0), which skips
	// destructors and TearDown, while the task of the parent process stays unused.
	EXPECT_EXIT({
		auto held = FakeResponse::Ok(Png(12));
		held.holdBody = true;
		_server.route("/held/first.png", held);
		queue(2, 1, _server.url("/held/first.png"));
		queue(2, 2, picture("second.png"));
		_task.start();
		CHILD_CHECK(SpinUntil([&] {
			return _server.hits("/held/first.png") == 1;
		}));
		Global::setQuitingApp();
		_server.release("/held/first.png");
		CHILD_CHECK(idle());
		CHILD_CHECK(events().empty());
		CHILD_CHECK(!QFile::exists(userFolder() + "first.png"));
		CHILD_CHECK(!QFile::exists(userFolder() + "second.png"));
		CHILD_CHECK(_server.hits("/files/second.png") == 0);

		// Nothing new starts either.
		queue(2, 3, picture("third.png"));
		_task.start();
		CHILD_CHECK(idle());
		CHILD_CHECK(events().empty());
		CHILD_CHECK(_server.hits("/files/third.png") == 0);
		std::_Exit(0);
	}, ::testing::ExitedWithCode(0), "");
}

} // namespace
