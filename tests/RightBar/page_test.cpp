/*
 * Checks a bare page through a minimal subclass that adds only a type: its editing hooks leave no
 * resize height behind, and a grab of it is filled with the page background.
 */
#include "RightBar/page.h"

#include "support/scene_fixture.h"
#include "styles/style_RightBar.h"

#include <QtGui/QImage>

namespace {

class PlainPage final : public RightBar::Page {
public:
	using Page::Page;

	[[nodiscard]] RightBar::PageType type() const override {
		return RightBar::TextPage;
	}

};

using PageTest = Tests::SceneSuite;

TEST_F(PageTest, BaseFillsWithPageBackgroundAndKeepsTheDefaults) {
	auto page = PlainPage(&_window);
	page.resize(120, 80);

	EXPECT_EQ(page.propertyChange, nullptr);
	EXPECT_EQ(page.resizeHeight(), 0);
	page.checkEditText("anything");
	page.onSelectChanged(true);
	page.bind({});
	EXPECT_EQ(page.resizeHeight(), 0);

	const auto image = page.grab().toImage();
	ASSERT_EQ(image.size(), QSize(120, 80) * page.devicePixelRatioF());
	// Two opposite corners and the middle; (119, 79) is the last pixel of 120 by 80.
	for (const auto point : { QPoint(0, 0), QPoint(60, 40), QPoint(119, 79) }) {
		EXPECT_EQ(image.pixelColor(point), st::pageBg->color) << point.x();
	}
}

} // namespace
