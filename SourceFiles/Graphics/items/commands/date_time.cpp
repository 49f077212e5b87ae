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

// Sets the formats of every time element; a creator's short list leaves
// the rest out.
template <typename Set>
void ApplyFormats(
		const QList<QGraphicsItem*> &items,
		const QList<int> &old,
		int value,
		bool undo,
		Set set) {
	Q_ASSERT(old.size() >= items.size());
	for (auto i = 0; i != items.size(); ++i) {
		if (undo && i >= old.size()) {
			break;
		}
		if (const auto item = dynamic_cast<Time*>(items[i])) {
			set(item, undo ? old[i] : value);
		}
	}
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

DateFormat::DateFormat(
	const DateFormatState &state,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback,
	QUndoCommand *parent)
: Base(scene, UndoText("DateFormat"), std::move(callback), parent)
, _state(state) {
}

void DateFormat::apply(bool undo) {
	ApplyFormats(
		_state.items,
		_state.oldFormats,
		_state.newFormat,
		undo,
		SetDateFormat);
}

void DateFormat::undo() {
	apply(true);
	Base::undo();
}

void DateFormat::redo() {
	apply(false);
	Base::redo();
}

int DateFormat::id() const {
	return DateFormatId;
}

void DateFormat::updateMirrorItem(const MirrorMap &map) {
	Repoint(_state.items, map);
}

QList<QGraphicsItem*> DateFormat::getItems() const {
	return _state.items;
}

TimeFormat::TimeFormat(
	const TimeFormatState &state,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback,
	QUndoCommand *parent)
: Base(scene, UndoText("TimeFormat"), std::move(callback), parent)
, _state(state) {
}

void TimeFormat::apply(bool undo) {
	ApplyFormats(
		_state.items,
		_state.oldFormats,
		_state.newFormat,
		undo,
		SetTimeFormat);
}

void TimeFormat::undo() {
	apply(true);
	Base::undo();
}

void TimeFormat::redo() {
	apply(false);
	Base::redo();
}

int TimeFormat::id() const {
	return TimeFormatId;
}

void TimeFormat::updateMirrorItem(const MirrorMap &map) {
	Repoint(_state.items, map);
}

QList<QGraphicsItem*> TimeFormat::getItems() const {
	return _state.items;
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
