#include "ui/platform/platform_compositing.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <qpa/qplatformnativeinterface.h>

namespace Ui::Platform::details {

bool SystemBlendsTranslucentWindows() {
	// Only X may run without a compositor; the other platforms (Wayland,
	// the offscreen one) always blend.
	if (QGuiApplication::platformName() != QLatin1String("xcb")) {
		return true;
	}
	const auto native = QGuiApplication::platformNativeInterface();
	const auto screen = QGuiApplication::primaryScreen();
	if (!native || !screen) {
		return false;
	}
	// The X plugin follows the owner of the compositor's selection: a
	// non-null answer while one runs.
	return native->nativeResourceForScreen(
		QByteArrayLiteral("compositingenabled"),
		screen) != nullptr;
}

} // namespace Ui::Platform::details
