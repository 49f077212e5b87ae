#pragma once

#include <QtCore/QMargins>
#include <QtCore/QRect>
#include <QtCore/QSize>

#include <optional>

class QScreen;

namespace Window {

// What the first placement needs to know of the screen it opens on.
struct StartScreen {
	QSize size;
	QRect available;
};

[[nodiscard]] std::optional<StartScreen> PrimaryStartScreen();

// The largest first size: the window's maximum width and 1000 design
// pixels of height, both at the current interface scale.
[[nodiscard]] QSize StartGeometryCaps();

// Sized by tier of the screen width, capped, grown to the minimum (give
// it fitted by FitMinimumSize), fitted into the available area less the
// frame margins and centred there. Without a screen the
// window opens at its minimum size in the corner.
[[nodiscard]] QRect ComputeStartGeometry(
	const std::optional<StartScreen> &screen,
	QMargins frameMargins,
	QSize caps,
	QSize minimum);

// The minimum size where the available area less the frame margins holds
// it; on a smaller screen (or at a large interface scale) each side
// shrinks to that area, so the window never opens past the screen.
[[nodiscard]] QSize FitMinimumSize(
	const std::optional<StartScreen> &screen,
	QMargins frameMargins,
	QSize minimum);

} // namespace Window
