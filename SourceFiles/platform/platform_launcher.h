#pragma once

#if defined(Q_OS_MAC) || defined(__APPLE__)
#include "platform/mac/launcher_mac.h"
#else
#include "platform/linux/launcher_linux.h"
#endif
