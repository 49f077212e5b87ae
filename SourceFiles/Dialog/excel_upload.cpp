#include "Dialog/excel_upload.h"

#include "Data/data_login.h"
#include "Data/data_manager.h"
#include "Database/dao.h"
#include "Database/database.h"
#include "Database/sql_layer.h"
#include "Net/rest_client.h"
#include "Storage/alibaba_oss.h"
#include "base/debug_log.h"
#include "base/json.h"

#include <QtCore/QDateTime>
#include <QtCore/QFileInfo>

namespace Dialog {
namespace {

constexpr auto kTable = "excelRecord";
constexpr auto kKeyFormat = "business/app/excel/%1/%2.%3";
constexpr auto kSuccess = 200;

[[nodiscard]] std::string Utf8(const QString &text) {
	return text.toUtf8().toStdString();
}

// The server's record of a registered file; nullopt for anything else.
struct Registered {
	int fileId = 0;
	QString fileUrl;
	QString fileOriginalName;
};

[[nodiscard]] std::optional<Registered> ReadRegistered(
		const json11::Json &data) {
	if (!data.is_object()
		|| !data["fileId"].is_number()
		|| !data["fileUrl"].is_string()) {
		return std::nullopt;
	}
	const auto &name = data["fileOriginalName"];
	return Registered{
		data["fileId"].int_value(),
		QString::fromStdString(data["fileUrl"].string_value()),
		name.is_string() ? QString::fromStdString(name.string_value()) : QString(),
	};
}

void Fail(const QString &path, const QString &key, const char *reason) {
	LOG(("Excel Upload Error: %1 (file '%2', key '%3')."
		).arg(reason, path, key));
}

} // namespace

QString WorkbookObjectKey(
		const QString &path,
		const QString &stem,
		const QDateTime &now) {
	const auto info = QFileInfo(path);
	const auto name = info.fileName();
	const auto dot = name.lastIndexOf('.');
	const auto suffix = (dot >= 0) ? name.mid(dot + 1) : QString();
	return QString(kKeyFormat).arg(
		now.toString("yyyyMMdd"),
		stem.isEmpty() ? info.baseName() : stem,
		suffix);
}

UploadedWorkbook UploadBoundWorkbook(
		const BoundWorkbook &workbook,
		const QString &stem) {
	auto result = UploadedWorkbook();
	const auto &path = workbook.path;
	if (path.isEmpty() || !QFileInfo(path).isFile()) {
		Fail(path, QString(), "no workbook file");
		return result;
	}
	const auto key = WorkbookObjectKey(
		path,
		stem,
		QDateTime::currentDateTime());

	auto &database = Database::Database::instance().handle();
	using Database::Sql::Col;
	const auto stored = database.getFirstObject<Database::Dao::ExcelRecord>(
		kTable,
		(Col("lFileUrl") == Utf8(path))
			&& (Col("userId") == int64(workbook.userId)),
		{ { "id", Database::Sql::Order::Ascending } });
	if (stored) {
		result.ok = true;
		result.fileId = stored->rFileId;
		result.fileUrl = Database::Sql::FromUtf8(stored->rFileUrl);
		return result;
	}
	if (workbook.token.isEmpty()) {
		Fail(path, key, "nobody is signed in");
		return result;
	}

	const auto oss = Storage::alibabaOss::getInstance();
	if (!oss || !oss->uploadFile(Utf8(key), Utf8(path))) {
		Fail(path, key, "the object storage refused the file");
		return result;
	}
	const auto body = json11::Json(json11::Json::object{
		{ "fileOriginalName", Utf8(workbook.displayName) },
		{ "fileUrl", Utf8(oss->domainName() + key) },
		{ "replaceFlag", 0 },
	}).dump();
	auto registered = std::optional<Registered>();
	Net::RestClient::post(
		Data::Manager::instance()->uploadExcelUrl(),
		QByteArray::fromStdString(body),
		true,
		{
			{ "Content-Type", "application/json" },
			{ "Authorization", workbook.token },
		},
		[&](QByteArray reply) {
			const auto code = Data::parse(reply, [&](const json11::Json &data) {
				registered = ReadRegistered(data);
			});
			if (code != kSuccess) {
				registered = std::nullopt;
			}
		},
		nullptr);
	if (!registered) {
		Fail(path, key, "the server did not register the file");
		return result;
	}

	auto row = Database::Dao::ExcelRecord();
	row.isAutoIncrement = true;
	row.rFileName = Utf8(registered->fileOriginalName);
	row.rFileUrl = Utf8(registered->fileUrl);
	row.rOssPath = Utf8(key);
	row.dt = QDateTime::currentSecsSinceEpoch();
	row.lFileName = Utf8(workbook.displayName);
	row.lFileUrl = Utf8(path);
	row.rFileId = registered->fileId;
	row.userId = workbook.userId;
	if (!database.insertObject(kTable, row)) {
		Fail(path, key, "the record of the upload was not kept");
	}
	result.ok = true;
	result.fileId = registered->fileId;
	result.fileUrl = registered->fileUrl;
	result.uploaded = true;
	return result;
}

} // namespace Dialog
