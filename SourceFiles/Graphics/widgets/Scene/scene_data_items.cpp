#include "Graphics/widgets/Scene/scene.h"

#include "Graphics/items/item_bar_code.h"
#include "Graphics/items/item_qr_code.h"
#include "Graphics/items/item_rfid.h"
#include "Graphics/items/item_text.h"

namespace Graphics {

// Stand-in until the interaction half creates data-bound elements: a
// bound element of the kind with the text, stacked within its band, in
// the scene, then sized and turned as inserted elements are.
Item::Excel *Scene::addExcel(
		const QString &text,
		QPointF position,
		Core::GraphicsType kind,
		bool first,
		bool second) {
	Q_UNUSED(first);
	Q_UNUSED(second);
	auto result = (Item::Excel*)nullptr;
	switch (int(kind)) {
	case 4:
		result = new Item::Text(position, text, true, false, false, false);
		break;
	case 5: result = new Item::QrCode(position, true); break;
	case 9: result = new Item::BarCode(position, true); break;
	case 14: {
		const auto rfid = new Item::Rfid();
		rfid->setMatchExcel(true);
		result = rfid;
	} break;
	default: return nullptr;
	}
	result->setText(text);
	if (const auto item = dynamic_cast<Item::Text*>(result)) {
		item->refreshSize();
	}
	result->setZValue(generateNextZValue(int(kind)));
	addItem(result);
	if (const auto rfid = dynamic_cast<Item::Rfid*>(result)) {
		rfid->resetRect(sceneRect());
	} else {
		result->setPos(position);
		applyInitialItemSizeLimit(result);
		initRotateByDirection(result);
		initPositionByDirection(result);
	}
	clearSaved(result);
	return result;
}

} // namespace Graphics
