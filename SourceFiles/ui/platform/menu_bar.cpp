/*
 * Remembers the latest view without owning it; the pointer may be null.
 */
#include "ui/platform/menu_bar.h"

namespace Ui::Platform {

MenuBar::MenuBar(QWidget *parent) : RpWidgetBase<QMenuBar>(parent) {
}

MenuBar::~MenuBar() = default;

void MenuBar::updateActions(Graphics::View *view) {
	_view = view;
}

} // namespace Ui::Platform
