/*
 * Works the check-all box and applies its choice to many columns in small timed batches, so that
 * the event loop can run between them. A click becomes a list of enabled visible columns and a
 * target state; their boxes are painted first, then the model follows until the finish step clears
 * the run and asks for a preview. A run is known by its serial, and a queued batch with an
 * outdated serial returns without touching anything.
 */
#include "Dialog/select_data.h"

#include "Data/data_excel_document.h"
#include "lang/lang_keys.h"
#include "ui/widgets/checkbox.h"
#include "ui/widgets/custom_combo_box.h"
#include "ui/widgets/popup_host.h"
#include "ui/widgets/toast.h"

#include <QtCore/QSignalBlocker>
#include <QtCore/QTimer>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QScrollArea>

#include <algorithm>

namespace Dialog {
namespace {

// The check-all box works on at most this many columns.
constexpr auto kMaxBulkColumns = 100;
constexpr auto kBulkBatch = 8;
constexpr auto kBulkDelay = 16;

} // namespace

bool SelectData::currentSheetHasRows() const {
	if (!_document || _document->sheetCount < 1) {
		return false;
	}
	const auto sheet = currentSheet();
	return sheet >= 0
		&& sheet < _document->sheetCount
		&& _document->sheetData(sheet).rowCount > 0;
}

bool SelectData::columnHasKinds(int column) const {
	return column >= 0
		&& column < _columnTypes.size()
		&& !_columnTypes[column].isEmpty();
}

bool SelectData::columnIsChecked(int column) const {
	return column >= 0
		&& column < int(_columnChecked.size())
		&& _columnChecked[column];
}

// Derives the box from the visible columns: of 5 visible, 0 checked gives unchecked, 2 partial and
// 5 checked. A sheet with rows but no visible columns counts as checked. Signals are blocked, so
// setting the state here emits nothing.
void SelectData::checkAllCheckBox() {
	if (!_checkAllBox) {
		return;
	}
	const auto blocker = QSignalBlocker(_checkAllBox.data());
	const auto visible = _visibleColumnsBySheet.value(currentSheet());
	if (currentSheetHasRows() || !visible.empty()) {
		const auto checked = std::count_if(
			visible.begin(),
			visible.end(),
			[&](int column) { return columnIsChecked(column); });
		_checkAllState = visible.empty()
			? Qt::Checked
			: (checked == 0)
			? Qt::Unchecked
			: (checked == int(visible.size()))
			? Qt::Checked
			: Qt::PartiallyChecked;
	} else {
		// With neither rows nor visible columns there is nothing to count, so a checked box falls
		// back to unchecked.
		const auto now = _checkAllBox->checkState();
		_checkAllState = (now == Qt::Checked) ? Qt::Unchecked : now;
	}
	_checkAllBox->setCheckState(_checkAllState);
}

void SelectData::checkAllClicked(bool checked) {
	if (busy()) {
		// The click already moved the box on.
		const auto blocker = QSignalBlocker(_checkAllBox.data());
		_checkAllBox->setCheckState(_checkAllState);
		return;
	}
	const auto uncheck = [&] {
		{
			const auto blocker = QSignalBlocker(_checkAllBox.data());
			_checkAllBox->setCheckState(Qt::Unchecked);
		}
		_checkAllState = Qt::Unchecked;
		// Recounted from the columns, so the box need not stay unchecked: when the limit refuses a
		// click and some columns are checked, it returns to partial.
		checkAllCheckBox();
	};
	const auto visible = _visibleColumnsBySheet.value(currentSheet());
	if (!currentSheetHasRows() && visible.empty()) {
		uncheck();
		return;
	} else if (int(visible.size()) > kMaxBulkColumns) {
		Ui::Toast::showToast(
			Ui::HostMainWindow(),
			tr::lng_table_data_desc5(tr::now).replace(
				QStringLiteral("%1"),
				QString::number(kMaxBulkColumns)),
			Ui::Toast::Warning);
		uncheck();
		return;
	}
	auto enabled = std::vector<int>();
	auto already = 0;
	for (const auto column : visible) {
		// setColumnChecked refuses disabled columns, so counting them here would keep a full
		// selection from being recognised as full.
		if (isColumnEnabled(column)) {
			enabled.push_back(column);
			already += columnIsChecked(column) ? 1 : 0;
		}
	}
	// With 3 enabled columns and all 3 checked, the target turns to false even if the box reports
	// checked, so the click clears them.
	const auto all = !enabled.empty() && already == int(enabled.size());
	startBulkColumnSelectionUpdate(std::move(enabled), checked && !all);
}

void SelectData::startBulkColumnSelectionUpdate(
		std::vector<int> columns,
		bool checked) {
	// A run under way is abandoned: the new serial makes its queued batch return, and as its
	// finish will not run, its loading level is released here.
	if (_bulkUpdating) {
		++_bulkSerial;
		_bulkUpdating = _bulkApplying = false;
		stopLoading(false);
	}
	if (columns.empty()) {
		_bulkColumns.clear();
		_bulkNextIndex = 0;
		_bulkChecked = _bulkChanged = false;
		checkAllCheckBox();
		schedulePreviewRefresh(0, false);
		return;
	}
	_bulkUpdating = _bulkApplying = true;
	const auto serial = ++_bulkSerial;
	_bulkColumns = std::move(columns);
	_bulkNextIndex = 0;
	_bulkChecked = checked;
	_bulkChanged = false;

	// The boxes show the target at once; the model follows batch by batch.
	for (const auto column : _bulkColumns) {
		if (const auto row = findColumnSelectionRow(column)) {
			if (const auto box = row->findChild<Ui::CheckBox*>(
					QStringLiteral("columnSelectionCheckBox"))) {
				// Blocked so that the box emits no toggle while the model still has the old state.
				const auto blocker = QSignalBlocker(box);
				box->setChecked(checked);
				box->update();
			}
		}
	}
	{
		const auto blocker = QSignalBlocker(_checkAllBox.data());
		_checkAllBox->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
		// Painted at once instead of waiting for the event loop, so the target shows before the
		// first batch.
		_checkAllBox->repaint();
	}
	if (_columnScrollArea) {
		_columnScrollArea->viewport()->repaint();
	} else if (_columnListWidget) {
		_columnListWidget->repaint();
	}
	startLoading(false);
	QTimer::singleShot(kBulkDelay, this, [=] {
		processBulkColumnSelectionUpdate(serial);
	});
}

// Takes up to kBulkBatch columns and queues itself for the rest: 20 columns go as indexes 0 to 7,
// 8 to 15 and 16 to 19.
void SelectData::processBulkColumnSelectionUpdate(int serial) {
	if (serial != _bulkSerial) {
		return;
	}
	const auto count = int(_bulkColumns.size());
	const auto from = _bulkNextIndex;
	if (from < count) {
		const auto till = std::min(from + kBulkBatch, count);
		for (auto i = from; i != till; ++i) {
			const auto column = _bulkColumns[i];
			const auto checked = columnIsChecked(column);
			const auto kinds = columnHasKinds(column);
			if (_bulkChecked) {
				// Columns already at the target are skipped and leave _bulkChanged alone, which
				// can save the preview refresh at the end.
				if (checked && kinds) {
					continue;
				}
				if (!checked) {
					setColumnChecked(column, true);
				}
				if (!kinds) {
					addColTypeToColumn(column, {});
				}
			} else {
				if (!checked && !kinds) {
					continue;
				}
				// Dropping the kinds unchecks the column as well; _bulkApplying keeps this call
				// from recounting the check-all box for each column.
				clearButtonsFromColumn(column, ButtonType::All);
			}
			_bulkChanged = true;
			if (const auto row = findColumnSelectionRow(column)) {
				refreshColumnSelectionRowWidgets(row);
				row->update();
			}
		}
		_bulkNextIndex = till;
		if (_columnScrollArea) {
			_columnScrollArea->viewport()->update();
		} else if (_columnListWidget) {
			_columnListWidget->update();
		}
		if (serial != _bulkSerial) {
			return;
		} else if (till < count) {
			QTimer::singleShot(kBulkDelay, this, [=] {
				processBulkColumnSelectionUpdate(serial);
			});
			return;
		}
	}
	finishBulkColumnSelectionUpdate(serial);
}

void SelectData::finishBulkColumnSelectionUpdate(int serial) {
	if (serial != _bulkSerial) {
		return;
	}
	const auto changed = _bulkChanged;
	_bulkApplying = _bulkUpdating = _bulkChanged = false;
	_bulkColumns.clear();
	_bulkNextIndex = 0;
	_bulkChecked = false;
	if (_columnScrollArea) {
		_columnScrollArea->viewport()->update();
	}
	checkAllCheckBox();
	// Without a change no preview follows, so the loading level taken at the start has to end
	// here.
	if (!changed) {
		stopLoading(false);
	} else {
		// The loading level of the start ends with the preview.
		_previewLoading = true;
		schedulePreviewRefresh(0, false);
	}
}

// The new generation retires refreshes that are queued or under way, as their steps compare the
// number and return. With _previewLoading already set no second loading level is taken, so the one
// release at the end stays balanced.
void SelectData::schedulePreviewRefresh(int delay, bool loading) {
	const auto generation = ++_previewGeneration;
	if (loading && !_previewLoading) {
		_previewLoading = true;
		startLoading(false);
	}
	QTimer::singleShot(delay, this, [=] { refreshStep(generation); });
}

} // namespace Dialog
