#pragma once

#include "base/integration.h"

#include <QtCore/QByteArray>
#include <QtGui/QImage>

namespace Tests {

// Inside a death test: makes assertion texts reach stderr, where the
// death test's pattern can see them.
class StderrIntegration final : public base::Integration {
public:
	void enterFromEventLoop(FnMut<void()> &&method) override;
	bool logSkipDebug() override;
	void logMessageDebug(const QString &message) override;
	void logMessage(const QString &message) override;

};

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
