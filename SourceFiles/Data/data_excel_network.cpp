/*
 * Talks to the server about the user's Excel files and keeps local rows that tie a cloud file to
 * its copy on disk. The list, upload and delete requests build a query or a JSON body from their
 * arguments; the list and upload reply handlers return false for a body of the wrong shape, which
 * ends in the failure callback. A download streams its chunks into a save file through closures
 * that share one state object, so the first failure silences the events after it. Nothing here
 * links a finished request to the table: callers add, look up and delete the rows themselves.
 */
#include "Data/data_excel_network.h"

#include "Data/data_base_url.h"
#include "Data/data_endpoints.h"
#include "Data/data_login.h"
#include "Data/data_manager.h"
#include "Data/data_util.h"
#include "Data/excel_book.h"
#include "Database/database.h"
#include "Net/rest_client.h"
#include "Storage/file_download.h"
#include "base/assertion.h"
#include "base/json.h"

#include <QtCore/QDateTime>
#include <QtCore/QSaveFile>
#include <QtCore/QTimer>
#include <QtCore/QUrl>

#include <climits>

namespace Data {
namespace {

constexpr auto kTable = "excelRecord";
constexpr auto kDownloadDoneDelay = 300;
constexpr auto kObjectKeyStart = "business/app/";
constexpr auto kMaxDownloadSize = ExcelBook::kMaxPartSize;

using Database::Sql::Col;
using Database::Sql::ToUtf8;

// The token becomes the header value as it is, with no scheme word put before it.
[[nodiscard]] Net::Headers Headers(const QString &token) {
	auto result = DataUtil::headers(DataUtil::Label::Json);
	result.insert("Authorization", token);
	return result;
}

// A whole number in the int range, else 0.
[[nodiscard]] int Id(const json11::Json &value) {
	// The range is tested before the cast, as converting a double outside the int range is
	// undefined: 3000000000 gives 0.
	const auto number = value.number_value();
	return (value.is_number() && number >= INT_MIN && number <= INT_MAX)
		? int(number)
		: 0;
}

// Anything but a JSON string, a missing key included, reads as an empty text.
[[nodiscard]] QString Text(const json11::Json &value) {
	return QString::fromStdString(value.string_value());
}

// A key the row lacks becomes 0 or an empty text, so the result is never null, even for a row that
// is no object. The storage key and the local names are left empty.
[[nodiscard]] ExcelFileParamsPtr ParseFile(const json11::Json &row) {
	auto result = std::make_shared<ExcelFileParams>();
	result->fileId = Id(row[KC.fileId]);
	result->fileName = Text(row[KC.fileName]);
	result->fileOriginalName = Text(row[KC.fileOriginalName]);
	result->fileUrl = Text(row[KC.fileUrl]);
	result->createTime = Text(row[KC.createTime]);
	return result;
}

[[nodiscard]] QByteArray Serialize(const json11::Json::object &object) {
	return QByteArray::fromStdString(json11::Json(object).dump());
}

[[nodiscard]] Database::Sql::Connection &Handle() {
	return Database::Database::instance().handle();
}

// The user id is read at each call, so a query made after another user signs in already sees that
// user's rows.
[[nodiscard]] Database::Sql::Expr OfCurrentUser(Database::Sql::Expr where) {
	const auto userId = Login::getInstance()->userInfo().userId;
	return where && (Col("userId") == int64(userId));
}

// When several rows match, the one with the lowest id is taken.
[[nodiscard]] std::optional<Database::Dao::ExcelRecord> FirstRow(
		Database::Sql::Expr where) {
	return Handle().getFirstObject<Database::Dao::ExcelRecord>(
		kTable,
		OfCurrentUser(std::move(where)),
		{ { "id", Database::Sql::Order::Ascending } });
}

} // namespace

std::unique_ptr<DataExcelNetwork> DataExcelNetwork::_instance;
std::once_flag DataExcelNetwork::_instanceFlag;

DataExcelNetwork *DataExcelNetwork::instance() {
	std::call_once(_instanceFlag, [] {
		// The constructor is private, which rules out std::make_unique here.
		_instance.reset(new DataExcelNetwork());
	});
	return _instance.get();
}

void DataExcelNetwork::requestExcelFileList(
		const QString &token,
		ListCallback callback,
		int pageNum,
		int pageSize,
		const QString &name,
		bool sync) {
	if (token.isEmpty()) {
		return;
	}
	auto files = std::make_shared<std::vector<ExcelFileParamsPtr>>();
	DataUtil::getData(
		baseUrl() + Endpoints::kExcelFileList,
		sync,
		Headers(token),
		{
			{ KC.fileName, name },
			{ KC.pageNum, QString::number(pageNum) },
			{ KC.pageSize, QString::number(pageSize) },
		},
		[=](const json11::Json &data) {
			// Indexing a value that is no object, or lacks the key, gives JSON null, so the one
			// array test covers every wrong shape. An empty array is a success with no files.
			const auto &rows = data[KC.rows];
			if (!rows.is_array()) {
				return false;
			}
			auto list = std::vector<ExcelFileParamsPtr>();
			list.reserve(rows.array_items().size());
			for (const auto &row : rows.array_items()) {
				list.push_back(ParseFile(row));
			}
			if (callback) {
				callback(true, std::move(list));
			}
			return true;
		},
		[=] {
			if (callback) {
				callback(false, {});
			}
		});
}

bool DataExcelNetwork::requestUploadFile(
		const QString &token,
		UploadCallback callback,
		const QString &name,
		const QString &url,
		const QString &replaceFlag,
		bool sync) {
	if (token.isEmpty()) {
		return false;
	}
	const auto body = Serialize({
		{ KC.fileOriginalName, ToUtf8(name) },
		{ KC.fileUrl, ToUtf8(url) },
		{ KC.replaceFlag, ToUtf8(replaceFlag) },
	});
	// Shared by a rejected reply and a network error, which therefore look the same to the caller.
	const auto fail = [=] {
		if (callback) {
			callback(false, nullptr);
		}
	};
	// Not through postData: a request that was never sent reports only
	// through the result, as callers act on that themselves.
	return Net::RestClient::post(
		Manager::instance()->uploadExcelUrl(),
		body,
		sync,
		Headers(token),
		DataUtil::dataReply([=](const json11::Json &data) {
			// An empty object is turned down too: ParseFile would make it a record with id 0 and
			// empty texts.
			if (!data.is_object() || data.object_items().empty()) {
				return false;
			}
			if (callback) {
				callback(true, ParseFile(data));
			}
			return true;
		}, fail),
		[=](QNetworkReply::NetworkError) { fail(); });
}

void DataExcelNetwork::requestDeleteFileList(
		const QString &token,
		DeleteCallback callback,
		const QList<int> &fileIds,
		bool sync) {
	if (token.isEmpty()) {
		return;
	}
	auto ids = json11::Json::array();
	// The ids 3 and 7 are sent as the array [3,7]. An empty list is still posted, as an empty
	// array.
	for (const auto id : fileIds) {
		ids.push_back(id);
	}
	DataUtil::postData(
		baseUrl() + Endpoints::kExcelFileDelete,
		Serialize({ { KC.idList, ids } }),
		sync,
		Headers(token),
		[=](const json11::Json &) {
			if (callback) {
				callback(true);
			}
			return true;
		},
		[=] {
			if (callback) {
				callback(false);
			}
		});
}

QString DataExcelNetwork::ObjectKey(const QString &url) {
	// A url ending in "/business/app/u1/a.xlsx" gives "business/app/u1/a.xlsx"; a query after the
	// name would stay in the key.
	const auto start = url.indexOf(QLatin1String(kObjectKeyStart));
	return (start >= 0) ? url.mid(start) : url;
}

bool DataExcelNetwork::requestDownloadFile(
		const QString &url,
		const QString &localPath,
		DownloadCallback done,
		ProgressCallback progress,
		SizeCallback size,
		bool sync) {
	// The body goes into a temporary file beside localPath, renamed over
	// it on success and removed (with the save file) on failure.
	struct State {
		// Null until the first chunk comes, and again after a commit or a failure.
		std::unique_ptr<QSaveFile> file;
		qint64 written = 0;
		bool failed = false;
	};
	// Shared, because the closures below are copied and may outlive this call when the request is
	// not synchronous.
	const auto state = std::make_shared<State>();
	const auto fail = [=] {
		if (state->failed) {
			return;
		}
		state->failed = true;
		// QSaveFile drops uncommitted data in its destructor, so this is the whole cleanup. It
		// comes before done, which then finds no temporary file left.
		state->file = nullptr;
		if (done) {
			done(false, QString(), QString());
		}
	};
	const auto finished = [=] {
		if (state->failed) {
			return;
		} else if (!state->file || !state->file->commit()) {
			// Reached when no chunk ever arrived or when the commit failed.
			fail();
			return;
		}
		state->file = nullptr;
		if (!done) {
			return;
		}
		const auto key = ObjectKey(url);
		if (sync) {
			done(true, localPath, key);
		} else {
			QTimer::singleShot(kDownloadDoneDelay, [=] {
				done(true, localPath, key);
			});
		}
	};
	const auto chunk = [=](QByteArray bytes) {
		if (state->failed) {
			return;
		} else if (!state->file) {
			// Opened only now, so a request that fails before its body touches nothing on disk.
			state->file = std::make_unique<QSaveFile>(localPath);
			if (!state->file->open(QIODevice::WriteOnly)) {
				fail();
				return;
			}
		}
		// The running count also holds for a reply that announced no size, or less than it sends.
		// Exactly kMaxDownloadSize bytes pass, one more fails.
		state->written += bytes.size();
		if (state->written > kMaxDownloadSize
			|| state->file->write(bytes) != bytes.size()) {
			fail();
		}
	};
	// The address comes from the server: no local file or resource, and
	// never a workbook larger than the reader takes.
	if (!Storage::IsWebAddress(QUrl(url))) {
		// A refused address is reported twice, through done and through the result.
		fail();
		return false;
	}
	return Net::RestClient::download(
		url,
		sync,
		finished,
		chunk,
		[=](qint64 received, qint64 total) {
			if (progress) {
				progress(received, total);
			}
		},
		[=](QNetworkReply::NetworkError) { fail(); },
		[=](qint64 announced) {
			// An announced size over the limit fails before the body is counted; chunks that still
			// come are dropped by the failed flag.
			if (announced > kMaxDownloadSize) {
				fail();
			} else if (size && !state->failed) {
				size(announced);
			}
		});
}

void DataExcelNetwork::addFileParamsToDatabase(const ExcelFileParams *params) {
	Expects(params != nullptr);

	auto row = Database::Dao::ExcelRecord();
	row.isAutoIncrement = true;
	row.dt = QDateTime::currentSecsSinceEpoch();
	// The original name is what the row keeps; fileName and createTime are not stored.
	row.rFileName = ToUtf8(params->fileOriginalName);
	row.rFileUrl = ToUtf8(params->fileUrl);
	row.rOssPath = ToUtf8(params->ossPath);
	row.rFileId = params->fileId;
	row.lFileName = ToUtf8(params->localFileName);
	row.lFileUrl = ToUtf8(params->localFileUrl);
	row.userId = Login::getInstance()->userInfo().userId;
	// Removing the user's earlier row first keeps one row per file id: adding file 7 twice leaves
	// only the second row.
	deleteFileParamsFromDatabase(params->fileId);
	Handle().insertObject(kTable, row);
}

void DataExcelNetwork::deleteFileParamsFromDatabase(int fileId) {
	Handle().deleteObjects(
		kTable,
		OfCurrentUser(Col("rFileId") == int64(fileId)));
}

void DataExcelNetwork::clearFileParamsDatabase() {
	Handle().deleteObjects(kTable);
}

std::optional<Database::Dao::ExcelRecord>
DataExcelNetwork::getFileParamsFromDatabase(int fileId) {
	return FirstRow(Col("rFileId") == int64(fileId));
}

std::optional<Database::Dao::ExcelRecord>
DataExcelNetwork::getFileParamsFromDatabase(const QString &localPath) {
	// Compared as text, so the path must be spelled as it was when the row was added.
	return FirstRow(Col("lFileUrl") == ToUtf8(localPath));
}

std::optional<Database::Dao::ExcelRecord>
DataExcelNetwork::findFileParamsInDatabase(const QString &url) {
	const auto value = ToUtf8(url);
	return FirstRow((Col("rFileUrl") == value) || (Col("lFileUrl") == value));
}

} // namespace Data
