#pragma once

#include <QtCore/QDate>
#include <QtCore/QString>

namespace Util {

// File transfers of the utilities.
class FileUtil final {
public:
	// The object key of a template file uploaded on `date`:
	// "business/app/template/yyyyMMdd/" followed by `fileName`.
	[[nodiscard]] static QString templateObjectKey(
		const QDate &date,
		const QString &fileName);

	// Uploads the local file under today's template key and returns its
	// public address; empty when the path names no file or the upload
	// failed. Blocks the calling thread: not the main one.
	[[nodiscard]] static QString saveToOss(const QString &path);

};

} // namespace Util
