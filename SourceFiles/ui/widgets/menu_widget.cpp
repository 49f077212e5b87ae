#include "ui/widgets/menu_widget.h"

namespace Ui {

MenuWidget::MenuWidget(QWidget *parent) : QMenu(parent) {
}

} // namespace Ui
