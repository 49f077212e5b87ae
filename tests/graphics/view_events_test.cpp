#include "Graphics/widgets/view.h"

#include "Graphics/items/item_base.h"
#include "Graphics/items/item_table.h"
#include "Graphics/items/item_table_widget.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/research_view.h"
#include "Graphics/widgets/ruler_bar.h"
#include "Graphics/widgets/zoom_view.h"
#include "graphics_items/table_fixture.h"
#include "rpl/rpl.h"
#include "support/scene_fixture.h"
#include "support/test_artifacts.h"
#include "support/scene_inner.h"

#include <QtCore/QElapsedTimer>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QUndoStack>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

using namespace Graphics;
using Tests::SceneFixture;

// Scene units one nudge of 0.1 mm moves the selection by in this bar.
constexpr auto kStep = 4.;

// The general editor's bar as the view uses it: it records each nudge and
// moves the selection as its position fields would.
class TopBar final : public ViewTopBar {
public:
	TopBar(QWidget *parent, Scene *scene) : ViewTopBar(parent), _scene(scene) {
		resize(100, 40);
	}

	void onSelectedItemsChanged(const QList<QGraphicsItem*> &items) override {
		shown.push_back(int(items.size()));
	}
	rpl::producer<std::tuple<int, double, double>> baseInfoChangedNotice() override {
		return edits.events();
	}
	bool applyDeltaMM(int field, double deltaMM) override {
		nudges.emplace_back(field, deltaMM);
		const auto offset = (deltaMM > 0 ? kStep : -kStep);
		for (const auto item : _scene->selectedItemList(false)) {
			item->moveBy(field ? 0. : offset, field ? offset : 0.);
		}
		return true;
	}

	std::vector<int> shown;
	std::vector<std::pair<int, double>> nudges;
	rpl::event_stream<std::tuple<int, double, double>> edits;

private:
	Scene *_scene = nullptr;

};

[[nodiscard]] TopBar *GiveTopBar(View &view) {
	auto owned = object_ptr<TopBar>(&view, view.labelScene());
	const auto result = owned.data();
	view.setTopBar(std::move(owned));
	return result;
}

// The left and top viewport margins, inside the view's frame.
[[nodiscard]] QPoint Margins(const View &view) {
	const auto frame = view.frameWidth();
	return view.viewport()->pos() - QPoint(frame, frame);
}

void Press(View &view, int key, Qt::KeyboardModifiers modifiers = {}) {
	QTest::keyClick(&view, Qt::Key(key), modifiers);
}

TEST(ViewEventsTest, ArrowsNudgeTheSelectionThroughTheTopBar) {
	using Nudges = std::vector<std::pair<int, double>>;
	struct Case {
		int key = 0;
		Qt::KeyboardModifiers modifiers;
		Nudges expected;
	};
	const Case cases[] = {
		{ Qt::Key_Left, {}, { { 0, -0.1 } } },
		{ Qt::Key_Up, {}, { { 1, -0.1 } } },
		{ Qt::Key_Right, {}, { { 0, 0.1 } } },
		{ Qt::Key_Down, {}, { { 1, 0.1 } } },
		// Modifiers change neither the step nor the field.
		{ Qt::Key_Left, Qt::ShiftModifier, { { 0, -0.1 } } },
		{ Qt::Key_Down, Qt::AltModifier | Qt::ControlModifier, { { 1, 0.1 } } },
		{ Qt::Key_A, {}, {} },
		{ Qt::Key_PageDown, {}, {} },
	};
	auto f = SceneFixture();
	const auto bar = GiveTopBar(f.view());
	const auto shape = f.addShape(QRectF(40, 40, 40, 20));
	// Nothing selected: the keys only reach the scene.
	Press(f.view(), Qt::Key_Left);
	EXPECT_TRUE(bar->nudges.empty());

	shape->setSelected(true);
	for (const auto &entry : cases) {
		bar->nudges.clear();
		Press(f.view(), entry.key, entry.modifiers);
		EXPECT_EQ(bar->nudges, entry.expected) << entry.key;
	}

	// Nor while a text is being edited in place.
	bar->nudges.clear();
	Tests::SceneInner(f.scene()).textEditing() = true;
	Press(f.view(), Qt::Key_Right);
	EXPECT_TRUE(bar->nudges.empty());
	Tests::SceneInner(f.scene()).textEditing() = false;
}

TEST(ViewEventsTest, ArrowsWithoutTopBarMoveNothing) {
	auto f = SceneFixture();
	const auto shape = f.addShape(QRectF(40, 40, 40, 20));
	shape->setSelected(true);
	const auto before = shape->pos();
	Press(f.view(), Qt::Key_Right);
	EXPECT_EQ(shape->pos(), before);
	EXPECT_FALSE(Tests::SceneInner(f.scene()).beyondEdgeShown());
}

TEST(ViewEventsTest, TableWithCellRangeKeepsItsKeys) {
	auto f = SceneFixture();
	const auto bar = GiveTopBar(f.view());
	auto made = Item::Table::fromJson(
		Tests::TableObject(3, 3, Tests::Cells(3, 3)),
		1.);
	ASSERT_NE(made, nullptr);
	const auto table = made.release();
	f.scene().addItem(table);
	table->init();
	table->setSelected(true);

	// Selected without a cell range, the table moves like any element.
	table->tableWidget()->clearSelection();
	Press(f.view(), Qt::Key_Right);
	EXPECT_EQ(bar->nudges.size(), 1u);

	bar->nudges.clear();
	const auto before = table->pos();
	table->tableWidget()->setRangeSelected(
		QTableWidgetSelectionRange(1, 1, 1, 1),
		true);
	ASSERT_TRUE(table->isSelectedRange());
	Press(f.view(), Qt::Key_Right);
	EXPECT_TRUE(bar->nudges.empty());
	EXPECT_EQ(table->pos(), before);
	EXPECT_FALSE(Tests::SceneInner(f.scene()).verticalCentreGuide());
}

// The selection's centre meets the label's one nudge to the right; the
// marks and the moving state go 300 ms after the last press.
TEST(ViewEventsTest, NudgedCentreMarksSettleAfterTheLastPress) {
	auto f = SceneFixture();
	const auto bar = GiveTopBar(f.view());
	const auto centre = f.scene().sceneRect().center();
	const auto shape = f.addShape(
		QRectF(centre.x() - 20. - kStep, centre.y() + 30., 40., 20.));
	shape->setSelected(true);

	Press(f.view(), Qt::Key_Right);
	auto sinceLast = QElapsedTimer();
	sinceLast.start();
	ASSERT_EQ(bar->nudges.size(), 1u);
	EXPECT_TRUE(Tests::SceneInner(f.scene()).verticalCentreGuide());
	EXPECT_FALSE(Tests::SceneInner(f.scene()).horizontalCentreGuide());
	EXPECT_TRUE(Tests::SceneInner(f.scene()).beyondEdgeShown());
	EXPECT_TRUE(f.scene().guidesSettling());

	// Holding the key: a press in the vertical keeps the mark and starts
	// the 300 ms again.
	QTest::qWait(150);
	Press(f.view(), Qt::Key_Down);
	sinceLast.restart();
	EXPECT_TRUE(Tests::SceneInner(f.scene()).verticalCentreGuide());
	QTest::qWait(200);
	if (sinceLast.elapsed() < 290) {
		EXPECT_TRUE(Tests::SceneInner(f.scene()).verticalCentreGuide());
		EXPECT_TRUE(Tests::SceneInner(f.scene()).beyondEdgeShown());
	}
	ASSERT_TRUE(QTest::qWaitFor([&] {
		return !Tests::SceneInner(f.scene()).verticalCentreGuide();
	}, 3000));
	ASSERT_TRUE(QTest::qWaitFor([&] {
		return !Tests::SceneInner(f.scene()).beyondEdgeShown();
	}, 3000));
	EXPECT_GE(sinceLast.elapsed(), 290);

	// One more step leaves the centre: no mark.
	Press(f.view(), Qt::Key_Right);
	EXPECT_FALSE(Tests::SceneInner(f.scene()).verticalCentreGuide());
}

// A continuous label's length follows nudged elements once the keys rest.
TEST(ViewEventsTest, NudgesRemeasureAContinuousLabelWhenTheKeysRest) {
	auto options = SceneFixture::Options();
	options.labelMm = QSizeF(60., 30.);
	auto f = SceneFixture(options);
	auto &scene = f.scene();
	const auto width = [&] {
		return scene.labelTemplate()->label().width;
	};
	Tests::MakeContinuous(scene);
	const auto bar = GiveTopBar(f.view());
	const auto shape = f.addShape(QRectF(10., 10., 390., 40.));
	shape->setSelected(true);
	f.view().updateContinuousLabelWidth(false);
	ASSERT_TRUE(QTest::qWaitFor([&] {
		return width() > 40.f;
	}, 3000));
	QTest::qWait(150);
	const auto before = width();

	// Three steps of half a millimetre; the last press counts.
	auto sinceLast = QElapsedTimer();
	for (auto i = 0; i != 3; ++i) {
		Press(f.view(), Qt::Key_Right);
		sinceLast.start();
		QTest::qWait(100);
	}
	ASSERT_EQ(bar->nudges.size(), 3u);
	ASSERT_TRUE(QTest::qWaitFor([&] {
		return width() > before;
	}, 3000));
	// 300 ms of rest, then the 100 ms measuring.
	EXPECT_GE(sinceLast.elapsed(), 370);
}

// Nudges 100 ms apart keep the guide lines, the label lines and the edge
// highlight until 300 ms after the last one.
TEST(ViewEventsTest, NudgedGuidesStayUntilTheLastNudgeSettles) {
	auto f = SceneFixture();
	ASSERT_NE(GiveTopBar(f.view()), nullptr);
	// Both on the label's left edge: nudges down keep them lined up.
	const auto target = f.addShape(QRectF(0., 120., 40., 20.));
	const auto shape = f.addShape(QRectF(0., 20., 40., 20.));
	shape->setSelected(true);
	const auto shown = [&] {
		return !Tests::SceneInner(f.scene()).foregroundLines().isEmpty()
			&& !Tests::SceneInner(f.scene()).backgroundLines().isEmpty()
			&& target->isGuideHighlight()
			&& Tests::SceneInner(f.scene()).beyondEdgeShown();
	};
	auto sinceLast = QElapsedTimer();
	for (auto i = 0; i != 3; ++i) {
		if (i) {
			QTest::qWait(100);
			EXPECT_TRUE(shown()) << i;
		}
		Press(f.view(), Qt::Key_Down);
		sinceLast.start();
		EXPECT_TRUE(shown()) << i;
	}
	EXPECT_EQ(shape->mapRectToScene(shape->paintRect()).top(), 20. + 3 * kStep);
	QTest::qWait(200);
	if (sinceLast.elapsed() < 290) {
		EXPECT_TRUE(shown());
	}
	EXPECT_TRUE(QTest::qWaitFor([&] {
		return Tests::SceneInner(f.scene()).foregroundLines().isEmpty();
	}, 3000));
	EXPECT_GE(sinceLast.elapsed(), 290);
	EXPECT_TRUE(QTest::qWaitFor([&] {
		return Tests::SceneInner(f.scene()).backgroundLines().isEmpty();
	}, 3000));
	EXPECT_TRUE(QTest::qWaitFor([&] {
		return !Tests::SceneInner(f.scene()).beyondEdgeShown();
	}, 3000));
	EXPECT_FALSE(target->isGuideHighlight());
}

TEST(ViewEventsTest, TopBarTakesTheChromeAndReportsEdits) {
	auto f = SceneFixture();
	const auto shape = f.addShape(QRectF(40, 40, 40, 20));
	shape->setSelected(true);
	auto &view = f.view();
	const auto corner = view.cornerButton()->size();
	EXPECT_EQ(
		Margins(view),
		QPoint(corner.width() + 1, corner.height() + 1));

	const auto bar = GiveTopBar(view);
	EXPECT_EQ(bar->shown, std::vector<int>{ 1 });
	EXPECT_TRUE(bar->isVisible());
	EXPECT_EQ(bar->geometry(), QRect(0, 0, view.width(), 40));
	EXPECT_EQ(
		Margins(view),
		QPoint(corner.width() + 1, 40 + corner.height() + 1));
	EXPECT_EQ(view.horizontalRuler()->y(), 40);

	// The bar grows: the chrome follows.
	bar->resize(bar->width(), 52);
	EXPECT_EQ(Margins(view).y(), 52 + corner.height() + 1);
	view.resize(700, 500);
	EXPECT_EQ(bar->width(), 700);

	// An edit in the bar moves the selection as one undo step.
	const auto before = shape->pos();
	bar->edits.fire({ 1, 10., 13. });
	EXPECT_EQ(shape->pos(), before + QPointF(3., 0.));
	EXPECT_EQ(view.undoStack()->count(), 1);

	bar->shown.clear();
	view.updateViewItemBaseInfo();
	EXPECT_EQ(bar->shown, std::vector<int>{ 1 });
}

TEST(ViewEventsTest, ViewportMarginsWithoutChrome) {
	auto options = SceneFixture::Options();
	options.editorKind = 2;
	auto f = SceneFixture(options);
	f.view().setRulersShown(false);
	EXPECT_EQ(Margins(f.view()), QPoint());
}

TEST(ViewEventsTest, FloatingWidgetsKeepToTheBottomCorners) {
	auto f = SceneFixture();
	auto &view = f.view();
	view.resize(900, 500);
	const auto zoom = view.zoomView();
	EXPECT_EQ(
		zoom->pos(),
		QPoint(900 - zoom->width() - 40, 500 - zoom->height() - 32));
	const auto banner = view.researchView();
	ASSERT_NE(banner, nullptr);
	EXPECT_TRUE(banner->isHidden());
	EXPECT_EQ(
		banner->pos(),
		QPoint((900 - banner->width()) / 2, 500 - banner->height() - 80));
	EXPECT_EQ(view.manageView()->pos(), QPoint(0, 0));
}

TEST(ViewEventsTest, RubberBandFollowsTheLeftButtonOnly) {
	auto f = SceneFixture();
	const auto empty = QPointF(10., 10.);
	// A right press opens the scene's menu; the middle one pans.
	f.press(empty, Qt::MiddleButton);
	EXPECT_EQ(f.view().dragMode(), QGraphicsView::NoDrag);
	f.release(empty, Qt::MiddleButton);
	f.press(empty);
	EXPECT_EQ(f.view().dragMode(), QGraphicsView::RubberBandDrag);
	f.release(empty);
	EXPECT_EQ(f.view().dragMode(), QGraphicsView::NoDrag);
}

TEST(ViewEventsTest, AnyLockedElementRefusesTheEdit) {
	auto f = SceneFixture();
	const auto free = f.addShape(QRectF(0, 0, 40, 20));
	const auto other = f.addShape(QRectF(60, 0, 40, 20));
	EXPECT_FALSE(f.view().allSelectedContainLocked());
	free->setSelected(true);
	other->setSelected(true);
	EXPECT_FALSE(f.view().allSelectedContainLocked());
	// Locked while selected with an unlocked one.
	other->setLocked(true);
	EXPECT_TRUE(f.view().allSelectedContainLocked());
}

TEST(ViewEventsTest, CornerButtonIsRedAndNoViewIsCurrentWithoutEditor) {
	auto f = SceneFixture();
	const auto corner = f.view().cornerButton();
	corner->show();
	const auto image = corner->grab().toImage();
	EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::red));
	EXPECT_EQ(
		image.pixelColor(image.width() - 1, image.height() - 1),
		QColor(Qt::red));
	EXPECT_FALSE(f.view().isCurrentEditingView());
}

} // namespace
