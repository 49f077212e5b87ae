#pragma once

#include "Graphics/items/commands/bound_text_layout.h"

namespace Graphics {

// The state of one bound text as the layout switch records it; only
// slot 2 may be recorded as not editable by its own flag.
[[nodiscard]] Item::Command::BoundTextLayout::Snapshot
CaptureBoundTextSnapshot(Item::Text *text);

} // namespace Graphics
