#pragma once

#include "Dialog/content.h"

#include <QtCore/QPointer>
#include <QtCore/QSize>

#include <memory>

namespace Data {
class DataExcelDocument;
} // namespace Data

namespace Dialog {

class TableWidget;

// One sheet of a workbook as a read-only table, its first row the column
// titles. The body sizes itself to the sheet and the main window and
// keeps the table's viewport a whole number of rows high, padding the
// rows the sheet does not fill with empty ones.
class ShowExcelContent final : public Content {
public:
	ShowExcelContent(
		QWidget *parent,
		std::shared_ptr<Data::DataExcelDocument> workbook,
		int sheet);
	~ShowExcelContent();

	void prepare() override;
	void parentResized() override;

	// The size the body asks its layer for.
	[[nodiscard]] QSize adaptiveContentSize() const;

	// Null once the table is gone.
	[[nodiscard]] TableWidget *table() const;
	[[nodiscard]] int sheetIndex() const {
		return _sheet;
	}
	[[nodiscard]] int dataRowCount() const {
		return _dataRowCount;
	}

protected:
	void resizeEvent(QResizeEvent *e) override;

private:
	void placeTable();
	void loadSheet();
	void updateTableColumnWidths();
	void syncTableRowsToViewport();
	void requestContentHeightAdjustment(int height);
	void requestTableRowsSynchronization();
	void addFillerRow(int row);

	std::shared_ptr<Data::DataExcelDocument> _workbook;
	QPointer<TableWidget> _table;
	int _sheet = 0;
	int _dataRowCount = 0;
	bool _heightAdjustmentPending = false;
	bool _rowSynchronizationPending = false;

};

} // namespace Dialog
