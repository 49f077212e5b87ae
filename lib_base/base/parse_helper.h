#pragma once

namespace base::parse {

// Moves `from` over spaces, tabs and line breaks; false when it reached `end`.
bool skipWhitespaces(const char *&from, const char *end);

} // namespace base::parse
