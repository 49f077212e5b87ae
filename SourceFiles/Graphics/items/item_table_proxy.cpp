#include "Graphics/items/item_table_proxy.h"

#include "Graphics/items/item_table.h"
#include "Graphics/items/item_table_widget.h"

namespace Graphics::Item {

TableProxyWidget::TableProxyWidget(Table *table, TableWidget *widget)
: QGraphicsProxyWidget(table)
, _table(table)
, _grid(widget) {
}

} // namespace Graphics::Item
