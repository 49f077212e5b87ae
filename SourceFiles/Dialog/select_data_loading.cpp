/*
 * Loads the first or a newly chosen sheet into the dialog, shows the loading cover and opens the
 * side dialogs for the column choice and the file. A sheet arrives in a callback that ends the
 * loading, sets up the sheet buttons and then loads the data. A finished column choice is stored
 * and the sheet loaded again, while a header switch ends in a preview refresh.
 */
#include "Dialog/select_data.h"

#include "Data/data_excel_document.h"
#include "Dialog/select_columns.h"
#include "Dialog/show_excel_content.h"
#include "lang/lang_keys.h"
#include "ui/widgets/custom_combo_box.h"
#include "ui/widgets/popup_host.h"
#include "ui/widgets/progress_widget.h"

#include <QtCore/QTimer>
#include <QtGui/QMovie>

#include <utility>

namespace Dialog {
namespace {

constexpr auto kHeaderSwitchDelay = 260;
constexpr auto kSheetSwitchDelay = 100;
constexpr auto kLoadingAlpha = 40;

} // namespace

// The pending flag is taken once, so later calls return. Only a call with now set goes on while
// the first sheet is being read: it lets go of that read and takes the sheet directly, within the
// call.
void SelectData::loadFirstSheet(bool now) {
	const auto pending = std::exchange(_firstLoadPending, false);
	if (!pending && !(now && _firstSheetReading)) {
		return;
	}
	const auto sheets = _document ? _document->sheetCount : 0;
	if (sheets < 1) {
		_firstSheetReading = false;
		stopLoading(true);
		return;
	}
	auto sheet = 0;
	if (_sheetBox) {
		const auto index = _sheetBox->currentIndex();
		sheet = (index > 0 && index < sheets) ? index : 0;
	} else if (_selection) {
		const auto index = _selection->selectedSheet;
		sheet = (index >= 0 && index < sheets) ? index : 0;
	}
	const auto loaded = [=](const Data::DataSheet &data) {
		_firstSheetReading = false;
		stopLoading(true);
		updateSheetButtons(data.columnCount);
		loadSheet(sheet, data);
	};
	if (now) {
		_sheetRead = nullptr;
		loaded(_document->sheetData(sheet, kMaxDataRows + 1));
		return;
	}
	// Set before the read starts: if the callback runs within the call, its reset has to be the
	// last write.
	_firstSheetReading = true;
	withSheet(sheet, loaded);
}

void SelectData::withSheet(
		int index,
		Fn<void(const Data::DataSheet &sheet)> done) {
	// The dialog binds no more than its data rows under the name row, so
	// a sheet read for it keeps no more.
	auto read = _document->readSheetAsync(
		index,
		kMaxDataRows + 1,
		[=](Data::DataSheet &sheet) { done(sheet); });
	// A read that is already over must not replace the stored handle.
	if (read.alive()) {
		_sheetRead = std::move(read);
	}
}

void SelectData::revealLoading() {
	if (_loadingDepth <= 0 || !_loadingWidget) {
		return;
	}
	_loadingTimer->stop();
	_loadingWidget->setOverlayColor(QColor(0, 0, 0, kLoadingAlpha));
	_loadingWidget->update();
	if (const auto spinner = _loadingWidget->spinnerLabel()) {
		spinner->show();
		if (const auto movie = _loadingWidget->spinner()) {
			movie->start();
		}
	}
	// Raised above its siblings first, then painted without waiting for the event loop.
	_loadingWidget->raise();
	_loadingWidget->repaint();
}

// The step without refresh takes a loading level. The later one hands that level to the preview
// through _previewLoading, so it schedules without asking for another.
void SelectData::headerSwitchStep(int generation, bool refresh) {
	if (generation != _headerSwitchGeneration) {
		return;
	} else if (!refresh) {
		startLoading(false);
		return;
	}
	_headerSwitchPending = false;
	_previewLoading = true;
	schedulePreviewRefresh(0, false);
}

void SelectData::sheetSwitchStep(int index) {
	if (!_document || index < 0 || index >= _document->sheetCount) {
		// The loading has to end on this way out too, as no callback will follow.
		stopLoading(true);
		return;
	}
	withSheet(index, [=](const Data::DataSheet &sheet) {
		stopLoading(true);
		updateSheetButtons(sheet.columnCount);
		placeWidgets();
		loadSheet(index, sheet);
	});
}

// Gives -1 when there is no sheet or the sheet has no columns; a box index out of range falls back
// to sheet 0.
int SelectData::sheetForSideDialog() const {
	const auto sheets = _document ? _document->sheetCount : 0;
	if (sheets < 1) {
		return -1;
	}
	const auto index = _sheetBox ? _sheetBox->currentIndex() : -1;
	const auto sheet = (index >= 0 && index < sheets) ? index : 0;
	return (_document->sheetData(sheet).columnCount > 0) ? sheet : -1;
}

void SelectData::showColumnConfig() {
	const auto sheet = sheetForSideDialog();
	if (sheet < 0) {
		return;
	}
	const auto &data = _document->sheetData(sheet);
	if (data.rows.empty() || data.rows.front().empty()) {
		return;
	}
	// No visible columns stored means every column shows.
	const auto preselected = normalizedVisibleColumnIndexsForSheet(
		sheet,
		data.columnCount);
	// The choice may come back after this dialog is gone, so the callback goes through a guarded
	// pointer.
	const auto weak = QPointer<SelectData>(this);
	Dialog::show(
		object_ptr<SelectColumns>(
			Ui::HostMainWindow(),
			data.rows.front(),
			sheet,
			preselected,
			[=](int sheet, std::vector<int> columns) {
				if (weak) {
					weak->columnConfigChosen(sheet, std::move(columns));
				}
			}),
		LayerOption::Overlay);
}

void SelectData::columnConfigChosen(int sheet, std::vector<int> columns) {
	const auto sheets = _document ? _document->sheetCount : 0;
	if (sheets < 1) {
		return;
	} else if (sheet < 0 || sheet >= sheets) {
		sheet = 0;
	}
	// Stored and synced first, so that the load below runs with the new choice in place.
	setVisibleColumnIndexsForSheet(sheet, std::move(columns));
	syncVisibleColumnIndexsToSelected(sheet);
	loadSheet(sheet, _document->sheetData(sheet));
}

void SelectData::showPreviewFile() {
	const auto sheet = sheetForSideDialog();
	if (sheet < 0) {
		return;
	}
	Dialog::show(
		object_ptr<ShowExcelContent>(Ui::HostMainWindow(), _document, sheet),
		LayerOption::Overlay);
}

} // namespace Dialog
