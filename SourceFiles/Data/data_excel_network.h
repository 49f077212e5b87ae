#pragma once

#include "Database/dao.h"
#include "base/basic_types.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace Data {

// One cloud Excel file: what the server lists, plus the object-storage key
// and the local copy that callers fill in.
struct ExcelFileParams {
	int fileId = 0;
	QString fileName;
	QString fileOriginalName;
	QString fileUrl;
	QString ossPath;
	QString createTime;
	QString localFileName;
	QString localFileUrl;
};

using ExcelFileParamsPtr = std::shared_ptr<ExcelFileParams>;

// The signed-in user's cloud Excel files: list, register, delete and
// download, and the table "excelRecord" that ties a cloud file to its
// local copy. Each request keeps what it needs in its own callbacks, so
// the client holds no state. The requests that take a token send it as
// "Authorization" and do nothing at all without one.
class DataExcelNetwork final {
public:
	using ListCallback = Fn<void(
		bool ok,
		std::vector<ExcelFileParamsPtr> files)>;
	using UploadCallback = Fn<void(bool ok, ExcelFileParamsPtr file)>;
	using DeleteCallback = Fn<void(bool ok)>;
	using DownloadCallback = Fn<void(
		bool ok,
		const QString &localPath,
		const QString &objectKey)>;
	using ProgressCallback = Fn<void(qint64 received, qint64 total)>;
	using SizeCallback = Fn<void(qint64 size)>;

	DataExcelNetwork(const DataExcelNetwork &other) = delete;
	DataExcelNetwork &operator=(const DataExcelNetwork &other) = delete;

	[[nodiscard]] static DataExcelNetwork *instance();

	// The most cloud files one user keeps, and the page size of a list.
	const int maxFileCount = 20;

	// Any reply that is no list of files calls back (false, no files).
	void requestExcelFileList(
		const QString &token,
		ListCallback callback,
		int pageNum,
		int pageSize,
		const QString &name,
		bool sync);

	// Registers a file the caller has put into object storage. False,
	// without a callback, when there is no token or nothing was sent; any
	// reply that is no file record calls back (false, nullptr).
	bool requestUploadFile(
		const QString &token,
		UploadCallback callback,
		const QString &name,
		const QString &url,
		const QString &replaceFlag,
		bool sync);

	void requestDeleteFileList(
		const QString &token,
		DeleteCallback callback,
		const QList<int> &fileIds,
		bool sync);

	// Writes into a file beside localPath that takes its place only when
	// the whole body arrived: a failed or empty download leaves what was
	// at localPath untouched and calls done(false) once. A success calls
	// done at once when sync, else 300 ms after the transfer, on the
	// calling thread, whose event loop must run.
	bool requestDownloadFile(
		const QString &url,
		const QString &localPath,
		DownloadCallback done,
		ProgressCallback progress,
		SizeCallback size,
		bool sync);

	// `url` from the first "business/app/" on, or all of it.
	[[nodiscard]] static QString ObjectKey(const QString &url);

	// The signed-in user's rows, one per server file id; rows of other
	// users are neither seen nor touched.
	void addFileParamsToDatabase(const ExcelFileParams *params);
	void deleteFileParamsFromDatabase(int fileId);
	// Every row of the table, whatever account it belongs to: the local
	// copies it names are all gone once the history is cleared.
	void clearFileParamsDatabase();
	[[nodiscard]] std::optional<Database::Dao::ExcelRecord>
	getFileParamsFromDatabase(int fileId);
	[[nodiscard]] std::optional<Database::Dao::ExcelRecord>
	getFileParamsFromDatabase(const QString &localPath);
	// The first row whose cloud address or local copy is `url`.
	[[nodiscard]] std::optional<Database::Dao::ExcelRecord>
	findFileParamsInDatabase(const QString &url);

private:
	DataExcelNetwork() = default;

	static std::unique_ptr<DataExcelNetwork> _instance;
	static std::once_flag _instanceFlag;

};

} // namespace Data
