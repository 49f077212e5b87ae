#include "ui/style/style_core_icon.h"

#include "ui/style/style_core_mask.h"
#include "ui/style/style_core_scale.h"
#include "base/assertion.h"

namespace style {
namespace internal {
namespace {

// Never destroyed: style objects free their icons at exit in an order
// relative to this file's statics that nothing fixes.
[[nodiscard]] PartCaches &IconCaches() {
	static const auto result = new PartCaches();
	return *result;
}

[[nodiscard]] QSize GeneratedSize(const EmbeddedMask *mask) {
	const auto result = ReadGeneratedSize(mask->data, mask->size);
	if (!result) {
		Unexpected("Bad data in generated icon!");
	}
	return *result;
}

[[nodiscard]] QImage CreateIconMask(const EmbeddedMask *mask) {
	auto maskImage = QImage::fromData(mask->data, mask->size, "PNG");
	maskImage.setDevicePixelRatio(DevicePixelRatio());
	Assert(!maskImage.isNull());

	const auto ratio = DevicePixelRatio();
	const auto factor = Scale() * ratio;

	// The sprite holds 1x at (0, 0), 2x at (w, 0) and 3x at (0, 2h).
	const auto width = maskImage.width() / 3;
	const auto height = maskImage.height() / 5;
	const auto one = QRect(0, 0, width, height);
	const auto two = QRect(width, 0, width * 2, height * 2);
	const auto three = QRect(0, height * 2, width * 3, height * 3);
	auto result = QImage();
	if (factor == 100) {
		result = maskImage.copy(one);
	} else if (factor == 200) {
		result = maskImage.copy(two);
	} else if (factor == 300) {
		result = maskImage.copy(three);
	} else {
		result = maskImage.copy((factor > 200) ? three : two).scaled(
			ConvertScale(width) * ratio,
			ConvertScale(height) * ratio,
			Qt::IgnoreAspectRatio,
			Qt::SmoothTransformation);
	}
	result.setDevicePixelRatio(ratio);
	return result;
}

} // namespace

const MonoPartKind MonoIcon::Kind = {
	&IconCaches,
	&GeneratedSize,
	[](const MonoPart &part) {
		return CreateIconMask(static_cast<const MonoIcon&>(part).mask());
	},
	true,
};

MonoIcon::MonoIcon(const IconMask *mask, Color color, QPoint offset)
: MonoPart(&Kind, mask, color, offset) {
}

IconData::IconData(std::initializer_list<MonoIcon> parts)
: PartsData(parts) {
	IconCaches().addData(this);
}

IconData::~IconData() {
	IconCaches().removeData(this);
}

Icon &Icon::operator=(const Icon &other) {
	Expects(!_owner);

	share(other);
	return *this;
}

Icon &Icon::operator=(Icon &&other) {
	Expects(!_owner);

	take(other);
	return *this;
}

IconCacheSizes GetIconCacheSizes() {
	return IconCaches().sizes();
}

void DestroyIcons() {
	IconCaches().clear();
}

} // namespace internal
} // namespace style
