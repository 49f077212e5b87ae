/*
 * Turns a change of the selection's x, y, width or height into undoable commands. baseInfoChanged
 * pushes one Move for a position change, but a separate size command for each unlocked element on
 * a size change. TypedSize works out the new size, with Proportion supplying the ratio where a
 * kind keeps one.
 */
#include "Graphics/widgets/Scene/scene.h"

#include "Graphics/items/commands/move.h"
#include "Graphics/items/commands/table_size.h"
#include "Graphics/items/item_qr_code.h"
#include "Graphics/widgets/view.h"
#include "Util/code_util.h"

#include <QtWidgets/QUndoStack>

#include <cmath>

namespace Graphics {
namespace {

enum FieldKind : int {
	FieldX = 1,
	FieldY = 2,
	FieldWidth = 3,
	FieldHeight = 4,
};

// Width over height for the kinds that keep their proportions: the
// minimum size's, else the current one's; none when neither has a height.
[[nodiscard]] std::optional<double> Proportion(
		const Item::Base *item,
		QSizeF current) {
	const auto minimum = item->minimumSize();
	if (minimum.height() > 0. && minimum.width() > 0.) {
		return minimum.width() / minimum.height();
	} else if (current.height() > 0. && current.width() > 0.) {
		return current.width() / current.height();
	}
	return std::nullopt;
}

// Codes, pictures and stickers adjust the other side too; other kinds change just the typed one.
[[nodiscard]] QSizeF TypedSize(
		const Item::Base *item,
		QSizeF old,
		bool width,
		double value) {
	auto result = old;
	if (width) {
		result.setWidth(value);
	} else {
		result.setHeight(value);
	}
	const auto kind = item->type();
	const auto code = (kind == Core::GraphicsType::QrCode);
	if (!code
		&& kind != Core::GraphicsType::Picture
		&& kind != Core::GraphicsType::Sticker) {
		return result;
	}
	const auto r = Proportion(item, old);
	const auto pdf417 = [&] {
		const auto qr = dynamic_cast<const Item::QrCode*>(item);
		return qr && qr->format() == Item::Pdf417Format;
	}();
	// A code becomes `value` by `value`, except for a height typed for PDF417, where the
	// proportion decides: at 3, a height of 20 gives 60 by 20.
	if (code && (width || !pdf417)) {
		return QSizeF(value, value);
	} else if (!r) {
		// Without a proportion only the typed side changes.
		return result;
	}
	// At a proportion of 2, a width of 50 gives 50 by 25 and a height of 50 gives 100 by 50.
	return width
		? QSizeF(value, value / *r)
		: QSizeF(*r * value, value);
}

} // namespace

void Scene::baseInfoChanged(std::tuple<int, double, double> change) {
	const auto [kind, was, now] = change;
	const auto stack = undoStack();
	const auto items = selectedItemList(false);
	if (!stack || items.isEmpty() || !std::isfinite(now)) {
		return;
	}
	if (kind == FieldX || kind == FieldY) {
		if (!std::isfinite(was)) {
			return;
		}
		// The difference is applied, not the new value, so several elements keep their distances:
		// from 10 to 12.5, each moves by 2.5.
		const auto offset = float(now - was);
		auto state = Item::Command::MoveState();
		for (const auto item : items) {
			// The RFID element covers the label wherever it is stepped.
			if (static_cast<Item::Base*>(item)->isRfidItem()) {
				continue;
			}
			state.items.push_back(item);
			state.offsets.push_back((kind == FieldX)
				? QVector2D(offset, 0.f)
				: QVector2D(0.f, offset));
		}
		if (state.items.isEmpty()) {
			return;
		}
		stack->push(new Item::Command::Move(
			state,
			Item::Command::UndoText("Move"),
			this,
			_undoCallback));
		return;
	} else if ((kind != FieldWidth && kind != FieldHeight) || now <= 0.) {
		return;
	}
	const auto width = (kind == FieldWidth);
	for (const auto item : items) {
		const auto base = static_cast<Item::Base*>(item);
		// A locked element keeps its size as it keeps its place.
		if (base->isLocked()) {
			continue;
		}
		const auto table = (base->type() == Core::GraphicsType::Table);
		auto state = Item::Command::ChangeSize::SizeState();
		state.item = item;
		// A table is measured by its content rectangle, the rest by the bounding one; the side
		// that was not typed is carried over from this size.
		state.oldSize = table
			? base->contentRect().size()
			: base->boundingRect().size();
		state.newSize = TypedSize(base, state.oldSize, width, now);
		state.oldFixedWidth = base->isFixedWidth();
		state.newFixedWidth = width && (state.oldSize.width() != now);
		if (table) {
			stack->push(new Item::Command::ChangeTableSize(
				state,
				this,
				_undoCallback));
		} else {
			stack->push(new Item::Command::ChangeSize(
				state,
				Item::Command::UndoText("ChangeSize"),
				this,
				_undoCallback));
		}
	}
}

} // namespace Graphics
