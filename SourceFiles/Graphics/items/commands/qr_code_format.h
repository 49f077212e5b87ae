#pragma once

#include "Graphics/items/commands/property.h"

#include <QtCore/QRectF>

namespace Graphics::Item::Command {

// The format of 2-D codes; a bound code also takes back the scene's Excel
// sheet selection of its side of the edit.
class QrCodeFormat final : public BoundProperty<PropertyState<int>> {
public:
	using QrCodeFormatState = PropertyState<int>;

	QrCodeFormat(
		const QList<QrCodeFormatState> &states,
		std::shared_ptr<Data::DataExcelSelected> oldExcelSelected,
		std::shared_ptr<Data::DataExcelSelected> newExcelSelected,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent = nullptr);

	void undo() override;

protected:
	void apply(const QrCodeFormatState &state, bool undo) override;

private:
	// Each item's box before the edit: a format fits the box it is given,
	// so undo gives the old format its old box back.
	QList<QRectF> _oldRects;

};

// The error-correction level of 2-D codes; locked codes are left alone,
// the others render again even for an unchanged level.
struct QrCodeErrLevelTrait {
	using QrCodeErrLevelState = PropertyState<int>;
	using State = QrCodeErrLevelState;
	static constexpr auto kName = "QrCodeErrLevel";
	static constexpr auto kId = QrCodeErrLevelId;
	static void Apply(QGraphicsItem *item, int value);
};

using QrCodeErrLevel = PropertyCommand<QrCodeErrLevelTrait>;

} // namespace Graphics::Item::Command
