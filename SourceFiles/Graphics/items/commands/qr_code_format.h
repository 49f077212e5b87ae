#pragma once

#include "Graphics/items/commands/property.h"

#include <QtCore/QRectF>

namespace Graphics::Item::Command {

// The format of 2-D codes; a bound code also takes back the scene's Excel
// sheet selection of its side of the edit.
class QrCodeFormat final
	: public BoundProperty<PropertyState<int>, QrCodeFormat> {
public:
	using QrCodeFormatState = PropertyState<int>;
	static constexpr auto kName = "QrCodeFormat";
	static constexpr auto kId = QrCodeFormatId;

	using BoundProperty::BoundProperty;

	void undo() override;

protected:
	void apply(const QrCodeFormatState &state, bool undo) override;

private:
	[[nodiscard]] static QList<QRectF> RectsOf(
		const QList<QrCodeFormatState> &states);

	// Each item's box before the edit: a format fits the box it is given,
	// so undo gives the old format its old box back.
	QList<QRectF> _oldRects = RectsOf(states());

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
