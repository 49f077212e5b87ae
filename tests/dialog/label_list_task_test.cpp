/*
 * Runs the task that fetches label types, pages, searches, industry catalogues and the survey link
 * against a fake HTTP server living on the test's main thread. A test routes its replies first,
 * then calls the task, then spins the event loop until a busy flag clears or an event arrives, and
 * last compares the caches, the settings and the recorded requests. Blocking the main thread would
 * stop the answers, so calls meant for a worker go through a helper that spins while it waits.
 * Checks that depend on process-wide state, such as the shared task or a quit request, run in
 * death-test children. Checks replaced by a test in this process are put back before it ends.
 */
#include "Dialog/label_list_task.h"

#include "Data/data_login.h"
#include "Data/data_machine_type.h"
#include "Data/data_manager.h"
#include "Database/global.h"
#include "Dialog/custom_industry_template_size.h"
#include "core/units_of_length.h"
#include "core/core_settings.h"
#include "application/sandbox.h"
#include "support/child_check.h"
#include "support/editor_window.h"
#include "support/fake_http_server.h"
#include "support/scoped_waits.h"
#include "support/test_application.h"

#include <QtCore/QBuffer>
#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace {

using namespace Tests;
using Dialog::LabelListTask;
using json11::Json;
using Notices = std::vector<std::tuple<int, int, int, QString>>;

// The same constants serve for routing replies and for counting hits, so an expectation of zero
// hits cannot come from a path spelled differently in the two places.
constexpr auto kTypesPath = "/label/listLabelType";
constexpr auto kPagePath = "/label/listLabel";
constexpr auto kSearchPath = "/label/listSearch";
constexpr auto kSceneTypesPath = "/template/listType";
constexpr auto kSizesPath = "/template/listShowSize";
constexpr auto kLinkPath = "/index/config/link";
constexpr auto kSurvey = "https://survey.example/s/1";

// The label type comes first and the type id second: TypeRow(2, 11) is the row later found by
// typeId 11. The sides are sent as text, the two ids as numbers.
[[nodiscard]] Json TypeRow(int labelType, int typeId) {
	return Json::object{
		{ "labelType", labelType },
		{ "typeId", typeId },
		{ "width", "50" },
		{ "height", "30" },
		{ "labelSize", "50*30mm" },
	};
}

[[nodiscard]] Json LabelRow(const char *id, const char *name) {
	return Json::object{
		{ "labelId", id },
		{ "labelName", name },
		{ "width", "40" },
		{ "height", "30" },
	};
}

// The size text is passed apart from the sides, so a test can send it with or without "mm" and see
// that the sides stay as they were sent.
[[nodiscard]] Json SizeRow(const char *width, const char *height, const char *size) {
	return Json::object{
		{ "width", width },
		{ "height", height },
		{ "templateSize", size },
		{ "status", 1 },
	};
}

// Built from a good reply with only the status changed; the body is no JSON either.
[[nodiscard]] FakeResponse NotFound() {
	auto result = FakeResponse::Ok("not found");
	result.status = 404;
	return result;
}

// The four start routes, answered as the maker's server does.
void ServeStart(FakeHttpServer &server) {
	// Two label types, one scene type and two sizes: the start tests wait for exactly these
	// counts, so a row added here has to be added there too.
	server.route(kTypesPath, FakeResponse::Reply(Json::array{
		TypeRow(2, 11),
		TypeRow(3, 12),
	}));
	server.route(kSceneTypesPath, FakeResponse::Reply(Json::array{
		Json::object{
			{ "typeId", 7 },
			{ "typeName", "Office" },
			{ "typeIcon", "https://h/i.png" },
		},
	}));
	server.route(kSizesPath, FakeResponse::Reply(Json::array{
		SizeRow("50", "30", "50*30mm"),
		SizeRow("100", "50", "100*50mm"),
	}));
	// The link is an object with one key, while the three catalogues are arrays.
	server.route(kLinkPath, FakeResponse::Reply(Json::object{
		{ "surveyUrl", kSurvey },
	}));
}

// Runs the call on a thread of its own, as the label library does, while
// the main thread serves the fake server; false when it did not end.
[[nodiscard]] bool RunOnThread(const std::function<void()> &call) {
	// Atomic because the worker writes it while the main thread polls it.
	auto done = std::atomic<bool>(false);
	auto worker = std::thread([&] {
		call();
		done = true;
	});
	// Spinning keeps the event loop running, so the server can answer the worker. A bare join here
	// would block the thread that the worker's request is waiting for.
	const auto ended = SpinUntil([&] { return done.load(); });
	// Joined even if the spin gave up, because the worker holds references to this frame's
	// variables.
	worker.join();
	return ended;
}

// With each start route asked once the sum is 4; a second start sequence would push it past that,
// which is why one test looks again after a pause.
[[nodiscard]] int StartHits(const FakeHttpServer &server) {
	return server.hits(kTypesPath)
		+ server.hits(kSceneTypesPath)
		+ server.hits(kSizesPath)
		+ server.hits(kLinkPath);
}

// The general notifications fired while it lives, with their thread.
class NoticeRecorder final {
public:
	// The handler keeps a pointer to this object, so the object has to stay where it was built.
	// Initialising a variable straight from NoticeRecorder() constructs it in place.
	NoticeRecorder() {
		Global::generalNotificationEvents(
		) | rpl::with_next([=](std::tuple<int, int, int, QString> notice) {
			// Once a notice has come on another thread this stays false, whatever follows.
			onMain = onMain
				&& (QThread::currentThread() == QCoreApplication::instance()->thread());
			notices.push_back(std::move(notice));
		}, _lifetime);
	}

	// Gives the first element of each notice in the order of arrival; a test whose replies may
	// come in either order sorts the result before comparing.
	[[nodiscard]] std::vector<int> codes() const {
		auto result = std::vector<int>();
		for (const auto &notice : notices) {
			result.push_back(std::get<0>(notice));
		}
		return result;
	}

	Notices notices;
	bool onMain = true;

private:
	// Declared last and so destroyed first: the subscription ends while the list it writes to
	// still exists.
	rpl::lifetime _lifetime;

};

class LabelListTaskTest : public ::testing::Test {
protected:
	void SetUp() override {
		// Done before the test body runs, so a task made there already talks to the fake server.
		_server.useAsBaseUrl("/api");
		// The session's start-up check asks the process-wide task for its
		// catalogues half a second in: only this test's own task asks.
		Data::Login::SetListTask(nullptr);
	}

	[[nodiscard]] Core::Settings &settings() {
		return _application.settings();
	}

	// Waits until the task's catalogue requests have all been answered.
	[[nodiscard]] bool settled(const LabelListTask &task) {
		// True at once when nothing is in flight, so it belongs after the requests. The survey
		// link has no flag here: tests that need it wait for the setting or for the route's hit
		// count.
		return SpinUntil([&] {
			return !task.labelTypeBusy
				&& !task.sceneTypeBusy
				&& !task.showSizeBusy;
		});
	}

	// Declared before the application, so it is built first and is still there while the
	// application is torn down.
	FakeHttpServer _server;
	TestApplication _application;

};

// Runs in a fresh process (the death-test child), where nothing has made
// the task yet.
TEST_F(LabelListTaskTest, OneTaskStartsOnceTwoHundredMillisecondsAfterTheFirstCall) {
	// The block runs in a child process and passes only if the child exits with code 0. The
	// closing _Exit ends it without running destructors, so the shared pointers reset above it are
	// the only letting go that is tested.
	EXPECT_EXIT({
		ServeStart(_server);
		const auto waits = ScopedWaits(1);
		CHILD_CHECK(Dialog::labelListTask == nullptr);
		auto first = std::shared_ptr<LabelListTask>();
		auto second = std::shared_ptr<LabelListTask>();
		auto a = std::thread([&] { first = LabelListTask::getInstance(); });
		auto b = std::thread([&] { second = LabelListTask::getInstance(); });
		a.join();
		b.join();
		CHILD_CHECK(first && first == second);
		CHILD_CHECK(first == LabelListTask::getInstance());
		CHILD_CHECK(_server.recorded().empty());

		const auto task = QPointer<LabelListTask>(first.get());
		CHILD_CHECK(task->thread() == QCoreApplication::instance()->thread());
		CHILD_CHECK(SpinUntil([&] { return StartHits(_server) == 4; }));
		CHILD_CHECK(waits.count(LabelListTask::kStartDelayMs) == 1);
		CHILD_CHECK(settled(*task));
		CHILD_CHECK(SpinUntil([&] {
			// This is set by the reply to the link request, which the busy flags do not cover.
			return settings().surveyAvailable.current();
		}));
		SpinFor(100);
		CHILD_CHECK(StartHits(_server) == 4);
		for (const auto path : { kTypesPath, kSceneTypesPath, kSizesPath }) {
			// The three catalogue requests share their parameters; the link request is not held to
			// them.
			const auto request = _server.last(path);
			CHILD_CHECK(request->queryItem("adminFlag") == "0");
			// The language travels as the number of its enum value.
			CHILD_CHECK(request->queryItem("languageType")
				== QString::number(int(settings().language())));
			CHILD_CHECK(request->header("Content-Type")
				== "application/x-www-form-urlencoded");
		}
		CHILD_CHECK(task->labelTypes.count(-1) == 1);
		CHILD_CHECK(task->sceneTemplatTypes.size() == 1);
		CHILD_CHECK(task->sceneTemplatSizes.size() == 2);

		// Letting go of every pointer, the holder's included, leaves it.
		first = second = nullptr;
		Dialog::labelListTask = nullptr;
		SpinFor(10);
		CHILD_CHECK(task != nullptr);
		CHILD_CHECK(task->labelTypes.count(-1) == 1);
		std::_Exit(0);
	}, ::testing::ExitedWithCode(0), "");
}

// Each row in a fresh process: a quit request is for good.
TEST(LabelListTaskLeaving, ALeavingApplicationSendsNothing) {
	// Three separate conditions that each have to make isLeaving() true: a quit asked for, a check
	// that reports a quit under way, and no application object at all.
	enum class Leaving {
		QuitRequested,
		QuitStarted,
		NoApplication,
	};
	for (const auto leaving : {
			Leaving::QuitRequested,
			Leaving::QuitStarted,
			Leaving::NoApplication }) {
		// Both the local task and the process-wide one are tried in each child. The local one has
		// its methods called directly, so the refusal must sit in the methods too and not just in
		// the delayed start.
		EXPECT_EXIT({
			auto server = FakeHttpServer();
			server.useAsBaseUrl("/api");
			ServeStart(server);
			auto application = (leaving == Leaving::NoApplication)
				? nullptr
				: std::make_unique<TestApplication>();
			auto task = LabelListTask();
			const auto waits = ScopedWaits(1);
			switch (leaving) {
			case Leaving::QuitRequested:
				// Within the 200 ms before the start sequence.
				(void)LabelListTask::getInstance();
				// Set after getInstance(), so the delayed start is already pending and has to
				// notice the quit when its time comes.
				Global::setQuitingApp();
				break;
			case Leaving::QuitStarted:
				// Set before getInstance(), the other way round from the row above. It needs no
				// restoring, since the child ends here.
				Global::SetQuitStartedCheck([] { return true; });
				(void)LabelListTask::getInstance();
				break;
			case Leaving::NoApplication:
				(void)LabelListTask::getInstance();
				break;
			}
			CHILD_CHECK(LabelListTask::isLeaving());
			task.startSequence();
			task.getLabelTypeList();
			task.getClassInfoTask(-1, 0, LabelListTask::kNotifyTypes);
			task.reqSceneTemplatType();
			task.reqSceneTemplatSize();
			CHILD_CHECK(!task.labelTypeBusy
				&& !task.sceneTypeBusy
				&& !task.showSizeBusy);
			SpinFor(300);
			CHILD_CHECK(server.recorded().empty());
			std::_Exit(0);
		}, ::testing::ExitedWithCode(0), "") << int(leaving);
	}
}

// The requests go out normally and their answers are held until a quit is reported. The busy flags
// must still clear, while the caches, notices and settings stay untouched.
TEST_F(LabelListTaskTest, RepliesArrivingAfterTheQuitChangeNothing) {
	ServeStart(_server);
	for (const auto path : { kTypesPath, kSceneTypesPath, kSizesPath, kLinkPath }) {
		// A usable array with one row, so a cache that stays empty is down to the quit and not to
		// a reply that could not be read.
		auto held = FakeResponse::Reply(Json::array{ TypeRow(1, 1) });
		if (QString(path) == kLinkPath) {
			held = FakeResponse::Reply(Json::object{ { "surveyUrl", kSurvey } });
		}
		// A held reply is kept back until release() is called for its path; the request counts as
		// a hit meanwhile.
		held.hold = true;
		_server.route(path, held);
	}
	const auto recorder = NoticeRecorder();
	auto task = LabelListTask();
	auto types = 0;
	auto lifetime = rpl::lifetime();
	task.labelTypeEvents.events() | rpl::with_next([&](auto&&) {
		++types;
	}, lifetime);
	// Called directly, so the requests do not wait for the start delay.
	task.startSequence();
	ASSERT_TRUE(SpinUntil([&] { return StartHits(_server) >= 4; }));

	// Whatever else is held is let go as well: the process-wide task,
	// made by whoever asked for it first, may start into this server, and
	// a release answers one held request of the path.
	Global::SetQuitStartedCheck([] { return true; });
	// The releases sit inside the condition so that they are repeated on each pass until the three
	// flags are down.
	EXPECT_TRUE(SpinUntil([&] {
		for (const auto path
				: { kTypesPath, kSceneTypesPath, kSizesPath, kLinkPath }) {
			_server.release(path);
		}
		return !task.labelTypeBusy
			&& !task.sceneTypeBusy
			&& !task.showSizeBusy;
	}));
	// The link reply has no busy flag to wait for, so it gets a fixed time to land before its
	// effects are ruled out.
	SpinFor(200);
	// The check is process-wide: the application's own is put back before later tests run.
	Global::SetQuitStartedCheck(&Core::Sandbox::QuitStarted);

	EXPECT_TRUE(task.labelTypes.empty());
	EXPECT_TRUE(task.sceneTemplatTypes.empty());
	EXPECT_TRUE(task.sceneTemplatSizes.empty());
	EXPECT_TRUE(recorder.notices.empty());
	EXPECT_EQ(types, 0);
	EXPECT_FALSE(settings().surveyAvailable.current());
	EXPECT_EQ(settings().surveyUrl.current(), QString());
}

// The industry list is refreshed on a thread of its own while the main
// thread goes on with the settings: the request carries the language the
// main thread had when the refresh began.
TEST_F(LabelListTaskTest, TheIndustryListRefreshSendsTheLanguageItBeganWith) {
	constexpr auto kListPath = "/template/listTemplate";
	auto held = FakeResponse::Reply(Json::object{ { "list", Json::array{} } });
	// Held so that the refresh is still under way when the test looks at the request.
	held.hold = true;
	_server.route(kListPath, held);
	settings().language = Core::Settings::Language::English;
	auto task = LabelListTask();
	(void)task.getCloudTemplate(LabelListTask::kSceneList, QString(), false);
	// Changed as soon as the call returns. If the refresh thread read the setting itself, it could
	// send Chinese instead of English.
	settings().language = Core::Settings::Language::Chinese;
	ASSERT_TRUE(SpinUntil([&] { return _server.hits(kListPath) == 1; }));
	const auto request = _server.last(kListPath);
	ASSERT_NE(request, nullptr);
	auto error = std::string();
	// This request carries its parameters in a JSON body, so the language is looked up there and
	// not in the query.
	const auto body = Json::parse(request->body.toStdString(), error);
	EXPECT_EQ(
		body["languageType"].int_value(),
		int(Core::Settings::Language::English)) << request->body.toStdString();
	settings().language = Core::Settings::Language::English;
	// The task going away waits for its refresh, serving the answer.
	_server.release(kListPath);
}

// A page, a search and the industry list asked for on a worker send the
// language the main thread read, while the main thread changes the
// setting: the settings are the main thread's alone (under the thread
// sanitizer a worker that reads them is reported).
TEST_F(LabelListTaskTest, WorkersSendTheLanguageTheMainThreadRead) {
	constexpr auto kListPath = "/template/listTemplate";
	// One body fits both the page and the industry list: no rows and a total of zero. The search
	// gets a bare array instead.
	const auto empty = Json::object{ { "total", 0 }, { "rows", Json::array{} } };
	_server.route(kPagePath, FakeResponse::Reply(empty));
	_server.route(kSearchPath, FakeResponse::Reply(Json::array{}));
	_server.route(kListPath, FakeResponse::Reply(empty));
	settings().language = Core::Settings::Language::German;
	// The task notes the language as the main thread makes it.
	auto task = LabelListTask();
	const auto german = int(Core::Settings::Language::German);
	struct Case {
		const char *path;
		std::function<void()> call;
	};
	// The page and the search are handed the language by the caller; the industry list takes no
	// such argument and has to use what the task noted when it was made.
	const Case cases[] = {
		{ kPagePath, [&] { task.getLabelListTask(-1, -1, -1, 1, 30, 0, german); } },
		{ kSearchPath, [&] { task.searchLabelTask("AB", 0, german); } },
		{ kListPath, [&] {
			(void)task.getCloudTemplate(LabelListTask::kSceneList, QString(), false);
		} },
	};
	for (const auto &[path, call] : cases) {
		// Relaxed: the worker starts after the change, with nothing the
		// sanitizer could take for a hand-over of the settings.
		auto go = std::atomic<bool>(false);
		auto done = std::atomic<bool>(false);
		// The init-capture copies the function: before C++20 a lambda cannot capture a structured
		// binding directly.
		auto worker = std::thread([&, call = call] {
			while (!go.load(std::memory_order_relaxed)) {
				std::this_thread::yield();
			}
			call();
			done.store(true, std::memory_order_relaxed);
		});
		// Changed before the worker is let go, so a worker that read the setting would send French
		// and fail the comparison with German.
		settings().language = Core::Settings::Language::French;
		go.store(true, std::memory_order_relaxed);
		// The main thread has to keep spinning here, because it serves the request the worker is
		// waiting for.
		EXPECT_TRUE(SpinUntil([&] {
			return done.load(std::memory_order_relaxed);
		})) << path;
		worker.join();
		settings().language = Core::Settings::Language::German;

		const auto request = _server.last(path);
		ASSERT_NE(request, nullptr) << path;
		auto sent = QString();
		// A POST has the language as a JSON number, the others as a query item. If the item is
		// absent, the text stays empty and the comparison below fails.
		if (request->method == "POST") {
			sent = QString::number(request->json()["languageType"].int_value());
		} else {
			for (const auto &[key, value] : request->queryItems()) {
				if (key == "languageType") {
					sent = value;
				}
			}
		}
		EXPECT_EQ(sent, QString::number(german)) << path;
	}
}

TEST_F(LabelListTaskTest, LabelTypesAreAskedForOnceAtATime) {
	auto reply = FakeResponse::Reply(Json::array{ TypeRow(2, 11) });
	// The delay keeps the first request in flight while the second call is made, so the second
	// meets a raised flag.
	reply.delayMs = 100;
	_server.route(kTypesPath, reply);
	auto task = LabelListTask();
	task.getLabelTypeList();
	task.getLabelTypeList();
	// The flag is raised by the call itself, before any reply, which is what turns the second call
	// away.
	EXPECT_TRUE(task.labelTypeBusy);
	ASSERT_TRUE(SpinUntil([&] { return !task.labelTypeBusy; }));
	EXPECT_EQ(_server.hits(kTypesPath), 1);
	// The types for all machines are stored under the key -1; those of one machine go under its
	// own number.
	ASSERT_EQ(task.labelTypes.count(-1), 1u);
	EXPECT_EQ(task.labelTypes[-1].size(), 1u);
	EXPECT_EQ(task.labelTypes[-1][0].typeId, 11);
	EXPECT_EQ(_server.last(kTypesPath)->queryItem("machineType"), QString());

	// A filled cache does not stop a new request; only a raised flag does. The hit count therefore
	// goes from 1 to 2.
	task.getLabelTypeList();
	ASSERT_TRUE(SpinUntil([&] { return !task.labelTypeBusy; }));
	EXPECT_EQ(_server.hits(kTypesPath), 2);

	// Another tag's all-machine result leaves the flag alone.
	task.labelTypeBusy = true;
	// Emptied so that the entry coming back shows that the reply has been handled.
	task.labelTypes.clear();
	task.getClassInfoTask(-1, 0, LabelListTask::kCacheTypesOnly);
	ASSERT_TRUE(SpinUntil([&] { return task.labelTypes.count(-1) == 1; }));
	EXPECT_TRUE(task.labelTypeBusy);
}

// A leaving that begins between the request and its thread sends nothing
// and frees the flag: a busy flag left set keeps the process-wide task
// from ever asking again.
TEST_F(LabelListTaskTest, ALeavingThatBeginsOnTheTypesThreadFreesTheFlag) {
	ServeStart(_server);
	auto task = LabelListTask();
	// Leaving as seen from every thread but the main one.
	static auto askedOffMain = std::atomic<bool>(false);
	// The variable is static so that the lambda below can use it without a capture. A static keeps
	// its value if the test is repeated in one process, hence the reset.
	askedOffMain = false;
	Global::SetQuitStartedCheck([] {
		const auto off = (QThread::currentThread()
			!= QCoreApplication::instance()->thread());
		askedOffMain = askedOffMain || off;
		return off;
	});
	// The main thread is told that no quit is under way, so the request passes the first check and
	// starts its thread; there the answer is the opposite.
	task.getLabelTypeList();
	const auto freed = SpinUntil([&] { return !task.labelTypeBusy; });
	Global::SetQuitStartedCheck(&Core::Sandbox::QuitStarted);
	// Shows that the check was reached off the main thread. Without this, zero hits could also
	// mean that the request was dropped earlier.
	ASSERT_TRUE(askedOffMain);
	ASSERT_TRUE(freed);
	EXPECT_EQ(_server.hits(kTypesPath), 0);

	// With the usual check back in place the same task must be able to ask again, which a flag
	// left raised would prevent.
	task.getLabelTypeList();
	ASSERT_TRUE(SpinUntil([&] { return task.labelTypes.count(-1) == 1; }));
	EXPECT_EQ(_server.hits(kTypesPath), 1);
}

// The types thread posts its reply to the task: a task going away waits
// for that reply instead of leaving the thread a freed object.
TEST_F(LabelListTaskTest, ATaskGoingAwayWaitsForItsTypesThread) {
	auto held = FakeResponse::Reply(Json::array{ TypeRow(2, 11) });
	held.hold = true;
	_server.route(kTypesPath, held);
	auto task = std::make_unique<LabelListTask>();
	task->getLabelTypeList();
	// The hit proves that the thread is waiting for its answer when the task is destroyed.
	ASSERT_TRUE(SpinUntil([&] { return _server.hits(kTypesPath) == 1; }));
	auto released = false;
	// The timer fires on the main thread, so the release happens only if the destructor keeps
	// running events while it waits. A destructor that merely blocked would hang, and one that did
	// not wait would leave the flag false on the next check.
	QTimer::singleShot(50, [&] {
		released = true;
		_server.release(kTypesPath);
	});
	task = nullptr;
	EXPECT_TRUE(released);
	// Without the wait the reply comes after the task: let it land.
	EXPECT_TRUE(SpinUntil([&] { return released; }));
	SpinFor(100);
}

TEST_F(LabelListTaskTest, LabelTypesOfOneMachineArePostedToTheMainThread) {
	_server.route(kTypesPath, FakeResponse::Reply(Json::array{
		TypeRow(2, 21),
		TypeRow(3, 22),
	}));
	auto task = LabelListTask();
	// Holds the machine type, the caller's second argument, the result and the number of types;
	// the result is 0 for success and -1 for failure.
	auto events = std::vector<std::tuple<int, int, int, size_t>>();
	auto onMain = true;
	auto lifetime = rpl::lifetime();
	task.labelTypeEvents.events(
	) | rpl::with_next([&](
			std::tuple<int, int, int, std::vector<Data::Label::Type>> e) {
		onMain = onMain && (QThread::currentThread()
			== QCoreApplication::instance()->thread());
		events.emplace_back(
			std::get<0>(e),
			std::get<1>(e),
			std::get<2>(e),
			std::get<3>(e).size());
	}, lifetime);

	ASSERT_TRUE(RunOnThread([&] {
		task.getClassInfoTask(5, 7, LabelListTask::kNotifyTypes);
	}));
	// The call has returned, but its event is posted to the main thread, so it arrives only once
	// that thread runs its loop.
	ASSERT_TRUE(SpinUntil([&] { return !events.empty(); }));
	EXPECT_TRUE(onMain);
	// Machine 5 and argument 7 come back as given, 0 marks success, and the two rows routed above
	// make the count 2.
	EXPECT_EQ(events.back(), std::make_tuple(5, 7, 0, size_t(2)));
	EXPECT_EQ(_server.last(kTypesPath)->queryItem("machineType"), "5");
	ASSERT_EQ(task.labelTypes.count(5), 1u);

	// Every unusable reply is a failure: the cache keeps its entry.
	const FakeResponse unusable[] = {
		FakeResponse::Ok("not json"),
		FakeResponse::Ok("{\"code\": 200, \"data\": [{\"labelT"),
		FakeResponse::Ok("<html><body>502</body></html>"),
		FakeResponse::Reply(Json::object{ { "rows", Json::array{} } }),
		FakeResponse::Code(500),
		FakeResponse::Drop(),
	};
	for (const auto &reply : unusable) {
		// Emptied for each reply, so the wait below cannot be satisfied by the previous event.
		events.clear();
		_server.route(kTypesPath, reply);
		task.getClassInfoTask(5, 7, LabelListTask::kNotifyTypes);
		ASSERT_TRUE(SpinUntil([&] { return !events.empty(); }));
		EXPECT_EQ(events.back(), std::make_tuple(5, 7, -1, size_t(0)));
		// Still the two types of the first good reply: a failure is announced with an empty list,
		// yet that list does not replace the cached one.
		EXPECT_EQ(task.labelTypes[5].size(), 2u);
	}

	// The all-machine request clears its flag on failure too, so the
	// types can be asked for again.
	task.getLabelTypeList();
	// The route still has the last reply of the loop, the dropped connection, so this request
	// fails as well.
	ASSERT_TRUE(SpinUntil([&] { return !task.labelTypeBusy; }));
	// Uses count() because operator[] would itself insert the entry that is being ruled out.
	EXPECT_EQ(task.labelTypes.count(-1), 0u);
}

TEST_F(LabelListTaskTest, PagesAndSearchesFireOnTheCallingThread) {
	_server.route(kPagePath, FakeResponse::Reply(Json::object{
		{ "total", 41 },
		{ "rows", Json::array{ LabelRow("1", "A"), LabelRow("2", "B") } },
	}));
	// The second argument of 500 must not matter: the search below is still expected to succeed
	// with its one label.
	_server.route(kSearchPath, FakeResponse::Reply(Json::array{
		LabelRow("3", "C"),
	}, 500));
	auto task = LabelListTask();
	// One shape for both kinds of event; a search leaves the page number and total at zero, a page
	// leaves the text empty.
	struct Seen {
		std::thread::id thread;
		bool ok = false;
		int pageNum = 0;
		int total = 0;
		QString text;
		size_t labels = 0;
	};
	// The handlers run on the worker that made the call, while the vector belongs to the main
	// thread's frame, so access is locked.
	auto mutex = std::mutex();
	auto seen = std::vector<Seen>();
	auto lifetime = rpl::lifetime();
	task.labelPageEvents.events() | rpl::with_next([&](auto page) {
		const auto lock = std::lock_guard(mutex);
		seen.push_back({
			std::this_thread::get_id(),
			std::get<0>(page),
			std::get<1>(page),
			std::get<3>(page),
			QString(),
			std::get<4>(page).size(),
		});
	}, lifetime);
	task.labelSearchEvents.events() | rpl::with_next([&](auto search) {
		const auto lock = std::lock_guard(mutex);
		seen.push_back({
			std::this_thread::get_id(),
			std::get<0>(search),
			0,
			0,
			std::get<1>(search),
			std::get<2>(search).size(),
		});
	}, lifetime);

	// The event has arrived, on the calling thread, when the call returns.
	const auto onThread = [&](std::function<void()> call) {
		auto result = std::optional<Seen>();
		auto id = std::thread::id();
		EXPECT_TRUE(RunOnThread([&] {
			id = std::this_thread::get_id();
			call();
			const auto lock = std::lock_guard(mutex);
			// Looked at directly after the call with no wait in between, so an event posted for
			// later would be missed and fail the test.
			if (!seen.empty()) {
				result = seen.back();
			}
			// Cleared so that the next call cannot be credited with this one's event.
			seen.clear();
		}));
		EXPECT_TRUE(result.has_value());
		if (result) {
			EXPECT_EQ(result->thread, id);
		}
		return result.value_or(Seen());
	};
	using Items = std::vector<std::pair<QString, QString>>;
	const auto code = int(settings().language());
	const auto language = QString::number(code);

	const auto any = onThread([&] {
		// Filters that do not apply are left out of the query: the three values of -1 and the
		// scene type 0 produce no items, leaving only four.
		task.getLabelListTask(-1, -1, -1, 1, 30, 0, code);
	});
	EXPECT_TRUE(any.ok);
	EXPECT_EQ(any.pageNum, 1);
	EXPECT_EQ(any.total, 41);
	EXPECT_EQ(any.labels, 2u);
	EXPECT_EQ(_server.last(kPagePath)->queryItems(), (Items{
		{ "adminFlag", "0" },
		{ "languageType", language },
		{ "pageNum", "1" },
		{ "pageSize", "30" },
	}));

	const auto cable = onThread([&] {
		// Here machine 3, paper 1, type 0, page 2, size 30 and scene 10 are all sent. A type id of
		// 0 is a real value, unlike a scene type of 0; only -1 leaves the type out.
		task.getLabelListTask(3, 1, 0, 2, 30, 10, code);
	});
	EXPECT_EQ(cable.pageNum, 2);
	EXPECT_EQ(_server.last(kPagePath)->queryItems(), (Items{
		{ "adminFlag", "0" },
		{ "languageType", language },
		{ "machineType", "3" },
		{ "pageNum", "2" },
		{ "pageSize", "30" },
		{ "paperType", "1" },
		{ "sceneType", "10" },
		{ "typeId", "0" },
	}));
	// One hit for each of the two calls: neither was repeated.
	EXPECT_EQ(_server.hits(kPagePath), 2);

	const auto search = onThread([&] {
		task.searchLabelTask("AB 40", 10, code);
	});
	EXPECT_TRUE(search.ok);
	EXPECT_EQ(search.text, "AB 40");
	EXPECT_EQ(search.labels, 1u);
	EXPECT_EQ(_server.hits(kSearchPath), 1);
	EXPECT_EQ(_server.last(kSearchPath)->queryItems(), (Items{
		{ "labelName", "AB 40" },
		{ "languageType", language },
		{ "sceneType", "10" },
		{ "status", "1" },
	}));

	// Unusable replies arrive as failures.
	_server.route(kPagePath, FakeResponse::Ok("<html>busy</html>"));
	const auto broken = onThread([&] {
		task.getLabelListTask(-1, -1, -1, 4, 30, 0, code);
	});
	EXPECT_FALSE(broken.ok);
	// A failure still names the page that was asked for, so a listener can tell which request
	// failed.
	EXPECT_EQ(broken.pageNum, 4);
	EXPECT_EQ(broken.total, 0);
	EXPECT_EQ(broken.labels, 0u);
	// Valid JSON, but the data is an object where the search expects an array.
	_server.route(kSearchPath, FakeResponse::Ok("{\"data\": {}}"));
	const auto unusable = onThread([&] { task.searchLabelTask("x", 0, code); });
	EXPECT_FALSE(unusable.ok);
	EXPECT_EQ(unusable.text, "x");
	EXPECT_EQ(unusable.labels, 0u);
}

TEST_F(LabelListTaskTest, SearchTextArrivesAsOneValue) {
	_server.route(kSearchPath, FakeResponse::Reply(Json::array{}));
	auto task = LabelListTask();
	// Each text would break a query put together without escaping: an ampersand starts a new item,
	// a hash ends the query, a percent sign begins an escape and a plus may be read as a space.
	// The last two add a four-byte UTF-8 character and a text of 5000 characters.
	const QString texts[] = {
		"a&labelName=b",
		"#1 100%",
		"a+b c",
		QString::fromUtf8("\xF0\x9F\x8F\xB7 label"),
		QString(5000, QChar('w')),
	};
	for (const auto &text : texts) {
		EXPECT_TRUE(RunOnThread([&] { task.searchLabelTask(text, 0, 3); }));
		const auto request = _server.last(kSearchPath);
		ASSERT_NE(request, nullptr);
		// Counting the items catches a split: sent unescaped, the first text would give two
		// labelName items, "a" and "b".
		auto names = 0;
		for (const auto &[key, value] : request->queryItems()) {
			if (key == "labelName") {
				++names;
				EXPECT_EQ(value, text);
			}
		}
		EXPECT_EQ(names, 1) << text.left(20).toStdString();
		if (text.contains('+')) {
			// Checked in the raw query, because a plus sent bare is read as a space by form
			// decoding.
			EXPECT_TRUE(request->query.contains("%2B"));
		}
	}
}

TEST_F(LabelListTaskTest, IndustryCataloguesReplaceTheirListsAndTell) {
	// The first row has no icon and the second no name; both must be kept.
	auto types = FakeResponse::Reply(Json::array{
		Json::object{ { "typeId", 7 }, { "typeName", "Office" } },
		Json::object{ { "typeId", 8 }, { "typeIcon", "https://h/8.png" } },
	}, 401);
	// Long enough for the second call to come while the first is in flight, so only one request is
	// made.
	types.delayMs = 50;
	_server.route(kSceneTypesPath, types);
	_server.route(kSizesPath, FakeResponse::Reply(Json::array{}));
	const auto recorder = NoticeRecorder();
	auto task = LabelListTask();
	// Filled by hand so that the empty reply can be seen to replace something: an empty array is a
	// valid catalogue, not a failure.
	task.sceneTemplatSizes = { { "1", "2", "1*2", 1 } };
	task.reqSceneTemplatType();
	task.reqSceneTemplatType();
	task.reqSceneTemplatSize();
	ASSERT_TRUE(settled(task));
	EXPECT_EQ(_server.hits(kSceneTypesPath), 1);
	ASSERT_EQ(task.sceneTemplatTypes.size(), 2u);
	EXPECT_EQ(task.sceneTemplatTypes[0].typeId, 7);
	EXPECT_EQ(task.sceneTemplatTypes[0].typeName, "Office");
	EXPECT_EQ(task.sceneTemplatTypes[1].typeIcon, "https://h/8.png");
	EXPECT_TRUE(task.sceneTemplatSizes.empty());
	auto codes = recorder.codes();
	// The types reply is delayed and the sizes reply is not, so the order of the two notices is
	// not part of the check.
	std::sort(begin(codes), end(codes));
	EXPECT_EQ(codes, (std::vector<int>{ 4, 5 }));
	EXPECT_TRUE(recorder.onMain);
	EXPECT_EQ(std::get<3>(recorder.notices.front()), QString());

	// Unusable replies only clear the busy flags.
	const FakeResponse unusable[] = {
		FakeResponse::Reply(Json::object{ { "typeId", 1 } }),
		FakeResponse::Ok("garbage"),
		FakeResponse::Ok("{\"data\": [1, 2"),
		FakeResponse::Code(200),
		FakeResponse::Drop(),
		NotFound(),
	};
	// Filled again, since the empty reply above cleared it; one entry must survive all the replies
	// below.
	task.sceneTemplatSizes = { { "1", "2", "1*2", 1 } };
	for (auto reply : unusable) {
		_server.route(kSceneTypesPath, reply);
		_server.route(kSizesPath, reply);
		task.reqSceneTemplatType();
		task.reqSceneTemplatSize();
		ASSERT_TRUE(settled(task));
		EXPECT_EQ(task.sceneTemplatTypes.size(), 2u);
		EXPECT_EQ(task.sceneTemplatSizes.size(), 1u);
	}
	// Still the two notices from the successful replies, so no failure announced itself.
	EXPECT_EQ(recorder.notices.size(), 2u);
}

TEST_F(LabelListTaskTest, ShowSizesFollowTheUnitOfLength) {
	// One text ends in "mm" and the other does not; both must come out without a unit.
	_server.route(kSizesPath, FakeResponse::Reply(Json::array{
		SizeRow("100", "50", "100*50mm"),
		SizeRow("50", "30", "50*30"),
	}));
	auto task = LabelListTask();
	using Unit = Core::Settings::UnitOfLength;
	struct Case {
		Unit unit;
		QString first;
		QString second;
	};
	// In inches 100 mm is 100 / 25.4 = 3.937, shown as 3.94, and likewise 50 gives 1.97 and 30
	// gives 1.18. In millimetres the numbers stay as they are.
	const Case cases[] = {
		{ Unit::Inches, "3.94*1.97", "1.97*1.18" },
		{ Unit::Millimetres, "100*50", "50*30" },
	};
	for (const auto &c : cases) {
		// The list is requested again for each unit, since the text is made when the reply is
		// handled.
		settings().unitOfLength = c.unit;
		task.reqSceneTemplatSize();
		ASSERT_TRUE(settled(task));
		ASSERT_EQ(task.sceneTemplatSizes.size(), 2u);
		EXPECT_EQ(task.sceneTemplatSizes[0].templateSize, c.first);
		EXPECT_EQ(task.sceneTemplatSizes[1].templateSize, c.second);
		// Only the text follows the unit; the sides keep the millimetres that were sent.
		EXPECT_EQ(task.sceneTemplatSizes[0].width, "100");
		EXPECT_EQ(task.sceneTemplatSizes[0].height, "50");
		EXPECT_EQ(task.sceneTemplatSizes[0].status, 1);
	}
}

TEST_F(LabelListTaskTest, SurveyLinkIsStoredAndOffered) {
	// The local name hides the fixture's method, hence the explicit this.
	auto &settings = this->settings();
	const auto path = _application.settingsPath();
	auto task = LabelListTask();
	const auto answer = [&](FakeResponse reply) {
		// Waits for a hit beyond the earlier count, since the route has been used by the previous
		// answers.
		const auto before = _server.hits(kLinkPath);
		_server.route(kLinkPath, reply);
		task.reqResearchData();
		EXPECT_TRUE(SpinUntil([&] { return _server.hits(kLinkPath) > before; }));
		// The reply is handled on the main thread right after it arrives.
		SpinFor(100);
	};
	// Takes any JSON value, so that a number can be sent where text is expected.
	const auto link = [](const Json &value) {
		return FakeResponse::Reply(Json::object{ { "surveyUrl", value } });
	};

	// A new link clears both closed marks and is written before the
	// survey counts as available.
	settings.surveyUrl = "https://survey.example/old";
	settings.surveyClosedOnHome = true;
	settings.surveyClosedInEditor = true;
	auto savedWhenAvailable = std::optional<QString>();
	auto lifetime = rpl::lifetime();
	// The saved file is read inside the handler, at the moment the flag turns true. Reading it
	// after the call would not show which of the two came first.
	settings.surveyAvailable.changes() | rpl::with_next([&](bool available) {
		if (available && !savedWhenAvailable) {
			const auto saved = _application.readSavedSettings();
			savedWhenAvailable = saved->surveyUrl.current();
			EXPECT_FALSE(saved->surveyClosedOnHome.current());
			EXPECT_FALSE(saved->surveyClosedInEditor.current());
		}
	}, lifetime);
	const auto recorder = NoticeRecorder();
	// Three prints are needed before the survey is offered; five is past that.
	settings.printCount = 5;
	answer(link(kSurvey));
	// The optional stays empty if the flag never turned true, so this covers that case too.
	EXPECT_EQ(savedWhenAvailable, QString(kSurvey));
	EXPECT_TRUE(settings.surveyAvailable.current());
	EXPECT_EQ(settings.surveyUrl.current(), kSurvey);
	EXPECT_EQ(recorder.codes(), std::vector<int>{ 6 });

	// The same link again writes nothing and offers it again.
	(void)_application.readSavedSettings();
	// With the file gone, a write for an unchanged link would show by the file coming back.
	ASSERT_TRUE(QFile::remove(path));
	settings.surveyAvailable = false;
	answer(link(kSurvey));
	EXPECT_TRUE(settings.surveyAvailable.current());
	(void)_application.readSavedSettings();
	EXPECT_FALSE(QFile::exists(path));
	EXPECT_EQ(recorder.codes(), (std::vector<int>{ 6, 6 }));

	// Closed on the home page, or fewer than three prints: not offered.
	settings.surveyClosedOnHome = true;
	answer(link(kSurvey));
	// The mark is lifted before the print count drops to 2, so each condition has to hold back the
	// offer by itself.
	settings.surveyClosedOnHome = false;
	settings.printCount = 2;
	answer(link(kSurvey));
	EXPECT_EQ(recorder.codes().size(), 2u);

	// No usable link: not available, the stored link stays.
	struct Case {
		const char *name;
		FakeResponse reply;
		bool available;
	};
	// Two outcomes are told apart. An object without a usable link, or a network failure, turns
	// the flag off; a reply with no object to look in leaves it as it was.
	const Case cases[] = {
		{ "empty", link(""), false },
		{ "number", link(42), false },
		{ "no key", FakeResponse::Reply(Json::object{ { "x", 1 } }), false },
		{ "network", FakeResponse::Drop(), false },
		{ "data no object", FakeResponse::Reply(Json::array{}), true },
		{ "not json", FakeResponse::Ok("<html>"), true },
	};
	for (const auto &c : cases) {
		// Raised before each reply, so a flag that is true afterwards means it was left alone.
		settings.surveyAvailable = true;
		answer(c.reply);
		EXPECT_EQ(settings.surveyAvailable.current(), c.available) << c.name;
		EXPECT_EQ(settings.surveyUrl.current(), kSurvey) << c.name;
	}

	// Any text is stored as it is; opening it is the banners' business.
	const auto odd = {
		QString("ftp://survey.example/s"),
		"https://survey.example/?q=" + QString(10 * 1024, QChar('q')),
	};
	for (const auto &text : odd) {
		answer(link(text.toStdString()));
		EXPECT_EQ(settings.surveyUrl.current(), text);
		// The long text has to come back whole from the saved file, not just from memory.
		EXPECT_EQ(_application.readSavedSettings()->surveyUrl.current(), text);
	}
}

// The real program window: its task fills the catalogues at start.
class LabelListTaskRoad : public EditorWindowSuite {
protected:
	void SetUp() override {
		// Routed before the base class opens the window, because the start requests may follow
		// from that.
		ServeStart(_server);
		// Noted before the window exists, since opening it may make the task; afterwards the
		// question could no longer be answered.
		_fresh = (Dialog::labelListTask == nullptr);
		EditorWindowSuite::SetUp();
	}

	bool _fresh = false;

};

TEST_F(LabelListTaskRoad, StartFillsTheCataloguesTheSurveyLinkAndThePictures) {
	const auto task = LabelListTask::getInstance();
	if (!_fresh) {
		// Another test of this process made the task and started it.
		task->startSequence();
	}
	ASSERT_TRUE(SpinUntil([&] {
		return task->labelTypesLoaded()
			&& (task->sceneTemplatTypes.size() == 1)
			&& (task->sceneTemplatSizes.size() == 2);
	}));
	// Waited for separately, because the link reply can arrive after the catalogues.
	ASSERT_TRUE(SpinUntil([&] {
		return Global::settings().surveyAvailable.current();
	}));
	const auto &types = task->labelTypes[-1];
	ASSERT_EQ(types.size(), 2u);
	EXPECT_EQ(types[0].typeId, 11);
	EXPECT_EQ(types[1].labelType, 3);
	EXPECT_EQ(task->sceneTemplatTypes[0].typeName, "Office");
	// The expected text depends on the unit in the settings: 50 by 30 mm is 1.97 by 1.18 inches.
	const auto mm = Core::IsUnitsOfLengthMM(Global::settings());
	EXPECT_EQ(
		task->sceneTemplatSizes[0].templateSize,
		mm ? "50*30" : "1.97*1.18");
	EXPECT_EQ(_application.readSavedSettings()->surveyUrl.current(), kSurvey);

	// The industry size picker lists them after "All".
	auto host = QWidget();
	auto picker = CustomIndustryTemplateSize(&host, nullptr);
	picker.initData();
	// The two routed sizes plus the "All" entry.
	EXPECT_EQ(picker.items().size(), 3);

	// A printer-model picture of the catalogue lands in the printer
	// folder.
	auto png = QByteArray();
	{
		// The picture is made in memory and has to be a real PNG, because the saved copy is loaded
		// as an image at the end.
		auto image = QImage(16, 16, QImage::Format_ARGB32);
		image.fill(Qt::darkCyan);
		auto buffer = QBuffer(&png);
		buffer.open(QIODevice::WriteOnly);
		image.save(&buffer, "PNG");
	}
	_server.route("/pictures/model.png", FakeResponse::Ok(png));
	_server.route("/machineType/listMachineType", FakeResponse::Reply(
		Json::array{
			Json::object{
				{ "typeId", 31 },
				{ "typeName", "Model" },
				{ "imageUrl", _server.url("/pictures/model.png").toStdString() },
			},
		}));
	auto listed = false;
	Data::Manager::instance()->machineType().reqMachineTypeList([&](
			bool ok,
			auto&&) {
		listed = ok;
	});
	// The file keeps the last part of its address as its name. Nothing is put between folder and
	// name, so the folder setting has to end with a separator.
	const auto path = Global::settings().printerFolder.current() + "model.png";
	// Waits for the download to be over as well as for the file to exist, so that a half-written
	// picture is not read.
	ASSERT_TRUE(SpinUntil([&] {
		return listed && QFile::exists(path) && !task->downloadRunning;
	}));
	EXPECT_FALSE(QImage(path).isNull());
	EXPECT_EQ(_server.hits("/pictures/model.png"), 1);
}

TEST(LabelCompartRule, NamesOfOneStockMatchEitherWayRound) {
	// The full-width brackets, U+FF08 and U+FF09, which the table mixes with the ASCII ones.
	const auto fullOpen = QString(QChar(0xFF08));
	const auto fullClose = QString(QChar(0xFF09));
	struct Case {
		QString first;
		QString second;
		bool same;
	};
	// Text after the last slash does not count, so A/B/C matches A/B/D but not A/C/C. A number in
	// closing brackets is ignored, as with (100) and (200), while words there count: (red) and
	// (blue) differ. Nothing but a bracketed number is not enough to match, as with (12) and (34).
	// An empty name matches another empty one, or one that begins with the slash, but not "label".
	const Case cases[] = {
		{ "abc", "ABCD", true },
		{ "AB40x30" + fullOpen + "100" + fullClose, "AB40x30(200)", true },
		{ "AB40x30(red)", "AB40x30(blue)", false },
		{ "AB40x30(red)X", "AB40x30(red)Y", true },
		{ "AB40x30/white", "AB40x30/black", true },
		{ "A/B/C", "A/B/D", true },
		{ "A/B/C", "A/C/C", false },
		{ "AB(", "AB)", false },
		{ "AB)(", "AB)", true },
		{ "AB)(", "AB)x", false },
		{ "AB)(1", "AB)(", true },
		{ "AB()", "AB(7)", true },
		{ "(12)", "(34)", false },
		{ "", "label", false },
		{ "", "/x", true },
		{ "/a", "/b", true },
		{ "", "", true },
		{ "AB" + fullOpen + "1", "AB(1", true },
		{ "AB" + fullOpen + "1", "AB(2", true },
		{ "Xy(1)", "xY(2)", false },
		{ "AB(12a)", "AB(12b)", false },
		{ "AB(" + QString::fromUtf8("\xD9\xA3") + ")", "AB(3)", false },
		{ "AB40x30(100)", "AB40x30", true },
		{ "40x30(100)", "30x40(100)", false },
	};
	for (const auto &c : cases) {
		EXPECT_EQ(LabelListTask::labelCompartRule(c.first, c.second), c.same)
			<< c.first.toStdString() << " | " << c.second.toStdString();
		// Each row is written one way only; the swapped call shows that the answer does not depend
		// on which name comes first.
		EXPECT_EQ(LabelListTask::labelCompartRule(c.second, c.first), c.same)
			<< c.second.toStdString() << " | " << c.first.toStdString();
	}
}

} // namespace
