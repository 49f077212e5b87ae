#include "ui/widgets/scroll_area.h"

#include "ui/widgets/flow_layout.h"

#include "crl/crl_time.h"
#include "rpl/rpl.h"
#include "ui/effects/animations.h"
#include "support/style_guard.h"
#include "support/send_mouse.h"
#include "support/test_artifacts.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QPointer>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QTouchDevice>
#include <QtGui/QWheelEvent>
#include <QtTest/QTest>
#include <QtTest/qtestspontaneevent.h>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using Ui::ScrollArea;
using Ui::ScrollBar;
using Tests::SendMouse;

crl::time Now = 0;

crl::time TestClock() {
	return Now;
}

// The inner widget: numbered rows, and a log of the input it got.
class Page final : public QWidget {
public:
	Page(QWidget *parent, QSize size) : QWidget(parent) {
		resize(size);
		setMouseTracking(true);
	}

	std::vector<QString> log;
	int paints = 0;

protected:
	void paintEvent(QPaintEvent *e) override {
		++paints;
		auto p = QPainter(this);
		constexpr auto kRow = 40;
		const auto clip = e->rect();
		for (auto row = clip.top() / kRow; row * kRow <= clip.bottom(); ++row) {
			const auto rect = QRect(0, row * kRow, width(), kRow);
			p.fillRect(rect, (row % 2) ? QColor(0xE8, 0xF6, 0xF6) : Qt::white);
			p.setPen(QColor(0x1F, 0x21, 0x24));
			p.drawText(rect.adjusted(12, 0, 0, 0), Qt::AlignVCenter, QString("Row %1").arg(row));
		}
	}
	void mouseMoveEvent(QMouseEvent *e) override {
		record("move", e);
	}
	void mousePressEvent(QMouseEvent *e) override {
		record("press", e);
	}
	void mouseReleaseEvent(QMouseEvent *e) override {
		record("release", e);
	}
	void contextMenuEvent(QContextMenuEvent *e) override {
		log.push_back(QString("menu %1,%2").arg(e->pos().x()).arg(e->pos().y()));
	}
	void keyPressEvent(QKeyEvent *e) override {
		log.push_back(QString("key %1").arg(e->key()));
	}

private:
	void record(const char *what, QMouseEvent *e) {
		const auto button = (e->button() == Qt::LeftButton)
			? " left"
			: (e->button() == Qt::RightButton)
			? " right"
			: "";
		log.push_back(QString("%1%2 %3,%4")
			.arg(what)
			.arg(button)
			.arg(e->pos().x())
			.arg(e->pos().y()));
	}

};

// The dialog module's record, which that module does not have yet.
[[nodiscard]] style::ScrollArea DialogScroll() {
	auto result = st::defaultScrollArea;
	result.width = 14;
	result.sideInset = 5;
	result.startInset = 6;
	result.endInset = 6;
	result.hideDelay = 0;
	return result;
}

struct Bars {
	ScrollBar *horizontal = nullptr;
	ScrollBar *vertical = nullptr;
};

// The area's own parts, in the order it makes them.
template <typename Part>
[[nodiscard]] std::vector<Part*> Parts(ScrollArea *area) {
	auto result = std::vector<Part*>();
	for (const auto child : area->children()) {
		if (const auto part = dynamic_cast<Part*>(child)) {
			result.push_back(part);
		}
	}
	return result;
}

[[nodiscard]] Bars FindBars(ScrollArea *area) {
	const auto bars = Parts<ScrollBar>(area);
	return (bars.size() == 2) ? Bars{ bars[0], bars[1] } : Bars();
}

// What a user sees of a vertical thumb: its rows at the middle column,
// where the rounded corners do not reach, and the alpha at its middle.
struct Thumb {
	int top = -1;
	int length = 0;
	int alpha = 0;
};

[[nodiscard]] Thumb SeeThumb(QWidget *bar) {
	if (!bar || bar->isHidden()) {
		return {};
	}
	// A grabbed child is filled with its window colour first: without it
	// the picture is the bar alone.
	auto palette = bar->palette();
	palette.setColor(QPalette::Window, Qt::transparent);
	bar->setPalette(palette);
	const auto image = bar->grab().toImage().convertToFormat(
		QImage::Format_ARGB32);
	const auto x = image.width() / 2;
	auto alphas = std::vector<int>();
	for (auto y = 0; y != image.height(); ++y) {
		alphas.push_back(qAlpha(image.pixel(x, y)));
	}
	if (alphas.empty()) {
		return {};
	}
	// The track runs the whole length; the thumb over it is what is
	// clearly darker.
	const auto track = *std::min_element(alphas.begin(), alphas.end());
	const auto peak = *std::max_element(alphas.begin(), alphas.end());
	auto result = Thumb{ -1, 0, peak };
	if (peak <= track + 10) {
		return result;
	}
	for (auto y = 0; y != int(alphas.size()); ++y) {
		if (alphas[y] > track + 10) {
			result.top = (result.top < 0) ? y : result.top;
			++result.length;
		}
	}
	result.alpha = alphas[result.top + result.length / 2];
	return result;
}

struct PaintCounter final : QObject {
	bool eventFilter(QObject * /*watched*/, QEvent *e) override {
		count += (e->type() == QEvent::Paint) ? 1 : 0;
		return false;
	}
	int count = 0;
};

void SendPlain(QWidget *widget, QEvent::Type type) {
	auto event = QEvent(type);
	QApplication::sendEvent(widget, &event);
}

[[nodiscard]] QTouchDevice *TouchScreen() {
	static const auto result = QTest::createTouchDevice();
	return result;
}

class ScrollAreaTest : public ::testing::Test {
protected:
	void SetUp() override {
		Now = 1000;
		crl::details::set_test_clock(&TestClock);
		_window.setGeometry(100, 100, 420, 820);
	}
	void TearDown() override {
		crl::details::set_test_clock(nullptr);
	}

	ScrollArea *make(
			const style::ScrollArea &st,
			QSize page,
			QSize size = QSize(400, 800)) {
		const auto area = new ScrollArea(&_window, st);
		area->setGeometry(QRect(QPoint(10, 10), size));
		_page = area->setOwnedWidget(object_ptr<Page>(area, page));
		area->show();
		_window.show();
		EXPECT_TRUE(QTest::qWaitForWindowExposed(&_window));
		// A button held would ride along with every click a tap makes.
		EXPECT_EQ(QGuiApplication::mouseButtons(), Qt::NoButton);
		return area;
	}

	// Moves the clock and lets the frames that follow run until `done`.
	template <typename Done>
	[[nodiscard]] bool frameUntil(crl::time ms, Done done) {
		Now += ms;
		return QTest::qWaitFor(done, 3000);
	}

	Tests::StyleGuard _style;
	Ui::Animations::Manager _animations;
	const style::ScrollArea _dialog = DialogScroll();
	QWidget _window;
	Page *_page = nullptr;

};

TEST_F(ScrollAreaTest, ThumbFollowsTheContentInExactIntegers) {
	struct Case {
		const char *name;
		int areaHeight = 0;
		int pageHeight = 0;
		int scrollTo = 0;
		int top = -1; // -1: no bar
		int length = 0;
	};
	// The bar is the area's height less 6 + 6; the thumb its share of it.
	const auto cases = std::vector<Case>{
		{ "content fits", 800, 800, 0, -1, 0 },
		{ "twice the area, top", 800, 1600, 0, 0, 394 },
		{ "twice the area, end", 800, 1600, 800, 394, 394 },
		{ "16,000,000 px, middle", 800, 16000000, 7999600, 384, 20 },
		{ "16,000,000 px, end", 800, 16000000, 15999200, 768, 20 },
		{ "track shorter than the minimum", 30, 1000, 0, -1, 0 },
		{ "bar shorter than its insets", 10, 1000, 0, -1, 0 },
	};
	for (const auto &test : cases) {
		SCOPED_TRACE(test.name);
		const auto area = make(
			_dialog,
			QSize(400, test.pageHeight),
			QSize(400, test.areaHeight));
		const auto bars = FindBars(area);
		ASSERT_NE(bars.vertical, nullptr);
		area->scrollToY(test.scrollTo);
		QApplication::processEvents();
		EXPECT_EQ(area->scrollTop(), test.scrollTo);
		EXPECT_EQ(
			bars.vertical->geometry(),
			QRect(386, 6, 14, std::max(0, test.areaHeight - 12)));
		const auto thumb = SeeThumb(bars.vertical);
		EXPECT_EQ(thumb.top, test.top);
		EXPECT_EQ(thumb.length, test.length);
		EXPECT_EQ(bars.vertical->isHidden(), test.top < 0);
		// The page is exactly as wide as the area.
		EXPECT_TRUE(bars.horizontal->isHidden());
		delete area;
	}
}

TEST_F(ScrollAreaTest, ScrollingFadesTheBarInAndOutOnTime) {
	const auto area = make(st::defaultScrollArea, QSize(400, 4000));
	const auto bar = FindBars(area).vertical;
	ASSERT_NE(bar, nullptr);
	QApplication::processEvents();
	EXPECT_FALSE(bar->isHidden());
	EXPECT_EQ(SeeThumb(bar).alpha, 0) << "invisible before any scroll";

	auto clock = QElapsedTimer();
	clock.start();
	area->scrollToY(400);
	const auto full = [&] { return SeeThumb(bar).alpha >= 95; };
	const auto half = [&] {
		const auto alpha = SeeThumb(bar).alpha;
		return alpha > 40 && alpha < 65;
	};
	EXPECT_TRUE(frameUntil(75, half)) << SeeThumb(bar).alpha;
	EXPECT_TRUE(frameUntil(75, full)) << SeeThumb(bar).alpha;

	// It stays a second of real time, then the fade out begins: each
	// look moves the test clock on by a millisecond.
	ASSERT_TRUE(QTest::qWaitFor([&] {
		++Now;
		return !full();
	}, 4000));
	EXPECT_GE(clock.elapsed(), 950);
	EXPECT_TRUE(frameUntil(150, [&] { return SeeThumb(bar).alpha == 0; }));
}

TEST_F(ScrollAreaTest, LeavingTheAreaFadesTheBarAtOnce) {
	const auto area = make(st::defaultScrollArea, QSize(400, 4000));
	const auto bar = FindBars(area).vertical;
	ASSERT_NE(bar, nullptr);
	SendPlain(area, QEvent::Enter);
	EXPECT_TRUE(frameUntil(150, [&] { return SeeThumb(bar).alpha >= 95; }));

	auto clock = QElapsedTimer();
	clock.start();
	SendPlain(area, QEvent::Leave);
	ASSERT_TRUE(QTest::qWaitFor([&] {
		++Now;
		return SeeThumb(bar).alpha < 95;
	}, 4000));
	EXPECT_LT(clock.elapsed(), 900);
	EXPECT_TRUE(frameUntil(150, [&] { return SeeThumb(bar).alpha == 0; }));
}

TEST_F(ScrollAreaTest, DraggedThumbNeverHidesAndHidesAfterTheRelease) {
	const auto area = make(st::defaultScrollArea, QSize(400, 4000));
	const auto bar = FindBars(area).vertical;
	ASSERT_NE(bar, nullptr);
	SendPlain(area, QEvent::Enter);
	SendPlain(bar, QEvent::Enter);
	EXPECT_TRUE(frameUntil(150, [&] { return SeeThumb(bar).alpha >= 95; }));

	SendMouse(bar, QEvent::MouseMove, QPoint(5, 10), Qt::NoButton);
	SendMouse(bar, QEvent::MouseButtonPress, QPoint(5, 10));
	SendMouse(bar, QEvent::MouseMove, QPoint(5, 200));
	EXPECT_GT(area->scrollTop(), 0);
	SendPlain(area, QEvent::Leave);

	// Well past the delay, the clock running: still fully shown.
	auto clock = QElapsedTimer();
	clock.start();
	EXPECT_FALSE(QTest::qWaitFor([&] {
		Now += 5;
		return SeeThumb(bar).alpha < 95;
	}, 1300));

	SendMouse(bar, QEvent::MouseButtonRelease, QPoint(5, 200));
	SendPlain(bar, QEvent::Leave);
	EXPECT_TRUE(QTest::qWaitFor([&] {
		Now += 5;
		return SeeThumb(bar).alpha == 0;
	}, 3000));
}

TEST_F(ScrollAreaTest, NoHideDelayKeepsTheBarShown) {
	const auto area = make(_dialog, QSize(400, 4000));
	const auto bar = FindBars(area).vertical;
	ASSERT_NE(bar, nullptr);
	EXPECT_GE(SeeThumb(bar).alpha, 95);
	area->scrollToY(100);
	SendPlain(area, QEvent::Leave);
	EXPECT_FALSE(QTest::qWaitFor([&] {
		Now += 10;
		return SeeThumb(bar).alpha < 95;
	}, 1300));
}

TEST_F(ScrollAreaTest, TrackClickJumpsInProportionAndDragsFromThere) {
	// Area 800, page 4000: the maximum is 3200, the bar 788 long, the
	// thumb 800 x 788 / 4000 = 157.
	const auto area = make(_dialog, QSize(400, 4000));
	const auto bar = FindBars(area).vertical;
	ASSERT_NE(bar, nullptr);
	ASSERT_EQ(SeeThumb(bar).length, 157);

	// (400 - 6) x 3200 / (788 - 12), then 100 px more of drag is worth
	// 100 x 3200 / (800 - 157).
	SendPlain(bar, QEvent::Enter);
	SendMouse(bar, QEvent::MouseMove, QPoint(5, 400), Qt::NoButton);
	SendMouse(bar, QEvent::MouseButtonPress, QPoint(5, 400));
	EXPECT_EQ(area->scrollTop(), 1624);
	SendMouse(bar, QEvent::MouseMove, QPoint(5, 500));
	EXPECT_EQ(area->scrollTop(), 1624 + 497);
	SendMouse(bar, QEvent::MouseButtonRelease, QPoint(5, 500));

	// The thumb dragged by the area less the thumb goes top to bottom.
	area->scrollToY(0);
	SendMouse(bar, QEvent::MouseMove, QPoint(5, 10), Qt::NoButton);
	SendMouse(bar, QEvent::MouseButtonPress, QPoint(5, 10));
	EXPECT_EQ(area->scrollTop(), 0);
	SendMouse(bar, QEvent::MouseMove, QPoint(5, 10 + 800 - 157));
	EXPECT_EQ(area->scrollTop(), 3200);
	SendMouse(bar, QEvent::MouseButtonRelease, QPoint(5, 10 + 800 - 157));
	EXPECT_EQ(SeeThumb(bar).top + SeeThumb(bar).length, 788);
}

TEST_F(ScrollAreaTest, ScrollToYClampsAndTheStreamsFire) {
	const auto area = make(_dialog, QSize(400, 2000));
	auto tops = std::vector<int>();
	auto ranges = 0;
	auto geometries = 0;
	auto lifetime = rpl::lifetime();
	area->scrollTopUpdates() | rpl::with_next([&](int top) {
		tops.push_back(top);
	}, lifetime);
	area->contentRangeChanges() | rpl::with_next([&] {
		++ranges;
	}, lifetime);
	area->geometryUpdates() | rpl::with_next([&] {
		++geometries;
	}, lifetime);

	struct Case {
		int top = 0;
		int bottom = 0;
		int result = 0;
	};
	for (const auto &test : std::vector<Case>{
			{ -5, -1, 0 },
			{ 500, -1, 500 },
			{ 500, 10, 500 },
			{ 100000, -1, 1200 },
			{ 300, 100000, 300 },
	}) {
		area->scrollToY(test.top, test.bottom);
		EXPECT_EQ(area->scrollTop(), test.result) << test.top;
	}
	// One value per change: -5 gave 0, which was the top already.
	EXPECT_EQ(tops, (std::vector<int>{ 500, 1200, 300 }));
	EXPECT_EQ(ranges, 0);
	EXPECT_EQ(geometries, 0);

	_page->resize(400, 3000);
	area->scrollToY(0);
	EXPECT_EQ(ranges, 1);
	EXPECT_EQ(area->scrollTopMax(), 2200);
	area->move(20, 10);
	EXPECT_EQ(geometries, 1);
	area->resize(400, 700);
	EXPECT_EQ(geometries, 2);
	EXPECT_EQ(ranges, 2);
}

TEST_F(ScrollAreaTest, TouchTapClicksAndHoldRightClicks) {
	const auto area = make(_dialog, QSize(400, 4000));
	const auto start = QPoint(110, 210); // (100, 200) of the page

	QTest::touchEvent(&_window, TouchScreen()).press(0, start, &_window);
	QTest::touchEvent(&_window, TouchScreen()).move(0, start + QPoint(3, 4), &_window);
	QTest::touchEvent(&_window, TouchScreen()).release(0, start + QPoint(3, 4), &_window);
	EXPECT_EQ(_page->log, (std::vector<QString>{
		"move 100,200",
		"press left 100,200",
		"release left 100,200",
	}));
	EXPECT_EQ(area->scrollTop(), 0);

	// Held past the drag start time: a right click and a menu, which the
	// window opens at the right press.
	_page->log.clear();
	QTest::touchEvent(&_window, TouchScreen()).press(0, start, &_window);
	QTest::qWait(QApplication::startDragTime() + 200);
	QTest::touchEvent(&_window, TouchScreen()).release(0, start, &_window);
	EXPECT_EQ(_page->log, (std::vector<QString>{
		"move 100,200",
		"press right 100,200",
		"menu 100,200",
		"release right 100,200",
	}));

	// The next short tap is a left click again.
	_page->log.clear();
	QTest::touchEvent(&_window, TouchScreen()).press(0, start, &_window);
	QTest::touchEvent(&_window, TouchScreen()).release(0, start, &_window);
	ASSERT_EQ(_page->log.size(), 3u);
	EXPECT_EQ(_page->log[1], "press left 100,200");
}

TEST_F(ScrollAreaTest, TouchDragScrollsVerticallyOnly) {
	const auto area = make(_dialog, QSize(1000, 4000));
	area->horizontalScrollBar()->setValue(0);
	const auto start = QPoint(300, 400);
	QTest::touchEvent(&_window, TouchScreen()).press(0, start, &_window);
	// The first move past the drag distance only starts the scrolling.
	QTest::touchEvent(&_window, TouchScreen()).move(0, QPoint(250, 380), &_window);
	EXPECT_EQ(area->scrollTop(), 0);
	Now += 15;
	QTest::touchEvent(&_window, TouchScreen()).move(0, QPoint(100, 300), &_window);
	EXPECT_EQ(area->scrollTop(), 80);
	EXPECT_EQ(area->scrollLeft(), 0);
	// Back down past the top stops at 0.
	Now += 15;
	QTest::touchEvent(&_window, TouchScreen()).move(0, QPoint(100, 500), &_window);
	EXPECT_EQ(area->scrollTop(), 0);
	QTest::touchEvent(&_window, TouchScreen()).release(0, QPoint(100, 500), &_window);
	for (const auto &entry : _page->log) {
		EXPECT_FALSE(entry.startsWith("press")) << entry.toStdString();
	}
}

// Runs a callback when a touch begins, before the area sees it.
class TouchBeginWatcher final : public QObject {
public:
	explicit TouchBeginWatcher(Fn<void()> callback)
	: _callback(std::move(callback)) {
	}

	bool eventFilter(QObject * /*watched*/, QEvent *e) override {
		if (e->type() == QEvent::TouchBegin) {
			_callback();
		}
		return false;
	}

private:
	Fn<void()> _callback;

};

class ScrollAreaFlingTest : public ScrollAreaTest {
protected:
	// Presses at y 400, starts the drag at 388, then moves `dy` more in
	// `ms` and lifts the finger: the fling's speed is dy x (1000 / ms).
	void fling(ScrollArea *area, int dy, crl::time ms) {
		const auto x = 200;
		QTest::touchEvent(&_window, TouchScreen()).press(0, QPoint(x, 400), &_window);
		QTest::touchEvent(&_window, TouchScreen()).move(0, QPoint(x, 388), &_window);
		Now += ms;
		QTest::touchEvent(&_window, TouchScreen()).move(0, QPoint(x, 388 - dy), &_window);
		_dragged = area->scrollTop();
		QTest::touchEvent(&_window, TouchScreen()).release(0, QPoint(x, 388 - dy), &_window);
	}

	// Every step of the fling sees 15 ms pass, whatever the real timer
	// does: the clock moves on from inside each scroll.
	void stepClockOnScroll(ScrollArea *area) {
		area->scrollTopUpdates() | rpl::with_next([=] {
			Now += 15;
			++_steps;
		}, _lifetime);
		Now += 15;
	}

	// True when the fling stopped: a long pause would move it far. The
	// step that finds nothing left to move runs first.
	[[nodiscard]] bool stopped(ScrollArea *area) {
		QTest::qWait(60);
		const auto was = area->scrollTop();
		Now += 1000;
		QTest::qWait(60);
		return area->scrollTop() == was;
	}

	int _dragged = 0;
	int _steps = 0;
	rpl::lifetime _lifetime;

};

TEST_F(ScrollAreaFlingTest, SlowFingersDoNotFling) {
	struct Case {
		int dy = 0;
		int result = 0;
	};
	// Over a second: 3 px/s is finger drift, 4 px/s a fling of 4 px in
	// the next second.
	for (const auto &test : std::vector<Case>{ { 3, 3 }, { 4, 8 } }) {
		SCOPED_TRACE(test.dy);
		const auto area = make(_dialog, QSize(400, 4000));
		fling(area, test.dy, 1000);
		EXPECT_EQ(_dragged, test.dy);
		Now += 1000;
		EXPECT_TRUE(QTest::qWaitFor([&] {
			return area->scrollTop() == test.result;
		}, 2000));
		EXPECT_TRUE(stopped(area));
		EXPECT_EQ(area->scrollTop(), test.result);
		delete area;
	}
}

TEST_F(ScrollAreaFlingTest, FlingDeceleratesToAStop) {
	// 6 px in 10 ms: 600 px/s, losing 15 px/s each 15 ms step and
	// stopping when a step moves less than half a pixel.
	const auto area = make(_dialog, QSize(400, 4000));
	fling(area, 6, 10);
	ASSERT_EQ(_dragged, 6);
	stepClockOnScroll(area);
	EXPECT_TRUE(QTest::qWaitFor([&] {
		return area->scrollTop() == 6 + 185;
	}, 5000)) << area->scrollTop();
	EXPECT_TRUE(stopped(area));
	EXPECT_EQ(_steps, 38);
}

TEST_F(ScrollAreaFlingTest, FlingStopsAtTheEdge) {
	// 45 px in 15 ms: 2970 px/s toward a bottom 400 px away.
	const auto area = make(_dialog, QSize(400, 1200));
	fling(area, 45, 15);
	ASSERT_EQ(_dragged, 45);
	stepClockOnScroll(area);
	EXPECT_TRUE(QTest::qWaitFor([&] {
		return area->scrollTop() == 400;
	}, 3000));
	EXPECT_TRUE(stopped(area));
}

TEST_F(ScrollAreaFlingTest, FingerHeldStillStopsTheFling) {
	const auto area = make(_dialog, QSize(400, 16000));
	fling(area, 45, 15);
	stepClockOnScroll(area);
	ASSERT_TRUE(QTest::qWaitFor([&] { return _steps >= 3; }, 3000));

	// A finger held down: the steps at 0, 15 and 30 ms still scroll, the
	// one at 45 ms stops the fling.
	auto held = -1;
	auto top = -1;
	auto watcher = TouchBeginWatcher([&] {
		held = _steps;
		top = area->scrollTop();
	});
	_page->installEventFilter(&watcher);
	QTest::touchEvent(&_window, TouchScreen()).press(0, QPoint(200, 300), &_window);
	_page->removeEventFilter(&watcher);
	ASSERT_GE(held, 3);
	EXPECT_TRUE(QTest::qWaitFor([&] { return _steps == held + 3; }, 3000));
	EXPECT_TRUE(stopped(area));
	EXPECT_EQ(_steps, held + 3);
	EXPECT_GT(area->scrollTop(), top);

	// Lifting the finger starts nothing.
	QTest::touchEvent(&_window, TouchScreen()).release(0, QPoint(200, 300), &_window);
	EXPECT_TRUE(stopped(area));
}

TEST_F(ScrollAreaTest, KeysAndTheInnerWidget) {
	const auto area = make(_dialog, QSize(400, 4000));
	QTest::keyClick(area, Qt::Key_Escape);
	EXPECT_EQ(_page->log, (std::vector<QString>{
		QString("key %1").arg(int(Qt::Key_Escape)),
	}));
	for (const auto key : { Qt::Key_Up, Qt::Key_Down }) {
		auto press = QKeyEvent(QEvent::KeyPress, key, Qt::AltModifier);
		QApplication::sendEvent(area, &press);
		EXPECT_FALSE(press.isAccepted());
	}

	// A new inner widget deletes the old one; none leaves nothing to
	// scroll.
	const auto old = QPointer<Page>(_page);
	const auto next = QPointer<Page>(area->setOwnedWidget(
		object_ptr<Page>(area, QSize(400, 900))));
	EXPECT_TRUE(old.isNull());
	EXPECT_EQ(area->widget(), next);
	EXPECT_EQ(area->scrollTopMax(), 100);
	area->setOwnedWidget(object_ptr<QWidget>(nullptr));
	EXPECT_EQ(area->widget(), nullptr);
	EXPECT_TRUE(next.isNull());
	area->scrollToY(50);
	EXPECT_EQ(area->scrollTop(), 0);
	EXPECT_EQ(area->scrollHeight(), 800);
	QTest::keyClick(area, Qt::Key_Escape);
}

TEST_F(ScrollAreaTest, ShadowsFollowTheirThresholds) {
	struct Case {
		const char *name;
		int threshold = 0;
		int scrollTo = 0;
		bool top = false;
		bool bottom = false;
	};
	for (const auto &test : std::vector<Case>{
			{ "negative, at the top", -6, 0, true, true },
			{ "negative, content fits", -6, -1, true, true },
			{ "zero, middle", 0, 600, false, false },
			{ "5, at the top", 5, 0, false, true },
			{ "5, 6 from the top", 5, 6, true, true },
			{ "5, 5 from the end", 5, 1195, true, false },
	}) {
		SCOPED_TRACE(test.name);
		auto st = _dialog;
		st.topShadow = st.bottomShadow = test.threshold;
		const auto fits = (test.scrollTo < 0);
		const auto area = make(st, QSize(400, fits ? 800 : 2000));
		area->scrollToY(std::max(test.scrollTo, 0));
		const auto shadows = Parts<Ui::ScrollShadow>(area);
		ASSERT_EQ(shadows.size(), 2u);
		const auto shown = [](QWidget *shadow) {
			return !shadow->isHidden() && shadow->height() > 0;
		};
		EXPECT_EQ(shown(shadows[0]), test.top);
		EXPECT_EQ(shown(shadows[1]), test.bottom);
		const auto height = std::abs(test.threshold);
		EXPECT_EQ(shadows[1]->geometry(), QRect(0, 800 - height, 400, height));
		delete area;
	}
}

TEST_F(ScrollAreaTest, RepaintsAndShadowStatesOnlyOnChange) {
	auto st = _dialog;
	st.topShadow = st.bottomShadow = 5;
	const auto area = make(st, QSize(400, 100000));
	// The page's own repaints would repaint the bar over it too.
	_page->setAttribute(Qt::WA_StaticContents);
	const auto bar = FindBars(area).vertical;
	ASSERT_NE(bar, nullptr);
	auto paints = PaintCounter();
	bar->installEventFilter(&paints);
	auto shadows = std::vector<std::pair<int, bool>>();
	auto lifetime = rpl::lifetime();
	bar->shadowVisibilityChanged(
	) | rpl::with_next([&](ScrollBar::ShadowVisibility shadow) {
		shadows.emplace_back(shadow.position, shadow.visible);
	}, lifetime);
	QApplication::processEvents();
	paints.count = 0;

	// Growing the page below the visible part leaves the thumb as it is.
	for (const auto height : { 100001, 100002, 100100 }) {
		_page->resize(400, height);
		QApplication::processEvents();
	}
	EXPECT_EQ(paints.count, 0);
	_page->resize(400, 1600);
	EXPECT_TRUE(QTest::qWaitFor([&] { return paints.count > 0; }, 2000));

	// Five steps past the threshold: one change of the top shadow.
	for (auto top = 10; top <= 50; top += 10) {
		area->scrollToY(top);
	}
	area->scrollToY(0);
	EXPECT_EQ(shadows, (std::vector<std::pair<int, bool>>{
		{ 0, true },
		{ 0, false },
	}));
	bar->removeEventFilter(&paints);
}

TEST_F(ScrollAreaTest, OddSizesDoNotBreakIt) {
	// A zero-size area with a page, and an area whose bars reach past
	// its edges, so that the thumb is taller than the area allows for.
	const auto empty = make(_dialog, QSize(400, 1000), QSize(0, 0));
	empty->scrollToY(100);
	EXPECT_LE(empty->scrollTop(), 1000);
	const auto bars = FindBars(empty);
	ASSERT_NE(bars.vertical, nullptr);
	EXPECT_TRUE(bars.vertical->isHidden());
	SendMouse(bars.vertical, QEvent::MouseButtonPress, QPoint(0, 0));
	SendMouse(bars.vertical, QEvent::MouseButtonRelease, QPoint(0, 0));
	delete empty;

	auto st = _dialog;
	st.startInset = st.endInset = -20;
	const auto area = make(st, QSize(400, 102), QSize(400, 100));
	const auto bar = FindBars(area).vertical;
	ASSERT_NE(bar, nullptr);
	ASSERT_FALSE(bar->isHidden());
	EXPECT_EQ(area->scrollTop(), 0);
	SendPlain(bar, QEvent::Enter);
	SendMouse(bar, QEvent::MouseMove, QPoint(5, 25), Qt::NoButton);
	SendMouse(bar, QEvent::MouseButtonPress, QPoint(5, 25));
	EXPECT_EQ(area->scrollTop(), 0);
	SendMouse(bar, QEvent::MouseMove, QPoint(5, 90));
	EXPECT_EQ(area->scrollTop(), 0);
	SendMouse(bar, QEvent::MouseButtonRelease, QPoint(5, 90));

	// No inner widget: nothing scrolls.
	const auto bare = new ScrollArea(&_window, _dialog);
	bare->setGeometry(0, 0, 200, 200);
	bare->show();
	bare->scrollToY(30);
	EXPECT_EQ(bare->scrollTop(), 0);
	EXPECT_EQ(bare->scrollTopMax(), 0);
}

TEST_F(ScrollAreaTest, ShotsOfATallPage) {
	auto st = _dialog;
	st.topShadow = st.bottomShadow = -8;
	const auto area = make(st, QSize(400, 3000));
	area->scrollToY(1000);
	QApplication::processEvents();
	const auto shot = Tests::CheckWidgetShot(
		*area,
		"scroll_area_tall_page",
		QSize(400, 800));
	// The thumb over the content at the right edge, darker than the page.
	const auto thumbY = 6 + (1000 * (788 - 210)) / 2200 + 100;
	EXPECT_LT(qGray(shot.pixel(393, thumbY)), 200);
	// Both shadows darken the page's white rows at the top and bottom.
	EXPECT_LT(qGray(shot.pixel(200, 2)), 250);
	EXPECT_LT(qGray(shot.pixel(200, 797)), 250);
	EXPECT_EQ(shot.pixel(200, 380), QColor(Qt::white).rgb());
}

// Where the content of two grabs differs from a plain shift by `dy`,
// left of the bars.
[[nodiscard]] int ShiftMismatches(const QImage &before, const QImage &after, int dy) {
	auto result = 0;
	for (auto y = 0; y + dy < before.height(); ++y) {
		for (auto x = 0; x != 380; ++x) {
			result += (after.pixel(x, y) != before.pixel(x, y + dy)) ? 1 : 0;
		}
	}
	return result;
}

TEST_F(ScrollAreaFlingTest, AFlowOfButtonsScrollsByWheelAndByFling) {
	const auto area = new ScrollArea(&_window, _dialog);
	area->setGeometry(10, 10, 400, 800);
	auto inner = object_ptr<QWidget>(area);
	const auto layout = new FlowLayout(inner.data());
	layout->setContentsMargins(10, 10, 10, 10);
	layout->horizontalSpacing = layout->verticalSpacing = 10;
	for (auto i = 0; i != 120; ++i) {
		const auto button = new QPushButton(QString("Label %1").arg(i + 1), inner.data());
		button->setFixedSize(110, 30);
		layout->addWidget(button);
	}
	inner->resize(400, layout->heightForWidth(400));
	EXPECT_EQ(inner->height(), 10 + 40 * 40 - 10 + 10);
	area->setOwnedWidget(std::move(inner));
	area->show();
	_window.show();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(&_window));
	const auto before = area->grab().toImage();

	// A wheel turn over a button scrolls the page under it.
	const auto button = _window.childAt(QPoint(60, 300));
	ASSERT_NE(qobject_cast<QPushButton*>(button), nullptr);
	auto wheel = Tests::WheelAt(button, QPoint(10, 10), -120);
	// As the window system delivers it: a spontaneous wheel goes up from
	// the button until a widget takes it.
	QSpontaneKeyEvent::setSpontaneous(&wheel);
	QCoreApplication::instance()->notify(button, &wheel);
	const auto wheeled = area->scrollTop();
	EXPECT_GT(wheeled, 0);
	const auto afterWheel = area->grab().toImage();
	EXPECT_EQ(ShiftMismatches(before, afterWheel, wheeled), 0);
	EXPECT_GT(ShiftMismatches(before, afterWheel, 0), 0);

	// A fling at 600 px/s carries it 185 px further.
	fling(area, 6, 10);
	stepClockOnScroll(area);
	const auto flung = wheeled + 6 + 185;
	EXPECT_TRUE(QTest::qWaitFor([&] {
		return area->scrollTop() == flung;
	}, 5000)) << area->scrollTop();
	EXPECT_TRUE(stopped(area));
	const auto afterFling = area->grab().toImage();
	Tests::SaveArtifact(afterFling, "scroll_area_flow_after_fling");
	EXPECT_EQ(ShiftMismatches(before, afterFling, flung), 0);
}

} // namespace
