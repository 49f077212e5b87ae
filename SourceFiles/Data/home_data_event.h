#pragma once

#include "rpl/event_stream.h"

namespace Graphics {

// Asks the home page's grid to reload with true; false is ignored. It
// lives below the dialogs so that a save or a consent can ask for the
// reload without knowing the home page.
[[nodiscard]] rpl::event_stream<bool> &refreshHomeDataEvent();

} // namespace Graphics
