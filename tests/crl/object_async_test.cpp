#include "crl/crl_object_async.h"

#include "wait_for.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <thread>
#include <vector>

namespace {

struct Journal {
	std::atomic<bool> constructedWithWeak = false;
	std::atomic<std::thread::id> constructedOn;
	std::atomic<std::thread::id> destroyedOn;
	std::atomic<pid_t> destroyedOnTid = 0;
	std::atomic<bool> destroyed = false;
	std::vector<int> calls; // touched by object tasks only
};

template <typename Policy>
class Subject final {
public:
	using Weak = crl::details::weak_async<Subject, Policy>;

	Subject(Weak weak, Journal *journal, int base)
	: _weak(std::move(weak))
	, _journal(journal)
	, _base(base) {
		_journal->constructedWithWeak = true;
		_journal->constructedOn = std::this_thread::get_id();
	}
	~Subject() {
		_journal->destroyedOn = std::this_thread::get_id();
		_journal->destroyedOnTid = pid_t(syscall(SYS_gettid));
		_journal->destroyed = true;
	}

	void call(int value) {
		_journal->calls.push_back(_base + value);
	}
	// Posts to itself through its own weak handle.
	void callLater(int value) {
		_weak.with([=](Subject &that) { that.call(value); });
	}

private:
	Weak _weak;
	Journal *_journal = nullptr;
	int _base = 0;

};

// Without a weak handle in its constructor.
struct Plain {
	explicit Plain(int value) : value(value) {
	}
	int value = 0;
};

template <typename Policy>
class ObjectAsync : public ::testing::Test {
};

using Policies = ::testing::Types<
	crl::details::queue_policy,
	crl::details::thread_policy>;
TYPED_TEST_SUITE(ObjectAsync, Policies);

template <typename Object>
void Flush(Object &object) {
	auto done = std::promise<void>();
	object.with([&](auto&) { done.set_value(); });
	done.get_future().wait();
}

} // namespace

TYPED_TEST(ObjectAsync, ConstructsUsesAndDestroysOnItsOwnThreadInOrder) {
	using Object = crl::details::object_async<Subject<TypeParam>, TypeParam>;

	auto journal = Journal();
	{
		auto object = Object(&journal, 100);
		for (auto i = 0; i != 50; ++i) {
			object.with([=](Subject<TypeParam> &that) { that.call(i); });
			if (i == 25) {
				object.with([](Subject<TypeParam> &that) { that.callLater(1000); });
			}
		}
		Flush(object);
		EXPECT_TRUE(journal.constructedWithWeak);
		EXPECT_NE(journal.constructedOn.load(), std::this_thread::get_id());
	}
	ASSERT_TRUE(Tests::WaitFor([&] { return journal.destroyed.load(); }));
	EXPECT_EQ(journal.destroyedOn.load(), journal.constructedOn.load());

	auto expected = std::vector<int>();
	for (auto i = 0; i != 50; ++i) {
		expected.push_back(100 + i);
	}
	// Posted from inside task 25, so behind task 25; the tasks this thread
	// posts meanwhile may come before or after it.
	auto calls = journal.calls;
	const auto later = std::find(calls.begin(), calls.end(), 1100);
	ASSERT_NE(later, calls.end());
	const auto task25 = std::find(calls.begin(), calls.end(), 125);
	EXPECT_LT(task25, later);
	calls.erase(later);
	EXPECT_EQ(calls, expected);
}

TYPED_TEST(ObjectAsync, ObjectWithoutWeakConstructorTakesPlainArguments) {
	using Object = crl::details::object_async<Plain, TypeParam>;
	auto object = Object(42);
	auto value = std::promise<int>();
	object.with([&](Plain &that) { value.set_value(that.value); });
	EXPECT_EQ(value.get_future().get(), 42);
}

TYPED_TEST(ObjectAsync, WeakHandleDropsTasksOnceTheObjectIsGone) {
	using Object = crl::details::object_async<Subject<TypeParam>, TypeParam>;

	auto journal = Journal();
	auto object = std::make_unique<Object>(&journal, 0);
	const auto weak = object->weak();
	const auto runner = weak.runner();

	auto ranBefore = std::promise<void>();
	runner([&] { ranBefore.set_value(); });
	ranBefore.get_future().wait();

	// Posted through the weak handle after the destruction was queued.
	auto gate = std::promise<void>();
	object->with([opened = gate.get_future()](auto&) { opened.wait(); });
	object = nullptr;
	auto ranAfter = std::atomic<bool>(false);
	weak.with([&](auto&) { ranAfter = true; });
	runner([&] { ranAfter = true; });
	gate.set_value();

	ASSERT_TRUE(Tests::WaitFor([&] { return journal.destroyed.load(); }));

	// Once the data is released, nothing is even posted.
	weak.with([&](auto&) { ranAfter = true; });
	runner([&] { ranAfter = true; });
	Tests::SpinEventLoop(20);
	EXPECT_FALSE(ranAfter);
}

TEST(ObjectOnThread, WorkerEndsAfterDestroyingTheObject) {
	auto journal = Journal();
	{
		auto object = crl::object_on_thread<Subject<crl::details::thread_policy>>(
			&journal,
			0);
		Flush(object);
	}
	ASSERT_TRUE(Tests::WaitFor([&] { return journal.destroyed.load(); }));
	const auto tid = journal.destroyedOnTid.load();
	EXPECT_NE(tid, pid_t(syscall(SYS_gettid)));

	// The worker thread leaves the process right after.
	const auto task = QString("/proc/self/task/%1").arg(tid);
	EXPECT_TRUE(Tests::WaitFor([&] { return !QFileInfo::exists(task); }));
}

// Weak posts race the release of the owner, whose data may go on the
// worker thread while a poster is still inside its post. Every post is
// freed, run or dropped (sanitizer runs also catch a freed worker touched).
TYPED_TEST(ObjectAsync, WeakPostsRacingTheOwnersReleaseAreFreed) {
	using Object = crl::details::object_async<Plain, TypeParam>;
	constexpr auto kObjects = 200;
	const auto token = std::make_shared<int>(0);
	for (auto i = 0; i != kObjects; ++i) {
		auto object = std::make_unique<Object>(i);
		auto poster = std::thread([&, weak = object->weak()] {
			weak.with([copy = token](Plain&) {});
			weak.runner()([copy = token] {});
		});
		object = nullptr;
		poster.join();
	}
	EXPECT_TRUE(Tests::WaitFor([&] { return token.use_count() == 1; }));
}
