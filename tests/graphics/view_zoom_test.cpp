/*
 * Checks how a view zooms, how its rulers follow and paint, and how the label stands against the
 * canvas. ViewZoomTest sends synthetic wheel and pinch events to the viewport, RulerPaintTest
 * grabs a ruler as an image and probes its pixels, and ViewInTheWindowTest makes a label through
 * the main window. Zoom is a whole percentage that reaches the transform at once, while the rulers
 * update later from a timer; checks on ruler ranges therefore poll until a deadline instead of
 * reading straight away.
 */
#include "Graphics/widgets/view.h"

#include "Graphics/items/item_shape.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/ruler_bar.h"
#include "Graphics/widgets/zoom_view.h"
#include "application/application.h"
#include "core/core_settings.h"
#include "rpl/rpl.h"
#include "styles/style_Graphics.h"
#include "styles/style_widgets.h"
#include "Database/sql_layer.h"
#include "Dialog/content.h"
#include "Dialog/dialog_layer_widget.h"
#include "Dialog/label_list.h"
#include "Dialog/layer_widget.h"
#include "Graphics/widgets/tab_widget.h"
#include "MainWindow/main_widget.h"
#include "TabBar/tab_bar.h"
#include "support/editor_context_for_tests.h"
#include "support/editor_window.h"
#include "support/label_stock.h"
#include "support/scene_fixture.h"
#include "support/send_mouse.h"
#include "support/shared_database.h"
#include "support/test_application.h"
#include "support/test_artifacts.h"
#include "ui/widgets/buttons.h"

#include <QtCore/QFile>
#include <QtCore/QResource>
#include <QtGui/QPainter>
#include <QtGui/QTouchDevice>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QScrollBar>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

using namespace Graphics;

// qWait keeps the event loop running, so timers fire and paints happen meanwhile; the default
// outlasts the short ruler timer.
void Wait(int ms = 20) {
	QTest::qWait(ms);
}

class ViewZoomTest : public Tests::SceneSuite {
protected:
	void SetUp() override {
		SceneSuite::SetUp();
		open(Direction::Normal);
	}
	// Can be called again inside a test to change the direction; the tests fetch rulers and label
	// sizes after it, not before.
	void open(Direction direction) {
		SceneSuite::open(Tests::Stock(direction));
		// Bars that came and went with the zoom would change the viewport's size and with it the
		// fit. Hidden, they still keep range and value for the scrolling test.
		_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
		_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
	}
	// Sends only an angle and an empty pixel delta. Qt gives the angle in eighths of a degree, so
	// 120 is one notch of a common wheel.
	void wheel(QPoint angle, Qt::KeyboardModifiers modifiers) {
		auto event = QWheelEvent(
			QPointF(50, 50),
			QPointF(50, 50),
			QPoint(),
			angle,
			Qt::NoButton,
			modifiers,
			Qt::NoScrollPhase,
			false);
		QApplication::sendEvent(_view->viewport(), &event);
	}
	void pinch(double value) {
		// sendEvent delivers before it returns, so a device and an event on the stack live long
		// enough.
		auto device = QTouchDevice();
		auto event = QNativeGestureEvent(
			Qt::ZoomNativeGesture,
			&device,
			QPointF(50, 50),
			QPointF(50, 50),
			QPointF(50, 50),
			value,
			0,
			0);
		QApplication::sendEvent(_view->viewport(), &event);
	}

};

TEST_F(ViewZoomTest, BoxOffersTheListAndStopsAtItsEnds) {
	const auto zoom = _view->zoomView();
	const auto box = zoom->box();
	// Steps of ten from 10 to 500: entry i is 10 + 10 * i, so entry 49 is 500.
	ASSERT_EQ(box->count(), 50);
	EXPECT_EQ(box->itemText(0), "10%");
	EXPECT_EQ(box->itemText(49), "500%");
	EXPECT_EQ(box->currentText(), "100%");

	auto fired = std::vector<int>();
	zoom->valueChanges(
	) | rpl::with_next([&](int v) {
		fired.push_back(v);
	}, _view->lifetime());
	_view->show();

	// One click is one step of the list, 100 to 110, and the transform's scale is that value over
	// 100.
	QTest::mouseClick(zoom->zoomInButton(), Qt::LeftButton);
	EXPECT_EQ(_view->zoom(), 110);
	EXPECT_EQ(box->currentText(), "110%");
	EXPECT_DOUBLE_EQ(_view->transform().m11(), 1.1);
	QTest::mouseClick(zoom->zoomOutButton(), Qt::LeftButton);
	EXPECT_EQ(_view->zoom(), 100);

	// Reset at 100 notifies, the view keeps its transform.
	fired.clear();
	const auto before = _view->transform();
	QTest::mouseClick(zoom->resetButton(), Qt::LeftButton);
	EXPECT_EQ(fired, std::vector<int>{ 100 });
	EXPECT_EQ(_view->transform(), before);

	// With true the box passes the value on, and the view has taken it by the next line.
	zoom->setValue(true, 10);
	EXPECT_EQ(_view->zoom(), 10);
	fired.clear();
	QTest::mouseClick(zoom->zoomOutButton(), Qt::LeftButton);
	EXPECT_EQ(box->currentText(), "10%");
	EXPECT_EQ(_view->zoom(), 10);
	zoom->setValue(true, 500);
	// Cleared after the jump to 500, so the final check shows that a click at the upper end
	// reports nothing.
	fired.clear();
	QTest::mouseClick(zoom->zoomInButton(), Qt::LeftButton);
	EXPECT_EQ(box->currentText(), "500%");
	EXPECT_EQ(_view->zoom(), 500);
	EXPECT_TRUE(fired.empty());
}

TEST_F(ViewZoomTest, SetZoomValueTakesAnyValueAndFiresOnChange) {
	auto values = std::vector<int>();
	auto changes = 0;
	_view->zoomValueChanges(
	) | rpl::with_next([&](int v) {
		values.push_back(v);
	}, _view->lifetime());
	_view->zoomChanged(
	) | rpl::with_next([&] {
		++changes;
	}, _view->lifetime());
	// The view already stands at 100, so this must stay silent.
	_view->setZoomValue(100);
	EXPECT_TRUE(values.empty());
	// Neither 1000 nor 3 is in the box's list of 10 to 500: this call does not clamp, the limits
	// belong to the box, the wheel and the pinch.
	_view->setZoomValue(1000);
	_view->setZoomValue(3);
	EXPECT_EQ(values, (std::vector<int>{ 1000, 3 }));
	EXPECT_EQ(changes, 2);
	EXPECT_DOUBLE_EQ(_view->transform().m11(), 0.03);
	// Zooming must leave the point under the pointer in place.
	EXPECT_EQ(_view->transformationAnchor(), QGraphicsView::AnchorUnderMouse);
}

TEST_F(ViewZoomTest, InitialZoomFitsTheLabel) {
	const auto label = _scene->getLabelRect().size();
	_view->show();
	_view->resize(400, 4000);
	// What the view takes around the room the fit works with. Added to the sizes below, it makes
	// each ratio describe the free width against the label's width.
	const auto chrome = _view->size() - _view->viewport()->size()
		+ QSize(16, 16);
	struct Case {
		double ratio = 0.;
		int zoom = 0;
	};
	// A value that no computed case yields, so getting 70 back means that the current zoom was
	// kept.
	_view->setZoomValue(70);
	// The fit leaves a margin and goes down to a multiple of ten: ratio 0.5 gives 40 and not 50,
	// and 0.9 gives 80. It does not go above 100 or below 10. At 1.02 the label fits but the
	// margin does not, and the current 70 stays.
	for (const auto &[ratio, zoom] : {
			Case{ 2., 100 },
			Case{ 1.05, 100 },
			Case{ 1.02, 70 },
			Case{ 0.9, 80 },
			Case{ 0.5, 40 },
			Case{ 0.04, 10 } }) {
		// Height to spare: the width decides.
		_view->resize(
			int(std::ceil(label.width() * ratio)) + chrome.width(),
			int(label.height() * 3.) + chrome.height() + 4000);
		EXPECT_EQ(_view->calcInitialZoomValue(), zoom) << ratio;
	}
	_view->resize(0, 0);
}

TEST_F(ViewZoomTest, TurnedLabelIsFittedAcrossAndRulersStayFinite) {
	open(Direction::Turned);
	const auto label = _scene->getLabelRect().size();
	_view->show();
	_view->resize(1200, 1200);
	const auto chrome = _view->size() - _view->viewport()->size()
		+ QSize(16, 16);
	// Wide enough for the label's width, too low for its height standing.
	_view->resize(
		int(label.height() * 2.) + chrome.width(),
		int(label.width() / 2.) + chrome.height());
	// The label's width now runs down the screen, where half of it fits, which gives 40 as for
	// ratio 0.5 above. Fitting it untilted would have found other limits.
	EXPECT_EQ(_view->calcInitialZoomValue(), 40);

	_view->setZoomValue(50);
	// A quarter turn moves the scale from m11 to m12. A ruler dividing by m11 would divide by
	// zero, which is why the bounds are checked to be finite.
	EXPECT_DOUBLE_EQ(_view->transform().m11(), 0.);
	EXPECT_NEAR(std::abs(_view->transform().m12()), 0.5, 1e-9);
	const auto ruler = _view->horizontalRuler();
	// The ruler starts after the 16 px corner, and at zoom 50 each pixel covers 100 / 50 = 2 scene
	// units.
	const auto range = (_view->width() - 16) * 2. / kRulerUnitsPerMM;
	// The update is a 5 ms timer; a loaded machine may take longer.
	// The top ruler counts the label's y down from the right.
	EXPECT_TRUE(QTest::qWaitFor([&] {
		return std::abs(ruler->lower() - ruler->upper() - range) < 1e-6;
	}, 2000));
	EXPECT_TRUE(std::isfinite(ruler->lower()));
	EXPECT_TRUE(std::isfinite(ruler->upper()));
	EXPECT_NEAR(ruler->lower() - ruler->upper(), range, 1e-6);
}

// Where the selection meets the rulers they read its label coordinates,
// turned or not.
TEST_F(ViewZoomTest, RulersReadLabelCoordinatesAtTheSelection) {
	// Scene units per millimetre, as a literal, so a change of the program's own constant shows
	// here.
	constexpr auto kUnitsPerMM = 7.99;
	for (const auto direction : { Direction::Normal, Direction::Turned }) {
		open(direction);
		_view->resize(640, 420);
		_view->show();
		const auto shape = _scene->addShape(QPointF(80, 60));
		ASSERT_NE(shape, nullptr);
		shape->setSelected(true);
		_view->setZoomValue(120);
		const auto h = _view->horizontalRuler();
		const auto v = _view->verticalRuler();
		// 624 px at zoom 120 cover 520 scene units, about 65.08 mm.
		const auto span = (640 - 16) / 1.2 / kUnitsPerMM;
		ASSERT_TRUE(QTest::qWaitFor([&] {
			// The absolute value serves both directions, as a turned label makes the horizontal
			// ruler run downwards.
			return std::abs(std::abs(h->upper() - h->lower()) - span) < 1e-6;
		}, 2000));
		// Turns a pixel on the ruler into the value read there. When upper is below lower the
		// slope is negative, so reversed rulers need no case of their own.
		const auto read = [](RulerBar *ruler, double px) {
			const auto length = (ruler->orientation() == Qt::Horizontal)
				? ruler->width()
				: ruler->height();
			return ruler->lower()
				+ px * (ruler->upper() - ruler->lower()) / length;
		};
		// Relative to the top left of the scene rectangle, which is the rulers' zero.
		const auto mm = _scene->selectedItemsBoundRect(true).translated(
			-_scene->sceneRect().topLeft());
		const auto turned = (direction == Direction::Turned);
		// 0.25 mm is about 2.4 px at zoom 120.
		const auto near = [&](double value, double units) {
			// A pixel or two of the viewport's margin.
			EXPECT_NEAR(value, units / kUnitsPerMM, 0.25) << turned;
		};
		// Turned, the horizontal ruler reads the label's y and the vertical one its x. Start still
		// means the smaller coordinate, so on the reversed ruler it lies to the right of the end.
		near(read(h, h->projectionStart()), turned ? mm.top() : mm.left());
		near(read(h, h->projectionEnd()), turned ? mm.bottom() : mm.right());
		near(read(v, v->projectionStart()), turned ? mm.left() : mm.top());
		near(read(v, v->projectionEnd()), turned ? mm.right() : mm.bottom());
		EXPECT_TRUE(std::isfinite(h->maxSize()) && h->maxSize() > 0.);
		Tests::SaveArtifact(
			_view->grab().toImage(),
			turned ? "view_rulers_turned" : "view_rulers_normal");
	}
}

TEST_F(ViewZoomTest, AutoZoomRunsAtTheFirstResizeWithASize) {
	EXPECT_TRUE(_view->autoZoomPending());
	_view->resize(0, 0);
	_view->show();
	Wait(5);
	// Asking for the zoom explicitly does not help either while the view has no size.
	_view->scheduleAutoZoom();
	Wait(5);
	// No size yet: still pending.
	EXPECT_TRUE(_view->autoZoomPending());
	EXPECT_EQ(_view->zoom(), 100);

	const auto label = _scene->getLabelRect().size();
	_view->resize(int(label.width() / 2.), int(label.height() / 2.));
	// No wait here: the fit runs inside the resize itself.
	EXPECT_FALSE(_view->autoZoomPending());
	const auto fitted = _view->zoom();
	// Half the label's size, less the rulers, leaves at most 40 after the margin and the rounding
	// down to tens.
	EXPECT_LE(fitted, 40);
	EXPECT_EQ(_view->zoomView()->box()->currentText(), QString("%1%").arg(fitted));

	// A fifth of the size would ask for a smaller zoom, but the automatic fit happens once and
	// later resizes leave the value alone.
	_view->resize(int(label.width() / 5.), int(label.height() / 5.));
	EXPECT_EQ(_view->zoom(), fitted);
}

TEST_F(ViewZoomTest, WheelZoomsWithControlAndScrollsOtherwise) {
	_view->setZoomValue(100);
	// A delta that is not positive steps down, zero included.
	wheel(QPoint(0, 0), Qt::ControlModifier);
	EXPECT_EQ(_view->zoom(), 90);
	wheel(QPoint(0, 120), Qt::ControlModifier);
	EXPECT_EQ(_view->zoom(), 100);
	// At either end of the range a further step keeps the value.
	_view->setZoomValue(500);
	wheel(QPoint(0, 120), Qt::ControlModifier);
	EXPECT_EQ(_view->zoom(), 500);
	_view->setZoomValue(10);
	wheel(QPoint(0, -120), Qt::ControlModifier);
	EXPECT_EQ(_view->zoom(), 10);

	// Ranges are set by hand so that both bars have room on either side of 500.
	_view->horizontalScrollBar()->setRange(0, 1000);
	_view->verticalScrollBar()->setRange(0, 1000);
	_view->horizontalScrollBar()->setValue(500);
	_view->verticalScrollBar()->setValue(500);
	// Shift sends the vertical delta to the horizontal bar: 500 - 30 = 470.
	wheel(QPoint(0, 30), Qt::ShiftModifier);
	EXPECT_EQ(_view->horizontalScrollBar()->value(), 470);
	EXPECT_EQ(_view->verticalScrollBar()->value(), 500);
	// Without a modifier both axes scroll and the delta is subtracted: 500 + 40 = 540 down, 470 -
	// 20 = 450 across.
	wheel(QPoint(20, -40), Qt::NoModifier);
	EXPECT_EQ(_view->verticalScrollBar()->value(), 540);
	EXPECT_EQ(_view->horizontalScrollBar()->value(), 450);
}

TEST_F(ViewZoomTest, PinchStepsByTenWithinTheRange) {
	// The sign of the gesture decides and not its size: 0.05 already makes a whole step of ten.
	pinch(0.05);
	EXPECT_EQ(_view->zoom(), 110);
	pinch(-0.05);
	pinch(-0.05);
	EXPECT_EQ(_view->zoom(), 90);
	_view->setZoomValue(500);
	pinch(0.1);
	EXPECT_EQ(_view->zoom(), 500);
	_view->setZoomValue(10);
	pinch(-0.1);
	EXPECT_EQ(_view->zoom(), 10);
}

// The k needs a whole number of thousands above 1000: 2000 is short, 1000 and 2500 are written
// out. Tiny negative values must not come out as -0, and 12.25 is cut to one decimal as 12.2.
TEST(RulerLabelTextTest, KiloOnlyInMillimetresAndNearZeroIsZero) {
	struct Case {
		double value = 0.;
		bool millimetres = true;
		const char *text = "";
	};
	for (const auto &[value, millimetres, text] : {
			Case{ 3000., true, "3k" },
			Case{ -2000., true, "-2k" },
			Case{ 2500., true, "2500" },
			Case{ 1000., true, "1000" },
			Case{ 2000., false, "2000" },
			Case{ 0.5, false, "0.5" },
			Case{ 1e-10, true, "0" },
			Case{ -1e-10, false, "0" },
			Case{ 12.25, true, "12.2" } }) {
		EXPECT_EQ(RulerLabelText(value, millimetres), QString(text)) << value;
	}
}

class RulerPaintTest : public ViewZoomTest {
protected:
	// The ruler as painted, with `increment` pixels per millimetre.
	[[nodiscard]] QImage paint(double increment, int width = 600) {
		// Waiting lets the view's own pending ruler update run first; coming later, it would
		// replace the range set below.
		if (!_view->isVisible()) {
			_view->show();
			Wait();
		}
		const auto ruler = _view->horizontalRuler();
		ruler->resize(width, 16);
		// Choosing the range from the width fixes the scale: 600 px at 20 px per millimetre end at
		// 30 mm.
		const auto upper = width / increment;
		ruler->setRange(0., upper, upper);
		// An empty projection keeps the selection band from tinting the pixels that are probed.
		ruler->setProjection(0., 0.);
		return ruler->grab().toImage();
	}
	// A tick at least `length` pixels long.
	[[nodiscard]] static bool tick(const QImage &image, int x, int length) {
		// Ticks rise from the bottom edge, so tick colour `length` rows above it means at least
		// that length: 7 on a 16 px ruler looks at row 9.
		return image.pixelColor(x, image.height() - length)
			== QColor(0xdb, 0xdb, 0xdb);
	}
	// Label ink right of a major tick.
	[[nodiscard]] static bool labelled(const QImage &image, int x) {
		// Starts two pixels to the right to miss the tick itself and covers the upper 12 rows of a
		// 16 px ruler. The threshold lies below the lightness of both tick and background, so
		// neither passes for ink.
		for (auto px = x + 2; px != x + 8 && px < image.width(); ++px) {
			for (auto py = 0; py != image.height() / 2 + 4; ++py) {
				if (image.pixelColor(px, py).lightness() < 0xb0) {
					return true;
				}
			}
		}
		return false;
	}
	// The height of the font's line, the unit in which the label spacing is measured.
	[[nodiscard]] double digit() const {
		return QFontMetrics(st::normalFont->font).height();
	}
	// The room a major step must exceed, estimated from the digits of the largest value. With a
	// digit height of 14, a ruler up to 30 mm needs 2 * 2 * 14 + 2 = 58 px.
	[[nodiscard]] double textSize(double upper) const {
		const auto characters = QString::number(int(std::ceil(upper))).size();
		return 2. * characters * digit() + 2.;
	}
};

TEST_F(RulerPaintTest, TwoMillimetreStepsGetMillimetreTicks) {
	// Pixels per millimetre so that only the 2 mm step clears the text.
	auto increment = 20.;
	// The scale depends on the text size, which depends on the digits at the end of the ruler,
	// which depend on the scale; a few rounds settle it. Then 1 mm is two thirds of the text size
	// and 2 mm four thirds, so 2 mm is the first of the two to clear it.
	for (auto i = 0; i != 5; ++i) {
		increment = textSize(600. / increment) / 1.5;
	}
	const auto image = paint(increment);
	Tests::SaveArtifact(image, "ruler_two_mm_steps");
	// Level-1 ticks (7 px on a 16 px ruler) fall on whole millimetres;
	// 0.4 mm carries only a shorter tick of the 0.2 mm level.
	const auto at = [&](double mm) {
		// Rounds to the nearest pixel; a tick is one exact column, so truncating could probe the
		// one beside it.
		return int(std::floor(mm * increment + 0.5));
	};
	for (auto mm = 1; mm != 6; ++mm) {
		EXPECT_TRUE(tick(image, at(mm), 7)) << mm;
	}
	EXPECT_TRUE(tick(image, at(0.4), 2));
	EXPECT_FALSE(tick(image, at(0.4), 6));
}

TEST_F(RulerPaintTest, EveryOtherOrFourthMajorTickIsLabelled) {
	// Major ticks more than 6, within 3 to 6, and at most 3 digit heights
	// apart label every, every second and every fourth tick.
	const auto d = digit();
	const auto width = 1200;
	auto found = std::map<int, std::pair<double, double>>();
	// Scans the scales and keeps the first one found for each label period, together with the
	// pixels between its major ticks.
	for (auto increment = 0.5; increment < 80.; increment += 0.25) {
		const auto size = textSize(width / increment);
		for (const auto step : ruler_metric_general.steps) {
			// The first step wider than the text is the major one, so the table has to be in
			// ascending order for the break to be right.
			if (step * increment > size) {
				const auto major = step * increment;
				const auto period = (major > 6 * d) ? 1 : (major > 3 * d) ? 2 : 4;
				// Nine steps must fit, so that ticks 0 to 7 and the labels beside them lie inside
				// the image.
				if (!found.count(period) && major * 9 < width) {
					found.emplace(period, std::make_pair(increment, major));
				}
				break;
			}
		}
	}
	// With the text size rule a major step rarely comes within 3 digit
	// heights on a ruler of some length; the other two always exist.
	ASSERT_TRUE(found.count(1) && found.count(2));
	for (const auto &[period, values] : found) {
		const auto &[increment, major] = values;
		const auto image = paint(increment, width);
		for (auto k = 0; k != 8; ++k) {
			const auto x = int(std::floor(k * major + 0.5));
			// With period 2, ticks 0, 2, 4 and 6 must carry ink and the odd ones none.
			EXPECT_EQ(labelled(image, x), (k % period == 0))
				<< "major " << major << " tick " << k;
		}
	}

	// A short ruler under ten units has one-digit labels, so 1 mm major
	// ticks may come within 3 digit heights: every fourth is labelled.
	const auto increment = 2.5 * d + 1.;
	// One digit needs 2 * d + 2 px. At 2.5 * d + 1 a millimetre clears that and still stays within
	// 3 * d, for example 36 px against 30 and 42 with d = 14.
	ASSERT_GT(increment, textSize(7.));
	ASSERT_LE(increment, 3 * d);
	const auto image = paint(increment, int(7 * increment));
	// Seven millimetres give ticks 0 to 6, of which 0 and 4 are labelled.
	for (auto k = 0; k != 7; ++k) {
		const auto x = int(std::floor(k * increment + 0.5));
		EXPECT_EQ(labelled(image, x), (k % 4 == 0)) << "tick " << k;
	}
}

TEST_F(RulerPaintTest, SelectionBandCoversTheProjectionOnly) {
	const auto background = QColor(0xef, 0xef, 0xef);
	// The band's colour laid over the background at 41 / 255 opacity. For red: 239 + (10 - 239) *
	// 41 / 255 = 203 in whole numbers.
	const auto band = QColor(
		0xef + (10 - 0xef) * 41 / 255,
		0xef + (151 - 0xef) * 41 / 255,
		0xef + (115 - 0xef) * 41 / 255);
	// Two levels per channel allow for rounding in the painter's blending.
	const auto near = [](QColor a, QColor b) {
		return std::abs(a.red() - b.red()) <= 2
			&& std::abs(a.green() - b.green()) <= 2
			&& std::abs(a.blue() - b.blue()) <= 2;
	};
	if (!_view->isVisible()) {
		_view->show();
		Wait();
	}
	for (const auto ruler : { _view->horizontalRuler(), _view->verticalRuler() }) {
		const auto horizontal = (ruler->orientation() == Qt::Horizontal);
		ruler->resize(horizontal ? QSize(300, 16) : QSize(16, 300));
		// No range: only the background, the band and the edge line.
		ruler->setRange(0., 0., 0.);
		// Probes 4 px across the ruler, away from the line along its edge, at a position along its
		// length.
		const auto at = [&](const QImage &image, int along) {
			return horizontal
				? image.pixelColor(along, 4)
				: image.pixelColor(4, along);
		};
		// Start and length are both cut to whole pixels: 100.6 becomes 100 and the length of 79.6
		// becomes 79, so the band covers 100 to 178 and pixel 179 is background again.
		ruler->setProjection(100.6, 180.2);
		auto image = ruler->grab().toImage();
		Tests::SaveArtifact(image, "ruler_band");
		EXPECT_TRUE(near(at(image, 99), background));
		EXPECT_TRUE(near(at(image, 100), band)) << horizontal;
		EXPECT_TRUE(near(at(image, 178), band));
		EXPECT_TRUE(near(at(image, 179), background));
		EXPECT_TRUE(near(at(image, 250), background));

		// Nothing selected, or a selection of no extent: no band.
		ruler->setProjection(140., 140.);
		image = ruler->grab().toImage();
		EXPECT_TRUE(near(at(image, 140), background)) << horizontal;
	}
}

TEST_F(ViewZoomTest, TheLabelStandsOutFromTheCanvas) {
	_view->resize(640, 420);
	_view->show();
	_view->setZoomValue(100);
	Wait();
	const auto image = _view->grab().toImage();
	// The grab covers the whole view, while mapFromScene answers in viewport coordinates; the
	// viewport's position links the two.
	const auto offset = _view->viewport()->pos();
	const auto label = _scene->sceneBackgroundRect();
	const auto inside = _view->mapFromScene(label.center()) + offset;
	const auto outside = QPoint(2, 2) + offset;
	// Makes sure the corner point really lies off the label at this size and zoom, or the canvas
	// check would prove nothing.
	ASSERT_FALSE(label.contains(_view->mapToScene(QPoint(2, 2))));
	EXPECT_EQ(image.pixelColor(inside), st::scene.bg->color);
	EXPECT_EQ(image.pixelColor(outside), st::drawViewBackground->color);
	// With equal colours the two checks above could pass while the label was invisible.
	EXPECT_NE(st::scene.bg->color, st::drawViewBackground->color);
}

// The program's own window, under the program's application style sheet.
class ViewInTheWindowTest : public Tests::EditorWindowSuite {
protected:
	static void SetUpTestSuite() {
		// Makes the style sheet's resource path readable; if the file cannot be registered,
		// opening the sheet in SetUp fails the test.
		QResource::registerResource(QString(TAVRIO_BIN_DIR) + "/Editor.rcc");
	}
	void SetUp() override {
		EditorWindowSuite::SetUp();
		// With no recently used template the + asks for a stock, as on
		// a fresh machine; saves of earlier tests may have left some.
		ASSERT_TRUE(Tests::SharedDatabase().deleteObjects("recentlyUsed"));
		// As the program's start reads it.
		auto sheet = QFile(":/qss/editor.css");
		ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
		const auto text = QString::fromLatin1(sheet.readAll());
		ASSERT_FALSE(text.isEmpty());
		qApp->setStyleSheet(text);
	}
	void TearDown() override {
		// The sheet belongs to the application and not to the window, so it would otherwise
		// restyle the widgets of later suites.
		qApp->setStyleSheet(QString());
	}

	// A new label made with the strip's + and the stock chooser.
	[[nodiscard]] View *newLabel() {
		const auto window = _main->window();
		// Wider than the offscreen screen the window now fits by itself:
		// the canvas has room around the new label.
		window->resize(1000, 700);
		window->show();
		// The click and the grabs need a window that is really on screen.
		EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
		QTest::mouseClick(
			_main->tabBar()->rightPanel()->newLabelButton(),
			Qt::LeftButton);
		// The click must have put the stock chooser into the top layer. A missing layer or other
		// content ends in a null chooser.
		const auto layer = dynamic_cast<Dialog::DialogLayerWidget*>(
			topLayer());
		const auto chooser = layer
			? dynamic_cast<Dialog::LabelList*>(layer->content())
			: nullptr;
		EXPECT_NE(chooser, nullptr);
		// A fatal assertion cannot be used in a function that returns a value, so the helper
		// returns null and its callers assert on that.
		if (!chooser) {
			return nullptr;
		}
		chooser->choose(Tests::StockLabel(QSizeF(40., 30.)));
		const auto view = _tabs->currentView();
		EXPECT_NE(view, nullptr);
		// Gives pending timers and paints time to finish before the caller grabs an image or reads
		// the zoom.
		Wait(100);
		return view;
	}

};

TEST_F(ViewInTheWindowTest, ANewLabelStandsOutFromTheCanvas) {
	// The first-use guide would dim the window over the canvas.
	Core::App().settings().editorGuideDone = 1;
	const auto view = newLabel();
	ASSERT_NE(view, nullptr);
	const auto window = _main->window();
	const auto image = window->grab().toImage();
	Tests::SaveArtifact(image, "view_new_label_in_the_window");
	// The scene rectangle maps to a polygon in viewport coordinates. Its bounding box is then
	// shifted by the viewport's place in the window to match the grabbed image.
	const auto label = view->mapFromScene(
		view->labelScene()->sceneBackgroundRect()).boundingRect();
	const auto origin = view->viewport()->mapTo(window, QPoint());
	const auto shown = label.translated(origin);
	// The samples lie 6 px outside the label, so there must be window on all four sides of it.
	ASSERT_TRUE(window->rect().contains(shown.adjusted(-10, -10, 10, 10)));
	// Inside the label its white; all around it, and only there, the
	// canvas.
	const auto inside = image.pixelColor(shown.center());
	EXPECT_EQ(inside, st::scene.bg->color);
	for (const auto &point : {
			QPoint(shown.left() - 6, shown.center().y()),
			QPoint(shown.right() + 6, shown.center().y()),
			QPoint(shown.center().x(), shown.top() - 6),
			QPoint(shown.center().x(), shown.bottom() + 6) }) {
		EXPECT_EQ(image.pixelColor(point), st::drawViewBackground->color)
			<< point.x() << "," << point.y();
		// Guards against a theme in which label and canvas share one colour.
		EXPECT_NE(image.pixelColor(point), inside);
	}
}

TEST_F(ViewInTheWindowTest, ControlWheelZoomIsShownInTheZoomBox) {
	const auto view = newLabel();
	ASSERT_NE(view, nullptr);
	const auto box = view->zoomView();
	const auto start = view->zoom();
	// Sends the event to the centre of the viewport, so it goes to the canvas and not to the zoom
	// box in the corner.
	const auto wheel = [&](int delta) {
		const auto at = view->viewport()->rect().center();
		auto event = Tests::WheelAt(
			view->viewport(),
			at,
			delta,
			Qt::ControlModifier);
		QApplication::sendEvent(view->viewport(), &event);
	};
	// Compares pixels besides the text: a box that took the value but did not repaint would be
	// caught.
	const auto shown = [&] {
		return box->grab().toImage();
	};
	const auto before = shown();
	wheel(120);
	EXPECT_EQ(view->zoom(), start + 10);
	EXPECT_EQ(box->box()->currentText(), QString("%1%").arg(start + 10));
	const auto wheeled = shown();
	EXPECT_NE(wheeled, before);
	Tests::SaveArtifact(
		_main->window()->grab().toImage(),
		"view_wheel_zoom_in_the_window");
	wheel(-120);
	EXPECT_EQ(view->zoom(), start);
	// The same zoom must give the same picture, which also shows that the wheel leaves no trace in
	// the box.
	EXPECT_EQ(shown(), before);

	// The box's own step shows what the wheel's showed, once the pointer
	// has moved on.
	QTest::mouseClick(box->zoomInButton(), Qt::LeftButton);
	auto leave = QEvent(QEvent::Leave);
	// Sent by hand because the synthetic click does not move the pointer away, and a button still
	// drawn as hovered would differ from the wheeled picture.
	QCoreApplication::sendEvent(box->zoomInButton(), &leave);
	EXPECT_EQ(view->zoom(), start + 10);
	EXPECT_EQ(shown(), wheeled);
	// From start + 10 two steps down end at start - 10, which needs a starting zoom of at least
	// 20.
	wheel(-120);
	wheel(-120);
	EXPECT_EQ(view->zoom(), start - 10);
	EXPECT_EQ(box->box()->currentText(), QString("%1%").arg(start - 10));
}

// An edit of many elements holds the projection: it is made once, when
// the last hold ends, and then shows where the selection went.
TEST_F(ViewZoomTest, HeldRulerProjectionIsMadeWhenTheLastHoldEnds) {
	_view->resize(640, 420);
	_view->show();
	const auto shape = _scene->addShape(QPointF(80, 60));
	ASSERT_NE(shape, nullptr);
	shape->setSelected(true);
	const auto h = _view->horizontalRuler();
	// The pixel column of the selection's left edge, worked out from the scene independently of
	// the ruler.
	const auto start = [&] {
		return _view->mapFromScene(
			_scene->selectedItemsBoundRect(true).topLeft()).x();
	};
	// The first projection is deferred; without waiting for it, the value kept as `before` could
	// still change by itself.
	ASSERT_TRUE(QTest::qWaitFor([&] {
		return h->projectionEnd() > h->projectionStart()
			&& int(h->projectionStart()) == start();
	}, 2000));
	const auto before = h->projectionStart();

	// One hold is taken through the scene and one through the view; they have to count together.
	auto outer = _scene->holdRulerProjection();
	auto inner = _view->holdRulerProjection();
	shape->setPos(shape->pos() + QPointF(40., 0.));
	// Even an explicit request must wait while a hold is open.
	_view->updateRulerProjection();
	EXPECT_EQ(h->projectionStart(), before);
	// The outer hold is still open, so ending this one changes nothing.
	inner.destroy();
	EXPECT_EQ(h->projectionStart(), before);
	// The last hold ends here and the projection follows within the call, as no event-loop turn
	// comes before the checks.
	outer.destroy();
	EXPECT_GT(h->projectionStart(), before);
	EXPECT_EQ(int(h->projectionStart()), start());
}

TEST_F(ViewZoomTest, RulersFollowZoomAndShowTheSelection) {
	_view->resize(640, 420);
	_view->show();
	const auto shape = _scene->addShape(QPointF(80, 60));
	ASSERT_NE(shape, nullptr);
	_scene->clearSelection();
	// The view handles a selection change two turns later.
	EXPECT_TRUE(QTest::qWaitFor([&] {
		const auto ruler = _view->horizontalRuler();
		return ruler->projectionStart() == ruler->projectionEnd();
	}, 2000));

	shape->setSelected(true);
	for (const auto zoom : { 50, 100, 150 }) {
		_view->setZoomValue(zoom);
		// With false the box takes the value without reporting it, since the view already has this
		// zoom.
		_view->zoomView()->setValue(false, zoom);
		const auto h = _view->horizontalRuler();
		const auto v = _view->verticalRuler();
		// At zoom 50 the 624 px cover 1248 scene units, at 150 they cover 416; the factor turns
		// these into millimetres.
		const auto range = (640 - 16) * 100. / zoom / kRulerUnitsPerMM;
		EXPECT_TRUE(QTest::qWaitFor([&] {
			return std::abs(h->upper() - h->lower() - range) < 1e-9
				&& h->projectionEnd() > h->projectionStart();
		}, 2000));
		// Each ruler is 16 px thick and starts after the 16 x 16 corner, so the two do not
		// overlap.
		EXPECT_EQ(h->geometry(), QRect(16, 0, 640 - 16, 16));
		EXPECT_EQ(v->geometry(), QRect(0, 16, 16, 420 - 16));
		EXPECT_NEAR(
			h->upper() - h->lower(),
			(640 - 16) * 100. / zoom / kRulerUnitsPerMM,
			1e-9);
		// Ruler value 0 is the label's left edge.
		const auto origin = _view->mapFromScene(_scene->sceneRect().topLeft());
		// The ruler's first pixel lies left of the label, so its value is negative: a label edge
		// 80 px in at zoom 50 makes it minus 160 scene units, in millimetres.
		EXPECT_NEAR(h->lower(), -origin.x() * 100. / zoom / kRulerUnitsPerMM, 1e-9);
		const auto bound = _scene->selectedItemsBoundRect(true);
		EXPECT_EQ(int(h->projectionStart()), _view->mapFromScene(bound.topLeft()).x());
		EXPECT_GT(h->projectionEnd() - h->projectionStart(), 0.);
		EXPECT_GT(v->projectionEnd() - v->projectionStart(), 0.);
		Tests::SaveArtifact(
			_view->grab().toImage(),
			QString("view_rulers_zoom_%1").arg(zoom));
	}
	// The zoom box keeps 40 px from the right edge and 32 px from the bottom.
	EXPECT_EQ(_view->zoomView()->pos(), QPoint(
		640 - _view->zoomView()->width() - 40,
		420 - _view->zoomView()->height() - 32));

	const auto frame = _view->frameWidth();
	// With rulers the viewport starts 17 px inside the frame, one more than their thickness.
	// Hiding them must give that margin back.
	EXPECT_EQ(_view->viewport()->pos(), QPoint(frame + 17, frame + 17));
	_view->setRulersShown(false);
	EXPECT_FALSE(_view->horizontalRuler()->isVisible());
	EXPECT_EQ(_view->viewport()->pos(), QPoint(frame, frame));
}

// Last: an application object stops the fonts as it goes.
TEST(RulerUnitsTest, InchesTakeTheirFactorAndTable) {
	using Unit = Core::Settings::UnitOfLength;
	auto application = Tests::TestApplication();
	application.settings().unitOfLength = Unit::Inches;
	// Built after the application object and so destroyed before it, while settings and fonts are
	// still there.
	auto f = Tests::SceneFixture();
	auto &view = f.view();
	view.resize(640, 420);
	const auto ruler = view.horizontalRuler();
	// Waits until the ruler spans the 624 px at the given scale; on failure the message shows the
	// factor and the actual span.
	const auto expectRange = [&](double unitsPerPixel, double factor) {
		const auto range = (640 - 16) * unitsPerPixel / factor;
		EXPECT_TRUE(QTest::qWaitFor([&] {
			return std::abs(ruler->upper() - ruler->lower() - range) < 1e-6;
		}, 2000)) << factor << ' ' << ruler->upper() - ruler->lower();
	};
	view.setZoomValue(50);
	// An inch has 25.4 * 7.99 = 202.946 scene units. At zoom 50 a pixel covers two units, so the
	// ruler spans about 6.15 inches.
	expectRange(2., 202.946);
	// The switch shows at the next ruler update.
	application.settings().unitOfLength = Unit::Millimetres;
	view.setZoomValue(100);
	// At zoom 100 the same pixels span 624 / 7.99, about 78.1 mm.
	expectRange(1., 7.99);

	// Half-inch major steps, each labelled: only the inch table has them.
	application.settings().unitOfLength = Unit::Inches;
	const auto d = QFontMetrics(st::normalFont->font).height();
	// The rule of RulerPaintTest::textSize for two characters, as the ruler below ends at 11.
	const auto textSize = 2. * 2 * d + 2.;
	// Half an inch is then 1.75 text sizes and clears the text, a quarter is 0.875 and does not.
	// The half-inch distance of 7 * d + 3.5 also exceeds 6 * d, so every major tick gets its
	// label.
	const auto increment = 3.5 * textSize;
	const auto width = int(11 * increment);
	ruler->resize(width, 16);
	ruler->setRange(0., width / increment, width / increment);
	ruler->setProjection(0., 0.);
	const auto image = ruler->grab().toImage();
	Tests::SaveArtifact(image, "ruler_inches");
	// Looks for label ink to the right of a tick, in the upper 12 rows of the 16 px ruler.
	const auto inked = [&](int x) {
		for (auto px = x + 2; px != x + 8; ++px) {
			for (auto py = 0; py != 12; ++py) {
				if (image.pixelColor(px, py).lightness() < 0xb0) {
					return true;
				}
			}
		}
		return false;
	};
	EXPECT_TRUE(inked(int(std::floor(0.5 * increment + 0.5))));
	EXPECT_TRUE(inked(int(std::floor(1.5 * increment + 0.5))));
	// A quarter inch is below the major step and must stay without a label.
	EXPECT_FALSE(inked(int(std::floor(0.25 * increment + 0.5))));
}

} // namespace
