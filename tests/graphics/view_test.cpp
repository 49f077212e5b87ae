/*
 * Drives a View over a Scene and checks its undo states, print direction, selection reactions,
 * element counts, document replacement and manage panel. The tests build the scene before the view
 * on the stack, so the view goes first and does not outlive the scene it points to. Much of the
 * view's work is deferred: a test acts, calls Settle to turn the event loop, then reads the
 * vectors its rpl subscriptions have filled. Where a check comes without Settle, the effect is
 * expected at once, or expected not to have happened yet.
 */
#include "Graphics/widgets/view.h"

#include "Graphics/items/item_base.h"
#include "Graphics/items/item_multi_select_border.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "lang/lang_instance.h"
#include "rpl/rpl.h"
#include "Util/manage_template.h"
#include "support/editor_context_for_tests.h"
#include "support/fake_http_server.h"
#include "support/label_stock.h"
#include "support/test_artifacts.h"
#include "support/scene_inner.h"
#include "ui/widgets/progress_widget.h"
#include "ui/style/style_core.h"
#include "ui/style/style_core_font.h"

#include <QtCore/QRegularExpression>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QUndoStack>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

using namespace Graphics;

// The stock of these suites: 50 x 30 mm, of kind 3.
const auto kStockMm = QSizeF(50., 30.);
// Not kind 1, which gives a scene an adaptive length, as the continuous label test shows.
constexpr auto kStockType = 3;

// A concrete element that adds nothing but an ID, so a test can place plain rectangles without the
// behaviour of a real shape.
class Probe final : public Item::Base {
public:
	[[nodiscard]] int ID() const override {
		return 11;
	}

};

// The general editor's bar as the view sees it: what it was shown.
class TopBar final : public ViewTopBar {
public:
	using ViewTopBar::ViewTopBar;

	// Keeps the count and not the pointers, so the record stays valid after elements are deleted.
	void onSelectedItemsChanged(const QList<QGraphicsItem*> &items) override {
		shown.push_back(int(items.size()));
	}
	// The bar reports no edits of its own, so changes to the elements come from the test alone.
	rpl::producer<std::tuple<int, double, double>> baseInfoChangedNotice() override {
		return rpl::never<std::tuple<int, double, double>>();
	}
	// Accepts the first two fields and refuses the rest; nothing is moved, whatever the delta.
	bool applyDeltaMM(int field, double /*deltaMM*/) override {
		return field == 0 || field == 1;
	}

	// One entry per notification, in order of arrival. Tests clear it to separate the effect of
	// one action from the bar's setup.
	std::vector<int> shown;

};

// A command without effect whose text is its index, so the text tells which commands are left on
// the stack.
class Step final : public QUndoCommand {
public:
	explicit Step(int index) : QUndoCommand(QString::number(index)) {
	}

};

// Two event-loop turns and a little more.
void Settle() {
	// processEvents returns once nothing is pending and does not wait, so this covers queued calls
	// and zero timers, not timers with a real delay.
	for (auto i = 0; i != 4; ++i) {
		QApplication::processEvents();
	}
}

class ViewTest : public ::testing::Test {
protected:
	static void SetUpTestSuite() {
		style::internal::StartFonts();
		style::StartManager(100);
	}
	void SetUp() override {
		// Both calls hand out the address of a fixture member. gtest builds a new fixture for each
		// test, so they are repeated every time.
		Lang::SetInstance(&_lang);
		Graphics::SetToastParentForTests(&_window);
	}
	void TearDown() override {
		// Cleared while _window and _lang still exist; otherwise the globals would point at
		// destroyed members until the next SetUp.
		Graphics::SetToastParentForTests(nullptr);
		Lang::SetInstance(nullptr);
	}

	// The scene owns the element after addItem, so the returned pointer is for use while the scene
	// lives and must not be deleted.
	[[nodiscard]] Probe *add(Scene &scene, QRectF rect) {
		const auto result = new Probe();
		result->setRect(rect, false);
		scene.addItem(result);
		return result;
	}

	Lang::Instance _lang;
	QWidget _window;

};

TEST_F(ViewTest, NewViewStateAndUndoLimit) {
	auto scene = Scene(Tests::Stock(kStockMm, kStockType), nullptr);
	auto view = View(&scene, 1);
	// The second pair serves to show that two views get different identifiers.
	auto other = Scene(Tests::Stock(kStockMm, kStockType), nullptr);
	auto otherView = View(&other, 1);
	EXPECT_EQ(view.zoom(), 100);
	EXPECT_TRUE(view.isSaved());
	EXPECT_EQ(view.undoStack()->count(), 0);
	// Exactly 32 lowercase hex digits: a uuid with its dashes or braces would fail.
	const auto hex = QRegularExpression("^[0-9a-f]{32}$");
	EXPECT_TRUE(hex.match(view.uuid()).hasMatch()) << view.uuid().toStdString();
	EXPECT_NE(view.uuid(), otherView.uuid());
	EXPECT_EQ(scene.view(), &view);
	EXPECT_TRUE(view.manageView()->isHidden());
	EXPECT_EQ(view.dragMode(), QGraphicsView::NoDrag);
	EXPECT_TRUE(view.acceptDrops());

	// The states combine like bits: 1 when undo is possible, 2 when redo is, 3 for both.
	// Subscribing alone delivers nothing.
	auto states = std::vector<int>();
	auto lifetime = rpl::lifetime();
	view.undoRedoStateChanges() | rpl::with_next([&](int state) {
		states.push_back(state);
	}, lifetime);
	EXPECT_TRUE(states.empty());
	// The stack keeps 50 commands, so push 51 drops the oldest, "0", and "1" becomes the first.
	// The first push had already reported 1, undo alone.
	for (auto i = 0; i != 51; ++i) {
		view.undoStack()->push(new Step(i));
	}
	EXPECT_EQ(view.undoStack()->count(), 50);
	EXPECT_EQ(view.undoStack()->text(0), "1");
	ASSERT_FALSE(states.empty());
	EXPECT_EQ(states.front(), 1);

	// One undo leaves 49 commands to undo and one to redo, hence 3. Undoing the rest leaves redo
	// alone, hence 2.
	view.undoStack()->undo();
	EXPECT_EQ(states.back(), 3);
	while (view.undoStack()->canUndo()) {
		view.undoStack()->undo();
	}
	EXPECT_EQ(states.back(), 2);
}

TEST_F(ViewTest, PrintDirectionTurnsTheCanvas) {
	// Kept in a variable because the view writes a new direction into the template the scene was
	// built from, and the test reads it back there.
	const auto labelTemplate = Tests::Stock(
		kStockMm,
		kStockType,
		Direction::Turned);
	auto scene = Scene(labelTemplate, nullptr);
	auto view = View(&scene, 1);
	// At zoom 100 the transform is a pure quarter turn: the unit step along x, (1, 0), comes out
	// as (0, 1), pointing down the screen.
	auto turned = view.transform().map(QPointF(1., 0.));
	EXPECT_NEAR(turned.x(), 0., 1e-9);
	EXPECT_NEAR(turned.y(), 1., 1e-9);
	EXPECT_EQ(scene.property("direct").value<Direction>(), Direction::Turned);

	view.toggleDirection();
	EXPECT_EQ(labelTemplate->direction(), Direction::Normal);
	// Identity is expected because the zoom is 100; at another zoom the scale would remain.
	EXPECT_TRUE(view.transform().isIdentity());
	EXPECT_FALSE(view.isSaved());
	EXPECT_EQ(scene.property("direct").value<Direction>(), Direction::Normal);

	// The corner button toggles it too.
	const auto corner = view.cornerButton();
	EXPECT_TRUE(corner->isHidden());
	EXPECT_EQ(corner->size(), QSize(16, 16));
	corner->show();
	QTest::mouseClick(corner, Qt::LeftButton);
	EXPECT_EQ(labelTemplate->direction(), Direction::Turned);
	EXPECT_EQ(scene.property("direct").value<Direction>(), Direction::Turned);
	turned = view.transform().map(QPointF(1., 0.));
	EXPECT_NEAR(turned.y(), 1., 1e-9);
}

TEST_F(ViewTest, SelectionIsHandledTwoTurnsLaterAndTwinsCountOnce) {
	auto scene = Scene(Tests::Stock(kStockMm, kStockType), nullptr);
	auto view = View(&scene, 1);
	// The view takes over the bar with the move, so the raw pointer is fetched beforehand to read
	// the record later.
	auto owned = object_ptr<TopBar>(&view);
	const auto bar = owned.data();
	view.setTopBar(std::move(owned));
	auto fired = std::vector<int>();
	auto lifetime = rpl::lifetime();
	view.selectedItemsChanges(
	) | rpl::with_next([&](const QList<QGraphicsItem*> &items) {
		fired.push_back(int(items.size()));
	}, lifetime);

	const auto main = add(scene, QRectF(0, 0, 40, 20));
	const auto twin = add(scene, QRectF(100, 100, 40, 20));
	// A twin pair needs the shared id, the partner pointers in both directions and the mirror flag
	// on the twin.
	main->setMirrorId("m");
	twin->setMirrorId("m");
	main->setMirrorPartner(twin);
	twin->setMirrorPartner(main);
	twin->setIsMirrorSelected(true);

	main->setSelected(true);
	// The selection change is handled in a later event-loop turn, so nothing has been reported
	// yet.
	EXPECT_TRUE(fired.empty());
	QApplication::processEvents();
	Settle();
	// The twin was selected with its main element and counts once.
	EXPECT_TRUE(twin->isSelected());
	ASSERT_FALSE(fired.empty());
	// The report carries both elements, yet the pair does not make a multiple selection and the
	// common border stays hidden.
	EXPECT_EQ(fired.back(), 2);
	EXPECT_FALSE(main->isMultiSelection());
	EXPECT_FALSE(scene.selectionBorder()->isVisible());
	EXPECT_FALSE(bar->shown.empty());

	// The third element has no twin, so pair plus element count as two and the border appears
	// around all of them.
	const auto third = add(scene, QRectF(200, 50, 40, 20));
	third->setSelected(true);
	Settle();
	EXPECT_TRUE(main->isMultiSelection());
	EXPECT_TRUE(scene.selectionBorder()->isVisible());
	EXPECT_EQ(
		scene.selectionBorder()->rect(),
		scene.selectedItemsBoundRect(true));

	fired.clear();
	// The flag stays up through Settle because the handling is deferred; lowering it earlier would
	// let the pending change be handled as an ordinary one.
	scene.setReloading(true);
	scene.clearSelection();
	Settle();
	EXPECT_TRUE(fired.empty());
	scene.setReloading(false);
}

TEST_F(ViewTest, InsertedElementReachesTheTopBar) {
	// New elements size themselves through the editor seam.
	auto context = Tests::EditorContextForTests();
	auto scene = Scene(Tests::Stock(kStockMm, kStockType), nullptr);
	auto view = View(&scene, 1);
	context.setCurrentScene(&scene);
	auto owned = object_ptr<TopBar>(&view);
	const auto bar = owned.data();
	view.setTopBar(std::move(owned));
	// The bar is shown the selection it starts with.
	ASSERT_EQ(bar->shown, std::vector<int>{ 0 });
	// Drops the entry from the bar's setup, so what follows comes from the insertion.
	bar->shown.clear();
	// No Settle follows: the element, its undo command and a single notice to the bar are all
	// expected by the time the call returns.
	view.onGraphicsApplies(Core::GraphicsType::Shape, QString(), false);
	EXPECT_EQ(scene.itemList(false).size(), 1);
	EXPECT_EQ(view.undoStack()->count(), 1);
	ASSERT_EQ(bar->shown.size(), 1u);
	EXPECT_EQ(bar->shown.front(), int(scene.selectedItemList(false).size()));
}

TEST_F(ViewTest, ElementCountFiresOnChangeOnlyAndNotWhileBusy) {
	auto scene = Scene(Tests::Stock(kStockMm, kStockType), nullptr);
	auto view = View(&scene, 1);
	auto counts = std::vector<int>();
	auto lifetime = rpl::lifetime();
	view.itemCountChanges() | rpl::with_next([&](int count) {
		counts.push_back(count);
	}, lifetime);
	// Settling after each element gives each count its own report; two additions in one turn might
	// show up as a single change.
	ASSERT_NE(add(scene, QRectF(0, 0, 10, 10)), nullptr);
	Settle();
	ASSERT_NE(add(scene, QRectF(20, 0, 10, 10)), nullptr);
	Settle();
	// A repaint leaves the number of elements alone and must not report 2 again.
	scene.update();
	Settle();
	EXPECT_EQ(counts, (std::vector<int>{ 1, 2 }));

	scene.setReloading(true);
	ASSERT_NE(add(scene, QRectF(40, 0, 10, 10)), nullptr);
	Settle();
	scene.setReloading(false);
	EXPECT_EQ(counts, (std::vector<int>{ 1, 2 }));
}

TEST_F(ViewTest, CenterMarkToleranceAndScrolling) {
	auto scene = Scene(Tests::Stock(kStockMm, kStockType), nullptr);
	auto view = View(&scene, 1);
	struct Case {
		int zoom = 0;
		double tolerance = 0.;
	};
	// The tolerance is 40 / zoom, but at least 0.4: zoom 200 would give 0.2 and is raised to 0.4,
	// zoom 50 gives 0.8 and zoom 1 gives 40.
	for (const auto &[zoom, tolerance] : {
			Case{ 100, 0.4 },
			Case{ 200, 0.4 },
			Case{ 50, 0.8 },
			Case{ 1, 40. } }) {
		view.setZoom(zoom);
		EXPECT_DOUBLE_EQ(view.centerMarkTolerance(), tolerance) << zoom;
	}

	view.setZoom(100);
	const auto rect = scene.sceneRect();
	const auto item = add(scene, QRectF(0, 0, 40, 20));
	// Half of the 40 x 20 element is 20 by 10, so an offset of 20.3 puts its centre 0.3 beside the
	// label's, within 0.4. The later 20.5 is 0.5 off and loses the vertical guide, while the exact
	// 10 keeps the horizontal one.
	item->setPos(rect.center() - QPointF(20.3, 10.));
	item->setSelected(true);
	Tests::SceneInner(scene).itemsMoved().fire({});
	EXPECT_TRUE(Tests::SceneInner(scene).verticalCentreGuide());
	EXPECT_TRUE(Tests::SceneInner(scene).horizontalCentreGuide());
	item->setPos(rect.center() - QPointF(20.5, 10.));
	Tests::SceneInner(scene).itemsMoved().fire({});
	EXPECT_FALSE(Tests::SceneInner(scene).verticalCentreGuide());
	EXPECT_TRUE(Tests::SceneInner(scene).horizontalCentreGuide());

	view.resize(100, 80);
	// Ranges are set by hand so that the values below have room to move, whatever the scene's
	// size.
	view.horizontalScrollBar()->setRange(0, 500);
	view.verticalScrollBar()->setRange(0, 500);
	view.horizontalScrollBar()->setValue(30);
	view.verticalScrollBar()->setValue(40);
	view.movePosition(QPoint(0, 0));
	EXPECT_EQ(view.horizontalScrollBar()->value(), 30);
	// The offset is subtracted: 30 - 10 = 20 across, while 40 - 50 = -10 is held at the bar's
	// minimum, 0.
	Tests::SceneInner(scene).panOffset().fire(QPoint(10, 50));
	EXPECT_EQ(view.horizontalScrollBar()->value(), 20);
	EXPECT_EQ(view.verticalScrollBar()->value(), 0);
}

TEST_F(ViewTest, ContinuousLabelFollowsItsLock) {
	auto adaptive = Scene(Tests::Stock(kStockMm, 1), nullptr);
	auto adaptiveView = View(&adaptive, 1);
	EXPECT_TRUE(adaptive.isAdaptiveLength());
	auto lockedLabel = Tests::StockLabel(kStockMm, 1);
	// The same kind 1 stock with the lock set keeps a fixed length.
	lockedLabel.isLockLabel = 1;
	auto locked = Scene(Tests::Stock(lockedLabel), nullptr);
	auto lockedView = View(&locked, 1);
	EXPECT_FALSE(locked.isAdaptiveLength());

	// Switching to another stock of another kind drops the flag.
	auto other = adaptive.label();
	// A copy is edited, so the scene's own label changes when setCurrentLabel is called and not
	// before.
	other.labelName = "Other";
	other.labelType = 3;
	adaptive.setCurrentLabel(other);
	EXPECT_FALSE(adaptive.isAdaptiveLength());
}

TEST_F(ViewTest, CableViewHasNoChrome) {
	auto scene = Scene(Tests::Stock(kStockMm, kStockType), nullptr);
	auto view = View(&scene, 1);
	view.setRulersShown(false);
	view.setDirectViewShown(false);
	// The kind is set on the view and must reach the scene as well.
	view.setEditorType(2);
	EXPECT_EQ(view.editorKind(), 2);
	EXPECT_EQ(scene.editorKind(), 2);
	EXPECT_FALSE(view.rulersShown());
	EXPECT_FALSE(view.directViewShown());
	EXPECT_EQ(view.topBar(), nullptr);
	// Selection reactions run without a bar.
	add(scene, QRectF(0, 0, 10, 10))->setSelected(true);
	Settle();
}

TEST_F(ViewTest, ChosenDocumentReplacesAllElements) {
	auto scene = Scene(Tests::Stock(kStockMm, kStockType), nullptr);
	auto view = View(&scene, 1);
	// Leaves a selected element, an unselected one and an undo step, all of which the replacement
	// has to clear.
	add(scene, QRectF(0, 0, 10, 10))->setSelected(true);
	ASSERT_NE(add(scene, QRectF(20, 0, 10, 10)), nullptr);
	view.undoStack()->push(new Step(1));
	Settle();
	// Subscribed after Settle, so the counts of the two elements above are not among the reports.
	auto counts = std::vector<int>();
	auto lifetime = rpl::lifetime();
	view.itemCountChanges() | rpl::with_next([&](int count) {
		counts.push_back(count);
	}, lifetime);

	const auto manage = view.manageView();
	// Documents are keyed by the box's index: 0 is cut short, 1 lacks a size, 2 is an array, 3 has
	// both size and layers, and 4 has no document at all.
	manage->documents.insert(0, "{\"size\":");
	manage->documents.insert(1, "{\"layers\": []}");
	manage->documents.insert(2, "[1]");
	manage->documents.insert(3, "{\"size\": {}, \"layers\": []}");
	const auto box = manage->languageBox();
	box->addItems({ "a", "b", "c", "d", "e" });
	// The combo box signals a changed index, and addItems has already made 0 current. The unusable
	// choices are therefore visited first and 0 is picked again afterwards, coming from 4.
	for (const auto index : { 1, 2, 4 }) {
		box->setCurrentIndex(index);
		Settle();
		EXPECT_EQ(scene.itemList(false).size(), 2) << index;
		EXPECT_EQ(view.undoStack()->count(), 1) << index;
	}
	box->setCurrentIndex(0);
	Settle();
	EXPECT_EQ(scene.itemList(false).size(), 2);

	box->setCurrentIndex(3);
	// The replacement runs from a timer.
	EXPECT_EQ(scene.itemList(false).size(), 2);
	Settle();
	EXPECT_TRUE(scene.itemList(false).isEmpty());
	EXPECT_EQ(view.undoStack()->count(), 0);
	EXPECT_TRUE(scene.selectedItems().isEmpty());
	// The selection border belongs to the scene and not to the document, so it must survive the
	// clearing. The busy flag and the blocked signals have to be back to normal too.
	EXPECT_EQ(scene.selectionBorder()->scene(), &scene);
	EXPECT_FALSE(scene.isReloading());
	EXPECT_FALSE(scene.signalsBlocked());
	EXPECT_FALSE(view.signalsBlocked());
	// Going from two elements to none is not reported as a count change.
	EXPECT_TRUE(counts.empty());
}

TEST_F(ViewTest, CopyButtonTogglesItsMode) {
	auto scene = Scene(Tests::Stock(kStockMm, kStockType), nullptr);
	auto view = View(&scene, 1);
	const auto manage = view.manageView();
	manage->languageBox()->addItems({ "EN", "FR" });
	manage->show();
	// Taken while the mode is off, as the picture to compare with once the button has been
	// pressed.
	const auto off = manage->grab().toImage();
	Tests::SaveArtifact(off, "manage_view");
	EXPECT_EQ(off.size(), QSize(280, 40));
	// The panel's own grey around its orange and green buttons.
	EXPECT_EQ(off.pixelColor(1, 1), QColor("#f7f7f7"));
	EXPECT_EQ(manage->copyMode(), 0);
	manage->copyBtnPress();
	EXPECT_EQ(manage->copyMode(), 1);
	// The copy-to-others button fades while the mode is on.
	const auto on = manage->grab().toImage();
	EXPECT_NE(on, off);
	manage->copyBtnPress();
	EXPECT_EQ(manage->copyMode(), 0);
	// Leaving the mode must give the first button its full colour back.
	EXPECT_EQ(
		manage->findChildren<QPushButton*>().front()->styleSheet(),
		"QPushButton{background: #f59a23; border: none;}");
}

TEST_F(ViewTest, SubmissionNoticesHideTheProgress) {
	auto scene = Scene(Tests::Stock(kStockMm, kStockType), nullptr);
	auto view = View(&scene, 1);
	const auto manage = view.manageView();
	const auto progress = manage->progress();
	ASSERT_NE(progress, nullptr);
	EXPECT_TRUE(progress->isHidden());

	// A view without an administered record has nothing to submit.
	manage->submit();
	// submit shows the progress at once and the notice that hides it comes later, hence the spin
	// below.
	EXPECT_FALSE(progress->isHidden());
	EXPECT_TRUE(Tests::SpinUntil([&] { return progress->isHidden(); }));

	// Whatever the values of a notice.
	progress->startProgress();
	EXPECT_FALSE(progress->isHidden());
	// The event is static, so firing it here reaches the panel without going through submit.
	Util::ManageTemplate::_syncNoticEvent().fire({ 0, 9, 0 });
	EXPECT_TRUE(Tests::SpinUntil([&] { return progress->isHidden(); }));
}

} // namespace
