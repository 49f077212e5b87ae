/*
 * Starts the style engine in a fixed order, stops it, and relays palette announcements from
 * internal code to subscribers through one shared stream.
 */
#include "ui/style/style_core.h"

#include "rpl/event_stream.h"

namespace style {
namespace {

[[nodiscard]] rpl::event_stream<> &PaletteChanges() {
	static auto result = rpl::event_stream<>();
	return result;
}

} // namespace

namespace internal {

void NotifyPaletteChanged() {
	PaletteChanges().fire(rpl::empty_value());
}

} // namespace internal

void StartManager(int scale) {
	SetScale(scale);
	// On a first start this takes index 0, which FontData treats as the default family.
	internal::RegisterFontFamily("Open Sans");
	for (const auto module : internal::StyleModules()) {
		module->start(scale);
	}
}

rpl::producer<> PaletteChanged() {
	return PaletteChanges().events();
}

void StopManager() {
	internal::DestroyFonts();
	internal::DestroyIcons();
}

} // namespace style
