/*
 * Computes the window's first rectangle and its minimum size from a snapshot of the primary
 * screen. Both take the same frame margins off the available area, so a minimum fitted here
 * survives the start geometry's last clamp unless that area is empty.
 */
#include "window/window_start_geometry.h"

#include "styles/style_window.h"
#include "ui/style/style_core_scale.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>

#include <algorithm>

namespace Window {
namespace {

constexpr auto kMaxStartHeight = 1000;
constexpr auto kWideScreenFrom = 2561;
constexpr auto kMediumScreenFrom = 1441;

} // namespace

std::optional<StartScreen> PrimaryStartScreen() {
	const auto screen = QGuiApplication::primaryScreen();
	if (!screen) {
		return std::nullopt;
	}
	return StartScreen{ screen->size(), screen->availableGeometry() };
}

QSize StartGeometryCaps() {
	return QSize(
		st::windowMaxWidth,
		style::ConvertScale(kMaxStartHeight));
}

QRect ComputeStartGeometry(
		const std::optional<StartScreen> &screen,
		QMargins frameMargins,
		QSize caps,
		QSize minimum) {
	if (!screen) {
		return QRect(QPoint(), minimum);
	}
	const auto full = screen->size;
	auto w = full.width();
	auto h = full.height();
	if (full.width() >= kWideScreenFrom) {
		w = int(full.width() * 0.7);
		h = int(full.height() * 0.7);
	} else if (full.width() >= kMediumScreenFrom) {
		// A 1920 x 1080 screen gives 1536 x 810 here; at 1440 or narrower the full size goes on to
		// the caps.
		w = int(full.width() * 0.8);
		h = int(full.height() * 0.75);
	}
	w = std::min(w, caps.width());
	h = std::min(h, caps.height());
	// Below the minimum the window would grow from its top-left corner
	// once shown, past the centred place.
	w = std::max(w, minimum.width());
	h = std::max(h, minimum.height());

	const auto inner = screen->available.marginsRemoved(frameMargins);
	// Comes last, so the room on the screen wins over the minimum.
	w = std::min(w, inner.width());
	h = std::min(h, inner.height());

	auto result = QRect(0, 0, w, h);
	result.moveCenter(inner.center());
	return result;
}

QSize FitMinimumSize(
		const std::optional<StartScreen> &screen,
		QMargins frameMargins,
		QSize minimum) {
	if (!screen) {
		return minimum;
	}
	const auto inner = screen->available.marginsRemoved(frameMargins);
	// The 1 x 1 floor keeps the bound positive when the margins use up the whole area.
	return minimum.boundedTo(inner.size().expandedTo(QSize(1, 1)));
}

} // namespace Window
