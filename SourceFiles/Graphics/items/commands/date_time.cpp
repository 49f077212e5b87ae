#include "Graphics/items/commands/date_time.h"

#include "Database/global.h"
#include "Graphics/items/item_time.h"
#include "core/core_settings.h"

#include <algorithm>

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
	const DateTimeState &state,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback,
	QUndoCommand *parent)
: Base(scene, UndoText("DateTime"), std::move(callback), parent)
, _state(state) {
	const auto count = _state.items.size();
	Q_ASSERT(_state.oldDateTimes.size() >= count);
	Q_ASSERT(_state.oldDateFormats.size() >= count);
	Q_ASSERT(_state.oldTimeFormats.size() >= count);
	_complete = std::min({
		count,
		_state.oldDateTimes.size(),
		_state.oldDateFormats.size(),
		_state.oldTimeFormats.size() });
}

int DateTime::NeutralDateFormat(int format) {
	return (Chinese() && format != kNoDate)
		? (format - kChineseOffset)
		: format;
}

void DateTime::undo() {
	const auto chinese = Chinese();
	for (auto i = 0; i != _complete; ++i) {
		const auto item = dynamic_cast<Time*>(_state.items[i]);
		if (!item) {
			continue;
		}
		ApplyInstant(item, _state.oldDateTimes[i].toMSecsSinceEpoch());
		const auto neutral = _state.oldDateFormats[i];
		SetDateFormat(item, (chinese && neutral != kNoDate)
			? (neutral + kChineseOffset)
			: neutral);
		SetTimeFormat(item, _state.oldTimeFormats[i]);
	}
	Base::undo();
}

void DateTime::redo() {
	const auto instant = _state.newDateTime.toMSecsSinceEpoch();
	for (const auto entry : _state.items) {
		if (const auto item = dynamic_cast<Time*>(entry)) {
			ApplyInstant(item, instant);
			SetDateFormat(item, _state.newDateFormat);
			SetTimeFormat(item, _state.newTimeFormat);
		}
	}
	Base::redo();
}

int DateTime::id() const {
	return DateTimeId;
}

void DateTime::updateMirrorItem(const MirrorMap &map) {
	Repoint(_state.items, map);
}

QList<QGraphicsItem*> DateTime::getItems() const {
	return _state.items;
}

} // namespace Graphics::Item::Command
