/*
 * Runs the popup's local side: it reads the import history, draws the rows of the chosen tab,
 * takes in a new workbook and deletes entries. initLocalFileList fills _localFiles, and
 * refreshExcelHistory turns that or _remoteFiles into rows, so after a change to the history they
 * run in this order. The history counts its positions from the opposite end to the rows, which is
 * why deletions by position mirror the index. Deletions that reach the history finish in
 * afterLocalDelete, which redraws, reports and ends the busy state.
 */
#include "Dialog/excel_import_list.h"

#include "Data/data_import.h"
#include "Dialog/excel_file_transfer.h"
#include "Dialog/excel_import_list_view.h"
#include "Graphics/widgets/Scene/scene.h"
#include "base/debug_log.h"
#include "lang/lang_keys.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/checkbox.h"
#include "ui/widgets/label.h"
#include "ui/widgets/popup_host.h"
#include "ui/widgets/progress_widget.h"
#include "ui/widgets/toast.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QStandardPaths>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLayout>

namespace Dialog {
namespace {

// Gives null for a row out of range as well as for an item that has no row widget.
[[nodiscard]] ExcelImportListItemView *RowAt(QListWidget *list, int row) {
	const auto item = list->item(row);
	return item
		? dynamic_cast<ExcelImportListItemView*>(list->itemWidget(item))
		: nullptr;
}

void ShowBatchControls(ExcelImportListItemView *row, bool batch) {
	row->checkBox()->setVisible(batch);
	row->fileIcon->setVisible(!batch);
	// Relaid at once: a grab or a click before the next turn would find
	// the box where the icon's place ends.
	if (const auto layout = row->layout()) {
		layout->invalidate();
		layout->activate();
	}
}

} // namespace

// Builds the whole list aside and swaps it in at the end. An entry is split at the bar:
// "C:/x/a.xlsx|a.xlsx" gives the path and then the name, and an entry without a bar gives an empty
// name.
void ExcelImportList::initLocalFileList() {
	auto files = std::vector<Data::ExcelFileParamsPtr>();
	const auto network = Data::DataExcelNetwork::instance();
	for (const auto &text : _dataImport->initHistoryFileList()) {
		const auto parts = text.split('|');
		auto record = std::make_shared<Data::ExcelFileParams>();
		record->localFileUrl = parts.value(0);
		record->localFileName = parts.value(1);
		record->fileOriginalName = record->localFileName;
		// The database is asked by local path. A match links the record to its cloud file, and a
		// local row with a nonzero id is offered no upload button.
		if (const auto row = network->getFileParamsFromDatabase(
				record->localFileUrl)) {
			record->fileId = row->rFileId;
			record->fileName = QString::fromUtf8(row->rFileName.c_str());
			record->fileUrl = QString::fromUtf8(row->rFileUrl.c_str());
			record->ossPath = QString::fromUtf8(row->rOssPath.c_str());
		}
		files.push_back(std::move(record));
	}
	_localFiles = std::move(files);
}

// Draws from the lists as they stand and loads nothing, so the caller must have filled them first.
// A hidden popup is left alone.
void ExcelImportList::refreshExcelHistory() {
	if (!parentWidget() || !isVisible()) {
		return;
	}
	// Batch mode has no flag of its own here: it is read from the button that enters it, which is
	// hidden while the mode is on.
	const auto batch = _management && _enterBatchButton->isHidden();
	const auto local = (_switch->currentIndex() == 0);
	const auto &source = local ? _localFiles : _remoteFiles;
	const auto empty = source.empty();
	const auto signedIn = _signedIn;
	// Only the cloud tab needs a login. Its login page takes the place of both the list and the
	// empty picture.
	const auto login = !local && !signedIn;
	_emptyPicture->setVisible(empty && !login);
	_emptyLabel->setVisible(empty && !login);
	_loginPicture->setVisible(login);
	_loginTitle->setVisible(login);
	_loginTip->setVisible(login);
	_tipsIcon->setVisible(!batch && !login);
	_listView->localList = local;
	_listView->setVisible(!empty && !login);
	const auto text = login
		? tr::lng_tabbar_login_info(tr::now)
		: tr::lng_import_data_menu1(tr::now);
	// refreshByDeleteExcelHistory compares this text to learn whether the login page is up, so
	// both must use the same strings.
	if (_mainButton->text() != text) {
		_mainButton->setText(text);
		_mainButton->update();
	}
	const auto leaving = !_leaveBatchButton->isHidden();
	_batchDeleteButton->setVisible(!empty && leaving);
	_selectAll->setDisabled(empty);
	_selectAll->setVisible(!empty && leaving);

	// Clearing discards the items together with their row widgets. Row pointers from before must
	// not be used afterwards, which is why transfers keep a QPointer.
	_listView->clear();
	if (empty) {
		return;
	}
	const auto current = currentWorkbookPath();
	for (const auto &record : source) {
		const auto item = new QListWidgetItem();
		const auto row = new ExcelImportListItemView(
			_listView.data(),
			record,
			item,
			local);
		ExcelImportListView::SetRecord(item, record);
		row->installEventFilter(row);
		ShowBatchControls(row, batch);
		_listView->addItem(item);
		_listView->setItemWidget(item, row);
		// Without the test for an empty path, a cloud record with no local copy would match and be
		// marked as the current workbook.
		if (!current.isEmpty() && record->localFileUrl == current) {
			_listView->setCurrentItem(item);
		}
		// The list's event filter shows the hover buttons, so rows in batch mode go without it.
		if (batch) {
			row->removeEventFilter(_listView.data());
		} else {
			row->installEventFilter(_listView.data());
		}
	}
}

QString ExcelImportList::currentWorkbookPath() const {
	// The scene does not tell its workbook's path: only the path the
	// popup was opened with marks a row.
	return _currentPath;
}

void ExcelImportList::openExcelFile() {
	const auto chosen = Graphics::ChooseImageFile(
		Ui::HostMainWindow(),
		tr::lng_excel_choose(tr::now),
		QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
		QStringLiteral("Excel File(*.xls *.xlsx)"));
	if (chosen.isEmpty()) {
		return;
	}
	showBusy();
	const auto info = QFileInfo(chosen);
	if (!info.exists()) {
		hideBusy();
		return;
	}
	// The limit itself is refused too: a file must be smaller than kMaxExcelSize.
	if (info.size() >= kMaxExcelSize) {
		Ui::Toast::showToast(
			toastParent(),
			tr::lng_import_data_desc2(tr::now),
			Ui::Toast::Failure);
		hideBusy();
		return;
	}
	// A workbook that cannot be bound never enters the import history.
	if (const auto refusal = Graphics::CheckWorkbook(chosen)
		; refusal != Graphics::WorkbookRefusal::None) {
		LOG(("Excel Error: chosen workbook %1 refused.").arg(chosen));
		Ui::Toast::showToast(
			toastParent(),
			Graphics::WorkbookRefusalText(refusal),
			Ui::Toast::Failure);
		hideBusy();
		return;
	}
	// From here on the copy in the excel folder is what gets chosen or uploaded, not the file the
	// user picked.
	const auto copy = CopyIntoExcelFolder(chosen, _dataImport->excelFolder);
	if (copy.isEmpty()) {
		hideBusy();
		Ui::Toast::showToast(
			toastParent(),
			tr::lng_import_data_upload_file_fail(tr::now),
			Ui::Toast::Failure);
		return;
	}
	const auto weak = QPointer<ExcelImportList>(this);
	_dataImport->addHistoryFile(chosen, copy, [=](const QString &name) {
		if (!weak) {
			return;
		}
		initLocalFileList();
		refreshExcelHistory();
		// A signed out user cannot upload, so the cloud tab gives way to the local one.
		if (_switch->currentIndex() != 0 && !_signedIn) {
			_switch->setCheckedButtonIndex(0);
		}
		if (_switch->currentIndex() == 0) {
			hideBusy();
			choose(name, copy);
			return;
		}
		// The workbook is in the local history by now; a full cloud list stops only the upload.
		if (int(_remoteFiles.size())
			>= Data::DataExcelNetwork::instance()->maxFileCount) {
			Ui::Toast::showToast(
				toastParent(),
				tr::lng_import_data_upload_file_tips(tr::now),
				Ui::Toast::Failure);
			hideBusy();
			return;
		}
		uploadExcelFile(
			copy,
			_dataImport->getLastHistoryFileName(),
			[=](bool ok, const QString &path) {
				if (!weak) {
					return;
				} else if (!ok) {
					hideBusy();
					return;
				}
				// The workbook is chosen only after the cloud list has been read again, so the
				// popup stays busy through both steps.
				addExcelRemoteHistory([=] {
					if (weak) {
						hideBusy();
						choose(name, path);
					}
				});
			},
			nullptr);
	});
}

// After deleting several entries batch mode stays on, and after clearing all of them it ends. A
// single deletion passes false twice and leaves the mode as it was.
void ExcelImportList::afterLocalDelete(bool several, bool cleared) {
	initLocalFileList();
	refreshExcelHistory();
	if (several) {
		refreshByDeleteExcelHistory(true);
	} else if (cleared) {
		// Unchecked by hand first, so that the call below does not click the box.
		_selectAll->setCheckState(Qt::Unchecked);
		refreshByDeleteExcelHistory(false);
	}
	Ui::Toast::showToast(
		toastParent(),
		tr::lng_import_data_clear_message(tr::now),
		Ui::Toast::Success);
	hideBusy();
}

void ExcelImportList::removeExcelLocalHistory(const int &row) {
	const auto record = ExcelImportListView::Record(_listView->item(row));
	if (!record) {
		return;
	}
	showBusy();
	Data::DataExcelNetwork::instance()->deleteFileParamsFromDatabase(
		record->fileId);
	const auto weak = QPointer<ExcelImportList>(this);
	// The position is mirrored: of five rows, row 0 is position 4 and row 4 is position 0.
	_dataImport->deleteHistoryFile(_listView->count() - 1 - row, [=] {
		if (weak) {
			weak->afterLocalDelete(false, false);
		}
	});
}

void ExcelImportList::removeExcelLocalHistory(
		int fileId,
		const QString &path) {
	showBusy();
	Data::DataExcelNetwork::instance()->deleteFileParamsFromDatabase(fileId);
	// Without a path there is no history entry to find, so only the database entry goes, with no
	// redraw and no message.
	if (path.isEmpty()) {
		hideBusy();
		return;
	}
	const auto weak = QPointer<ExcelImportList>(this);
	_dataImport->deleteHistoryFile(path, [=] {
		if (weak) {
			weak->afterLocalDelete(false, false);
		}
	});
}

void ExcelImportList::removeExcelLocalHistoryList(const QList<int> &rows) {
	if (rows.isEmpty()) {
		return;
	}
	showBusy();
	// The count is taken once, before anything is deleted, and all positions go out in one call.
	// With four rows, rows 0 and 2 become positions 3 and 1.
	const auto count = _listView->count();
	auto positions = QList<int>();
	for (const auto row : rows) {
		positions.push_back(count - 1 - row);
		const auto record = ExcelImportListView::Record(_listView->item(row));
		if (record && record->fileId) {
			Data::DataExcelNetwork::instance()->deleteFileParamsFromDatabase(
				record->fileId);
		}
	}
	const auto weak = QPointer<ExcelImportList>(this);
	_dataImport->deleteHistoryFileList(positions, [=] {
		if (weak) {
			weak->afterLocalDelete(true, false);
		}
	});
}

// Finds the entries by path in _localFiles and not by row, so it does not depend on which list is
// on screen. A path that is not found adds no position, but its file id is still dropped from the
// database.
void ExcelImportList::removeExcelLocalHistoryList(
		const QList<QPair<int, QString>> &items) {
	if (items.isEmpty()) {
		return;
	}
	showBusy();
	auto positions = QList<int>();
	auto handled = QSet<int>();
	const auto size = int(_localFiles.size());
	for (const auto &[fileId, path] : items) {
		if (!path.isEmpty()) {
			for (auto i = 0; i != size; ++i) {
				if (_localFiles[i]->localFileUrl == path) {
					// Mirrored like the rows: in a list of four, a match at index 1 is position 2.
					positions.push_back(size - 1 - i);
					break;
				}
			}
		}
		// An id may occur more than once among the items; the set keeps it to one database call.
		if (fileId && !handled.contains(fileId)) {
			Data::DataExcelNetwork::instance()->deleteFileParamsFromDatabase(
				fileId);
			handled.insert(fileId);
		}
	}
	// With nothing to delete from the history, its callback is not used: the redraw and the end of
	// the busy state happen here, without the success message.
	if (positions.isEmpty()) {
		initLocalFileList();
		refreshExcelHistory();
		refreshByDeleteExcelHistory(true);
		hideBusy();
		return;
	}
	const auto weak = QPointer<ExcelImportList>(this);
	_dataImport->deleteHistoryFileList(positions, [=] {
		if (weak) {
			weak->afterLocalDelete(true, false);
		}
	});
}

void ExcelImportList::clearExcelLocalHistory() {
	showBusy();
	Data::DataExcelNetwork::instance()->clearFileParamsDatabase();
	const auto weak = QPointer<ExcelImportList>(this);
	_dataImport->clearHistoryFile([=] {
		if (weak) {
			weak->afterLocalDelete(false, true);
		}
	});
}

// Switches the buttons and the existing rows into or out of batch mode without rebuilding the
// list, so it must come after refreshExcelHistory.
void ExcelImportList::refreshByDeleteExcelHistory(bool batch) {
	if (_management) {
		_enterBatchButton->setVisible(!batch);
	}
	_leaveBatchButton->setVisible(batch);
	if (_selectAll->checkState() != Qt::Unchecked) {
		// Made fully checked first, so that the click lands on unchecked; from the partly checked
		// state it could land on checked. The click, unlike setting the state, also fires the
		// box's click signal.
		_selectAll->setCheckState(Qt::Checked);
		_selectAll->click();
	}
	_selectAll->setVisible(batch);
	_tipsIcon->setVisible(
		_mainButton->text() != tr::lng_tabbar_login_info(tr::now) && !batch);
	_batchDeleteButton->setVisible(batch);
	_mainButton->setVisible(!batch);
	for (auto i = 0; i != _listView->count(); ++i) {
		if (const auto row = RowAt(_listView.data(), i)) {
			if (batch) {
				row->removeEventFilter(_listView.data());
			} else {
				// Installing a filter that is already there does not double it, so rows fresh from
				// refreshExcelHistory may pass through here again.
				row->installEventFilter(_listView.data());
			}
			ShowBatchControls(row, batch);
		}
	}
	// An empty list has nothing to select or delete, so this overrides what was shown above.
	if (!_listView->count()) {
		_batchDeleteButton->hide();
		_selectAll->hide();
	}
}

} // namespace Dialog
