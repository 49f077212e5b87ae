/*
 * Checks how events are counted into rows of eventTrackingRecord, handed out in batches and taken
 * out again once acknowledged. Events go in through Tracking::addEvent, which works from the
 * context held by the fixture. eventTrackingDatas hands them back with their row ids, and
 * deleteEvents takes those ids together with the counts that were handed out. Raw rows are read
 * beside this path to see what is really stored. The database, the clock and the language name
 * outlive a single test, so the fixture prepares them before a test and resets them after it.
 */
#include "Data/data_event_tracking.h"
#include "Database/dao.h"
#include "Database/sql_layer.h"
#include "core/core_settings.h"
#include "support/shared_database.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using Data::EventTrackingData;
using Database::Dao::EventTrackingRecord;
namespace Tracking = Data::EventTracking;

const auto kToday = QDate(2026, 3, 10);

// The context points at members of the fixture, so a test only changes _settings, _connected or
// _context.names and the next add() works with the new state.
class EventStoreTest : public ::testing::Test {
protected:
	void SetUp() override {
		setDay(kToday);
		_context.settings = &_settings;
		_context.names = &_names;
		// The lambda captures this, not a copy of _connected, so a printer model set in the middle
		// of a test is seen by the next call.
		_context.connectedPrinterModel = [=] { return _connected; };
		// LanguageName is static and would carry "English" over into other tests, so the old value
		// is kept for TearDown.
		_previousLanguage = Core::Settings::LanguageName;
		Core::Settings::LanguageName = "English";
		ASSERT_TRUE(db().deleteObjects("eventTrackingRecord"));
	}
	void TearDown() override {
		db().deleteObjects("eventTrackingRecord");
		Core::Settings::LanguageName = _previousLanguage;
		Tracking::SetClockForTests(nullptr);
	}

	[[nodiscard]] static Database::Sql::Connection &db() {
		return Tests::SharedDatabase();
	}
	// Sorted by id, so the index of a row follows the order of insertion. Tests rely on this when
	// they address rows()[1] or all[5].
	[[nodiscard]] static std::vector<EventTrackingRecord> rows() {
		return db().getAllObjects<EventTrackingRecord>(
			"eventTrackingRecord",
			Database::Sql::Expr(),
			{ { "id" } });
	}
	static void setDay(QDate day) {
		Tracking::SetClockForTests([=] { return day; });
	}
	// Returns what addEvent returns: true when the event was recorded, false when the privacy
	// switch holds it back.
	bool add(
			const QString &code,
			const QString &value = QString(),
			const QString &element = QString(),
			const QString &type = QString()) {
		return Tracking::addEvent(_context, code, value, element, type);
	}
	// Appends the ids of the returned rows to ids and keeps what is already there. A limit of zero
	// or less means no limit.
	[[nodiscard]] static QList<EventTrackingData> read(
			std::vector<int32> &ids,
			int limit,
			bool includeToday) {
		return Tracking::eventTrackingDatas(ids, limit, includeToday);
	}
	// Gives the counts in list order, which is also the order of ids from the same read(), so both
	// can go to deleteEvents as a pair.
	[[nodiscard]] static std::vector<int32> numbers(
			const QList<EventTrackingData> &list) {
		auto result = std::vector<int32>();
		for (const auto &data : list) {
			result.push_back(data.number);
		}
		return result;
	}
	[[nodiscard]] static QStringList values(
			const QList<EventTrackingData> &list) {
		auto result = QStringList();
		for (const auto &data : list) {
			result.push_back(data.value);
		}
		return result;
	}

	Core::Settings _settings;
	// Only "print" has a display name here. Another code, even "Print", is stored under its own
	// text.
	const Tracking::EventNames _names = {
		{ "print", QString::fromUtf8("\xE6\x89\x93\xE5\x8D\xB0") },
	};
	std::optional<QString> _connected;
	Tracking::EventContext _context;
	QString _previousLanguage;

};

// Qt tells a null string from an empty one, and isEmpty() is true for both. The second check is
// therefore needed to show that the defaults are not null.
TEST_F(EventStoreTest, DefaultRecordHasEmptyNonNullTexts) {
	const auto data = EventTrackingData();
	for (const auto &text : { data.eventType, data.eventTypeName,
			data.language, data.system, data.model, data.value,
			data.element, data.type, data.time }) {
		EXPECT_TRUE(text.isEmpty());
		EXPECT_FALSE(text.isNull());
	}
	EXPECT_EQ(data.number, 0);
}

TEST_F(EventStoreTest, EmptyTableLeavesIdsAsTheyWere) {
	auto ids = std::vector<int32>{ 5, 6 };
	EXPECT_TRUE(read(ids, -1, true).isEmpty());
	EXPECT_EQ(ids, (std::vector<int32>{ 5, 6 }));
}

TEST_F(EventStoreTest, ReadsPastDaysOldestFirstTodayOnRequestNeverTheFuture) {
	// Recorded out of order over several days.
	const std::pair<QDate, const char*> days[] = {
		{ kToday.addDays(-1), "yesterday" },
		{ kToday.addDays(1), "tomorrow" },
		{ kToday, "today" },
		{ kToday.addDays(-40), "last month" },
		{ kToday.addYears(-1), "last year" },
		{ kToday.addDays(-1), "yesterday again" },
	};
	// The clock moves before each add because the day of a row comes from the clock, not from the
	// caller.
	for (const auto &[day, value] : days) {
		setDay(day);
		ASSERT_TRUE(add("print", value));
	}
	setDay(kToday);

	auto ids = std::vector<int32>{ 99 };
	auto list = read(ids, -1, false);
	// Six events were recorded; the ones of today and tomorrow are held back, which leaves four.
	ASSERT_EQ(list.size(), 4);
	EXPECT_EQ(list[0].value, "last year");
	EXPECT_EQ(list[1].value, "last month");
	EXPECT_EQ(list[0].time, "2025-03-10");
	// Forty days before 10 March 2026: 10 days lead back to 28 February, 28 more to 31 January and
	// the last 2 to 29 January.
	EXPECT_EQ(list[1].time, "2026-01-29");
	// Both rows carry the same date, and their order within one day is left open, so they are
	// sorted before the comparison.
	auto sameDay = QStringList({ list[2].value, list[3].value });
	sameDay.sort();
	EXPECT_EQ(sameDay, QStringList({ "yesterday", "yesterday again" }));

	// ids follow those already there, one per returned row, in order.
	ASSERT_EQ(ids.size(), 5u);
	EXPECT_EQ(ids[0], 99);
	const auto all = rows();
	// ids starts with the 99 from before the read, so the row of list[i] is found at ids[i + 1].
	for (auto i = 0; i != list.size(); ++i) {
		const auto found = std::find_if(begin(all), end(all), [&](
				const EventTrackingRecord &row) {
			return row.id == ids[i + 1];
		});
		ASSERT_NE(found, end(all));
		EXPECT_EQ(QString::fromStdString(found->cValue), list[i].value);
	}

	for (const auto limit : { 0, -1, -100 }) {
		auto more = std::vector<int32>();
		list = read(more, limit, true);
		EXPECT_EQ(list.size(), 5) << limit;
		EXPECT_FALSE(values(list).contains("tomorrow"));
		EXPECT_EQ(list.back().value, "today");
		EXPECT_EQ(more.size(), 5u);
	}
	auto limited = std::vector<int32>();
	// The limit cuts off the newest rows: of five candidates the two oldest remain.
	EXPECT_EQ(
		values(read(limited, 2, true)),
		QStringList({ "last year", "last month" }));
	EXPECT_EQ(limited.size(), 2u);
}

TEST_F(EventStoreTest, SameEventOnOneDayIsCountedInOneRow) {
	ASSERT_TRUE(add("print", "v", "e", "t"));
	ASSERT_TRUE(add("print", "v", "e", "t"));
	auto all = rows();
	ASSERT_EQ(all.size(), 1u);
	EXPECT_EQ(all[0].cNumber, 2);
	EXPECT_EQ(all[0].cEventType, "print");
	EXPECT_EQ(all[0].cEventTypeName, "\xE6\x89\x93\xE5\x8D\xB0");
	EXPECT_EQ(all[0].cLanguage, "English");
	EXPECT_EQ(all[0].cSystem, "Linux");
	// No printer is connected and no last model is set, so the model is stored as empty text.
	EXPECT_EQ(all[0].cModel, "");
	EXPECT_EQ(all[0].cValue, "v");
	EXPECT_EQ(all[0].cElement, "e");
	EXPECT_EQ(all[0].cType, "t");
	EXPECT_EQ(all[0].cTime, "2026-03-10");

	auto ids = std::vector<int32>();
	const auto list = read(ids, 100, true);
	ASSERT_EQ(list.size(), 1);
	EXPECT_EQ(list[0].number, 2);
	EXPECT_EQ(list[0].eventTypeName, QString::fromUtf8("\xE6\x89\x93\xE5\x8D\xB0"));
	EXPECT_EQ(list[0].system, "Linux");
}

TEST_F(EventStoreTest, AnyOtherDetailStartsANewRow) {
	// Each entry changes one detail of the base event, records it and puts the detail back, so
	// that the next entry again differs from the base in one place only. The fourth entry shows
	// that codes are compared with regard to case.
	const std::function<void()> changes[] = {
		[&] { ASSERT_TRUE(add("print", "other", "e", "t")); },
		[&] { ASSERT_TRUE(add("print", "v", "other", "t")); },
		[&] { ASSERT_TRUE(add("print", "v", "e", "other")); },
		[&] { ASSERT_TRUE(add("Print", "v", "e", "t")); },
		[&] {
			// With no connected printer the model is taken from the settings.
			_settings.lastPrinterModel = "M1";
			ASSERT_TRUE(add("print", "v", "e", "t"));
			_settings.lastPrinterModel = QString();
		},
		[&] {
			// A connected printer supplies the model itself.
			_connected = QString("M2");
			ASSERT_TRUE(add("print", "v", "e", "t"));
			_connected = std::nullopt;
		},
		[&] {
			Core::Settings::LanguageName = "German";
			ASSERT_TRUE(add("print", "v", "e", "t"));
			Core::Settings::LanguageName = "English";
		},
		[&] {
			setDay(kToday.addDays(1));
			ASSERT_TRUE(add("print", "v", "e", "t"));
			setDay(kToday);
		},
	};
	ASSERT_TRUE(add("print", "v", "e", "t"));
	for (const auto &change : changes) {
		change();
	}
	const auto all = rows();
	// One base row and eight changes make nine rows. The base row has index 0, so the change at
	// position i in the array is found at all[i + 1], for example "M1" at all[5].
	ASSERT_EQ(all.size(), 1 + std::size(changes));
	for (const auto &row : all) {
		EXPECT_EQ(row.cNumber, 1);
	}
	EXPECT_EQ(all[5].cModel, "M1");
	EXPECT_EQ(all[6].cModel, "M2");
	EXPECT_EQ(all[7].cLanguage, "German");
	EXPECT_EQ(all[8].cTime, "2026-03-11");

	// Once the day is over, yesterday's row goes out with the first pass.
	setDay(kToday.addDays(2));
	// The clock now stands on 12 March, so the rows of 10 and 11 March are both past and come out
	// without includeToday.
	auto ids = std::vector<int32>();
	EXPECT_EQ(read(ids, -1, false).size(), int(all.size()));
}

TEST_F(EventStoreTest, UnknownCodeNamesItselfAndPrivacyOffRecordsNothing) {
	ASSERT_TRUE(add("no such code"));
	ASSERT_EQ(rows().size(), 1u);
	EXPECT_EQ(rows()[0].cEventTypeName, "no such code");

	// Without a name table the code serves as the name, even for "print".
	_context.names = nullptr;
	ASSERT_TRUE(add("print"));
	EXPECT_EQ(rows()[1].cEventTypeName, "print");

	_settings.privacySwitch = 0;
	EXPECT_FALSE(add("print"));
	EXPECT_FALSE(add("fresh"));
	const auto all = rows();
	ASSERT_EQ(all.size(), 2u);
	// The refused call must not touch the row that exists either, so its count is still 1.
	EXPECT_EQ(all[1].cNumber, 1);

	_settings.privacySwitch = 2; // any other value records
	EXPECT_TRUE(add("print"));
	EXPECT_EQ(rows()[1].cNumber, 2);
}

TEST_F(EventStoreTest, RowWithoutAPositiveCountGetsANewRowBeside) {
	for (const auto number : { 0, -3 }) {
		ASSERT_TRUE(db().deleteObjects("eventTrackingRecord"));
		auto stale = EventTrackingRecord();
		stale.isAutoIncrement = true;
		// The stale row has to look just like what add("print") would write, count aside.
		// Otherwise a new row would appear merely because some other detail differs.
		stale.cEventType = stale.cEventTypeName = "print";
		stale.cLanguage = "English";
		stale.cSystem = "Linux";
		stale.cNumber = number;
		stale.cTime = "2026-03-10";
		ASSERT_TRUE(db().insertObject("eventTrackingRecord", stale));
		// With no names the event is written under "print", the same type name as in the stale
		// row.
		_context.names = nullptr;

		ASSERT_TRUE(add("print"));
		ASSERT_TRUE(add("print"));
		const auto all = rows();
		// Both calls insert a row: the second one does not count up the row made by the first.
		// Together with the untouched stale row that makes three.
		ASSERT_EQ(all.size(), 3u) << number;
		EXPECT_EQ(all[0].cNumber, number);
		EXPECT_EQ(all[1].cNumber, 1);
		EXPECT_EQ(all[2].cNumber, 1);
	}
}

TEST_F(EventStoreTest, AcknowledgedBatchIsGoneAFailedOneComesBack) {
	for (const auto value : { "a", "b", "c" }) {
		ASSERT_TRUE(add("print", value));
	}
	auto ids = std::vector<int32>();
	const auto batch = read(ids, 2, true);
	ASSERT_EQ(batch.size(), 2);

	// A failed send deletes nothing: the rows come back on the next pass.
	auto again = std::vector<int32>();
	EXPECT_EQ(values(read(again, 2, true)), values(batch));
	EXPECT_EQ(again, ids);

	// The acknowledged counts equal the stored ones, so nothing remains of the two rows and they
	// are deleted.
	EXPECT_TRUE(Tracking::deleteEvents(ids, numbers(batch)));
	auto rest = std::vector<int32>();
	const auto left = read(rest, -1, true);
	ASSERT_EQ(left.size(), 1);
	EXPECT_FALSE(values(batch).contains(left[0].value));

	// Empty ids, or ids without a count for each, are refused with false, and the row that is left
	// stays in the table.
	EXPECT_FALSE(Tracking::deleteEvents({}, {}));
	EXPECT_FALSE(Tracking::deleteEvents(rest, {}));
	EXPECT_EQ(rows().size(), 1u);

	// The same event after its row went out starts over at 1.
	ASSERT_TRUE(add("print", batch[0].value));
	EXPECT_EQ(rows().back().cNumber, 1);
}

TEST_F(EventStoreTest, OccurrencesCountedWhileABatchIsOutStay) {
	ASSERT_TRUE(add("print", "a"));
	ASSERT_TRUE(add("print", "a"));
	ASSERT_TRUE(add("print", "b"));
	ASSERT_TRUE(add("print", "c"));
	auto ids = std::vector<int32>();
	const auto batch = read(ids, -1, true);
	// "a" was added twice, "b" and "c" once. These counts are what the acknowledgement later
	// subtracts.
	ASSERT_EQ(numbers(batch), (std::vector<int32>{ 2, 1, 1 }));

	// Counted again while the server had the batch: "a" twice, "c" once.
	ASSERT_TRUE(add("print", "a"));
	ASSERT_TRUE(add("print", "a"));
	ASSERT_TRUE(add("print", "c"));

	// Subtracts rather than deletes: "a" stands at 4 and keeps 4 - 2 = 2, "c" keeps 2 - 1 = 1, and
	// "b" reaches 1 - 1 = 0 and goes.
	EXPECT_TRUE(Tracking::deleteEvents(ids, numbers(batch)));
	auto rest = std::vector<int32>();
	const auto left = read(rest, -1, true);
	EXPECT_EQ(values(left), QStringList({ "a", "c" }));
	EXPECT_EQ(numbers(left), (std::vector<int32>{ 2, 1 }));
	// The remaining counts stay in their old rows, so the ids are the same as in the first batch.
	EXPECT_EQ(rest, (std::vector<int32>{ ids[0], ids[2] }));

	// A row gone meanwhile is skipped; a row with fewer occurrences than
	// acknowledged goes rather than keeping a count of zero or less.
	EXPECT_TRUE(Tracking::deleteEvents({ ids[1], ids[0] }, { 1, 1 }));
	auto after = std::vector<int32>();
	EXPECT_EQ(numbers(read(after, -1, true)), (std::vector<int32>{ 1, 1 }));
	// "a" is down to 1 by now, and 1 - 5 would be negative, so the row is deleted.
	EXPECT_TRUE(Tracking::deleteEvents({ ids[0] }, { 5 }));
	const auto last = rows();
	ASSERT_EQ(last.size(), 1u);
	EXPECT_EQ(last[0].cValue, "c");
}

TEST_F(EventStoreTest, CallerTextsAreBoundAndKeptExactly) {
	// Quotes, characters outside ASCII, an embedded NUL, a very long text and SQL wildcards: texts
	// that would break or match wrongly if they were pasted into a statement, cut at a NUL or
	// compared as patterns.
	const QString texts[] = {
		QString("it's \"quoted\"' OR '1'='1"),
		QString::fromUtf8("\xE6\x90\x9C\xE7\xB4\xA2 \xF0\x9F\x94\x8D"),
		QString("nul") + QChar(0) + "inside",
		QString(100000, 'q'),
		QString("%_*"),
	};
	for (const auto &text : texts) {
		ASSERT_TRUE(add("industry_template_search", text, text, text));
		// The second add must find the row of the first by the same text. A count of 2 below shows
		// that the lookup compares the text exactly as it was stored.
		ASSERT_TRUE(add("industry_template_search", text, text, text));
	}
	// Only the beginning of the first text, so it must get a row of its own.
	ASSERT_TRUE(add("industry_template_search", "it's"));
	auto ids = std::vector<int32>();
	const auto list = read(ids, -1, true);
	ASSERT_EQ(list.size(), int(std::size(texts)) + 1);
	for (auto i = 0; i != int(std::size(texts)); ++i) {
		const auto found = std::find_if(list.begin(), list.end(), [&](
				const EventTrackingData &data) {
			return data.value == texts[i];
		});
		ASSERT_NE(found, list.end()) << i;
		EXPECT_EQ(found->element, texts[i]);
		EXPECT_EQ(found->type, texts[i]);
		EXPECT_EQ(found->number, 2);
	}
}

TEST_F(EventStoreTest, NullColumnsReadAsEmptyTextAndZero) {
	// Names only cTime, which leaves the other text columns and the count NULL, a state that add()
	// does not produce.
	ASSERT_TRUE(db().execute(
		"INSERT INTO eventTrackingRecord(cTime) VALUES('2026-03-01')",
		{}));
	auto ids = std::vector<int32>();
	const auto list = read(ids, -1, false);
	ASSERT_EQ(list.size(), 1);
	EXPECT_TRUE(list[0].eventType.isEmpty());
	EXPECT_FALSE(list[0].eventType.isNull());
	EXPECT_TRUE(list[0].model.isEmpty());
	EXPECT_EQ(list[0].number, 0);
	EXPECT_EQ(list[0].time, "2026-03-01");

	// A NULL count is no positive count: the event gets a row of its own.
	ASSERT_TRUE(db().execute(
		"INSERT INTO eventTrackingRecord(cEventType, cEventTypeName, "
		"cLanguage, cSystem, cModel, cValue, cElement, cType, cTime) "
		"VALUES('x', 'x', 'English', 'Linux', '', '', '', '', '2026-03-10')",
		{}));
	_context.names = nullptr;
	ASSERT_TRUE(add("x"));
	// The row with only a date, the row with a NULL count and the new one.
	EXPECT_EQ(rows().size(), 3u);
}

TEST_F(EventStoreTest, OccurrencesSurviveBatchesRemovedWhileRecording) {
	// A worker takes batches out as the reporter does, while this thread
	// records: no occurrence may fall between a find and its count.
	constexpr auto kEvents = 100;
	auto stop = std::atomic<bool>(false);
	auto sent = std::atomic<int>(0);
	auto worker = std::thread([&] {
		while (!stop) {
			// Read and delete share one transaction, so an event recorded by the other thread
			// cannot slip in between the two steps.
			db().runTransaction([&] {
				auto ids = std::vector<int32>();
				const auto list = read(ids, -1, true);
				for (const auto &data : list) {
					sent += data.number;
				}
				// deleteEvents returns false for an empty batch, so an empty table has to count as
				// success here on its own.
				return list.isEmpty()
					|| Tracking::deleteEvents(ids, numbers(list));
			});
			std::this_thread::yield();
		}
	});
	for (auto i = 0; i != kEvents; ++i) {
		// Only three different values, so the recording keeps meeting rows that the worker has
		// just removed or is about to remove, and both counting up and inserting get exercised.
		ASSERT_TRUE(add("print", QString::number(i % 3)));
	}
	stop = true;
	// After the join nobody else writes, so the last read gets the complete remainder and sent no
	// longer changes.
	worker.join();
	auto ids = std::vector<int32>();
	auto left = 0;
	for (const auto &data : read(ids, -1, true)) {
		left += data.number;
	}
	// Each occurrence is either in a removed batch or still in the table. A lost one makes the sum
	// smaller than 100, one counted twice makes it larger.
	EXPECT_EQ(sent + left, kEvents);
}

} // namespace
