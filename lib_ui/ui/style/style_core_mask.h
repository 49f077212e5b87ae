#pragma once

#include "base/basic_types.h"

#include <QtCore/QSize>
#include <QtGui/QColor>

#include <optional>

namespace style::internal {

// The key under which a coloured picture is cached for its colour.
[[nodiscard]] uint32 ColorKey(const QColor &color);

// Mask bytes that begin "GENERATE:" describe a plain rectangle.
[[nodiscard]] bool IsGeneratedMask(const uchar *data, int32 size);

// The scaled size of a "GENERATE:SIZE:" record; nothing when the bytes
// lack the "SIZE:" tag or are too short for one.
[[nodiscard]] std::optional<QSize> ReadGeneratedSize(
	const uchar *data,
	int32 size);

} // namespace style::internal
