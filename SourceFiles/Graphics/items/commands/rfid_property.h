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
class RfidProperty final : public BoundProperty<RfidPropertyRecord> {
public:
	using RfidPropertyState = RfidPropertyRecord;

	RfidProperty(
		const RfidPropertyState &state,
		std::shared_ptr<Data::DataExcelSelected> oldExcelSelected,
		std::shared_ptr<Data::DataExcelSelected> newExcelSelected,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent = nullptr);

	void updateMirrorItem(const MirrorMap &map) override;

protected:
	void apply(const RfidPropertyState &state, bool undo) override;

};

} // namespace Graphics::Item::Command
