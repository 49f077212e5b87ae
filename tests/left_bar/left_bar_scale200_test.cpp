#include "palette_fixture.h"

#include "support/label_document.h"
#include "ui/style/style_core_scale.h"

#include <gtest/gtest.h>

namespace left_bar_scale200_test {
namespace {

// The palette of a window started at 200 %: the styles keep the first
// scale of a process, so this runs in one of its own.
class Palette200 : public Tests::PaletteSuite {
protected:
	Palette200() {
		_configScale = 200;
	}
};

TEST_F(Palette200, DoublesAndShowsItsEntries) {
	ASSERT_EQ(style::Scale(), 200);
	ASSERT_NE(open(Tests::CustomDocument()), nullptr);
	showPalette();
	_palette->resize(_palette->width(), 1400);
	const auto &st = st::leftBar;
	EXPECT_EQ(st.width, 496);
	EXPECT_GE(_palette->width(), 496);
	EXPECT_EQ(_palette->margin(), LeftBar::LeftBar::FrameRule(
		st.width,
		st.margin,
		_inner->columnsWidth(),
		style::ConvertScale(8)).margin);
	EXPECT_EQ(_inner->buttons()[0]->height(), 160);
	EXPECT_EQ(
		_inner->buttons()[0]->pos(),
		QPoint(_palette->margin(), st.margin + st.headerHeight));
	Tests::CheckWidgetShot(
		*_palette,
		"left_bar_palette_200",
		QSize(_palette->width(), 1400),
		paletteTexts());
}

} // namespace
} // namespace left_bar_scale200_test
