#include "lang_test_helpers.h"

#include <QtCore/QFile>

namespace Tests {

TempFile::TempFile(const QByteArray &bytes, const QString &name)
: _path(_dir.filePath(name)) {
	auto file = QFile(_path);
	if (file.open(QIODevice::WriteOnly)) {
		file.write(bytes);
	}
}

QString TempFile::path() const {
	return _path;
}

} // namespace Tests
