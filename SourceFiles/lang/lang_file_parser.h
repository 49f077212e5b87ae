#pragma once

#include "base/basic_types.h"

#include <QtCore/QByteArray>
#include <QtCore/QLatin1String>
#include <QtCore/QString>
#include <QtCore/QStringList>

class QIODevice;

namespace Lang {

// The reading stages of a language file: bytes to UTF-8 content, comments
// out, content to key / value entries. Values are parsed by the pack.
class FileParser {
public:
	inline static constexpr qint64 kMaxFileSize = 1024 * 1024;

	struct File {
		QString absolutePath;
		QString relativePath;
		QByteArray content;
	};
	using EntryCallback = Fn<void(
		QLatin1String key,
		const QByteArray &value)>;

	// Empty content when the file cannot be used; the reason is logged.
	[[nodiscard]] static File ReadLangFile(const QString &path);

	// A whole stream as UTF-16 text (a byte-order mark is honoured),
	// converted to UTF-8.
	[[nodiscard]] static QByteArray ReadFile(
		QIODevice &device,
		const QString &relativePath,
		const QString &absolutePath);

	[[nodiscard]] static QByteArray StripComments(const QByteArray &content);

	// Hands each entry to the callback in file order and stops at the
	// first syntax error; returns the errors met.
	[[nodiscard]] static QStringList ParseEntries(
		const QByteArray &content,
		const EntryCallback &callback);

};

} // namespace Lang
