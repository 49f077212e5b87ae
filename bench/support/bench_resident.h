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

// Sets the process's peak resident memory back to its current value, so
// that PeakResidentMegabytes() tells the peak from here on; false when the
// kernel does not allow it.
inline bool ResetPeakResident() {
	auto file = QFile("/proc/self/clear_refs");
	return file.open(QIODevice::WriteOnly) && (file.write("5") == 1);
}

// The process's peak resident memory (VmHWM) in MiB, 0 when unknown.
[[nodiscard]] inline double PeakResidentMegabytes() {
	auto file = QFile("/proc/self/status");
	if (!file.open(QIODevice::ReadOnly)) {
		return 0.;
	}
	for (const auto &line : file.readAll().split('\n')) {
		if (line.startsWith("VmHWM:")) {
			// "VmHWM:	  123456 kB"
			return line.mid(6).trimmed().split(' ').front().toDouble()
				/ 1024.;
		}
	}
	return 0.;
}

} // namespace Bench
