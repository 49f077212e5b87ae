#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QString>

#include <unzip.h>

namespace Tests {

// The bytes of the part `name` of the zip file at `path` (a part of a
// workbook, "xl/styles.xml"), empty when the file or the part is missing.
[[nodiscard]] inline QByteArray ZipPart(const QString &path, const char *name) {
	const auto zip = unzOpen64(QFile::encodeName(path).constData());
	if (!zip) {
		return QByteArray();
	}
	auto result = QByteArray();
	if (unzLocateFile(zip, name, 1) == UNZ_OK
		&& unzOpenCurrentFile(zip) == UNZ_OK) {
		char buffer[4096];
		auto read = 0;
		while ((read = unzReadCurrentFile(zip, buffer, sizeof(buffer))) > 0) {
			result.append(buffer, read);
		}
		unzCloseCurrentFile(zip);
	}
	unzClose(zip);
	return result;
}

} // namespace Tests
