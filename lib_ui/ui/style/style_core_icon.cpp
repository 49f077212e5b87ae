#include "ui/style/style_core_icon.h"

#include "ui/style/style_core_mask.h"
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
	const auto sprite = DecodeMask(mask);

	// The sprite holds 1x at (0, 0), 2x at (w, 0) and 3x at (0, 2h).
	const auto size = QSize(sprite.width() / 3, sprite.height() / 5);
	return PictureForScale(size, [&](int resolution) {
		const auto origin = (resolution == 3)
			? QPoint(0, size.height() * 2)
			: (resolution == 2)
			? QPoint(size.width(), 0)
			: QPoint();
		return sprite.copy(QRect(origin, size * resolution));
	});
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
