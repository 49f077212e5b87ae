#pragma once

#include <QtWidgets/QTableWidget>

namespace Dialog {

class TableHoverRowDelegate;

// A table that highlights the row under the pointer: on entering, on
// leaving and while it scrolls under a resting pointer. Of its cell widgets
// only those of the rows in view are shown: with thousands of rows shown,
// every repaint clips each of them against all its siblings.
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
	// The rows that may hold cell widgets, [first, first + count), for a
	// table that makes them only around the view: its layouts then walk
	// those rows instead of every row. All rows until it is set.
	void setWidgetRows(int first, int count);

protected:
	bool eventFilter(QObject *watched, QEvent *e) override;
	void updateEditorGeometries() override;
	void scrollContentsBy(int dx, int dy) override;

private:
	void hoverUnderCursor();
	void updateRow(int row);
	void showRowWidgets(int row, bool shown);
	// Places and shows the cell widgets of the rows in view; `all` hides
	// every other row's too, as after a layout that may have added some.
	void showRowsInView(bool all);

	TableHoverRowDelegate *_delegate = nullptr;
	int _firstShown = 0;
	int _lastShown = -1;
	int _widgetFirst = 0;
	int _widgetCount = -1;

};

} // namespace Dialog
