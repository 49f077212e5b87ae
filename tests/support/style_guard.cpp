#include "support/style_guard.h"

#include "ui/style/style_core.h"
#include "ui/style/style_core_font.h"
#include "ui/style/style_core_scale.h"

namespace Tests {

StyleGuard::StyleGuard(int scale)
: _scale(style::Scale()) {
	style::internal::StartFonts();
	style::StartManager(scale);
	Lang::SetInstance(&_lang);
}

StyleGuard::~StyleGuard() {
	Lang::SetInstance(nullptr);
	if (_scale > 0 && _scale != style::Scale()) {
		style::StartManager(_scale);
	}
}

} // namespace Tests
