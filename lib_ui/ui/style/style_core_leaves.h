#pragma once

#include "ui/style/style_core_mono_part.h"

namespace style::internal {

// What each generated module lists of itself for the style tests and the
// dump tool: every value that is no record, as the style file gave it, and
// every mask of its picture table. The program never reads these.
enum class LeafKind {
	Px,
	Int,
	Bool,
	Color,
	Font,
	Icon,
	Image,
};

struct Leaf {
	const char *path; // "defaultComboBox.arrowSize.width"
	LeafKind kind;
	int design; // px, int, bool: as given; colour: palette index, -1 unset;
	            // font: the size at 100 %
	int flags; // font flags
	const char *pictures; // "[mask3 16x16 color2 at (0, 1)]..." or "none"
	int (*value)(); // px, int, bool
	const void *(*address)(); // colour, font, icon, image
};

enum class MaskForm {
	Rect,
	Icon,
	Image,
};

struct MaskInfo {
	int number;
	MaskForm form;
	int width; // at 1x
	int height;
	const EmbeddedMask *data[3]; // icon and rect: one; image: 1x, 2x, 3x
};

struct LeafTable {
	const char *module;
	const Leaf *leaves;
	int leafCount;
	const MaskInfo *masks;
	int maskCount;
};

} // namespace style::internal
