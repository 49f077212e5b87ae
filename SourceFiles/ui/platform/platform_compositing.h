#pragma once

#include <optional>

namespace Ui::Platform {

// Whether the window system blends see-through windows with what lies
// under them. Without that (an X screen with no compositor) their clear
// pixels show black, so a rounded popup is cut to its outline instead.
[[nodiscard]] bool TranslucentWindowsBlended();

// Tests fix the answer; nullopt asks the window system again.
void OverrideTranslucentWindowsBlended(std::optional<bool> blended);

namespace details {

// The window system's own answer, one file per platform.
[[nodiscard]] bool SystemBlendsTranslucentWindows();

} // namespace details
} // namespace Ui::Platform
