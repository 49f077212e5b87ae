#pragma once

#include "Graphics/items/item_document_kinds.h"

#include <QtCore/QRectF>
#include <QtCore/QString>

namespace Tests {

// The text-free label of the golden pictures as element records: a
// rectangle, a line, a Code 128 without its text holding `bars` and a QR
// code holding `square`, in scene units of a 50 x 30 mm label.
struct FixedLabelRecords {
	Graphics::Item::ShapeDoc shape;
	Graphics::Item::LineDoc line;
	Graphics::Item::BarCodeDoc code;
	Graphics::Item::QrCodeDoc qr;
};

[[nodiscard]] inline FixedLabelRecords FixedLabel(
		const QString &bars,
		const QString &square) {
	auto result = FixedLabelRecords();
	result.shape.frame.rect = QRectF(12, 12, 150, 90);
	result.line.frame.rect = QRectF(12, 150, 180, 10);
	result.line.penWidth = 5.;
	result.code.frame.rect = QRectF(200, 14, 180, 70);
	result.code.data = bars;
	result.code.layout = 2;
	result.qr.frame.rect = QRectF(230, 110, 110, 110);
	result.qr.data = square;
	return result;
}

} // namespace Tests
