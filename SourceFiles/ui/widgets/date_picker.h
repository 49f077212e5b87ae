#pragma once

#include "ui/widgets/buttons.h"
#include "ui/widgets/drop_down.h"
#include "ui/widgets/label.h"
#include "ui/widgets/rp_widget.h"
#include "styles/style_widgets.h"

#include <QtCore/QDate>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QStyledItemDelegate>

class QListWidget;
class QPushButton;
class QStackedLayout;
class QTableView;

namespace Ui {

// The month grid: Sunday first, its own weekday header and day cells.
class Calendar : public QCalendarWidget {
public:
	explicit Calendar(QWidget *parent = nullptr);

	// The (column, row) of the 7 x 7 grid holding the point, the header
	// being row 0; (-1, -1) outside.
	[[nodiscard]] QPoint cellAt(const QPoint &point) const;
	[[nodiscard]] QPoint hoveredCell() const {
		return _hovered;
	}
	[[nodiscard]] QTableView *tableView() const {
		return _table;
	}

protected:
	bool eventFilter(QObject *object, QEvent *e) override;
	void mouseMoveEvent(QMouseEvent *e) override;
	void leaveEvent(QEvent *e) override;
	void paintEvent(QPaintEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;
	void paintCell(
		QPainter *painter,
		const QRect &rect,
		const QDate &date) const override;

private:
	void hoverAt(QPoint position);
	void placeTable();

	QPoint _hovered;
	QTableView *_table = nullptr;

};

// The calendar under its navigation row: previous year and month, the
// title, next month and year.
class CalendarWidget : public QWidget {
public:
	explicit CalendarWidget(QWidget *parent = nullptr);

	void updateNavigationLabels(int year, int month);
	[[nodiscard]] Calendar *calendar() const {
		return _calendar.data();
	}
	[[nodiscard]] Label *title() const {
		return _title.data();
	}
	[[nodiscard]] IconButton *previousYear() const {
		return _previousYear.data();
	}
	[[nodiscard]] IconButton *previousMonth() const {
		return _previousMonth.data();
	}
	[[nodiscard]] IconButton *nextMonth() const {
		return _nextMonth.data();
	}
	[[nodiscard]] IconButton *nextYear() const {
		return _nextYear.data();
	}

protected:
	void showEvent(QShowEvent *e) override;

private:
	object_ptr<IconButton> _previousYear;
	object_ptr<IconButton> _previousMonth;
	object_ptr<IconButton> _nextMonth;
	object_ptr<IconButton> _nextYear;
	object_ptr<Label> _title;
	object_ptr<Calendar> _calendar;

};

// The title of a month page: "%1%2%3" (year, the year word, the month) in
// Chinese, "%1  %2" (month, year) otherwise. A month outside 1 to 12 is a
// programming error.
[[nodiscard]] QString CalendarTitle(int year, int month);

// Rows of the format lists: semibold when selected.
class DatePickerListWidgetItemDelegate : public QStyledItemDelegate {
public:
	using QStyledItemDelegate::QStyledItemDelegate;

	void paint(
		QPainter *painter,
		const QStyleOptionViewItem &option,
		const QModelIndex &index) const override;

};

// The parts the date and the time picker share: the format column on the
// left, and on the right a page stack (the chooser, or the current-time
// notice) over a row with a link and the OK button.
struct PickerFrame {
	QListWidget *formatList = nullptr;
	QStackedLayout *stack = nullptr;
	QPushButton *link = nullptr;
	PushButton *ok = nullptr;
	Label *formatLabel = nullptr;
	Label *currentTimeLabel = nullptr;
	Label *currentTimeNote = nullptr;
};

// What the date and the time picker share: the frame, the field they
// fill, the chosen format, the current-time mode and their placement as a
// panel in the main widget, right-aligned and px(6) under the field (a
// floating window without a main widget).
class PickerPopup : public DropDownWidget {
public:
	PickerPopup(DropDownController *controller, const style::TimePicker &st);

	// The current-time mode shows the notice page and hides the link.
	void setCurrentTimeEnabled(bool enabled);

	[[nodiscard]] int formatIndex() const {
		return _formatIndex;
	}

	int showWidth() const override;
	int showHeight() const override;
	DropDownPosition relativePosition() override;

	[[nodiscard]] QListWidget *formatList() const {
		return _frame.formatList;
	}
	[[nodiscard]] PushButton *okButton() const {
		return _frame.ok;
	}
	[[nodiscard]] QStackedLayout *stack() const {
		return _frame.stack;
	}

protected:
	// Builds the frame around the chooser with the format rows, the first
	// selected: the link calls chooseNow(), OK confirm() with the selected
	// row and then closes.
	void buildFrame(
		QWidget *chooser,
		const QString &linkText,
		int rightColumnLeft,
		QMargins bottomMargins,
		const QStringList &formats);
	// Shows the kept value and format in the chooser, the rows and the
	// field, which is not told, and the page of the current-time mode:
	// at the end of the kind's constructor, and on each show.
	void showKept();
	// Takes `index` as the format, selects its row when there is one and
	// writes `text` into the field.
	void keepFormat(int index, const QString &text, bool notify);
	[[nodiscard]] bool currentTimeMode() const {
		return _currentTimeMode;
	}
	[[nodiscard]] QPushButton *link() const {
		return _frame.link;
	}

	// The kind's own: the chooser set to now; the chosen value (now in
	// the current-time mode) kept, written with `index` and announced;
	// the kept value shown, the field not told.
	virtual void chooseNow() = 0;
	virtual void confirm(int index) = 0;
	virtual void showValue() = 0;

	void showEvent(QShowEvent *e) override;

private:
	void followCurrentTimeMode();
	// Writes a non-empty text into the field, its signals blocked unless
	// `notify`; the field's own blocking comes back afterwards.
	void writeField(const QString &text, bool notify);
	PickerFrame _frame;
	const style::TimePicker *_st = nullptr;
	DropDownController *_field = nullptr;
	int _formatIndex = 0;
	bool _currentTimeMode = false;

};

// The date field's popup: formats on the left, the calendar on the right.
class DatePicker : public PickerPopup {
	Q_OBJECT

public:
	DatePicker(
		DropDownController *controller,
		const style::TimePicker &st = st::datePicker);
	~DatePicker();

	[[nodiscard]] static QString currentDateString(
		const QDate &date,
		int index);
	void setCurrentDate(const QDate &date, int index, bool notify);

	[[nodiscard]] QDate date() const {
		return _date;
	}
	[[nodiscard]] CalendarWidget *calendarWidget() const {
		return _calendar.data();
	}
	[[nodiscard]] QPushButton *todayButton() const {
		return link();
	}

Q_SIGNALS:
	void dateConfirmed(const QDate &date, int index);

private:
	void chooseNow() override;
	void confirm(int index) override;
	void showValue() override;

	object_ptr<CalendarWidget> _calendar;
	QDate _date;

};

} // namespace Ui
