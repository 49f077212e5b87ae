// The cable editor's palette module at the scale of this run: its lengths,
// its pictures at every density and its place first in the start order.
#include "style_leaves.h"

#include "styles/palette.h"
#include "styles/style_CableLeftBar.h"
#include "styles/style_Dialog.h"
#include "styles/style_widgets.h"
#include "ui/style/style_core.h"
#include "ui/style/style_core_font.h"
#include "ui/style/style_core_image.h"
#include "ui/style/style_core_scale.h"

#include <gtest/gtest.h>

#include <set>

namespace cable_values_test {
namespace {

using namespace style::internal;

// Starts the fonts and then the style manager once, before the first test of the suite. The tests
// read the shared st:: records and the module tables afterwards and change neither, so they can
// run in any order.
class CableValues : public ::testing::Test {
protected:
	static void SetUpTestSuite() {
		StartFonts();
		style::StartManager(Tests::StyleRunScale());
	}

	// Gives the expected length through the same rounding as the records, so a comparison holds at
	// any scale: 25 becomes 50 at 200, and 37 at 150, where 37.5 rounds down.
	[[nodiscard]] static int px(int design) {
		return style::ConvertScale(design, Tests::StyleRunScale());
	}

};

} // namespace

TEST_F(CableValues, FirstInTheStartOrder) {
	const auto &modules = StyleModules();
	ASSERT_FALSE(modules.empty());
	// Addresses are compared, so the list must hold the registrator objects themselves.
	EXPECT_EQ(modules.front(), &registrator_style_CableLeftBar());
	EXPECT_EQ(modules[1], &registrator_style_Dialog());
}

// One object, and its eight masks numbered 1 to 8 in order.
TEST_F(CableValues, InventoryOfTheModule) {
	EXPECT_EQ(Tests::StyleObjectNames("CableLeftBar"), QStringList{ "cableLeftBar" });
	const auto table = Tests::StyleLeafTable("CableLeftBar");
	ASSERT_TRUE(table.has_value());
	ASSERT_EQ(table->maskCount, 8);
	for (auto i = 0; i != table->maskCount; ++i) {
		EXPECT_EQ(table->masks[i].number, i + 1);
	}
}

TEST_F(CableValues, LengthsFollowTheScale) {
	const auto &st = st::cableLeftBar;
	EXPECT_EQ(st.width, px(134));
	EXPECT_EQ(st.sideMargin, px(28));
	EXPECT_EQ(st.buttonSpacing, px(25));
	EXPECT_EQ(st.titleLineStart, QPoint(px(24), px(51)));
	EXPECT_EQ(st.titleLineLength, px(20));
	EXPECT_EQ(st.titleLineWidth, px(3));
	EXPECT_EQ(st.titlePosition, QPoint(px(20), px(18)));
	EXPECT_EQ(st.title.elideMode, 1);
	EXPECT_EQ(st.title.font->size, px(14));
	for (const auto button : {
			&st.layoutSame,
			&st.layoutSameTurned,
			&st.layoutTwo,
			&st.layoutTwoTurned }) {
		EXPECT_EQ(QSize(button->width, button->height), QSize(px(78), px(64)));
		EXPECT_EQ(button->radius, px(8));
		EXPECT_EQ(button->icon.size(), QSize(px(62), px(46)));
		EXPECT_EQ(button->bgPressed->color, QColor("#edf8f8"));
	}
	// px() uses ConvertScale() itself, so an error there would change both sides alike. These
	// written-out numbers do not depend on it: 134 * 2 = 268.
	if (Tests::StyleRunScale() == 200) {
		EXPECT_EQ(st.width, 268);
		EXPECT_EQ(QSize(st.layoutSame.width, st.layoutSame.height), QSize(156, 128));
		EXPECT_EQ(st.titleLineLength, 40);
		EXPECT_EQ(st.titleLineWidth, 6);
	}
}

// The design lengths of the module, fonts included, are exactly these.
TEST_F(CableValues, TheModulesLengths) {
	const auto table = Tests::StyleLeafTable("CableLeftBar");
	ASSERT_TRUE(table.has_value());
	auto lengths = std::set<int>();
	for (auto i = 0; i != table->leafCount; ++i) {
		const auto &leaf = table->leaves[i];
		// A plain length counts even when it is zero, a font only when its size is set. The set
		// drops repeats, and picture sizes are not lengths here, which is why 62 and 46 are absent
		// below.
		if (leaf.kind == LeafKind::Px
			|| (leaf.kind == LeafKind::Font && leaf.design)) {
			lengths.insert(leaf.design);
		}
	}
	EXPECT_EQ(lengths, (std::set<int>{
		0, 3, 8, 13, 14, 18, 20, 24, 25, 28, 51, 64, 78, 134 }));
}

// Eight pictures, each decoding at 1x, 2x and 3x to its size.
TEST_F(CableValues, PicturesDecodeAtEveryDensity) {
	const auto table = Tests::StyleLeafTable("CableLeftBar");
	ASSERT_TRUE(table.has_value());
	ASSERT_EQ(table->maskCount, 8);
	for (auto i = 0; i != table->maskCount; ++i) {
		const auto &mask = table->masks[i];
		EXPECT_EQ(QSize(mask.width, mask.height), QSize(62, 46));
		// The data for density 1 is at index 0. The pictures are stored larger, not scaled on
		// loading, so the third must decode to 186 x 138.
		for (auto density = 1; density != 4; ++density) {
			const auto image = QImage::fromData(
				mask.data[density - 1]->data,
				mask.data[density - 1]->size);
			ASSERT_FALSE(image.isNull()) << mask.number << " at " << density;
			EXPECT_EQ(image.size(), QSize(62, 46) * density) << mask.number;
		}
	}
	// The checked card is teal, the others grey.
	const auto centreOfA = [](const style::image &image) {
		const auto picture = image.ensureImage();
		auto teal = 0;
		for (auto y = 0; y != picture.height(); ++y) {
			for (auto x = 0; x != picture.width(); ++x) {
				const auto pixel = picture.pixelColor(x, y);
				if (pixel.alpha() > 200
					&& pixel.green() > pixel.red() + 60) {
					++teal;
				}
			}
		}
		return teal;
	};
	EXPECT_GT(centreOfA(st::cableLeftBar.layoutTwo.iconPressed), 20);
	EXPECT_EQ(centreOfA(st::cableLeftBar.layoutTwo.icon), 0);
}

} // namespace cable_values_test
