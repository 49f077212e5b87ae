#include "base/file_lock.h"

#include "base/assertion.h"

#include <QtCore/QByteArray>

#include <cerrno>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace base {
namespace {

constexpr auto kTerminateAttempts = 50;
constexpr auto kSignalInterval = std::chrono::milliseconds(10);

bool SameFile(const char *a, const char *b) {
	struct stat first = {};
	struct stat second = {};
	return (stat(a, &first) == 0)
		&& (stat(b, &second) == 0)
		&& (first.st_dev == second.st_dev)
		&& (first.st_ino == second.st_ino);
}

// F_GETLK reports a pid from whatever host holds the lock, which on a
// network file system may name an unrelated local process. Only another
// run of this very executable, under our own user, may be signalled.
bool MaySignal(pid_t pid) {
	if (pid <= 0 || pid == getpid()) {
		return false;
	}
	const auto folder = "/proc/" + QByteArray::number(qint64(pid));
	struct stat info = {};
	if (stat(folder.constData(), &info) != 0 || info.st_uid != geteuid()) {
		return false;
	}
	return SameFile((folder + "/exe").constData(), "/proc/self/exe");
}

} // namespace

class FileLock::Lock {
public:
	enum class Result {
		Success,
		Failed,
		Holder,
	};

	// Tries once: the lock taken, a holder's pid in `holder`, or failure.
	static Result Acquire(int descriptor, pid_t &holder);

	explicit Lock(int descriptor);
	~Lock();

private:
	int _descriptor = 0;

};

namespace {

bool SetLock(int descriptor, int command, short type, off_t start) {
	struct flock request = {};
	request.l_type = type;
	request.l_whence = SEEK_SET;
	request.l_start = start;
	request.l_len = FileLock::kSkipBytes;
	return (fcntl(descriptor, command, &request) == 0);
}

// The process holding bytes [start, start + 4): 0 when they are free,
// -1 when an open file description lock holds them, as those name no
// process.
pid_t QueryHolder(int descriptor, off_t start, bool &failed) {
	struct flock request = {};
	request.l_type = F_WRLCK;
	request.l_whence = SEEK_SET;
	request.l_start = start;
	request.l_len = FileLock::kSkipBytes;
	if (fcntl(descriptor, F_OFD_GETLK, &request) != 0) {
		failed = true;
		return 0;
	}
	return (request.l_type == F_UNLCK) ? 0 : request.l_pid;
}

} // namespace

// The lock itself is an open file description lock: closing some other
// descriptor of the same file, which drops every record lock a process
// holds on it, leaves it in place. A record lock on the next four bytes
// only names the holder, for a later run that wants it to end.
FileLock::Lock::Result FileLock::Lock::Acquire(int descriptor, pid_t &holder) {
	while (true) {
		if (SetLock(descriptor, F_OFD_SETLK, F_WRLCK, 0)) {
			(void)SetLock(descriptor, F_SETLK, F_WRLCK, kSkipBytes);
			return Result::Success;
		} else if (errno != EACCES && errno != EAGAIN) {
			// A handle not open for writing and the like: nobody to ask.
			return Result::Failed;
		}
		auto failed = false;
		const auto locker = QueryHolder(descriptor, 0, failed);
		if (failed) {
			return Result::Failed;
		} else if (!locker) {
			continue;
		}
		// An older run holds a plain record lock that names it itself.
		holder = (locker > 0) ? locker : QueryHolder(descriptor, kSkipBytes, failed);
		return (!failed && holder > 0) ? Result::Holder : Result::Failed;
	}
}

FileLock::Lock::Lock(int descriptor) : _descriptor(descriptor) {
}

FileLock::Lock::~Lock() {
	(void)SetLock(_descriptor, F_SETLK, F_UNLCK, kSkipBytes);
	(void)SetLock(_descriptor, F_OFD_SETLK, F_UNLCK, 0);
}

FileLock::FileLock() = default;

bool FileLock::lock(QFile &file, QIODevice::OpenMode mode) {
	Expects(_lock == nullptr || file.isOpen());

	unlock();
	file.close();
	if (!file.open(mode)) {
		return false;
	}
	auto signalled = pid_t(0);
	auto attempt = 0;
	while (true) {
		const auto descriptor = file.handle();
		if (descriptor <= 0 || !file.isOpen()) {
			return false;
		}
		auto holder = pid_t(0);
		switch (Lock::Acquire(descriptor, holder)) {
		case Lock::Result::Success:
			_lock = std::make_unique<Lock>(descriptor);
			return true;
		case Lock::Result::Failed:
			return false;
		case Lock::Result::Holder:
			break;
		}
		if (holder != signalled) {
			if (!MaySignal(holder)) {
				return false;
			}
			signalled = holder;
			attempt = 0;
		}
		// A process on its way out loses its executable before its locks,
		// so the check below ends the round and the lock is tried again.
		for (; ; ++attempt) {
			const auto signal = (attempt < kTerminateAttempts)
				? SIGTERM
				: SIGKILL;
			if (kill(holder, signal) != 0) {
				if (errno != ESRCH) {
					return false;
				}
				break;
			}
			std::this_thread::sleep_for(kSignalInterval);

			// Exiting, a zombie nobody reaps, or the pid reused.
			if (!MaySignal(holder)) {
				break;
			}
		}
	}
}

void FileLock::unlock() {
	_lock = nullptr;
}

FileLock::~FileLock() = default;

} // namespace base
