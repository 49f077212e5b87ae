#pragma once

#include <QtCore/QString>

class QImage;

namespace Tests {

// Saves a picture a test drew as "<name>.png" in the folder named by
// TAVRIO_TEST_ARTIFACTS, so a reviewer can look at it; does nothing when
// the variable is not set. Returns the path written, or an empty text.
QString SaveArtifact(const QImage &image, const QString &name);

} // namespace Tests
