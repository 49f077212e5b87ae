#pragma once

#include "ui/style/style_core_color.h"
#include "ui/style/style_core_mono_part.h"
#include "ui/style/style_core_parts.h"

#include <QtCore/QPoint>

#include <initializer_list>

namespace style {
namespace internal {

// A 3w x 5h PNG sprite holding the mask at 1x, 2x and 3x, or a
// "GENERATE:SIZE:" record of a plain rectangle.
using IconMask = EmbeddedMask;

// One part of an icon: a mask painted in a palette colour at an offset.
class MonoIcon final : public MonoPart {
public:
	MonoIcon() = default;
	MonoIcon(const IconMask *mask, Color color, QPoint offset);

private:
	static const MonoPartKind Kind;

};

class IconData final : public PartsData<MonoIcon> {
public:
	IconData(std::initializer_list<MonoIcon> parts);
	~IconData();

};

// The icon field of a style record.
class Icon final : public PartsHandle<IconData, MonoIcon> {
public:
	using PartsHandle::PartsHandle;
	Icon(const Icon &other) = default;
	Icon(Icon &&other) = default;
	Icon &operator=(const Icon &other);
	Icon &operator=(Icon &&other);

};

using IconCacheSizes = PartCacheSizes;
[[nodiscard]] IconCacheSizes GetIconCacheSizes();

// Empties the icon registry and the mask and pixmap caches.
void DestroyIcons();

} // namespace internal

using icon = internal::Icon;

} // namespace style
