/*
 * Creates label elements for bound data and works out their starting size, stacking order and
 * place. MakeBoundElement builds a live item, applies the given rules to it and turns it into a
 * stored record. The other functions supply those rules or work on a whole document: they read its
 * layer records, measure them through LabelRenderer and, in LayOutBoundElements, write new
 * coordinates back.
 */
#include "Graphics/document/bound_elements.h"

#include "Graphics/document/label_document.h"
#include "Graphics/document/label_renderer.h"
#include "Graphics/items/item_bar_code.h"
#include "Graphics/items/item_document.h"
#include "Graphics/items/item_font.h"
#include "Graphics/items/item_image.h"
#include "Graphics/items/item_line.h"
#include "Graphics/items/item_qr_code.h"
#include "Graphics/items/item_rfid.h"
#include "Graphics/items/item_shape.h"
#include "Graphics/items/item_table.h"
#include "Graphics/items/item_text.h"
#include "core/dots_per_millimetre.h"
#include "lang/lang_keys.h"
#include "styles/style_Graphics.h"
#include "ui/style/style_core.h"
#include "ui/text/text_util.h"

#include <algorithm>
#include <memory>

namespace Graphics {
namespace {

// The pixel size a new text element starts with on a label of no size.
constexpr auto kNoAreaTextPixelSize = 34;
constexpr auto kLeastTextPixelSize = 20;
constexpr auto kMostTextPixelSize = 300;

// Along a line of a turned label, and between stacked elements or lines.
constexpr auto kColumnAlongGap = 10;
constexpr auto kColumnStepGap = 5;

} // namespace

// The label less its edit margins, in dots, with its origin at 0, 0. A direct page swaps the
// sides: 50 by 30 with margins of 1 all round gives 48k by 28k, or 28k by 48k when pageDirect is
// set. Margins wider than the label give a negative side, which the functions below treat as no
// area.
QRectF ElementsArea(const LabelDocument &document) {
	const auto k = float(Core::kDotsPerMillimetre);
	const auto &label = document.label;
	const auto w = double(label.width) - label.editLeft - label.editRight;
	const auto h = double(label.height) - label.editTop - label.editBottom;
	return document.pageDirect
		? QRectF(0., 0., h * k, w * k)
		: QRectF(0., 0., w * k, h * k);
}

// Binary search for the largest size at which the text fits the area's width and a quarter of its
// height. It relies on the measured size growing with the pixel size. The first try is 160; if
// that fits, the search goes on in 161 to 300, otherwise in 20 to 159. When not even 20 fits, 20
// is still the answer.
int InitialTextPixelSize(const QRectF &area, const QString &text) {
	if (area.width() <= 0. || area.height() <= 0.) {
		return kNoAreaTextPixelSize;
	}
	auto font = Item::Font();
	const auto measured = text.isEmpty()
		? tr::lng_draw_default_text(tr::now)
		: text;
	const auto maxHeight = area.height() * 0.25;
	auto lo = kLeastTextPixelSize;
	auto hi = kMostTextPixelSize;
	auto best = kLeastTextPixelSize;
	while (lo <= hi) {
		const auto mid = lo + (hi - lo) / 2;
		font.setPixelSize(mid);
		const auto size = Util::TextUtil::paintMeasureTextSize(
			measured,
			font,
			false);
		if (size.width() <= area.width() && size.height() <= maxHeight) {
			best = mid;
			lo = mid + 1;
		} else {
			hi = mid - 1;
		}
	}
	return best;
}

// A quarter of the shorter side: 400 by 240 gives 60. Zero stands for no limit, and
// ApplyInitialItemSizeLimit then leaves the item alone.
double InitialItemHeightLimit(const QRectF &area) {
	return (area.width() <= 0. || area.height() <= 0.)
		? 0.
		: std::min(area.width(), area.height()) * 0.25;
}

void ApplyInitialItemSizeLimit(Item::Base *item, double limit) {
	// These kinds keep the size they have; in MakeBoundElement a text is sized by its pixel size
	// and a tag by the page area.
	if (dynamic_cast<Item::Text*>(item)
		|| dynamic_cast<Item::Rfid*>(item)
		|| dynamic_cast<Item::Line*>(item)
		|| dynamic_cast<Item::Table*>(item)) {
		return;
	}
	const auto rect = item->rect();
	if (limit <= 0. || rect.width() <= 0. || rect.height() <= 0.) {
		return;
	}
	const auto minimum = item->minimumSize();
	const auto ratio = item->widthDivHeight();
	const auto keepsRatio = dynamic_cast<Item::Image*>(item)
		|| dynamic_cast<Item::Shape*>(item)
		|| dynamic_cast<Item::QrCode*>(item);
	auto size = QSizeF();
	if (keepsRatio && ratio > 0.) {
		// The limit is the height aimed at, so a smaller item grows to it, and the minimum size
		// wins over it. With limit 60, ratio 2 and minimum 40 by 40 the height is max(60, 40, 20)
		// = 60, and the size 120 by 60.
		const auto height = std::max({
			limit,
			minimum.height(),
			minimum.width() / ratio });
		size = QSizeF(ratio * height, height);
	} else {
		// One factor for both sides keeps the current proportions: 200 by 100 with limit 60 and
		// minimum 20 by 20 scales by max(0.6, 0.1, 0.2) = 0.6 to 120 by 60.
		const auto scale = std::max({
			limit / rect.height(),
			minimum.width() / rect.width(),
			minimum.height() / rect.height() });
		size = rect.size() * scale;
	}
	item->setRect(QRectF(rect.topLeft(), size), false);
}

double NextZValue(
		int kind,
		const std::vector<std::pair<int, double>> &elements) {
	if (kind == Core::GraphicsType::Rfid) {
		return 0.;
	}
	// One above the highest element of the listed kinds, and never below the floor plus one.
	// Shapes at 2 and 5 put the next shape or table at 6; with none present it gets 2, the first
	// picture 1002 and the first text 2002.
	const auto band = [&](std::initializer_list<int> kinds, double floor) {
		auto result = floor;
		for (const auto &[id, z] : elements) {
			if (std::find(kinds.begin(), kinds.end(), id) != kinds.end()) {
				result = std::max(result, z);
			}
		}
		return result + 1.;
	};
	switch (kind) {
	case Core::GraphicsType::Shape:
	case Core::GraphicsType::Table:
		return band({ Core::GraphicsType::Shape, Core::GraphicsType::Table }, 1.);
	case Core::GraphicsType::Picture:
	case Core::GraphicsType::Sticker:
		return band(
			{ Core::GraphicsType::Picture, Core::GraphicsType::Sticker },
			1001.);
	}
	return band({
		Core::GraphicsType::Text,
		Core::GraphicsType::DateTime,
		Core::GraphicsType::SerialNumber,
		Core::GraphicsType::QrCode,
		Core::GraphicsType::BarCode,
		Core::GraphicsType::Line,
		Core::GraphicsType::Address,
	}, 2001.);
}

double NextZValue(int kind, const LabelDocument &document) {
	auto elements = std::vector<std::pair<int, double>>();
	for (const auto &entry : document.layers) {
		if (!entry.is_object()) {
			continue;
		}
		const auto &object = entry.object_items();
		const auto type = WholeNumber(Item::ElementValue(object, "type"), -1);
		// The stored value is read according to its type, so the bands compare the values elements
		// are given on reading, not the raw field.
		elements.emplace_back(
			type,
			Item::ReadElementZValue(
				type,
				Item::ElementValue(object, "zIndex")));
	}
	return NextZValue(kind, elements);
}

std::unique_ptr<Item::Excel> NewBoundItem(
		Core::GraphicsType kind,
		const QString &text,
		QPointF position,
		bool serial,
		bool mirror,
		bool preview,
		bool print) {
	// Exactly one of the two match flags is set, chosen by serial. A tag takes no position, and
	// neither a tag nor a text uses the mirror argument.
	auto result = std::unique_ptr<Item::Excel>();
	switch (int(kind)) {
	case Core::GraphicsType::BarCode:
		result = std::make_unique<Item::BarCode>(
			position,
			!serial,
			serial,
			mirror);
		result->setText(text);
		break;
	case Core::GraphicsType::QrCode:
		result = std::make_unique<Item::QrCode>(
			position,
			!serial,
			serial,
			mirror);
		result->setText(text);
		break;
	case Core::GraphicsType::Rfid: {
		auto rfid = std::make_unique<Item::Rfid>();
		rfid->setMatchExcel(!serial);
		rfid->setMatchSerialNumber(serial);
		rfid->setText(text);
		result = std::move(rfid);
	} break;
	default:
		// A serial text counts as one from its creation: the text takes
		// the serial argument, not the mirror one.
		result = std::make_unique<Item::Text>(
			position,
			text,
			!serial,
			serial,
			preview,
			print);
		break;
	}
	return result;
}

void TurnNewElement(Item::Base *item, bool turned) {
	const auto content = item->contentRect();
	item->setTransformOriginPoint(content.center());
	item->setRotation(turned ? -90. : 0.);
	if (turned) {
		const auto w = content.width();
		const auto h = content.height();
		// Turning about the centre moves the corners; this shift brings the content's top-left
		// corner back to where it was. Content of 100 by 20 at 0, 0 moves by -40, -60, and once
		// turned covers x 0 to 20 and y -100 to 0.
		item->setPos(item->pos() + QPointF((h - w) / 2., -(h + w) / 2.));
	}
}

json11::Json::object MakeBoundElement(
		const BoundEntry &entry,
		const NewElementRules &rules) {
	// As the preview's scene makes it.
	auto made = NewBoundItem(
		entry.kind,
		entry.text,
		QPointF(),
		false,
		false,
		true,
		false);
	if (const auto text = dynamic_cast<Item::Text*>(made.get())) {
		text->setPixelSize(rules.textPixelSize);
	}
	made->setZValue(rules.z);
	if (const auto rfid = dynamic_cast<Item::Rfid*>(made.get())) {
		// Off a scene the tag covers the page area it is given.
		rfid->setPageArea(rules.area.size());
		rfid->resetRect(rules.area);
	}
	// The size has to be final before the turn, because TurnNewElement takes its origin and shift
	// from the content rect.
	ApplyInitialItemSizeLimit(made.get(), rules.heightLimit);
	TurnNewElement(made.get(), rules.rotated);
	made->setExcelColumn(entry.column);
	made->setCodeFormat(entry.codeFormat);
	made->setSelected(false);
	return LabelDocument::StoredRecord(made->writtenObject());
}

ColumnLayoutRules ImportColumnRules(
		const QRectF &area,
		bool turned,
		bool vertical) {
	auto result = ColumnLayoutRules();
	result.label = area;
	result.turned = turned;
	result.vertical = vertical;
	// The gaps follow the interface scale, as they pass through ConvertScale.
	result.along = double(style::ConvertScale(kColumnAlongGap));
	result.step = double(style::ConvertScale(kColumnStepGap));
	result.inset = double(st::itemBorder.handleSize);
	return result;
}

std::vector<BoundPosition> BoundPositions(const LabelDocument &document) {
	auto result = std::vector<BoundPosition>();
	for (const auto &entry : document.layers) {
		if (!entry.is_object()) {
			continue;
		}
		const auto &object = entry.object_items();
		const auto kind = WholeNumber(Item::ElementValue(object, "type"), -1);
		// Tags, elements not matched to the sheet and mirror elements give no position, nor does a
		// record that cannot be measured.
		if (kind == Core::GraphicsType::Rfid
			|| !Item::ElementValue(object, "isMatchExcel").bool_value()
			|| Item::ElementValue(object, "isMirrorSelected").bool_value()) {
			continue;
		}
		if (const auto measured = LabelRenderer::measure(document, entry)) {
			result.push_back({
				WholeNumber(Item::ElementValue(object, "excelTextColumn"), -1),
				Core::GraphicsType(kind),
				measured->position,
			});
		}
	}
	return result;
}

bool ContentPastLabel(
		const LabelDocument &document,
		const LabelPictures *pictures) {
	const auto area = ElementsArea(document);
	// A label without area has no edge to cross, so nothing counts as past it.
	if (area.isEmpty()) {
		return false;
	}
	auto united = QRectF();
	for (const auto &entry : document.layers) {
		if (const auto measured = LabelRenderer::measure(
				document,
				entry,
				pictures)) {
			united = united.united(measured->bounds);
		}
	}
	return !area.contains(united);
}

void LayOutBoundElements(
		LabelDocument &document,
		const std::vector<std::size_t> &placed,
		std::optional<std::size_t> anchor,
		bool vertical) {
	const auto count = document.layers.size();
	// Gives nothing for an index past the layers, for a tag and for a record that cannot be
	// measured; such elements stay where they are.
	const auto measured = [&](std::size_t index)
	-> std::optional<ColumnElement> {
		if (index >= count) {
			return std::nullopt;
		}
		const auto &record = document.layers[index];
		const auto kind = WholeNumber(record["type"], -1);
		return (kind == Core::GraphicsType::Rfid)
			? std::nullopt
			: LabelRenderer::measure(document, record);
	};
	// Kept parallel to elements, so that a result finds its way back to its layer after some of
	// the placed indices were dropped.
	auto indices = std::vector<std::size_t>();
	auto elements = std::vector<ColumnElement>();
	for (const auto index : placed) {
		if (auto element = measured(index)) {
			indices.push_back(index);
			elements.push_back(*element);
		}
	}
	const auto from = anchor ? measured(*anchor) : std::nullopt;
	// LayOutColumns changes the positions in place, so the old ones are kept to work out how far
	// each element moved.
	auto before = std::vector<QPointF>();
	for (const auto &element : elements) {
		before.push_back(element.position);
	}
	LayOutColumns(
		elements,
		from,
		ImportColumnRules(
			ElementsArea(document),
			document.direction == Direction::Turned,
			vertical));
	// The move is added to the stored x and y instead of storing the measured position, so the two
	// need not agree. An element measured at 10, 10 and laid out at 10, 40 moves by 0, 30; stored
	// at 12, 15, it ends at 12, 45.
	for (auto i = std::size_t(); i != indices.size(); ++i) {
		const auto delta = elements[i].position - before[i];
		// A copy of the record's fields is changed and then replaces the whole layer, since json11
		// values cannot be edited in place.
		auto object = document.layers[indices[i]].object_items();
		const auto x = Item::ElementValue(object, "x").number_value();
		const auto y = Item::ElementValue(object, "y").number_value();
		object["x"] = x + delta.x();
		object["y"] = y + delta.y();
		document.layers[indices[i]] = std::move(object);
	}
}

} // namespace Graphics
