#pragma once

#include "ui/platform/menu_action_type.h"

#include "rpl/event_stream.h"

namespace Ui::Platform {

// Between the application menu bar and the main editor widget; both live
// on the main thread for the whole process.

// Every command chosen in the menu bar.
extern rpl::event_stream<MenuActionType> TriggeredAction;

// 1: no document is in front (document commands off); 2: an editor tab is
// in front (document commands on). Other values mean nothing.
extern rpl::event_stream<int> _notifyMenuOption;

inline constexpr auto kMenuOptionNoDocument = 1;
inline constexpr auto kMenuOptionDocument = 2;

} // namespace Ui::Platform
