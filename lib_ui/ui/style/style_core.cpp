#include "ui/style/style_core.h"

#include "styles/palette.h"
#include "styles/style_CableLeftBar.h"
#include "styles/style_Dialog.h"
#include "styles/style_GeneralLeftBar.h"
#include "styles/style_Graphics.h"
#include "styles/style_RightBar.h"
#include "styles/style_TabBar.h"
#include "styles/style_ToolBar.h"
#include "styles/style_basic.h"
#include "styles/style_widgets.h"
#include "styles/style_window.h"

#include "rpl/event_stream.h"

namespace style {
namespace {

[[nodiscard]] rpl::event_stream<> &PaletteChanges() {
	static auto result = rpl::event_stream<>();
	return result;
}

} // namespace

namespace internal {

const std::vector<ModuleBase*> &StyleModules() {
	// One explicit list: static libraries drop objects that would register
	// themselves, and the order of static initialisation is not fixed.
	// The start order is CableLeftBar, Dialog, GeneralLeftBar, Graphics,
	// RightBar, TabBar, ToolBar, widgets, window, palette, basic; modules
	// without a style file yet are not listed.
	static const auto result = std::vector<ModuleBase*>{
		&registrator_style_CableLeftBar(),
		&registrator_style_Dialog(),
		&registrator_style_GeneralLeftBar(),
		&registrator_style_Graphics(),
		&registrator_style_RightBar(),
		&registrator_style_TabBar(),
		&registrator_style_ToolBar(),
		&registrator_style_widgets(),
		&registrator_style_window(),
		&registrator_palette(),
		&registrator_style_basic(),
	};
	return result;
}

void NotifyPaletteChanged() {
	PaletteChanges().fire(rpl::empty_value());
}

} // namespace internal

void StartManager(int scale) {
	SetScale(scale);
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
