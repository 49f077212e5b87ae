#pragma once

#include "Graphics/items/commands/base.h"

namespace Graphics::Item::Command {

// The data type, storage area and content of the RFID item. Its item
// stays the same when a mirror command re-creates twins: the RFID item
// has none.
class RfidProperty final : public Base {
public:
	struct RfidPropertyState {
		QGraphicsItem *item = nullptr;
		int oldDataType = 0;
		int oldStorageArea = 0;
		QString oldContent;
		int newDataType = 0;
		int newStorageArea = 0;
		QString newContent;
	};

	RfidProperty(
		const RfidPropertyState &state,
		std::shared_ptr<Data::DataExcelSelected> oldExcelSelected,
		std::shared_ptr<Data::DataExcelSelected> newExcelSelected,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent = nullptr);

	void undo() override;
	void redo() override;
	[[nodiscard]] int id() const override;
	void updateMirrorItem(const MirrorMap &map) override;
	[[nodiscard]] QList<QGraphicsItem*> getItems() const override;

private:
	void apply(bool undo);

	RfidPropertyState _state;
	const std::shared_ptr<Data::DataExcelSelected> _oldExcelSelected;
	const std::shared_ptr<Data::DataExcelSelected> _newExcelSelected;

};

} // namespace Graphics::Item::Command
