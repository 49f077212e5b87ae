/*
 * Runs the right bar page of date and time items: a live switch, a date and a time control with
 * their pickers, and the shared text style row. Binding loads the controls from the items, and
 * user edits leave through the page's property bridge, either as a format change or as one
 * undoable command holding moment and formats. Undo, selection and changes of the front item lead
 * back into the controls. Those reloads go through blocked signals, so that showing a value is not
 * taken for an edit. The first bound item decides the live state and the locks, while another may
 * fill the style row.
 */
#include "RightBar/time.h"

#include "Database/global.h"
#include "Graphics/items/commands/date_time.h"
#include "Graphics/items/item_time.h"
#include "Graphics/widgets/Scene/scene.h"
#include "RightBar/live_items.h"
#include "RightBar/property_change.h"
#include "RightBar/set_blocked.h"
#include "RightBar/time_real_time_tips.h"
#include "core/core_settings.h"
#include "crl/crl_time.h"
#include "lang/lang_keys.h"
#include "rpl/with_next.h"
#include "styles/style_RightBar.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/checkbox.h"
#include "ui/widgets/combo_box.h"
#include "ui/widgets/date_picker.h"
#include "ui/widgets/double_spin_box.h"
#include "ui/widgets/drop_down.h"
#include "ui/widgets/scroll_area.h"
#include "ui/widgets/time_picker.h"
#include "ui/widgets/widget_paint.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QListWidget>

namespace RightBar {
namespace {

namespace Command = Graphics::Item::Command;
using Item = Graphics::Item::Time;

// Separates the date formats of a Chinese interface from the others: row 3 of the list is format
// 10003 there and 3 in any other language.
constexpr auto kChineseOffset = 10000;
// The format values of an item that shows no date, or no time. They are not list rows, so code
// that fills a picker puts a row in their place.
constexpr auto kNoDate = int(Graphics::Item::DateFormat::Empty);
constexpr auto kNoTime = int(Graphics::Item::TimeFormat::Empty);
constexpr auto kMaxFontSize = 1000;
constexpr auto kDividerWidth = 218;

[[nodiscard]] bool Chinese() {
	return Global::settings().language() == Core::Settings::Language::Chinese;
}

// A row of the date picker's list as a date format, and back.
[[nodiscard]] int DateValue(int index) {
	return Chinese() ? (index + kChineseOffset) : index;
}

// Goes by the current language alone, so the result is a list row only for a value that DateValue
// made under the same language.
[[nodiscard]] int DateIndex(int value) {
	return Chinese() ? (value - kChineseOffset) : value;
}

[[nodiscard]] int DateFormatOf(const Item *item) {
	return int(item->dateFormat());
}

[[nodiscard]] int TimeFormatOf(const Item *item) {
	return int(item->timeFormat());
}

[[nodiscard]] QDateTime DateTimeOf(const Item *item) {
	return QDateTime::fromMSecsSinceEpoch(item->dateTime());
}

[[nodiscard]] QDateTime Epoch() {
	return QDateTime::fromMSecsSinceEpoch(0);
}

[[nodiscard]] QDateTime Now() {
	return QDateTime::fromMSecsSinceEpoch(crl::wall_now());
}

// The block is on the control and not on its check box, because the page listens to the control's
// own checkedChanged.
void SetChecked(Ui::DropDownController *control, bool checked) {
	SetBlocked(control, [&] { control->checkBox()->setChecked(checked); });
}

} // namespace

Time::Time(QWidget *parent)
: ItemFormPage(parent) {
	_inner = setForm(object_ptr<Inner>(this, this));
}

Time::~Time() = default;

void Time::onSelectChanged(bool selected) {
	if (_inner) {
		_inner->onSelectChanged(selected);
	}
}

void Time::showEvent(QShowEvent *e) {
	Page::showEvent(e);
	// Asked on every show; the binding only makes sure that the list is there.
	if (_inner) {
		_inner->initFontProperty();
	}
}

// The controls get their first values before any signal is connected, so nothing set here reaches
// the edit handlers.
Time::Inner::Inner(QWidget *parent, Time *page)
: RpWidget(parent)
, _title(this, tr::lng_msg_1_9_0_35(tr::now), st::timeStyle.currentTimeLabel)
, _info(this, st::timeStyle.helpButton)
, _live(this, st::timeStyle.currentTimeSwitch)
, _divider(this)
, _dateControl(this, true, true, st::defaultDropDownController)
, _timeControl(this, true, true, st::defaultDropDownController)
, _style(this, false, kMaxFontSize)
, _page(page) {
	_live->setFixedSize(st::timeStyle.currentTimeSwitch.size);
	_divider->setAttribute(Qt::WA_StyledBackground);
	_divider->setStyleSheet(
		QStringLiteral("QWidget{background: #F7F7F9; border: none;}"));
	_divider->setFixedSize(Ui::px(kDividerWidth), Ui::px(1));

	_datePicker = new Ui::DatePicker(_dateControl.data());
	_datePicker->setCurrentDate(Now().date(), 0, false);
	_timePicker = new Ui::TimePicker(_timeControl.data());
	_timePicker->setCurrentTime(Now().time(), 0, false);
	_dateControl->setDropDownWidget(_datePicker);
	_timeControl->setDropDownWidget(_timePicker);

	_tips = new TimeRealTimeTips(this);
	_tips->resize(st::timeRealTimeTipsStyle.size);
	_info->setToolTip(_tips.data(), false);
	// Must follow the creation of both pickers, which it uses without a null check.
	applyLiveMode();

	_binding = std::make_unique<TextStyleBinding>(
		_style.data(),
		page,
		TextStyleBinding::EveryProperty(QString::fromUtf8("时间")));

	_controlFont = _dateControl->font();
	_controlFont.setFamily(QStringLiteral("PingFang SC"));
	_controlFont.setPixelSize(Ui::px(14));
	auto palette = _dateControl->palette();
	palette.setBrush(QPalette::All, QPalette::WindowText, QColor(31, 33, 36));
	for (const auto control : { _dateControl.data(), _timeControl.data() }) {
		control->setFont(_controlFont);
		control->setPalette(palette);
	}

	QObject::connect(
		_dateControl.data(),
		&Ui::DropDownController::checkedChanged,
		[=](bool checked) { dateChecked(checked); });
	QObject::connect(
		_timeControl.data(),
		&Ui::DropDownController::checkedChanged,
		[=](bool checked) { timeChecked(checked); });
	QObject::connect(
		_datePicker,
		&Ui::DatePicker::dateConfirmed,
		[=](const QDate &date, int index) { dateConfirmed(date, index); });
	QObject::connect(
		_timePicker,
		&Ui::TimePicker::timeConfirmed,
		[=](const QTime &time, int index) { timeConfirmed(time, index); });
	_live->checkedChanges(
	) | rpl::with_next([=](bool live) {
		liveSwitched(live);
	}, lifetime());
}

Time::Inner::~Inner() = default;

Ui::SwitchButton *Time::Inner::liveSwitch() const {
	return _live.data();
}

TimeRealTimeTips *Time::Inner::tips() const {
	return _tips.data();
}

Ui::DropDownController *Time::Inner::dateControl() const {
	return _dateControl.data();
}

Ui::DropDownController *Time::Inner::timeControl() const {
	return _timeControl.data();
}

void Time::Inner::initFontProperty() {
	_binding->initFontProperty();
}

QList<Item*> Time::Inner::items() const {
	return LiveItems(_items);
}

// Callers take null as nothing to show and return early.
Item *Time::Inner::first() const {
	return FirstLive(_items);
}

// A list without a current row reports -1, which becomes 0 here, so ticking the date then asks for
// the first format.
int Time::Inner::dateRow() const {
	return std::max(_datePicker->formatList()->currentRow(), 0);
}

int Time::Inner::timeRow() const {
	return std::max(_timePicker->formatList()->currentRow(), 0);
}

// Reads the switch, so a caller that changes the switch must do so before this call.
void Time::Inner::applyLiveMode() {
	const auto live = _live->isSwitchedOn();
	if (_tips) {
		_tips->setRealTime(live);
	}
	_timePicker->setCurrentTimeEnabled(live);
	_datePicker->setCurrentTimeEnabled(live);
}

void Time::Inner::bind(QList<Item*> items) {
	_items.clear();
	for (const auto item : items) {
		if (item) {
			_items.push_back(item);
		}
	}
	// With no items left the style row is emptied too, and the date and time controls stay as they
	// were.
	if (_items.isEmpty()) {
		_binding->bind({}, nullptr, false);
		return;
	}
	// Both controls stay silent until the end of the fill. The earlier states are kept and put
	// back, instead of a plain unblock, so a block set by a caller survives. A return added in
	// between would have to restore them as well.
	const auto dateBlocked = _dateControl->blockSignals(true);
	const auto timeBlocked = _timeControl->blockSignals(true);
	// Ends the subscription to the previous front item, so that repeated binds do not pile up
	// handlers.
	_bindingLifetime.destroy();

	const auto front = _items.front().data();
	SetBlocked(_live.data(), [&] { _live->setChecked(front->isRealTime()); });
	applyLiveMode();
	// A change made elsewhere, for example by a command on the scene, reloads the controls from
	// the first item.
	front->changes(
	) | rpl::with_next([=] {
		onSelectChanged(true);
	}, _bindingLifetime);

	// The style row shows the leftmost item, of those the topmost.
	auto reference = front;
	for (const auto item : this->items()) {
		const auto a = item->scenePos();
		const auto b = reference->scenePos();
		// For positions (10, 50), (10, 20) and (40, 0) the second item wins: it ties on x and has
		// the smaller y. On a full tie the earlier item stays.
		if (a.x() < b.x() || (a.x() == b.x() && a.y() < b.y())) {
			reference = item;
		}
	}
	const auto date = DateFormatOf(reference);
	const auto time = TimeFormatOf(reference);
	// The flags are crossed: each control gets its own from the other half. An item with a date
	// and no time gives the date control false, so its last visible half cannot be unticked.
	_dateControl->setEnabledChecked(time != kNoTime);
	_timeControl->setEnabledChecked(date != kNoDate);
	_datePicker->setCurrentDate(
		DateTimeOf(reference).date(),
		(date == kNoDate) ? 0 : DateIndex(date),
		false);
	SetChecked(_dateControl.data(), date != kNoDate);
	_timePicker->setCurrentTime(
		DateTimeOf(reference).time(),
		(time == kNoTime) ? 0 : time,
		false);
	SetChecked(_timeControl.data(), time != kNoTime);
	// Works from the first item and the live switch, not from the reference, and has the last word
	// on both ticks and locks.
	refreshDateFormatCheckLock();

	auto texts = QList<Graphics::Item::Text*>();
	for (const auto item : this->items()) {
		texts.push_back(item);
	}
	// Passing this page as the lock target makes a locked reference disable the date and time
	// controls along with the style row.
	_binding->bind(texts, reference, true, this);

	_dateControl->blockSignals(dateBlocked);
	_timeControl->blockSignals(timeBlocked);
	// Read back from the lists after the fill, so both hold a real row even when the reference
	// shows no date or no time.
	_dateIndex = dateRow();
	_timeIndex = timeRow();
}

// The argument is not used: selecting, deselecting and a change of the front item all reload from
// the first item.
void Time::Inner::onSelectChanged(bool) {
	const auto f = first();
	if (!f) {
		return;
	}
	_timeIndex = TimeFormatOf(f);
	_dateIndex = DateIndex(DateFormatOf(f));
	const auto dateTime = DateTimeOf(f);
	const auto blocked = _datePicker->blockSignals(true);
	updateDateTimeUI(
		dateTime,
		_dateIndex,
		(TimeFormatOf(f) == kNoTime) ? timeRow() : _timeIndex);
	updateDateTimeUI(
		dateTime,
		(DateFormatOf(f) == kNoDate) ? dateRow() : _dateIndex,
		_timeIndex);
	_datePicker->blockSignals(blocked);
	SetBlocked(_live.data(), [&] { _live->setChecked(f->isRealTime()); });
	applyLiveMode();
	refreshDateFormatCheckLock();
}

// A live clock keeps its date ticked and locked, and only its time can be switched off. Otherwise
// ticks follow the first item and each half is locked while the other is absent. This changes
// controls only and pushes no command.
void Time::Inner::refreshDateFormatCheckLock() {
	const auto f = first();
	if (!f) {
		return;
	}
	if (!_live->isSwitchedOn()) {
		SetChecked(_dateControl.data(), DateFormatOf(f) != kNoDate);
		SetChecked(_timeControl.data(), TimeFormatOf(f) != kNoTime);
		_dateControl->setEnabledChecked(TimeFormatOf(f) != kNoTime);
		_timeControl->setEnabledChecked(DateFormatOf(f) != kNoDate);
	} else {
		if (!_dateControl->checkBox()->isChecked()) {
			SetChecked(_dateControl.data(), true);
		}
		_dateControl->setEnabledChecked(false);
		_timeControl->setEnabledChecked(true);
	}
}

void Time::Inner::updateDateTimeUI(
		const QDateTime &dateTime,
		int dateIndex,
		int timeIndex) {
	// One open picker holds back both: then just the captions of the two controls are rewritten,
	// and neither picker is touched.
	const auto open = _datePicker->isVisible() || _timePicker->isVisible();
	if (!open) {
		_datePicker->setCurrentDate(dateTime.date(), dateIndex, false);
		_timePicker->setCurrentTime(dateTime.time(), timeIndex, false);
		return;
	}
	// The open picker keeps the user's pending choice.
	const auto write = [](Ui::DropDownController *control, const QString &text) {
		// An empty string leaves the old caption in place instead of blanking the control.
		if (text.isEmpty()) {
			return;
		}
		SetBlocked(control, [&] {
			control->setCurrentText(text);
			control->refreshCurrentText();
		});
	};
	write(
		_dateControl.data(),
		Ui::DatePicker::currentDateString(dateTime.date(), dateIndex));
	write(
		_timeControl.data(),
		Ui::TimePicker::currentTimeString(dateTime.time(), timeIndex));
}

// Gives every bound item the same moment and formats through a single command, so one undo step
// brings back all of them. Does nothing without items, a bridge or a scene.
void Time::Inner::updateDateTime(
		const QDateTime &dateTime,
		int dateFormat,
		int timeFormat) {
	const auto bridge = _page->propertyChange;
	const auto list = items();
	if (list.isEmpty() || !bridge || !bridge->scene()) {
		return;
	}
	// Only the front item's type is checked; the others are taken to match it.
	if (list.front()->type() != Core::GraphicsType::DateTime) {
		return;
	}
	using Value = Command::DateTimeValue;
	// Old values are recorded per item. A live item is recorded with the epoch, the same mark
	// liveSwitched passes to turn live mode on, so undoing a switch to a fixed time hands that
	// mark back.
	const auto before = [&](int i) {
		const auto item = list[i];
		return Value{
			item->isRealTime() ? Epoch() : DateTimeOf(item),
			Command::DateTime::NeutralDateFormat(DateFormatOf(item)),
			TimeFormatOf(item),
		};
	};
	bridge->pushCommand(std::make_unique<Command::DateTime>(
		Command::Records<Value>(
			list,
			before,
			Value{ dateTime, dateFormat, timeFormat }),
		bridge->scene(),
		bridge->undoCallback()));
}

void Time::Inner::dateChecked(bool checked) {
	// A live clock cannot drop its date, so the tick is put back silently and no change is sent.
	if (_live->isSwitchedOn() && !checked) {
		SetChecked(_dateControl.data(), true);
		return;
	}
	const auto bridge = _page->propertyChange;
	if (!bridge) {
		return;
	}
	// The two lists run in parallel, and an item and its old format must be added together. Of
	// three items whose second shows no time, the first and third are handed over with two old
	// formats.
	auto handed = PropertyChange::Items();
	auto olds = QList<int>();
	for (const auto item : items()) {
		// An item showing no time keeps its date.
		if (TimeFormatOf(item) != kNoTime) {
			handed.push_back(item);
			olds.push_back(DateFormatOf(item));
		}
	}
	bridge->onDateFormatChanged(
		handed,
		olds,
		checked ? DateValue(dateRow()) : kNoDate);
}

void Time::Inner::timeChecked(bool checked) {
	const auto bridge = _page->propertyChange;
	if (!bridge) {
		return;
	}
	auto handed = PropertyChange::Items();
	auto olds = QList<int>();
	for (const auto item : items()) {
		// An item without a date is left out, since taking its time away would leave it with
		// nothing to show.
		if (DateFormatOf(item) != kNoDate) {
			handed.push_back(item);
			olds.push_back(TimeFormatOf(item));
		}
	}
	bridge->onTimeFormatChanged(handed, olds, checked ? timeRow() : kNoTime);
}

// A popup that itself holds the keyboard focus is left open.
void Time::Inner::closePopup(Ui::DropDownController *control) {
	const auto popup = control->dropDownWidget();
	if (popup && !popup->hasFocus()) {
		popup->close();
	}
}

void Time::Inner::dateConfirmed(const QDate &date, int index) {
	const auto bridge = _page->propertyChange;
	// The empty format passes through without the language offset; row 2 becomes 10002 in Chinese.
	const auto value = (index == kNoDate) ? kNoDate : DateValue(index);
	// While live, only the format is sent and the picked day is dropped, as the clock supplies the
	// moment.
	if (bridge && _live->isSwitchedOn()) {
		auto handed = PropertyChange::Items();
		auto olds = QList<int>();
		for (const auto item : items()) {
			handed.push_back(item);
			olds.push_back(DateFormatOf(item));
		}
		bridge->onDateFormatChanged(handed, olds, value);
	} else if (bridge) {
		const auto time = _timePicker->selector()->selectTime();
		// An unticked time box sends the empty time format, so confirming a date does not make the
		// time appear.
		updateDateTime(
			QDateTime(date, time),
			value,
			_timeControl->checkBox()->isChecked() ? timeRow() : kNoTime);
	}
	closePopup(_dateControl.data());
}

void Time::Inner::timeConfirmed(const QTime &time, int index) {
	const auto bridge = _page->propertyChange;
	if (bridge && _live->isSwitchedOn()) {
		auto handed = PropertyChange::Items();
		auto olds = QList<int>();
		for (const auto item : items()) {
			handed.push_back(item);
			olds.push_back(TimeFormatOf(item));
		}
		// Time formats carry no language offset, so the list row is sent as it is.
		bridge->onTimeFormatChanged(handed, olds, index);
	} else if (bridge) {
		// The missing half comes from the day selected in the calendar, as dateConfirmed takes it
		// from the time selector.
		const auto date = _datePicker->calendarWidget()->calendar()
			->selectedDate();
		updateDateTime(
			QDateTime(date, time),
			_dateControl->checkBox()->isChecked()
				? DateValue(dateRow())
				: kNoDate,
			index);
	}
	closePopup(_timeControl.data());
}

void Time::Inner::liveSwitched(bool live) {
	applyLiveMode();
	const auto f = first();
	if (!f) {
		return;
	}
	if (live && !_dateControl->checkBox()->isChecked()) {
		SetChecked(_dateControl.data(), true);
	}
	refreshDateFormatCheckLock();
	// The item already agrees with the switch, so no command is pushed. Without this, a switch
	// that merely caught up with an undo could record a new edit.
	if (live == f->isRealTime()) {
		return;
	}
	auto date = DateFormatOf(f);
	if (live && date == kNoDate) {
		// A live clock always shows its date.
		date = DateValue(dateRow());
	}
	// Switching on passes the epoch as the live mark; switching off freezes the items at the
	// present moment. The first item's formats go to all bound items.
	updateDateTime(live ? Epoch() : Now(), date, TimeFormatOf(f));
}

// Sets the date's tick and the time's lock, because the lock of each half depends on the other.
// The picker is left to updateDateTimeUI.
void Time::Inner::refreshDate(Item *f) {
	_dateIndex = DateIndex(DateFormatOf(f));
	_timeIndex = TimeFormatOf(f);
	SetChecked(_dateControl.data(), DateFormatOf(f) != kNoDate);
	_timeControl->setEnabledChecked(DateFormatOf(f) != kNoDate);
}

void Time::Inner::refreshTime(Item *f) {
	_timeIndex = TimeFormatOf(f);
	_dateIndex = DateIndex(DateFormatOf(f));
	SetChecked(_timeControl.data(), TimeFormatOf(f) != kNoTime);
	_dateControl->setEnabledChecked(TimeFormatOf(f) != kNoTime);
}

void Time::Inner::onUndoCommand(int id) {
	const auto f = first();
	if (!f) {
		return;
	}
	// The style row has the first try; date and time commands are handled here only when it does
	// not know the id.
	if (!_binding->refresh(id)) {
		// Reads _dateIndex when called, so the index must be renewed first. After an undo to no
		// date, the picker's current row stands in for the missing one.
		const auto dateFallback = [&] {
			return (DateFormatOf(f) == kNoDate) ? dateRow() : _dateIndex;
		};
		const auto timeFallback = [&] {
			return (TimeFormatOf(f) == kNoTime) ? timeRow() : _timeIndex;
		};
		switch (id) {
		case Command::DateFormatId:
			refreshDate(f);
			updateDateTimeUI(DateTimeOf(f), dateFallback(), _timeIndex);
			break;
		case Command::TimeFormatId:
			refreshTime(f);
			updateDateTimeUI(DateTimeOf(f), _dateIndex, timeFallback());
			break;
		case Command::DateTimeId:
			// Both indexes are renewed before the fallbacks below read them.
			_dateIndex = DateIndex(DateFormatOf(f));
			_timeIndex = TimeFormatOf(f);
			updateDateTimeUI(DateTimeOf(f), dateFallback(), timeFallback());
			refreshDate(f);
			refreshTime(f);
			break;
		}
	}
	// Must come last: refreshDate and refreshTime set ticks and locks without regard to live mode,
	// and this restores the live rule.
	refreshDateFormatCheckLock();
}

int Time::Inner::resizeGetHeight(int newWidth) {
	const auto &st = st::timeStyle;
	const auto left = st.padding;
	const auto top = st.paddingTop;
	const auto rowHeight = std::max(_live->height(), _title->height());
	// Centres a widget in the title row: with top 20, a row of 24 and a widget of 16 it lands at
	// 24.
	const auto centred = [&](QWidget *widget) {
		return top + (rowHeight - widget->height()) / 2;
	};
	_title->move(left, centred(_title.data()));
	_live->move(newWidth - left - _live->width(), centred(_live.data()));
	_info->move(
		st.helpSpacing + _title->x() + _title->width() - 1,
		centred(_info.data()));
	_divider->move(left, top + _live->height() + st.rowSpacing);
	// A page narrower than its two paddings gives 0, not a negative width: 30 wide with padding 20
	// would be -10.
	const auto inner = std::max(newWidth - 2 * left, 0);
	const auto dateTop = _divider->y() + _divider->height() + st.rowSpacing;
	_dateControl->setGeometry(left, dateTop, inner, st.pickerHeight);
	const auto timeTop = dateTop + st.pickerHeight + st.spareLength1;
	_timeControl->setGeometry(left, timeTop, inner, st.pickerHeight);
	// Fitted before its height is read for the return value, so the page height matches the row at
	// this width.
	_style->fitToWidth(inner);
	_style->move(left, timeTop + st.pickerHeight + st.rowSpacing);
	return _style->y() + _style->height();
}

} // namespace RightBar
