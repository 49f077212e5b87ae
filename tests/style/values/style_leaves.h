#pragma once

#include "ui/style/style_core_leaves.h"

#include <QtCore/QString>
#include <QtGui/QImage>

#include <optional>
#include <vector>

namespace Tests {

// The scale of this run: TAVRIO_STYLE_SCALE, which CTest sets once per
// process, else 100.
[[nodiscard]] int StyleRunScale();

// The leaf tables of every style module, in the engine's start order.
[[nodiscard]] const std::vector<style::internal::LeafTable> &StyleLeafTables();
[[nodiscard]] std::optional<style::internal::LeafTable> StyleLeafTable(
	const QString &module);

// The leaf's value as the engine holds it now: "px 208", "int 150",
// "color156 #1faba5", "font 13 semibold", "icon [mask3 ...] 16x16".
[[nodiscard]] QString FormatLeaf(const style::internal::Leaf &leaf);

// The palette index of a filled colour, -1 when unset.
[[nodiscard]] int PaletteIndex(const void *color);

// One part of a picture as the leaf table writes it.
struct PicturePart {
	int mask = 0; // 0 for a generated rectangle
	int width = 0; // 1x
	int height = 0;
	bool tint = false;
	int color = 0;
	int x = 0;
	int y = 0;
};
[[nodiscard]] std::vector<PicturePart> ParsePictures(const char *text);

// Every mask of one module at 1x and 2x with its number, for a person.
[[nodiscard]] QImage MaskSheet(const style::internal::LeafTable &table);

} // namespace Tests
