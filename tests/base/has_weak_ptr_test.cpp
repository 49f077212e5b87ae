/*
 * Checks that weak pointers turn null when their object is destroyed, and that objects and
 * pointers may end in either order. Each case takes pointers from a heap object, ends one side and
 * reads the other; the last does so after several threads race to make the first pointer.
 */
#include "base/has_weak_ptr.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace {

class Base {
public:
	virtual ~Base() = default;
	int base = 1;
};

// Base comes first, so the has_weak_ptr part may sit at another address than the object; get()
// must still give the Guarded pointer.
class Guarded : public Base, public base::has_weak_ptr {
public:
	int value = 7;
};

} // namespace

TEST(HasWeakPtr, ReadsNullOnceTheObjectIsDestroyed) {
	auto object = std::make_unique<Guarded>();
	const auto weak = base::make_weak(object.get());
	auto copy = weak;
	auto moved = base::weak_ptr<Guarded>(copy);
	const auto constant = base::weak_ptr<const Guarded>(weak);

	ASSERT_EQ(weak.get(), object.get());
	EXPECT_EQ(moved->value, 7);
	EXPECT_EQ(constant.get(), object.get());
	EXPECT_FALSE(weak.empty());

	object = nullptr;
	EXPECT_EQ(weak.get(), nullptr);
	EXPECT_EQ(copy.get(), nullptr);
	EXPECT_EQ(moved.get(), nullptr);
	EXPECT_EQ(constant.get(), nullptr);
	EXPECT_TRUE(weak == nullptr);
	EXPECT_FALSE(weak);
	// Null but not empty: empty() holds for a pointer never bound, not for one whose object has
	// ended.
	EXPECT_FALSE(weak.empty());
}

TEST(HasWeakPtr, PointersOutliveTheirObjectAndObjectsOutliveTheirPointers) {
	auto object = std::make_unique<Guarded>();
	{
		auto weak = base::make_weak(object.get());
		EXPECT_TRUE(weak);
	}
	auto later = base::make_weak(object.get());
	EXPECT_EQ(later.get(), object.get());

	auto reassigned = base::weak_ptr<Guarded>();
	EXPECT_TRUE(reassigned.empty());
	reassigned = later;
	later = nullptr;
	EXPECT_TRUE(later.null());
	EXPECT_EQ(reassigned.get(), object.get());
	object = nullptr;
	EXPECT_TRUE(reassigned.null());
}

TEST(HasWeakPtr, CopiedObjectsKeepTheirOwnAnchor) {
	auto first = std::make_unique<Guarded>();
	const auto weak = base::make_weak(first.get());
	// A copy that shared the first object's record would read as null once the first is destroyed.
	auto second = std::make_unique<Guarded>(*first);
	const auto other = base::make_weak(second.get());
	EXPECT_EQ(other.get(), second.get());

	first = nullptr;
	EXPECT_TRUE(weak.null());
	EXPECT_EQ(other.get(), second.get());
}

TEST(HasWeakPtr, FirstUseFromManyThreadsSharesOneRecord) {
	auto object = std::make_unique<Guarded>();
	constexpr auto kThreads = 8;
	// Sized up front, so each thread writes an element of its own and needs no lock.
	auto pointers = std::vector<base::weak_ptr<Guarded>>(kThreads);
	auto threads = std::vector<std::thread>();
	for (auto i = 0; i != kThreads; ++i) {
		threads.emplace_back([&, i] {
			pointers[i] = base::make_weak(object.get());
		});
	}
	for (auto &thread : threads) {
		thread.join();
	}
	for (const auto &pointer : pointers) {
		EXPECT_EQ(pointer.get(), object.get());
	}
	object = nullptr;
	for (const auto &pointer : pointers) {
		EXPECT_TRUE(pointer.null());
	}
}
