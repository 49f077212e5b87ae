#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Scene/scene_wiring.h"

#include "Database/global.h"
#include "Graphics/items/item_shape.h"
#include "Graphics/items/item_text.h"
#include "Graphics/items/item_time.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/ruler_bar.h"
#include "Graphics/widgets/view.h"
#include "Storage/storage.h"
#include "core/settings.h"
#include "rpl/rpl.h"
#include "support/child_check.h"
#include "support/editor_context_for_tests.h"
#include "support/label_stock.h"
#include "support/scene_fixture.h"
#include "support/scene_pointer.h"
#include "support/test_artifacts.h"

#include <QtCore/QResource>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QUndoStack>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using Graphics::Scene;
using Graphics::Template;
using Graphics::Item::Text;

// An editing scene of a tab with its view, the current one of the editor
// seam, over a working folder of its own.
class SceneWiringTest : public Tests::SceneSuiteWithStorage {
protected:
	void SetUp() override {
		SceneSuiteWithStorage::SetUp();
		if (HasFatalFailure()) {
			return;
		}
		open(Tests::Stock());
	}

	[[nodiscard]] Graphics::Item::Base *shape(QPointF at = QPointF(60, 40)) {
		return _scene->addShape(at);
	}
	// A real left click on the element's lock icon, through a view.
	void clickLockIcon(Graphics::Item::Base *item) {
		auto pointer = Tests::ScenePointer(*_scene);
		const auto at = item->mapToScene(
			item->lockIconRect().center()).toPoint();
		pointer.press(at);
		pointer.release(at);
	}

};

TEST_F(SceneWiringTest, LockIconClickUnlocksAsOneUndoableStep) {
	const auto item = shape();
	ASSERT_NE(item, nullptr);
	item->setLocked(true);
	stack().clear();
	_view->setSaved(true);

	clickLockIcon(item);
	EXPECT_FALSE(item->isLocked());
	ASSERT_EQ(stack().count(), 1);
	EXPECT_EQ(stack().text(0), "Unlock item");
	EXPECT_FALSE(_view->isSaved());

	_scene->clearSelection();
	stack().undo();
	EXPECT_TRUE(item->isLocked());
	EXPECT_TRUE(item->isSelected());
	_scene->clearSelection();
	stack().redo();
	EXPECT_FALSE(item->isLocked());
	EXPECT_TRUE(item->isSelected());

	// An unlocked element's icon area is no unlock request (a click on
	// its resize handle there records the handle's own step).
	clickLockIcon(item);
	EXPECT_FALSE(item->isLocked());
	for (auto i = 1; i < stack().count(); ++i) {
		EXPECT_NE(stack().text(i), "Unlock item");
	}
}

TEST_F(SceneWiringTest, TwinIconUnlocksThePairAndMultiSelectionIgnoresIt) {
	const auto item = shape(QPointF(40, 30));
	const auto twin = _scene->addMirrorItem(item);
	ASSERT_NE(twin, nullptr);
	item->setLocked(true);
	ASSERT_TRUE(twin->isLocked());
	stack().clear();

	clickLockIcon(twin);
	EXPECT_FALSE(twin->isLocked());
	EXPECT_FALSE(item->isLocked());
	ASSERT_EQ(stack().count(), 1);
	EXPECT_EQ(stack().text(0), "Unlock item");
	_scene->clearSelection();
	stack().undo();
	EXPECT_TRUE(twin->isLocked());
	EXPECT_TRUE(item->isLocked());
	EXPECT_TRUE(twin->isSelected());

	// Inside a multi-selection the icon does nothing.
	const auto other = shape(QPointF(200, 100));
	other->setLocked(true);
	other->setMultiSelection(true);
	stack().clear();
	clickLockIcon(other);
	EXPECT_TRUE(other->isLocked());
	EXPECT_EQ(stack().count(), 0);
}

TEST_F(SceneWiringTest, AnElementBroughtBackByUndoHandlesEachEventOnce) {
	const auto item = shape();
	ASSERT_NE(item, nullptr);
	// Small and off centre, so that the twin does not cover it.
	item->setRect(QRectF(0, 0, 40, 20), true);
	item->setPos(20, 20);
	const auto twin = _scene->addMirrorItem(item);
	ASSERT_NE(twin, nullptr);
	auto notices = 0;
	_view->lockNotices() | rpl::with_next([&] {
		++notices;
	}, _scene->lifetime());

	// Delete both and bring them back.
	_scene->clearSelection();
	item->setSelected(true);
	twin->setSelected(true);
	_scene->removeElem(false);
	ASSERT_EQ(item->scene(), nullptr);
	stack().undo();
	ASSERT_EQ(item->scene(), _scene.get());
	ASSERT_EQ(twin->scene(), _scene.get());

	for (const auto target : { item, twin }) {
		SCOPED_TRACE(target == twin ? "twin" : "element");
		target->setLocked(true);
		stack().clear();
		notices = 0;
		_view->setSaved(true);
		// Alone in the selection, or the icon is ignored.
		_scene->clearSelection();
		clickLockIcon(target);
		EXPECT_FALSE(target->isLocked());
		EXPECT_EQ(stack().count(), 1);
		// setLocked fires on both partners: one notice from each.
		EXPECT_EQ(notices, 2);
	}
}

TEST_F(SceneWiringTest, AViewlessSceneIgnoresRectLockAndChangeEvents) {
	const auto item = shape(QPointF(40, 30));
	const auto twin = _scene->addMirrorItem(item);
	ASSERT_NE(twin, nullptr);
	// With the view gone, the rect, lock and unsaved reactions find no
	// view and must do nothing: the elements still change.
	_view = nullptr;
	item->setRect(QRectF(0, 0, 20, 20), true);
	EXPECT_EQ(twin->rect().size(), QSizeF(20, 20));
	item->setLocked(true);
	EXPECT_TRUE(twin->isLocked());
	item->setLocked(false);
	EXPECT_FALSE(twin->isLocked());
}

// The rulers mark the selection's bounds whichever element's rect
// changed.
TEST_F(SceneWiringTest, RectChangesMarkTheSelectionOnTheRulers) {
	const auto chosen = shape(QPointF(60, 40));
	const auto other = shape(QPointF(200, 100));
	_scene->clearSelection();
	chosen->setSelected(true);
	const auto horizontal = _view->horizontalRuler();
	const auto vertical = _view->verticalRuler();
	ASSERT_NE(horizontal, nullptr);
	ASSERT_NE(vertical, nullptr);
	const auto marked = [&] {
		const auto rect = chosen->mapRectToScene(chosen->paintRect());
		const auto from = _view->mapFromScene(rect.topLeft());
		const auto till = _view->mapFromScene(rect.bottomRight());
		return horizontal->projectionStart() == from.x()
			&& horizontal->projectionEnd() == till.x()
			&& vertical->projectionStart() == from.y()
			&& vertical->projectionEnd() == till.y();
	};
	horizontal->setProjection(-1., -1.);
	vertical->setProjection(-1., -1.);
	other->setRect(QRectF(0, 0, 30, 30), true);
	EXPECT_TRUE(marked());

	const auto end = horizontal->projectionEnd();
	chosen->setRect(QRectF(0, 0, 150, 50), true);
	EXPECT_TRUE(marked());
	EXPECT_NE(horizontal->projectionEnd(), end);
}

TEST_F(SceneWiringTest, LockChangesFireTheViewsNotice) {
	const auto item = shape();
	auto notices = 0;
	_view->lockNotices() | rpl::with_next([&] {
		++notices;
	}, _scene->lifetime());
	item->setLocked(true);
	EXPECT_EQ(notices, 1);
	item->setLocked(false);
	EXPECT_EQ(notices, 2);
}

TEST_F(SceneWiringTest, ClockRefreshesLeaveTheLabelSavedOtherChangesDoNot) {
	const auto time = _scene->addTime(QPointF(60, 40));
	ASSERT_NE(time, nullptr);
	const auto twin = dynamic_cast<Graphics::Item::Time*>(
		_scene->addMirrorItem(time));
	ASSERT_NE(twin, nullptr);
	time->setIsRealTime(true);
	twin->setIsRealTime(true);

	time->setDateTime(0);
	twin->setDateTime(0);
	_view->setSaved(true);
	time->updateCurrentTimeText();
	twin->updateCurrentTimeText();
	EXPECT_TRUE(_view->isSaved());

	time->setBold(true);
	EXPECT_FALSE(_view->isSaved());
	_view->setSaved(true);
	twin->setItalic(true);
	EXPECT_FALSE(_view->isSaved());

	// While quitting nothing marks the label. Quitting is for good: it
	// would reach every test after this one, so it runs in a child.
	EXPECT_EXIT({
		_view->setSaved(true);
		Global::setQuitingApp();
		time->setUnderline(true);
		CHILD_CHECK(_view->isSaved());
		Tests::EndChild(0);
	}, ::testing::ExitedWithCode(0), "");
}

// The two bound texts of a cable label and a free text.
struct CableTexts {
	Text *first = nullptr;
	Text *second = nullptr;
	Text *free = nullptr;
};

[[nodiscard]] CableTexts MakeCable(Scene &scene) {
	auto result = CableTexts();
	result.first = scene.addText("one", QPointF(10, 10));
	result.second = scene.addText("two", QPointF(10, 60));
	result.free = scene.addText("free", QPointF(100, 100));
	result.first->setBoundLayoutEnabled();
	result.first->setBoundSlot(Text::BoundFirst);
	result.second->setBoundLayoutEnabled();
	result.second->setBoundSlot(Text::BoundSecond);
	return result;
}

TEST_F(SceneWiringTest, ALabelResizeRelaysOutOnlyBoundTexts) {
	const auto texts = MakeCable(*_scene);
	const auto freeRect = texts.free->sceneBoundingRect();
	const auto wide = texts.first->rect().width();
	const auto before = _scene->sceneRect();
	// A new stock for the label: the scene takes its rect, then the bound
	// texts their slots.
	auto label = Core::Label();
	label.labelName = "Wider";
	label.width = 100.f;
	label.height = 30.f;
	_scene->setCurrentLabel(label);
	ASSERT_GT(_scene->sceneRect().width(), before.width());
	EXPECT_GT(texts.first->rect().width(), wide);
	EXPECT_EQ(texts.second->rect().width(), texts.first->rect().width());
	EXPECT_EQ(texts.free->sceneBoundingRect(), freeRect);
}

TEST_F(SceneWiringTest, SnapshotsRecordEditableBySlot) {
	const auto texts = MakeCable(*_scene);
	texts.second->setEditable(false);
	EXPECT_FALSE(Graphics::CaptureBoundTextSnapshot(texts.second).editable);
	texts.second->setEditable(true);
	EXPECT_TRUE(Graphics::CaptureBoundTextSnapshot(texts.second).editable);
	// Slot 2 is always editable as an element: only its own flag decides.
	ASSERT_TRUE(texts.second->isEditable());
	EXPECT_TRUE(Graphics::CaptureBoundTextSnapshot(texts.first).editable);
	EXPECT_TRUE(Graphics::CaptureBoundTextSnapshot(texts.free).editable);

	const auto snapshot = Graphics::CaptureBoundTextSnapshot(texts.first);
	EXPECT_EQ(snapshot.item, texts.first);
	EXPECT_EQ(snapshot.text, texts.first->text());
	EXPECT_EQ(snapshot.rotation, texts.first->rotation());
	EXPECT_EQ(snapshot.selected, texts.first->isSelected());
}

TEST_F(SceneWiringTest, SerialNumbersAndClocksSnapAsNotEditable) {
	const auto time = _scene->addTime(QPointF(60, 40));
	ASSERT_NE(time, nullptr);
	ASSERT_FALSE(time->isEditable());
	EXPECT_FALSE(Graphics::CaptureBoundTextSnapshot(time).editable);
}

TEST_F(SceneWiringTest, BoundTextLayoutIsOneStepThatUndoReverses) {
	const auto texts = MakeCable(*_scene);
	texts.second->setEditable(false);
	texts.first->setRotation(0.);
	texts.second->setRotation(0.);
	stack().clear();

	// Layout 0 is the current one: nothing to do.
	_scene->applyBoundTextLayout(0);
	EXPECT_EQ(stack().count(), 0);

	struct Case {
		int layout;
		double rotation;
		bool editable;
	};
	for (const auto &[layout, rotation, editable] : {
			Case{ 1, 180., false },
			Case{ 2, 0., true },
			Case{ 3, 180., true } }) {
		SCOPED_TRACE(layout);
		_scene->applyBoundTextLayout(layout);
		ASSERT_EQ(stack().count(), 1);
		EXPECT_EQ(stack().text(0), "Bound text layout");
		EXPECT_EQ(texts.second->rotation(), rotation);
		EXPECT_EQ(texts.second->editable(), editable);
		EXPECT_EQ(texts.first->rotation(), 0.);
		if (editable) {
			EXPECT_EQ(
				texts.second->text(),
				Text::boundDefaultPlainText(Text::BoundSecond));
		} else {
			EXPECT_EQ(texts.second->text(), texts.first->text());
		}
		stack().undo();
		EXPECT_EQ(texts.second->rotation(), 0.);
		EXPECT_FALSE(texts.second->editable());
		stack().clear();
	}

	// Without both slots nothing happens.
	delete texts.second;
	_scene->applyBoundTextLayout(2);
	EXPECT_EQ(stack().count(), 0);
}

} // namespace
