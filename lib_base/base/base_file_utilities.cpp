/*
 * Makes file names out of addresses and free text, and opens and reads files under a size limit.
 * ReadRegularFile leaves the checks of path, kind and first size to OpenRegularFile, then holds
 * the limit again over the bytes it actually gets. The functions that open and read report failure
 * as a FileReadError, while RegisterBundledResources ends the process.
 */
#include "base/base_file_utilities.h"

#include "base/assertion.h"
#include "base/platform/base_platform_file_utilities.h"

#include <QtCore/QFile>
#include <QtCore/QResource>
#include <QtCore/QUrl>

#include <algorithm>
#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace base {

void RegisterBundledResources(const QString &name) {
	const auto location = Platform::BundledResourcesPath() + '/' + name;
	if (!QResource::registerResource(location)) {
		Unexpected("Packed resources not found.");
	}
}

QString FileNameFromUrl(const QString &url) {
	// The path stays encoded until it is split: "a%2Fb" is one segment here, decodes to "a/b" and
	// is then refused. Decoding first would quietly give "b".
	const auto path = QUrl(url).path(QUrl::FullyEncoded);
	const auto segment = path.mid(path.lastIndexOf('/') + 1);
	const auto name = QUrl::fromPercentEncoding(segment.toUtf8());
	if (name.isEmpty()
		|| name == "."
		|| name == ".."
		|| name.contains('/')
		|| name.contains('\\')
		|| name.contains(QChar(0))) {
		return QString();
	}
	return name;
}

QString FileNameComponent(const QString &name, const QString &fallback) {
	// Cutting comes before trimming, so the result can be shorter than the maximum.
	auto result = name.left(FileNameComponentMax);
	for (auto &ch : result) {
		if (ch.unicode() < 0x20
			|| ch.unicode() == 0x7F
			|| ch == '/'
			|| ch == '\\'
			|| ch == ':'
			|| ch.category() == QChar::Other_Control) {
			ch = '-';
		}
	}
	// Tabs and line breaks have already become '-', so "\tname" gives "-name"; only spaces that
	// are not control characters are trimmed.
	result = result.trimmed();
	if (result.isEmpty() || result == "." || result == "..") {
		return fallback;
	}
	return result;
}

FileReadError OpenRegularFile(
		QFile &file,
		const QString &path,
		qint64 limit) {
	if (path.isEmpty()) {
		return FileReadError::Missing;
	} else if (path.startsWith(':')) {
		// A bundled resource is held in memory: it never waits or grows.
		file.setFileName(path);
		if (!file.open(QIODevice::ReadOnly)) {
			return FileReadError::Missing;
		} else if (limit >= 0 && file.size() > limit) {
			file.close();
			return FileReadError::TooLarge;
		}
		return FileReadError::None;
	}
	const auto name = QFile::encodeName(path);
	auto descriptor = 0;
	do {
		// O_NOCTTY keeps a terminal named by the path from becoming the controlling one; a signal
		// that interrupts the call only repeats it.
		descriptor = ::open(
			name.constData(),
			O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
	} while (descriptor < 0 && errno == EINTR);
	if (descriptor < 0) {
		return (errno == ENOENT || errno == ENOTDIR || errno == ELOOP)
			? FileReadError::Missing
			: FileReadError::Unreadable;
	}
	struct stat info = {};
	// The kind is tested before the size, so a folder or device is NotRegular whatever size it
	// tells.
	const auto result = (fstat(descriptor, &info) != 0)
		? FileReadError::Unreadable
		: !S_ISREG(info.st_mode)
		? FileReadError::NotRegular
		: (limit >= 0 && qint64(info.st_size) > limit)
		? FileReadError::TooLarge
		: FileReadError::None;
	if (result != FileReadError::None) {
		::close(descriptor);
		return result;
	}
	// A regular file never waits; reads go as they always would.
	const auto flags = fcntl(descriptor, F_GETFL);
	if (flags == -1 || fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == -1) {
		::close(descriptor);
		return FileReadError::Unreadable;
	}
	file.setFileName(path);
	if (!file.open(
			descriptor,
			QIODevice::ReadOnly,
			QFileDevice::AutoCloseHandle)) {
		::close(descriptor);
		return FileReadError::Unreadable;
	}
	return FileReadError::None;
}

FileRead ReadRegularFile(const QString &path, qint64 limit) {
	constexpr auto kChunk = qint64(1024 * 1024);

	// Keeps limit + 1, the largest size the buffer reaches, within the int casts below.
	Expects(limit >= 0 && limit < qint64(INT_MAX) - kChunk);

	auto result = FileRead();
	auto file = QFile();
	result.error = OpenRegularFile(file, path, limit);
	if (result.error != FileReadError::None) {
		return result;
	}
	const auto most = limit;
	const auto told = std::min(file.size(), most);
	// One byte past the most tells a file that grew from one that fits.
	result.bytes.reserve(int(told + 1));
	// With 10 bytes and a limit of 100 the first round asks for 11 and gets 10, the second asks
	// for 1, gets 0 and ends. With a limit of 10 and a file that has grown, the first round gets
	// 11, nothing more is wanted, and the size check after the loop refuses it.
	while (true) {
		const auto had = qint64(result.bytes.size());
		// The size the file told and one byte that finds its end, without
		// a chunk's worth of room for a small file; only a file that grew
		// or told no size (under /proc) is read on in whole chunks.
		const auto wanted = std::min(
			(had <= told) ? std::min(kChunk, told + 1 - had) : kChunk,
			most + 1 - had);
		if (wanted <= 0) {
			break;
		}
		result.bytes.resize(int(had + wanted));
		const auto read = file.read(result.bytes.data() + had, wanted);
		if (read < 0) {
			result.bytes = QByteArray();
			result.error = FileReadError::Unreadable;
			return result;
		}
		// A short read is not the end: the buffer shrinks to what came and the loop goes on until
		// a read gives 0.
		result.bytes.resize(int(had + read));
		if (read == 0) {
			break;
		}
	}
	if (qint64(result.bytes.size()) > most) {
		result.bytes = QByteArray();
		result.error = FileReadError::TooLarge;
	}
	return result;
}

} // namespace base
