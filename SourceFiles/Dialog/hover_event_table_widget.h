#pragma once

#include <QtWidgets/QTableWidget>

namespace Dialog {

class TableHoverRowDelegate;

// A table that highlights the row under the pointer: on entering, on
// leaving and while it scrolls under a resting pointer.
class HoverEventTableWidget final : public QTableWidget {
	Q_OBJECT

public:
	explicit HoverEventTableWidget(QWidget *parent);
	~HoverEventTableWidget();

	// The row at `point` (table coordinates) with the scroll position
	// taken to the pixel; -1 over the header or below the rows.
	[[nodiscard]] int calculateRowAtWithPreciseScroll(QPoint point) const;
	void setTableHoverRow(int row);
	[[nodiscard]] int tableHoverRow() const;

protected:
	bool eventFilter(QObject *watched, QEvent *e) override;

private:
	void hoverUnderCursor();
	void updateRow(int row);

	TableHoverRowDelegate *_delegate = nullptr;

};

} // namespace Dialog
