#pragma once

#include <QtCore/QString>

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

} // namespace base
