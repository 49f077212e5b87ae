#pragma once

#include "Graphics/document/column_layout.h"
#include "base/json.h"
#include "core/graphics_type.h"

#include <QtCore/QPointF>
#include <QtCore/QRectF>
#include <QtCore/QString>

#include <cstddef>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace Graphics {

class LabelDocument;
class LabelPictures;

namespace Item {
class Base;
class Excel;
} // namespace Item

// A chosen column's new element: the column it takes, its kind, its
// code format and the text it shows for the row on screen.
struct BoundEntry {
	int column = -1;
	Core::GraphicsType kind = Core::GraphicsType::Text;
	int codeFormat = 0;
	QString text;
};

// Where a new element is made: the elements' area in scene units,
// whether it turns a quarter as the canvas of a turned label shows it,
// the pixel size of a new text, the height a new code starts at (none
// at 0) and its stacking value.
struct NewElementRules {
	QRectF area;
	bool rotated = false;
	int textPixelSize = 0;
	double heightLimit = 0.;
	double z = 0.;
};

// The elements' area of `document` in scene units, as the canvas has it:
// the label less its margins, across and down as its page runs.
[[nodiscard]] QRectF ElementsArea(const LabelDocument &document);

// The largest pixel size from 20 to 300 at which `text` fits the area's
// width and a quarter of its height; 34 for an area of no size.
[[nodiscard]] int InitialTextPixelSize(const QRectF &area, const QString &text);

// The height a new code, shape or picture starts at: a quarter of the
// area's shorter side, 0 for an area of no size.
[[nodiscard]] double InitialItemHeightLimit(const QRectF &area);

// Sizes a new code, shape or picture to `limit` high, keeping the ratio
// of those that keep one and the item's least size; texts, tags, lines
// and tables keep their own.
void ApplyInitialItemSizeLimit(Item::Base *item, double limit);

// The stacking value a new element of `kind` takes over `elements`
// (kind, stacking value): one above the highest of its band.
[[nodiscard]] double NextZValue(
	int kind,
	const std::vector<std::pair<int, double>> &elements);
// The same over the elements of `document`.
[[nodiscard]] double NextZValue(int kind, const LabelDocument &document);

// A new element of `kind` showing `text`, bound to a column or, with
// `serial`, counting the serial numbers: a code, an RFID tag or a text.
[[nodiscard]] std::unique_ptr<Item::Excel> NewBoundItem(
	Core::GraphicsType kind,
	const QString &text,
	QPointF position,
	bool serial,
	bool mirror,
	bool preview,
	bool print);

// Turns a new element a quarter about its centre for the canvas of a
// turned label, its top-left as that canvas shows it staying where it
// was made; upright otherwise.
void TurnNewElement(Item::Base *item, bool turned);

// The record of a new element bound to the entry's column, made and
// sized as the canvas makes one.
[[nodiscard]] json11::Json::object MakeBoundElement(
	const BoundEntry &entry,
	const NewElementRules &rules);

// How the chosen columns' elements are laid out on `area`: the gaps of
// the interface scale, less the inset of an element's frame.
[[nodiscard]] ColumnLayoutRules ImportColumnRules(
	const QRectF &area,
	bool turned,
	bool vertical);

// Where a bound element stands: the column it takes, its kind and its
// position on the canvas.
struct BoundPosition {
	int column = -1;
	Core::GraphicsType kind = Core::GraphicsType::Text;
	QPointF position;
};

// Where the bound elements of `document` stand, in the order of its
// layers; RFID tags and the twin halves of elements left out.
[[nodiscard]] std::vector<BoundPosition> BoundPositions(
	const LabelDocument &document);

// Whether an element of `document` reaches past its elements' area.
[[nodiscard]] bool ContentPastLabel(
	const LabelDocument &document,
	const LabelPictures *pictures);

// Lays out the elements of `document` at `placed` (indices of its
// layers) in their order after the one at `anchor`, as the canvas lays
// out the chosen columns; an RFID element keeps its place. Each element
// is measured as the renderer reads it.
void LayOutBoundElements(
	LabelDocument &document,
	const std::vector<std::size_t> &placed,
	std::optional<std::size_t> anchor,
	bool vertical);

} // namespace Graphics
