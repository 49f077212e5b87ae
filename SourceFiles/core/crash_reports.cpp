#include "core/crash_reports.h"

#include "base/debug_log.h"
#include "core/settings.h"
#include "core/version.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <map>

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

namespace Core::LocalCrashReports {
namespace {

constexpr auto kSnapshotSize = std::size_t(49152);
constexpr auto kDumpsDirSize = std::size_t(1024);
constexpr auto kPathSize = std::size_t(1100);
constexpr auto kReasonSize = std::size_t(128);
constexpr auto kReportSize = std::size_t(65536);
constexpr auto kMaxFrames = 64;
constexpr auto kMaxSignal = 31;

// The handler's own buffers take some 70 KB, the symbolising a few more.
constexpr auto kAlternateStackSize = std::size_t(256 * 1024);

constexpr int kHandledSignals[] = { SIGABRT, SIGSEGV, SIGILL, SIGFPE, SIGBUS };

std::atomic<bool> Started = false;
std::atomic<bool> Finished = false;
std::atomic<bool> Marked = false;
QString LaunchedText;

QMutex AnnotationsMutex;
std::map<std::string, std::string> Annotations;

// The handler cannot take the mutex, so the snapshot is rebuilt into the
// buffer it does not read and then published by switching the index.
char AnnotationsSnapshot[2][kSnapshotSize] = { { 0 }, { 0 } };
std::atomic<int> AnnotationsSnapshotIndex = 0;

char DumpsDirUtf8[kDumpsDirSize] = { 0 };
bool DumpsDirComplete = false;
bool PreviousLaunchUncleanValue = false;
struct sigaction PreviousActions[kMaxSignal + 1];
std::atomic<bool> HandlingSignal = false;
std::atomic<std::uint32_t> CrashFileSequence = 0;

QString dumpsDir() {
	return gWorkingDir + "tdata/dumps/";
}

QString workingPath() {
	return gWorkingDir + "tdata/working";
}

// Appends at most the room left, keeping the buffer zero-terminated.
// Returns the new used length. Safe inside a signal handler.
std::size_t AppendCut(
		char *buffer,
		std::size_t size,
		std::size_t used,
		const char *text,
		std::size_t length) {
	if (used + 1 >= size) {
		return used;
	}
	const auto room = size - 1 - used;
	const auto count = (length < room) ? length : room;
	std::memcpy(buffer + used, text, count);
	used += count;
	buffer[used] = '\0';
	return used;
}

std::size_t AppendCut(
		char *buffer,
		std::size_t size,
		std::size_t used,
		const char *text) {
	return AppendCut(buffer, size, used, text, std::strlen(text));
}

// Decimal text of a non-negative or negative number, without the C
// library's formatting, which is not safe inside a signal handler.
std::size_t AppendNumber(
		char *buffer,
		std::size_t size,
		std::size_t used,
		long long value) {
	char digits[24];
	auto length = std::size_t(0);
	auto negative = (value < 0);
	auto rest = negative
		? (0ULL - static_cast<unsigned long long>(value))
		: static_cast<unsigned long long>(value);
	do {
		digits[sizeof(digits) - 1 - length++] = char('0' + (rest % 10));
		rest /= 10;
	} while (rest && length < sizeof(digits) - 1);
	if (negative) {
		digits[sizeof(digits) - 1 - length++] = '-';
	}
	return AppendCut(
		buffer,
		size,
		used,
		digits + sizeof(digits) - length,
		length);
}

const char *SignalName(int signum) {
	switch (signum) {
	case SIGILL: return "SIGILL";
	case SIGABRT: return "SIGABRT";
	case SIGFPE: return "SIGFPE";
	case SIGBUS: return "SIGBUS";
	case SIGSEGV: return "SIGSEGV";
	}
	return "SIGNAL";
}

void RebuildSnapshot() {
	const auto target = 1 - AnnotationsSnapshotIndex.load();
	auto buffer = AnnotationsSnapshot[target];
	auto used = std::size_t(0);
	buffer[0] = '\0';
	for (const auto &[key, value] : Annotations) {
		used = AppendCut(buffer, kSnapshotSize, used, key.data(), key.size());
		used = AppendCut(buffer, kSnapshotSize, used, ": ");
		used = AppendCut(
			buffer,
			kSnapshotSize,
			used,
			value.data(),
			value.size());
		if (used + 2 <= kSnapshotSize) {
			used = AppendCut(buffer, kSnapshotSize, used, "\n");
		}
	}
	AnnotationsSnapshotIndex.store(target);
}

const char *CurrentSnapshot() {
	return AnnotationsSnapshot[AnnotationsSnapshotIndex.load()];
}

void WriteAll(int fd, const char *data, std::size_t size) {
	while (size > 0) {
		const auto written = ::write(fd, data, size);
		if (written < 0) {
			if (errno == EINTR) {
				continue;
			}
			return;
		} else if (written == 0) {
			return;
		}
		data += written;
		size -= std::size_t(written);
	}
}

// A stack overflow leaves the faulting stack no room for the handler, so
// it runs on a stack of its own, with a guard page below it. Only the
// thread that starts the reports, the main one, gets it: no other thread
// has a hook at its start to set its own. A large enough stack the thread
// has already is kept.
void SetAlternateStack() {
	auto current = stack_t();
	if (sigaltstack(nullptr, &current) == 0
		&& !(current.ss_flags & SS_DISABLE)
		&& current.ss_size >= kAlternateStackSize) {
		return;
	}
	const auto page = std::size_t(sysconf(_SC_PAGESIZE));
	const auto memory = mmap(
		nullptr,
		kAlternateStackSize + page,
		PROT_READ | PROT_WRITE,
		MAP_PRIVATE | MAP_ANONYMOUS,
		-1,
		0);
	if (memory == MAP_FAILED) {
		LOG(("LocalCrashReports: no alternate signal stack, error %1."
			).arg(errno));
		return;
	}
	const auto bottom = static_cast<char*>(memory);
	mprotect(bottom, page, PROT_NONE);
	auto stack = stack_t();
	stack.ss_sp = bottom + page;
	stack.ss_size = kAlternateStackSize;
	stack.ss_flags = 0;
	if (sigaltstack(&stack, nullptr) != 0) {
		LOG(("LocalCrashReports: no alternate signal stack, error %1."
			).arg(errno));
		munmap(memory, kAlternateStackSize + page);
	}
}

void handleSignal(int signum, siginfo_t */*info*/, void */*context*/) {
	if (HandlingSignal.exchange(true)) {
		_exit(128 + signum);
	}
	const auto name = SignalName(signum);

	char path[kPathSize] = { 0 };
	auto pathUsed = std::size_t(0);
	if (DumpsDirComplete) {
		const auto sequence = ++CrashFileSequence;
		pathUsed = AppendCut(path, kPathSize, pathUsed, DumpsDirUtf8);
		pathUsed = AppendCut(path, kPathSize, pathUsed, "crash-");
		pathUsed = AppendNumber(
			path,
			kPathSize,
			pathUsed,
			static_cast<long long>(time(nullptr)));
		pathUsed = AppendCut(path, kPathSize, pathUsed, "-");
		pathUsed = AppendNumber(path, kPathSize, pathUsed, sequence);
		pathUsed = AppendCut(path, kPathSize, pathUsed, ".txt");
	}

	char reason[kReasonSize] = { 0 };
	auto reasonUsed = std::size_t(0);
	reasonUsed = AppendCut(reason, kReasonSize, reasonUsed, "Caught signal ");
	reasonUsed = AppendNumber(reason, kReasonSize, reasonUsed, signum);
	reasonUsed = AppendCut(reason, kReasonSize, reasonUsed, " (");
	reasonUsed = AppendCut(reason, kReasonSize, reasonUsed, name);
	reasonUsed = AppendCut(reason, kReasonSize, reasonUsed, ")");

	char report[kReportSize];
	auto used = std::size_t(0);
	report[0] = '\0';
	used = AppendCut(report, kReportSize, used, "Tavrio Local Crash Report\n");
	used = AppendCut(report, kReportSize, used, "Binary: Tavrio Label Design\n");
	used = AppendCut(report, kReportSize, used, "Platform: Linux\n");
	used = AppendCut(report, kReportSize, used, "Reason: ");
	used = AppendCut(report, kReportSize, used, reason, reasonUsed);
	used = AppendCut(report, kReportSize, used, "\n\n");
	used = AppendCut(report, kReportSize, used, CurrentSnapshot());
	used = AppendCut(report, kReportSize, used, "\n");
	used = AppendCut(report, kReportSize, used, "Backtrace:\n");

	void *frames[kMaxFrames];
	const auto count = backtrace(frames, kMaxFrames);

	if (pathUsed > 0) {
		const auto fd = ::open(
			path,
			O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC,
			0644);
		if (fd >= 0) {
			WriteAll(fd, report, used);

			// Writes one symbolised line per frame straight to the file,
			// without the allocation backtrace_symbols would need.
			backtrace_symbols_fd(frames, count, fd);
			::close(fd);
		}
	}

	if (signum >= 1 && signum <= kMaxSignal) {
		sigaction(signum, &PreviousActions[signum], nullptr);
	}
	raise(signum);
}

} // namespace

void Start() {
	if (Started.exchange(true)) {
		return;
	}
	Finished = false;

	const auto launched = QDateTime::currentDateTime().toString(
		"yyyy.MM.dd hh:mm:ss");
	LaunchedText = launched;
	SetAnnotation("Launched", launched);
	SetAnnotation("Version", QString::fromLatin1(AppVersionStr));
	SetAnnotation("Platform", "Linux");

	const auto dumps = dumpsDir();
	QDir().mkpath(gWorkingDir + "tdata");
	if (!QDir().mkpath(dumps)) {
		LOG(("LocalCrashReports: could not create dumps directory: %1"
			).arg(dumps));
	}

	const auto utf8 = dumps.toUtf8();
	const auto used = AppendCut(
		DumpsDirUtf8,
		kDumpsDirSize,
		0,
		utf8.constData(),
		std::size_t(utf8.size()));

	// A cut folder would put the report beside some parent folder under a
	// mangled name, so a path that does not fit disables the reports.
	DumpsDirComplete = !utf8.isEmpty() && (used == std::size_t(utf8.size()));
	if (!DumpsDirComplete) {
		LOG(("LocalCrashReports: dumps path too long, reports disabled: %1"
			).arg(dumps));
	}

	// The first call of backtrace loads the unwinder, which allocates;
	// doing it here keeps the signal handler free of that.
	{
		void *frames[1];
		backtrace(frames, 1);
	}

	SetAlternateStack();
	for (const auto signum : kHandledSignals) {
		struct sigaction action;
		std::memset(&action, 0, sizeof(action));
		action.sa_sigaction = handleSignal;
		sigemptyset(&action.sa_mask);
		action.sa_flags = SA_SIGINFO | SA_NODEFER | SA_RESETHAND | SA_ONSTACK;
		sigaction(signum, &action, &PreviousActions[signum]);
	}

	LOG(("LocalCrashReports: started, dumps at %1").arg(dumps));
}

void MarkRunning() {
	if (!Started.load() || Marked.exchange(true)) {
		return;
	}
	PreviousLaunchUncleanValue = QFile::exists(workingPath());
	if (PreviousLaunchUncleanValue) {
		LOG(("LocalCrashReports: the previous launch did not end cleanly."));
	}

	auto marker = QFile(workingPath());
	if (marker.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
		QByteArray contents = "Launched: " + LaunchedText.toUtf8() + "\n";
		{
			QMutexLocker lock(&AnnotationsMutex);
			contents += CurrentSnapshot();
		}
		marker.write(contents);
		marker.close();
	}
}

void Finish() {
	if (!Started.load() || Finished.exchange(true)) {
		return;
	}
	if (Marked.load()) {
		QFile::remove(workingPath());
	}
	LOG(("LocalCrashReports: finished cleanly."));
}

void SetAnnotation(const std::string &key, const QString &value) {
	QMutexLocker lock(&AnnotationsMutex);
	Annotations[key] = value.toUtf8().toStdString();
	RebuildSnapshot();
}

bool PreviousLaunchUnclean() {
	return PreviousLaunchUncleanValue;
}

} // namespace Core::LocalCrashReports
