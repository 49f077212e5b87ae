#pragma once

#include "Graphics/items/commands/base.h"

#include <QtCore/QPointF>
#include <QtCore/QRectF>

namespace Graphics::Item::Command {

// The symbology of barcodes; a bound barcode also takes back the scene's
// Excel sheet selection of its side of the edit.
class BarCodeType final : public Base {
public:
	struct BarCodeTypeState {
		QGraphicsItem *item = nullptr;
		int oldType = 0;
		int newType = 0;
	};

	BarCodeType(
		const QList<BarCodeTypeState> &states,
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

	QList<BarCodeTypeState> _states;
	const std::shared_ptr<Data::DataExcelSelected> _oldExcelSelected;
	const std::shared_ptr<Data::DataExcelSelected> _newExcelSelected;

};

// Where a barcode shows its text. Undo gives back the rect and place the
// barcode had, whatever the re-rendering made of them.
class BarCodeTextPos final : public Base {
public:
	struct BarCodeTextPosState {
		QGraphicsItem *item = nullptr;
		int oldPos = 0;
		QRectF oldRect;
		QPointF oldPoint;
		int newPos = 0;
	};

	BarCodeTextPos(
		const QList<BarCodeTextPosState> &states,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent = nullptr);

	void undo() override;
	void redo() override;
	[[nodiscard]] int id() const override;
	void updateMirrorItem(const MirrorMap &map) override;
	[[nodiscard]] QList<QGraphicsItem*> getItems() const override;

private:
	QList<BarCodeTextPosState> _states;

};

} // namespace Graphics::Item::Command
