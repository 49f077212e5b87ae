/*
 * Loads the packed fonts, numbers the family names and hands out shared font records. StartFonts()
 * fills the override table and queues the loaded fonts, which CheckStartedFonts() verifies later.
 * A Font is looked up by size, flags and family index: FontKey() packs the three into one number,
 * and fontsMap gives the record already made for it or takes a new one. Each record reaches its
 * bold, italic and other variants through otherFlagsFont(), which makes them on demand. The maps
 * and lists are globals without a lock, so calls must not overlap between threads.
 */
#include "ui/style/style_core_font.h"

#include "ui/style/style_core_custom_font.h"
#include "base/algorithm.h"
#include "base/assertion.h"
#include "base/base_file_utilities.h"

#include <QtGui/QFontDatabase>
#include <QtGui/QGuiApplication>

#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace style {
namespace internal {
namespace {

// The tables below run in parallel: one index describes one font type in each of them.
// GetFontOverride() has rows 0 to 5 written in as numbers, so reordering the rows means changing
// it too.
constexpr auto kFontTypesCount = 9;

// Debian's free fonts stand in for the packed faces; each table row keeps
// the family name its file really carries. Rows without a file rely on the
// system font named in the substitution table below.
const char *const FontTypeFiles[kFontTypesCount] = {
	"OpenSans-Regular",
	"OpenSans-Italic",
	"OpenSans-Semibold",
	"OpenSans-SemiboldItalic",
	"OpenSans-Semibold",
	"OpenSans-SemiboldItalic",
	"",
	"",
	"",
};
const char *const FontTypeNames[kFontTypesCount] = {
	"Open Sans",
	"Open Sans",
	"Open Sans",
	"Open Sans",
	"Open Sans",
	"Open Sans",
	"Alibaba PuHuiTi 2.0",
	"Alibaba PuHuiTi 2.0",
	"Noto Emoji",
};
const int FontTypeFlags[kFontTypesCount] = {
	0,
	FontItalic,
	FontBold,
	FontBold | FontItalic,
	FontSemibold,
	FontSemibold | FontItalic,
	FontSemibold | FontItalic,
	FontBold | FontItalic,
	0,
};
const char *const FontTypePersianFallbackFiles[kFontTypesCount] = {
	"DejaVuSans",
	"DejaVuSans",
	"DejaVuSans-Bold",
	"DejaVuSans-Bold",
	"DejaVuSans-Bold",
	"DejaVuSans-Bold",
	"DejaVuSans",
	"DejaVuSans-Bold",
	"DejaVuSans",
};
const char *const FontTypePersianFallback[kFontTypesCount] = {
	"DejaVu Sans",
	"DejaVu Sans",
	"DejaVu Sans",
	"DejaVu Sans",
	"DejaVu Sans",
	"DejaVu Sans",
	"DejaVu Sans",
	"DejaVu Sans",
	"DejaVu Sans",
};

// Families the program names whose faces come from system fonts here.
const char *const SystemStandIns[][2] = {
	{ "PingFang SC", "Noto Sans CJK SC" },
	{ "Alibaba PuHuiTi 2.0", "Noto Sans CJK SC" },
	{ "Noto Emoji", "Noto Color Emoji" },
};

QString Overrides[kFontTypesCount];
bool Started = false;

std::map<uint32_t, FontData*> fontsMap;
// A family's position here is its index, which is packed into font keys and stored in records, so
// entries are only ever appended.
QStringList fontFamilies;
std::map<QString, int> fontFamilyMap;

// The packed fonts StartFonts() loaded, not yet checked to resolve.
std::vector<std::pair<QString, int>> UncheckedFonts;

[[nodiscard]] int RoundMetric(double value) {
	return static_cast<int>(base::SafeRound(value));
}

[[nodiscard]] QString FontPath(const char *file) {
	return QString(":/gui/fonts/") + file + ".ttf";
}

} // namespace

void StartFonts() {
	if (Started) {
		return;
	}
	// DestroyFonts() does not reset this, so a later start of the engine in the same process skips
	// the loading.
	Started = true;

	// FontPath() returns Qt resource paths, so the bundle is registered before any font is loaded.
	base::RegisterBundledResources("lib_ui.rcc");

	// Qt tries substitutes in the order they were added. These come before the fallback and the
	// general list below, so "Noto Emoji" tries "Noto Color Emoji" first and "DejaVu Sans" second.
	for (const auto &standIn : SystemStandIns) {
		QFont::insertSubstitution(standIn[0], standIn[1]);
	}
	for (auto i = 0; i != kFontTypesCount; ++i) {
		const auto name = QString(FontTypeNames[i]);
		const auto flags = FontTypeFlags[i];
		// Rows with an empty file name load nothing of their own, but still get their override
		// name and their fallback.
		if (*FontTypeFiles[i]
			&& LoadCustomFont(FontPath(FontTypeFiles[i]), name, flags)) {
			UncheckedFonts.emplace_back(name, flags);
		}
		Overrides[i] = name;

		const auto fallback = QString(FontTypePersianFallback[i]);
		if (LoadCustomFont(
				FontPath(FontTypePersianFallbackFiles[i]),
				fallback,
				flags)) {
			UncheckedFonts.emplace_back(fallback, flags);
		}
		// Several rows repeat the same pair; Qt ignores a substitute that is already in the list.
		QFont::insertSubstitution(name, fallback);
	}
	for (const auto name : FontTypeNames) {
		QFont::insertSubstitutions(name, {
			"STIXGeneral",
			".SF NS Text",
			"Helvetica Neue",
			"Lucida Grande",
		});
	}

	auto appFont = QGuiApplication::font();
	appFont.setStyleStrategy(QFont::PreferQuality);
	QGuiApplication::setFont(appFont);
}

void CheckStartedFonts() {
	// The exchange empties the queue, so a second call checks nothing again.
	for (const auto &[family, flags] : std::exchange(UncheckedFonts, {})) {
		CheckCustomFont(family, flags);
	}
}

void DestroyFonts() {
	// The records leave the map, but the values of the style modules keep
	// pointing at theirs, and a process may start the engine again for
	// another application object, whose start finds those values made:
	// the records stay readable until the process ends.
	static auto &retired = *new std::vector<FontData*>();
	for (const auto &[key, data] : fontsMap) {
		retired.push_back(data);
	}
	// With the map empty, the next request for an old key makes a new record.
	fontsMap.clear();
}

int RegisterFontFamily(const QString &family) {
	if (fontFamilyMap.empty() && !fontFamilies.isEmpty()) {
		for (auto i = 0, count = int(fontFamilies.size()); i != count; ++i) {
			fontFamilyMap.emplace(fontFamilies[i], i);
		}
	}
	const auto i = fontFamilyMap.find(family);
	if (i != fontFamilyMap.end()) {
		return i->second;
	}
	// The first family gets 0, the next new one 1; asking for the first again returns 0.
	const auto result = int(fontFamilies.size());
	fontFamilies.push_back(family);
	fontFamilyMap.emplace(family, result);
	return result;
}

QString GetFontFamily(int index) {
	return (index >= 0 && index < fontFamilies.size())
		? fontFamilies[index]
		: QString();
}

QString GetFontOverride(int flags) {
	// Semibold wins when both weight flags are set, and flags other than weight and italic do not
	// matter. Bold with italic gives row 3, semibold with italic row 5.
	const auto index = (flags & FontSemibold)
		? ((flags & FontItalic) ? 5 : 4)
		: (flags & FontBold)
		? ((flags & FontItalic) ? 3 : 2)
		: (flags & FontItalic)
		? 1
		: 0;
	return Overrides[index];
}

int FontsCount() {
	return int(fontsMap.size());
}

uint32_t FontKey(int size, unsigned int flags, int family) {
	// Wider values would spill into the neighbouring field of the key.
	Expects(size >= 0 && size < (1 << 12));
	Expects(flags < FontDifferentFlags);
	Expects(family >= 0 && family < (1 << 14));

	// Flags take the low 6 bits, size the next 12 and family the top 14, filling all 32. Family 1,
	// size 13 and flags 2 give 262144 + 832 + 2 = 262978. FontDifferentFlags must therefore stay
	// at 64 or below.
	return (uint32_t(family) << 18) | (uint32_t(size) << 6) | flags;
}

Font::Font(int size, unsigned int flags, const QString &family) {
	init(size, flags, RegisterFontFamily(family), nullptr);
}

Font::Font(int size, unsigned int flags, int family) {
	init(size, flags, family, nullptr);
}

void Font::init(int size, unsigned int flags, int family, Font *modified) {
	const auto key = FontKey(size, flags, family);
	const auto i = fontsMap.find(key);
	// An existing record is shared as it is; `modified` matters only when a new one is built.
	if (i != fontsMap.end()) {
		_data = i->second;
		return;
	}
	_data = new FontData(size, flags, family, modified);
	fontsMap.emplace(key, _data);
}

FontData::FontData(int size, unsigned int flags, int family, Font *other)
: metrics(QFont())
, size(size)
, flags(flags)
, family(family) {
	// Index 0 is always the default family, whatever name it holds.
	const auto name = (family > 0) ? GetFontFamily(family) : QString();
	font = ResolveFont(name, flags, size);
	metrics = QFontMetricsF(font);

	// `other` is the variants array of a sibling record. Copying it gives the new record a direct
	// way back to that sibling and to the variants it knew; ones made later are still found
	// through fontsMap.
	if (other) {
		for (auto i = 0; i != FontDifferentFlags; ++i) {
			variants[i] = other[i];
		}
	}
	// Set directly, because this record enters fontsMap only after the constructor returns: init()
	// would not find it and would construct another without end.
	variants[flags]._data = this;

	height = RoundMetric(metrics.height());
	ascent = RoundMetric(metrics.ascent());
	descent = RoundMetric(metrics.descent());
	// Widths round up, so an advance of 3.2 takes 4 whole pixels.
	spaceWidth = static_cast<int>(std::ceil(metrics.horizontalAdvance(' ')));
	ellipsisWidth = static_cast<int>(
		std::ceil(metrics.horizontalAdvance(QString("..."))));
}

Font FontData::otherFlagsFont(unsigned int flag, bool set) const {
	// Asking for a state the font already has leads back to its own entry, so the same record is
	// returned.
	const auto newFlags = set ? (flags | flag) : (flags & ~flag);
	if (!variants[newFlags]) {
		variants[newFlags].init(size, newFlags, family, variants.data());
	}
	return variants[newFlags];
}

Font FontData::bold(bool set) const {
	return otherFlagsFont(FontBold, set);
}

Font FontData::italic(bool set) const {
	return otherFlagsFont(FontItalic, set);
}

Font FontData::underline(bool set) const {
	return otherFlagsFont(FontUnderline, set);
}

Font FontData::strikeout(bool set) const {
	return otherFlagsFont(FontStrikeOut, set);
}

// Bold and semibold are separate bits: calling this on a bold font keeps the bold bit and gives a
// record with both.
Font FontData::semibold(bool set) const {
	return otherFlagsFont(FontSemibold, set);
}

Font FontData::monospace(bool set) const {
	return otherFlagsFont(FontMonospace, set);
}

} // namespace internal
} // namespace style
