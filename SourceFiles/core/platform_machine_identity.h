#pragma once

#include <QtCore/QString>

// The parts of the device record that only the system knows. Each is
// empty when it cannot be read; the caller names the missing part.
namespace Platform::MachineIdentity {

// The hardware serial number, or the closest stable identifier the
// system keeps for this machine.
[[nodiscard]] QString SerialNumber();

// The UUID of the volume the system runs from.
[[nodiscard]] QString VolumeUuid();

// The system with its version as the device record sends it, such as
// "macOS 14.2.1 (Sonoma)"; never empty.
[[nodiscard]] QString SystemVersion();

} // namespace Platform::MachineIdentity
