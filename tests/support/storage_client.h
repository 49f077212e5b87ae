#pragma once

#include "Storage/alibaba_oss.h"
#include "support/fake_http_server.h"

#include <atomic>
#include <memory>
#include <thread>

namespace Tests {

// The process's one object-storage client, pointed at the fake server
// that the base address names now: the first call makes it, every call
// fetches fresh credentials (and with them the endpoint). The requests
// block their thread, so they run on a worker while the main thread
// serves the fake server.
inline std::shared_ptr<Storage::alibabaOss> UseStorageClient() {
	auto result = std::shared_ptr<Storage::alibabaOss>();
	auto done = std::atomic<bool>(false);
	auto worker = std::thread([&] {
		result = Storage::alibabaOss::getInstance();
		result->resetClient();
		done = true;
	});
	SpinUntil([&] { return done.load(); }, 60000);
	worker.join();
	return result;
}

} // namespace Tests
