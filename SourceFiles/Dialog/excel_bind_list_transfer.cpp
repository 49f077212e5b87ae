/*
 * Moves workbooks between the disk, the import history and the cloud for the bind list, then opens
 * the data selection on a local copy. A picked workbook is checked, copied, entered in the history
 * and, given a login token and room in the cloud list, uploaded. A selected cloud workbook is
 * downloaded only when no local copy turns up. The _uploading and _downloading flags span
 * callbacks that may arrive later, so whatever ends a transfer also has to clear its flag.
 */
#include "Dialog/excel_bind_list.h"

#include "Data/data_import.h"
#include "Data/data_login.h"
#include "Dialog/excel_file_transfer.h"
#include "Graphics/widgets/Scene/scene.h"
#include "base/debug_log.h"
#include "lang/lang_keys.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/popup_host.h"
#include "ui/widgets/progress_widget.h"
#include "ui/widgets/toast.h"

#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QStandardPaths>
#include <QtCore/QTimer>

namespace Dialog {

// Tries the selected path first, then the path in the cloud record, then the local database by
// file id. A transfer starts only when none of them exists on disk, and a call made while one is
// running does not start a second.
void ExcelBindList::downloadSelectedRemoteFile() {
	if (CopyExists(_selectedPath)) {
		openSelectData(_selectedPath, _selectedName);
		stopRebindLoading();
		return;
	} else if (_showLocal
		|| !_selectedFile
		|| _selectedFile->fileUrl.isEmpty()
		|| _downloading) {
		return;
	}
	const auto record = _selectedFile;
	auto name = _selectedName;
	if (name.isEmpty()) {
		name = record->fileName;
	}
	if (name.isEmpty()) {
		name = record->localFileName;
	}
	auto path = record->localFileUrl;
	if (record->fileId > 0 && !CopyExists(path)) {
		if (const auto cached = Data::DataExcelNetwork::instance(
			)->getFileParamsFromDatabase(record->fileId)) {
			path = QString::fromUtf8(cached->lFileUrl.c_str());
			if (name.isEmpty()) {
				name = QString::fromUtf8(cached->lFileName.c_str());
			}
		}
	}
	if (CopyExists(path)) {
		if (name.isEmpty()) {
			name = QFileInfo(path).fileName();
		}
		// With the found copy stored in the record and the selection, the next call takes the
		// first branch and needs no database lookup.
		record->localFileName = name;
		record->localFileUrl = path;
		_selectedPath = path;
		_selectedName = name;
		openSelectData(path, name);
		return;
	} else if (name.isEmpty()) {
		return;
	}
	_downloading = true;
	updateRebindButton();
	const auto weak = QPointer<ExcelBindList>(this);
	// Runs on a later pass of the event loop, when the download may already have ended or the
	// button may be gone, hence both tests.
	QTimer::singleShot(0, this, [=] {
		if (_downloading && _rebindButtonRef) {
			_rebindButtonRef->setLoadingVisible(true);
		}
	});
	const auto fileId = record->fileId;
	DownloadExcelCopy(
		this,
		_dataImport.get(),
		record->fileUrl,
		ExcelDownloadPath(_dataImport->excelFolder, name),
		fileId,
		name,
		[=](const QString &text, Ui::Toast::IconType type) {
			toast(text, type);
		},
		[=](bool ok, const DownloadedExcel &result) {
			if (weak) {
				downloadFinished(fileId, name, ok, result.path, result.objectKey);
			}
		},
		nullptr,
		nullptr);
}

void ExcelBindList::downloadFinished(
		int fileId,
		const QString &name,
		bool ok,
		const QString &path,
		const QString &objectKey) {
	// The selection can change during the download. If file 7 arrives while file 9 is selected,
	// the record of 9 and the selected path stay as they are, yet the data selection still opens
	// on the copy of 7.
	if (ok && _selectedFile && _selectedFile->fileId == fileId) {
		_selectedFile->localFileName = name;
		_selectedFile->localFileUrl = path;
		_selectedFile->ossPath = objectKey;
		_selectedPath = path;
		_selectedName = name;
	}
	_downloading = false;
	stopRebindLoading();
	updateRebindButton();
	if (ok) {
		openSelectData(path, name);
	}
}

// Once a file is chosen, each early exit turns the loading state off again. On success it stays on
// until uploadPicked ends it.
void ExcelBindList::openExcelFile() {
	if (_uploading || !_dataImport) {
		return;
	}
	const auto chosen = Graphics::ChooseImageFile(
		Ui::HostMainWindow(),
		tr::lng_excel_choose(tr::now),
		QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
		QStringLiteral("Excel File(*.xls *.xlsx)"));
	if (chosen.isEmpty()) {
		return;
	}
	setUploadButtonLoading(true);
	updateRebindButton();
	const auto info = QFileInfo(chosen);
	if (!info.exists()) {
		setUploadButtonLoading(false);
		return;
	} else if (info.size() >= kMaxExcelSize) {
		// A file of exactly kMaxExcelSize bytes is refused too.
		Ui::Toast::showToast(
			Ui::HostMainWindow(),
			tr::lng_import_data_desc2(tr::now),
			Ui::Toast::Failure);
		setUploadButtonLoading(false);
		return;
	}
	// A workbook that cannot be bound never enters the import history.
	if (const auto refusal = Graphics::CheckWorkbook(chosen)
		; refusal != Graphics::WorkbookRefusal::None) {
		LOG(("Excel Error: chosen workbook %1 refused.").arg(chosen));
		setUploadButtonLoading(false);
		toast(Graphics::WorkbookRefusalText(refusal), Ui::Toast::Failure);
		return;
	}
	// The upload reads this copy, so the chosen file may be moved or deleted meanwhile.
	const auto copy = CopyIntoExcelFolder(chosen, _dataImport->excelFolder);
	if (copy.isEmpty()) {
		setUploadButtonLoading(false);
		updateRebindButton();
		toast(tr::lng_import_data_upload_file_fail(tr::now), Ui::Toast::Failure);
		return;
	}
	const auto weak = QPointer<ExcelBindList>(this);
	_dataImport->addHistoryFile(chosen, copy, [=](const QString &shown) {
		if (weak) {
			uploadPicked(copy, shown);
		}
	}, false);
}

// Without a token or with a full cloud list the workbook stays local. With a maximum of 10, nine
// cloud files still allow the upload and ten refuse it.
void ExcelBindList::uploadPicked(const QString &copy, const QString &shown) {
	initLocalFileList();
	if (Data::Login::getInstance()->token().isEmpty()) {
		setUploadButtonLoading(false);
		refreshFileList();
		return;
	} else if (int(_cloudFiles.size())
		>= Data::DataExcelNetwork::instance()->maxFileCount) {
		setUploadButtonLoading(false);
		// The new history entry is listed even though it stays local.
		refreshFileList();
		toast(tr::lng_import_data_upload_file_tips(tr::now), Ui::Toast::Failure);
		return;
	}
	auto name = _dataImport->getLastHistoryFileName();
	if (name.isEmpty()) {
		name = shown;
	}
	const auto weak = QPointer<ExcelBindList>(this);
	uploadExcelFile(copy, name, [=](bool ok, const QString &path) {
		if (!weak) {
			return;
		}
		setUploadButtonLoading(false);
		if (!ok) {
			refreshFileList();
			return;
		}
		_showLocal = false;
		initRemoteFileList([=] {
			if (weak) {
				weak->refreshFileList();
			}
		});
		openSelectData(path, name);
	});
}

// Hands `done` the given path on success and an empty one on failure. The user has been told the
// result by then, so callers add no message of their own.
void ExcelBindList::uploadExcelFile(
		const QString &path,
		const QString &name,
		Fn<void(bool ok, const QString &path)> done) {
	UploadExcelCopy(this, path, name, [=](
			const QString &text,
			Ui::Toast::IconType type) {
		toast(text, type);
	}, [=](bool ok) {
		if (done) {
			done(ok, ok ? path : QString());
		}
	}, nullptr);
}

void ExcelBindList::setUploadButtonLoading(bool loading) {
	// The layout disables the upload controls while loading.
	_uploading = loading;
	setUploadAreaOver(false);
	// The ring appears only while both lists are empty. A local entry may be added before the
	// upload ends, so hiding it does not depend on the lists.
	if (loading && _localFiles.empty() && _cloudFiles.empty()) {
		_progress->initProgress(0, Ui::ProgressStyle::Ring, false, false, false, false);
		_progress->startProgress();
	} else if (!loading) {
		_progress->hide();
	}
	_uploadLoadingButton->setVisible(loading);
	_uploadLoadingButton->setLoadingVisible(loading);
	updateRebindButton();
	updateLayout();
}

} // namespace Dialog
