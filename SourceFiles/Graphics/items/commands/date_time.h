#pragma once

#include "Graphics/items/commands/base.h"

#include <QtCore/QDateTime>

namespace Graphics::Item::Command {

// The date format of time elements, in the elements' own form.
class DateFormat final : public Base {
public:
	struct DateFormatState {
		QList<QGraphicsItem*> items;
		QList<int> oldFormats;
		int newFormat = 0;
	};

	DateFormat(
		const DateFormatState &state,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent = nullptr);

	void undo() override;
	void redo() override;
	[[nodiscard]] int id() const override;
	void updateMirrorItem(const MirrorMap &map) override;
	[[nodiscard]] QList<QGraphicsItem*> getItems() const override;

private:
	void apply(bool undo);

	DateFormatState _state;

};

class TimeFormat final : public Base {
public:
	struct TimeFormatState {
		QList<QGraphicsItem*> items;
		QList<int> oldFormats;
		int newFormat = 0;
	};

	TimeFormat(
		const TimeFormatState &state,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent = nullptr);

	void undo() override;
	void redo() override;
	[[nodiscard]] int id() const override;
	void updateMirrorItem(const MirrorMap &map) override;
	[[nodiscard]] QList<QGraphicsItem*> getItems() const override;

private:
	void apply(bool undo);

	TimeFormatState _state;

};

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
