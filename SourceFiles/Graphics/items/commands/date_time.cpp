/*
 * Applies date formats, time formats and shown instants to time elements, ignoring items of other
 * kinds. Date formats come in two numberings, one for the Chinese interface and one for the rest,
 * 10000 apart. NeutralDateFormat() removes that offset for the values kept for undo, and
 * DateTime::apply() adds it back by the language in use at that moment.
 */
#include "Graphics/items/commands/date_time.h"

#include "Database/global.h"
#include "Graphics/items/item_time.h"
#include "core/core_settings.h"

namespace Graphics::Item::Command {
namespace {

using Graphics::Item::Time;

constexpr auto kChineseOffset = 10000;
constexpr auto kNoDate = int(Graphics::Item::DateFormat::Empty);

[[nodiscard]] bool Chinese() {
	return Global::settings().language()
		== Core::Settings::Language::Chinese;
}

void SetDateFormat(Time *item, int format) {
	item->setDateFormat(Graphics::Item::DateFormat(format));
}

void SetTimeFormat(Time *item, int format) {
	item->setTimeFormat(Graphics::Item::TimeFormat(format));
}

// The clock when `instant` is 0, the fixed instant otherwise; a locked
// element keeps the time it shows.
void ApplyInstant(Time *item, qint64 instant) {
	if (!instant) {
		item->setIsRealTime(true);
		return;
	}
	// The clock is stopped even for a locked element; the lock only keeps the recorded instant
	// from being set.
	item->setIsRealTime(false);
	if (!item->isLocked()) {
		item->setDateTime(instant);
		item->notifyChanged();
	}
}

} // namespace

void DateFormatTrait::Apply(QGraphicsItem *item, int value) {
	if (const auto time = dynamic_cast<Time*>(item)) {
		SetDateFormat(time, value);
	}
}

void TimeFormatTrait::Apply(QGraphicsItem *item, int value) {
	if (const auto time = dynamic_cast<Time*>(item)) {
		SetTimeFormat(time, value);
	}
}

DateTime::DateTime(
	const QList<DateTimeState> &states,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback,
	QUndoCommand *parent)
: Property(states, "DateTime", DateTimeId, scene, std::move(callback), parent) {
}

int DateTime::NeutralDateFormat(int format) {
	// In the Chinese interface 10003 becomes 3; in others 3 stays 3. The value for no date is the
	// same in both, so it must not be shifted.
	return (Chinese() && format != kNoDate)
		? (format - kChineseOffset)
		: format;
}

void DateTime::apply(const DateTimeState &state, bool undo) {
	const auto item = dynamic_cast<Time*>(state.item);
	if (!item) {
		return;
	}
	const auto &value = undo ? state.oldValue : state.newValue;
	ApplyInstant(item, value.dateTime.toMSecsSinceEpoch());
	const auto format = value.dateFormat;
	// Only old values are neutral: undoing to 3 gives 10003 in the Chinese interface. New values
	// are already in the element's form and pass unchanged.
	SetDateFormat(item, (undo && Chinese() && format != kNoDate)
		? (format + kChineseOffset)
		: format);
	SetTimeFormat(item, value.timeFormat);
}

} // namespace Graphics::Item::Command
