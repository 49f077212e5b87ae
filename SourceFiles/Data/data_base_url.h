#pragma once

#include <QtCore/QString>

namespace Data {

// The address that every API path is appended to, without a trailing "/".
// TAVRIO_CONNECT_BASE_URL overrides it outright; TAVRIO_CONNECT_ENV names
// a server environment; otherwise the saved environment decides. Both
// variables and the settings are read on every call.
[[nodiscard]] QString baseUrl();

} // namespace Data
