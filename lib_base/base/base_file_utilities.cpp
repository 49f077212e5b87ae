#include "base/base_file_utilities.h"

#include "base/assertion.h"
#include "base/platform/base_platform_file_utilities.h"

#include <QtCore/QResource>
#include <QtCore/QUrl>

namespace base {

void RegisterBundledResources(const QString &name) {
	const auto location = Platform::BundledResourcesPath() + '/' + name;
	if (!QResource::registerResource(location)) {
		Unexpected("Packed resources not found.");
	}
}

QString FileNameFromUrl(const QString &url) {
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
	result = result.trimmed();
	if (result.isEmpty() || result == "." || result == "..") {
		return fallback;
	}
	return result;
}

} // namespace base
