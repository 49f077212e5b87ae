#include "RightBar/sticker.h"

#include "Data/data_document.h"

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

} // namespace RightBar::Sticker
