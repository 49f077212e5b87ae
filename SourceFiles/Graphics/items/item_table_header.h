#pragma once

#include <QtWidgets/QWidget>

namespace Graphics::Item {

// The bar of merge, split and delete buttons above a table's selection.
class ToolView final : public QWidget {
public:
	explicit ToolView(QWidget *parent = nullptr);

};

} // namespace Graphics::Item
