#include "Graphics/document/label_renderer.h"

#include "Graphics/document/label_document.h"
#include "Graphics/items/item_bar_code.h"
#include "Graphics/items/item_base.h"
#include "Graphics/items/item_document.h"
#include "Graphics/items/item_excel.h"
#include "Graphics/items/item_line.h"
#include "Graphics/items/item_qr_code.h"
#include "Graphics/items/item_shape.h"
#include "base/debug_log.h"
#include "core/dots_per_millimetre.h"
#include "core/graphics_type.h"
#include "ui/image/image_prepare.h"

#include <QtGui/QPainter>
#include <QtGui/QTransform>
#include <QtWidgets/QStyleOptionGraphicsItem>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace Graphics {
namespace {

// Scene units are printer dots at this resolution.
constexpr auto kEditingDpi = 203;
constexpr auto kContinuousLabel = 1;

using Elements = std::vector<std::unique_ptr<Item::Base>>;

// No side may be empty, and the whole must be an image we may allocate.
[[nodiscard]] bool Allocatable(QSize size) {
	return size.width() > 0
		&& size.height() > 0
		&& qint64(size.width()) * size.height() < Images::kReadMaxPixels;
}

[[nodiscard]] QImage WhiteImage(QSize size) {
	if (!Allocatable(size)) {
		LOG(("Render Error: label image of %1x%2 refused."
			).arg(size.width()
			).arg(size.height()));
		return QImage();
	}
	auto result = QImage(size, QImage::Format_ARGB32);
	if (!result.isNull()) {
		result.fill(Qt::white);
	}
	return result;
}

[[nodiscard]] bool Drawn(int kind) {
	switch (kind) {
	case Core::GraphicsType::BarCode:
	case Core::GraphicsType::QrCode:
	case Core::GraphicsType::Line:
	case Core::GraphicsType::Shape: return true;
	}
	return false;
}

// The record of a bound element with the cell of `row` (from 1) in its
// "data"; other records as they are.
[[nodiscard]] Item::ElementObject WithRow(
		const LabelDocument &document,
		Item::ElementObject object,
		int kind,
		int row) {
	const auto bound = Item::ElementValue(object, "isMatchExcel").bool_value();
	if (!bound || row < 1) {
		return object;
	}
	const auto selected = document.selected;
	if (!selected || row > int(selected->selectedRows.size())) {
		return object;
	}
	const auto column = WholeNumber(
		Item::ElementValue(object, "excelTextColumn"),
		-1);
	const auto cell = safeExcelDisplayText(
		document.workbook,
		selected,
		row - 1,
		column,
		Core::GraphicsType(kind));
	if (cell) {
		object["data"] = cell->toStdString();
	}
	return object;
}

// The elements of the document as they are drawn at `scale` in `area`,
// the elements' area in scene units; stored twins are read as the
// elements they are.
[[nodiscard]] Elements Read(
		const LabelDocument &document,
		int row,
		double scale,
		bool print,
		const QRectF &area,
		std::optional<int> serialIndex,
		std::vector<LabelRenderer::InvalidCode> *invalid) {
	// A continuous label of adaptive length grows with its content
	// instead of aligning it to its edges.
	const auto aligns = !document.adaptiveLength
		|| (document.label.labelType != kContinuousLabel);
	auto result = Elements();
	result.reserve(document.layers.size());
	for (const auto &entry : document.layers) {
		if (!entry.is_object()) {
			continue;
		}
		const auto &stored = entry.object_items();
		const auto kind = WholeNumber(Item::ElementValue(stored, "type"), -1);
		if (!Drawn(kind)) {
			LOG(("Render Error: element kind %1 is not drawn.").arg(kind));
			continue;
		}
		const auto object = WithRow(document, stored, kind, row);
		const auto bound = Item::ElementValue(
			object,
			"isMatchExcel").bool_value();
		const auto serial = !Item::ElementValue(
			object,
			"serialNoType").string_value().empty();
		auto item = std::unique_ptr<Item::Base>();
		switch (kind) {
		case Core::GraphicsType::BarCode:
			item = Item::BarCode::fromJson(object, scale, bound, serial);
			break;
		case Core::GraphicsType::QrCode:
			item = Item::QrCode::fromJson(object, scale, bound, serial);
			break;
		case Core::GraphicsType::Line:
			item = Item::Line::fromJson(object, scale, print);
			break;
		case Core::GraphicsType::Shape:
			item = Item::Shape::fromJson(object, scale);
			break;
		}
		if (!item) {
			continue;
		}
		// A new item is selected, as on the canvas; a page shows none.
		item->setSelected(false);
		item->setOnPrintPage(print);
		if (const auto excel = dynamic_cast<Item::Excel*>(item.get())) {
			if (serialIndex && excel->isMatchSerialNumber()) {
				excel->setSerialIndex(*serialIndex);
				excel->updateSerialNumberText();
			}
			if (invalid) {
				const auto code = dynamic_cast<Item::BarCode*>(excel);
				if (code && code->isInvalid()) {
					invalid->push_back({
						bound,
						bound ? code->excelColumn() : -1,
						code->text(),
					});
				}
			}
			if (aligns) {
				excel->alignWithin(area);
			}
		}
		result.push_back(std::move(item));
	}
	// Lower z first; equal ones in their stored order, as a scene stacks
	// them.
	std::stable_sort(result.begin(), result.end(), [](
			const std::unique_ptr<Item::Base> &a,
			const std::unique_ptr<Item::Base> &b) {
		return a->zValue() < b->zValue();
	});
	return result;
}

void Paint(QPainter &p, QGraphicsItem *item, const QTransform &base) {
	if (!item->isVisible()) {
		return;
	}
	auto children = item->childItems();
	std::stable_sort(children.begin(), children.end(), [](
			QGraphicsItem *a,
			QGraphicsItem *b) {
		return a->zValue() < b->zValue();
	});
	const auto behind = [](QGraphicsItem *child) {
		return (child->zValue() < 0.)
			|| (child->flags() & QGraphicsItem::ItemStacksBehindParent);
	};
	for (const auto child : children) {
		if (behind(child)) {
			Paint(p, child, base);
		}
	}
	auto option = QStyleOptionGraphicsItem();
	option.exposedRect = item->boundingRect();
	p.save();
	p.setWorldTransform(item->sceneTransform() * base);
	item->paint(&p, &option, nullptr);
	p.restore();
	for (const auto child : children) {
		if (!behind(child)) {
			Paint(p, child, base);
		}
	}
}

// The elements' area at `scale` (scene units of the label less its
// margins), drawn into `target` of the image, its aspect kept.
void Draw(
		QImage &image,
		const LabelDocument &document,
		int row,
		float scale,
		QRectF target,
		bool print,
		std::optional<int> serialIndex,
		std::vector<LabelRenderer::InvalidCode> *invalid = nullptr,
		double recordScale = 1.) {
	const auto &label = document.label;
	const auto dpi = int(float(kEditingDpi) * scale);
	const auto k = float(Core::DotsPerMillimetre(dpi));
	const auto w = (double(label.width) - label.editLeft - label.editRight)
		* k;
	const auto h = (double(label.height) - label.editTop - label.editBottom)
		* k;
	const auto source = document.pageDirect
		? QRectF(0., 0., h, w)
		: QRectF(0., 0., w, h);
	if (source.isEmpty() || target.isEmpty()) {
		return;
	}
	const auto elements = Read(
		document,
		row,
		double(scale) / recordScale,
		print,
		source,
		serialIndex,
		invalid);
	const auto ratio = std::min(
		target.width() / source.width(),
		target.height() / source.height());
	const auto base = QTransform()
		.translate(target.left(), target.top())
		.scale(ratio, ratio)
		.translate(-source.left(), -source.top());
	auto p = QPainter(&image);
	p.setRenderHint(QPainter::Antialiasing, false);
	p.setRenderHint(QPainter::TextAntialiasing, false);
	p.setPen(Qt::black);
	p.setClipRect(target);
	for (const auto &element : elements) {
		Paint(p, element.get(), base);
	}
}

// Halves away from zero, as the label's millimetres are rounded to dots.
[[nodiscard]] int Round(double value) {
	return int(std::lround(value));
}

} // namespace

QImage LabelRenderer::page(
		const LabelDocument &document,
		int row,
		const PageOptions &options) {
	const auto &label = document.label;
	const auto dpi = std::max(options.dpi, 1);
	auto size = options.size;
	if (size.isEmpty()) {
		const auto width = Round(label.width * dpi / 25.4);
		const auto height = Round(label.height * dpi / 25.4);
		size = document.pageDirect
			? QSize(height, width)
			: QSize(width, height);
	}
	auto result = WhiteImage(size);
	if (result.isNull()) {
		return result;
	}
	const auto scale = float(dpi / Core::kDotsPerInch);
	Draw(
		result,
		document,
		row,
		scale,
		QRectF(result.rect()),
		true,
		options.serialIndex,
		options.invalid,
		(options.recordScale > 0.) ? options.recordScale : 1.);
	return result;
}

QImage LabelRenderer::preview(
		const LabelDocument &document,
		int row,
		QSize size,
		std::optional<int> serialIndex) {
	const auto &label = document.label;
	const auto turned = (document.pageDirect != 0);
	const auto width = double(turned ? label.height : label.width);
	const auto height = double(turned ? label.width : label.height);
	if (size.isEmpty() || width <= 0. || height <= 0.) {
		return QImage();
	}
	// Whole dots per millimetre, as the canvas shows the label.
	const auto fit = std::min(size.width() / width, size.height() / height);
	const auto scale = float(fit / Core::kWholeDotsPerMillimetre);
	auto result = WhiteImage(QSize(Round(width * fit), Round(height * fit)));
	if (result.isNull()) {
		return result;
	}
	const auto left = turned ? label.editBottom : label.editLeft;
	const auto top = turned ? label.editLeft : label.editTop;
	const auto inner = QRectF(
		Round(left * fit),
		Round(top * fit),
		Round((width - (turned
			? (label.editTop + label.editBottom)
			: (label.editLeft + label.editRight))) * fit),
		Round((height - (turned
			? (label.editLeft + label.editRight)
			: (label.editTop + label.editBottom))) * fit));
	Draw(result, document, row, scale, inner, false, serialIndex);
	return result;
}

bool LabelRenderer::drawsAll(const LabelDocument &document) {
	return std::all_of(
		document.layers.begin(),
		document.layers.end(),
		[](const json11::Json &entry) {
			return !entry.is_object()
				|| Drawn(WholeNumber(entry["type"], -1));
		});
}

QImage LabelRenderer::OverStock(const QImage &picture, const QImage &stock) {
	if (picture.isNull() || stock.isNull()) {
		return picture;
	}
	auto result = stock.scaled(
		picture.size(),
		Qt::IgnoreAspectRatio,
		Qt::FastTransformation).convertToFormat(
			QImage::Format_ARGB32_Premultiplied);
	auto p = QPainter(&result);
	p.setCompositionMode(QPainter::CompositionMode_Multiply);
	p.drawImage(result.rect(), picture);
	p.end();
	return result;
}

} // namespace Graphics
