#pragma once

#include <QtCore/QString>

#include <map>
#include <optional>
#include <vector>

namespace codegen::style {

// The palette: named colours in index order, each with its default value
// and the entry it repeats, plus the pairs that must keep their contrast.
class PaletteFile {
public:
	struct Entry {
		QString name;
		unsigned char red = 0;
		unsigned char green = 0;
		unsigned char blue = 0;
		unsigned char alpha = 255;
		int fallback = -1;
	};
	struct Contrast {
		int over = 0;
		int under = 0;
	};

	// "rrggbb" or "rrggbbaa" (without the '#'); nothing when malformed.
	[[nodiscard]] static std::optional<Entry> ParseHex(const QString &hex);

	[[nodiscard]] bool read(const QString &path, QString *error);

	[[nodiscard]] const std::vector<Entry> &entries() const {
		return _entries;
	}
	[[nodiscard]] std::optional<int> find(const QString &name) const;

	// Writes palette.h and palette.cpp; false with `error` on failure.
	[[nodiscard]] bool write(const QString &outDir, QString *error) const;

private:
	std::vector<Entry> _entries;
	std::vector<Contrast> _contrasts;
	std::map<QString, int> _indices;

};

} // namespace codegen::style
