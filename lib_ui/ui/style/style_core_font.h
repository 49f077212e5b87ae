#pragma once

#include <QtCore/QString>
#include <QtGui/QFont>
#include <QtGui/QFontMetricsF>

#include <array>
#include <cstdint>

namespace style {

enum FontFlags : unsigned int {
	FontBold = 0x01,
	FontItalic = 0x02,
	FontUnderline = 0x04,
	FontStrikeOut = 0x08,
	FontSemibold = 0x10,
	FontMonospace = 0x20,

	FontDifferentFlags = 0x40,
};

namespace internal {

// Loads the packed fonts and registers their substitutions, once.
void StartFonts();

// Checks, once, that each packed font StartFonts() loaded resolves to
// itself, logging those that do not: each check loads a font engine the
// interface may never use, so the start makes them after the window is up.
void CheckStartedFonts();

// Empties the font map; the records stay readable, since the values of the
// style modules, made once per process, keep pointing at them.
void DestroyFonts();

// Index of a family name, registered on first use.
int RegisterFontFamily(const QString &family);

// The family registered under `index`, empty for an unknown index.
[[nodiscard]] QString GetFontFamily(int index);

// The family that the packed fonts give to a default font with `flags`.
[[nodiscard]] QString GetFontOverride(int flags);

// Number of font records alive, for the engine's own checks.
[[nodiscard]] int FontsCount();

class FontData;

class Font {
public:
	Font() = default;
	Font(int size, unsigned int flags, const QString &family);
	Font(int size, unsigned int flags, int family);

	// Points this handle at the record of (family, size, flags), made when
	// absent; `modified` is the variants table it derives from, or null.
	void init(int size, unsigned int flags, int family, Font *modified);

	// Read-only: one record is shared by every style font of its family,
	// size and flags, so a change through one handle would reach them all,
	// and the cached metrics would no longer match the font.
	[[nodiscard]] const FontData *operator->() const {
		return _data;
	}
	[[nodiscard]] const FontData *get() const {
		return _data;
	}
	[[nodiscard]] explicit operator bool() const {
		return _data != nullptr;
	}
	[[nodiscard]] bool operator==(const Font &other) const {
		return _data == other._data;
	}
	[[nodiscard]] bool operator!=(const Font &other) const {
		return _data != other._data;
	}

private:
	friend class FontData;

	FontData *_data = nullptr;

};

class FontData {
public:
	[[nodiscard]] Font bold(bool set = true) const;
	[[nodiscard]] Font italic(bool set = true) const;
	[[nodiscard]] Font underline(bool set = true) const;
	[[nodiscard]] Font strikeout(bool set = true) const;
	[[nodiscard]] Font semibold(bool set = true) const;
	[[nodiscard]] Font monospace(bool set = true) const;

	QFont font;
	int height = 0;
	int ascent = 0;
	int descent = 0;
	int spaceWidth = 0;
	int ellipsisWidth = 0;
	mutable std::array<Font, FontDifferentFlags> variants;
	QFontMetricsF metrics;
	int size = 0;
	unsigned int flags = 0;
	int family = 0;

private:
	friend class Font;

	FontData(int size, unsigned int flags, int family, Font *other);

	[[nodiscard]] Font otherFlagsFont(unsigned int flag, bool set) const;

};

// Key of the font cache: family, size and flags packed in 32 bits.
[[nodiscard]] uint32_t FontKey(int size, unsigned int flags, int family);

} // namespace internal

using font = internal::Font;

} // namespace style
