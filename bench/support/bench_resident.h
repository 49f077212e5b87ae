#pragma once

#include <QtCore/QFile>

#include <unistd.h>

namespace Bench {

// The process's resident memory (VmRSS) in MiB.
[[nodiscard]] inline double ResidentMegabytes() {
	auto file = QFile("/proc/self/statm");
	if (!file.open(QIODevice::ReadOnly)) {
		return 0.;
	}
	const auto fields = file.readAll().split(' ');
	return (fields.size() > 1)
		? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / 1048576.
		: 0.;
}

} // namespace Bench
