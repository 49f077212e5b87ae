#pragma once

#include "ui/widgets/date_picker.h"

#include <QtCore/QTime>

class QListWidget;

namespace Ui {

// Three columns of two-digit numbers (hours, minutes, seconds) that
// scroll a row at a time; the row in the band across the middle is the
// chosen value. Value v of a column is its row v + 3: three empty rows
// pad each end.
class TimeWidget : public QWidget {
public:
	explicit TimeWidget(QWidget *parent = nullptr);

	void setTime(QTime time);
	[[nodiscard]] QTime selectTime() const;

	[[nodiscard]] QListWidget *hourList() const {
		return _hours;
	}
	[[nodiscard]] QListWidget *minuteList() const {
		return _minutes;
	}
	[[nodiscard]] QListWidget *secondList() const {
		return _seconds;
	}
	[[nodiscard]] QWidget *band() const {
		return _band;
	}

protected:
	bool eventFilter(QObject *object, QEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;
	void showEvent(QShowEvent *e) override;
	void hideEvent(QHideEvent *e) override;

private:
	[[nodiscard]] QListWidget *createList(int max, const QString &name);
	void clipScrollBars();

	QListWidget *_hours = nullptr;
	QListWidget *_minutes = nullptr;
	QListWidget *_seconds = nullptr;
	QWidget *_band = nullptr;

};

// Rows of the time columns: centred, dimmed at the edges of the column.
class TimeWidgetListWidgetItemDelegate : public QStyledItemDelegate {
public:
	using QStyledItemDelegate::QStyledItemDelegate;

	void paint(
		QPainter *painter,
		const QStyleOptionViewItem &option,
		const QModelIndex &index) const override;

};

// The time field's popup: formats on the left, the time selector on the
// right.
class TimePicker : public PickerPopup {
	Q_OBJECT

public:
	TimePicker(
		DropDownController *controller,
		const style::TimePicker &st = st::timePicker);
	~TimePicker();

	[[nodiscard]] static QString currentTimeString(
		const QTime &time,
		int index);
	void setCurrentTime(const QTime &time, int index, bool notify);

	[[nodiscard]] QTime time() const {
		return _time;
	}
	[[nodiscard]] TimeWidget *selector() const {
		return _selector.data();
	}
	[[nodiscard]] QPushButton *nowButton() const {
		return link();
	}

Q_SIGNALS:
	void timeConfirmed(const QTime &time, int index);

private:
	void chooseNow() override;
	void confirm(int index) override;
	void showValue() override;

	object_ptr<TimeWidget> _selector;
	QTime _time;

};

} // namespace Ui
