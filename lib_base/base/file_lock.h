#pragma once

#include <QtCore/QFile>

#include <memory>

namespace base {

// An exclusive lock on bytes 0 to 3 of a file, held by the open file
// description, so closing another descriptor of the file keeps it; bytes
// 4 to 7 carry a record lock that names the holding process. Taking it
// asks another instance of this program that holds it to end (SIGTERM 50
// times, 10 ms apart, then SIGKILL). It never waits on the lock itself.
class FileLock {
public:
	FileLock();
	FileLock(const FileLock &other) = delete;
	FileLock &operator=(const FileLock &other) = delete;

	// Reopens `file` with `mode` and locks it, releasing a lock held before.
	[[nodiscard]] bool lock(QFile &file, QIODevice::OpenMode mode);
	void unlock();

	static constexpr auto kSkipBytes = qint64(4);

	~FileLock();

private:
	class Lock;

	std::unique_ptr<Lock> _lock;

};

} // namespace base
