/*
 * Tests the date and time pickers that drop down from a field: their formats, signals, confirm
 * buttons, placement and painting. The fixture fixes the wall clock, shows an 800 by 600 window
 * and puts one field in it; a test then creates a picker for that field, attaches it with
 * setDropDownWidget() and opens it by clicking the field. Choices made in the picker come back as
 * the field's text and as signals, which spies count. The fake host supplies the language and the
 * page position, so tests set it before creating the picker that depends on it.
 */
#include "ui/widgets/date_picker.h"
#include "ui/widgets/time_picker.h"

#include "crl/crl_time.h"
#include "lang/lang_keys.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/label.h"
#include "support/popup_host_for_tests.h"
#include "support/show_window.h"
#include "support/style_guard.h"
#include "support/test_clock.h"
#include "support/test_artifacts.h"

#include <QtCore/QDateTime>
#include <QtCore/QPointer>
#include <QtGui/QCursor>
#include <QtGui/QPaintEngine>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QTableView>

#include <gtest/gtest.h>

namespace {

// Thursday 5 March 2026, 14:07:09 local time, by the wall clock.
const auto kDate = QDate(2026, 3, 5);
// The hour is above 12 and the minute and second are below 10, so 24-hour output and zero padding
// both show in the expected strings.
const auto kTime = QTime(14, 7, 9);

// Sets the test clock to kDate and kTime on construction, so whatever reads that clock sees the
// same "today" and "now" as long as the object lives.
class FixedDate final {
public:
	FixedDate() {
		_clock.setWall(QDateTime(kDate, kTime));
	}

private:
	Tests::TestClock _clock;

};

// The lines of text a widget paints, in order.
class PaintedLines final : public QPaintDevice {
public:
	explicit PaintedLines(QSize size) : _size(size) {
	}

	// Renders the widget into a device that draws nothing and only records text. Without the
	// DrawWindowBackground flag the widget's window background is left out, while its children are
	// still painted.
	[[nodiscard]] static QStringList Of(QWidget *widget) {
		auto device = PaintedLines(widget->size());
		widget->render(&device, QPoint(), QRegion(), QWidget::DrawChildren);
		return device._engine.lines;
	}

	QPaintEngine *paintEngine() const override {
		return &_engine;
	}

protected:
	// QPainter asks the device for its size and resolution before laying out text. 96 dpi and a
	// pixel ratio of 1 keep the coordinates equal to the widget's own.
	int metric(PaintDeviceMetric metric) const override {
		switch (metric) {
		case PdmWidth: return _size.width();
		case PdmHeight: return _size.height();
		case PdmDepth: return 32;
		case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY:
			return 96;
		case PdmDevicePixelRatio: return 1;
		case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
		default: return QPaintDevice::metric(metric);
		}
	}

private:
	class Engine final : public QPaintEngine {
	public:
		QStringList lines;

		// QPainter stays inactive if begin() returns false, and then no text would reach
		// drawTextItem().
		bool begin(QPaintDevice *) override {
			return true;
		}
		bool end() override {
			return true;
		}
		void updateState(const QPaintEngineState &) override {
		}
		void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {
		}
		// Qt hands over the text in pieces that were already laid out, so a wrapped paragraph
		// arrives line by line.
		void drawTextItem(const QPointF &, const QTextItem &item) override {
			lines.push_back(item.text());
		}
		Type type() const override {
			return User;
		}
	};

	QSize _size;
	// Mutable because paintEngine() is const in QPaintDevice yet has to return a non-const
	// pointer.
	mutable Engine _engine;

};

class PickerTest : public ::testing::Test {
protected:
	void SetUp() override {
		// A fatal failure here makes gtest skip the test body, so no test runs with a null _field.
		ASSERT_TRUE(Tests::ShowActive(_window, QRect(0, 0, 800, 600)));
		_field = std::make_unique<Ui::DropDownController>(&_window, true, false);
		_field->move(20, 20);
		_field->show();
	}

	// Clicks inside the field as a user would, then lets the events posted by the opening run
	// before the caller looks at the picker.
	void open() {
		QTest::mouseClick(_field.get(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 10));
		QApplication::processEvents();
	}

	// Members are built in this order and destroyed in reverse. The style and the clock are ready
	// before any widget exists, and _field goes before the window it was created in; the other way
	// round, a parent window would already have deleted it.
	Tests::StyleGuard _style;
	FixedDate _date;
	Tests::PopupHostForTests _host;
	QWidget _window;
	std::unique_ptr<Ui::DropDownController> _field;

};

TEST_F(PickerTest, DateFormatsByLanguage) {
	struct Case {
		int index = 0;
		const char *chinese;
		const char *other;
	};
	// Chinese has formats 0 to 4 and the other language 0 to 9. Each has one index that yields an
	// empty string: 10005 for Chinese, 10 for the other. The remaining indexes tried fall back to
	// format 0, so 10 in Chinese gives "2026,03,05,Thursday" and -1 gives the first format in
	// both.
	const Case cases[] = {
		{ 0, "2026,03,05,Thursday", "Thursday,March 05,2026" },
		{ 1, "2026,03,05", "Thursday,05 March,2026" },
		{ 2, "2026/03/05", "March 05,2026" },
		{ 3, "26/03/05", "05 March,2026" },
		{ 4, "2026-03-05", "03/05/2026" },
		{ 5, "2026,03,05,Thursday", "05/03/2026" },
		{ 6, "2026,03,05,Thursday", "03/05/26" },
		{ 7, "2026,03,05,Thursday", "26/03/05" },
		{ 8, "2026,03,05,Thursday", "2026/03/05" },
		{ 9, "2026,03,05,Thursday", "2026-03-05" },
		{ 10, "2026,03,05,Thursday", "" },
		{ 10005, "", "Thursday,March 05,2026" },
		{ -1, "2026,03,05,Thursday", "Thursday,March 05,2026" },
	};
	for (const auto chinese : { true, false }) {
		_host.chinese = chinese;
		for (const auto &test : cases) {
			SCOPED_TRACE(QString("%1 %2").arg(chinese).arg(test.index).toStdString());
			EXPECT_EQ(
				Ui::DatePicker::currentDateString(kDate, test.index),
				QString::fromUtf8(chinese ? test.chinese : test.other));
		}
		// An invalid date gives an empty string even for a valid format.
		EXPECT_EQ(Ui::DatePicker::currentDateString(QDate(), 0), QString());
		auto picker = Ui::DatePicker(_field.get());
		// The list offers only the formats that print something, so the index with the empty
		// string has no row.
		EXPECT_EQ(picker.formatList()->count(), chinese ? 5 : 10);
		EXPECT_EQ(
			picker.formatList()->item(1)->text(),
			Ui::DatePicker::currentDateString(kDate, 1));
		EXPECT_EQ(picker.date(), kDate);
	}
}

TEST_F(PickerTest, SetCurrentDateNotifiesOnlyWhenAsked) {
	const auto picker = new Ui::DatePicker(_field.get());
	_field->setDropDownWidget(picker);
	auto changed = QSignalSpy(_field.get(), &Ui::DropDownController::currentTextChanged);

	// With false the field's text changes but currentTextChanged stays silent; the next call, with
	// true, emits it once.
	picker->setCurrentDate(QDate(2025, 12, 24), 9, false);
	EXPECT_EQ(_field->textField()->text(), "2025-12-24");
	EXPECT_EQ(changed.count(), 0);
	EXPECT_EQ(picker->formatList()->currentRow(), 9);

	picker->setCurrentDate(QDate(2025, 12, 25), 9, true);
	EXPECT_EQ(_field->textField()->text(), "2025-12-25");
	ASSERT_EQ(changed.count(), 1);
	EXPECT_EQ(changed[0][0], "2025-12-25");
	// The silent update must not leave the field's signals blocked.
	EXPECT_FALSE(_field->signalsBlocked());

	// The empty format leaves the field; a bad index keeps the row.
	picker->setCurrentDate(QDate(2025, 12, 26), 10, true);
	EXPECT_EQ(_field->textField()->text(), "2025-12-25");
	// Index 42 has no row, so row 9 stays current, while the text falls back to format 0. The
	// count reaches 2: one for the 25th and one here, none for the empty format.
	picker->setCurrentDate(QDate(2025, 12, 26), 42, true);
	EXPECT_EQ(picker->formatList()->currentRow(), 9);
	EXPECT_EQ(_field->textField()->text(), "Friday,December 26,2025");
	EXPECT_EQ(changed.count(), 2);
	// An invalid date leaves the text as it was.
	picker->setCurrentDate(QDate(), 0, true);
	EXPECT_EQ(_field->textField()->text(), "Friday,December 26,2025");
}

TEST_F(PickerTest, OkConfirmsTheChosenOrTodaysDate) {
	const auto picker = new Ui::DatePicker(_field.get());
	_field->setDropDownWidget(picker);
	auto confirmed = QSignalSpy(picker, &Ui::DatePicker::dateConfirmed);
	open();
	ASSERT_TRUE(picker->isVisible());
	// Row 4 is month/day/year outside Chinese, so 1 July must read "07/01/2026"; the confirmed
	// signal carries both the date and that row.
	picker->formatList()->setCurrentRow(4);
	picker->calendarWidget()->calendar()->setSelectedDate(QDate(2026, 7, 1));
	QTest::mouseClick(picker->okButton(), Qt::LeftButton);
	ASSERT_EQ(confirmed.count(), 1);
	EXPECT_EQ(confirmed[0][0].toDate(), QDate(2026, 7, 1));
	EXPECT_EQ(confirmed[0][1], 4);
	EXPECT_EQ(_field->textField()->text(), "07/01/2026");
	EXPECT_FALSE(picker->isVisible());

	// Current-time mode: the notice page, no Today, today confirmed.
	picker->setCurrentTimeEnabled(true);
	open();
	EXPECT_EQ(picker->stack()->currentIndex(), 1);
	EXPECT_TRUE(picker->todayButton()->isHidden());
	// This selection must be ignored: in current-time mode OK takes the date from the clock. The
	// format row is still 4, hence "03/05/2026".
	picker->calendarWidget()->calendar()->setSelectedDate(QDate(2020, 1, 1));
	QTest::mouseClick(picker->okButton(), Qt::LeftButton);
	ASSERT_EQ(confirmed.count(), 2);
	EXPECT_EQ(confirmed[1][0].toDate(), kDate);
	EXPECT_EQ(_field->textField()->text(), "03/05/2026");
	picker->setCurrentTimeEnabled(false);
	EXPECT_EQ(picker->stack()->currentIndex(), 0);
	EXPECT_FALSE(picker->todayButton()->isHidden());

	// Today selects today in the calendar.
	picker->calendarWidget()->calendar()->setSelectedDate(QDate(2020, 1, 1));
	picker->todayButton()->click();
	EXPECT_EQ(picker->calendarWidget()->calendar()->selectedDate(), kDate);
}

TEST_F(PickerTest, CalendarStartsOnSundayAndDimsOtherMonths) {
	const auto &st = st::calendar;
	auto widget = Ui::CalendarWidget(&_window);
	widget.show();
	const auto calendar = widget.calendar();
	calendar->setSelectedDate(kDate);
	EXPECT_EQ(calendar->firstDayOfWeek(), Qt::Sunday);
	EXPECT_EQ(widget.title()->text(), "March  2026");
	// The title follows the shown page, not the selected date: a month forward, then a year back.
	QTest::mouseClick(widget.nextMonth(), Qt::LeftButton);
	EXPECT_EQ(widget.title()->text(), "April  2026");
	QTest::mouseClick(widget.previousYear(), Qt::LeftButton);
	EXPECT_EQ(widget.title()->text(), "April  2025");
	calendar->setSelectedDate(kDate);
	// The selection alone may not turn the page back if kDate is still the selected date, so the
	// page is set explicitly.
	calendar->setCurrentPage(2026, 3);
	QApplication::processEvents();

	_host.chinese = true;
	EXPECT_EQ(Ui::CalendarTitle(2026, 3), "2026YearMarch");
	_host.chinese = false;

	// The first day row holds February's days only.
	const auto shot = Tests::CheckWidgetShot(widget, "calendar", st.size);
	const auto origin = calendar->mapTo(&widget, QPoint());
	// Seven equal rows: the weekday header and six weeks.
	const auto rh = calendar->height() / 7;
	// Antialiasing blends text with its background, so a pixel matches when each channel differs
	// by less than 20.
	const auto near = [](QColor a, QColor b) {
		return std::abs(a.red() - b.red()) < 20
			&& std::abs(a.green() - b.green()) < 20
			&& std::abs(a.blue() - b.blue()) < 20;
	};
	auto other = 0;
	auto normal = 0;
	// Scans the row below the header, 2 px in from its edges to keep clear of the neighbouring
	// rows. 1 March 2026 is a Sunday, so this row shows 22 to 28 February, and no pixel may have
	// the colour of a normal day.
	for (auto y = origin.y() + rh + 2; y < origin.y() + 2 * rh - 2; ++y) {
		for (auto x = origin.x(); x < origin.x() + calendar->width(); ++x) {
			const auto color = QColor(shot.pixel(x, y));
			other += near(color, st.dayFgOtherMonth->color) ? 1 : 0;
			normal += near(color, st.dayFg->color) ? 1 : 0;
		}
	}
	EXPECT_GT(other, 20);
	EXPECT_EQ(normal, 0);

	// Hovering a day marks its cell; leaving the calendar clears it.
	const auto table = calendar->tableView();
	ASSERT_NE(table, nullptr);
	const auto cw = calendar->width() / 7;
	// The centre of column 2, row 3, counted from zero with the header as row 0.
	const auto point = QPoint(2 * cw + cw / 2, 3 * rh + rh / 2);
	auto move = QMouseEvent(
		QEvent::MouseMove,
		table->viewport()->mapFrom(calendar, point),
		calendar->mapToGlobal(point),
		Qt::NoButton,
		Qt::NoButton,
		Qt::NoModifier);
	// The move goes to the table's viewport, where Qt delivers mouse moves over the cells, while
	// the leave goes to the calendar itself. Sending both directly keeps the real cursor out of
	// the test.
	QApplication::sendEvent(table->viewport(), &move);
	EXPECT_EQ(calendar->hoveredCell(), QPoint(2, 3));
	auto leave = QEvent(QEvent::Leave);
	QApplication::sendEvent(calendar, &leave);
	EXPECT_EQ(calendar->hoveredCell(), QPoint(-1, -1));

	// The header reads the weekday letters from Sunday.
	EXPECT_EQ(calendar->cellAt(QPoint(1, 1)), QPoint(0, 0));
	// A point outside the grid gives (-1, -1), the same value that means no hovered cell.
	EXPECT_EQ(calendar->cellAt(QPoint(-5, 1)), QPoint(-1, -1));
}

TEST(PickerDeathTest, MonthOutsideTheYearFails) {
	// This test has no fixture, so the style guard is made inside the statement that gtest runs in
	// the child process.
	const auto title = [] {
		auto style = Tests::StyleGuard();
		[[maybe_unused]] const auto text = Ui::CalendarTitle(2026, 13);
	};
	// 13 is the first month past the range. The process must die by SIGSEGV after printing the
	// failed condition and the file name, which the pattern looks for in stderr.
	EXPECT_EXIT(
		title(),
		::testing::KilledBySignal(SIGSEGV),
		"\"month >= 1 && month <= 12\" date_picker\\.cpp");
}

TEST_F(PickerTest, TimeSelectorKeepsValuesInTheBand) {
	auto selector = Ui::TimeWidget(&_window);
	selector.show();
	QApplication::processEvents();
	const auto hours = selector.hourList();
	const auto minutes = selector.minuteList();
	// Each column has three padding rows at both ends, so that the first and last values can reach
	// the band: 24 + 6 = 30 hours, 60 + 6 = 66 minutes or seconds. A value therefore sits in row
	// value + 3.
	EXPECT_EQ(hours->count(), 30);
	EXPECT_EQ(minutes->count(), 66);
	EXPECT_EQ(selector.secondList()->count(), 66);
	EXPECT_EQ(hours->item(0)->flags(), Qt::NoItemFlags);
	EXPECT_EQ(hours->item(3)->text(), "00");
	EXPECT_EQ(hours->item(26)->text(), "23");

	// A shown column goes straight to the new row: a row set on the way,
	// while the view still delivers the change, frees the index it reads.
	auto rows = std::vector<int>();
	QObject::connect(hours, &QListWidget::currentRowChanged, [&](int row) {
		rows.push_back(row);
	});
	// Jumps from end to end and then to the middle. Exactly one row change is allowed for each,
	// for example only row 26 for hour 23.
	for (const auto hour : { 23, 0, 23, 9 }) {
		rows.clear();
		selector.setTime(QTime(hour, 30, 45));
		EXPECT_EQ(rows, std::vector<int>{ hour + 3 }) << hour;
	}
	EXPECT_EQ(selector.selectTime(), QTime(9, 30, 45));
	// The scroll position equals the value: at 9 the band holds row 12, which is hour 9.
	EXPECT_EQ(hours->verticalScrollBar()->value(), 9);

	for (const auto list : { hours, minutes }) {
		const auto bar = list->verticalScrollBar();
		bar->setValue(bar->maximum());
		const auto last = (list == hours) ? "23" : "59";
		ASSERT_NE(list->currentItem(), nullptr);
		EXPECT_EQ(list->currentItem()->text(), last);
		// The last value lies just before the three padding rows: row 26 of 30 for 23, row 62 of
		// 66 for 59.
		EXPECT_EQ(list->currentRow(), list->count() - 4);
		// The value in the band row is the current one.
		const auto band = QPoint(
			list->geometry().center().x(),
			selector.band()->geometry().center().y());
		const auto item = list->itemAt(list->viewport()->mapFrom(&selector, band));
		ASSERT_NE(item, nullptr);
		EXPECT_EQ(item->text(), last);
	}

	// Clicking the first value scrolls it into the band.
	const auto first = hours->visualItemRect(hours->item(3));
	// At 3 the "00" row is still visible but above the band, which now holds "03", so the click
	// has to scroll.
	hours->verticalScrollBar()->setValue(3);
	const auto visible = hours->visualItemRect(hours->item(3));
	ASSERT_TRUE(hours->viewport()->rect().contains(visible.center())) << first.y();
	QTest::mouseClick(hours->viewport(), Qt::LeftButton, Qt::NoModifier, visible.center());
	EXPECT_EQ(hours->verticalScrollBar()->value(), 0);
	EXPECT_EQ(hours->currentItem()->text(), "00");
	// A padding row never becomes current.
	for (auto v = 0; v <= hours->verticalScrollBar()->maximum(); ++v) {
		hours->verticalScrollBar()->setValue(v);
		EXPECT_NE(hours->currentItem()->flags(), Qt::NoItemFlags);
	}
}

TEST_F(PickerTest, TimePickerFormatsAndConfirms) {
	struct Case {
		int index = 0;
		const char *expected;
	};
	// Formats 0 to 2 print, 3 is the empty one, and an index past it such as 7 falls back to
	// format 0.
	const Case cases[] = {
		{ 0, "14:07:09" },
		{ 1, "14:07" },
		{ 2, "07:09" },
		{ 3, "" },
		{ 7, "14:07:09" },
	};
	for (const auto &test : cases) {
		EXPECT_EQ(Ui::TimePicker::currentTimeString(kTime, test.index), test.expected);
	}

	const auto picker = new Ui::TimePicker(_field.get());
	_field->setDropDownWidget(picker);
	EXPECT_EQ(picker->formatList()->count(), 3);
	EXPECT_EQ(picker->formatList()->item(1)->text(), "h24:mm");
	EXPECT_EQ(picker->time(), kTime);
	auto changed = QSignalSpy(_field.get(), &Ui::DropDownController::currentTextChanged);
	picker->setCurrentTime(QTime(8, 5, 0), 1, false);
	EXPECT_EQ(_field->textField()->text(), "08:05");
	EXPECT_EQ(changed.count(), 0);
	// Although notification is asked for, the empty format leaves the text alone, so there is no
	// change to report.
	picker->setCurrentTime(QTime(8, 6, 0), 3, true);
	EXPECT_EQ(_field->textField()->text(), "08:05");
	EXPECT_EQ(changed.count(), 0);

	auto confirmed = QSignalSpy(picker, &Ui::TimePicker::timeConfirmed);
	open();
	ASSERT_TRUE(picker->isVisible());
	picker->selector()->setTime(QTime(23, 59, 1));
	picker->formatList()->setCurrentRow(0);
	QTest::mouseClick(picker->okButton(), Qt::LeftButton);
	ASSERT_EQ(confirmed.count(), 1);
	EXPECT_EQ(confirmed[0][0].toTime(), QTime(23, 59, 1));
	EXPECT_EQ(confirmed[0][1], 0);
	EXPECT_EQ(_field->textField()->text(), "23:59:01");
	// Only OK has changed the text with a signal so far: once, from "08:05" to "23:59:01".
	EXPECT_EQ(changed.count(), 1);
	EXPECT_FALSE(picker->isVisible());

	picker->setCurrentTimeEnabled(true);
	open();
	EXPECT_EQ(picker->stack()->currentIndex(), 1);
	EXPECT_TRUE(picker->nowButton()->isHidden());
	QTest::mouseClick(picker->okButton(), Qt::LeftButton);
	ASSERT_EQ(confirmed.count(), 2);
	// The selector was last set to 23:59:01, but current-time mode confirms the clock's time.
	EXPECT_EQ(confirmed[1][0].toTime(), kTime);
}

// The current-time notice is a sentence of several lines: each line ends
// at a word.
TEST_F(PickerTest, CurrentTimeNoticeBreaksBetweenWords) {
	const auto picker = new Ui::TimePicker(_field.get());
	_field->setDropDownWidget(picker);
	picker->setCurrentTimeEnabled(true);
	open();
	ASSERT_TRUE(picker->isVisible());
	const auto text = tr::lng_msg_1_9_0_39(tr::now);
	auto note = static_cast<Ui::Label*>(nullptr);
	// The notice is found by its text, since the picker may hold other labels.
	for (const auto label : picker->findChildren<Ui::Label*>()) {
		if (label->text() == text) {
			note = label;
		}
	}
	ASSERT_NE(note, nullptr);
	const auto lines = PaintedLines::Of(note);
	ASSERT_GT(lines.size(), 1) << "the notice fits one line: it tests nothing";
	// Each line must be a piece of the notice as written, so a hyphen or an ellipsis added at a
	// break fails here.
	for (const auto &line : lines) {
		EXPECT_TRUE(text.contains(line.trimmed()));
	}
	// Joining with spaces exposes a break inside a word: "cur" and "rent" would give "cur rent",
	// which differs from the notice, though each piece passes the check above.
	EXPECT_EQ(lines.join(' ').simplified(), text.simplified())
		<< lines.join('|').toStdString();
}

TEST_F(PickerTest, PanelsOpenInTheMainWidgetUnderTheField) {
	auto main = QWidget(&_window);
	main.setGeometry(0, 0, 800, 600);
	main.show();
	auto page = QWidget(&main);
	page.setGeometry(500, 80, 300, 500);
	page.show();
	auto field = Ui::DropDownController(&page, true, false);
	field.setGeometry(40, 60, 200, 32);
	field.show();
	_host.main = &main;
	// Matches the page's geometry: top 80 and width 300. The third number is added to the top
	// margin below.
	_host.page = { 80, 300, 48 };
	for (const auto time : { false, true }) {
		SCOPED_TRACE(time);
		const auto picker = time
			? static_cast<Ui::DropDownWidget*>(new Ui::TimePicker(&field))
			: static_cast<Ui::DropDownWidget*>(new Ui::DatePicker(&field));
		const auto position = picker->relativePosition();
		EXPECT_EQ(position.alignRight, 1);
		EXPECT_EQ(position.relativeTo, &main);
		// The margins are measured in the main widget. For a field 32 high the top is 91 + 80 + 48
		// = 219 plus the scaled 6, and the right is 300 - 239 = 61. The -1 terms are there because
		// QRect's right() and bottom() are inclusive.
		EXPECT_EQ(position.margins, QMargins(
			0,
			(60 + field.height() - 1) + 80 + 48 + style::ConvertScale(6),
			300 - (40 + 200 - 1),
			0));
		field.setDropDownWidget(picker);
		QTest::mouseClick(&field, Qt::LeftButton, Qt::NoModifier, QPoint(30, 10));
		EXPECT_EQ(picker->parentWidget(), &main);
		// With a right margin of 61 the panel ends at 800 - 61 = 739.
		EXPECT_EQ(picker->geometry().right() + 1, 800 - position.margins.right());
		EXPECT_EQ(picker->y(), position.margins.top());
		EXPECT_EQ(picker->width(), picker->showWidth());
		QTest::mouseClick(&field, Qt::LeftButton, Qt::NoModifier, QPoint(30, 10));
		// Opening moved the picker into the main widget, so it is deleted here to keep the two
		// passes apart.
		delete picker;
	}
}

TEST_F(PickerTest, ShowsOpenInBothLanguages) {
	for (const auto chinese : { false, true }) {
		// Set before the pickers are created, because the format list is filled for the current
		// language: row 1 is "2026,03,05" in Chinese and "Thursday,05 March,2026" otherwise.
		_host.chinese = chinese;
		const auto suffix = chinese ? "_chinese" : "_english";
		const auto date = new Ui::DatePicker(_field.get());
		_field->setDropDownWidget(date);
		// Makes row 1 current, so the shot can look for it in the selected colour.
		date->setCurrentDate(kDate, 1, false);
		open();
		ASSERT_TRUE(date->isVisible());
		QApplication::processEvents();
		Tests::CheckWidgetShot(*date, QString("date_picker%1").arg(suffix), date->size(), {
			{ date->formatList()->item(1)->text(), chinese ? "2026,03,05" : "Thursday,05 March,2026", st::datePicker.formatFgSelected->color, QRect() },
			{ date->okButton()->text(), "OK", st::datePicker.confirmButton.textFg->color, QRect() } });
		// Closed before the time picker takes its place on the same field.
		date->close();

		const auto time = new Ui::TimePicker(_field.get());
		_field->setDropDownWidget(time);
		open();
		ASSERT_TRUE(time->isVisible());
		QApplication::processEvents();
		Tests::CheckWidgetShot(*time, QString("time_picker%1").arg(suffix), time->size(), {
			{ time->formatList()->item(0)->text(), "h24:mm:ss", st::timePicker.formatFgSelected->color, QRect() } });
		time->close();
	}
}

} // namespace
