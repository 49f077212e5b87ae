#include "Dialog/content.h"

namespace Dialog {

Content::Content(QWidget *parent) : RpWidget(parent) {
}

void Content::prepare() {
}

} // namespace Dialog
