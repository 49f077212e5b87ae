#pragma once

#include "Data/data_excel_network.h"
#include "Storage/alibaba_oss.h"
#include "base/basic_types.h"
#include "ui/widgets/toast.h"

#include <QtCore/QPointer>
#include <QtCore/QString>

class DataImport;
class QDateTime;

namespace Dialog {

// The transfers of a workbook between the Excel folder and the user's
// cloud space, shared by the file manager and the template's chooser.
// Every continuation first checks `guard` (the widget that started it)
// and does nothing once it is gone.

// A picked workbook of this size or more is refused.
inline constexpr auto kMaxExcelSize = qint64(5) * 1024 * 1024;

// Tells the user how a transfer went, over the widget that started it.
using ExcelNotice = Fn<void(const QString &text, Ui::Toast::IconType type)>;

// Copies `source` into `folder` as "<32 hex digits>.<its suffix>"; the
// copy's path, or empty when the copy failed.
[[nodiscard]] QString CopyIntoExcelFolder(
	const QString &source,
	const QString &folder);

// Where a download of the cloud file `name` goes in `folder`: the server's
// name never shapes the path, only a workbook suffix or else "xlsx".
[[nodiscard]] QString ExcelDownloadPath(
	const QString &folder,
	const QString &name);

// "excel/<yyyyMMdd>/<user>_<HHmmsszzz>_<random, 4 digits>.<suffix>".
[[nodiscard]] QString ExcelUploadObjectKey(
	const QString &localPath,
	int userId,
	const QDateTime &now,
	int random);

// Asks for the signed-in user's cloud workbooks, the first page of
// maxFileCount, and fills each one's local copy and object key from its
// "excelRecord" row. A refused list comes with no files.
void RequestCloudExcelFiles(
	QPointer<QObject> guard,
	bool sync,
	Data::DataExcelNetwork::ListCallback done);

// Puts the copy at `localPath` into object storage, registers it as the
// user's cloud file `name` and keeps its "excelRecord" row. Success and
// failure are told through `notice`; done(ok) runs once either way.
void UploadExcelCopy(
	QPointer<QObject> guard,
	const QString &localPath,
	const QString &name,
	ExcelNotice notice,
	Fn<void(bool ok)> done,
	Storage::alibabaOss::Progress progress);

// What a finished download left: the copy, the name it is listed under
// in the history and the object key it came from.
struct DownloadedExcel {
	QString path;
	QString shownName;
	QString objectKey;
};

// Downloads the cloud file `fileId` at `url` to `localPath`, lists it in
// `history` (owned by the guard) as `name` and keeps its "excelRecord"
// row. Success and failure are told through `notice`; done runs once,
// with ok false for a download that could not start, failed or left no
// file.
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
	Fn<void(qint64 size)> size);

} // namespace Dialog
