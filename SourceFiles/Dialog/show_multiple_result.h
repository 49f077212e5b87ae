#pragma once

#include "Dialog/barcode_result.h"
#include "Dialog/content.h"
#include "styles/style_widgets.h"

#include <QtCore/QStringList>
#include <QtGui/QFont>

#include <array>
#include <utility>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace Ui {
class PushButton;
} // namespace Ui

namespace Dialog {

class HoverEventTableWidget;

// The suffix of the workbook the results are exported to.
extern const QString kExportExcelFileSuffix;

// The codes of a recognition run, one row each: the user ticks the rows to
// keep (at most kMaxChecked), names the workbook and goes on to bind it to
// the current label. The rows are kept as records; only those in view and
// a page around them have their cell widgets, made as they come into view
// and dropped as they leave it, so that ten thousand codes open at once.
class ShowMultipleResult final : public Content {
public:
	static constexpr auto kMaxChecked = 1000;

	ShowMultipleResult(
		QWidget *parent,
		std::vector<BarcodeResult> results);
	~ShowMultipleResult();

	void prepare() override;

	// Writes the rows (the header first) to a new workbook in the Excel
	// folder, records it under `name` in the import history, closes the
	// dialog and, 100 ms later, opens the current label's data selection
	// on it with the content column chosen.
	void exportExcel(std::vector<QStringList> rows, QString name);

	[[nodiscard]] int getCheckedRowCount() const;
	[[nodiscard]] QString getCellText(int row, int column) const;

	[[nodiscard]] HoverEventTableWidget *table() const;
	[[nodiscard]] QCheckBox *selectAll() const;
	[[nodiscard]] QLineEdit *nameField() const;
	[[nodiscard]] QLabel *countLabel() const;
	[[nodiscard]] Ui::PushButton *nextButton() const;
	[[nodiscard]] QWidget *overflowShadow() const;
	// The tick box and the remove button of a row, null for a row whose
	// cells are not made (far from the view).
	[[nodiscard]] QCheckBox *rowCheckBox(int row) const;
	[[nodiscard]] Ui::AbstractButton *rowRemoveButton(int row) const;
	// The rows whose cell widgets exist: [first, first + count).
	[[nodiscard]] std::pair<int, int> madeRows() const;

protected:
	void showEvent(QShowEvent *e) override;

private:
	// What a row shows and whether it is ticked, with or without widgets.
	struct Row {
		std::array<QString, 3> texts;
		bool supported = false;
		bool checked = false;
	};

	void initTableData();
	// Makes the cell widgets of the rows in view and a page around them,
	// and drops those of the rows further away.
	void showRowsAround();
	void makeRowWidgets(int row);
	void placeCell(int row, int column, QWidget *cell);
	void dropRowWidgets(int row);
	// The made tick boxes follow the rows' records.
	void syncMadeCheckBoxes();
	[[nodiscard]] int madeRowOf(QCheckBox *box) const;
	void checkAllCheckBoxState();
	void updateTableCheckedCount();
	void onSelectAllChanged(int state);
	void onRowToggled(QCheckBox *box, bool checked);
	void removeRow(QWidget *cell);
	void nextStep();
	void placeShadow();

	// The cell label style of the name, type and content columns, each
	// bounded by its cell so that a long text is elided inside it. Before
	// the table: the labels go with it.
	std::array<style::Label, 3> _cellStyles;
	object_ptr<HoverEventTableWidget> _table;
	object_ptr<Ui::PushButton> _nextButton;
	object_ptr<QCheckBox> _selectAll;
	object_ptr<QLineEdit> _nameField;
	object_ptr<QLabel> _countLabel;
	object_ptr<QWidget> _shadow;
	std::vector<BarcodeResult> _results;
	QFont _contentFont;
	std::vector<Row> _rows;
	int _madeFirst = 0;
	int _madeCount = 0;

};

} // namespace Dialog
