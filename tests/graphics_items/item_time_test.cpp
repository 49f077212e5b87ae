/*
 * Checks items that show a date and time: how stored format codes and instants are read, how the
 * text is put together, how items are written back, and how a real-time item follows the clock.
 * Expected strings are mostly computed in the local time zone, so those checks hold wherever the
 * tests run. Two things are shared and steer the results: the interface language in the context's
 * settings, which decides which date formats apply, and a replaceable clock that the tests step by
 * adding milliseconds to ClockValue.
 */
#include "Graphics/items/item_time.h"

#include "crl/crl_time.h"
#include "Graphics/items/item_text_control.h"
#include "element_fixture.h"
#include "lang/lang_keys.h"
#include "rpl/with_next.h"
#include "support/editor_context_for_tests.h"
#include "support/scene_pointer.h"
#include "support/scoped_waits.h"
#include "support/test_artifacts.h"
#include "support/test_integration.h"

#include <QtCore/QDateTime>
#include <QtTest/QTest>
#include <QtWidgets/QGraphicsScene>

#include <gtest/gtest.h>

#include <atomic>

namespace {

using namespace Graphics::Item;
using Language = Core::Settings::Language;

// Milliseconds since the epoch, on a whole second, so the same instant can also be stored in
// seconds as "1700000000" without losing anything.
constexpr auto kInstant = qint64(1700000000000);

// The clock hook is given a plain function, which cannot capture a test's state, so the time lives
// here. The value means nothing until startTestClock has set it.
std::atomic<crl::time> ClockValue = 0;

crl::time TestClock() {
	return ClockValue.load();
}

// Starts from the complete stored fixture and replaces only the given keys, so the required ones
// are present in each object it makes.
[[nodiscard]] json11::Json::object TimeElement(json11::Json::object values) {
	auto result = Tests::ElementFixture("time.json");
	for (auto &[key, value] : values) {
		result[key] = value;
	}
	return result;
}

class TimeTest : public ::testing::Test {
protected:
	TimeTest() {
		context.setCurrentScene(&scene);
	}
	// Takes the test clock out again, as ClockValue would otherwise go on steering the tests that
	// follow.
	~TimeTest() {
		crl::details::set_test_clock(nullptr);
	}

	// Null passes through, so that a failed read reaches the test's own check. Otherwise the scene
	// takes the item over and the unique pointer lets go of it.
	Time *add(std::unique_ptr<Time> item) {
		if (!item) {
			return nullptr;
		}
		scene.addItem(item.get());
		return item.release();
	}

	Time *read(const json11::Json::object &object) {
		return add(Time::fromJson(object, 1.));
	}

	// Puts the wall clock half way through a second from now on; the
	// result is that second's start in wall milliseconds.
	qint64 startTestClock() {
		// The distance between wall time and the running clock, used to turn a wall time into a
		// value for ClockValue.
		const auto offset = crl::wall_now() - crl::now();
		const auto base = crl::now() + 10'000;
		const auto wall = offset + base;
		// Always the next full second, even if wall is on one already. With wall at 5300, second
		// is 6000 and the clock is set 1200 past base, which is wall time 6500. Standing half way,
		// the clock is well clear of both edges of the second.
		const auto second = (wall / 1000 + 1) * 1000;
		ClockValue = base + (second + 500 - wall);
		// Installed only after ClockValue is set, so that no reader sees the old value.
		crl::details::set_test_clock(&TestClock);
		return second;
	}

	Tests::EditorContextForTests context;
	QGraphicsScene scene{ 0., 0., 400., 240. };

};

TEST_F(TimeTest, StoredFormatterIsReadForTheInterfaceLanguage) {
	struct Case {
		Language language = Language::English;
		int stored = 0;
		DateFormat expected = DateFormat::Empty;
	};
	// A code outside the language's range gives that language's default. Chinese codes have 9999
	// added, so the last case, the largest 32-bit int, must be handled without the sum
	// overflowing.
	const auto cases = std::vector<Case>{
		{ Language::English, 0, DateFormat::Empty },
		{ Language::English, 1, DateFormat::cwmdy },
		{ Language::English, 6, DateFormat::dmyy },
		{ Language::English, 10, DateFormat::cyyyylMMldd },
		{ Language::English, 11, DateFormat::cwmdy },
		{ Language::English, -4, DateFormat::cwmdy },
		{ Language::Chinese, 0, DateFormat::Empty },
		{ Language::Chinese, 1, DateFormat::yyyyMMddd },
		{ Language::Chinese, 5, DateFormat::nyyyylMMldd },
		// A document saved in English: 6 + 9999 is no date at all.
		{ Language::Chinese, 6, DateFormat::yyyyMMddd },
		{ Language::Chinese, 2147483647, DateFormat::yyyyMMddd },
	};
	for (const auto &test : cases) {
		// Set before reading, because the same stored code means different formats in the two
		// languages.
		context.settings.language = test.language;
		const auto item = read(TimeElement({ { "formatter", test.stored } }));
		ASSERT_NE(item, nullptr);
		EXPECT_EQ(item->dateFormat(), test.expected)
			<< int(test.language) << ' ' << test.stored;
	}

	struct TimeCase {
		int stored = 0;
		TimeFormat expected = TimeFormat::Empty;
	};
	// The time codes run from 0 to 3, and anything outside, here 7 and -1, reads as hours, minutes
	// and seconds.
	for (const auto &test : std::vector<TimeCase>{
			{ 0, TimeFormat::Empty },
			{ 1, TimeFormat::hhmmss },
			{ 2, TimeFormat::hhmm },
			{ 3, TimeFormat::mmss },
			{ 7, TimeFormat::hhmmss },
			{ -1, TimeFormat::hhmmss } }) {
		const auto item = read(TimeElement({ { "formatterTime", test.stored } }));
		EXPECT_EQ(item->timeFormat(), test.expected) << test.stored;
	}
}

TEST_F(TimeTest, TextJoinsDateAndTimeWithOneSpace) {
	// Expected strings come from the same instant in local time, so the test does not depend on
	// the time zone.
	const auto local = QDateTime::fromMSecsSinceEpoch(kInstant);
	const auto date = local.date().toString("yyyy-MM-dd");
	const auto time = local.time().toString("hh:mm:ss");
	const auto item = add(std::make_unique<Time>(QPointF(10, 10)));
	item->setDateTime(kInstant);
	item->setDateFormat(DateFormat::cyyyylMMldd);
	EXPECT_EQ(item->text(), date + ' ' + time);
	item->setTimeFormat(TimeFormat::Empty);
	EXPECT_EQ(item->text(), date);
	// With both parts empty the text is empty too: the joining space appears only between two
	// parts.
	item->setDateFormat(DateFormat::Empty);
	EXPECT_EQ(item->text(), QString());
	item->setTimeFormat(TimeFormat::hhmm);
	EXPECT_EQ(item->text(), local.time().toString("hh:mm"));
	item->setDateFormat(DateFormat::cmdy);
	EXPECT_EQ(item->text(), cmdy(local.date()) + ' ' + local.time().toString("hh:mm"));

	// A Chinese format shown in English becomes the English default.
	item->setDateFormat(DateFormat::nyyyyMMdd);
	EXPECT_EQ(item->dateFormat(), DateFormat::cwmdy);
	EXPECT_EQ(item->text(), cwmdy(local.date()) + ' ' + local.time().toString("hh:mm"));
	// Changing the language does not touch the item by itself; updateText is what replaces the
	// English format with the Chinese default.
	context.settings.language = Language::Chinese;
	item->updateText();
	EXPECT_EQ(item->dateFormat(), DateFormat::yyyyMMddd);
	EXPECT_EQ(item->text(), yyyyMMddd(local.date()) + ' ' + local.time().toString("hh:mm"));
}

TEST_F(TimeTest, StoredInstantIsSecondsOrMilliseconds) {
	// Both forms give the same instant: the shorter number is taken as seconds and multiplied by
	// 1000, the longer one is already in milliseconds.
	const auto seconds = read(TimeElement({ { "data", "1700000000" } }));
	const auto milliseconds = read(TimeElement({ { "data", "1700000000000" } }));
	EXPECT_EQ(seconds->dateTime(), kInstant);
	EXPECT_EQ(milliseconds->dateTime(), kInstant);
	EXPECT_EQ(seconds->text(), milliseconds->text());
	EXPECT_FALSE(seconds->text().isEmpty());

	// Anything that is not a plain integer in range gives 0: a word, an empty string, thirty
	// digits that overflow, and the exponent form, although "17e8" would be a valid number
	// elsewhere.
	for (const auto bad : {
			"tomorrow",
			"",
			"123456789012345678901234567890",
			"17e8" }) {
		EXPECT_EQ(read(TimeElement({ { "data", bad } }))->dateTime(), 0) << bad;
	}

	// A negative instant shows nothing.
	const auto negative = read(TimeElement({ { "data", "-5" } }));
	// Being short, -5 counts as seconds and becomes -5000. The instant is kept, only the text
	// stays empty.
	EXPECT_EQ(negative->dateTime(), -5000);
	EXPECT_EQ(negative->text(), QString());

	for (const auto key : { "formatter", "formatterTime", "data" }) {
		Tests::Log().clear();
		auto missing = Tests::ElementFixture("time.json");
		missing.erase(key);
		EXPECT_EQ(read(missing), nullptr) << key;
		EXPECT_TRUE(Tests::Log().mainContains(
			QString("Element Error: missing key ") + key)) << key;
	}
}

TEST_F(TimeTest, FixtureWritesBackAsStored) {
	const auto fixture = Tests::ElementFixture("time.json");
	const auto first = read(fixture);
	ASSERT_NE(first, nullptr);
	EXPECT_EQ(first->ID(), 3);
	EXPECT_EQ(first->dateFormat(), DateFormat::cmdy);
	EXPECT_EQ(first->timeFormat(), TimeFormat::hhmm);
	// The saved lines are kept.
	EXPECT_EQ(first->textList(), QStringList{ "November 14,2023 22:13" });
	const auto written = first->serialization();
	Tests::ExpectWrittenAsStored(fixture, written, "time.json");
	const auto second = read(written);
	ASSERT_NE(second, nullptr);
	EXPECT_EQ(Tests::Dump(*first), Tests::Dump(*second));

	// "lang" is the language at save time; no date is 0, no time 0.
	context.settings.language = Language::Chinese;
	first->setDateFormat(DateFormat::nyyMMdd);
	first->setTimeFormat(TimeFormat::Empty);
	// The format is written in the numbering of its own language, the one that reading expects, so
	// this Chinese format gives 4 and not the larger value used inside.
	const auto chinese = first->serialization();
	EXPECT_EQ(chinese.at("lang").int_value(), 1);
	EXPECT_EQ(chinese.at("formatter").int_value(), 4);
	EXPECT_EQ(chinese.at("formatterTime").int_value(), 0);
	first->setDateFormat(DateFormat::Empty);
	EXPECT_EQ(first->serialization().at("formatter").int_value(), 0);
}

TEST_F(TimeTest, RealTimeTakesEachNewSecondUnlessLocked) {
	const auto second = startTestClock();
	// Without a date the text is the time alone, down to the second, so a tick changes the whole
	// string in a known way.
	const auto item = read(TimeElement({
		{ "formatter", 0 },
		{ "formatterTime", 1 },
		{ "realTime", true },
	}));
	ASSERT_NE(item, nullptr);
	EXPECT_TRUE(item->isRealTime());
	EXPECT_TRUE(item->clockTimer().isActive());
	EXPECT_EQ(item->clockTimer().interval(), 100);
	EXPECT_EQ(item->clockTimer().timerType(), Qt::PreciseTimer);
	// The clock's time has already replaced the fixture's instant during reading. Only whole
	// seconds are compared, as the milliseconds are of no interest here.
	EXPECT_EQ(item->dateTime() / 1000, second / 1000);
	const auto shown = item->text();
	EXPECT_EQ(
		shown,
		QDateTime::fromMSecsSinceEpoch(second).time().toString("hh:mm:ss"));

	// Within the same second nothing changes.
	ClockValue += 300;
	item->updateCurrentTimeText();
	EXPECT_EQ(item->text(), shown);
	EXPECT_EQ(item->dateTime() / 1000, second / 1000);

	// The clock began 500 ms into the second, so after two steps of 300 it stands at 1100 ms, in
	// the next one.
	ClockValue += 300;
	item->updateCurrentTimeText();
	EXPECT_EQ(item->dateTime() / 1000, second / 1000 + 1);
	EXPECT_EQ(
		item->text(),
		QDateTime::fromMSecsSinceEpoch(second + 1000).time().toString("hh:mm:ss"));

	// A locked item keeps its instant while the clock runs on.
	item->setLocked(true);
	// Locking freezes what is shown but leaves the timer running, as the last check of this part
	// confirms.
	const auto locked = item->text();
	ClockValue += 2000;
	item->updateCurrentTimeText();
	EXPECT_EQ(item->text(), locked);
	EXPECT_TRUE(item->clockTimer().isActive());

	item->setIsRealTime(false);
	EXPECT_FALSE(item->clockTimer().isActive());
}

// A clock paints the time it takes, not lines stored with another one:
// the canvas hands the print its record with the instant it took and the
// lines it painted.
TEST_F(TimeTest, RealTimePaintsTheTimeTakenNotTheStoredLines) {
	const auto second = startTestClock();
	const auto item = read(TimeElement({
		{ "formatter", 7 },
		{ "formatterTime", 2 },
		{ "realTime", true },
		{ "data", QString::number(second).toStdString() },
		{ "stringList", json11::Json::array{ "11/14/23 22:13" } },
	}));
	ASSERT_NE(item, nullptr);
	// If the clock happened to spell the stored line, the check after rendering would prove
	// nothing, so the test stops here in that case.
	ASSERT_NE(item->text(), QString("11/14/23 22:13"));
	(void)Tests::RenderScene(scene, scene.sceneRect(), 1.);
	EXPECT_EQ(item->textList(), QStringList{ item->text() });

	// Lines that spell the time are kept as they were wrapped.
	const auto kept = read(TimeElement({
		{ "formatter", 7 },
		{ "formatterTime", 2 },
		{ "realTime", true },
		{ "data", QString::number(second).toStdString() },
		{ "stringList", json11::Json::array{
			item->text().left(4).toStdString(),
			item->text().mid(4).toStdString(),
		} },
	}));
	ASSERT_NE(kept, nullptr);
	EXPECT_EQ(kept->textList().size(), 2);
}

TEST_F(TimeTest, ClockTimerDrivesTheSecondTick) {
	// Made before the item starts its timer, so that the 100 ms wait it asks for is counted.
	auto waits = Tests::ScopedWaits(10);
	const auto second = startTestClock();
	const auto item = add(std::make_unique<Time>(QPointF(10, 10)));
	EXPECT_FALSE(item->clockTimer().isActive());
	item->setTimeFormat(TimeFormat::hhmmss);
	item->setIsRealTime(true);
	EXPECT_EQ(waits.count(100), 1);
	EXPECT_EQ(item->dateTime() / 1000, second / 1000);
	auto changes = 0;
	item->changes() | rpl::with_next([&] {
		++changes;
	}, item->lifetime());
	// Moves the clock from 500 ms into this second to 500 ms into the next. The timer has to
	// notice it through the event loop, since nothing here calls the update directly.
	ClockValue += 1000;
	EXPECT_TRUE(QTest::qWaitFor([&] {
		return item->dateTime() / 1000 == second / 1000 + 1;
	}, 10000));
	EXPECT_GE(changes, 1);
	// Only the end is compared, because a new item shows its date in front of the time.
	EXPECT_TRUE(item->text().endsWith(
		QDateTime::fromMSecsSinceEpoch(second + 1000).time().toString("hh:mm:ss")));
}

TEST_F(TimeTest, NewItemShowsNowAndIsNotEditedInPlace) {
	auto pointer = Tests::ScenePointer(scene);
	const auto item = add(std::make_unique<Time>(QPointF(10, 10)));
	EXPECT_EQ(item->dateFormat(), DateFormat::cwmdy);
	EXPECT_EQ(item->timeFormat(), TimeFormat::hhmmss);
	EXPECT_FALSE(item->isRealTime());
	// The real clock is in use here, so a few seconds of difference are allowed for a slow run.
	EXPECT_LE(std::abs(item->dateTime() - QDateTime::currentMSecsSinceEpoch()), 5000);
	EXPECT_FALSE(item->isEditable());
	// The double click lands in the middle of the item and still must not open the text for
	// editing.
	pointer.doubleClick(item->sceneBoundingRect().center().toPoint());
	EXPECT_FALSE(item->textControl()->isEditing());

	context.settings.language = Language::Chinese;
	const auto chinese = add(std::make_unique<Time>(QPointF(10, 130)));
	EXPECT_EQ(chinese->dateFormat(), DateFormat::yyyyMMddd);

	// Each item gets the instant while its own language is set, because a format of the other
	// language would be replaced by the default of the current one.
	chinese->setDateTime(kInstant);
	context.settings.language = Language::English;
	item->setDateTime(kInstant);
	item->setTimeFormat(TimeFormat::hhmm);
	const auto image = Tests::RenderScene(scene, QRectF(0, 0, 400, 240), 2.);
	// The picture is stored for a person to look at; no check compares it.
	Tests::SaveArtifact(image, "graphics_items_time");
}

} // namespace
