#include "ui/widgets/progress_bar.h"

namespace Ui {

ProgressBar::ProgressBar(QWidget *parent)
: RpWidgetBase<QProgressBar, RpWidgetDefaultTraits>(parent) {
}

ProgressBar::~ProgressBar() = default;

} // namespace Ui
