#pragma once

#include "Graphics/items/commands/property.h"

#include <QtCore/QPointF>
#include <QtCore/QRectF>

namespace Graphics::Item::Command {

struct BarCodeTypeRecord {
	QGraphicsItem *item = nullptr;
	int oldType = 0;
	int newType = 0;
};

// The symbology of barcodes; a bound barcode also takes back the scene's
// Excel sheet selection of its side of the edit.
class BarCodeType final
	: public BoundProperty<BarCodeTypeRecord, BarCodeType> {
public:
	using BarCodeTypeState = BarCodeTypeRecord;
	static constexpr auto kName = "BarCodeType";
	static constexpr auto kId = BarCodeTypeId;

	using BoundProperty::BoundProperty;

protected:
	void apply(const BarCodeTypeState &state, bool undo) override;

};

struct BarCodeTextPosRecord {
	QGraphicsItem *item = nullptr;
	int oldPos = 0;
	QRectF oldRect;
	QPointF oldPoint;
	int newPos = 0;
};

// Where a barcode shows its text. Undo gives back the rect and place the
// barcode had, whatever the re-rendering made of them.
class BarCodeTextPos final : public Property<BarCodeTextPosRecord> {
public:
	using BarCodeTextPosState = BarCodeTextPosRecord;

	BarCodeTextPos(
		const QList<BarCodeTextPosState> &states,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent = nullptr);

protected:
	void apply(const BarCodeTextPosState &state, bool undo) override;

};

} // namespace Graphics::Item::Command
