/*
 * Drives a layer stack inside an exposed 800 by 600 window and checks which layers show, where the
 * mask and the focus go, and what happens when the stack is deleted in the middle of its own work.
 * Tests add layers through push(), which gives ownership to the stack and returns a raw pointer,
 * then read the outcome through shown(), maskShown() and topLayer(). The fixture counts the
 * stack's hide-finished events and hides the stack when one arrives. A QPointer stands in for the
 * raw pointer where a test has to see that an object died.
 */
#include "Dialog/layer_stack_widget.h"

#include "Dialog/layer_widget.h"
#include "rpl/with_next.h"
#include "support/dialog_body.h"
#include "support/find_child.h"
#include "support/test_artifacts.h"
#include "ui/style/style_core.h"
#include "ui/style/style_core_font.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Dialog::LayerOption;
using Dialog::LayerOptions;
using Dialog::LayerStackWidget;

// A plain layer of a fixed size, centred in the stack, with a hook for
// the cases that delete the stack from inside.
class TestLayer final : public Dialog::LayerWidget {
public:
	explicit TestLayer(QSize size = QSize(300, 200)) {
		resize(size);
	}
	// The callback runs from a local copy in the destructor body, while the layer's own members
	// still exist.
	~TestLayer() {
		if (const auto callback = onDestroy) {
			callback();
		}
	}

	// Needs a parent, which the constructor does not set, so it must not run before the layer is
	// in a stack. Integer division drops the half pixel: a 301 wide layer in an 800 wide stack
	// lands at x = 249.
	void parentResized() override {
		const auto parent = parentWidget();
		move(
			(parent->width() - width()) / 2,
			(parent->height() - height()) / 2);
	}
	// Counts calls rather than setting a flag, so a test can tell a layer shown once from one
	// shown again after being uncovered.
	void showFinished() override {
		++shownFinished;
	}

protected:
	void paintEvent(QPaintEvent */*e*/) override {
		QPainter(this).fillRect(rect(), Qt::white);
	}

public:
	Fn<void()> onDestroy;
	int shownFinished = 0;

};

// Press, move with the left button held, release.
void Drag(QWidget *widget) {
	// `held` is the button state after the event, as Qt reports it: the press already includes the
	// left button and the release no longer does. A move carries no button of its own.
	const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
		auto e = QMouseEvent(
			type,
			at,
			widget->mapToGlobal(at),
			(type == QEvent::MouseMove) ? Qt::NoButton : Qt::LeftButton,
			held,
			Qt::NoModifier);
		QCoreApplication::sendEvent(widget, &e);
	};
	send(QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton);
	send(QEvent::MouseMove, QPoint(30, 30), Qt::LeftButton);
	send(QEvent::MouseButtonRelease, QPoint(30, 30), Qt::NoButton);
	// This move comes after the release, with nothing held. A widget that still believed it was
	// being dragged would react to it and raise the count in the drag test.
	send(QEvent::MouseMove, QPoint(40, 40), Qt::NoButton);
}

class LayerStackTest : public ::testing::Test {
protected:
	static void SetUpTestSuite() {
		style::internal::StartFonts();
		style::StartManager(100);
	}

	void SetUp() override {
		_window.resize(800, 600);
		_stack = new LayerStackWidget(&_window);
		// The handler looks the stack up through the QPointer when it runs. It is what hides the
		// stack after the last layer has gone, so the Escape test's isHidden() check depends on
		// it.
		_stack->hideFinishedEvents() | rpl::with_next([=] {
			++_hideFinished;
			_stack->hide();
		}, _lifetime);
		_window.show();
		// A fatal failure in SetUp makes gtest skip the test body, so no test runs against a
		// window that never appeared.
		ASSERT_TRUE(QTest::qWaitForWindowExposed(&_window));
	}
	void TearDown() override {
		_lifetime.destroy();
	}

	// The returned pointer lives no longer than the stack keeps the layer. It is taken before the
	// move, because the unique_ptr is empty afterwards.
	TestLayer *push(LayerOptions options, QSize size = QSize(300, 200)) {
		auto layer = std::make_unique<TestLayer>(size);
		const auto raw = layer.get();
		_stack->showLayer(std::move(layer), options, anim::type::normal);
		return raw;
	}
	// Which layers are shown, bottom first.
	[[nodiscard]] std::vector<bool> shown() const {
		auto result = std::vector<bool>();
		for (const auto layer : _stack->layers()) {
			// isHidden() reads the layer's own state. isVisible() would also be false whenever the
			// stack or the window is hidden, and would say nothing about the layer.
			result.push_back(!layer->isHidden());
		}
		return result;
	}
	[[nodiscard]] bool maskShown() const {
		const auto mask = Tests::FindChild<
		LayerStackWidget::LayerMaskWidget>(_stack);
		return mask && !mask->isHidden();
	}

	QWidget _window;
	QPointer<LayerStackWidget> _stack;
	int _hideFinished = 0;
	rpl::lifetime _lifetime;

};

// Each row pushes `before` layers, adds one with `options`, and compares the visibility list,
// bottom first. For "at bottom", one layer is shown, the new one goes in at index 0 hidden, and
// the list reads { false, true }.
TEST_F(LayerStackTest, OptionsChooseHowALayerEnters) {
	const auto pushed = LayerOptions(LayerOption::Push);
	struct Case {
		const char *name;
		int before;
		LayerOptions options;
		std::vector<bool> shown;
		int newIndex;
		bool mask;
	};
	const auto bottom = pushed | LayerOption::AtBottom;
	const auto top = LayerOptions(LayerOption::ReplaceTop);
	// ReplaceAll wins when joined with ReplaceTop, and an empty option set also leaves one layer.
	// ReplaceTop alone over two layers keeps the lower one hidden, giving { false, true }.
	const auto all = LayerOptions(LayerOption::ReplaceAll);
	const auto cases = std::vector<Case>{
		{ "replace all on empty", 0, all, { true }, 0, false },
		{ "replace all", 2, all, { true }, 0, false },
		{ "push", 1, pushed, { false, true }, 1, false },
		{ "at bottom on empty", 0, bottom, { true }, 0, false },
		{ "at bottom", 1, bottom, { false, true }, 0, false },
		{ "replace top over one", 1, top, { false, true }, 1, false },
		{ "replace top over two", 2, top, { false, true }, 1, false },
		{ "replace top with more", 2, top | all, { true }, 0, false },
		{ "nothing", 2, LayerOptions(), { true }, 0, false },
		{ "overlay", 1, LayerOption::Overlay, { true, true }, 1, true },
	};
	for (const auto &test : cases) {
		SCOPED_TRACE(test.name);
		// Empties the stack left by the previous row, so `before` is the exact number of layers
		// under the new one.
		_stack->hideAll(anim::type::instant);
		auto before = std::vector<QPointer<TestLayer>>();
		for (auto i = 0; i != test.before; ++i) {
			before.emplace_back(push(LayerOption::Push));
		}
		const auto added = QPointer<TestLayer>(push(test.options));
		ASSERT_TRUE(added);
		EXPECT_EQ(shown(), test.shown);
		ASSERT_LT(test.newIndex, int(_stack->layers().size()));
		EXPECT_EQ(_stack->layers()[test.newIndex], added.data());
		EXPECT_EQ(maskShown(), test.mask);
		EXPECT_FALSE(_stack->isHidden());
		EXPECT_EQ(added->parentWidget(), _stack.data());
	}
}

TEST_F(LayerStackTest, ClosingTheTopShowsWhatItCovered) {
	// Replacing the top of one layer keeps it for later.
	const auto first = QPointer<TestLayer>(push(LayerOption::ReplaceAll));
	const auto second = push(LayerOption::ReplaceTop);
	EXPECT_EQ(shown(), (std::vector<bool>{ false, true }));
	second->closeLayer();
	EXPECT_EQ(shown(), std::vector<bool>{ true });
	EXPECT_EQ(_stack->topLayer(), first.data());
	// The first call came when the layer was pushed, the second when closing `second` uncovered
	// it.
	EXPECT_EQ(first->shownFinished, 2);

	// Inserted at the bottom, a layer waits until the top one goes.
	const auto bottom = QPointer<TestLayer>(
		push(LayerOption::Push | LayerOption::AtBottom));
	EXPECT_EQ(shown(), (std::vector<bool>{ false, true }));
	first->closeLayer();
	EXPECT_EQ(shown(), std::vector<bool>{ true });
	EXPECT_EQ(_stack->topLayer(), bottom.data());
}

TEST_F(LayerStackTest, OverlayKeepsTheLayerBelowUnderTheMask) {
	const auto lowest = push(LayerOption::ReplaceAll);
	const auto overlay = push(LayerOption::Overlay);
	EXPECT_TRUE(maskShown());
	const auto mask = Tests::FindChild<
		LayerStackWidget::LayerMaskWidget>(_stack);
	ASSERT_NE(mask, nullptr);
	EXPECT_EQ(mask->geometry(), _stack->rect());
	// From the bottom: lowest layer, mask, overlay on top.
	const auto children = _stack->children();
	// Qt keeps sibling widgets in children() in stacking order, the topmost last, so a smaller
	// index means further down.
	EXPECT_LT(children.indexOf(lowest), children.indexOf(mask));
	EXPECT_LT(children.indexOf(mask), children.indexOf(overlay));

	// A pushed layer hides only the overlay layer, and the mask goes.
	const auto top = push(LayerOption::Push);
	EXPECT_EQ(shown(), (std::vector<bool>{ true, false, true }));
	EXPECT_FALSE(maskShown());

	top->closeLayer();
	EXPECT_EQ(shown(), (std::vector<bool>{ true, true }));
	EXPECT_TRUE(maskShown());

	// Without the layer below, the mask has nothing to dim.
	lowest->closeLayer();
	EXPECT_EQ(shown(), std::vector<bool>{ true });
	EXPECT_FALSE(maskShown());
}

TEST_F(LayerStackTest, ClosingALowerLayerShowsNothingElse) {
	const auto bottom = push(LayerOption::ReplaceAll);
	const auto middle = QPointer<TestLayer>(push(LayerOption::Push));
	const auto top = push(LayerOption::Push);
	EXPECT_EQ(shown(), (std::vector<bool>{ false, false, true }));
	middle->closeLayer();
	// The layer is deleted inside closeLayer(), with no trip through the event loop, so its
	// pointer must not be used after the call.
	EXPECT_TRUE(middle.isNull());
	EXPECT_EQ(shown(), (std::vector<bool>{ false, true }));
	EXPECT_EQ(_stack->layers().front(), bottom);
	EXPECT_EQ(_stack->topLayer(), top);

	// A layer the stack does not hold, and a second close, change nothing.
	auto foreign = TestLayer();
	// `foreign` is a local object the stack does not own, so the stack must leave it alone rather
	// than delete it.
	_stack->closeLayer(&foreign);
	top->closeLayer();
	EXPECT_EQ(_stack->layers().size(), 1U);
	EXPECT_EQ(_stack->topLayer(), bottom);
	EXPECT_EQ(_hideFinished, 0);
}

TEST_F(LayerStackTest, EscapeClosesEveryLayerUnlessABodyHasTheFocus) {
	push(LayerOption::ReplaceAll);
	push(LayerOption::Push);
	push(LayerOption::Push);
	QTest::keyClick(_stack.data(), Qt::Key_Escape);
	EXPECT_TRUE(_stack->layers().empty());
	// Three layers closed by one key give one event, not three.
	EXPECT_EQ(_hideFinished, 1);
	EXPECT_TRUE(_stack->isHidden());

	// A dialog body keeps every key, Escape included.
	_stack->showBox(
		Tests::NewDialogBody(),
		LayerOption::ReplaceAll,
		anim::type::normal);
	const auto layer = _stack->topLayer();
	const auto body = Tests::FindChild<Dialog::Content>(layer);
	ASSERT_NE(body, nullptr);
	QTest::keyClick(body, Qt::Key_Escape);
	EXPECT_EQ(_stack->layers().size(), 1U);
	EXPECT_EQ(_hideFinished, 1);

	// Other keys stop at the stack.
	QTest::keyClick(_stack.data(), Qt::Key_A);
	EXPECT_EQ(_stack->layers().size(), 1U);
}

TEST_F(LayerStackTest, FocusLeavesAClosingLayer) {
	QApplication::setActiveWindow(&_window);
	ASSERT_TRUE(QTest::qWaitForWindowActive(&_window));
	const auto layer = push(LayerOption::ReplaceAll);
	const auto field = new QLineEdit(layer);
	field->show();
	field->setFocus();
	ASSERT_EQ(_window.focusWidget(), field);
	push(LayerOption::Push);
	// Pushing hides the layer that holds the field, and the focus moves to the stack instead of
	// staying on a hidden widget.
	EXPECT_EQ(_window.focusWidget(), _stack.data());

	_stack->hideAll(anim::type::normal);
	const auto other = push(LayerOption::ReplaceAll);
	const auto second = new QLineEdit(other);
	second->show();
	second->setFocus();
	ASSERT_EQ(_window.focusWidget(), second);
	other->closeLayer();
	EXPECT_EQ(_window.focusWidget(), _stack.data());
}

TEST_F(LayerStackTest, ResizeRecentresTheLayers) {
	// The odd size exercises the rounding: (800 - 301) / 2 = 249 and (600 - 201) / 2 = 199. At
	// 1001 by 700 the same sums give 350 and 249.
	const auto layer = push(LayerOption::ReplaceAll, QSize(301, 201));
	EXPECT_EQ(layer->pos(), QPoint(249, 199));
	_stack->resize(1001, 700);
	EXPECT_EQ(layer->pos(), QPoint(350, 249));
	const auto background = Tests::FindChild<
		LayerStackWidget::BackgroundWidget>(_stack);
	ASSERT_NE(background, nullptr);
	EXPECT_EQ(background->geometry(), QRect(0, 0, 1001, 700));

	const auto image = Tests::CheckWidgetShot(
		_window,
		"dialog_layer_stack",
		QSize(800, 600));
	// The background dims the window to half its brightness.
	const auto page = _window.palette().color(QPalette::Window);
	// The pixel at (5, 5) lies well outside the layer, which starts at (350, 249), so it shows the
	// page through the background alone.
	const auto dimmed = image.pixelColor(5, 5);
	EXPECT_NEAR(dimmed.red(), page.red() / 2, 3);
	EXPECT_NEAR(dimmed.green(), page.green() / 2, 3);
}

TEST_F(LayerStackTest, DragOnTheBackgroundMovesTheWindowButNotOnTheMask) {
	auto moves = 0;
	_stack->setSystemMoveHandler([&] { ++moves; });
	push(LayerOption::ReplaceAll);
	const auto background = Tests::FindChild<
		LayerStackWidget::BackgroundWidget>(_stack);
	ASSERT_NE(background, nullptr);
	Drag(background);
	// Drag() sends two moves, yet the handler runs once, for the move made with the button held.
	EXPECT_EQ(moves, 1);

	moves = 0;
	push(LayerOption::Overlay);
	const auto mask = Tests::FindChild<
		LayerStackWidget::LayerMaskWidget>(_stack);
	ASSERT_TRUE(mask && !mask->isHidden());
	Drag(mask);
	EXPECT_EQ(moves, 0);
}

TEST_F(LayerStackTest, ADeletedStackStopsTheWorkInProgress) {
	// A layer deleted by hideAll takes the stack with it.
	{
		const auto layer = push(LayerOption::ReplaceAll);
		push(LayerOption::Push);
		layer->onDestroy = [=] { delete _stack.data(); };
		_stack->hideAll(anim::type::normal);
		EXPECT_TRUE(_stack.isNull());
		// The stack died while hideAll() was still running, so the event that would have ended the
		// hide was never counted.
		EXPECT_EQ(_hideFinished, 0);
	}
	// A replaced layer deletes the stack while the new one goes in.
	{
		// The fixture's subscription belonged to the first stack, so this one has no hide-finished
		// handler. The second push drops its returned pointer, since the stack is gone by the time
		// the call returns.
		_stack = new LayerStackWidget(&_window);
		const auto layer = push(LayerOption::ReplaceAll);
		layer->onDestroy = [=] { delete _stack.data(); };
		push(LayerOption::ReplaceAll);
		EXPECT_TRUE(_stack.isNull());
	}
}

} // namespace
