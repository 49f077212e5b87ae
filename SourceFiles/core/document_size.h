#pragma once

#include "base/json.h"
#include "core/core_label.h"

#include <string>

namespace Core {

// The "size" object of a template document: the label stock with its
// margins in millimetres, without the stock's preview address.
[[nodiscard]] json11::Json::object DocumentSizeObject(
	const Label &label,
	std::string labelId,
	int language);

} // namespace Core
