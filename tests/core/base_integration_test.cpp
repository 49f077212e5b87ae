#include "application/base_integration.h"

#include "support/test_integration.h"

#include <gtest/gtest.h>

TEST(BaseIntegrationTest, RunsEventLoopEntriesAndWantsDebugLinesBeforeLogsStart) {
	{
		Core::BaseIntegration integration;
		base::Integration::Set(&Tests::Log());

		auto ran = 0;
		integration.enterFromEventLoop([&] { ++ran; });
		EXPECT_EQ(ran, 1);

		// No log file is open in this process, so debug lines are wanted:
		// they are held until the logs start.
		EXPECT_FALSE(integration.logSkipDebug());
	}
	EXPECT_TRUE(base::Integration::Exists());
	EXPECT_EQ(&base::Integration::Instance(), &Tests::Log());
}
