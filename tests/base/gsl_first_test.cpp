// GSL is read before anything of ours in this file on purpose: its
// contract checks must still report through our assertion.
#include <gsl/pointers>

#include "support/test_integration.h"

#include <gtest/gtest.h>

namespace {

// Only this file makes not_null of this type, so no other file's body of
// the template can stand in for the one compiled here.
struct OnlyHere {
	int value = 0;
};

} // namespace

TEST(GslReadFirstDeathTest, NullNotNullReportsThroughOurAssertion) {
	const auto run = [] {
		OnlyHere *pointer = nullptr;
		const auto checked = gsl::not_null<OnlyHere*>(pointer);
		(void)checked;
	};
	EXPECT_EXIT(
		run(),
		::testing::KilledBySignal(SIGSEGV),
		"Assertion Failed! \"ptr_ != nullptr\" pointers:[0-9]+");
}
