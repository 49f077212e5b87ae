#include "Graphics/widgets/Scene/scene.h"

#include "Graphics/items/item_bar_code.h"
#include "Graphics/items/item_font.h"
#include "Graphics/items/item_qr_code.h"
#include "Graphics/items/item_rfid.h"
#include "Graphics/items/item_text.h"

namespace Graphics {

// The flags by kind: bound to a column unless serial; only codes may be
// mirror twins, and only the RFID element carries the RFID flag.
Item::Excel *Scene::addExcel(
		const QString &text,
		QPointF position,
		Core::GraphicsType kind,
		bool mirror,
		bool serial) {
	auto made = NewBoundItem(
		kind,
		text,
		position,
		serial,
		mirror,
		false,
		_printScene);
	if (const auto item = dynamic_cast<Item::Text*>(made.get())) {
		item->setPixelSize(boundTextPixelSize());
	}
	const auto result = made.release();
	result->setZValue(generateNextZValue(int(kind)));
	addItem(result);
	if (const auto rfid = dynamic_cast<Item::Rfid*>(result)) {
		rfid->resetRect(sceneRect());
	}
	applyInitialItemSizeLimit(result);
	initRotateByDirection(result);
	if (_printScene) {
		result->setSelected(false);
		return result;
	}
	itemZValueChanged(result);
	clearSaved(result);
	if (const auto rfid = dynamic_cast<Item::Rfid*>(result)) {
		rfid->fireChanges();
	}
	wireBindingEdit(result);
	// The rect stream stays unwatched: bound elements do not move the
	// rulers on their own.
	wireElement(result, false);
	return result;
}

int Scene::boundTextPixelSize() {
	auto last = std::optional<int>();
	for (auto i = _excelItems.size(); i != 0; --i) {
		if (const auto text = dynamic_cast<Item::Text*>(_excelItems[i - 1])) {
			last = text->fontModel().pixelSize();
			break;
		}
	}
	return last ? NewBoundTextPixelSize(sceneRect(), last, QString(), false)
		: initialTextPixelSize();
}

} // namespace Graphics
