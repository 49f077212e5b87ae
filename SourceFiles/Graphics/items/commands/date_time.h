#pragma once

#include "Graphics/items/commands/property.h"

#include <QtCore/QDateTime>

namespace Graphics::Item::Command {

// The date and the time format of time elements, in the elements' own
// form.
struct DateFormatTrait {
	using DateFormatState = PropertyState<int>;
	using State = DateFormatState;
	static constexpr auto kName = "DateFormat";
	static constexpr auto kId = DateFormatId;
	static void Apply(QGraphicsItem *item, int value);
};

struct TimeFormatTrait {
	using TimeFormatState = PropertyState<int>;
	using State = TimeFormatState;
	static constexpr auto kName = "TimeFormat";
	static constexpr auto kId = TimeFormatId;
	static void Apply(QGraphicsItem *item, int value);
};

using DateFormat = PropertyCommand<DateFormatTrait>;
using TimeFormat = PropertyCommand<TimeFormatTrait>;

// What a time element shows: a fixed instant, or the running clock when
// the instant is 0 ms since the epoch, with both formats.
struct DateTimeValue {
	QDateTime dateTime;
	int dateFormat = 0;
	int timeFormat = 0;
};

// What time elements show. The date formats before the edit are
// language-neutral, so an undo after the interface language changed
// still gives the element its format in the present language's form.
class DateTime final : public Property<PropertyState<DateTimeValue>> {
public:
	using DateTimeState = PropertyState<DateTimeValue>;

	DateTime(
		const QList<DateTimeState> &states,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent = nullptr);

	// The language-neutral form of a date format: 10000 less in the
	// Chinese interface, no date (10005) as it is.
	[[nodiscard]] static int NeutralDateFormat(int format);

protected:
	void apply(const DateTimeState &state, bool undo) override;

};

} // namespace Graphics::Item::Command
