#include "Dialog/print_preview.h"

namespace Dialog {

bool PrintPreview::isInitPrintView = false;

} // namespace Dialog
