#include "Data/data_sticker.h"

#include "Data/data_document.h"
#include "rpl/with_next.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/widget_paint.h"

#include <QtSvg/QSvgRenderer>

#include <algorithm>
#include <cmath>

namespace RightBar::Sticker {
namespace {

// The space the list cell keeps around its picture.
constexpr auto kListMargin = 16;

} // namespace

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
	document->loaded() | rpl::with_next([=] {
		loadListShowImage(listImageSize);
		imageLoaded.fire({});
	}, lifetime);
}

Sticker::~Sticker() = default;

QString Sticker::Folder() {
	return QString("Tavrio/File/Stickers");
}

void Sticker::loadListShowImage(QSize size) {
	listImageSize = size;
	if (!document) {
		return;
	}
	// The list shows the drawing as it is: filled, with the thin line.
	const auto image = document->image(size, true, 1, true);
	if (image.isNull() || image.width() <= 0 || image.height() <= 0) {
		return;
	}
	const auto margin = std::max(Ui::px(kListMargin), 1);
	auto avail = size.width() - margin;
	if (avail <= 0) {
		if (size.width() <= 0) {
			return;
		}
		avail = size.width();
	}
	const auto ratio = double(image.height()) / image.width();
	const auto target = (image.width() > image.height())
		? QSize(avail, int(ratio * avail))
		: QSize(int(avail / ratio), avail);
	const auto pixelRatio = style::DevicePixelRatio();
	const auto pixels = QSize(
		int(std::lround(target.width() * pixelRatio)),
		int(std::lround(target.height() * pixelRatio)));
	if (pixels.isEmpty()) {
		return;
	}
	auto result = QPixmap::fromImage(image.scaled(
		pixels,
		Qt::KeepAspectRatio,
		Qt::SmoothTransformation));
	result.setDevicePixelRatio(pixelRatio);
	listImage = std::move(result);
}

} // namespace RightBar::Sticker
