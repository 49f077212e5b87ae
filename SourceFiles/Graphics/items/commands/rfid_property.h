#pragma once

#include "Graphics/items/commands/property.h"

namespace Graphics::Item::Command {

struct RfidPropertyRecord {
	QGraphicsItem *item = nullptr;
	int oldDataType = 0;
	int oldStorageArea = 0;
	QString oldContent;
	int newDataType = 0;
	int newStorageArea = 0;
	QString newContent;
};

// The data type, storage area and content of the RFID item. Its item
// stays the same when a mirror command re-creates twins: the RFID item
// has none.
class RfidProperty final
	: public BoundProperty<RfidPropertyRecord, RfidProperty> {
public:
	using RfidPropertyState = RfidPropertyRecord;
	static constexpr auto kName = "RfidProperty";
	static constexpr auto kId = RfidPropertyId;

	// One record, the label's one RFID item; the rest as BoundProperty.
	template <typename ...Rest>
	RfidProperty(const RfidPropertyState &state, Rest &&...rest)
	: BoundProperty({ state }, std::forward<Rest>(rest)...) {
	}

	void updateMirrorItem(const MirrorMap &map) override;

protected:
	void apply(const RfidPropertyState &state, bool undo) override;

};

} // namespace Graphics::Item::Command
