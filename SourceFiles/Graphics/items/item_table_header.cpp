#include "Graphics/items/item_table_header.h"

namespace Graphics::Item {

ToolView::ToolView(QWidget *parent)
: QWidget(parent) {
	hide();
}

} // namespace Graphics::Item
