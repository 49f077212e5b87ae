#pragma once

#include "support/scale_guard.h"
#include "support/test_integration.h"

#include <QtCore/QByteArray>
#include <QtGui/QImage>

namespace Tests {

// The PNG bytes of an image.
[[nodiscard]] QByteArray Png(const QImage &image);

} // namespace Tests
