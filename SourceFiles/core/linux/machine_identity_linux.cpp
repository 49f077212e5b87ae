#include "core/platform_machine_identity.h"

#include "Util/machine_util.h"

#include <QtCore/QSysInfo>

namespace Platform::MachineIdentity {

QString SerialNumber() {
	// Linux exposes no board serial to an ordinary user; the machine id
	// is as stable and readable by everyone.
	return Util::MachineUtil::identifierFrom(
		QString::fromLatin1(QSysInfo::machineUniqueId()));
}

QString VolumeUuid() {
	return Util::MachineUtil::identifierFrom(Util::MachineUtil::executeCommand(
		"findmnt",
		{ "--noheadings", "--output", "UUID", "--mountpoint", "/" }));
}

QString SystemVersion() {
	// The distribution's own name with its version and release name.
	return QSysInfo::prettyProductName();
}

} // namespace Platform::MachineIdentity
