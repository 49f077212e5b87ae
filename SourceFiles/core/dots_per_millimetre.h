#pragma once

namespace Core {

// The scene counts printer dots of a 203 dpi head; labels are stored in
// millimetres.
inline constexpr auto kDotsPerInch = 203.;
inline constexpr auto kMillimetresPerInch = 25.4;

// Dots in one millimetre at `dpi`.
[[nodiscard]] constexpr double DotsPerMillimetre(double dpi = kDotsPerInch) {
	return dpi / kMillimetresPerInch;
}

// Dots in one millimetre of the scene.
inline constexpr auto kDotsPerMillimetre = DotsPerMillimetre();

// The whole figure the label's edit margins and the typed positions and
// sizes have always been converted with. It is not the exact 203 / 25.4:
// stored margins and shown values depend on it, so the two stay apart.
inline constexpr auto kWholeDotsPerMillimetre = 8.;

} // namespace Core
