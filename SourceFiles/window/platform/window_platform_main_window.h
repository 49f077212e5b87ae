#pragma once

// The platform layer of the main window: Platform::MainWindow.
#ifdef Q_OS_MAC
#include "window/platform/mac/main_window_mac.h"
#else // Q_OS_MAC
#include "window/platform/linux/main_window_linux.h"
#endif // Q_OS_MAC
