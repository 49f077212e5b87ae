/*
 * Runs the popup's dealings with the server: it loads the cloud list, copies workbooks up and down
 * and deletes cloud records. A row's button enters through uploadFromRow or downloadFromRow, which
 * refuse a signed out user, mark the path or file id as in flight and hand the copying on. Both
 * end in afterRowTransfer, which re-reads the lists before the mark is lifted. Deletions meet in
 * requestRemoteDelete, which redraws the popup and ends the busy state that its callers began.
 */
#include "Dialog/excel_import_list.h"

#include "Data/data_import.h"
#include "Data/data_login.h"
#include "Database/global.h"
#include "Dialog/excel_file_transfer.h"
#include "Dialog/excel_import_list_view.h"
#include "lang/lang_keys.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/label.h"
#include "ui/widgets/progress_widget.h"
#include "ui/widgets/toast.h"

#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtWidgets/QCheckBox>

#include <algorithm>
#include <limits>

namespace Dialog {
namespace {

// Only what the popup itself stored may be deleted from the storage.
[[nodiscard]] bool DeletableObjectKey(const QString &key) {
	return key.startsWith(QString::fromLatin1(
		Storage::alibabaOss::kKeyPrefix));
}

// A key that fails the prefix test is skipped without a word to the caller, which goes on to
// delete the record all the same.
void DeleteObject(const QString &key) {
	if (DeletableObjectKey(key)) {
		Storage::alibabaOss::getInstance()->deleteFile(key.toStdString());
	}
}

} // namespace

// With nobody signed in, done runs before this returns; otherwise it runs after a good reply. It
// does not run when the request fails or when another request is already out.
void ExcelImportList::initRemoteFileList(Fn<void()> done, bool sync) {
	// Without the program (a scene shown alone) there is no server to ask.
	if (!_signedIn || !Global::hasApplication()) {
		_remoteFiles.clear();
		_remoteCount = 0;
		updateSwitchFileButton();
		if (done) {
			done();
		}
		return;
	} else if (_remoteRequestInFlight) {
		// The reply that is out renders the list.
		return;
	}
	_remoteRequestInFlight = true;
	RequestCloudExcelFiles(this, sync, [=](
			bool ok,
			std::vector<Data::ExcelFileParamsPtr> files) {
		// Cleared before the result is looked at, so that a failed request does not block the next
		// one.
		_remoteRequestInFlight = false;
		if (!ok) {
			// A hidden popup reloads on every login event: only one the
			// user has open tells of the failure.
			if (isVisible()) {
				toast(
					tr::lng_soft_update_tip2(tr::now),
					Ui::Toast::Warning,
					false);
			}
			return;
		}
		_remoteFiles = std::move(files);
		// Counted from the member, since files has just been moved from.
		_remoteCount = int(_remoteFiles.size());
		updateSwitchFileButton();
		if (done) {
			done();
		}
	});
}

void ExcelImportList::addExcelRemoteHistory(Fn<void()> done) {
	const auto weak = QPointer<ExcelImportList>(this);
	initRemoteFileList([=] {
		if (!weak) {
			return;
		}
		// The rows are rebuilt before done runs, so the caller's callback already finds the new
		// list on screen.
		refreshExcelHistory();
		if (done) {
			done();
		}
	}, false);
}

QString ExcelImportList::UploadObjectKey(
		const QString &localPath,
		int userId,
		const QDateTime &now,
		int random) {
	return ExcelUploadObjectKey(localPath, userId, now, random);
}

QString ExcelImportList::DownloadPath(const QString &name) const {
	return ExcelDownloadPath(_dataImport->excelFolder, name);
}

void ExcelImportList::uploadExcelFile(
		const QString &localPath,
		const QString &name,
		Fn<void(bool ok, const QString &localPath)> done,
		Storage::alibabaOss::Progress progress) {
	// The copy reports only success or failure; the wrapper adds the local path, by which
	// uploadFromRow finds its mark again.
	UploadExcelCopy(this, localPath, name, [=](
			const QString &text,
			Ui::Toast::IconType type) {
		toast(text, type, true);
	}, [=](bool ok) {
		if (done) {
			done(ok, localPath);
		}
	}, std::move(progress));
}

void ExcelImportList::downloadExcelFile(
		const QString &url,
		const QString &localPath,
		int fileId,
		const QString &name,
		Fn<void(bool ok, const QString &localPath, int fileId)> done,
		Fn<void(qint64 received, qint64 total)> progress,
		Fn<void(qint64 size)> size) {
	DownloadExcelCopy(
		this,
		_dataImport.get(),
		url,
		localPath,
		fileId,
		name,
		[=](const QString &text, Ui::Toast::IconType type) {
			toast(text, type, true);
		},
		[=](bool ok, const DownloadedExcel &result) {
			if (done) {
				// On failure the result is not read, and the caller gets back the path it asked
				// for.
				done(ok, ok ? result.path : localPath, fileId);
			}
		},
		std::move(progress),
		std::move(size));
}

// A failure lifts the mark first and then redraws. After a success the mark stays until the cloud
// list has been read again, so a click on the rebuilt row in between finds it and starts no second
// transfer.
void ExcelImportList::afterRowTransfer(bool ok, Fn<void()> release) {
	if (!ok) {
		release();
		// The failed row gets its buttons back at once.
		refreshExcelHistory();
		return;
	}
	initLocalFileList();
	refreshExcelHistory();
	const auto weak = QPointer<ExcelImportList>(this);
	addExcelRemoteHistory([=] {
		if (weak) {
			release();
		}
	});
}

void ExcelImportList::uploadFromRow(ExcelImportListItemView *row) {
	if (!_signedIn) {
		showLogin();
		// The limit counts the cloud list as last loaded: with a limit of 5, four files let the
		// upload start and five refuse it.
		return;
	} else if (int(_remoteFiles.size())
		>= Data::DataExcelNetwork::instance()->maxFileCount) {
		toast(
			tr::lng_import_data_upload_file_tips(tr::now),
			Ui::Toast::Failure,
			true);
		return;
	}
	const auto record = row->record();
	if (!record) {
		return;
	}
	// Path and name are copied out now, because a refresh during the transfer throws the row away.
	const auto path = record->localFileUrl;
	const auto name = row->shownName();
	row->hideButtons();
	if (_uploading.contains(path)) {
		return;
	}
	_uploading.push_back(path);
	// The bar counts in int, so sizes are clamped: a file of 3000000000 bytes gives 2147483647 and
	// not a negative total. The progress below is clamped the same way.
	row->startProgress(int(std::min(
		QFileInfo(path).size(),
		qint64(std::numeric_limits<int>::max()))));
	const auto weak = QPointer<ExcelImportList>(this);
	const auto weakRow = QPointer<ExcelImportListItemView>(row);
	uploadExcelFile(path, name, [=](bool ok, const QString &path) {
		if (weak) {
			afterRowTransfer(ok, [=] { _uploading.removeAll(path); });
		}
	}, [=](size_t, int64 transferred, int64, void*) {
		// The row is checked apart from the popup, since each refresh of the list replaces the
		// rows while the popup lives on.
		if (weak && weakRow) {
			weakRow->setProgress(int(std::min(
				transferred,
				int64(std::numeric_limits<int>::max()))));
		}
	});
}

void ExcelImportList::downloadFromRow(ExcelImportListItemView *row) {
	if (!_signedIn) {
		showLogin();
		return;
	}
	const auto record = row->record();
	if (!record) {
		return;
	}
	const auto fileId = record->fileId;
	const auto url = record->fileUrl;
	const auto name = row->shownName();
	// The target is built from the name the row shows, not from a path in the record.
	const auto localPath = DownloadPath(name);
	row->hideButtons();
	if (_downloading.contains(fileId)) {
		return;
	}
	// Downloads are marked by file id, as a cloud record may have no local path yet.
	_downloading.push_back(fileId);
	const auto weak = QPointer<ExcelImportList>(this);
	const auto weakRow = QPointer<ExcelImportListItemView>(row);
	downloadExcelFile(url, localPath, fileId, name, [=](
			bool ok,
			const QString &,
			int fileId) {
		if (weak) {
			afterRowTransfer(ok, [=] { _downloading.removeAll(fileId); });
		}
	}, [=](qint64 received, qint64) {
		if (weak && weakRow) {
			weakRow->setProgress(int(std::min(
				received,
				qint64(std::numeric_limits<int>::max()))));
		}
	}, [=](qint64 bytes) {
		// The bar starts only here, once the size is known; a size of zero or less leaves it
		// unstarted.
		if (weak && weakRow && bytes > 0) {
			weakRow->startProgress(int(std::min(
				bytes,
				qint64(std::numeric_limits<int>::max()))));
		}
	});
}

void ExcelImportList::removeExcelRemoteHistory(
		int fileId,
		const QString &objectKey) {
	showBusy();
	// The stored object and the local database entry go before the server is asked to drop its
	// record.
	DeleteObject(objectKey);
	Data::DataExcelNetwork::instance()->deleteFileParamsFromDatabase(fileId);
	requestRemoteDelete({ fileId }, nullptr);
}

void ExcelImportList::removeExcelRemoteHistoryList(const QList<int> &rows) {
	if (rows.isEmpty()) {
		return;
	}
	showBusy();
	const auto network = Data::DataExcelNetwork::instance();
	auto ids = QList<int>();
	// The rows are indexes into the list as it is shown now. Nothing rebuilds it inside the loop,
	// so they stay valid; rows without a record or with a zero id are left out.
	for (const auto row : rows) {
		const auto record = ExcelImportListView::Record(_listView->item(row));
		if (!record || !record->fileId) {
			continue;
		}
		ids.push_back(record->fileId);
		DeleteObject(record->ossPath);
		network->deleteFileParamsFromDatabase(record->fileId);
	}
	requestRemoteDelete(ids, [=] {
		// The box is unchecked first, so that refreshByDeleteExcelHistory finds nothing to click
		// away. Everything was selected, so batch mode ends; after a partial deletion it stays on.
		if (_selectAll->checkState() == Qt::Checked) {
			_selectAll->setCheckState(Qt::Unchecked);
			refreshByDeleteExcelHistory(false);
		} else {
			refreshByDeleteExcelHistory(true);
		}
	});
}

void ExcelImportList::requestRemoteDelete(
		const QList<int> &ids,
		Fn<void()> refreshed) {
	const auto weak = QPointer<ExcelImportList>(this);
	Data::DataExcelNetwork::instance()->requestDeleteFileList(
		Data::Login::getInstance()->token(),
		[=](bool ok) {
			if (!weak) {
				return;
			}
			if (ok) {
				// The cloud list is asked for again while the local one is redrawn at once. A good
				// reply redraws the rows once more, in the mode that refreshed has left in the
				// buttons.
				addExcelRemoteHistory(nullptr);
				initLocalFileList();
				refreshExcelHistory();
				if (refreshed) {
					refreshed();
				}
				toast(
					tr::lng_import_data_clear_message(tr::now),
					Ui::Toast::Success,
					false);
			} else {
				toast(
					tr::lng_import_data_delete_file_fail(tr::now),
					Ui::Toast::Failure,
					false);
			}
			// Ends the busy state on success and failure alike.
			hideBusy();
		},
		ids,
		false);
}

} // namespace Dialog
