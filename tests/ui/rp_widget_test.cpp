/*
 * Checks the widget base that turns Qt events into streams of geometry, size and visibility, and
 * the tooltips, parent hooks, painter hints and owning pointer used with it. Tests change a widget
 * through Qt calls or send it events by hand, then compare what subscribers gathered in vectors.
 * Subscriptions usually live in the widget's own lifetime; a separate one is used where they must
 * outlast the widget. The typed test at the end repeats the main stream checks over a list of Qt
 * base classes.
 */
#include "ui/widgets/rp_widget.h"
#include "ui/widgets/tooltip.h"

#include "rpl/with_next.h"
#include "support/test_artifacts.h"
#include "support/test_integration.h"

#include <QtGui/QHelpEvent>
#include <QtGui/QMoveEvent>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QSlider>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QToolTip>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <memory>
#include <string>
#include <vector>

namespace {

// Counts what reaches the widget's own handling.
class CountingWidget : public Ui::RpWidget {
public:
	// The vector belongs to the test and must outlive the widget, so tests declare it first.
	CountingWidget(QWidget *parent, std::vector<QEvent::Type> *handled)
	: RpWidget(parent)
	, _handled(handled) {
	}

protected:
	// Called for events that get past the stream subscribers. A type missing from the vector
	// therefore shows that dispatch ended earlier.
	bool eventHook(QEvent *e) override {
		_handled->push_back(e->type());
		return RpWidget::eventHook(e);
	}

public:
	// Tells whether the streams exist yet, without subscribing and so making them.
	[[nodiscard]] bool streamsCreated() const {
		return hasEventStreams();
	}

private:
	std::vector<QEvent::Type> *_handled = nullptr;

};

// A shown parent, so moves and resizes of a shown child arrive at once.
class RpWidgetTest : public ::testing::Test {
protected:
	void SetUp() override {
		parent = std::make_unique<QWidget>();
		parent->resize(400, 300);
		parent->show();
	}
	void TearDown() override {
		// Runs after the test body, when widgets held there as locals are already gone, so the
		// parent does not try to delete them as its children.
		parent = nullptr;
	}

	std::unique_ptr<QWidget> parent;

};

int Count(const std::vector<QEvent::Type> &list, QEvent::Type type) {
	return int(std::count(list.begin(), list.end(), type));
}

} // namespace

TEST_F(RpWidgetTest, StartsEmptyAtOrigin) {
	auto widget = Ui::RpWidget(parent.get());
	// A plain child QWidget starts at 100 by 30, so the empty geometry is the base's own doing.
	EXPECT_EQ(widget.geometry(), QRect(0, 0, 0, 0));
	EXPECT_EQ(widget.toolTip(), nullptr);
}

TEST_F(RpWidgetTest, GeometryStreamsFollowMovesAndResizes) {
	auto widget = Ui::RpWidget(parent.get());
	widget.setGeometry(10, 20, 30, 40);
	widget.show();

	auto geometries = std::vector<QRect>();
	auto sizes = std::vector<QSize>();
	auto widths = std::vector<int>();
	auto heights = std::vector<int>();
	auto &lifetime = widget.lifetime();
	widget.geometryValue() | rpl::with_next([&](QRect value) {
		geometries.push_back(value);
	}, lifetime);
	widget.sizeValue() | rpl::with_next([&](QSize value) {
		sizes.push_back(value);
	}, lifetime);
	widget.widthValue() | rpl::with_next([&](int value) {
		widths.push_back(value);
	}, lifetime);
	widget.heightValue() | rpl::with_next([&](int value) {
		heights.push_back(value);
	}, lifetime);
	// Subscribing delivers the present value at once, before anything has changed.
	EXPECT_EQ(geometries, (std::vector<QRect>{ QRect(10, 20, 30, 40) }));

	widget.move(50, 60);
	EXPECT_EQ(geometries.size(), 2);
	EXPECT_EQ(geometries.back(), QRect(50, 60, 30, 40));
	// A move alters the geometry but not the size, and the size stream does not repeat an equal
	// value.
	EXPECT_EQ(sizes, (std::vector<QSize>{ QSize(30, 40) }));

	widget.resize(35, 40);
	EXPECT_EQ(geometries.size(), 3);
	EXPECT_EQ(sizes, (std::vector<QSize>{ QSize(30, 40), QSize(35, 40) }));
	EXPECT_EQ(widths, (std::vector<int>{ 30, 35 }));
	// Going from 30x40 to 35x40 changes the width alone, so the height stream stays at its first
	// entry.
	EXPECT_EQ(heights, (std::vector<int>{ 40 }));
}

TEST_F(RpWidgetTest, ValuesStartFromTheWidgetAsSubscribed) {
	auto widget = std::make_unique<Ui::RpWidget>(parent.get());
	widget->setGeometry(1, 2, 3, 4);
	widget->show();
	// The producers are taken here but started after the changes below. They must report the state
	// at the time of subscribing, not at the time they were made.
	auto geometry = widget->geometryValue();
	auto size = widget->sizeValue();
	auto shown = widget->shownValue();
	widget->setGeometry(5, 6, 7, 8);
	widget->hide();

	auto geometries = std::vector<QRect>();
	auto sizes = std::vector<QSize>();
	auto shownValues = std::vector<bool>();
	auto lifetime = rpl::lifetime();
	// A copy is started, which leaves the original to be started again once the widget is gone.
	// The same is done with the visibility producer.
	rpl::producer<QRect>(geometry) | rpl::with_next([&](QRect value) {
		geometries.push_back(value);
	}, lifetime);
	std::move(size) | rpl::with_next([&](QSize value) {
		sizes.push_back(value);
	}, lifetime);
	rpl::producer<bool>(shown) | rpl::with_next([&](bool value) {
		shownValues.push_back(value);
	}, lifetime);
	EXPECT_EQ(geometries, (std::vector<QRect>{ QRect(5, 6, 7, 8) }));
	EXPECT_EQ(sizes, (std::vector<QSize>{ QSize(7, 8) }));
	EXPECT_EQ(shownValues, (std::vector<bool>{ false }));

	// Started after the widget is gone, they deliver nothing.
	lifetime.destroy();
	widget = nullptr;
	auto late = 0;
	std::move(geometry) | rpl::with_next([&](QRect) { ++late; }, lifetime);
	std::move(shown) | rpl::with_next([&](bool) { ++late; }, lifetime);
	EXPECT_EQ(late, 0);
}

TEST_F(RpWidgetTest, ShownStreamFiresOnlyOnChange) {
	auto widget = Ui::RpWidget(parent.get());
	widget.show();
	auto shown = std::vector<bool>();
	widget.shownValue() | rpl::with_next([&](bool value) {
		shown.push_back(value);
	}, widget.lifetime());

	// The widget is already visible, so this must add nothing to the first value.
	widget.setVisible(true);
	EXPECT_EQ(shown, (std::vector<bool>{ true }));
	widget.hide();
	// The second hide changes nothing and must not add another false.
	widget.hide();
	widget.show();
	EXPECT_EQ(shown, (std::vector<bool>{ true, false, true }));
}

TEST_F(RpWidgetTest, ShownSubscriberMayChangeVisibilityAgain) {
	auto widget = Ui::RpWidget(parent.get());
	widget.show();
	auto shown = std::vector<bool>();
	widget.shownValue() | rpl::with_next([&](bool value) {
		shown.push_back(value);
		// Shows the widget again from inside the notice that it was hidden. The condition ends the
		// nesting, as the resulting true does not call show again.
		if (!value) {
			widget.show();
		}
	}, widget.lifetime());

	widget.hide();
	EXPECT_FALSE(widget.isHidden());
	// The nested change arrives as its own value after the false, so the last entry agrees with
	// the widget's real state.
	EXPECT_EQ(shown, (std::vector<bool>{ true, false, true }));
}

TEST_F(RpWidgetTest, UnobservedWidgetHandlesEventsItself) {
	auto handled = std::vector<QEvent::Type>();
	auto widget = CountingWidget(parent.get(), &handled);
	widget.show();
	// Drops what creating and showing the widget produced, so the counts below belong to the next
	// three calls.
	handled.clear();
	widget.move(5, 5);
	widget.resize(10, 10);
	widget.hide();
	EXPECT_EQ(Count(handled, QEvent::Move), 1);
	EXPECT_EQ(Count(handled, QEvent::Resize), 1);
	EXPECT_EQ(Count(handled, QEvent::Hide), 1);
	// Without a subscriber the streams are never made, and the events still reach the widget's
	// handling.
	EXPECT_FALSE(widget.streamsCreated());

	// Streams made now start from the present state.
	auto shown = std::vector<bool>();
	widget.shownValue() | rpl::with_next([&](bool value) {
		shown.push_back(value);
	}, widget.lifetime());
	EXPECT_EQ(shown, (std::vector<bool>{ false }));
	EXPECT_TRUE(widget.streamsCreated());
}

TEST_F(RpWidgetTest, SubscriberDeletingWidgetStopsDispatch) {
	auto handled = std::vector<QEvent::Type>();
	auto seen = std::vector<QEvent::Type>();
	auto widget = new CountingWidget(parent.get(), &handled);
	widget->events() | rpl::with_next([&](QEvent *e) {
		seen.push_back(e->type());
		if (e->type() == QEvent::User) {
			// The subscription belongs to the widget's lifetime, so this ends the running
			// handler's own subscription too. Nothing captured may be used after it.
			delete widget;
		}
	}, widget->lifetime());

	// A type the handler does not react to, showing that a watched event normally goes on to the
	// widget's own handling.
	auto other = QEvent(QEvent::Type(QEvent::User + 1));
	QCoreApplication::sendEvent(widget, &other);
	EXPECT_EQ(Count(handled, other.type()), 1);

	auto fatal = QEvent(QEvent::User);
	const auto watched = QPointer<QWidget>(widget);
	// The event counts as handled although the widget died on the way; its own handling must not
	// run on the deleted object.
	EXPECT_TRUE(QCoreApplication::sendEvent(widget, &fatal));
	EXPECT_EQ(watched, nullptr);
	EXPECT_EQ(Count(handled, QEvent::User), 0);
	EXPECT_EQ(Count(seen, QEvent::User), 1);
}

TEST_F(RpWidgetTest, GeometrySubscriberDeletingWidgetStopsDispatch) {
	auto handled = std::vector<QEvent::Type>();
	auto widget = new CountingWidget(parent.get(), &handled);
	// Kept outside the widget, unlike in the test before, so the subscription is not destroyed
	// along with it.
	auto lifetime = rpl::lifetime();
	widget->geometryValue() | rpl::with_next([&](QRect value) {
		// The value delivered on subscribing has x = 0, so the deletion waits for the move to 7.
		if (value.x() == 7) {
			delete widget;
		}
	}, lifetime);

	// Hidden, the move is only noted; the event is delivered here, as
	// QWidget::move itself would touch the widget after a deletion.
	widget->move(7, 0);
	auto move = QMoveEvent(QPoint(7, 0), QPoint());
	const auto watched = QPointer<QWidget>(widget);
	EXPECT_TRUE(QCoreApplication::sendEvent(widget, &move));
	EXPECT_EQ(watched, nullptr);
	EXPECT_EQ(Count(handled, QEvent::Move), 0);
}

TEST_F(RpWidgetTest, DestructionEndsSubscriptionsBeforeStreams) {
	auto order = std::vector<std::string>();
	// Outlives the widget, so the done handlers are still connected while it is being destroyed.
	auto outside = rpl::lifetime();
	{
		auto widget = Ui::RpWidget(parent.get());
		widget.lifetime().add([&] {
			order.push_back("first subscription");
		});
		widget.lifetime().add([&] {
			order.push_back("last subscription");
		});
		widget.geometryValue().start(
			[](QRect) {},
			[](rpl::no_error) {},
			[&] { order.push_back("geometry done"); },
			outside);
		widget.events().start(
			[](QEvent*) {},
			[](rpl::no_error) {},
			[&] { order.push_back("events done"); },
			outside);
	}
	// The lifetime runs its callbacks in reverse order of adding, and the streams finish after
	// that. Subscribers' clean-up can thus still count on live streams.
	EXPECT_EQ(order, (std::vector<std::string>{
		"last subscription",
		"first subscription",
		"geometry done",
		"events done",
	}));
}

TEST_F(RpWidgetTest, EnterAndLeaveTellTheReactiveParent) {
	// Records which hook was called and for which child, so that one comparison covers both the
	// order and the arguments.
	struct Parent : TWidget {
		using TWidget::TWidget;
		void leaveToChildEvent(QEvent */*e*/, QWidget *child) override {
			calls.emplace_back("left to", child);
		}
		void enterFromChildEvent(QEvent */*e*/, QWidget *child) override {
			calls.emplace_back("back from", child);
		}
		std::vector<std::pair<std::string, QWidget*>> calls;
	};
	auto outer = Parent(parent.get());
	auto inner = Ui::RpWidget(&outer);
	auto enter = QEvent(QEvent::Enter);
	auto leave = QEvent(QEvent::Leave);
	// The pointer entering the child means it left the parent for that child, hence the parent's
	// hook for leaving is the one called.
	QCoreApplication::sendEvent(&inner, &enter);
	QCoreApplication::sendEvent(&inner, &leave);
	const auto expected = std::vector<std::pair<std::string, QWidget*>>{
		{ "left to", &inner },
		{ "back from", &inner },
	};
	EXPECT_EQ(outer.calls, expected);
}

TEST_F(RpWidgetTest, FitToWidthTakesHeightFromContent) {
	// Content half as high as it is wide, with four different margins so that a mixed-up side
	// shows in the result.
	struct Flow : TWidget {
		using TWidget::TWidget;
		QMargins getMargins() const override {
			return QMargins(1, 2, 3, 4);
		}
		int resizeGetHeight(int newWidth) override {
			return newWidth / 2;
		}
	};
	auto flow = Flow(parent.get());
	flow.fitToWidth(100);
	// The width is 100 plus the side margins 1 and 3. The height is 100 / 2 = 50 plus 2 above and
	// 4 below.
	EXPECT_EQ(flow.size(), QSize(104, 56));
	// -1 is what a widget that names no natural width reports.
	EXPECT_EQ(flow.naturalWidth(), -1);
}

TEST_F(RpWidgetTest, TextToolTipIsMadeOnceAndRemoved) {
	auto widget = Ui::RpWidget(parent.get());
	// Clearing a tooltip that was never set must not create one.
	widget.setToolTip(QString(), true);
	EXPECT_EQ(widget.toolTip(), nullptr);
	EXPECT_TRUE(widget.findChildren<Ui::ToolTipWidget*>().isEmpty());

	widget.setToolTip("First", true);
	const auto tip = widget.toolTip();
	ASSERT_NE(tip, nullptr);
	// The second argument of setToolTip asks for a place above the widget, so true here reads back
	// as not below.
	EXPECT_FALSE(tip->below());
	EXPECT_EQ(tip->target(), &widget);

	// A second text reuses the same tooltip object and changes its text and side, so pointers to
	// it stay good.
	widget.setToolTip("Second", false);
	EXPECT_EQ(widget.toolTip(), tip);
	EXPECT_TRUE(tip->below());
	EXPECT_EQ(widget.findChildren<Ui::ToolTipWidget*>().size(), 1);
	EXPECT_EQ(tip->tipText(), "Second");

	const auto watched = QPointer<QWidget>(tip);
	widget.setToolTip(QString(), true);
	EXPECT_EQ(widget.toolTip(), nullptr);
	// The tip lets go of its target at once, while the object itself still exists and waits for
	// deletion.
	EXPECT_EQ(tip->target(), nullptr);
	// No event loop runs in the test, so the deferred deletion is carried out by hand.
	QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
	EXPECT_EQ(watched, nullptr);
}

TEST_F(RpWidgetTest, ContentToolTipTakesTheWidget) {
	auto widget = Ui::RpWidget(parent.get());
	// Not deleted by the test: the tooltip becomes its parent and so its owner.
	const auto content = new QLabel("Content");
	widget.setToolTip(content, false);
	ASSERT_NE(widget.toolTip(), nullptr);
	EXPECT_EQ(content->parentWidget(), widget.toolTip());
	EXPECT_TRUE(widget.toolTip()->below());

	// The cast picks the overload that takes a widget.
	widget.setToolTip(static_cast<QWidget*>(nullptr), true);
	EXPECT_EQ(widget.toolTip(), nullptr);
}

TEST_F(RpWidgetTest, ToolTipEventIsConsumedOnlyWithCustomToolTip) {
	auto handled = std::vector<QEvent::Type>();
	auto widget = CountingWidget(parent.get(), &handled);
	widget.setGeometry(20, 100, 80, 30);
	widget.show();

	auto help = QHelpEvent(QEvent::ToolTip, QPoint(5, 5), QPoint(25, 105));
	QCoreApplication::sendEvent(&widget, &help);
	// With no tooltip set, the event goes on to the widget's own handling.
	EXPECT_EQ(Count(handled, QEvent::ToolTip), 1);

	widget.setToolTip("Shown above", true);
	const auto tip = widget.toolTip();
	EXPECT_TRUE(QCoreApplication::sendEvent(&widget, &help));
	// Still 1: the custom tooltip took the second event before the widget's handling.
	EXPECT_EQ(Count(handled, QEvent::ToolTip), 1);
	EXPECT_TRUE(tip->shown());
	EXPECT_TRUE(tip->isVisible());
	// The tip is a window of its own with a geometry in screen coordinates, so the widget's top is
	// mapped to the screen before comparing.
	EXPECT_LT(tip->geometry().bottom(), widget.mapToGlobal(QPoint()).y());

	auto enter = QEvent(QEvent::Enter);
	QCoreApplication::sendEvent(&widget, &enter);
	// Enter is passed on even with a custom tooltip, unlike the tooltip request.
	EXPECT_EQ(Count(handled, QEvent::Enter), 1);

	// The bubble is painted, white text on its dark body.
	const auto image = tip->grab().toImage().convertToFormat(
		QImage::Format_ARGB32);
	Tests::SaveArtifact(image, "tooltip_text_above");
	auto bodyCount = 0;
	auto textCount = 0;
	for (auto y = 0; y != image.height(); ++y) {
		for (auto x = 0; x != image.width(); ++x) {
			const auto pixel = QColor::fromRgba(image.pixel(x, y));
			// The body is a translucent fill with an alpha close to 163, while the text is told
			// apart by being both more opaque and light.
			bodyCount += (std::abs(pixel.alpha() - 163) < 3) ? 1 : 0;
			textCount += (pixel.alpha() > 200 && qGray(pixel.rgb()) > 150)
				? 1
				: 0;
		}
	}
	// The body must cover over a third of the image. The text needs just enough pixels to prove
	// that something was written.
	EXPECT_GT(bodyCount, image.width() * image.height() / 3);
	EXPECT_GT(textCount, 20);

	auto leave = QEvent(QEvent::Leave);
	QCoreApplication::sendEvent(&widget, &leave);
	EXPECT_FALSE(tip->shown());
	EXPECT_FALSE(tip->isVisible());
}

TEST(PainterHighQualityEnabler, SwitchesOnlyMissingHintsAndRestoresThem) {
	constexpr auto kAll = QPainter::Antialiasing
		| QPainter::TextAntialiasing
		| QPainter::SmoothPixmapTransform;
	struct Case {
		QPainter::RenderHints before;
	};
	const Case cases[] = {
		{ QPainter::RenderHints() },
		{ QPainter::Antialiasing },
		{ kAll },
		{ kAll | QPainter::LosslessImageRendering },
	};
	for (const auto &[before] : cases) {
		SCOPED_TRACE(int(before));
		auto image = QImage(4, 4, QImage::Format_ARGB32_Premultiplied);
		auto p = QPainter(&image);
		// A new painter has text antialiasing on by default. Clearing every hint first makes the
		// starting state exactly the one in the row.
		p.setRenderHints(QPainter::RenderHints(~0), false);
		p.setRenderHints(before);
		{
			auto hq = PainterHighQualityEnabler(p);
			// The union also holds for the last row: a hint outside the three is left on while the
			// enabler lives and after it.
			EXPECT_EQ(p.renderHints(), before | kAll);
		}
		EXPECT_EQ(p.renderHints(), before);
	}
}

TEST(ObjectPtr, DeletesOnlyObjectsWithoutParent) {
	auto parent = QObject();
	auto kept = QPointer<QObject>();
	auto freed = QPointer<QObject>();
	{
		auto adopted = object_ptr<QObject>(nullptr);
		// A bare nullptr gives an empty pointer, while a typed null is taken as the parent
		// argument and makes an object without one.
		adopted = object_ptr<QObject>(static_cast<QObject*>(nullptr));
		freed = adopted.data();
		auto given = object_ptr<QObject>(&parent);
		// This object has a parent, which owns it, so the end of the block must leave it alive.
		kept = given.data();
		EXPECT_EQ(kept->parent(), &parent);

		// Moved into a vector, still one owner.
		auto list = std::vector<object_ptr<QObject>>();
		list.push_back(std::move(adopted));
		// Moving empties the source, so the object is not deleted a second time when the block
		// ends.
		EXPECT_FALSE(adopted);
		EXPECT_EQ(list[0].data(), freed.data());
	}
	EXPECT_EQ(freed, nullptr);
	EXPECT_NE(kept, nullptr);

	// Deleted elsewhere, it reads as null and is not deleted twice.
	auto orphan = object_ptr<QObject>(static_cast<QObject*>(nullptr));
	// The pointer follows its object as QPointer does, so its own destructor finds nothing left to
	// delete.
	delete orphan.data();
	EXPECT_FALSE(orphan);
}

TEST(RpWidgetDeathTest, NullEventFails) {
	const auto send = [] {
		auto widget = Ui::RpWidget();
		// QWidget declares event as protected, QObject as public. The cast makes the call possible
		// and virtual dispatch still reaches the widget.
		static_cast<QObject&>(widget).event(nullptr);
	};
	// The statement runs in a child process, which must end by this signal after printing the
	// failed condition and its file to stderr.
	EXPECT_EXIT(
		send(),
		::testing::KilledBySignal(SIGSEGV),
		"\"event != nullptr\" rp_widget\\.cpp");
}

namespace {

// Holds nothing of its own; it carries the widget class, which the test body reads as TypeParam.
template <typename Widget>
class RpWidgetBaseTest : public ::testing::Test {
};

using QtBases = ::testing::Types<
	QWidget,
	QLineEdit,
	QTextEdit,
	QTableWidget,
	QGraphicsView,
	QMenuBar,
	QSlider,
	QTabBar,
	QProgressBar,
	QRadioButton,
	QScrollArea>;
// Binds the list to the suite and has to come before the test that uses it. The body is then
// compiled and run once for each class listed.
TYPED_TEST_SUITE(RpWidgetBaseTest, QtBases);

} // namespace

TYPED_TEST(RpWidgetBaseTest, StreamsAndParentHooksOnEveryBase) {
	// The hook is declared by TWidget, so the parent must be one for the child to reach it.
	struct Parent : TWidget {
		using TWidget::TWidget;
		void leaveToChildEvent(QEvent */*e*/, QWidget *child) override {
			entered.push_back(child);
		}
		std::vector<QWidget*> entered;
	};
	auto window = Parent(nullptr);
	window.resize(300, 200);
	window.show();
	auto widget = Ui::RpWidgetBase<TypeParam>(&window);
	// The same empty start is required of classes that have a size hint of their own.
	EXPECT_EQ(widget.geometry(), QRect(0, 0, 0, 0));
	EXPECT_EQ(widget.rpWidget(), &widget);

	auto geometries = std::vector<QRect>();
	auto shown = std::vector<bool>();
	auto types = std::vector<QEvent::Type>();
	widget.geometryValue() | rpl::with_next([&](QRect value) {
		geometries.push_back(value);
	}, widget.lifetime());
	widget.shownValue() | rpl::with_next([&](bool value) {
		shown.push_back(value);
	}, widget.lifetime());
	widget.events() | rpl::with_next([&](QEvent *e) {
		types.push_back(e->type());
	}, widget.lifetime());
	widget.show();
	widget.setGeometry(5, 6, 70, 20);
	widget.hide();

	// Just the first and last values are compared, so the steps between them are left open for the
	// different bases.
	EXPECT_EQ(geometries.front(), QRect(0, 0, 0, 0));
	EXPECT_EQ(geometries.back(), QRect(5, 6, 70, 20));
	// A child made after its parent was shown starts hidden.
	EXPECT_EQ(shown, (std::vector<bool>{ false, true, false }));
	// One hide call must reach the event stream once, even though the event passes through the Qt
	// class as well.
	EXPECT_EQ(Count(types, QEvent::Hide), 1);

	auto enter = QEvent(QEvent::Enter);
	QCoreApplication::sendEvent(&widget, &enter);
	// The hook depends on the parent's type, not the child's, so it must work whichever Qt class
	// is underneath.
	EXPECT_EQ(window.entered, (std::vector<QWidget*>{ &widget }));
}
