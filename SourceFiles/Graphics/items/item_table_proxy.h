#pragma once

#include <QtWidgets/QGraphicsProxyWidget>

namespace Graphics::Item {

class Table;
class TableWidget;

// Shows a table's cell grid on the canvas, as a child of the table.
class TableProxyWidget final : public QGraphicsProxyWidget {
public:
	TableProxyWidget(Table *table, TableWidget *widget);

private:
	Table *_table = nullptr;
	TableWidget *_grid = nullptr;

};

} // namespace Graphics::Item
