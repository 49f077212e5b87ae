/*
 * Reads the peak from Linux's /proc and estimates the sanitizer's share of it.
 */
#include "support/peak_memory.h"

#include "support/address_sanitizer.h"

#include <QtCore/QFile>

namespace Tests {

long long PeakResidentKb(bool reset) {
	if (reset) {
		auto clear = QFile("/proc/self/clear_refs");
		if (clear.open(QIODevice::WriteOnly)) {
			clear.write("5");
		}
	}
	auto status = QFile("/proc/self/status");
	if (!status.open(QIODevice::ReadOnly)) {
		return -1;
	}
	for (const auto &line : status.readAll().split('\n')) {
		if (line.startsWith("VmHWM:")) {
			// "VmHWM: 5120 kB" gives 5120: the prefix has six characters.
			return line.mid(6).trimmed().split(' ').front().toLongLong();
		}
	}
	return -1;
}

long long AllocatorSlackKb([[maybe_unused]] long long usedKb) {
#ifdef TAVRIO_TEST_ASAN
	// For 8192 kB used: 262144 + 1024 = 263168 kB.
	return 256 * 1024 + usedKb / 8;
#else
	return 0;
#endif
}

} // namespace Tests
