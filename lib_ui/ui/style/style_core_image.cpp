/*
 * Gives image parts their two ways of loading, full-colour and tinted, and enters the records that
 * hold them in the image registry. A part gets one of two static kind tables at construction, and
 * the base class calls back through it for the cache, the size of a rectangle record and the
 * decoded picture. Both tables decode through the same function; they differ in the cache they
 * fill and in whether the part's colour is applied.
 */
#include "ui/style/style_core_image.h"

#include "ui/style/style_core_mask.h"
#include "base/assertion.h"

namespace style {
namespace internal {
namespace {

// Never destroyed: style objects free their images at exit in an order
// relative to this file's statics that nothing fixes.
[[nodiscard]] PartCaches &ImageCaches() {
	static const auto result = new PartCaches();
	return *result;
}

// Tinted images keep their alpha pictures apart from the full-colour ones
// of the same drawing.
[[nodiscard]] PartCaches &TintedImageCaches() {
	static const auto result = new PartCaches();
	return *result;
}

[[nodiscard]] QSize GeneratedSize(const EmbeddedMask *mask) {
	const auto result = ReadGeneratedSize(mask->data, mask->size);
	if (!result) {
		Unexpected("Bad data in generated image!");
	}
	return *result;
}

} // namespace

QImage MonoImage::CreateImage(
		const ImageMask *mask1x,
		const ImageMask *mask2x,
		const ImageMask *mask3x) {
	// The 1x picture is decoded at every scale, because its size is the base for scaling. The
	// larger ones are decoded only when asked for.
	const auto one = DecodeMask(mask1x);
	return PictureForScale(one.size(), [&](int resolution) {
		return (resolution == 1)
			? one
			: DecodeMask((resolution == 2) ? mask2x : mask3x);
	});
}

const MonoPartKind MonoImage::Kind = {
	&ImageCaches,
	&GeneratedSize,
	[](const MonoPart &part) {
		return static_cast<const MonoImage&>(part).instance();
	},
	false,
};

const MonoPartKind MonoImage::TintKind = {
	&TintedImageCaches,
	&GeneratedSize,
	[](const MonoPart &part) {
		// Only the alpha survives the conversion. The base then fills it with the part's colour,
		// as the last field of this table asks.
		return static_cast<const MonoImage&>(part).instance().convertToFormat(
			QImage::Format_Alpha8);
	},
	true,
};

MonoImage::MonoImage(
	const ImageMask *mask1x,
	const ImageMask *mask2x,
	const ImageMask *mask3x,
	Color color,
	QPoint offset,
	Tint)
: MonoPart(&TintKind, mask1x, color, offset)
, _mask2x(mask2x)
, _mask3x(mask3x) {
}

MonoImage::MonoImage(
	const ImageMask *mask1x,
	const ImageMask *mask2x,
	const ImageMask *mask3x,
	Color color,
	QPoint offset)
: MonoPart(&Kind, mask1x, color, offset)
, _mask2x(mask2x)
, _mask3x(mask3x) {
}

QImage MonoImage::instance() const {
	return CreateImage(mask(), _mask2x, _mask3x);
}

ImageData::ImageData(std::initializer_list<MonoImage> parts)
: PartsData(parts) {
	// Records are counted here whether their parts are tinted or not.
	ImageCaches().addData(this);
}

ImageData::~ImageData() {
	ImageCaches().removeData(this);
}

QImage ImageData::ensureImage() const {
	return parts().empty() ? QImage() : parts().front().instance();
}

Image &Image::operator=(const Image &other) {
	// Overwriting the pointer of an owning handle would leak its data, so only a handle that owns
	// nothing may be assigned to.
	Expects(!_owner);

	share(other);
	return *this;
}

Image &Image::operator=(Image &&other) {
	Expects(!_owner);

	take(other);
	return *this;
}

ImageCacheSizes GetImageCacheSizes() {
	return ImageCaches().sizes();
}

} // namespace internal
} // namespace style
