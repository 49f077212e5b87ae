#pragma once

#include "ui/style/style_core_leaves.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QImage>

#include <map>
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

// The leaves of one object (or nested record) as "suffix -> value now",
// the suffix being the path below the object (".width", "[2]").
[[nodiscard]] std::map<QString, QString> StyleObjectLeaves(
	const QString &name);

// The value of one leaf by its full path, none when no module has it.
[[nodiscard]] std::optional<QString> StyleLeafValue(const QString &path);

// The object names of one module in declaration order.
[[nodiscard]] QStringList StyleObjectNames(const QString &module);

// "As X but Y": the leaves of `object` that differ from those of `base`,
// outside the fields listed in `differ` (a field covers its nested
// leaves); checked within `within` only, when it is not empty. Each
// mismatch or missing leaf is one line; none means the relation holds.
[[nodiscard]] QStringList StyleRelationBreaks(
	const QString &object,
	const QString &base,
	const QStringList &differ,
	const QStringList &within = {});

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
