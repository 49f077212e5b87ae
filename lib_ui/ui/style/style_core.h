#pragma once

#include "ui/style/style_core_scale.h"
#include "ui/style/style_core_font.h"
#include "ui/style/style_core_icon.h"
#include "ui/style/style_core_image.h"
#include "ui/style/style_core_color.h"

#include <QtCore/QMargins>
#include <QtCore/QPoint>
#include <QtCore/QSize>

#include "rpl/producer.h"

#include <vector>

namespace style {
namespace internal {

// One generated style module: `start` fills its records once.
class ModuleBase {
public:
	virtual void start(int scale) = 0;
	virtual ~ModuleBase() = default;

};

// Every style module in the order the engine starts them; the build
// generates it from the modules it makes (cmake/TavrioStyles.cmake).
[[nodiscard]] const std::vector<ModuleBase*> &StyleModules();

// Announces a palette change to the subscribers of PaletteChanged().
void NotifyPaletteChanged();

} // namespace internal

// Registers the default family and starts every module with `scale`.
void StartManager(int scale);

// Drops the fonts and the icon caches; style fonts dangle afterwards.
void StopManager();

// Announces palette changes. The palette is built once at start and
// never changes afterwards, so nothing is announced here.
[[nodiscard]] rpl::producer<> PaletteChanged();

using margins = QMargins;
using point = QPoint;
using size = QSize;

} // namespace style
