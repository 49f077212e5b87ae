/*
 * Checks how style fonts are shared, named, measured and loaded. A Font is a handle to a record
 * found by size, flags and family, so several tests compare handles or count records. The loading
 * tests read the test log, which has to be cleared before each load. The death tests at the end
 * use child processes, for family numbers that depend on a fresh start and for a size the key
 * cannot hold.
 */
#include "ui/style/style_core_custom_font.h"
#include "ui/style/style_core_font.h"

#include "style_test_support.h"
#include "support/test_integration.h"
#include "support/child_check.h"

#include <QtCore/QFile>
#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <QtGui/QGuiApplication>

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <type_traits>
#include <utility>

namespace {

using namespace style;
using namespace style::internal;

// A system path, so the loading test needs this font installed on the machine.
const auto kDejaVu = QString("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");

// Equal keys share one record, so a handle must not reach it for writing:
// a reader that set a family through one style font would change every
// font of that key and leave their cached metrics wrong.
static_assert(std::is_same_v<
	decltype(std::declval<const Font&>().operator->()),
	const FontData*>);
static_assert(std::is_same_v<
	decltype(std::declval<const Font&>().get()),
	const FontData*>);
// The second pair of parentheses matters: it makes decltype see the expression, with the const
// that comes from the handle. Without it the result would be the declared type QFont, which is
// assignable.
static_assert(!std::is_assignable_v<
	decltype((std::declval<const Font&>()->font)),
	QFont>);

} // namespace

TEST(StyleFont, EqualKeysShareOneRecordAndFamiliesAreSeparate) {
	auto first = Font();
	auto second = Font();
	first.init(17, FontItalic, 0, nullptr);
	// Counted after the first init, so the shared record is already included and the second init
	// must add nothing.
	const auto count = FontsCount();
	second.init(17, FontItalic, 0, nullptr);
	EXPECT_EQ(first, second);
	EXPECT_EQ(FontsCount(), count);

	const auto named = Font(17, FontItalic, QString("DejaVu Sans"));
	EXPECT_NE(named, first);
	// Holds only if nothing earlier in the process asked for size 17, italic, in DejaVu Sans; the
	// record would then exist already.
	EXPECT_EQ(FontsCount(), count + 1);
	EXPECT_EQ(named->family, RegisterFontFamily("DejaVu Sans"));
	EXPECT_EQ(named->font.family(), "DejaVu Sans");
	EXPECT_EQ(named->font.pixelSize(), 17);
	EXPECT_TRUE(named->font.italic());
}

TEST(StyleFont, RecordsKeepTheirMetrics) {
	const auto font = Font(15, 0, QString("DejaVu Sans"));
	const auto metrics = QFontMetricsF(font->font);
	// Vertical metrics are rounded to the nearest pixel but widths are rounded up: a height of
	// 17.4 becomes 17, while an advance of 4.2 becomes 5.
	EXPECT_EQ(font->height, int(std::round(metrics.height())));
	EXPECT_EQ(font->ascent, int(std::round(metrics.ascent())));
	EXPECT_EQ(font->descent, int(std::round(metrics.descent())));
	EXPECT_EQ(font->spaceWidth, int(std::ceil(metrics.horizontalAdvance(' '))));
	EXPECT_EQ(
		font->ellipsisWidth,
		int(std::ceil(metrics.horizontalAdvance(QString("...")))));
	EXPECT_GT(font->height, 0);
	EXPECT_EQ(font->size, 15);
}

TEST(StyleFont, VariantsShareTheTableOfTheirOrigin) {
	auto normal = Font();
	normal.init(19, 0, 0, nullptr);
	const auto semibold = normal->semibold();
	EXPECT_EQ(semibold->flags, unsigned(FontSemibold));
	EXPECT_EQ(semibold->size, 19);
	// The table is indexed by the flag bits, and entry 0 is the plain font. It is reached from
	// both sides, so a variant also finds its way back to its origin.
	EXPECT_EQ(normal->variants[FontSemibold], semibold);
	EXPECT_EQ(semibold->variants[0], normal);
	EXPECT_EQ(semibold->semibold(), semibold);
	EXPECT_EQ(normal->underline()->flags, unsigned(FontUnderline));

	auto direct = Font();
	direct.init(19, FontSemibold, 0, nullptr);
	// Asking for the key directly finds the record that semibold() made, not a second one.
	EXPECT_EQ(direct, semibold);
}

TEST(StyleFont, DefaultFamilyStyleNamesFollowTheFlags) {
	// An empty family means the default one. There the bold flag picks the face named Semibold,
	// although the weight is still reported as bold.
	const auto bold = ResolveFont(QString(), FontBold, 13);
	EXPECT_EQ(bold.styleName(), "Semibold");
	EXPECT_EQ(bold.weight(), QFont::Bold);
	EXPECT_EQ(bold.style(), QFont::StyleNormal);

	const auto semiboldItalic = ResolveFont(
		QString(),
		FontSemibold | FontItalic,
		13);
	EXPECT_EQ(semiboldItalic.styleName(), "Semibold Italic");
	EXPECT_EQ(semiboldItalic.style(), QFont::StyleItalic);

	const auto italic = ResolveFont(QString(), FontItalic | FontUnderline, 11);
	// Italic without a weight flag sets no style name; the slant comes from the style alone.
	EXPECT_TRUE(italic.styleName().isEmpty());
	EXPECT_EQ(italic.style(), QFont::StyleItalic);
	EXPECT_TRUE(italic.underline());
	EXPECT_EQ(italic.pixelSize(), 11);
	EXPECT_EQ(italic.family(), "Open Sans");

	const auto named = ResolveFont("DejaVu Sans", FontBold | FontStrikeOut, 12);
	EXPECT_EQ(named.family(), "DejaVu Sans");
	EXPECT_EQ(named.weight(), QFont::Bold);
	// Style names are for the default family; a named family gets its weight only through the
	// weight property.
	EXPECT_TRUE(named.styleName().isEmpty());
	EXPECT_TRUE(named.strikeOut());

	const auto mono = ResolveFont(QString(), FontMonospace, 12);
	EXPECT_EQ(mono.family(), MonospaceFont());
}

TEST(StyleFont, MonospaceTakesTheFirstResolvingCandidateUnlessTheSystemOneIsFixed) {
	const auto candidates = QStringList{ "No Such Family Xyz", "DejaVu Sans" };
	// DejaVu Sans Mono has equal advances, so the system family wins.
	EXPECT_EQ(
		ChooseMonospaceFont(candidates, "DejaVu Sans Mono"),
		"DejaVu Sans Mono");
	// A proportional system family loses to the found candidate.
	EXPECT_EQ(ChooseMonospaceFont(candidates, "DejaVu Serif"), "DejaVu Sans");
	// Nothing found: the system family, whatever it is.
	EXPECT_EQ(
		ChooseMonospaceFont({ "No Such Family Xyz" }, "DejaVu Serif"),
		"DejaVu Serif");

	// A narrow and a wide letter with equal advances show that the chosen family really is fixed
	// in width.
	const auto metrics = QFontMetrics(QFont(MonospaceFont()));
	EXPECT_EQ(metrics.horizontalAdvance('i'), metrics.horizontalAdvance('W'))
		<< MonospaceFont().toStdString();
}

TEST(StyleFont, LoadCustomFontLogsWhatItFound) {
	auto &log = Tests::Log();

	// Lines pile up in the log and the checks compare whole lists, so an earlier load would
	// otherwise spoil the next check.
	log.clear();
	LoadCustomFont(kDejaVu, "DejaVu Sans", FontBold);
	EXPECT_EQ(
		log.mainLines(),
		QStringList{ "Font: from '" + kDejaVu + "' loaded 'DejaVu Sans'" });

	log.clear();
	// The file itself loads, so the family it does hold is logged first, and only then the error
	// about the one asked for.
	LoadCustomFont(kDejaVu, "Open Sans", 0);
	EXPECT_EQ(log.mainLines(), (QStringList{
		"Font: from '" + kDejaVu + "' loaded 'DejaVu Sans'",
		"Font Error: could not locate 'Open Sans' font in '" + kDejaVu + "'.",
	}));

	const auto fake = Tests::TempRoot() + "/not_a_font.ttf";
	{
		// The inner block closes the file, so its text is on disk before the loader opens it.
		auto file = QFile(fake);
		ASSERT_TRUE(file.open(QIODevice::WriteOnly));
		file.write("This text only poses as a font file.\n");
	}
	log.clear();
	LoadCustomFont(fake, "DejaVu Sans", 0);
	EXPECT_EQ(
		log.mainLines(),
		QStringList{ "Font Error: could not add '" + fake + "'." });

	const auto missing = Tests::TempRoot() + "/missing.ttf";
	log.clear();
	LoadCustomFont(missing, "DejaVu Sans", 0);
	EXPECT_EQ(
		log.mainLines(),
		QStringList{ "Font Error: could not add '" + missing + "'." });
}

TEST(StyleFont, StartLoadsThePackedFontsAndTheirSubstitutes) {
	Tests::Log().clear();
	StartFonts();
	// Starting twice is deliberate: the second start must not add an error line either.
	StartFonts();

	const auto lines = Tests::Log().mainLines();
	EXPECT_TRUE(lines.contains(
		"Font: from ':/gui/fonts/OpenSans-Semibold.ttf' loaded 'Open Sans'"));
	EXPECT_TRUE(lines.contains(
		"Font: from ':/gui/fonts/DejaVuSans-Bold.ttf' loaded 'DejaVu Sans'"));
	EXPECT_TRUE(lines.filter("Font Error").isEmpty()) << lines.join('\n').toStdString();

	EXPECT_EQ(GetFontOverride(0), "Open Sans");
	EXPECT_EQ(GetFontOverride(FontSemibold | FontItalic), "Open Sans");
	EXPECT_TRUE(QFont::substitutes("Open Sans").contains(
		"lucida grande",
		Qt::CaseInsensitive));
	// Qt keeps substitutes in lower case.
	const auto first = [](const QString &family) {
		// A family without substitutes gives an empty string here, so the comparison fails instead
		// of reading past the list.
		return QFont::substitutes(family).value(0).toLower();
	};
	EXPECT_EQ(first("PingFang SC"), "noto sans cjk sc");
	EXPECT_EQ(first("Alibaba PuHuiTi 2.0"), "noto sans cjk sc");
	EXPECT_EQ(first("Noto Emoji"), "noto color emoji");
	EXPECT_EQ(first("Open Sans"), "dejavu sans");
	EXPECT_EQ(QGuiApplication::font().styleStrategy(), QFont::PreferQuality);

	// Text is measured in the packed face, so a semibold run is wider.
	auto regular = Font();
	// Comes after the start, so that the packed faces are there when the record is measured.
	regular.init(20, 0, 0, nullptr);
	const auto semibold = regular->semibold();
	const auto text = QString("Label designer");
	EXPECT_GT(
		semibold->metrics.horizontalAdvance(text),
		regular->metrics.horizontalAdvance(text));
}

TEST(StyleFontDeathTest, DefaultFamilyIsZeroAndNewNamesCountOn) {
	// Numbers are given in order of first registration, so the child must begin with no other
	// family registered. The suite name ends in DeathTest, which makes GoogleTest run it before
	// the ordinary suites.
	EXPECT_EXIT({
		CHILD_CHECK(RegisterFontFamily("Open Sans") == 0);
		const auto named = Font(13, 0, QString("DejaVu Sans"));
		CHILD_CHECK(named->family == 1);
		CHILD_CHECK(RegisterFontFamily("DejaVu Sans") == 1);
		CHILD_CHECK(RegisterFontFamily("Open Sans") == 0);
		CHILD_CHECK(RegisterFontFamily("DejaVu Serif") == 2);
		CHILD_CHECK(GetFontFamily(1) == "DejaVu Sans");
		Tests::EndChild(0);
	}, ::testing::ExitedWithCode(0), "");
}

TEST(StyleFontDeathTest, SizesThatWouldCollideInTheKeyFail) {
	// 4096 is 1 << 12, the first size that needs a thirteenth bit. Shifted by 6 it would become 1
	// << 18, the bit that stands for family 1.
	EXPECT_EXIT({
		auto font = Font();
		font.init(4096, 0, 0, nullptr);
	}, ::testing::KilledBySignal(SIGSEGV),
		"Assertion Failed! \"size >= 0 && size < \\(1 << 12\\)\"");
	// The largest allowed size fills its field without touching its neighbours: flags take the low
	// 6 bits, size the next 12, and the family starts at bit 18. With family 1 the key is 262144 +
	// 262080 + 63 = 524287.
	EXPECT_EQ(FontKey(4095, 63, 1), (1U << 18) | (4095U << 6) | 63U);
}
