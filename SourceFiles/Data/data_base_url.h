#pragma once

#include <QtCore/QString>

namespace Data {

// The address that every API path is appended to, without a trailing "/".
// TAVRIO_CONNECT_BASE_URL overrides it outright; TAVRIO_CONNECT_ENV names
// a server environment; otherwise the saved environment decides. Both
// variables and the settings are read on every call.
[[nodiscard]] QString baseUrl();

// The number of the server environment in use (Core::Settings::
// ApiEnvironment, never Auto), decided as for baseUrl() but without the
// address override; it names the files kept per environment.
[[nodiscard]] int resolvedEnvironment();

} // namespace Data
