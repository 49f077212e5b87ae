#include "Graphics/widgets/Scene/scene.h"

#include "Data/data_event_tracking.h"
#include "Database/database.h"
#include "Database/sql_layer.h"
#include "Graphics/items/item_base.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/view.h"
#include "Net/event_tracking.h"
#include "lang/lang_instance.h"
#include "support/label_stock.h"
#include "support/test_application.h"
#include "support/scene_inner.h"
#include "ui/style/style_core.h"
#include "ui/style/style_core_font.h"

#include <QtWidgets/QUndoStack>

#include <gtest/gtest.h>

#include <set>

namespace {

using Graphics::Scene;

class Element final : public Graphics::Item::Base {
public:
	Element() {
		setRect(QRectF(0, 0, 40, 20), false);
	}

	[[nodiscard]] int ID() const override {
		return Core::GraphicsType::Shape;
	}

};

// Counts its runs, so a test sees whether the stack undid or redid.
class Counted final : public QUndoCommand {
public:
	Counted(int &undos, int &redos) : _undos(undos), _redos(redos) {
	}
	void undo() override {
		++_undos;
	}
	void redo() override {
		++_redos;
	}

private:
	int &_undos;
	int &_redos;

};

using Recorded = std::vector<std::pair<QString, QString>>;

// Usage events are counted only while the application exists: each test
// runs over a real application and reads the local event store back. The
// application takes the fonts with it, so these run one per process.
class SceneToolBarTest : public ::testing::Test {
protected:
	static void SetUpTestSuite() {
		style::internal::StartFonts();
		style::StartManager(100);
	}
	void SetUp() override {
		Lang::SetInstance(&_lang);
		ASSERT_TRUE(Database::Database::instance().handle().deleteObjects(
			"eventTrackingRecord"));
		_scene.init(Tests::EmptyDocument(), 1.f, 0);
	}

	[[nodiscard]] static Recorded events() {
		auto ids = std::vector<int32>();
		auto result = Recorded();
		for (const auto &event
				: Data::EventTracking::eventTrackingDatas(ids, 0, true)) {
			result.emplace_back(event.eventType, event.value);
		}
		return result;
	}
	void clearEvents() {
		ASSERT_TRUE(Database::Database::instance().handle().deleteObjects(
			"eventTrackingRecord"));
	}
	void TearDown() override {
		Lang::SetInstance(nullptr);
	}
	QList<Element*> select(int count) {
		auto result = QList<Element*>();
		for (auto i = 0; i != count; ++i) {
			const auto element = new Element();
			element->setPos(60. * i, 10.);
			_scene.addItem(element);
			element->setSelected(true);
			result.push_back(element);
		}
		return result;
	}

	Tests::TestApplication _application;
	Lang::Instance _lang;
	Scene _scene = Scene(Tests::Stock(), nullptr);
	Graphics::View _view = Graphics::View(&_scene, 1);

};

TEST_F(SceneToolBarTest, TableHoldsItsCommandsOnceForEveryScene) {
	auto keys = std::set<int>();
	for (const auto &[index, method] : Tests::SceneInner::toolBarMethods()) {
		keys.insert(index);
	}
	auto expected = std::set<int>();
	for (auto i = 2; i <= 20; ++i) {
		expected.insert(i);
	}
	expected.insert({ 25, 26, 27, 28 });
	EXPECT_EQ(keys, expected);

	const auto before = Tests::SceneInner::toolBarMethods();
	auto second = Scene(Tests::Stock(), nullptr);
	second.init(Tests::EmptyDocument(), 1.f, 0);
	EXPECT_EQ(Tests::SceneInner::toolBarMethods(), before);
}

TEST_F(SceneToolBarTest, CommandsRecordTheirUsageEvent) {
	const auto operate = QString("edit_element_operate");
	const auto align = QString("edit_element_align");
	const auto cases = std::vector<std::pair<int, Recorded>>{
		{ 3, { { operate, "撤销" } } },
		{ 4, { { operate, "恢复" } } },
		{ 6, { { operate, "旋转" } } },
		{ 7, { { operate, "镜像" } } },
		{ 8, { { operate, "锁定" } } },
		{ 9, { { operate, "锁定" } } },
		{ 11, { { align, "左对齐" } } },
		{ 12, { { align, "居中对齐" } } },
		{ 13, { { align, "右对齐" } } },
		{ 14, { { align, "上对齐" } } },
		{ 15, { { align, "垂直对齐" } } },
		{ 16, { { align, "下对齐" } } },
		{ 0, {} }, { 1, {} }, { 2, {} }, { 5, {} }, { 10, {} }, { 17, {} },
		{ 18, {} }, { 19, {} }, { 20, {} }, { 21, {} }, { 22, {} },
		{ 23, {} }, { 24, {} }, { 25, {} }, { 26, {} }, { 27, {} },
		{ 28, {} }, { 29, {} }, { -1, {} },
	};
	for (const auto &[index, expected] : cases) {
		clearEvents();
		_scene.onToolBarClicked(ToolBar::Index(index));
		EXPECT_EQ(events(), expected) << index;
	}

	// The line's rotate button sends the bare number.
	clearEvents();
	static_cast<Graphics::Item::SceneContext&>(_scene).onToolBarClicked(6);
	EXPECT_EQ(events(), (Recorded{ { operate, "旋转" } }));
}

TEST_F(SceneToolBarTest, UndoRedoAndTheEmptyEntriesTouchOnlyTheirStack) {
	auto &stack = *_view.undoStack();
	_scene.onToolBarClicked(ToolBar::Revocation);
	_scene.onToolBarClicked(ToolBar::Restore);
	EXPECT_EQ(stack.count(), 0);

	auto undos = 0;
	auto redos = 0;
	stack.push(new Counted(undos, redos));
	const auto elements = select(2);
	for (const auto index : { 19, 21, 22, 23, 24 }) {
		_scene.onToolBarClicked(ToolBar::Index(index));
	}
	EXPECT_EQ(undos, 0);
	EXPECT_EQ(redos, 1);
	EXPECT_EQ(_scene.selectedItemList(false).size(), 2);
	EXPECT_EQ(_scene.itemList(false).size(), 2);

	_scene.onToolBarClicked(ToolBar::Revocation);
	_scene.onToolBarClicked(ToolBar::Revocation);
	EXPECT_EQ(undos, 1);
	_scene.onToolBarClicked(ToolBar::Restore);
	_scene.onToolBarClicked(ToolBar::Restore);
	EXPECT_EQ(redos, 2);

	// Select all, then remove as one step.
	elements.front()->setSelected(false);
	_scene.onToolBarClicked(ToolBar::SelectAll);
	EXPECT_EQ(_scene.selectedItemList(false).size(), 2);
	_scene.onToolBarClicked(ToolBar::Remove);
	EXPECT_TRUE(_scene.itemList(false).isEmpty());
	EXPECT_EQ(stack.count(), 2);
}

TEST_F(SceneToolBarTest, AlignmentChoicesPickLabelOrElementsByMode) {
	const auto align = QString("edit_element_align");
	const auto left = Recorded{ { align, "左对齐" } };

	// Nothing selected: only the label group aligns.
	_scene.onToolBarAlignClicked({ ToolBar::MoveLeft, 1 });
	EXPECT_TRUE(events().empty());
	_scene.onToolBarAlignClicked({ ToolBar::MoveLeft, 2 });
	EXPECT_EQ(events(), left);

	auto &stack = *_view.undoStack();
	EXPECT_EQ(stack.count(), 0);
	const auto painted = [](Element *element) {
		return element->mapRectToScene(element->paintRect());
	};

	// One element aligns to the label, whatever the flag was.
	const auto elements = select(1);
	elements.front()->setPos(25., 10.);
	clearEvents();
	Graphics::kEnabelElemAlign = true;
	_scene.onToolBarAlignClicked({ ToolBar::MoveLeft, 1 });
	EXPECT_EQ(events(), left);
	EXPECT_FALSE(Graphics::kEnabelElemAlign);
	ASSERT_EQ(stack.count(), 1);
	EXPECT_EQ(stack.text(0), "Left-align item");
	EXPECT_DOUBLE_EQ(
		painted(elements.front()).left(),
		_scene.sceneRect().left());

	// Several in the label group move as one block.
	const auto more = select(2);
	ASSERT_EQ(_scene.selectedItemList(true).size(), 3);
	elements.front()->setPos(25., 10.);
	more[0]->setPos(70., 10.);
	more[1]->setPos(130., 10.);
	clearEvents();
	_scene.onToolBarAlignClicked({ ToolBar::MoveLeft, 1 });
	EXPECT_EQ(events(), left);
	EXPECT_FALSE(Graphics::kEnabelElemAlign);
	ASSERT_EQ(stack.count(), 2);
	EXPECT_EQ(stack.text(1), "Left-align label");
	EXPECT_DOUBLE_EQ(
		painted(elements.front()).left(),
		_scene.sceneRect().left());
	EXPECT_DOUBLE_EQ(more[1]->x() - more[0]->x(), 60.);

	// Spacing never goes through the table's usage events.
	clearEvents();
	more[0]->setX(more[0]->x() - 20.);
	const auto first = elements.front()->x();
	const auto last = more[1]->x();
	_scene.onToolBarAlignClicked({ ToolBar::HorizontalEquidistant, 2 });
	ASSERT_EQ(stack.count(), 3);
	EXPECT_EQ(stack.text(2), "Horizontal equidistant");
	EXPECT_DOUBLE_EQ(more[0]->x() - first, last - more[0]->x());
	_scene.onToolBarAlignClicked({ ToolBar::VerticalEquidistant, 1 });
	EXPECT_EQ(stack.count(), 3);
	EXPECT_TRUE(events().empty());
	EXPECT_FALSE(Graphics::kEnabelElemAlign);
}

} // namespace
