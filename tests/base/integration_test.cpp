#include "base/debug_log.h"
#include "base/integration.h"
#include "support/test_integration.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Keeps what it is told in a member, which an ended object no longer has.
class KeepingIntegration final : public base::Integration {
public:
	~KeepingIntegration() override {
		retire();
	}

	void enterFromEventLoop(FnMut<void()> &&method) override {
		method();
	}
	bool logSkipDebug() override {
		return false;
	}
	void logMessageDebug(const QString &message) override {
		_lines.push_back(message);
	}
	void logMessage(const QString &message) override {
		_lines.push_back(message);
	}

private:
	std::vector<QString> _lines;

};

} // namespace

// A thread keeps logging while integrations are made, set and ended on
// the main thread, with nothing else between them: a call never meets a
// half-made or ended one, and a line logged with none is dropped.
TEST(IntegrationTest, EndsWhileAnotherThreadLogs) {
	auto started = std::atomic<bool>(false);
	auto stop = std::atomic<bool>(false);
	auto logger = std::thread([&] {
		while (!stop) {
			base::LogWriteMain("line");
			if (!base::LogSkipDebug()) {
				DEBUG_LOG(("debug line"));
			}
			started = true;
		}
	});
	while (!started) {
		std::this_thread::yield();
	}
	for (auto i = 0; i != 200; ++i) {
		auto integration = std::make_unique<KeepingIntegration>();
		base::Integration::Set(integration.get());
		std::this_thread::yield();
	}
	EXPECT_FALSE(base::Integration::Exists());
	stop = true;
	logger.join();

	base::Integration::Set(&Tests::Log());
}
