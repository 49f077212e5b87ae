/*
 * Holds the single definitions behind the header's extern declarations, shared by every includer.
 */
#include "ui/platform/menu_streams.h"

namespace Ui::Platform {

rpl::event_stream<MenuActionType> TriggeredAction;
rpl::event_stream<int> _notifyMenuOption;

} // namespace Ui::Platform
