/*
 * The suffix stays lower case because IsInstallerFileName() lowers only the name.
 */
#include "ui/platform/platform_installer.h"

namespace Ui::Platform {

QStringList InstallerSuffixes() {
	return { QStringLiteral(".deb") };
}

QString InstallerOpener() {
	return QStringLiteral("xdg-open");
}

} // namespace Ui::Platform
