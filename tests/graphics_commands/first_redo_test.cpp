#include "command_fixture.h"

#include "Graphics/items/commands/add.h"
#include "Graphics/items/commands/change_size.h"
#include "Graphics/items/commands/delete.h"
#include "Graphics/items/commands/lock_item.h"
#include "Graphics/items/item_line.h"
#include "Graphics/items/item_text.h"
#include "graphics_items/element_fixture.h"

#include <algorithm>
#include <functional>
#include <string>

namespace {

using namespace Graphics::Item::Command;
namespace Item = Graphics::Item;
using Json = json11::Json;

// Commands that the scene or a panel pushes after it has made the edit on
// the canvas: the push must neither apply the edit a second time nor tell
// anyone, and undo and redo must then each run once, fully.
class FirstRedoTest : public Tests::CommandTest {
protected:
	Item::Text *readText() {
		auto item = Item::Text::fromJson(
			Tests::ElementFixture("text_free.json"),
			1.);
		EXPECT_NE(item, nullptr);
		if (!item) {
			return nullptr;
		}
		scene.addItem(item.get());
		return item.release();
	}

	// What the label would save, element by element; z aside, as
	// selecting raises by design.
	[[nodiscard]] std::vector<std::string> model() const {
		auto result = std::vector<std::string>();
		for (const auto item : scene.items()) {
			if (const auto element = dynamic_cast<const Item::Base*>(item)) {
				auto object = element->serialization();
				object.erase("zIndex");
				result.push_back(Json(object).dump());
			}
		}
		std::sort(result.begin(), result.end());
		return result;
	}

	// `edit` changes the canvas as the scene does and returns the command
	// it then pushes.
	void expectPushedAfterEdit(
			const char *name,
			int id,
			const std::function<QUndoCommand*()> &edit) {
		SCOPED_TRACE(name);
		calls.clear();
		const auto before = model();
		const auto command = edit();
		const auto after = model();
		ASSERT_NE(after, before) << "the edit changed nothing";

		const auto selection = selected();
		stack.push(command);
		EXPECT_EQ(model(), after);
		EXPECT_EQ(selected(), selection);
		EXPECT_TRUE(calls.empty());

		stack.undo();
		EXPECT_EQ(model(), before);
		EXPECT_EQ(calls, (std::vector<Call>{ { id, Action::Undo } }));
		stack.redo();
		EXPECT_EQ(model(), after);
		EXPECT_EQ(calls, (std::vector<Call>{
			{ id, Action::Undo },
			{ id, Action::Redo },
		}));
	}

};

TEST_F(FirstRedoTest, ItemsAddedRemovedAndLockedByTheScene) {
	const auto kept = readText();
	ASSERT_NE(kept, nullptr);
	expectPushedAfterEdit("lock", LockItemId, [&] {
		kept->setLocked(true);
		return new LockItem({ kept }, &scene, record());
	});
	expectPushedAfterEdit("unlock", UnlockItemId, [&] {
		kept->setLocked(false);
		return new UnlockItem({ kept }, &scene, record());
	});
	expectPushedAfterEdit("add", AddId, [&] {
		const auto added = readText();
		added->setPos(added->pos() + QPointF(50, 40));
		return new Add(
			&scene,
			{ { added, false } },
			QString(),
			nullptr,
			record());
	});
	expectPushedAfterEdit("delete", DeleteId, [&] {
		scene.removeItem(kept);
		return new Delete(
			&scene,
			{ kept },
			UndoText("Delete"),
			QString(),
			nullptr,
			-1,
			record());
	});
}

TEST_F(FirstRedoTest, HandlesDraggedOnTheCanvas) {
	const auto text = readText();
	ASSERT_NE(text, nullptr);
	expectPushedAfterEdit("drag scale", DragScaleId, [&] {
		const auto oldRect = text->rect();
		const auto oldPos = text->pos();
		const auto oldWidth = text->textWidth();
		const auto fixed = text->isFixedWidth();
		// The handles fix the width of a text they resize.
		text->setIsFixedWidth(true);
		text->setPos(oldPos + QPointF(5, 7));
		text->setRect(QRectF(oldRect.topLeft(), oldRect.size() + QSizeF(60, 0)));
		return new DragScale(
			text,
			oldRect,
			text->rect(),
			fixed,
			oldPos,
			text->pos(),
			oldWidth,
			text->textWidth(),
			&scene,
			record());
	});

	const auto line = new Item::Line(QPointF(60, 60));
	scene.addItem(line);
	expectPushedAfterEdit("drag line", DragScaleId, [&] {
		const auto oldLine = line->line();
		const auto oldRotation = line->rotation();
		const auto newLine = QLineF(
			oldLine.p1(),
			oldLine.p1() + QPointF(oldLine.length() + 40, 0));
		line->setLine(newLine);
		line->resetRotation(90.);
		return new DragLineScale(
			line,
			oldLine,
			oldRotation,
			newLine,
			90.,
			&scene,
			record());
	});
}

} // namespace
