#include "Dialog/switch_label.h"

namespace Dialog {

bool SwitchLabel::isNeedCheckedAgain = false;

} // namespace Dialog
