#pragma once

#include "Graphics/items/commands/base.h"
#include "Graphics/items/item_text.h"
#include "graphics_items/test_item.h"

#include <QtWidgets/QUndoStack>

#include <utility>
#include <vector>

namespace Tests {

// A label scene with the canvas view's undo stack (limit 50) behind the
// editor seam; twins the scene makes are plain test elements.
class CommandTest : public ItemSceneTest {
protected:
	using Action = Graphics::Item::Command::Action;
	using Call = std::pair<int, Action>;

	CommandTest() {
		stack.setUndoLimit(50);
		state().stack = &stack;
		state().makeTwin = [](Graphics::Item::Base *item) {
			return new TestItem(item->type());
		};
	}
	~CommandTest() {
		// Commands go before the scene, as the view's stack does.
		stack.clear();
	}

	[[nodiscard]] Graphics::Item::Command::Callback record() {
		return [=](int id, Action action) {
			calls.emplace_back(id, action);
		};
	}

	// A 40 x 20 element at `position`.
	TestItem *element(QPointF position = QPointF()) {
		return add(QRectF(0, 0, 40, 20), position);
	}

	// A text element, bound to an Excel column when asked.
	Graphics::Item::Text *text(
			QPointF position,
			bool bound,
			const QString &content = QStringLiteral("Text")) {
		const auto result = new Graphics::Item::Text(
			position,
			content,
			bound,
			false,
			false,
			false);
		scene.addItem(result);
		return result;
	}

	[[nodiscard]] QList<QGraphicsItem*> selected() const {
		auto result = QList<QGraphicsItem*>();
		for (const auto item : scene.items(Qt::DescendingOrder)) {
			if (item->isSelected()) {
				result.push_back(item);
			}
		}
		return result;
	}

	void selectOnly(const QList<QGraphicsItem*> &items) {
		scene.clearSelection();
		for (const auto item : items) {
			item->setSelected(true);
		}
	}

	QUndoStack stack;
	std::vector<Call> calls;

};

} // namespace Tests
