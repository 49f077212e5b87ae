#include "base/assertion.h"
#include "base/debug_log.h"
#include "base/integration.h"

#include "support/test_integration.h"

#include <gtest/gtest.h>

// Read after our assertion header on purpose: its checks must stay ours.
#include <gsl/pointers>

#include <cstdlib>
#include <cstring>

namespace {

const char *Basename(const char *path) {
	return base::assertion::extract_basename(path, std::strlen(path) + 1);
}

} // namespace

TEST(Assertion, ExtractBasenameSplitsAtBothSeparators) {
	EXPECT_STREQ(Basename("a/b/file.cpp"), "file.cpp");
	EXPECT_STREQ(Basename("C:\\src\\file.cpp"), "file.cpp");
	EXPECT_STREQ(Basename("a\\b/c\\file.cpp"), "file.cpp");
	EXPECT_STREQ(Basename("file.cpp"), "file.cpp");
	EXPECT_STREQ(Basename("dir/"), "");
}

TEST(Assertion, ExtractBasenameStaysWithinTheGivenLength) {
	const char path[] = "abc/def/ghi";
	// Only "abc/def" is inside the first 8 bytes.
	EXPECT_STREQ(base::assertion::extract_basename(path, 8), "def/ghi");
}

TEST(AssertionDeathTest, FailedConditionIsLoggedAndKillsBySegv) {
	const auto fail = [] {
		const auto value = 3;
		Assert(value == 4);
	};
	EXPECT_EXIT(
		fail(),
		::testing::KilledBySignal(SIGSEGV),
		"Assertion Failed! \"value == 4\" assertion_test\\.cpp:[0-9]+");
}

TEST(AssertionDeathTest, UnexpectedIsLoggedWithoutQuotes) {
	const auto fail = [] {
		Unexpected("State that never occurs.");
	};
	EXPECT_EXIT(
		fail(),
		::testing::KilledBySignal(SIGSEGV),
		"Assertion Failed! Unexpected: State that never occurs\\. "
		"assertion_test\\.cpp:[0-9]+");
}

TEST(AssertionDeathTest, GslReadLaterStillReportsThroughOurs) {
	const auto expects = [] {
		const auto value = 3;
		Expects(value == 4);
	};
	EXPECT_EXIT(
		expects(),
		::testing::KilledBySignal(SIGSEGV),
		"Assertion Failed! \"value == 4\" assertion_test\\.cpp:[0-9]+");

	const auto notNull = [] {
		int *pointer = nullptr;
		const auto checked = gsl::not_null<int*>(pointer);
		(void)checked;
	};
	EXPECT_EXIT(
		notNull(),
		::testing::KilledBySignal(SIGSEGV),
		"Assertion Failed! \"ptr_ != nullptr\"");
}

TEST(AssertionDeathTest, WithoutIntegrationLogsAreDropped) {
	// In a child process, so the shared integration stays for the others.
	const auto run = [] {
		base::Integration::Set(nullptr);
		base::LogWriteMain("dropped");
		base::assertion::log("\"dropped\"", "file.cpp", 1);
		std::_Exit(base::LogSkipDebug() ? 3 : 4);
	};
	EXPECT_EXIT(run(), ::testing::ExitedWithCode(3), "");
}

TEST(Assertion, LogWritesConditionFileAndLine) {
	Tests::Log().clear();
	base::assertion::log("\"x != nullptr\"", "file.cpp", 42);
	base::assertion::log("Unexpected: Packed resources not found.", "res.cpp", 7);
	const auto lines = Tests::Log().mainLines();
	ASSERT_EQ(lines.size(), 2);
	EXPECT_EQ(lines[0], "Assertion Failed! \"x != nullptr\" file.cpp:42");
	EXPECT_EQ(lines[1], "Assertion Failed! Unexpected: Packed resources not found. res.cpp:7");
}

TEST(DebugLog, DebugLinesFormatTextFileAndLine) {
	Tests::Log().clear();
	Tests::Log().setSkipDebug(false);
	base::LogWriteDebug("hello", "file.cpp", 19);
	Tests::Log().setSkipDebug(true);
	const auto lines = Tests::Log().debugLines();
	ASSERT_EQ(lines.size(), 1);
	EXPECT_EQ(lines[0], "hello (file.cpp : 19)");
}

TEST(DebugLogDeathTest, DebugLineWhileSkippingFails) {
	const auto run = [] {
		base::LogWriteDebug("hello", "file.cpp", 19);
	};
	EXPECT_EXIT(
		run(),
		::testing::KilledBySignal(SIGSEGV),
		"Assertion Failed! \"!LogSkipDebug\\(\\)\" debug_log\\.cpp:[0-9]+");
}
