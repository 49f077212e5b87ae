/*
 * Holds the style engine at a chosen scale and swaps in a language pack for the guard's lifetime,
 * and lets a gtest environment keep one guard for a whole run.
 */
#include "support/style_guard.h"

#include "ui/style/style_core.h"
#include "ui/style/style_core_font.h"
#include "ui/style/style_core_scale.h"

#include <gtest/gtest.h>

#include <memory>

namespace Tests {

StyleGuard::StyleGuard(int scale)
: _scale(style::Scale()) {
	style::internal::StartFonts();
	style::StartManager(scale);
	_previousLang = Lang::SetInstance(&_lang);
}

StyleGuard::~StyleGuard() {
	Lang::SetInstance(_previousLang);
	// A saved scale of 0 gives nothing to go back to, and an unchanged one needs no restart.
	if (_scale > 0 && _scale != style::Scale()) {
		style::StartManager(_scale);
	}
}

namespace {

class StyleEnvironment final : public ::testing::Environment {
public:
	explicit StyleEnvironment(int scale) : _scale(scale) {
	}

	void SetUp() override {
		_style = std::make_unique<StyleGuard>(_scale);
	}
	void TearDown() override {
		_style = nullptr;
	}

private:
	int _scale = 0;
	std::unique_ptr<StyleGuard> _style;

};

} // namespace

::testing::Environment *AddStyleEnvironment(int scale) {
	// gtest owns the environment and deletes it.
	return ::testing::AddGlobalTestEnvironment(new StyleEnvironment(scale));
}

} // namespace Tests
