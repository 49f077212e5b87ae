#include "output_file.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace codegen::style {

bool WriteOutput(const QString &path, const QString &text, QString *error) {
	const auto bytes = text.toUtf8();
	QDir().mkpath(QFileInfo(path).absolutePath());
	auto file = QFile(path);
	// An unchanged output keeps its time, so the build recompiles nothing
	// that includes it.
	if (file.open(QIODevice::ReadOnly) && file.readAll() == bytes) {
		return true;
	}
	file.close();
	if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
		|| file.write(bytes) != bytes.size()) {
		*error = QString("%1: could not write").arg(path);
		return false;
	}
	return true;
}

} // namespace codegen::style
