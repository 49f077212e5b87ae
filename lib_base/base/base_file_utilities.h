#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

class QFile;

namespace base {

// Registers a packed resource file that ships next to the program; a
// missing one ends the process, nothing can be drawn without it.
void RegisterBundledResources(const QString &name);

// The last path segment of an address, decoded, when it can name a file
// inside a folder of ours: empty when it decodes to nothing, "." or "..",
// or holds "/", a backslash or NUL, so a server address cannot pick a file
// elsewhere. Query and fragment are ignored; nothing is rewritten, so
// non-ASCII names stay as they are. Safe on any thread.
[[nodiscard]] QString FileNameFromUrl(const QString &url);

// A name (of a template, say, as a user or a server gave it) made one
// file-name component: at most `FileNameComponentMax` characters, trimmed,
// with separators, ':' and control characters (NUL too) turned into '-';
// `fallback` when nothing is left or it is "." or "..". Safe on any
// thread.
inline constexpr auto FileNameComponentMax = 100;
[[nodiscard]] QString FileNameComponent(
	const QString &name,
	const QString &fallback);

// Why a file the program was given the name of was not read.
enum class FileReadError {
	None,
	Missing,
	// A folder, a named pipe, a device or a socket: nothing is read.
	NotRegular,
	TooLarge,
	Unreadable,
};

// Opens `path` for reading when it names a regular file (links followed)
// of at most `limit` bytes, any size for a negative limit. An ordinary
// open of a named pipe waits for a writer for good and a device never
// ends, so nothing else is opened: the path is opened without waiting and
// what it names is looked at after the open, so it cannot change in
// between. A bundled resource (":/...") opens as Qt opens it. Safe on any
// thread.
[[nodiscard]] FileReadError OpenRegularFile(
	QFile &file,
	const QString &path,
	qint64 limit = -1);

struct FileRead {
	QByteArray bytes;
	FileReadError error = FileReadError::None;
};

// The bytes of a regular file as OpenRegularFile opens it, no more than
// `limit` of them read: a file that grows past it while it is read is
// too large all the same. The limit is below 2 GiB, what one array holds.
[[nodiscard]] FileRead ReadRegularFile(const QString &path, qint64 limit);

} // namespace base
