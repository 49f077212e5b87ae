#include "Dialog/excel_import_list.h"

#include "Data/data_import.h"
#include "Data/data_login.h"
#include "Database/global.h"
#include "Dialog/excel_import_list_view.h"
#include "lang/lang_keys.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/label.h"
#include "ui/widgets/progress_widget.h"
#include "ui/widgets/toast.h"

#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QRandomGenerator>
#include <QtCore/QUuid>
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

void DeleteObject(const QString &key) {
	if (DeletableObjectKey(key)) {
		Storage::alibabaOss::getInstance()->deleteFile(key.toStdString());
	}
}

} // namespace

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
	const auto weak = QPointer<ExcelImportList>(this);
	const auto network = Data::DataExcelNetwork::instance();
	network->requestExcelFileList(
		Data::Login::getInstance()->token(),
		[=](bool ok, std::vector<Data::ExcelFileParamsPtr> files) {
			if (!weak) {
				return;
			}
			_remoteRequestInFlight = false;
			if (!ok) {
				// A hidden popup reloads on every login event: only one
				// the user has open tells of the failure.
				if (isVisible()) {
					toast(
						tr::lng_soft_update_tip2(tr::now),
						Ui::Toast::Warning,
						false);
				}
				return;
			}
			for (const auto &file : files) {
				const auto cached = network->getFileParamsFromDatabase(
					file->fileId);
				if (cached) {
					file->localFileUrl = QString::fromUtf8(
						cached->lFileUrl.c_str());
					file->localFileName = QString::fromUtf8(
						cached->lFileName.c_str());
					file->ossPath = QString::fromUtf8(
						cached->rOssPath.c_str());
				}
			}
			_remoteFiles = std::move(files);
			_remoteCount = int(_remoteFiles.size());
			updateSwitchFileButton();
			if (done) {
				done();
			}
		},
		1,
		network->maxFileCount,
		QString(),
		sync);
}

void ExcelImportList::addExcelRemoteHistory(Fn<void()> done) {
	const auto weak = QPointer<ExcelImportList>(this);
	initRemoteFileList([=] {
		if (!weak) {
			return;
		}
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
	const auto name = QFileInfo(localPath).fileName();
	const auto dot = name.lastIndexOf('.');
	const auto suffix = (dot >= 0) ? name.mid(dot + 1) : QString();
	return QString("excel/%1/%2_%3_%4.%5").arg(
		now.toString("yyyyMMdd"),
		QString::number(userId),
		now.toString("HHmmsszzz"),
		QString("%1").arg(random, 4, 10, QChar('0')),
		suffix);
}

QString ExcelImportList::DownloadPath(const QString &name) const {
	// The server's name never shapes the path: a workbook suffix or xlsx.
	const auto dot = name.lastIndexOf('.');
	const auto suffix = (dot >= 0) ? name.mid(dot + 1).toLower() : QString();
	const auto safe = (suffix == "xls" || suffix == "xlsx")
		? suffix
		: QStringLiteral("xlsx");
	return QString("%1/%2.%3").arg(
		_dataImport->excelFolder,
		QUuid::createUuid().toString(QUuid::Id128),
		safe);
}

void ExcelImportList::uploadExcelFile(
		const QString &localPath,
		const QString &name,
		Fn<void(bool ok, const QString &localPath)> done,
		Storage::alibabaOss::Progress progress) {
	const auto failed = [=] {
		toast(
			tr::lng_import_data_upload_file_fail(tr::now),
			Ui::Toast::Failure,
			true);
		if (done) {
			done(false, localPath);
		}
	};
	if (!QFileInfo::exists(localPath)) {
		failed();
		return;
	}
	const auto key = UploadObjectKey(
		localPath,
		Data::Login::getInstance()->userInfo().userId,
		QDateTime::currentDateTime(),
		int(QRandomGenerator::global()->bounded(10000)));
	const auto weak = QPointer<ExcelImportList>(this);
	const auto stored = Storage::alibabaOss::getInstance()->uploadFile(
		key.toStdString(),
		localPath.toStdString(),
		[=](QString url, QString fullKey) {
			if (!weak) {
				return;
			}
			const auto registered = [=](
					bool ok,
					Data::ExcelFileParamsPtr file) {
				if (!weak) {
					return;
				} else if (!ok || !file) {
					failed();
					return;
				}
				file->localFileUrl = localPath;
				file->localFileName = name;
				file->ossPath = fullKey;
				Data::DataExcelNetwork::instance()->addFileParamsToDatabase(
					file.get());
				toast(
					tr::lng_import_data_upload_file_success(tr::now),
					Ui::Toast::Success,
					true);
				if (done) {
					done(true, localPath);
				}
			};
			const auto sent = Data::DataExcelNetwork::instance(
			)->requestUploadFile(
				Data::Login::getInstance()->token(),
				registered,
				name,
				url,
				QStringLiteral("0"),
				false);
			if (!sent) {
				failed();
			}
		},
		std::move(progress));
	if (!stored && weak) {
		failed();
	}
}

void ExcelImportList::downloadExcelFile(
		const QString &url,
		const QString &localPath,
		int fileId,
		const QString &name,
		Fn<void(bool ok, const QString &localPath, int fileId)> done,
		Fn<void(qint64 received, qint64 total)> progress,
		Fn<void(qint64 size)> size) {
	const auto weak = QPointer<ExcelImportList>(this);
	const auto finished = [=](
			bool ok,
			const QString &saved,
			const QString &objectKey) {
		if (!weak) {
			return;
		} else if (!ok) {
			toast(
				tr::lng_import_data_download_file_fail(tr::now),
				Ui::Toast::Failure,
				true);
			if (done) {
				done(false, localPath, fileId);
			}
			return;
		}
		_dataImport->addHistoryFile(name, saved, [=](const QString &shown) {
			if (!weak) {
				return;
			}
			auto record = Data::ExcelFileParams();
			record.fileId = fileId;
			record.fileName = name;
			record.fileOriginalName = name;
			record.fileUrl = url;
			record.ossPath = objectKey;
			record.createTime = QString::number(
				QDateTime::currentSecsSinceEpoch());
			record.localFileName = shown;
			record.localFileUrl = saved;
			Data::DataExcelNetwork::instance()->addFileParamsToDatabase(
				&record);
			toast(
				tr::lng_import_data_download_file_success(tr::now),
				Ui::Toast::Success,
				true);
			if (done) {
				done(true, saved, fileId);
			}
		});
	};
	Data::DataExcelNetwork::instance()->requestDownloadFile(
		url,
		localPath,
		finished,
		[=](qint64 received, qint64 total) {
			if (progress) {
				progress(received, total);
			}
		},
		[=](qint64 bytes) {
			if (size) {
				size(bytes);
			}
		},
		false);
}

void ExcelImportList::uploadFromRow(ExcelImportListItemView *row) {
	if (!_signedIn) {
		showLogin();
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
	const auto path = record->localFileUrl;
	const auto name = row->shownName();
	row->hideButtons();
	if (_uploading.contains(path)) {
		return;
	}
	_uploading.push_back(path);
	row->startProgress(int(std::min(
		QFileInfo(path).size(),
		qint64(std::numeric_limits<int>::max()))));
	const auto weak = QPointer<ExcelImportList>(this);
	const auto weakRow = QPointer<ExcelImportListItemView>(row);
	uploadExcelFile(path, name, [=](bool ok, const QString &path) {
		if (!weak) {
			return;
		} else if (!ok) {
			_uploading.removeAll(path);
			// The failed row gets its buttons back at once.
			refreshExcelHistory();
			return;
		}
		initLocalFileList();
		refreshExcelHistory();
		addExcelRemoteHistory([=] {
			if (weak) {
				_uploading.removeAll(path);
			}
		});
	}, [=](size_t, int64 transferred, int64, void*) {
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
	const auto localPath = DownloadPath(name);
	row->hideButtons();
	if (_downloading.contains(fileId)) {
		return;
	}
	_downloading.push_back(fileId);
	const auto weak = QPointer<ExcelImportList>(this);
	const auto weakRow = QPointer<ExcelImportListItemView>(row);
	downloadExcelFile(url, localPath, fileId, name, [=](
			bool ok,
			const QString &path,
			int fileId) {
		if (!weak) {
			return;
		} else if (!ok) {
			_downloading.removeAll(fileId);
			refreshExcelHistory();
			return;
		}
		initLocalFileList();
		refreshExcelHistory();
		addExcelRemoteHistory([=] {
			if (weak) {
				_downloading.removeAll(fileId);
			}
		});
	}, [=](qint64 received, qint64) {
		if (weak && weakRow) {
			weakRow->setProgress(int(std::min(
				received,
				qint64(std::numeric_limits<int>::max()))));
		}
	}, [=](qint64 bytes) {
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
	DeleteObject(objectKey);
	const auto network = Data::DataExcelNetwork::instance();
	network->deleteFileParamsFromDatabase(fileId);
	const auto weak = QPointer<ExcelImportList>(this);
	network->requestDeleteFileList(
		Data::Login::getInstance()->token(),
		[=](bool ok) {
			if (!weak) {
				return;
			}
			if (ok) {
				addExcelRemoteHistory(nullptr);
				initLocalFileList();
				refreshExcelHistory();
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
			hideBusy();
		},
		{ fileId },
		false);
}

void ExcelImportList::removeExcelRemoteHistoryList(const QList<int> &rows) {
	if (rows.isEmpty()) {
		return;
	}
	showBusy();
	const auto network = Data::DataExcelNetwork::instance();
	auto ids = QList<int>();
	for (const auto row : rows) {
		const auto record = ExcelImportListView::Record(_listView->item(row));
		if (!record || !record->fileId) {
			continue;
		}
		ids.push_back(record->fileId);
		DeleteObject(record->ossPath);
		network->deleteFileParamsFromDatabase(record->fileId);
	}
	const auto weak = QPointer<ExcelImportList>(this);
	network->requestDeleteFileList(
		Data::Login::getInstance()->token(),
		[=](bool ok) {
			if (!weak) {
				return;
			}
			if (ok) {
				addExcelRemoteHistory(nullptr);
				initLocalFileList();
				refreshExcelHistory();
				if (_selectAll->checkState() == Qt::Checked) {
					_selectAll->setCheckState(Qt::Unchecked);
					refreshByDeleteExcelHistory(false);
				} else {
					refreshByDeleteExcelHistory(true);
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
			hideBusy();
		},
		ids,
		false);
}

} // namespace Dialog
