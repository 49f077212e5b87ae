#pragma once

#include <QtCore/QString>

class QDateTime;

namespace Dialog {

// The workbook bound to a label and who uploads it, taken by the caller
// at one moment: a worker never reads the session or the tab itself.
struct BoundWorkbook {
	QString token;
	int userId = 0;
	QString path; // the local file it was opened from
	QString displayName; // the name it was imported under
};

// Where a workbook stands in the user's cloud space after an upload.
struct UploadedWorkbook {
	bool ok = false;
	int fileId = 0;
	QString fileUrl;
	// Uploaded and registered by this call, not found among earlier ones.
	bool uploaded = false;
};

// The object key of a workbook upload: "business/app/excel/<date>/
// <stem>.<suffix>", the suffix after the last dot of the file name (empty
// when it has none, the key then ends in the dot).
[[nodiscard]] QString WorkbookObjectKey(
	const QString &path,
	const QString &stem,
	const QDateTime &now);

// Makes the workbook one of the user's cloud files: reuses the user's
// earlier upload of the same local path (the "excelRecord" row), else
// puts the file into object storage under WorkbookObjectKey(), registers
// it with "/userExcelFile/add" and keeps the row. An empty stem takes the
// file's base name (its name up to the first dot). Blocks the calling
// thread; any thread. Nothing is sent for a missing file or, without a
// reusable row, without a token.
[[nodiscard]] UploadedWorkbook UploadBoundWorkbook(
	const BoundWorkbook &workbook,
	const QString &stem);

} // namespace Dialog
