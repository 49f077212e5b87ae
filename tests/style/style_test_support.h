#pragma once

#include "support/test_integration.h"

#include <QtCore/QByteArray>
#include <QtGui/QImage>

namespace Tests {

// The PNG bytes of an image.
[[nodiscard]] QByteArray Png(const QImage &image);

// Restores the engine's scale and device-pixel ratio when it goes.
class ScaleGuard final {
public:
	ScaleGuard(int scale, int ratio);
	~ScaleGuard();

private:
	int _scale = 0;
	int _ratio = 0;

};

} // namespace Tests
