/*
 * Builds the date popup: a list of date formats beside a month calendar, with a link that selects
 * today and an OK button. PickerPopup holds the frame, the format index and the current-time mode,
 * and calls into DatePicker for what concerns the date itself. A click in the calendar or the list
 * changes only those widgets; OK runs confirm(), which keeps the date, writes its text into the
 * field and emits dateConfirmed(). Each show puts the kept date back into the calendar, so a day
 * picked without OK is dropped.
 */
#include "ui/widgets/date_picker.h"

#include "base/assertion.h"
#include "lang/lang_keys.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/label.h"
#include "ui/widgets/popup_host.h"
#include "ui/widgets/widget_paint.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QTableView>

namespace Ui {
namespace {

// Format indexes that stand for no text: currentDateString() answers them with an empty string.
// Each lies outside its list's rows, so keepFormat() selects no row for it.
constexpr auto kChineseEmptyFormat = 10005;
constexpr auto kOtherEmptyFormat = 10;
constexpr auto kSelectedWeight = 57;
constexpr auto kNormalWeight = 50;
// Serves for both directions: seven weekday columns, and seven rows made of the weekday header and
// six weeks.
constexpr auto kGrid = 7;

[[nodiscard]] QString MonthName(int month) {
	Assert(month >= 1 && month <= 12);
	// Relies on the month keys following each other in order: month 3 reads the key two after
	// lng_month1.
	return Lang::details::Current(Lang::Keys::lng_month1 + month - 1);
}

[[nodiscard]] QString ChineseDate(const QDate &date, int index) {
	switch (index) {
	case 1: return yyyyMMdd(date);
	case 2: return date.toString("yyyy/MM/dd");
	case 3: return date.toString("yy/MM/dd");
	case 4: return date.toString("yyyy-MM-dd");
	}
	// Format 0 has no case of its own and ends here.
	return yyyyMMddd(date);
}

[[nodiscard]] QString OtherDate(const QDate &date, int index) {
	switch (index) {
	case 1: return cwdmy(date);
	case 2: return cmdy(date);
	case 3: return cdmy(date);
	case 4: return date.toString("MM/dd/yyyy");
	case 5: return date.toString("dd/MM/yyyy");
	case 6: return date.toString("MM/dd/yy");
	case 7: return date.toString("yy/MM/dd");
	case 8: return date.toString("yyyy/MM/dd");
	case 9: return date.toString("yyyy-MM-dd");
	}
	return cwmdy(date);
}

[[nodiscard]] int FormatCount() {
	// One row for each case above plus the default. currentDateString() repeats the same 5 and 10,
	// so a new format needs both places changed along with its case.
	return IsChineseInterface() ? 5 : 10;
}

[[nodiscard]] QString LinkStyleSheet(const style::TimePicker &st) {
	return QString("QPushButton{border:none; background:transparent; "
		"color:%1; text-decoration:underline; font-family:'%2';}"
		"QPushButton:hover{color:%3;}").arg(
			ColorOf(st.nowButton.textFg).name(),
			QString("PingFang SC"),
			ColorOf(st.nowButton.textFgOver).name());
}

} // namespace

QString CalendarTitle(int year, int month) {
	const auto name = MonthName(month);
	return IsChineseInterface()
		? QString("%1%2%3").arg(
			QString::number(year),
			tr::lng_time_year(tr::now),
			name)
		: QString("%1  %2").arg(name, QString::number(year));
}

Calendar::Calendar(QWidget *parent)
: QCalendarWidget(parent) {
	setMouseTracking(true);
	// CalendarWidget brings its own navigation row and paintEvent() its own weekday row, so the
	// built-in ones are off and the view holds nothing but days.
	setNavigationBarVisible(false);
	setGridVisible(false);
	setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
	setHorizontalHeaderFormat(QCalendarWidget::NoHorizontalHeader);
	setFirstDayOfWeek(Qt::Sunday);
	// The view is an internal child of QCalendarWidget, found by its type, so the code here checks
	// `_table` for null before using it.
	_table = findChild<QTableView*>();
	if (_table) {
		_table->setMouseTracking(true);
		_table->viewport()->setMouseTracking(true);
		// The view eats its viewport's moves; the hover needs them.
		_table->viewport()->installEventFilter(this);
	}
}

QPoint Calendar::cellAt(const QPoint &point) const {
	// Integer division can leave up to six pixels at the right and bottom outside the grid: at a
	// width of 300 a column is 42 wide, so x from 294 on gives (-1, -1).
	const auto cw = width() / kGrid;
	const auto rh = height() / kGrid;
	for (auto row = 0; row != kGrid; ++row) {
		for (auto column = 0; column != kGrid; ++column) {
			if (QRect(column * cw, row * rh, cw, rh).contains(point)) {
				return QPoint(column, row);
			}
		}
	}
	return QPoint(-1, -1);
}

void Calendar::hoverAt(QPoint position) {
	const auto cell = cellAt(position);
	if (cell != _hovered) {
		_hovered = cell;
		updateCells();
	}
}

bool Calendar::eventFilter(QObject *object, QEvent *e) {
	if (_table && object == _table->viewport()) {
		if (e->type() == QEvent::MouseMove) {
			const auto mouse = static_cast<QMouseEvent*>(e);
			// The event's position is relative to the viewport, which starts below the weekday
			// row, while the grid covers the whole calendar; global coordinates bridge the two.
			hoverAt(mapFromGlobal(mouse->globalPos()));
		} else if (e->type() == QEvent::Leave) {
			// The pointer also leaves the viewport when it moves up into the weekday row. It is
			// still inside the calendar then and mouseMoveEvent() tracks it, so the hover is
			// cleared only once it is outside.
			if (!rect().contains(mapFromGlobal(QCursor::pos()))) {
				_hovered = QPoint(-1, -1);
				updateCells();
			}
		}
	}
	return QCalendarWidget::eventFilter(object, e);
}

void Calendar::mouseMoveEvent(QMouseEvent *e) {
	hoverAt(e->localPos().toPoint());
	QCalendarWidget::mouseMoveEvent(e);
}

void Calendar::leaveEvent(QEvent *e) {
	_hovered = QPoint(-1, -1);
	updateCells();
	QCalendarWidget::leaveEvent(e);
}

void Calendar::paintEvent(QPaintEvent *e) {
	QCalendarWidget::paintEvent(e);
	const auto &st = st::calendar;
	const auto cw = width() / kGrid;
	const auto rh = height() / kGrid;
	auto p = QPainter(this);
	p.fillRect(QRect(0, 0, width(), rh), ColorOf(st.bg));
	p.setFont(HouseFont(st.weekdayFont));
	p.setPen(ColorOf(st.weekdayFg));
	for (auto i = 0; i != kGrid; ++i) {
		// Qt counts Monday as 1 and Sunday as 7. With Sunday first, column 0 gives (7 - 1 + 0) % 7
		// = 6, the seventh key, and column 1 wraps round to 0, the first.
		const auto day = (int(firstDayOfWeek()) - 1 + i) % kGrid;
		p.drawText(
			QRect(i * cw, 0, cw, rh),
			Qt::AlignCenter,
			Lang::details::Current(Lang::Keys::lng_weekday1_small + day));
	}
}

void Calendar::placeTable() {
	if (!_table) {
		return;
	}
	const auto rh = height() / kGrid;
	auto geometry = _table->geometry();
	// Only the top edge moves, down by the height of the band paintEvent() fills; otherwise the
	// table would cover the weekday names.
	geometry.setTop(rh);
	_table->setGeometry(geometry);
	_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
	_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void Calendar::resizeEvent(QResizeEvent *e) {
	QCalendarWidget::resizeEvent(e);
	placeTable();
}

void Calendar::paintCell(
		QPainter *painter,
		const QRect &rect,
		const QDate &date) const {
	if (!date.isValid()) {
		return;
	}
	const auto &st = st::calendar;
	const auto cell = cellAt(rect.topLeft());
	// `rect` is in the viewport's coordinates, where the first week is row 0, while the hovered
	// cell counts the weekday row as 0, hence the + 1. With cells of 40 by 40, a day at (40, 0) is
	// cell (1, 0) and matches a pointer at (50, 50), which hovers (1, 1).
	const auto hovered = (_hovered == QPoint(cell.x(), cell.y() + 1));
	const auto selected = (date == selectedDate());
	painter->save();
	painter->setRenderHint(QPainter::Antialiasing);
	painter->setPen(Qt::NoPen);
	if (selected || hovered) {
		// Selection outranks hover here, and below it also outranks the colour for days of a
		// neighbouring month.
		painter->setBrush(ColorOf(selected ? st.dayBgSelected : st.dayBgOver));
		painter->drawRoundedRect(rect, st.dayRadius, st.dayRadius);
	}
	painter->setFont(HouseFont(st.dayFont));
	painter->setPen(ColorOf(selected
		? st.dayFgSelected
		: (date.month() != monthShown())
		? st.dayFgOtherMonth
		: st.dayFg));
	painter->drawText(rect, Qt::AlignCenter, QString::number(date.day()));
	painter->restore();
}

CalendarWidget::CalendarWidget(QWidget *parent)
: QWidget(parent)
, _previousYear(this, st::calendar.prevYear)
, _previousMonth(this, st::calendar.prevMonth)
, _nextMonth(this, st::calendar.nextMonth)
, _nextYear(this, st::calendar.nextYear)
, _title(this, QString(), st::calendar.title)
, _calendar(this) {
	// Must be set before buildFrame() gets this widget, as the page container there copies its
	// size.
	setFixedSize(st::calendar.size);
	const auto layout = new QVBoxLayout(this);
	layout->setContentsMargins(0, 0, 0, 0);
	const auto row = new QHBoxLayout();
	row->setContentsMargins(px(5), 0, px(5), 0);
	row->addWidget(_previousYear.data());
	row->addWidget(_previousMonth.data());
	row->addStretch();
	row->addWidget(_title.data(), 0, Qt::AlignHCenter);
	row->addStretch();
	row->addWidget(_nextMonth.data());
	row->addWidget(_nextYear.data());
	layout->addLayout(row);
	layout->addWidget(_calendar.data());

	_previousYear->setClickHandler([=] { _calendar->showPreviousYear(); });
	_previousMonth->setClickHandler([=] { _calendar->showPreviousMonth(); });
	_nextMonth->setClickHandler([=] { _calendar->showNextMonth(); });
	_nextYear->setClickHandler([=] { _calendar->showNextYear(); });
	connect(
		_calendar.data(),
		&QCalendarWidget::currentPageChanged,
		this,
		[=](int year, int month) { updateNavigationLabels(year, month); });
	// The signal tells of later page changes only, so the title of the starting page is set by
	// hand.
	const auto selected = _calendar->selectedDate();
	updateNavigationLabels(selected.year(), selected.month());
}

void CalendarWidget::updateNavigationLabels(int year, int month) {
	const auto text = CalendarTitle(year, month);
	if (_title->text() != text) {
		_title->setText(text);
		_title->resizeWidget();
		_title->update();
	}
}

void CalendarWidget::showEvent(QShowEvent *e) {
	QWidget::showEvent(e);
	const auto selected = _calendar->selectedDate();
	updateNavigationLabels(selected.year(), selected.month());
}

void DatePickerListWidgetItemDelegate::paint(
		QPainter *painter,
		const QStyleOptionViewItem &option,
		const QModelIndex &index) const {
	auto copy = QStyleOptionViewItem(option);
	// This may replace the font, so the weight is set after it. The base paint() fills its own
	// copy once more, but changes the font only for an item that carries one, which the plain text
	// rows do not.
	initStyleOption(&copy, index);
	copy.font.setWeight((copy.state & QStyle::State_Selected)
		? kSelectedWeight
		: kNormalWeight);
	QStyledItemDelegate::paint(painter, copy, index);
}

// Keeps the address of `st`, not a copy, so the record must outlive the popup. The frame is left
// to the derived constructor, which owns the chooser; a virtual call from here would not reach
// that class.
PickerPopup::PickerPopup(
	DropDownController *controller,
	const style::TimePicker &st)
: DropDownWidget(controller)
, _st(&st)
, _field(controller) {
}

void PickerPopup::buildFrame(
		QWidget *chooser,
		const QString &linkText,
		int rightColumnLeft,
		QMargins bottomMargins,
		const QStringList &formats) {
	const auto picker = this;
	const auto &st = *_st;
	auto &result = _frame;
	const auto root = new QHBoxLayout(picker);
	root->setSpacing(0);
	root->setContentsMargins(st.margins);

	const auto left = new QVBoxLayout();
	left->setSpacing(px(6));
	left->setContentsMargins(st.margins);
	result.formatLabel = new Label(
		picker,
		tr::lng_qrcode_format(tr::now),
		st.formatTitle);
	result.formatLabel->setToolTip(result.formatLabel->text(), true);
	left->addWidget(result.formatLabel);

	const auto list = result.formatList = new QListWidget(picker);
	list->setStyleSheet(QString("QListWidget{background:transparent; "
		"font-size:%1px; font-family: '%7'; color:%2; padding-left:%3px; "
		"padding-right:%3px; padding-bottom:%3px;}QListWidget::item"
		"{height:40px; padding-left:12px; padding-right:12px; color:%2; "
		"border:none; border-radius:4px;}QListWidget::item:hover"
		"{background:%4; color:%2; font-size:%6px;}QListWidget::item:"
		"selected{background:%4; color:%5; font-size:%6px;}").arg(
			QString::number(HouseFont(st.formatFont).pixelSize()),
			ColorOf(st.formatFg).name(),
			QString::number(px(0)),
			ColorOf(st.formatBgOver).name(),
			ColorOf(st.formatFgSelected).name(),
			QString::number(HouseFont(st.formatFontSelected).pixelSize()),
			QString("PingFang SC")));
	list->setItemDelegate(new DatePickerListWidgetItemDelegate(list));
	list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
	list->verticalScrollBar()->setStyleSheet(QString("QScrollBar"
		"{background:transparent;width:%1px;height:auto;}QScrollBar::"
		"handle:vertical{background:#EBEBEB;}QScrollBar::add-page:"
		"vertical,QScrollBar::sub-page:vertical{background:none}"
		"QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical"
		"{height:0px;}").arg(px(4)));
	list->setFixedSize(st.formatListSize);
	left->addWidget(list);
	root->addLayout(left);

	const auto separator = new QLabel(picker);
	separator->setFixedSize(st.separatorSize);
	separator->setStyleSheet(QString("background-color: %1;").arg(
		ColorOf(st.separatorBg).name()));
	root->addWidget(separator);

	const auto right = new QVBoxLayout();
	right->setSpacing(0);
	right->setContentsMargins(rightColumnLeft, 0, 0, 0);
	const auto container = new QWidget(picker);
	// Both pages share the chooser's size, so switching to the notice does not move the row below.
	container->setFixedSize(chooser->size());
	result.stack = new QStackedLayout(container);
	result.stack->setContentsMargins(0, 0, 0, 0);
	chooser->setParent(container);
	// This is page 0 and the notice, added later, page 1; followCurrentTimeMode() picks them by
	// these numbers.
	result.stack->addWidget(chooser);
	const auto notice = new QWidget(container);
	const auto noticeLayout = new QVBoxLayout(notice);
	noticeLayout->setContentsMargins(0, 0, 0, 0);
	noticeLayout->setSpacing(px(4));
	noticeLayout->addStretch();
	result.currentTimeLabel = new Label(
		notice,
		tr::lng_msg_1_9_0_40(tr::now),
		st.currentTimeTitle);
	result.currentTimeNote = new Label(
		notice,
		tr::lng_msg_1_9_0_39(tr::now),
		st.currentTimeHint);
	// A sentence of several lines at this width: break between words.
	result.currentTimeNote->wrapFlags = Qt::TextWordWrap;
	result.currentTimeNote->resizeWidget();
	noticeLayout->addWidget(result.currentTimeLabel, 0, Qt::AlignHCenter);
	noticeLayout->addWidget(result.currentTimeNote, 0, Qt::AlignHCenter);
	noticeLayout->addStretch();
	result.stack->addWidget(notice);
	right->addWidget(container);

	const auto bottom = new QHBoxLayout();
	bottom->setContentsMargins(bottomMargins);
	result.link = new QPushButton(linkText, picker);
	result.link->setCursor(Qt::PointingHandCursor);
	result.link->setFlat(true);
	result.link->setStyleSheet(LinkStyleSheet(st));
	bottom->addWidget(result.link);
	bottom->addStretch();
	result.ok = new PushButton(tr::lng_ok(tr::now), picker, st.confirmButton);
	bottom->addWidget(result.ok);
	right->addLayout(bottom);
	root->addLayout(right);

	// A row's number is also its format index, so `formats` must follow the order of
	// currentDateString().
	list->addItems(formats);
	list->setCurrentRow(0);
	connect(result.link, &QPushButton::clicked, this, [=] {
		chooseNow();
	});
	result.ok->setClickHandler([=] {
		confirm(list->currentRow());
		close();
	});
}

void PickerPopup::showKept() {
	showValue();
	followCurrentTimeMode();
}

void PickerPopup::keepFormat(int index, const QString &text, bool notify) {
	_formatIndex = index;
	// An index without a row, such as the empty format, is still kept, and the row selected before
	// stays selected.
	if (index >= 0 && index < _frame.formatList->count()) {
		_frame.formatList->setCurrentRow(index);
	}
	writeField(text, notify);
}

void PickerPopup::showEvent(QShowEvent *e) {
	showKept();
	DropDownWidget::showEvent(e);
}

DropDownPosition PickerPopup::relativePosition() {
	const auto host = PopupHost::Current();
	const auto main = host ? host->mainWidget() : nullptr;
	if (!main || !_field) {
		return DropDownPosition();
	}
	const auto page = host->propertyPage();
	const auto field = _field->geometry();
	auto result = DropDownPosition();
	result.alignRight = 1;
	result.relativeTo = main;
	// The top margin starts from the field's last pixel row: y 40 and height 30 end at 69, and a
	// pageTop of 10 with a title bar of 48 make 127, plus px(6). On the right, a field at x 100
	// and 201 wide ends at 300, which leaves 100 on a page 400 wide.
	result.margins = QMargins(
		0,
		(field.y() + field.height() - 1)
			+ page.pageTop
			+ page.titleBarHeight
			+ px(6),
		page.pageWidth - (field.x() + field.width() - 1),
		0);
	return result;
}

void PickerPopup::followCurrentTimeMode() {
	if (_frame.stack) {
		_frame.stack->setCurrentIndex(_currentTimeMode ? 1 : 0);
	}
	if (_frame.link) {
		_frame.link->setVisible(!_currentTimeMode);
	}
}

void PickerPopup::setCurrentTimeEnabled(bool enabled) {
	if (_currentTimeMode == enabled) {
		return;
	}
	_currentTimeMode = enabled;
	followCurrentTimeMode();
}

void PickerPopup::writeField(const QString &text, bool notify) {
	if (!_field) {
		return;
	}
	const auto blocked = _field->signalsBlocked();
	_field->blockSignals(!notify);
	// An empty text leaves the field's old text in place instead of clearing it; a field without a
	// popup is not written either.
	if (!text.isEmpty() && _field->dropDownWidget()) {
		_field->setCurrentText(text);
		_field->refreshCurrentText();
	}
	_field->blockSignals(blocked);
}

int PickerPopup::showWidth() const {
	return _st->width;
}

int PickerPopup::showHeight() const {
	return _st->height;
}

DatePicker::DatePicker(
	DropDownController *controller,
	const style::TimePicker &st)
: PickerPopup(controller, st)
, _calendar(this)
, _date(WallToday()) {
	const auto today = WallToday();
	auto formats = QStringList();
	for (auto i = 0, count = FormatCount(); i != count; ++i) {
		// Each row shows today's date in its own format, as a sample.
		formats.push_back(currentDateString(today, i));
	}
	buildFrame(
		_calendar.data(),
		tr::lng_rightbar_date_today_button(tr::now),
		px(12),
		QMargins(px(22), 0, px(20), 0),
		formats);
	// Comes last, as it needs the list and the pages that buildFrame() makes.
	showKept();
}

void DatePicker::chooseNow() {
	// Moves only the calendar's selection; `_date` and the field wait for OK.
	_calendar->calendar()->setSelectedDate(WallToday());
}

void DatePicker::confirm(int index) {
	// In the current-time mode the notice hides the calendar, so its selection is ignored and the
	// day is read at the moment of OK.
	const auto date = currentTimeMode()
		? WallToday()
		: _calendar->calendar()->selectedDate();
	setCurrentDate(date, index, true);
	// Emitted last, so that slots find `_date` and the format index already updated.
	Q_EMIT dateConfirmed(_date, formatIndex());
}

void DatePicker::showValue() {
	setCurrentDate(_date, formatIndex(), false);
}

DatePicker::~DatePicker() = default;

QString DatePicker::currentDateString(const QDate &date, int index) {
	if (!date.isValid()) {
		return QString();
	}
	const auto chinese = IsChineseInterface();
	// Only the current language's own empty index counts: in Chinese, 10 is merely out of range
	// and falls back to row 0 below.
	if (index == (chinese ? kChineseEmptyFormat : kOtherEmptyFormat)) {
		return QString();
	}
	const auto count = chinese ? 5 : 10;
	const auto row = (index >= 0 && index < count) ? index : 0;
	return chinese ? ChineseDate(date, row) : OtherDate(date, row);
}

void DatePicker::setCurrentDate(const QDate &date, int index, bool notify) {
	_date = date;
	// An invalid date is kept as well, but the calendar holds its old selection and the empty text
	// leaves the field unchanged.
	if (date.isValid()) {
		_calendar->calendar()->setSelectedDate(date);
	}
	keepFormat(index, currentDateString(date, index), notify);
}

} // namespace Ui
