#pragma once

#include "Database/sql_layer.h"
#include "base/basic_types.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>

#include <map>
#include <optional>
#include <vector>

namespace Core {
class Settings;
} // namespace Core

namespace Data {

// One usage event as the table "eventTrackingRecord" keeps it: one row per
// event, details and day, with a count of its occurrences.
struct EventTrackingData {
	QString eventType = QString("");
	QString eventTypeName = QString("");
	QString language = QString("");
	QString system = QString("");
	QString model = QString("");
	QString value = QString("");
	QString element = QString("");
	QString type = QString("");
	int32 number = 0;
	QString time = QString(""); // "yyyy-MM-dd", local date
};

// The rows recording the same event with the same details on the same day.
[[nodiscard]] Database::Sql::Expr queryCondition(const EventTrackingData &data);

namespace EventTracking {

using EventNames = std::map<const QString, const QString>;

// Pending events dated before today, or up to today with `includeToday`,
// oldest day first, at most `limit` of them when it is positive. The id of
// each returned row is appended to `ids`; a failed read returns nothing
// and appends nothing.
[[nodiscard]] QList<EventTrackingData> eventTrackingDatas(
	std::vector<int32> &ids,
	int limit,
	bool includeToday);

// The count of the first matching row, std::nullopt when there is none.
[[nodiscard]] std::optional<int32> findEventNumber(
	const EventTrackingData &data);

// Sets the count of every matching row.
bool countEvent(const EventTrackingData &data, int32 number);

// Adds a row with count 1, dated today.
bool insertEvent(const EventTrackingData &data);

// Takes an acknowledged batch out of the table, in one transaction: the
// i-th row loses the `numbers[i]` occurrences that were sent, so a row
// still at that count goes, and one counted again meanwhile keeps the
// occurrences the server has not seen yet.
bool deleteEvents(
	const std::vector<int32> &ids,
	const std::vector<int32> &numbers);

// Counts one occurrence: raises a positive count of the matching row, else
// adds a row. Find and count run in one transaction, so that a batch
// removed in between cannot swallow the occurrence.
bool recordEvent(const EventTrackingData &data);

// What recording an event reads besides its own four texts.
struct EventContext {
	// Privacy switch and the printer model used while none is connected.
	const Core::Settings *settings = nullptr;
	// Display names by event code; a missing code names itself.
	const EventNames *names = nullptr;
	// Model of the connected printer, std::nullopt when none is connected.
	Fn<std::optional<QString>()> connectedPrinterModel;
};

// Builds the event and records it; nothing while the privacy switch is 0.
bool addEvent(
	const EventContext &context,
	const QString &eventType,
	const QString &value,
	const QString &element,
	const QString &type);

// Today's local date as the table keeps it.
[[nodiscard]] QString Today();

// Tests fix "today"; nullptr returns to the system clock.
void SetClockForTests(Fn<QDate()> clock);

} // namespace EventTracking
} // namespace Data
