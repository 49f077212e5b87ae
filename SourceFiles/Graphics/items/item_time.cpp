/*
 * Shows a date, a time of day or both as a text computed from one instant in milliseconds and two
 * formats. Whatever changes one of these ends in updateText(), the single place that builds the
 * string and hands it to setText(). Loading maps the stored numbers to formats and serialization()
 * maps them back, so the read and write helpers must stay inverse. In real-time mode a timer polls
 * the clock and replaces the instant when the second changes.
 */
#include "Graphics/items/item_time.h"

#include "Database/global.h"
#include "Graphics/items/item_editor_context.h"
#include "core/core_settings.h"
#include "crl/crl_time.h"
#include "crl/crl_wait.h"
#include "lang/lang_keys.h"

#include <QtCore/QDateTime>
#include <QtCore/QMetaEnum>
#include <QtWidgets/QGraphicsSceneMouseEvent>

#include <cstdint>

namespace Graphics::Item {
namespace {

constexpr auto kClockInterval = crl::time(100);
// A stored instant of fewer digits counts seconds, of more milliseconds.
constexpr auto kMillisecondDigits = 11;
// Takes a stored 1 to 10000, the first Chinese format, and a stored 5 to 10004, the last.
constexpr auto kChineseShift = 9999;

[[nodiscard]] bool IsChinese() {
	return RenderLanguage() == Core::Settings::Language::Chinese;
}

// The range test comes first, so the cast to int cannot lose bits; valueToKey() then rejects the
// gap between 9 and 10000, where no enumerator exists.
[[nodiscard]] bool IsDateFormat(qint64 value) {
	return (value >= 0)
		&& (value <= int(DateFormat::Empty))
		&& QMetaEnum::fromType<DateFormat>().valueToKey(int(value));
}

// The stored "formatter" counts the formats of the interface language
// from 1, 0 being no date.
[[nodiscard]] DateFormat ReadDateFormat(int stored, bool chinese) {
	if (stored == 0) {
		return DateFormat::Empty;
	}
	// Widening to 64 bits before the shift keeps a huge stored number from overflowing.
	const auto shifted = chinese
		? (qint64(stored) + kChineseShift)
		: (qint64(stored) - 1);
	// The second test matters for a stored 6 in Chinese: it becomes 10005, which is Empty and a
	// valid enumerator, yet only 0 may mean no date. It gets the default format like other unknown
	// numbers.
	if (IsDateFormat(shifted) && shifted != int(DateFormat::Empty)) {
		return DateFormat(int(shifted));
	}
	return chinese ? DateFormat::yyyyMMddd : DateFormat::cwmdy;
}

// Writes 9 as 10 and 10000 as 1. The number alone does not tell the language: 1 is read as cwmdy
// or as yyyyMMddd, depending on the language at load time.
[[nodiscard]] int WriteDateFormat(DateFormat format) {
	const auto value = int(format);
	if (value >= int(DateFormat::cwmdy) && value <= int(DateFormat::cyyyylMMldd)) {
		return value + 1;
	} else if (value >= int(DateFormat::yyyyMMddd)
		&& value <= int(DateFormat::nyyyylMMldd)) {
		return value - kChineseShift;
	}
	return 0;
}

[[nodiscard]] TimeFormat ReadTimeFormat(int stored) {
	switch (stored) {
	case 0: return TimeFormat::Empty;
	case 2: return TimeFormat::hhmm;
	case 3: return TimeFormat::mmss;
	}
	// Covers the stored 1 and also unknown numbers.
	return TimeFormat::hhmmss;
}

[[nodiscard]] int WriteTimeFormat(TimeFormat format) {
	return (format == TimeFormat::Empty) ? 0 : (int(format) + 1);
}

// "1700000000" has 10 characters and is multiplied to 1700000000000, while "1700000000000" has 13
// and is kept. Text that is no number gives 0, which is a valid instant and so still shows a date.
[[nodiscard]] qint64 ReadInstant(const std::string &data) {
	const auto text = QString::fromStdString(data);
	auto ok = false;
	const auto value = text.toLongLong(&ok);
	if (!ok) {
		return 0;
	}
	return (text.size() < kMillisecondDigits) ? (value * 1000) : value;
}

[[nodiscard]] QString DateText(const QDate &date, DateFormat format) {
	switch (format) {
	case DateFormat::cwmdy: return cwmdy(date);
	case DateFormat::cwdmy: return cwdmy(date);
	case DateFormat::cmdy: return cmdy(date);
	case DateFormat::cdmy: return cdmy(date);
	case DateFormat::mdyy: return date.toString("MM/dd/yyyy");
	case DateFormat::dmyy: return date.toString("dd/MM/yyyy");
	case DateFormat::mdy: return date.toString("MM/dd/yy");
	case DateFormat::ymd: return date.toString("yy/MM/dd");
	case DateFormat::cymd: return date.toString("yyyy/MM/dd");
	case DateFormat::cyyyylMMldd: return date.toString("yyyy-MM-dd");
	case DateFormat::yyyyMMddd: return yyyyMMddd(date);
	case DateFormat::yyyyMMdd: return yyyyMMdd(date);
	// The same pattern as cymd under a value of the Chinese range, so that it is stored as 3 and
	// not as 9.
	case DateFormat::nyyyyMMdd: return date.toString("yyyy/MM/dd");
	case DateFormat::nyyMMdd: return date.toString("yy/MM/dd");
	case DateFormat::nyyyylMMldd: return date.toString("yyyy-MM-dd");
	case DateFormat::Empty: break;
	}
	return QString();
}

[[nodiscard]] QString TimeText(const QTime &time, TimeFormat format) {
	switch (format) {
	case TimeFormat::Empty: return QString();
	case TimeFormat::hhmm: return time.toString("hh:mm");
	case TimeFormat::mmss: return time.toString("mm:ss");
	case TimeFormat::hhmmss: break;
	}
	return time.toString("hh:mm:ss");
}

// Whether stored `lines` are `text` wrapped: the same characters, spaces
// aside.
[[nodiscard]] bool Spell(const QStringList &lines, const QString &text) {
	auto joined = lines.join(QString());
	joined.remove(QChar(' '));
	// The lines "2024-01-05" and "10:20:30" match "2024-01-05 10:20:30", since a wrap may swallow
	// the space at the break. An empty list matches nothing, not even an empty text.
	return !lines.isEmpty() && (joined == QString(text).remove(QChar(' ')));
}

} // namespace

Time::Time(QPointF position, bool preview, bool print)
: Text(position, QString(), false, false, preview, print)
, _dateTime(crl::wall_now())
, _dateFormat(IsChinese() ? DateFormat::yyyyMMddd : DateFormat::cwmdy) {
	updateText();
	setupClock();
}

Time::Time(
	const ElementObject &object,
	double scale,
	bool preview,
	bool print)
: Text(object, scale, false, false, false, preview, print) {
	const auto value = [&](const char *key) -> const json11::Json & {
		return ElementValue(object, key);
	};
	setupClock();
	// The stored digits give way to the instant's text: the document is
	// not laid out for either.
	setDocumentLayoutHeld(true);
	// Copied before updateText(), whose setText() replaces the lines the base constructor read.
	const auto stored = textList();
	_dateFormat = ReadDateFormat(value("formatter").int_value(), IsChinese());
	_timeFormat = ReadTimeFormat(value("formatterTime").int_value());
	_dateTime = ReadInstant(value("data").string_value());
	updateText();
	fireChanges();
	// Lines stored with another text than the instant's would paint it.
	if (Spell(stored, text())) {
		keepStoredLines(stored);
	}
	setDocumentLayoutHeld(false);
	if (HasElementValue(object, "realTime")) {
		setIsRealTime(value("realTime").bool_value());
	}
	// Done last, because the centre depends on the box of the final text.
	setTransformOriginPoint(rect().center());
	setRotation(value("rotationAngle").int_value() % 360);
}

std::unique_ptr<Time> Time::fromJson(
		const ElementObject &object,
		double scale,
		bool preview,
		bool print) {
	if (!HasTextKeys(object, false)
		|| !HasRequiredKeys(object, { "formatter", "formatterTime" })) {
		return nullptr;
	}
	// The constructor is private, so std::make_unique could not call it; it relies on the key
	// checks above.
	return std::unique_ptr<Time>(new Time(object, scale, preview, print));
}

Time::~Time() = default;

void Time::setupClock() {
	_clockTimer.setInterval(int(crl::wait(kClockInterval)));
	_clockTimer.setTimerType(Qt::PreciseTimer);
	// Capturing this needs no guard: the timer is a member, so the connection ends with the item.
	QObject::connect(&_clockTimer, &QTimer::timeout, [=] {
		updateCurrentTimeText();
	});
}

int Time::ID() const {
	return Core::GraphicsType::DateTime;
}

bool Time::isEditable() const {
	return false;
}

void Time::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *e) {
	// Goes past Text's own handler, so a double click does not reach its editing code.
	QGraphicsItem::mouseDoubleClickEvent(e);
}

void Time::updateText() {
	const auto local = QDateTime::fromMSecsSinceEpoch(_dateTime);
	if (_dateTime < 0 || !local.isValid()) {
		// Not the stored digits either: no instant shows no text.
		setText(QString());
		return;
	}
	auto date = QString();
	if (_dateFormat != DateFormat::Empty) {
		// A format of the other language group is replaced in the field itself, so it is also what
		// gets saved: 10002 becomes cwmdy outside Chinese, and 9 becomes yyyyMMddd in Chinese.
		// Empty belongs to neither group and is skipped.
		const auto value = int(_dateFormat);
		if (IsChinese()) {
			if (value < int(DateFormat::yyyyMMddd)) {
				_dateFormat = DateFormat::yyyyMMddd;
			}
		} else if (value >= int(DateFormat::yyyyMMddd)
			&& value <= int(DateFormat::nyyyylMMldd)) {
			_dateFormat = DateFormat::cwmdy;
		}
		date = DateText(local.date(), _dateFormat);
	}
	const auto time = TimeText(local.time(), _timeFormat);
	const auto space = (date.isEmpty() || time.isEmpty())
		? QString()
		: QString(' ');
	setText(date + space + time);
}

void Time::setDateTime(qint64 dateTime) {
	if (_dateTime != dateTime) {
		_dateTime = dateTime;
		updateText();
	}
}

void Time::setDateFormat(DateFormat format) {
	if (_dateFormat != format) {
		_dateFormat = format;
		updateText();
	}
}

void Time::setTimeFormat(TimeFormat format) {
	if (_timeFormat != format) {
		_timeFormat = format;
		updateText();
	}
}

void Time::takeTime(qint64 now) {
	// A locked item keeps its instant while the timer runs on, so after unlocking it catches up at
	// the next tick.
	if (isLocked()) {
		return;
	}
	_dateTime = now;
	updateText();
	// Outside editing the item is painted from its wrapped lines, so lines that spell an earlier
	// time must go.
	if (!Spell(textList(), text())) {
		clearStoredLines();
	}
	fireChanges();
}

void Time::setIsRealTime(bool realTime) {
	_realTime = realTime;
	if (realTime) {
		// Updates at once instead of waiting for a tick; for a drawn page this is the only update.
		takeTime(RenderNow());
		// A drawn page shows the time it is drawn for and never ticks.
		if (!_clockTimer.isActive() && !RenderScope::Current()) {
			_clockTimer.start();
		}
	} else if (_clockTimer.isActive()) {
		_clockTimer.stop();
	}
}

void Time::updateCurrentTimeText() {
	const auto now = RenderNow();
	// Whole seconds are compared: 5000 and 5999 both give 5 and change nothing, 6000 gives 6 and
	// does.
	if (now / 1000 == _dateTime / 1000) {
		return;
	}
	// Lets code reached from takeTime() tell a tick from another change through isClockUpdating().
	// Restoring the earlier value keeps a nested call from clearing the flag too soon.
	const auto was = _clockUpdating;
	_clockUpdating = true;
	takeTime(now);
	_clockUpdating = was;
}

json11::Json::object Time::serialization() const {
	auto result = Text::serialization();
	// Assigned, to replace a value the base class may have written; emplace() below leaves an
	// existing key as it is.
	result["data"] = QString::number(_dateTime).toStdString();
	result.emplace("formatter", WriteDateFormat(_dateFormat));
	result.emplace("formatterTime", WriteTimeFormat(_timeFormat));
	result.emplace("lang", int(Global::settings().language()));
	result.emplace("isMirrorSelected", getIsMirrorSelected());
	result.emplace("mirrorId", mirrorId().toStdString());
	result.emplace("realTime", _realTime);
	return result;
}

} // namespace Graphics::Item
