#include "Data/data_event_tracking.h"

#include "Database/dao.h"
#include "Database/database.h"
#include "base/assertion.h"
#include "base/platform/base_platform_info.h"
#include "core/core_settings.h"

#include <QtCore/QLocale>

#include <mutex>

namespace Data {
namespace {

constexpr auto kTable = "eventTrackingRecord";

std::mutex ClockMutex;
Fn<QDate()> Clock;

[[nodiscard]] Database::Sql::Connection &Handle() {
	return Database::Database::instance().handle();
}

using Database::Sql::FromUtf8;
using Database::Sql::ToUtf8;

using Record = Database::Dao::EventTrackingRecord;

// The details of an event that a row stores as text, each read, written
// and matched the same way.
struct TextColumn {
	const char *name = nullptr;
	QString EventTrackingData::*data = nullptr;
	std::string Record::*row = nullptr;
};
const TextColumn kTextColumns[] = {
	{ "cEventType", &EventTrackingData::eventType, &Record::cEventType },
	{
		"cEventTypeName",
		&EventTrackingData::eventTypeName,
		&Record::cEventTypeName,
	},
	{ "cLanguage", &EventTrackingData::language, &Record::cLanguage },
	{ "cSystem", &EventTrackingData::system, &Record::cSystem },
	{ "cModel", &EventTrackingData::model, &Record::cModel },
	{ "cValue", &EventTrackingData::value, &Record::cValue },
	{ "cElement", &EventTrackingData::element, &Record::cElement },
	{ "cType", &EventTrackingData::type, &Record::cType },
};

[[nodiscard]] EventTrackingData FromRow(const Record &row) {
	auto result = EventTrackingData();
	for (const auto &column : kTextColumns) {
		result.*column.data = FromUtf8(row.*column.row);
	}
	result.number = row.cNumber;
	result.time = FromUtf8(row.cTime);
	return result;
}

} // namespace

Database::Sql::Expr queryCondition(const EventTrackingData &data) {
	using Database::Sql::Col;
	auto result = Database::Sql::Expr();
	for (const auto &column : kTextColumns) {
		result = result && (Col(column.name) == ToUtf8(data.*column.data));
	}
	return result && (Col("cTime") == ToUtf8(data.time));
}

namespace EventTracking {

QList<EventTrackingData> eventTrackingDatas(
		std::vector<int32> &ids,
		int limit,
		bool includeToday) {
	using namespace Database::Sql;
	const auto today = ToUtf8(Today());
	const auto rows = Handle().selectObjects<Database::Dao::EventTrackingRecord>(
		kTable,
		includeToday ? (Col("cTime") <= today) : (Col("cTime") < today),
		{ OrderBy{ "cTime", Order::Ascending } },
		(limit > 0) ? int64(limit) : int64(-1));
	auto result = QList<EventTrackingData>();
	if (!rows) {
		return result;
	}
	result.reserve(int(rows->size()));
	ids.reserve(ids.size() + rows->size());
	for (const auto &row : *rows) {
		ids.push_back(int32(uint32(uint64(row.id))));
		result.push_back(FromRow(row));
	}
	return result;
}

std::optional<int32> findEventNumber(const EventTrackingData &data) {
	using namespace Database::Sql;
	const auto values = Handle().getColumn(
		kTable,
		"cNumber",
		queryCondition(data),
		{ OrderBy{ "id", Order::Ascending } },
		1);
	if (values.empty()) {
		return std::nullopt;
	}
	const auto number = std::get_if<int64>(&values.front());
	return number ? int32(*number) : 0;
}

bool countEvent(const EventTrackingData &data, int32 number) {
	return Handle().updateRows(
		kTable,
		{ { "cNumber", int64(number) } },
		queryCondition(data));
}

bool insertEvent(const EventTrackingData &data) {
	auto row = Record();
	row.isAutoIncrement = true;
	for (const auto &column : kTextColumns) {
		row.*column.row = ToUtf8(data.*column.data);
	}
	row.cNumber = 1;
	row.cTime = ToUtf8(Today());
	return Handle().insertObject(kTable, row);
}

bool deleteEvents(
		const std::vector<int32> &ids,
		const std::vector<int32> &numbers) {
	if (ids.empty() || ids.size() != numbers.size()) {
		return false;
	}
	const auto table = Database::Sql::Quoted(kTable);
	const auto remove = "DELETE FROM " + table
		+ " WHERE id = ? AND IFNULL(cNumber, 0) <= ?";
	const auto lower = "UPDATE " + table
		+ " SET cNumber = cNumber - ? WHERE id = ?";
	return Handle().runTransaction([&] {
		for (auto i = 0; i != int(ids.size()); ++i) {
			const auto id = int64(ids[i]);
			const auto number = int64(numbers[i]);
			if (!Handle().execute(remove, { id, number })
				|| !Handle().execute(lower, { number, id })) {
				return false;
			}
		}
		return true;
	});
}

bool recordEvent(const EventTrackingData &data) {
	return Handle().runTransaction([&] {
		const auto number = findEventNumber(data);
		return (number && *number > 0)
			? countEvent(data, *number + 1)
			: insertEvent(data);
	});
}

bool addEvent(
		const EventContext &context,
		const QString &eventType,
		const QString &value,
		const QString &element,
		const QString &type) {
	Expects(context.settings != nullptr);

	const auto &settings = *context.settings;
	if (settings.privacySwitch.current() == 0) {
		return false;
	}
	auto data = EventTrackingData();
	data.eventType = eventType;
	data.value = value;
	data.element = element;
	data.type = type;
	data.eventTypeName = eventType;
	if (context.names) {
		const auto name = context.names->find(eventType);
		if (name != context.names->end()) {
			data.eventTypeName = name->second;
		}
	}
	data.system = base::Platform::SystemName();
	data.language = Core::Settings::LanguageName;
	const auto connected = context.connectedPrinterModel
		? context.connectedPrinterModel()
		: std::nullopt;
	data.model = connected.value_or(settings.lastPrinterModel.current());
	data.number = 1;
	data.time = Today();
	return recordEvent(data);
}

QString Today() {
	auto clock = Fn<QDate()>();
	{
		std::lock_guard<std::mutex> lock(ClockMutex);
		clock = Clock;
	}
	const auto date = clock ? clock() : QDate::currentDate();
	return QLocale::c().toString(date, QStringLiteral("yyyy-MM-dd"));
}

void SetClockForTests(Fn<QDate()> clock) {
	std::lock_guard<std::mutex> lock(ClockMutex);
	Clock = std::move(clock);
}

} // namespace EventTracking
} // namespace Data
