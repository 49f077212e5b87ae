/*
 * Creates new elements on the canvas and records them for undo. A click goes through
 * placePendingElement, which takes the kind from _insertKind, lets checkAddLimit refuse it, and
 * otherwise has addByType build the element, deselect it and push an undo step. Stickers made from
 * image data take a separate route through addStickerInCenter. addByType does not call
 * checkAddLimit itself, so code that calls it directly has to do that first.
 */
#include "Graphics/widgets/Scene/scene.h"

#include "Data/data_image.h"
#include "Graphics/items/commands/add.h"
#include "Graphics/items/item_bar_code.h"
#include "Graphics/items/item_image.h"
#include "Graphics/items/item_line.h"
#include "Graphics/items/item_qr_code.h"
#include "Graphics/items/item_rfid.h"
#include "Graphics/items/item_serial_number.h"
#include "Graphics/items/item_shape.h"
#include "Graphics/items/item_table.h"
#include "Graphics/items/item_text.h"
#include "Graphics/items/item_time.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/view.h"
#include "lang/lang_keys.h"
#include "ui/widgets/toast.h"

#include <QtWidgets/QUndoStack>

namespace Graphics {
namespace {

constexpr auto kNoKind = Scene::kNoInsertKind;
constexpr auto kContinuousLabel = 1;

} // namespace

int Scene::printDirection() const {
	// Set by the canvas view; anything unreadable is the normal direction.
	auto ok = false;
	// An unset property reads as an invalid QVariant, for which toInt() leaves ok false. A value
	// that does convert is returned as it is, even if no Direction has that number.
	const auto value = property("direct").toInt(&ok);
	return ok ? value : int(Direction::Normal);
}

void Scene::initRotateByDirection(Item::Base *item) {
	// Any direction other than Turned counts as not turned.
	TurnNewElement(item, Direction(printDirection()) == Direction::Turned);
}

Scene::AddRefusal Scene::checkAddLimit(int kind) {
	const auto has = [&](int wanted) {
		const auto items = itemList(false);
		return std::any_of(items.begin(), items.end(), [&](QGraphicsItem *i) {
			// The cast is unchecked, so itemList() must hold nothing but Item::Base objects.
			return static_cast<Item::Base*>(i)->ID() == wanted;
		});
	};
	auto refusal = AddRefusal::None;
	auto text = QString();
	if (kind == Core::GraphicsType::Rfid) {
		// Tested before the duplicate check: a continuous label that already holds an Rfid element
		// gives ContinuousRfid, not SecondRfid.
		if (_labelTemplate->label().labelType == kContinuousLabel) {
			refusal = AddRefusal::ContinuousRfid;
			text = tr::lng_rfid_add_error_msg2(tr::now);
		} else if (has(Core::GraphicsType::Rfid)) {
			refusal = AddRefusal::SecondRfid;
			text = tr::lng_rfid_add_error_msg(tr::now);
		}
	} else if (kind == Core::GraphicsType::Table
		&& has(Core::GraphicsType::Table)) {
		refusal = AddRefusal::SecondTable;
		text = tr::lng_insert_at_most_one_table(tr::now);
	}
	if (refusal != AddRefusal::None) {
		Ui::Toast::showToast(ToastParent(), text, Ui::Toast::Warning);
	}
	return refusal;
}

void Scene::placePendingElement(const QPointF &point) {
	const auto kind = _insertKind;
	if (kind == kNoKind) {
		return;
	}
	if (checkAddLimit(kind) != AddRefusal::None) {
		// The click is spent on the refusal; the next one selects again.
		_insertKind = kNoKind;
		_cursorRequests.fire(QCursor(Qt::ArrowCursor));
		return;
	}
	addByType(Core::GraphicsType(kind), point);
}

void Scene::addByType(const Core::GraphicsType &kind, const QPointF &point) {
	// Stays null for a kind the switch does not handle, and then no undo step is pushed.
	auto item = static_cast<Item::Base*>(nullptr);
	switch (int(kind)) {
	case Core::GraphicsType::Picture:
	case Core::GraphicsType::Sticker:
		item = add<Item::Image>(point);
		break;
	case Core::GraphicsType::DateTime:
		item = addTime(point);
		break;
	case Core::GraphicsType::Text: {
		const auto text = addText(tr::lng_draw_default_text(tr::now), point);
		// The default text acts as a placeholder, grey and marked as not edited. The follower text
		// is synced last, once both are set.
		text->setIsEdited(false);
		text->setDefaultTextColor(Qt::gray);
		text->syncBoundFollowerText();
		item = text;
	} break;
	case Core::GraphicsType::QrCode:
		item = add<Item::QrCode>(point);
		break;
	case Core::GraphicsType::BarCode:
		item = add<Item::BarCode>(point);
		break;
	case Core::GraphicsType::Line:
		item = add<Item::Line>(point);
		break;
	case Core::GraphicsType::Shape:
		item = addShape(point);
		break;
	case Core::GraphicsType::SerialNumber:
		item = add<Item::SerialNumber>(point);
		break;
	case Core::GraphicsType::Rfid: {
		// The click position is not passed on for this kind.
		const auto rfid = add<Item::Rfid>();
		rfid->fireChanges();
		item = rfid;
	} break;
	case Core::GraphicsType::Table:
		item = addTable(point);
		break;
	default:
		break;
	}
	if (item) {
		// Elements are built selected; a placed one is not.
		item->setSelected(false);
		pushAddStep(item);
	}
	if (_view) {
		_view->updateContinuousLabelWidth(false);
		_view->setSaved(false);
	}
}

void Scene::pushAddStep(Item::Base *item) {
	if (const auto stack = undoStack()) {
		// The stack takes ownership of the command, and push() calls its redo() at once, so Add
		// first runs on an element that is already built. Without a stack the element stays but
		// cannot be undone.
		stack->push(new Item::Command::Add(
			this,
			{ { item, false } },
			QString(),
			nullptr,
			_undoCallback));
	}
}

Item::Image *Scene::addSticker(
		QPointF point,
		std::shared_ptr<Data::Image> picture) {
	const auto result = add<Item::Image>(point);
	// Without a picture the element is returned as add() built it, with no size limit, second
	// positioning or rotation applied here.
	if (!picture) {
		return result;
	}
	// The order matters: the image data comes first, then the limit on the resulting size, then
	// the position for that size, and the rotation last.
	result->updateImageData(std::move(picture), true, false);
	applyInitialItemSizeLimit(result);
	// Placed again at the point for its own size, as a new element is.
	result->setPos(point);
	initRotateByDirection(result);
	return result;
}

Item::Image *Scene::addStickerInCenter(std::shared_ptr<Data::Image> picture) {
	// Read before the move below, which leaves picture null.
	const auto pictured = (picture != nullptr);
	const auto result = addSticker(QPointF(), std::move(picture));
	if (pictured) {
		initItemPos(result);
	}
	result->setSelected(false);
	// addSticker() records nothing itself, so the step is pushed here, once the element is
	// positioned and deselected.
	pushAddStep(result);
	if (_view) {
		_view->updateContinuousLabelWidth(false);
	}
	return result;
}

} // namespace Graphics
