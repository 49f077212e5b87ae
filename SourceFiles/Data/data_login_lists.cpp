#include "Data/data_login.h"

#include "Data/data_endpoints.h"
#include "Data/data_manager.h"
#include "Database/dao.h"
#include "Database/database.h"
#include "Database/global.h"
#include "Database/sql_layer.h"
#include "base/main_thread.h"
#include "core/core_settings.h"
#include "crl/crl_on_main.h"
#include "lang/lang_keys.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QThread>
#include <QtCore/QTimeZone>

#include <climits>
#include <limits>
#include <optional>

namespace Data {
namespace {

using Database::Sql::FromUtf8;
using Database::Sql::ToUtf8;
using TemplateRecord = Login::TemplateRecord;
using TemplateList = Login::TemplateList;

constexpr auto kJsonLabel = "application/json";
constexpr auto kSearchKeys = "searchKeys";
constexpr auto kQueryStr = "queryStr";
constexpr auto kPrintPageSize = "30";
constexpr auto kScenePageSize = 999;

// Room above a key for the cloud list's spreading of one second.
constexpr auto kSpreadRoom = uint32(210);
constexpr auto kMaxTimeKey = std::numeric_limits<uint32>::max() - kSpreadRoom;

[[nodiscard]] uint32 RowKey(int64 seconds) {
	return (seconds < 0)
		? 0
		: (seconds > int64(kMaxTimeKey))
		? kMaxTimeKey
		: uint32(seconds);
}

[[nodiscard]] uint32 NowKey() {
	return RowKey(QDateTime::currentSecsSinceEpoch());
}

// "yyyy-MM-dd HH:mm:ss" in local time, read by hand, its offset taken from
// the zone's table: the general date parser and the C library's local
// time (which looks at the zone file each time) cost more than the rest
// of a 999-row list together. Nothing for a text of another form.
[[nodiscard]] std::optional<int64> LocalSeconds(
		const std::string &text,
		const QTimeZone &zone) {
	if (text.size() != 19
		|| text[4] != '-'
		|| text[7] != '-'
		|| text[10] != ' '
		|| text[13] != ':'
		|| text[16] != ':') {
		return std::nullopt;
	}
	const auto digits = [&](int from, int count) {
		auto result = 0;
		for (auto i = from; i != from + count; ++i) {
			const auto ch = text[i];
			if (ch < '0' || ch > '9') {
				return -1;
			}
			result = result * 10 + (ch - '0');
		}
		return result;
	};
	const auto date = QDate(digits(0, 4), digits(5, 2), digits(8, 2));
	const auto time = QTime(digits(11, 2), digits(14, 2), digits(17, 2));
	if (!date.isValid() || !time.isValid()) {
		return std::nullopt;
	}
	const auto wall = QDateTime(date, time, Qt::UTC).toSecsSinceEpoch();
	const auto offsetAt = [&](int64 seconds) {
		return int64(zone.offsetFromUtc(
			QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC)));
	};
	// The offset of the moment the wall time names, found from the
	// offset an hour-accurate guess has.
	return wall - offsetAt(wall - offsetAt(wall));
}

// What does not parse, or lies before 1970 or beyond the unsigned
// seconds, sorts under now.
[[nodiscard]] uint32 CreationKey(
		const std::string &text,
		const QTimeZone &zone) {
	const auto seconds = LocalSeconds(text, zone);
	return (!seconds || *seconds < 0 || *seconds > int64(kMaxTimeKey))
		? NowKey()
		: uint32(*seconds);
}

// A whole number in the int range, else 0.
[[nodiscard]] int Int(const json11::Json &value) {
	if (!value.is_number()) {
		return 0;
	}
	const auto number = value.number_value();
	return (number >= double(INT_MIN) && number <= double(INT_MAX))
		? int(number)
		: 0;
}

[[nodiscard]] std::string Str(const json11::Json &value) {
	return value.string_value();
}

[[nodiscard]] std::string SizeText(
		const std::string &width,
		const std::string &height) {
	return ToUtf8(QString("%1*%2mm").arg(
		QString::fromStdString(width),
		QString::fromStdString(height)));
}

[[nodiscard]] std::string WithoutUnitBeforeStar(const std::string &text) {
	return ToUtf8(QString::fromStdString(text).replace("mm*", "*"));
}

[[nodiscard]] std::string UntitledIfEmpty(std::string name) {
	return name.empty()
		? ToUtf8(tr::lng_homepae_login_message36(tr::now))
		: name;
}

[[nodiscard]] TemplateRecord ServerRecord(
		const json11::Json &row,
		int source) {
	auto result = TemplateRecord();
	result.id = result.templateId = Int(row[KC.templateId]);
	result.isExcel = (row[KC.excelFileFlag].number_value() != 0.);
	result.isCloud = true;
	result.source = source;
	result.image = Str(row[KC.imageUrl]);
	result.templateName = Str(row[KC.templateName]);
	return result;
}

[[nodiscard]] TemplateRecord CloudRecord(const json11::Json &row) {
	auto result = ServerRecord(row, Login::kSourceCloud);
	result.createTime = Str(row[KC.createTime]);
	result.labelName = Str(row["customLabelName"]);
	auto width = Str(row["labelWidth"]);
	auto height = Str(row["labelHeight"]);
	result.labelSize = WithoutUnitBeforeStar(Str(row["customLabelSize"]));
	if (result.labelSize.empty() && !width.empty() && !height.empty()) {
		result.labelSize = SizeText(width, height);
	}
	const auto &labels = row[KC.labelList].array_items();
	if (!labels.empty() && result.labelName.empty()) {
		const auto &first = labels.front();
		result.labelType = Int(first[KC.labelType]);
		width = Str(first[KC.width]);
		height = Str(first[KC.height]);
		if (result.labelSize.empty() && !width.empty() && !height.empty()) {
			result.labelSize = SizeText(width, height);
		}
		result.labelName = Str(first[KC.labelName]);
	} else {
		result.labelType = 0;
		const auto own = Int(row[KC.labelType]);
		result.isCustom = !result.labelName.empty()
			|| (own != 1 && own != 2);
	}
	return result;
}

[[nodiscard]] TemplateRecord PrintRecord(const json11::Json &row) {
	auto result = ServerRecord(row, Login::kSourcePrint);
	result.id = result.templateId = Int(row["id"]);
	result.image = Str(row["viewUrl"]);
	result.templateName = UntitledIfEmpty(std::move(result.templateName));
	result.labelSize = Str(row[KC.labelSize]);
	result.labelName = Str(row[KC.labelName]);
	result.isCustom = result.labelName.empty();
	return result;
}

[[nodiscard]] TemplateRecord SceneRecord(
		const json11::Json &row,
		bool search) {
	auto result = ServerRecord(row, Login::kSourceScene);
	result.templateName = UntitledIfEmpty(std::move(result.templateName));
	result.labelName = Str(row[search ? "customLabelName" : KC.labelName]);
	if (search) {
		result.typeName = Str(row[KC.typeName]);
	}
	const auto &labels = row[KC.labelList].array_items();
	if (labels.empty() || !result.labelName.empty()) {
		result.labelSize = Str(row["customLabelSize"]);
		result.isCustom = true;
		return result;
	}
	const auto &first = labels.front();
	const auto width = Str(first[KC.width]);
	const auto height = Str(first[KC.height]);
	if (search) {
		result.labelSize = SizeText(width, height);
	} else {
		const auto w = QString::fromStdString(width).toInt();
		const auto h = QString::fromStdString(height).toInt();
		result.labelSize = (w && h)
			? ToUtf8(QString("%1*%2mm").arg(w).arg(h))
			: std::string();
	}
	result.labelName = Str(first[KC.labelName]);
	result.isCustom = false;
	return result;
}

// A second already taken moves the entry 20, 19, ... 1 seconds further;
// past the last candidate it still goes in, beside what is there.
void InsertSpread(TemplateList &list, uint32 key, TemplateRecord record) {
	auto step = uint32(20);
	while (step > 0 && list.find(key) != end(list)) {
		key += step--;
	}
	list.emplace(key, std::move(record));
}

[[nodiscard]] Net::Headers TokenHeaders(const QString &token) {
	return {
		{ "Content-Type", kJsonLabel },
		{ "Authorization", token },
	};
}

[[nodiscard]] int Language() {
	return Global::hasSettings() ? int(Global::settings().language()) : 0;
}

// The fields a list shows, stored alike in the saved and the recent rows.
template <typename Row>
void FillShownFields(TemplateRecord &record, const Row &row) {
	record.isExcel = row.isExcel;
	record.isCustom = (row.labelType == 0);
	record.image = row.image;
	record.templateName = row.templateName;
	record.msgKey = row.msgKey;
	record.labelName = row.labelName;
}

} // namespace

bool Login::signedIn() const {
	return !token().isEmpty();
}

void Login::initLocalTemplates(const QString &search) {
	if (!base::OnMainThread()) {
		crl::post_main(this, [=] { initLocalTemplates(search); });
		return;
	}
	using namespace Database::Sql;
	// Only the newest rows are looked at, matching or not.
	const auto rows = Database::Database::instance().handle(
	).selectObjects<Database::Dao::TemplateRecord>(
		"templateRecord",
		Expr(),
		{ { "udt", Order::Descending } },
		kListLimit);
	if (!rows) {
		return;
	}
	auto list = TemplateList();
	for (const auto &row : *rows) {
		if (!search.isEmpty()
			&& !FromUtf8(row.msgKey).contains(search, Qt::CaseInsensitive)) {
			continue;
		}
		auto record = TemplateRecord();
		record.id = record.templateId = row.id;
		record.source = kSourceLocal;
		FillShownFields(record, row);
		const auto size = FromUtf8(row.labelSize);
		record.labelSize = size.startsWith(QString::number(row.width))
			? WithoutUnitBeforeStar(row.labelSize)
			: ToUtf8(QString("%1*%2mm").arg(row.width).arg(row.height));
		list.emplace(RowKey(row.udt), std::move(record));
	}
	_localTemplates = std::move(list);
}

void Login::initRecentlyUsed(const QString &search) {
	if (!base::OnMainThread()) {
		crl::post_main(this, [=] { initRecentlyUsed(search); });
		return;
	}
	using namespace Database::Sql;
	// The rows are matched here as the record reads them, so a row whose
	// flag or user is missing counts as a row of this computer.
	const auto rows = Database::Database::instance().handle(
	).selectObjects<Database::Dao::RecentlyUsed>(
		"recentlyUsed",
		Expr(),
		{ { "udt", Order::Descending } });
	if (!rows) {
		return;
	}
	const auto userId = userInfo().userId;
	const auto signedIn = this->signedIn();
	auto list = TemplateList();
	for (const auto &row : *rows) {
		if (int(list.size()) >= kListLimit) {
			break;
		} else if (row.isCloud && (!signedIn || row.userId != userId)) {
			continue;
		}
		if (!search.isEmpty()
			&& !FromUtf8(row.msgKey).contains(search, Qt::CaseSensitive)
			&& !FromUtf8(row.templateName).contains(
				search,
				Qt::CaseInsensitive)) {
			continue;
		}
		auto record = TemplateRecord();
		record.id = int(row.id);
		record.templateId = int(row.templateId);
		record.source = kSourceRecent;
		record.isCloud = row.isCloud;
		record.labelSize = row.labelSize;
		FillShownFields(record, row);
		list.emplace(RowKey(row.udt), std::move(record));
	}
	const auto wasEmpty = _recentTemplates.empty();
	_recentTemplates = std::move(list);
	const auto isEmpty = _recentTemplates.empty();
	if (wasEmpty != isEmpty) {
		_recentEmptyChanged.fire_copy(isEmpty);
	}
}

void Login::clearTemplateLists() {
	_localTemplates.clear();
	_cloudTemplates.clear();
	_recentTemplates.clear();
	_printTemplates.clear();
}

void Login::getTemplatesData(int kind, TemplateList &out) {
	out.clear();
	if ((kind == kListCloud || kind == kListPrint) && !signedIn()) {
		_printTemplates.clear();
		return;
	}
	switch (kind) {
	case kListRecentAll:
	case kListRecent: out = _recentTemplates; break;
	case kListLocal: out = _localTemplates; break;
	case kListCloud: out = _cloudTemplates; break;
	case kListPrint: out = _printTemplates; break;
	case kListScene: out = _sceneTemplates; break;
	}
}

rpl::producer<bool> Login::recentEmptyChanged() const {
	return _recentEmptyChanged.events();
}

rpl::producer<int> Login::cloudCountChanged() const {
	return _cloudCountChanged.events();
}

void Login::parseCloudList(const json11::Json &data, bool search) {
	if (!search && _cloudFilter.isEmpty()) {
		setCloudTemplateTotal(Int(data[KC.total]));
	}
	const auto zone = QTimeZone::systemTimeZone();
	auto list = TemplateList();
	for (const auto &row : data[search ? "saved" : KC.rows].array_items()) {
		if (row.is_object()) {
			auto record = CloudRecord(row);
			const auto key = CreationKey(record.createTime, zone);
			InsertSpread(list, key, std::move(record));
		}
	}
	_cloudTemplates = std::move(list);
	if (!search && _cloudFilter.isEmpty()) {
		const auto count = int(_cloudTemplates.size());
		if (count != _cloudCount) {
			_cloudCount = count;
			_cloudCountChanged.fire_copy(count);
		}
	}
}

void Login::parsePrintList(const json11::Json &data) {
	if (!data.is_object()) {
		return;
	}
	const auto zone = QTimeZone::systemTimeZone();
	auto list = TemplateList();
	for (const auto &row : data[KC.rows].array_items()) {
		if (row.is_object()) {
			list.emplace(
				CreationKey(Str(row[KC.createTime]), zone),
				PrintRecord(row));
		}
	}
	_printTemplates = std::move(list);
}

void Login::parseSceneList(const json11::Json &data, bool search) {
	if (!data.is_object()) {
		return;
	}
	const auto zone = QTimeZone::systemTimeZone();
	auto list = TemplateList();
	for (const auto &row : data[KC.rows].array_items()) {
		if (row.is_object()) {
			list.emplace(
				CreationKey(Str(row[KC.createTime]), zone),
				SceneRecord(row, search));
		}
	}
	_sceneTemplates = std::move(list);
}

void Login::initCloudTemplates(const QString &filter, bool) {
	_cloudFilter = filter;
	if (!signedIn()) {
		_cloudTemplates.clear();
		return;
	}
	const auto task = installedListTask();
	const auto text = task
		? task->getCloudTemplate(1, QString(), false)
		: QString();
	if (!text.isEmpty()) {
		parse(text.toUtf8(), [&](const json11::Json &data) {
			parseCloudList(data, false);
		});
	}
}

void Login::initPrintTemplates(const QString &text) {
	if (!signedIn()) {
		_printTemplates.clear();
		return;
	}
	const auto task = installedListTask();
	const auto cached = task ? task->getCloudTemplate(2, text, false) : QString();
	if (!cached.isEmpty()) {
		DataUtil::parseJson(cached.toUtf8(), [&](const json11::Json &data) {
			parsePrintList(data);
		});
	}
}

void Login::initSceneTemplates(const QString &text) {
	const auto task = installedListTask();
	const auto cached = task ? task->getCloudTemplate(3, text, false) : QString();
	if (!cached.isEmpty()) {
		DataUtil::parseJson(cached.toUtf8(), [&](const json11::Json &data) {
			parseSceneList(data, false);
		});
	}
}

void Login::searchCloudTemplates(const QString &searchKeys) {
	const auto used = token();
	if (used.isEmpty()) {
		return;
	}
	Net::RestClient::get(
		DataUtil::url(Endpoints::kTemplateSearch),
		true,
		TokenHeaders(used),
		{
			{ KC.languageType, QString::number(Language()) },
			{ kSearchKeys, searchKeys },
		},
		crl::guard(this, [=](QByteArray body) {
			DataUtil::parseJson(body, [&](const json11::Json &data) {
				if (data.is_object()) {
					parseCloudList(data, true);
				}
			});
		}),
		nullptr);
}

void Login::searchPrintTemplates(const QString &queryStr) {
	const auto used = token();
	if (used.isEmpty()) {
		_printTemplates.clear();
		return;
	}
	Net::RestClient::get(
		Manager::instance()->printHistoryListUrl(),
		true,
		TokenHeaders(used),
		{
			{ KC.pageNum, "1" },
			{ KC.pageSize, kPrintPageSize },
			{ kQueryStr, queryStr },
		},
		crl::guard(this, [=](QByteArray body) {
			parse(body, [&](const json11::Json &data) {
				parsePrintList(data);
			});
		}),
		nullptr);
}

void Login::searchSceneTemplates(
		const QString &text,
		std::tuple<int, QString, QString, QString> filter) {
	auto body = json11::Json::object{
		{ KC.languageType, Language() },
		{ KC.pageNum, 1 },
		{ KC.pageSize, kScenePageSize },
		{ KC.adminFlag, 0 },
	};
	if (!text.isEmpty()) {
		body.emplace(KC.templateName, text.toStdString());
	} else {
		const auto &[typeId, width, height, unused] = filter;
		if (typeId >= 0) {
			body.emplace(KC.typeId, typeId);
		}
		if (!width.startsWith('-')) {
			body.emplace(KC.width, width.toStdString());
		}
		if (!height.startsWith('-')) {
			body.emplace(KC.height, height.toStdString());
		}
	}
	Net::RestClient::post(
		Manager::instance()->listTemplateUrl(),
		QByteArray::fromStdString(json11::Json(body).dump()),
		true,
		{ { "Content-Type", kJsonLabel } },
		crl::guard(this, [=](QByteArray reply) {
			parse(reply, [&](const json11::Json &data) {
				parseSceneList(data, true);
			});
		}),
		nullptr);
}

} // namespace Data
