/*
 * Checks the progress overlay as a ring with texts and as a bare spinner: what it shows, the
 * colours it paints, how it lies over its parent and whether input passes through it. The overlay
 * tests create it as a child of the fixture's window, set it up with initProgress, show it with
 * startProgress and then read labels, geometry or a screenshot. The window records the input that
 * reaches it, which is how blocking is observed. The arc calculation and the plain progress bar
 * are tested on their own.
 */
#include "ui/widgets/progress_widget.h"

#include "rpl/rpl.h"
#include "ui/widgets/progress_bar.h"
#include "support/style_guard.h"
#include "support/test_artifacts.h"
#include "styles/style_widgets.h"

#include <QtGui/QContextMenuEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QMovie>
#include <QtGui/QWheelEvent>
#include <QtTest/QTest>
#include <QtTest/qtestspontaneevent.h>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using Ui::ProgressStyle;
using Ui::ProgressWidget;

// The window under the progress: it records the input that reaches it.
class Under final : public QWidget {
public:
	// Kept in order of arrival. Nothing here empties it, so a test clears it between two rounds.
	std::vector<QEvent::Type> seen;

protected:
	// Notes input events and still hands them to QWidget, so the window behaves as usual. Paint,
	// show and resize events are left out, as they would upset the exact comparison of the list.
	bool event(QEvent *e) override {
		switch (e->type()) {
		case QEvent::MouseButtonPress:
		case QEvent::MouseButtonRelease:
		case QEvent::MouseButtonDblClick:
		case QEvent::MouseMove:
		case QEvent::KeyPress:
		case QEvent::KeyRelease:
		case QEvent::Wheel:
		case QEvent::ContextMenu:
			seen.push_back(e->type());
			break;
		default:
			break;
		}
		return QWidget::event(e);
	}

};

// Returns the first visible label with exactly this text, or null. Hidden labels are passed over,
// so a text that is set but not shown counts as missing.
[[nodiscard]] QLabel *LabelWith(QWidget *widget, const QString &text) {
	for (const auto label : widget->findChildren<QLabel*>()) {
		if (label->text() == text && label->isVisible()) {
			return label;
		}
	}
	return nullptr;
}

// The colour of the ring at `degrees` clockwise from the top.
[[nodiscard]] QColor RingAt(const QImage &image, QPoint center, double radius, double degrees) {
	// Rows grow downwards in an image, so the cosine is subtracted. At 90 degrees the sine is 1
	// and the cosine 0, which lands to the right of the centre.
	const auto radians = degrees * M_PI / 180.;
	return image.pixelColor(
		int(std::lround(center.x() + radius * std::sin(radians))),
		int(std::lround(center.y() - radius * std::cos(radians))));
}

class ProgressWidgetTest : public ::testing::Test {
protected:
	void SetUp() override {
		_window.resize(400, 300);
		_window.show();
		ASSERT_TRUE(QTest::qWaitForWindowExposed(&_window));
	}

	// Declared before the window and so destroyed after it, together with the overlays the window
	// still owns as children.
	Tests::StyleGuard _style;
	Under _window;

};

// Spans are in sixteenths of a degree, as QPainter takes them, and negative means clockwise. A
// full turn is 360 * 16 = 5760, so 3 of 8 is 135 degrees, or -2160. A count past the total gives
// the full turn; a negative count, or a total of zero or less, gives no arc.
TEST(ProgressArcSpanTest, ClockwiseShareOfAFullTurn) {
	struct Case {
		int current = 0;
		int total = 0;
		int span = 0;
	};
	for (const auto &test : std::vector<Case>{
			{ 3, 8, -2160 },
			{ 1, 3, -1920 },
			{ 0, 8, 0 },
			{ 8, 8, -5760 },
			{ 12, 8, -5760 },
			{ -2, 8, 0 },
			{ 5, 0, 0 },
			{ 5, -4, 0 },
	}) {
		EXPECT_EQ(Ui::ProgressArcSpan(test.current, test.total), test.span)
			<< test.current << "/" << test.total;
	}
}

TEST_F(ProgressWidgetTest, RingShowsTheCountThePercentAndTheArc) {
	const auto &st = st::defaultProgressBar;
	const auto progress = new ProgressWidget(&_window, st);
	EXPECT_TRUE(progress->isHidden());
	progress->initProgress(8, ProgressStyle::Ring, true, true, true, false);
	progress->startProgress();
	progress->setProgress(3);
	QApplication::processEvents();

	EXPECT_FALSE(progress->indeterminate());
	EXPECT_EQ(progress->width(), st.size.width());
	EXPECT_GE(progress->height(), st.size.height());
	const auto count = LabelWith(progress, "3/8");
	// 3 of 8 is 37.5 percent, which is shown rounded up.
	const auto percent = LabelWith(progress, "38%");
	const auto labels = progress->findChildren<QLabel*>();
	// The intro, elided to the ring's width when it is wider.
	const auto found = std::find_if(labels.begin(), labels.end(), [&](QLabel *label) {
		return label->isVisible()
			&& label != count
			&& label != percent
			&& label->text().startsWith("Re");
	});
	const auto intro = (found != labels.end()) ? *found : nullptr;
	ASSERT_NE(count, nullptr);
	ASSERT_NE(percent, nullptr);
	ASSERT_NE(intro, nullptr);
	// The percentage in the ring, the intro below it, the count last.
	EXPECT_LT(percent->geometry().bottom(), st.size.height());
	EXPECT_GE(intro->y(), st.size.height());
	EXPECT_GT(count->y(), intro->geometry().bottom());

	const auto shot = Tests::CheckWidgetShot(
		*progress,
		"progress_ring_3_of_8",
		progress->size(),
		{
			{ count->text(), "3/8", st.countFg->color, count->geometry() },
			{ percent->text(), "38%", st.percentFg->color, percent->geometry() },
		});
	// 135 degrees clockwise from the top in the progress colour, the rest
	// of the circle in the track's.
	const auto border = st.borderWidth;
	const auto inner = st.size.width() - 2 * border;
	const auto center = QPoint(border + inner / 2, border + inner / 2);
	// The radius runs to the middle of the stroke: half the inner width less half the line width.
	// Samples taken there keep away from the smoothed edges.
	const auto radius = (inner - st.lineWidth) / 2.;
	const auto near = [](QColor a, QColor b) {
		return std::abs(a.red() - b.red()) < 40
			&& std::abs(a.green() - b.green()) < 40
			&& std::abs(a.blue() - b.blue()) < 40;
	};
	// The arc runs from 0 to 135 degrees, and these samples stay at least 20 degrees inside its
	// ends.
	for (const auto degrees : { 20., 70., 115. }) {
		EXPECT_TRUE(near(RingAt(shot, center, radius, degrees), st.progressFg->color))
			<< degrees;
	}
	// Likewise clear of both ends: 170 is 35 degrees past the arc and 330 is 30 short of the top.
	for (const auto degrees : { 170., 250., 330. }) {
		EXPECT_TRUE(near(RingAt(shot, center, radius, degrees), st.trackFg->color))
			<< degrees;
	}

	// Past the total: a full ring and 100%.
	progress->setProgress(11);
	// The stored count itself is held at the total, so the label reads 8/8 and not 11/8.
	EXPECT_EQ(progress->current(), 8);
	EXPECT_NE(LabelWith(progress, "100%"), nullptr);
	EXPECT_NE(LabelWith(progress, "8/8"), nullptr);
}

TEST_F(ProgressWidgetTest, NoTotalCoversTheParentWithTheSpinnerOnly) {
	// A zero and a negative total are treated alike: there is no share to show, so the spinner
	// takes over.
	for (const auto total : { 0, -3 }) {
		SCOPED_TRACE(total);
		const auto progress = new ProgressWidget(&_window, st::defaultProgressBar);
		progress->initProgress(total, ProgressStyle::Ring, true, true, true, true);
		progress->startProgress();
		QApplication::processEvents();
		EXPECT_TRUE(progress->indeterminate());
		EXPECT_EQ(progress->geometry(), _window.rect());
		const auto spinner = progress->findChild<Ui::ProgressGifLabel*>();
		ASSERT_NE(spinner, nullptr);
		EXPECT_TRUE(spinner->isVisible());
		EXPECT_EQ(spinner->geometry().center(), progress->rect().center());
		for (const auto label : progress->findChildren<QLabel*>()) {
			// The spinner is a QLabel too and turns up in this search, so it is left out of the
			// hidden ones.
			if (label != spinner) {
				EXPECT_FALSE(label->isVisible()) << label->text().toStdString();
			}
		}
		ASSERT_NE(spinner->movie(), nullptr);
		EXPECT_EQ(spinner->movie()->state(), QMovie::Running);

		// One round takes the picture, so the artifact is written once under its name.
		if (total == 0) {
			// Grabbed alone, a child is first filled with its window
			// colour: without it the overlay shows as it is.
			auto palette = progress->palette();
			palette.setColor(QPalette::Window, Qt::transparent);
			progress->setPalette(palette);
			const auto shot = Tests::CheckWidgetShot(
				*progress,
				"progress_covering_spinner",
				QSize(400, 300));
			// The dim overlay: black at half alpha in the corners.
			EXPECT_EQ(shot.pixelColor(2, 2), QColor(0, 0, 0, 128));
		}

		// It keeps to the parent's size.
		_window.resize(500, 350);
		// Following the window is not enough: a direct resize to 10 by 10 must also end at the
		// parent's size.
		progress->resize(10, 10);
		EXPECT_EQ(progress->size(), QSize(500, 350));
		EXPECT_EQ(spinner->geometry().center(), progress->rect().center());
		// The next round compares with a window of 400 by 300 again.
		_window.resize(400, 300);

		progress->hide();
		EXPECT_EQ(spinner->movie()->state(), QMovie::NotRunning);
		// Removed before the next round, so that two overlays never lie over the window together.
		delete progress;
	}
}

TEST_F(ProgressWidgetTest, BlockedInputNeverReachesWhatIsBelow) {
	const auto progress = new ProgressWidget(&_window, st::defaultProgressBar);
	progress->initProgress(0, ProgressStyle::Ring, false, false, false, true);
	progress->startProgress();
	// Sends the input to the overlay and returns whether it claimed the shortcut override. The
	// events are built anew on each call, as delivery changes their accepted flag.
	const auto send = [&] {
		const auto at = QPointF(50, 50);
		const auto global = progress->mapToGlobal(QPoint(50, 50));
		auto press = QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, {});
		auto release = QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, {}, {});
		auto dbl = QMouseEvent(QEvent::MouseButtonDblClick, at, global, Qt::LeftButton, Qt::LeftButton, {});
		auto dblRelease = QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, {}, {});
		// The left button is marked as held, because Qt does not deliver button-less moves to a
		// widget without mouse tracking.
		auto move = QMouseEvent(QEvent::MouseMove, at, global, Qt::NoButton, Qt::LeftButton, {});
		auto key = QKeyEvent(QEvent::KeyPress, Qt::Key_A, {});
		auto keyUp = QKeyEvent(QEvent::KeyRelease, Qt::Key_A, {});
		auto wheel = QWheelEvent(at, QPointF(global), QPoint(), QPoint(0, 120), {}, {}, Qt::NoScrollPhase, false);
		auto menu = QContextMenuEvent(QContextMenuEvent::Mouse, QPoint(50, 50), global);
		auto shortcut = QKeyEvent(QEvent::ShortcutOverride, Qt::Key_A, {});
		for (const auto event : std::initializer_list<QEvent*>{
				&press, &release, &dbl, &dblRelease, &move, &key, &keyUp, &wheel, &menu }) {
			// As the window system sends them: what the widget leaves
			// goes on to its parent. Each press is released again, as the
			// application keeps the buttons held.
			QSpontaneKeyEvent::setSpontaneous(event);
			// Called directly, since sendEvent would clear the spontaneous mark set just above.
			QCoreApplication::instance()->notify(progress, event);
		}
		// Events start out accepted, so without this the result would be true even if no one had
		// claimed the key.
		shortcut.ignore();
		QApplication::sendEvent(progress, &shortcut);
		return shortcut.isAccepted();
	};

	EXPECT_FALSE(send());
	// The nine events in the order sent, with two releases because the double click has its own.
	// The shortcut override is not among the kinds the window records.
	EXPECT_EQ(_window.seen, (std::vector<QEvent::Type>{
		QEvent::MouseButtonPress,
		QEvent::MouseButtonRelease,
		QEvent::MouseButtonDblClick,
		QEvent::MouseButtonRelease,
		QEvent::MouseMove,
		QEvent::KeyPress,
		QEvent::KeyRelease,
		QEvent::Wheel,
		QEvent::ContextMenu,
	})) << "without blocking all pass on";

	_window.seen.clear();
	progress->setBlockInput(true);
	EXPECT_TRUE(send());
	EXPECT_TRUE(_window.seen.empty());
}

TEST_F(ProgressWidgetTest, LongIntroIsElidedOnShow) {
	auto st = st::defaultProgressBar;
	// Narrower than the intro text, which forces the eliding.
	st.size = QSize(48, 48);
	const auto progress = new ProgressWidget(&_window, st);
	progress->initProgress(4, ProgressStyle::Ring, true, false, false, false);
	progress->startProgress();
	QApplication::processEvents();
	const auto labels = progress->findChildren<QLabel*>();
	const auto intro = std::find_if(labels.begin(), labels.end(), [](QLabel *label) {
		// Matched by its beginning, as the end of the text has been replaced.
		return label->isVisible() && label->text().startsWith("Rec");
	});
	ASSERT_NE(intro, labels.end());
	EXPECT_TRUE((*intro)->text().endsWith(QChar(0x2026))) << (*intro)->text().toStdString();
	EXPECT_LE((*intro)->fontMetrics().horizontalAdvance((*intro)->text()), (*intro)->width());
}

TEST_F(ProgressWidgetTest, ProgressBarShot) {
	const auto bar = new Ui::ProgressBar(&_window);
	EXPECT_EQ(bar->geometry(), QRect());
	bar->setRange(0, 100);
	bar->setValue(40);
	bar->setTextVisible(false);
	bar->setStyleSheet("QProgressBar{background: #eaebef; border: none; border-radius: 4px;}"
		"QProgressBar::chunk{background: #1faba5; border-radius: 4px;}");
	bar->setGeometry(20, 20, 300, 8);
	bar->show();
	auto geometries = std::vector<QRect>();
	// The present geometry is delivered on subscribing, so the list holds one entry before the
	// move.
	bar->geometryValue() | rpl::with_next([&](QRect rect) {
		geometries.push_back(rect);
	}, bar->lifetime());
	bar->move(20, 30);
	EXPECT_EQ(geometries, (std::vector<QRect>{ QRect(20, 20, 300, 8), QRect(20, 30, 300, 8) }));
	const auto shot = Tests::CheckWidgetShot(*bar, "progress_bar_40", QSize(300, 8));
	// 40 of 100 fills 120 of the 300 pixels, so x = 60 is on the chunk and x = 240 on the track.
	// Row 4 keeps away from the rounded corners.
	EXPECT_EQ(shot.pixelColor(60, 4), QColor(0x1f, 0xab, 0xa5));
	EXPECT_EQ(shot.pixelColor(240, 4), QColor(0xea, 0xeb, 0xef));
}

} // namespace
