#pragma once

#include "Graphics/items/commands/property.h"

#include <QtCore/QDateTime>

namespace Graphics::Item::Command {

// The date and the time format of time elements, in the elements' own
// form.
struct DateFormatTrait {
	struct DateFormatState {
		QList<QGraphicsItem*> items;
		QList<int> oldFormats;
		int newFormat = 0;
	};
	using State = DateFormatState;
	using Value = int;
	static constexpr auto kName = "DateFormat";
	static constexpr auto kId = DateFormatId;
	static constexpr auto kOldValues = &State::oldFormats;
	static constexpr auto kNewValue = &State::newFormat;
	static void Apply(QGraphicsItem *item, int value);
};

struct TimeFormatTrait {
	struct TimeFormatState {
		QList<QGraphicsItem*> items;
		QList<int> oldFormats;
		int newFormat = 0;
	};
	using State = TimeFormatState;
	using Value = int;
	static constexpr auto kName = "TimeFormat";
	static constexpr auto kId = TimeFormatId;
	static constexpr auto kOldValues = &State::oldFormats;
	static constexpr auto kNewValue = &State::newFormat;
	static void Apply(QGraphicsItem *item, int value);
};

using DateFormat = SharedValueCommand<DateFormatTrait>;
using TimeFormat = SharedValueCommand<TimeFormatTrait>;

// What time elements show: a fixed instant, or the running clock when the
// instant is 0 ms since the epoch, with both formats. The old date formats
// are language-neutral, so an undo after the interface language changed
// still gives the element its format in the present language's form.
class DateTime final : public Base {
public:
	struct DateTimeState {
		QList<QGraphicsItem*> items;
		QList<QDateTime> oldDateTimes;
		QList<int> oldDateFormats;
		QList<int> oldTimeFormats;
		QDateTime newDateTime;
		int newDateFormat = 0;
		int newTimeFormat = 0;
	};

	DateTime(
		const DateTimeState &state,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent = nullptr);

	void undo() override;
	void redo() override;
	[[nodiscard]] int id() const override;
	void updateMirrorItem(const MirrorMap &map) override;
	[[nodiscard]] QList<QGraphicsItem*> getItems() const override;

	// The language-neutral form of a date format: 10000 less in the
	// Chinese interface, no date (10005) as it is.
	[[nodiscard]] static int NeutralDateFormat(int format);

private:
	DateTimeState _state;
	int _complete = 0;

};

} // namespace Graphics::Item::Command
