#include "Dialog/table_hover_row_delegate.h"

#include <QtGui/QPainter>

namespace Dialog {

void TableHoverRowDelegate::paint(
		QPainter *painter,
		const QStyleOptionViewItem &option,
		const QModelIndex &index) const {
	auto copy = QStyleOptionViewItem(option);
	initStyleOption(&copy, index);
	if (index.isValid()
		&& index.row() >= 0
		&& index.column() >= 0
		&& index.model()
		&& !(copy.state & QStyle::State_Selected)) {
		painter->save();
		painter->fillRect(
			copy.rect,
			(index.row() == hoverRow) ? QColor(0xF7, 0xF7, 0xF7) : Qt::white);
		painter->restore();
	}
	QStyledItemDelegate::paint(painter, option, index);
}

} // namespace Dialog
