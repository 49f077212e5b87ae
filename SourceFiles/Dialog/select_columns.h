#pragma once

#include "Dialog/content.h"

#include <QtCore/QPointer>
#include <QtCore/QSize>
#include <QtCore/QString>

#include <functional>
#include <vector>

class QCheckBox;

namespace Ui {
class PushButton;
class ScrollArea;
class SearchLineEdit;
} // namespace Ui

namespace Dialog {

// Which columns of a sheet the data selection dialog lists: a check box
// per column in a wrapping grid, a filter by name and "Select All" over
// the columns the filter shows. Confirm hands the sheet and every checked
// column back, ascending; Cancel hands nothing back.
class SelectColumns final : public Content {
public:
	using Done = std::function<void(int, std::vector<int>)>;

	SelectColumns(
		QWidget *parent,
		std::vector<QString> columnNames,
		int sheet,
		std::vector<int> visibleColumns,
		Done done);
	~SelectColumns();

	void prepare() override;

	// The parts a caller or a test reaches.
	[[nodiscard]] QCheckBox *selectAllBox() const;
	[[nodiscard]] Ui::SearchLineEdit *searchField() const;
	[[nodiscard]] Ui::ScrollArea *scrollArea() const;
	[[nodiscard]] QWidget *confirmButton() const;
	[[nodiscard]] QWidget *cancelButton() const;
	// The grid inside the scroll area, null before prepare().
	[[nodiscard]] QWidget *grid() const;
	// The size last asked of the layer, (-1, -1) before prepare().
	[[nodiscard]] QSize requestedSize() const;

protected:
	void resizeEvent(QResizeEvent *e) override;

private:
	void updateTopRowLayout();
	void updateSelectAllState();
	void updateScrollAreaLayout();
	void updateConfirmEnabled();
	void confirm();

	object_ptr<Ui::PushButton> _confirmButton;
	object_ptr<Ui::PushButton> _cancelButton;
	object_ptr<Ui::SearchLineEdit> _search = { nullptr };
	object_ptr<Ui::ScrollArea> _scroll = { nullptr };
	std::vector<QString> _columnNames;
	int _sheet = 0;
	std::vector<int> _visibleColumns;
	Done _done;
	std::function<std::vector<int>()> _checkedColumns;
	std::function<void(bool)> _setShownChecked;
	std::function<int()> _checkedCount;
	std::function<int()> _shownCheckedCount;
	std::function<int()> _shownCount;
	std::function<void(const QString&)> _applyFilterText;
	QPointer<QCheckBox> _selectAll;
	QPointer<QWidget> _confirmWeak;
	QPointer<QWidget> _cancelWeak;
	QSize _lastSize = QSize(-1, -1);

};

} // namespace Dialog
