/*
 * Implements the three scrolling number columns and the popup that turns their value into
 * formatted text. In a column the scroll value and the current row are kept in step, the row
 * always kPadding ahead; setTime() writes both and selectTime() reads the current rows back.
 * TimePicker keeps the accepted time in `_time`, and setCurrentTime() is where it is stored, shown
 * in the columns and turned into text. Scrolling the columns alone doesn't touch `_time`;
 * confirm() does.
 */
#include "ui/widgets/time_picker.h"

#include "lang/lang_keys.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/popup_host.h"
#include "ui/widgets/widget_paint.h"

#include <QtGui/QPainter>
#include <QtGui/QRegion>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStackedLayout>

namespace Ui {
namespace {

// Empty rows above and below the values, so that the first and the last
// value can reach the middle row of seven.
constexpr auto kPadding = 3;
// How many pixels a row may stand off the viewport's top or bottom and still be painted in the
// edge colour.
constexpr auto kEdge = 5;

// Both ends of the range are included. For 0 to 23 this makes 30 rows: value 0 is at row 3 and
// value 23 at row 26, since each blank inserted at the top pushes the values down by one. The
// blanks have no flags, and the scroll handler tells them from values by that.
void AddItems(QListWidget *list, int first, int last) {
	for (auto value = first; value <= last; ++value) {
		list->addItem(QString("%1").arg(value, 2, 10, QChar('0')));
	}
	for (auto i = 0; i != kPadding; ++i) {
		auto top = new QListWidgetItem();
		top->setFlags(Qt::NoItemFlags);
		list->insertItem(0, top);
		auto bottom = new QListWidgetItem();
		bottom->setFlags(Qt::NoItemFlags);
		list->addItem(bottom);
	}
}

// The order matters: a row's index here is the format index that currentTimeString() switches on.
const char *const kTimeRows[] = { "h24:mm:ss", "h24:mm", "mm:ss" };

} // namespace

TimeWidget::TimeWidget(QWidget *parent)
: QWidget(parent) {
	const auto &st = st::timeSelector;
	setFixedSize(st.size);
	// Made before the lists, the band lies beneath them and shows through their transparent
	// background.
	_band = new QWidget(this);
	_band->setFixedSize(st.selectionSize);
	_band->setStyleSheet(QString("QWidget{background:%1; border-radius:%2px;}")
		.arg(ColorOf(st.selectionBg).name(), QString::number(st.itemRadius)));
	_band->setAttribute(Qt::WA_TransparentForMouseEvents);

	const auto layout = new QHBoxLayout(this);
	layout->setSpacing(0);
	layout->setContentsMargins(0, 0, 0, 0);
	_hours = createList(23, "hourListWidget");
	_minutes = createList(59, "minuteListWidget");
	_seconds = createList(59, "secondListWidget");
	for (const auto list : { _hours, _minutes, _seconds }) {
		layout->addWidget(list);
	}
	clipScrollBars();

	for (const auto list : { _hours, _minutes, _seconds }) {
		connect(list, &QListWidget::itemClicked, this, [=](QListWidgetItem *item) {
			if (!item) {
				return;
			}
			const auto count = list->count();
			// A current row among the blanks moves to the nearest value: of 30 rows, 0 to 2 become
			// 3 and 27 to 29 become 26.
			if (list->currentRow() <= kPadding - 1) {
				list->setCurrentRow(kPadding);
			} else if (list->currentRow() >= count - kPadding) {
				list->setCurrentRow(count - kPadding - 1);
			}
			// Scrolls the row to the middle. The current row is already set, so the handler below
			// finds both in step and returns.
			list->verticalScrollBar()->setValue(list->currentRow() - kPadding);
		});
		connect(list->verticalScrollBar(), &QScrollBar::valueChanged, this, [=](int v) {
			// Ends the round trip when the row was set first, as a click and setTime() do.
			if (list->currentRow() == v + kPadding) {
				return;
			}
			const auto row = list->item(v + kPadding);
			if (row && row->flags() != Qt::NoItemFlags) {
				list->setCurrentRow(v + kPadding);
			} else {
				// Scrolled past the last value: for hours the row goes back to 26 and the scroll
				// value to 23. The row must be set first, so that the nested call made by
				// setValue() returns at once.
				const auto count = list->count();
				list->setCurrentRow(count - kPadding - 1);
				list->verticalScrollBar()->setValue(count - 2 * kPadding - 1);
			}
		});
	}
}

QListWidget *TimeWidget::createList(int max, const QString &name) {
	const auto &st = st::timeSelector;
	const auto list = new QListWidget(this);
	AddItems(list, 0, max);
	// The style sheet below selects the list by this object name, so both must come from `name`.
	list->setObjectName(name);
	list->setSpacing(st.itemSpacing);
	list->setFixedSize(st.columnSize);
	list->setFrameShape(QFrame::NoFrame);
	list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
	list->verticalScrollBar()->setStyleSheet(QString("QScrollBar"
		"{background:transparent;width:%1px;height:%2px;border-radius:"
		"%3px;}QScrollBar::handle:vertical{background:#EBEBEB;}"
		"QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical"
		"{background:none;}QScrollBar::add-line:vertical,QScrollBar::"
		"sub-line:vertical{height:0px;}").arg(
			QString::number(px(6)),
			QString::number(px(32)),
			QString::number(px(3))));
	list->setStyleSheet(QString("QListWidget#%6{background:transparent; "
		"padding-left:%1px; padding-right:%1px; padding-bottom:%1px;}"
		"QListWidget#%6::item{background:transparent; height:%2px; "
		"border:none; border-radius:%3px;}QListWidget#%6::item:hover"
		"{background:%4;}QListWidget#%6::item:selected{background:"
		"transparent;color:%5;}").arg(
			QString::number(px(10)),
			QString::number(st.itemHeight),
			QString::number(st.itemRadius),
			ColorOf(st.itemBgOver).name(),
			ColorOf(st.itemFgSelected).name(),
			name));
	list->setItemDelegate(new TimeWidgetListWidgetItemDelegate(list));
	// Scroll values count rows, not pixels; the `v + kPadding` arithmetic rests on this.
	list->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
	// The column places itself: the scroll value picks the current row.
	// The view's own scroll to a new current row would reach that handler
	// while the view is still delivering the change, and the row set there
	// frees the index the view goes on to read.
	list->setAutoScroll(false);
	list->scrollToItem(list->item(kPadding), QAbstractItemView::PositionAtCenter);
	return list;
}

// Cuts out of each scroll bar the part that would cover the band. The mask depends on the geometry
// of both, so it is worked out again after a resize and on show.
void TimeWidget::clipScrollBars() {
	for (const auto list : { _hours, _minutes, _seconds }) {
		if (!list) {
			continue;
		}
		const auto bar = list->verticalScrollBar();
		// A mask is in the bar's own coordinates, while the band's geometry is in this widget's.
		const auto band = QRect(
			bar->mapFrom(this, _band->geometry().topLeft()),
			_band->size());
		const auto overlap = band.intersected(bar->rect());
		if (overlap.isEmpty()) {
			bar->clearMask();
		} else {
			bar->setMask(QRegion(bar->rect()).subtracted(overlap));
		}
	}
}

// An invalid time leaves the columns as they are.
void TimeWidget::setTime(QTime time) {
	if (!time.isValid()) {
		return;
	}
	const auto set = [](QListWidget *list, int value) {
		// For 14 the current row becomes 17 and the scroll value 14. With the row set first, the
		// scroll handler has nothing to correct.
		list->setCurrentRow(value + kPadding);
		list->verticalScrollBar()->setValue(value);
	};
	set(_hours, time.hour());
	set(_minutes, time.minute());
	set(_seconds, time.second());
}

QTime TimeWidget::selectTime() const {
	const auto value = [](QListWidget *list) {
		// A column with no current item counts as 0.
		const auto item = list->currentItem();
		return item ? item->text().toInt() : 0;
	};
	return QTime(value(_hours), value(_minutes), value(_seconds), 0);
}

bool TimeWidget::eventFilter(QObject *object, QEvent *e) {
	for (const auto list : { _hours, _minutes, _seconds }) {
		if (object != list) {
			continue;
		}
		// The scroll bar shows only while the pointer is over its column. These events arrive
		// because showEvent() turns on WA_Hover, and they are passed on, not consumed.
		if (e->type() == QEvent::HoverEnter) {
			list->verticalScrollBar()->show();
		} else if (e->type() == QEvent::HoverLeave) {
			list->verticalScrollBar()->hide();
		}
	}
	return QObject::eventFilter(object, e);
}

void TimeWidget::resizeEvent(QResizeEvent *e) {
	QWidget::resizeEvent(e);
	const auto &st = st::timeSelector;
	_band->move(0, (height() - _band->height()) / 2 - st.itemSpacing);
	clipScrollBars();
}

void TimeWidget::showEvent(QShowEvent *e) {
	QWidget::showEvent(e);
	// The bars start hidden until the first hover. The filters set here are taken off again in
	// hideEvent().
	for (const auto list : { _hours, _minutes, _seconds }) {
		list->verticalScrollBar()->hide();
		list->setAttribute(Qt::WA_Hover);
		list->installEventFilter(this);
	}
	clipScrollBars();
}

void TimeWidget::hideEvent(QHideEvent *e) {
	QWidget::hideEvent(e);
	for (const auto list : { _hours, _minutes, _seconds }) {
		list->removeEventFilter(this);
	}
}

void TimeWidgetListWidgetItemDelegate::paint(
		QPainter *painter,
		const QStyleOptionViewItem &option,
		const QModelIndex &index) const {
	const auto &st = st::timeSelector;
	// The option is const, so font, alignment and colour are changed on a copy.
	auto copy = QStyleOptionViewItem(option);
	initStyleOption(&copy, index);
	auto font = copy.font;
	font.setFamily("PingFang SC");
	font.setPixelSize(HouseFont(st.itemFont).pixelSize());
	copy.font = font;
	copy.displayAlignment = Qt::AlignCenter;
	// The band marks the chosen row; a focus frame on it would be noise.
	copy.state &= ~QStyle::State_HasFocus;
	auto color = ColorOf((copy.state & QStyle::State_MouseOver)
		? st.itemFgOver
		: st.itemFg);
	if (const auto view = qobject_cast<const QAbstractItemView*>(copy.widget)) {
		// The rectangle is in viewport coordinates, so it can be compared with the viewport's
		// height. In a viewport 200 pixels high, a row counts as the bottom one when its last
		// pixel is between 194 and 199.
		const auto rect = view->visualRect(index);
		const auto height = view->viewport()->height();
		const auto atTop = (rect.top() >= 0 && rect.top() <= kEdge);
		const auto atBottom = (rect.bottom() >= height - 1 - kEdge)
			&& (rect.bottom() <= height - 1);
		if (atTop || atBottom) {
			// The edge colour wins over the hover colour chosen above.
			color = ColorOf(st.itemFgEdge);
		}
	}
	copy.palette.setColor(QPalette::All, QPalette::Text, color);
	QStyledItemDelegate::paint(painter, copy, index);
}

TimePicker::TimePicker(
	DropDownController *controller,
	const style::TimePicker &st)
: PickerPopup(controller, st)
, _selector(this)
, _time(WallNow()) {
	auto formats = QStringList();
	for (const auto row : kTimeRows) {
		formats.push_back(QString(row));
	}
	buildFrame(
		_selector.data(),
		tr::lng_rightbar_time_now_button(tr::now),
		px(18),
		QMargins(0, 0, px(15), 0),
		formats);
	showKept();
}

void TimePicker::chooseNow() {
	_selector->setTime(WallNow());
}

void TimePicker::confirm(int index) {
	// In current-time mode the clock is read at the moment of confirming, and what the columns
	// show is ignored.
	const auto time = currentTimeMode()
		? WallNow()
		: _selector->selectTime();
	// Must come before the signal, which passes on `_time` as stored here.
	setCurrentTime(time, index, true);
	Q_EMIT timeConfirmed(_time, formatIndex());
}

// Puts the stored time back into the columns, dropping any scrolling that wasn't confirmed.
void TimePicker::showValue() {
	setCurrentTime(_time, formatIndex(), false);
}

TimePicker::~TimePicker() = default;

// For 09:05:07 the indexes 0, 1 and 2 give "09:05:07", "09:05" and "05:07". Index 3 and an invalid
// time give an empty string, and other indexes the full form.
QString TimePicker::currentTimeString(const QTime &time, int index) {
	if (!time.isValid()) {
		return QString();
	}
	switch (index) {
	case 0: return time.toString("hh:mm:ss");
	case 1: return time.toString("hh:mm");
	case 2: return time.toString("mm:ss");
	case 3: return QString();
	}
	return time.toString("hh:mm:ss");
}

// An invalid time is stored too and yields an empty text, but the columns keep their former rows.
void TimePicker::setCurrentTime(const QTime &time, int index, bool notify) {
	_time = time;
	_selector->setTime(time);
	keepFormat(index, currentTimeString(time, index), notify);
}

} // namespace Ui
