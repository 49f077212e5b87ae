#pragma once

#include <QtWidgets/QStyledItemDelegate>

namespace Dialog {

// Paints the cells of the hovered row on a light grey, the others on white.
class TableHoverRowDelegate final : public QStyledItemDelegate {
	Q_OBJECT

public:
	using QStyledItemDelegate::QStyledItemDelegate;

	void paint(
		QPainter *painter,
		const QStyleOptionViewItem &option,
		const QModelIndex &index) const override;

	// -1 when no row is hovered.
	int hoverRow = -1;

};

} // namespace Dialog
