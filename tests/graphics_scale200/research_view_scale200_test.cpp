// The survey banner at an interface scale of 200 %.
#include "Graphics/widgets/research_view.h"

#include "Graphics/widgets/view.h"
#include "support/scene_fixture.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/buttons.h"

#include <gtest/gtest.h>

namespace {

// Asking for the scale after the fixture is built proves that its option took effect. Heights
// follow fixed figures, while the button is placed from the right edge, so that check holds for
// whatever width the view gives the banner.
TEST(ResearchViewAt200, SizesFollowTheScale) {
	auto options = Tests::SceneFixture::Options();
	options.interfaceScale = 200;
	auto f = Tests::SceneFixture(options);
	ASSERT_EQ(style::Scale(), 200);
	const auto banner = f.view().researchView();
	ASSERT_NE(banner, nullptr);
	banner->show();
	EXPECT_EQ(banner->height(), 64);
	EXPECT_EQ(banner->textLabel()->height(), 34);
	const auto close = banner->closeButton();
	EXPECT_EQ(close->x(), banner->width() - 24 - close->width());
}

} // namespace
