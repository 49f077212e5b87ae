#pragma once

#include <QtCore/QRect>

class QWidget;

namespace Tests {

// Shows a top-level widget at `geometry`, makes it the active window and
// parks the pointer in the screen's far corner, away from what a test
// places; false when the window was not shown or did not become active.
[[nodiscard]] bool ShowActive(QWidget &window, QRect geometry);

} // namespace Tests
