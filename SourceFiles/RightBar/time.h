#pragma once

#include "RightBar/item_form_page.h"
#include "RightBar/text_property.h"
#include "RightBar/text_style_binding.h"
#include "ui/widgets/label.h"

#include <QtCore/QDateTime>
#include <QtCore/QPointer>
#include <QtGui/QFont>

#include <memory>

namespace Graphics::Item {
class Time;
} // namespace Graphics::Item

namespace Ui {
class DatePicker;
class DropDownController;
class IconButton;
class ScrollArea;
class SwitchButton;
class TimePicker;
} // namespace Ui

namespace RightBar {

class TimeRealTimeTips;

// The page of date and time items: the live clock switch, the date and
// the time with their formats, and the text style row.
class Time final
	: public ItemFormPage<Time, Graphics::Item::Time> {
public:
	class Inner;

	explicit Time(QWidget *parent);
	~Time();

	[[nodiscard]] PageType type() const override {
		return TimePage;
	}
	void onSelectChanged(bool selected) override;

	[[nodiscard]] Inner *inner() const {
		return _inner.data();
	}

protected:
	void showEvent(QShowEvent *e) override;

private:
	QPointer<Inner> _inner;

};

class Time::Inner final : public Ui::RpWidget {
public:
	using Item = Graphics::Item::Time;

	Inner(QWidget *parent, Time *page);
	~Inner();

	void bind(QList<Item*> items);
	void onSelectChanged(bool selected);
	void onUndoCommand(int id);
	void initFontProperty();
	void refreshDateFormatCheckLock();
	void updateDateTimeUI(const QDateTime &dateTime, int dateIndex, int timeIndex);
	void updateDateTime(const QDateTime &dateTime, int dateFormat, int timeFormat);

	[[nodiscard]] Ui::Label *title() const {
		return _title.data();
	}
	[[nodiscard]] Ui::SwitchButton *liveSwitch() const;
	[[nodiscard]] TimeRealTimeTips *tips() const;
	[[nodiscard]] Ui::DropDownController *dateControl() const;
	[[nodiscard]] Ui::DropDownController *timeControl() const;
	[[nodiscard]] Ui::DatePicker *datePicker() const {
		return _datePicker;
	}
	[[nodiscard]] Ui::TimePicker *timePicker() const {
		return _timePicker;
	}
	[[nodiscard]] TextProperty *styleRow() const {
		return _style.data();
	}
	[[nodiscard]] const TextStyleBinding &styleBinding() const {
		return *_binding;
	}

protected:
	int resizeGetHeight(int newWidth) override;

private:
	[[nodiscard]] QList<Item*> items() const;
	[[nodiscard]] Item *first() const;
	void applyLiveMode();
	void dateChecked(bool checked);
	void timeChecked(bool checked);
	void dateConfirmed(const QDate &date, int index);
	void timeConfirmed(const QTime &time, int index);
	void liveSwitched(bool live);
	void closePopup(Ui::DropDownController *control);
	[[nodiscard]] int dateRow() const;
	[[nodiscard]] int timeRow() const;
	void refreshDate(Item *item);
	void refreshTime(Item *item);

	QList<QPointer<Item>> _items;
	object_ptr<Ui::Label> _title;
	object_ptr<Ui::IconButton> _info;
	object_ptr<Ui::SwitchButton> _live;
	QPointer<TimeRealTimeTips> _tips;
	object_ptr<QWidget> _divider;
	object_ptr<Ui::DropDownController> _dateControl;
	Ui::DatePicker *_datePicker = nullptr;
	object_ptr<Ui::DropDownController> _timeControl;
	Ui::TimePicker *_timePicker = nullptr;
	object_ptr<TextProperty> _style;
	std::unique_ptr<TextStyleBinding> _binding;
	int _dateIndex = 0;
	int _timeIndex = 0;
	Time *_page = nullptr;
	rpl::lifetime _bindingLifetime;
	QFont _controlFont;

};

} // namespace RightBar
