#pragma once

#include "rpl/event_stream.h"
#include "rpl/producer.h"
#include "ui/widgets/rp_widget.h"

namespace style {
struct ExcelPreview;
} // namespace style

namespace Ui {
class IconButtonOld;
} // namespace Ui

namespace Graphics {

// The Excel row navigator at the bottom of the canvas view: "row/count"
// between a previous and a next button that step the previewed data row.
class ExcelPreview final : public TWidget {
public:
	ExcelPreview(QWidget *parent, const style::ExcelPreview &st);
	~ExcelPreview();

	// 0-based.
	[[nodiscard]] int currentRow() const {
		return _currentRow;
	}
	[[nodiscard]] int rowCount() const {
		return _rowCount;
	}
	// Starts over at the first of `count` rows.
	void setRowCount(int count);
	// Shows `row` and reports it, as a step would.
	void showRow(int row);
	// What the navigator shows: the row number and the row count.
	[[nodiscard]] QString text() const;

	// The current row after each change.
	[[nodiscard]] rpl::producer<int> currentRowChanges() const;

	[[nodiscard]] Ui::IconButtonOld *previousButton() const;
	[[nodiscard]] Ui::IconButtonOld *nextButton() const;

protected:
	void paintEvent(QPaintEvent *e) override;

private:
	void step(int delta);

	const style::ExcelPreview &_st;
	object_ptr<Ui::IconButtonOld> _previous;
	object_ptr<Ui::IconButtonOld> _next;
	int _currentRow = 0;
	int _rowCount = 1;
	rpl::event_stream<int> _currentRowChanges;

};

} // namespace Graphics
