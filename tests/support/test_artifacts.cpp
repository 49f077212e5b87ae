#include "test_artifacts.h"

#include <QtCore/QDir>
#include <QtGui/QImage>

namespace Tests {

QString SaveArtifact(const QImage &image, const QString &name) {
	const auto folder = qEnvironmentVariable("TAVRIO_TEST_ARTIFACTS");
	if (folder.isEmpty() || image.isNull() || !QDir().mkpath(folder)) {
		return QString();
	}
	const auto path = QDir(folder).filePath(name + ".png");
	return image.save(path, "PNG") ? path : QString();
}

} // namespace Tests
