/*
 * A name ending in either suffix is accepted; both kinds go to the same opener.
 */
#include "ui/platform/platform_installer.h"

namespace Ui::Platform {

QStringList InstallerSuffixes() {
	return { QStringLiteral(".dmg"), QStringLiteral(".pkg") };
}

QString InstallerOpener() {
	return QStringLiteral("open");
}

} // namespace Ui::Platform
