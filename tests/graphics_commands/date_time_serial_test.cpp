/*
 * Exercises undo and redo of the commands that change the date, formats and clock mode of time
 * items, and the serial numbers of text items. A test puts items on the fixture's scene, records
 * their old values next to the new ones, pushes a command and reads the items back after each undo
 * and redo. The undo stack runs a command's redo during the push, so old values have to be
 * captured before it. The callback from `record()` fills `calls`, which shows which steps notify
 * and in what order.
 */
#include "command_fixture.h"

#include "Graphics/items/commands/date_time.h"
#include "Graphics/items/commands/serial_number.h"
#include "Graphics/items/item_time.h"
#include "crl/crl_time.h"

namespace {

using namespace Graphics::Item::Command;
using Graphics::Item::Time;
using Language = Core::Settings::Language;
using Format = Graphics::Item::DateFormat;
using TimeOfDay = Graphics::Item::TimeFormat;

// Milliseconds since the epoch. It must stay non-zero, because zero means "follow the clock" both
// in `time` and in the recorded states.
constexpr auto kFixed = qint64(1'600'000'000'000);

class TimeCommandTest : public Tests::CommandTest {
protected:
	// Passing 0 for `fixed` gives an item that follows the clock, so a fixed time at instant 0 has
	// to be set by hand, as `atZero` does. The scene owns the item from `addItem` on.
	Time *time(QPointF position, qint64 fixed) {
		const auto result = new Time(position);
		scene.addItem(result);
		if (fixed) {
			result->setIsRealTime(false);
			result->setDateTime(fixed);
		} else {
			result->setIsRealTime(true);
		}
		return result;
	}

	[[nodiscard]] static QDateTime At(qint64 ms) {
		return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
	}

	// The state the time page records for `items` before a new time.
	[[nodiscard]] QList<DateTime::DateTimeState> snapshot(
			const QList<Time*> &items,
			qint64 instant,
			int dateFormat,
			int timeFormat) const {
		// The lambda supplies the old value of each item, while the last argument is the one new
		// value that they all share.
		return Records<DateTimeValue>(items, [&](int i) {
			const auto item = items[i];
			// A running clock is stored as instant 0, so it can't be told apart from a fixed time
			// at 0. The date format is stored in its neutral form, which lets undo choose the
			// variant for the language in use at that moment.
			return DateTimeValue{
				At(item->isRealTime() ? 0 : item->dateTime()),
				DateTime::NeutralDateFormat(int(item->dateFormat())),
				int(item->timeFormat()),
			};
		}, DateTimeValue{ At(instant), dateFormat, timeFormat });
	}

};

TEST_F(TimeCommandTest, UndoSwitchesBetweenFixedTimeAndClock) {
	const auto fixed = time(QPointF(), kFixed);
	const auto running = time(QPointF(0, 100), 0);
	const auto atZero = time(QPointF(0, 200), 0);
	atZero->setIsRealTime(false);
	atZero->setDateTime(0);

	// To the clock, then back to the fixed time.
	stack.push(new DateTime(
		snapshot({ fixed }, 0, int(fixed->dateFormat()), 0),
		&scene,
		record()));
	// The new instant was 0, so the push switched the item to the clock and started its timer
	// instead of showing the epoch.
	EXPECT_TRUE(fixed->isRealTime());
	EXPECT_TRUE(fixed->clockTimer().isActive());
	stack.undo();
	EXPECT_FALSE(fixed->isRealTime());
	EXPECT_FALSE(fixed->clockTimer().isActive());
	EXPECT_EQ(fixed->dateTime(), kFixed);
	EXPECT_EQ(calls.back(), Call(DateTimeId, Action::Undo));

	// A fixed time at instant 0 is recorded as the clock.
	stack.push(new DateTime(
		snapshot({ running, atZero }, kFixed, int(Format::ymd), 1),
		&scene,
		record()));
	EXPECT_FALSE(running->isRealTime());
	EXPECT_EQ(running->dateTime(), kFixed);
	EXPECT_EQ(running->timeFormat(), TimeOfDay::hhmm);
	// Undo sets a clock item to the current time, which can't be known exactly. Readings on both
	// sides of the call bound it instead.
	const auto before = crl::wall_now();
	stack.undo();
	const auto after = crl::wall_now();
	for (const auto item : { running, atZero }) {
		EXPECT_TRUE(item->isRealTime());
		EXPECT_TRUE(item->clockTimer().isActive());
		EXPECT_GE(item->dateTime(), before);
		EXPECT_LE(item->dateTime(), after);
	}
}

TEST_F(TimeCommandTest, DateFormatsComeBackInTheInterfaceLanguage) {
	context.settings.language = Language::Chinese;
	const auto chinese = time(QPointF(), kFixed);
	const auto empty = time(QPointF(0, 100), kFixed);
	chinese->setDateFormat(Format::nyyyyMMdd);
	empty->setDateFormat(Format::Empty);
	stack.push(new DateTime(
		snapshot({ chinese, empty }, kFixed, int(Format::yyyyMMdd), 0),
		&scene,
		record()));
	// The item gets the plain format that was pushed, while undo has to return the Chinese
	// variant, although both the old and the new value were recorded as neutral formats.
	EXPECT_EQ(chinese->dateFormat(), Format::yyyyMMdd);
	stack.undo();
	EXPECT_EQ(chinese->dateFormat(), Format::nyyyyMMdd);
	EXPECT_EQ(empty->dateFormat(), Format::Empty);

	// The language changed between the edit and the undo.
	stack.redo();
	// The recorded neutral format is now resolved for English, so the item that began as
	// `nyyyyMMdd` comes back as `cmdy`. `Empty` has no language variant and must survive
	// unchanged.
	context.settings.language = Language::English;
	stack.undo();
	EXPECT_EQ(chinese->dateFormat(), Format::cmdy);
	EXPECT_EQ(empty->dateFormat(), Format::Empty);
}

TEST_F(TimeCommandTest, LockedTimeGetsFormatsAndClockButNotItsTime) {
	const auto item = time(QPointF(), 0);
	const auto dateFormat = item->dateFormat();
	stack.push(new DateTime(
		snapshot({ item }, kFixed, int(Format::ymd), 2),
		&scene,
		record()));
	ASSERT_EQ(item->dateTime(), kFixed);
	// Locking after the push leaves the new time in place, so the undo meets a locked item. Clock
	// mode and both formats still go back, but the instant stays at `kFixed`.
	item->setLocked(true);
	stack.undo();
	EXPECT_TRUE(item->isRealTime());
	EXPECT_EQ(item->dateTime(), kFixed);
	EXPECT_EQ(item->dateFormat(), dateFormat);
	EXPECT_EQ(item->timeFormat(), TimeOfDay::hhmmss);
}

TEST_F(TimeCommandTest, FormatCommandsRestoreEachItemAndSkipOtherKinds) {
	const auto a = time(QPointF(), kFixed);
	const auto b = time(QPointF(0, 100), kFixed);
	// A text item has no date format, so its entry checks that the command passes over other kinds
	// without disturbing the entries around it.
	const auto plain = text(QPointF(0, 200), false, "Plain");
	a->setDateFormat(Format::ymd);
	b->setDateFormat(Format::mdy);
	const auto format = int(Format::dmyy);
	stack.push(new DateFormat(
		{
			{ a, int(Format::ymd), format },
			{ b, int(Format::mdy), format },
			{ plain, 0, format },
		},
		&scene,
		record()));
	EXPECT_EQ(a->dateFormat(), Format::dmyy);
	EXPECT_EQ(plain->text(), "Plain");
	stack.undo();
	EXPECT_EQ(a->dateFormat(), Format::ymd);
	EXPECT_EQ(b->dateFormat(), Format::mdy);

	stack.push(new TimeFormat(
		{ { a, int(a->timeFormat()), int(TimeOfDay::Empty) } },
		&scene,
		record()));
	EXPECT_EQ(a->timeFormat(), TimeOfDay::Empty);
	stack.undo();
	EXPECT_EQ(a->timeFormat(), TimeOfDay::hhmmss);
	// The date command holds three entries yet notifies once per step, so each command contributes
	// one redo and one undo.
	EXPECT_EQ(calls, (std::vector<Call>{
		{ DateFormatId, Action::Redo },
		{ DateFormatId, Action::Undo },
		{ TimeFormatId, Action::Redo },
		{ TimeFormatId, Action::Undo },
	}));
}

TEST_F(TimeCommandTest, SerialNumberPushIsSilentAndUndoRestoresEachItem) {
	const auto first = text(QPointF(), false, "1");
	const auto second = text(QPointF(0, 100), false, "1");
	first->setMatchSerialNumber(true);
	second->setMatchSerialNumber(true);
	// Both items are deselected so that an empty selection after the push proves that the push
	// itself selected nothing.
	first->setSelected(false);
	second->setSelected(false);
	// The setters store the parts, then `updateSerialNumberText` builds the text from them, so it
	// has to come last. Start 5 with prefix "A" and length 3 gives "A005". Start 70 with length 1
	// and suffix "-z" gives "70-z", as the length pads but never cuts digits.
	const auto set = [](Graphics::Item::Excel *item,
			int start,
			int increment,
			const QString &prefix,
			const QString &suffix,
			int length) {
		item->setSerialStart(start);
		item->setSerialIncrement(increment);
		item->setSerialPrefix(prefix);
		item->setSerialSuffix(suffix);
		item->setSerialLength(length);
		item->updateSerialNumberText();
	};
	set(first, 5, 1, "A", "", 3);
	set(second, 70, 2, "", "-z", 1);

	auto a = SerialNumber::SerialNumberParms();
	a.start = 12;
	a.oldStart = 5;
	a.increment = 3;
	a.oldIncrement = 1;
	a.prefix = "N";
	a.oldPrefix = "A";
	a.length = 5;
	a.oldLength = 3;
	// Both items receive the same new values, so the copy needs only its own old ones.
	auto b = a;
	b.oldStart = 70;
	b.oldIncrement = 2;
	b.oldPrefix = "";
	b.oldSuffix = "-z";
	b.oldLength = 1;
	// The page applied the new values while they were typed.
	set(first, 12, 3, "N", "", 5);
	set(second, 12, 3, "N", "", 5);
	stack.push(new SerialNumber({ { first, a }, { second, b } }, &scene, record()));
	EXPECT_TRUE(calls.empty());
	EXPECT_TRUE(selected().isEmpty());
	// The text was already right before the push: 12 padded to five digits after "N". The push
	// must leave it alone.
	EXPECT_EQ(first->text(), "N00012");

	stack.undo();
	EXPECT_EQ(first->text(), "A005");
	EXPECT_EQ(second->text(), "70-z");
	EXPECT_EQ(second->serialIncrement(), 2);
	EXPECT_EQ(first->serialLength(), 3);
	EXPECT_EQ(calls, (std::vector<Call>{ { SerialNumberId, Action::Undo } }));
	stack.redo();
	EXPECT_EQ(second->text(), "N00012");
	// Redo also puts the running number back to the new start value.
	EXPECT_EQ(second->serialCurrent(), 12);
}

} // namespace
