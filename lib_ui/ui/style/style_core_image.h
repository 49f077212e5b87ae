#pragma once

#include "ui/style/style_core_color.h"
#include "ui/style/style_core_mono_part.h"
#include "ui/style/style_core_parts.h"

#include <QtCore/QPoint>
#include <QtGui/QImage>

#include <initializer_list>

namespace style {
namespace internal {

// PNG bytes of a picture at one resolution; the 1x bytes may instead be a
// "GENERATE:SIZE:" record of a plain rectangle.
using ImageMask = EmbeddedMask;

// One part of an image: a full-colour picture at 1x, 2x and 3x.
class MonoImage final : public MonoPart {
public:
	// A tinted image paints like an icon: the drawing's alpha is the
	// coverage of the part's colour, so one drawing serves many colours.
	struct Tint {
	};

	MonoImage() = default;
	MonoImage(
		const ImageMask *mask1x,
		const ImageMask *mask2x,
		const ImageMask *mask3x,
		Color color,
		QPoint offset);
	MonoImage(
		const ImageMask *mask1x,
		const ImageMask *mask2x,
		const ImageMask *mask3x,
		Color color,
		QPoint offset,
		Tint);

	// The picture for the current scale, decoded on every call, in the
	// drawing's own colours even when the part is tinted.
	[[nodiscard]] QImage instance() const;

private:
	static const MonoPartKind Kind;
	static const MonoPartKind TintKind;

	[[nodiscard]] static QImage CreateImage(
		const ImageMask *mask1x,
		const ImageMask *mask2x,
		const ImageMask *mask3x);

	const ImageMask *_mask2x = nullptr;
	const ImageMask *_mask3x = nullptr;

};

class ImageData final : public PartsData<MonoImage> {
public:
	ImageData(std::initializer_list<MonoImage> parts);
	~ImageData();

	// The first part's picture for the current scale; null without parts.
	[[nodiscard]] QImage ensureImage() const;

};

// The image field of a style record; owns its data like `style::icon`.
class Image final : public PartsHandle<ImageData, MonoImage> {
public:
	using PartsHandle::PartsHandle;
	Image(const Image &other) = default;
	Image(Image &&other) = default;
	Image &operator=(const Image &other);
	Image &operator=(Image &&other);

	[[nodiscard]] QImage ensureImage() const {
		const auto raw = data();
		return raw ? raw->ensureImage() : QImage();
	}

};

using ImageCacheSizes = PartCacheSizes;
[[nodiscard]] ImageCacheSizes GetImageCacheSizes();

} // namespace internal

using image = internal::Image;

} // namespace style
