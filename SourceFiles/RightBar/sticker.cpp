/*
 * Builds a catalogue sticker around a shared document for its image and renders the picture shown
 * in the list. The thickness is clamped on construction.
 */
#include "RightBar/sticker.h"

#include "Data/data_document.h"
#include "ui/style/style_core_scale.h"

#include <QtSvg/QSvgRenderer>

#include <algorithm>

namespace RightBar::Sticker {

Sticker::Sticker(
	int id,
	const QString &typeId,
	const QString &name,
	const QString &imageUrl,
	bool isAspectRatio,
	bool isFill,
	int thickness)
: id(id)
, typeId(typeId)
, name(name)
, imageUrl(imageUrl)
, isAspectRatio(isAspectRatio)
, isFill(isFill)
, thickness(std::clamp(thickness, kMinThickness, kMaxThickness))
, document(std::make_shared<Data::Document>(imageUrl, Folder(), false)) {
}

Sticker::~Sticker() = default;

QString Sticker::Folder() {
	return QString("Tavrio/File/Stickers");
}

void Sticker::loadListShowImage(QSize size) {
	listShowSize = size;
	if (!document || size.isEmpty()) {
		return;
	}
	const auto ratio = style::DevicePixelRatio();
	// Rendered in device pixels, then marked with the ratio: 60 by 60 at ratio 2 gives 120 by 120
	// pixels drawn at 60 by 60. A null result keeps the earlier picture.
	auto image = document->image(size * ratio, isFill, thickness, false);
	if (image.isNull()) {
		return;
	}
	listShowImage = QPixmap::fromImage(std::move(image));
	listShowImage.setDevicePixelRatio(ratio);
}

} // namespace RightBar::Sticker
