/*
 * Checks the palette's default colours and the contrast correction of single colours. The palette
 * tests go from a separately made palette, which finalize() fills from the default table, to the
 * shared st:: colours after init_palette(), and then to the static links from an entry to its
 * fallback. The contrast test needs no palette: it builds ColorData pairs itself and looks at the
 * colour, pen and brush that EnsureContrast() leaves in the first.
 */
#include "ui/style/style_core_color.h"
#include "styles/palette.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using style::internal::ColorData;

// Reads the static default table, so the expected colour comes from no palette object and does not
// depend on finalize().
[[nodiscard]] QColor Default(int index) {
	const auto value = style::palette::DefaultValue(index);
	return QColor(value.r, value.g, value.b, value.a);
}

} // namespace

TEST(StylePalette, FinalizeBuildsEveryEntryOnceFromItsDefault) {
	const auto palette = std::make_unique<style::palette>();
	EXPECT_FALSE(palette->ready());
	EXPECT_FALSE(palette->built(0));
	// Handles point at their entries before anything is built.
	EXPECT_EQ(palette->color(156).get(), &palette->entry(156));

	palette->finalize();
	ASSERT_TRUE(palette->ready());
	ASSERT_EQ(style::palette::kCount, 230);
	for (auto i = 0; i != style::palette::kCount; ++i) {
		ASSERT_TRUE(palette->built(i)) << i;
		// Both contrast pairs are far enough apart to stay as they are.
		EXPECT_EQ(palette->entry(i).color, Default(i)) << i;
		EXPECT_EQ(palette->entry(i).pen.color(), Default(i)) << i;
		EXPECT_EQ(palette->entry(i).brush.style(), Qt::SolidPattern) << i;
	}
	// The copy is taken between the two calls, so the comparison below shows that finalizing a
	// ready palette leaves the entry's pen as it was.
	const auto pen = palette->entry(89).pen;
	palette->finalize();
	EXPECT_EQ(palette->entry(89).pen, pen);
	EXPECT_EQ(palette->entry(89).color, QColor(0x99, 0x99, 0x99));
	EXPECT_EQ(palette->entry(8).color, QColor(0x22, 0x22, 0x22));
}

TEST(StylePalette, NamedColoursAndTellingDefaults) {
	style::internal::init_palette(100);
	EXPECT_EQ(st::red->color, QColor("#d43030"));
	EXPECT_EQ(st::stickerBg->color, QColor("#eaebef"));
	EXPECT_EQ(st::themeColor->color, QColor("#1faba5"));
	EXPECT_EQ(st::themeFontColor->color, QColor("#1f2124"));
	EXPECT_EQ(st::deleteBtnBorderColor->color, QColor("#cccccc"));
	EXPECT_EQ(st::comboBoxListViewBorderColor->color, QColor("#e6ebe9"));
	// QColor compares alpha too, and the colour channels even at alpha 0: transparent black would
	// not match here.
	EXPECT_EQ(st::transparent->color, QColor(255, 255, 255, 0));
	EXPECT_EQ(st::windowBg->color, QColor(255, 255, 255));
	EXPECT_EQ(st::windowFg->color, QColor(0, 0, 0));
	EXPECT_EQ(st::color3->color, QColor("#f1f1f1"));
	EXPECT_EQ(st::color4->color, QColor("#e5e5e5"));
	EXPECT_EQ(st::color228->color, QColor("#fff4f3"));
	// The dimming under dialog layers: black at half strength.
	EXPECT_EQ(st::layerBg->color, QColor(0, 0, 0, 127));
	EXPECT_EQ(st::themeColor->brush.color(), QColor("#1faba5"));
}

TEST(StylePalette, FortyEntriesRepeatTheirFallback) {
	const int pairs[][2] = {
		{ 5, 2 }, { 17, 13 }, { 21, 20 }, { 22, 20 }, { 28, 22 }, { 29, 23 },
		{ 30, 26 }, { 31, 27 }, { 32, 22 }, { 33, 23 }, { 35, 11 }, { 36, 32 },
		{ 37, 33 }, { 38, 34 }, { 39, 35 }, { 40, 10 }, { 43, 11 }, { 44, 43 },
		{ 46, 45 }, { 49, 1 }, { 52, 12 }, { 53, 52 }, { 58, 1 }, { 59, 3 },
		{ 60, 4 }, { 72, 11 }, { 74, 6 }, { 78, 1 }, { 79, 3 }, { 81, 59 },
		{ 82, 60 }, { 83, 9 }, { 85, 10 }, { 89, 61 }, { 90, 62 }, { 91, 1 },
		{ 92, 8 }, { 100, 97 }, { 125, 11 }, { 160, 1 },
	};
	// The list holds forty different entries, so a total of 40 also proves that no entry outside
	// it has a fallback. A negative index means none.
	auto withFallback = 0;
	for (auto i = 0; i != style::palette::kCount; ++i) {
		withFallback += (style::palette::FallbackIndex(i) >= 0) ? 1 : 0;
	}
	EXPECT_EQ(withFallback, 40);
	// Fallbacks can chain: 36 leads to 32, 32 to 22 and 22 to 20, so these four share one default.
	for (const auto &[entry, fallback] : pairs) {
		EXPECT_EQ(style::palette::FallbackIndex(entry), fallback) << entry;
		EXPECT_EQ(Default(entry), Default(fallback)) << entry;
	}
}

TEST(StyleContrast, CloseOrFaintColoursGetAnotherLightness) {
	struct Case {
		QColor over;
		QColor under;
		QColor expected;
	};
	const Case cases[] = {
		// Far apart and opaque enough: unchanged.
		{ QColor("#999999"), QColor("#ffffff"), QColor("#999999") },
		{ QColor("#303030"), QColor("#000000"), QColor("#303030") },
		// Lighter than the background and below 192: 64 lighter.
		{ QColor("#202020"), QColor("#000000"), QColor("#606060") },
		// Darker and at least 64: 64 darker.
		{ QColor("#f0f0f0"), QColor("#ffffff"), QColor("#b0b0b0") },
		// Too light to go up: 64 below the background.
		{ QColor("#f8f8f8"), QColor("#f0f0f0"), QColor("#b0b0b0") },
		// Too dark to go down on a dark background: 64 above it.
		{ QColor("#101010"), QColor("#202020"), QColor("#606060") },
		// Faint colours are always corrected and end with alpha 64.
		{ QColor(0x99, 0x99, 0x99, 48), QColor("#ffffff"), QColor(89, 89, 89, 64) },
		{ QColor(0, 0, 0, 10), QColor("#ffffff"), QColor(191, 191, 191, 64) },
	};
	for (const auto &test : cases) {
		// EnsureContrast() changes its first argument in place. For #f8f8f8 over #f0f0f0 there is
		// no room for 248 + 64, so the result is 240 - 64 = 176, which is b0.
		auto over = ColorData(test.over);
		style::internal::EnsureContrast(over, ColorData(test.under));
		// rgba() compares the 8-bit channels alone, while QColor's own comparison would also tell
		// apart equal colours held in different specs, such as RGB and HSL.
		EXPECT_EQ(over.color.rgba(), test.expected.rgba())
			<< test.over.name(QColor::HexArgb).toStdString() << " over "
			<< test.under.name().toStdString() << " gave "
			<< over.color.name(QColor::HexArgb).toStdString();
		// A corrected colour must reach the pen and the brush as well, or drawing with them would
		// still use the old one.
		EXPECT_EQ(over.pen.color().rgba(), over.color.rgba());
		EXPECT_EQ(over.brush.color().rgba(), over.color.rgba());
	}
}
