/*
 * Copies workbooks into the Excel folder and runs the cloud listing, upload and download with
 * their local bookkeeping. Both transfers work in stages, each started by the answer to the one
 * before, and write the local database record only after the last stage succeeds. The guard is
 * tested when an answer arrives, so a late one for a destroyed owner is dropped without a notice
 * or a call to `done`.
 */
#include "Dialog/excel_file_transfer.h"

#include "Data/data_excel_network.h"
#include "Data/data_import.h"
#include "Data/data_login.h"
#include "Storage/oss_client.h"
#include "lang/lang_keys.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRandomGenerator>
#include <QtCore/QUuid>

#include <memory>

namespace Dialog {
namespace {

// The random id gives each copy its own name, so two workbooks both called "report.xlsx" do not
// collide in the folder.
[[nodiscard]] QString CopyName(const QString &folder, const QString &suffix) {
	return QString("%1/%2.%3").arg(
		folder,
		QUuid::createUuid().toString(QUuid::Id128),
		suffix);
}

} // namespace

QString CopyIntoExcelFolder(const QString &source, const QString &folder) {
	QDir().mkpath(folder);
	const auto copy = CopyName(folder, QFileInfo(source).suffix());
	// An empty result means the copy failed; callers have to test it before using the path.
	return QFile::copy(source, copy) ? copy : QString();
}

// Only the suffix of the name is kept: "Sales.XLS" is saved as .xls, while "Sales" and "Sales.csv"
// both become .xlsx.
QString ExcelDownloadPath(const QString &folder, const QString &name) {
	const auto dot = name.lastIndexOf('.');
	const auto suffix = (dot >= 0) ? name.mid(dot + 1).toLower() : QString();
	return CopyName(
		folder,
		(suffix == "xls" || suffix == "xlsx") ? suffix : QStringLiteral("xlsx"));
}

QString ExcelUploadObjectKey(
		const QString &localPath,
		int userId,
		const QDateTime &now,
		int random) {
	return Storage::Oss::UploadObjectKey(
		QStringLiteral("excel"),
		localPath,
		userId,
		now,
		random);
}

void RequestCloudExcelFiles(
		QPointer<QObject> guard,
		bool sync,
		Data::DataExcelNetwork::ListCallback done) {
	const auto network = Data::DataExcelNetwork::instance();
	network->requestExcelFileList(
		Data::Login::getInstance()->token(),
		[=](bool ok, std::vector<Data::ExcelFileParamsPtr> files) {
			if (!guard) {
				return;
			}
			// The server's list is joined with the local database by file id, which tells the
			// caller where an earlier copy lies. Files without a database record keep their fields
			// as received.
			for (const auto &file : files) {
				const auto cached = network->getFileParamsFromDatabase(
					file->fileId);
				if (cached) {
					file->localFileName = QString::fromUtf8(
						cached->lFileName.c_str());
					file->localFileUrl = QString::fromUtf8(
						cached->lFileUrl.c_str());
					file->ossPath = QString::fromUtf8(
						cached->rOssPath.c_str());
				}
			}
			done(ok, std::move(files));
		},
		1,
		network->maxFileCount,
		QString(),
		sync);
}

// Stores the file first, then registers its address with the server, and reports success only
// after both. A missing local file is reported before this function returns, so `done` must be
// ready to run at once.
void UploadExcelCopy(
		QPointer<QObject> guard,
		const QString &localPath,
		const QString &name,
		ExcelNotice notice,
		Fn<void(bool ok)> done,
		Storage::alibabaOss::Progress progress) {
	const auto finish = [=](bool ok) {
		notice(
			ok
				? tr::lng_import_data_upload_file_success(tr::now)
				: tr::lng_import_data_upload_file_fail(tr::now),
			ok ? Ui::Toast::Success : Ui::Toast::Failure);
		if (done) {
			done(ok);
		}
	};
	if (!QFileInfo::exists(localPath)) {
		finish(false);
		return;
	}
	const auto key = ExcelUploadObjectKey(
		localPath,
		Data::Login::getInstance()->userInfo().userId,
		QDateTime::currentDateTime(),
		int(QRandomGenerator::global()->bounded(10000)));
	const auto stored = Storage::alibabaOss::getInstance()->uploadFile(
		key.toStdString(),
		localPath.toStdString(),
		[=](QString url, QString fullKey) {
			if (!guard) {
				return;
			}
			const auto registered = [=](
					bool ok,
					Data::ExcelFileParamsPtr file) {
				if (!guard) {
					return;
				} else if (!ok || !file) {
					finish(false);
					return;
				}
				// The server's record gets the local path and name before it is saved, so a later
				// listing finds this copy by file id.
				file->localFileUrl = localPath;
				file->localFileName = name;
				file->ossPath = fullKey;
				Data::DataExcelNetwork::instance()->addFileParamsToDatabase(
					file.get());
				finish(true);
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
				finish(false);
			}
		},
		std::move(progress));
	if (!stored && guard) {
		finish(false);
	}
}

void DownloadExcelCopy(
		QPointer<QObject> guard,
		DataImport *history,
		const QString &url,
		const QString &localPath,
		int fileId,
		const QString &name,
		ExcelNotice notice,
		Fn<void(bool ok, const DownloadedExcel &result)> done,
		Fn<void(qint64 received, qint64 total)> progress,
		Fn<void(qint64 size)> size) {
	// Tells the user before calling `done`, which gets an empty result and may itself be null.
	const auto failed = [=] {
		notice(
			tr::lng_import_data_download_file_fail(tr::now),
			Ui::Toast::Failure);
		if (done) {
			done(false, DownloadedExcel());
		}
	};
	// A download refused at once may or may not have answered already.
	const auto answered = std::make_shared<bool>(false);
	// An ok answer is not enough: the saved path must also be non-empty and exist on disk before
	// the history takes it.
	const auto finished = [=](
			bool ok,
			const QString &saved,
			const QString &objectKey) {
		*answered = true;
		if (!guard) {
			return;
		} else if (!ok || saved.isEmpty() || !QFileInfo::exists(saved)) {
			failed();
			return;
		}
		// The history must outlive the download, since it is used here through a plain pointer
		// once the guard has passed.
		history->addHistoryFile(name, saved, [=](const QString &shown) {
			if (!guard) {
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
			// The history may show the workbook under another name, so the cloud name stays in
			// fileName and the shown one goes here.
			record.localFileName = shown;
			record.localFileUrl = saved;
			Data::DataExcelNetwork::instance()->addFileParamsToDatabase(
				&record);
			notice(
				tr::lng_import_data_download_file_success(tr::now),
				Ui::Toast::Success);
			if (done) {
				done(true, DownloadedExcel{ saved, shown, objectKey });
			}
		});
	};
	const auto started = Data::DataExcelNetwork::instance(
	)->requestDownloadFile(
		url,
		localPath,
		finished,
		[=](qint64 received, qint64 total) {
			if (guard && progress) {
				progress(received, total);
			}
		},
		[=](qint64 bytes) {
			if (guard && size) {
				size(bytes);
			}
		},
		false);
	// Reports a refused start only if `finished` has not run, otherwise the user would see two
	// failures and `done` would be called twice. The flag is shared because the lambda is copied
	// into the request.
	if (!started && !*answered && guard) {
		failed();
	}
}

} // namespace Dialog
