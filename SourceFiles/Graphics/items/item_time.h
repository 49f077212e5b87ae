#pragma once

#include "Graphics/items/item_text.h"

#include <QtCore/QObject>
#include <QtCore/QTimer>

namespace Graphics::Item {

Q_NAMESPACE

// How the date part is written. 0 to 9 serve every interface language but
// Chinese, 10000 to 10004 the Chinese one.
enum class DateFormat : int {
	cwmdy = 0,
	cwdmy = 1,
	cmdy = 2,
	cdmy = 3,
	mdyy = 4,
	dmyy = 5,
	mdy = 6,
	ymd = 7,
	cymd = 8,
	cyyyylMMldd = 9,
	yyyyMMddd = 10000,
	yyyyMMdd = 10001,
	nyyyyMMdd = 10002,
	nyyMMdd = 10003,
	nyyyylMMldd = 10004,
	Empty = 10005,
};
Q_ENUM_NS(DateFormat)

// How the time part is written.
enum class TimeFormat : int {
	hhmmss = 0,
	hhmm = 1,
	mmss = 2,
	Empty = 3,
};
Q_ENUM_NS(TimeFormat)

// A date, a time of day or both, written from a stored instant; with real
// time on it follows the computer's clock, second by second. Its text is
// always computed, never typed.
class Time final : public Text {
public:
	// A new element from the palette: now, in the default date format of
	// the interface language and "hh:mm:ss".
	Time(QPointF position, bool preview = false, bool print = false);
	// An element read from a template document; null when a required key
	// is missing (logged).
	[[nodiscard]] static std::unique_ptr<Time> fromJson(
		const ElementObject &object,
		double scale,
		bool preview = false,
		bool print = false);
	~Time();

	[[nodiscard]] int ID() const override;
	[[nodiscard]] json11::Json::object serialization() const override;
	[[nodiscard]] bool isEditable() const override;

	void updateText();
	void setIsRealTime(bool realTime);
	// The clock tick: takes the clock's time when its second changed.
	void updateCurrentTimeText();

	// Milliseconds since 1970-01-01 UTC; a negative instant shows nothing.
	[[nodiscard]] qint64 dateTime() const {
		return _dateTime;
	}
	void setDateTime(qint64 dateTime);
	[[nodiscard]] DateFormat dateFormat() const {
		return _dateFormat;
	}
	void setDateFormat(DateFormat format);
	[[nodiscard]] TimeFormat timeFormat() const {
		return _timeFormat;
	}
	void setTimeFormat(TimeFormat format);
	[[nodiscard]] bool isRealTime() const {
		return _realTime;
	}
	[[nodiscard]] bool isClockUpdating() const {
		return _clockUpdating;
	}
	[[nodiscard]] const QTimer &clockTimer() const {
		return _clockTimer;
	}

protected:
	void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *e) override;

private:
	Time(
		const ElementObject &object,
		double scale,
		bool preview,
		bool print);
	void setupClock();
	// Takes the clock's time unless locked.
	void takeTime(qint64 now);

	QTimer _clockTimer;
	qint64 _dateTime = 0;
	DateFormat _dateFormat = DateFormat::cwmdy;
	TimeFormat _timeFormat = TimeFormat::hhmmss;
	bool _realTime = false;
	bool _clockUpdating = false;

};

} // namespace Graphics::Item
