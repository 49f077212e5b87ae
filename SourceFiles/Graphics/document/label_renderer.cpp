#include "Graphics/document/label_renderer.h"

#include "Graphics/document/label_document.h"
#include "Graphics/items/item_address.h"
#include "Graphics/document/label_pictures.h"
#include "Graphics/items/item_bar_code.h"
#include "Graphics/items/item_base.h"
#include "Graphics/items/item_document.h"
#include "Graphics/items/item_document_kinds.h"
#include "Graphics/items/item_excel.h"
#include "Graphics/items/item_image.h"
#include "Graphics/items/item_line.h"
#include "Graphics/items/item_qr_code.h"
#include "Graphics/items/item_editor_context.h"
#include "Graphics/items/item_serial_number.h"
#include "Graphics/items/item_rfid.h"
#include "Graphics/items/item_shape.h"
#include "Graphics/items/item_table.h"
#include "Graphics/items/item_text.h"
#include "Graphics/items/item_time.h"
#include "base/debug_log.h"
#include "base/main_thread.h"
#include "core/dots_per_millimetre.h"
#include "core/graphics_type.h"
#include "crl/crl_time.h"
#include "ui/image/image_prepare.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>

#include <QtGui/QPainter>
#include <QtGui/QTransform>
#include <QtWidgets/QStyleOptionGraphicsItem>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <numeric>
#include <optional>
#include <vector>

namespace Graphics {
namespace {

constexpr auto kContinuousLabel = 1;

// What a thread keeps of an element of its last page: its record as
// drawn (the row's cell and count in it) and, from its second page with
// the same record on, the dots its drawing gave, cut to where it drew.
struct KeptElement {
	json11::Json::object record;
	// Pages in a row drawn with this record.
	int pages = 0;
	double z = 0.;
	std::vector<LabelRenderer::InvalidCode> invalid;
	QImage dots;
	QPoint at;
	// The opaque runs of its dots, row by row: laid over a page by copies
	// instead of blending every dot, clear ones included.
	struct Run {
		int y = 0;
		int left = 0;
		int right = 0;
	};
	std::vector<Run> runs;
	// Its dots are not all opaque or clear: laid over a page they would
	// not give what its drawing gives, so it is drawn every page.
	bool drawn = false;
};

// What a page is drawn in: its picture's size, where the elements' area
// lies in it, their scale, and the looked-up inputs and pictures.
struct DrawContext {
	QSize size;
	QRectF target;
	QRectF source;
	double scale = 0.;
	bool aligns = false;
	// The inputs and pictures by identity; a pointer alone could be a new
	// object's at a freed one's address, so the weak ones tell whether
	// the object seen is still the one kept.
	const void *fontsAt = nullptr;
	std::weak_ptr<const Item::FontFamilies> fonts;
	Core::Settings::Language language = Core::Settings::Language::English;
	double printDpi = 0.;
	const void *picturesAt = nullptr;
	std::weak_ptr<const LabelPictures> pictures;

	// Whether what was drawn in `kept` is drawn the same in `now`.
	friend inline bool operator==(
			const DrawContext &kept,
			const DrawContext &now) {
		return (kept.size == now.size)
			&& (kept.target == now.target)
			&& (kept.source == now.source)
			&& (kept.scale == now.scale)
			&& (kept.aligns == now.aligns)
			&& (kept.fontsAt == now.fontsAt)
			&& !kept.fonts.expired()
			&& !now.fonts.expired()
			&& (kept.language == now.language)
			&& (kept.printDpi == now.printDpi)
			&& (kept.picturesAt == now.picturesAt)
			&& (!kept.picturesAt
				|| (!kept.pictures.expired() && !now.pictures.expired()));
	}
	friend inline bool operator!=(
			const DrawContext &kept,
			const DrawContext &now) {
		return !(kept == now);
	}
};

// What a thread keeps of its last page of one kind (printed or preview),
// so that the next page of the same label makes and lays out only the
// elements whose records changed: rows of a run differ in their bound
// cells and counts only. An element whose dots are all opaque or clear
// is laid over the page as those dots, which is what drawing it gives.
struct KeptPage {
	DrawContext context;
	std::vector<KeptElement> elements;

	[[nodiscard]] qint64 bytes() const {
		auto result = qint64();
		for (const auto &element : elements) {
			result += element.dots.sizeInBytes()
				+ qint64(element.runs.capacity() * sizeof(KeptElement::Run));
		}
		return result;
	}
};

// A thread keeps at most this much of dots, beyond which elements are
// drawn every page.
constexpr auto kKeptBytes = qint64(64) * 1024 * 1024;

// An element drawn by its item's paint, a table drawn from its record
// (the grid of a table item is a widget, which only the main thread may
// make), or the kept dots of one.
struct Element {
	std::unique_ptr<Item::Base> item;
	std::optional<Item::TableDoc> table;
	const KeptElement *dots = nullptr;
	// Keeps the dots of its drawing on this page.
	KeptElement *keep = nullptr;

	[[nodiscard]] double z() const {
		return dots ? dots->z : item ? item->zValue() : table->frame.z;
	}
};
using Elements = std::vector<Element>;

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

[[nodiscard]] bool TextKind(int kind) {
	switch (kind) {
	case Core::GraphicsType::Text:
	case Core::GraphicsType::DateTime:
	case Core::GraphicsType::SerialNumber:
	case Core::GraphicsType::Address: return true;
	}
	return false;
}

[[nodiscard]] bool Drawn(int kind) {
	switch (kind) {
	case Core::GraphicsType::BarCode:
	case Core::GraphicsType::QrCode:
	case Core::GraphicsType::Line:
	case Core::GraphicsType::Shape:
	case Core::GraphicsType::Table:
	case Core::GraphicsType::Picture:
	case Core::GraphicsType::Sticker:
	case Core::GraphicsType::Rfid: return true;
	}
	return TextKind(kind);
}

// An element of a text kind, read as a rendering scene reads it; null for
// a broken record and for a text that still shows its placeholder, which
// no printed label or preview shows.
[[nodiscard]] std::unique_ptr<Item::Base> ReadText(
		const Item::ElementObject &object,
		int kind,
		double scale,
		bool print,
		bool bound,
		bool serial,
		bool editing = false) {
	const auto preview = !print && !editing;
	switch (kind) {
	case Core::GraphicsType::DateTime:
		return Item::Time::fromJson(object, scale, preview, print);
	case Core::GraphicsType::SerialNumber:
		return Item::SerialNumber::fromJson(object, scale, preview, print);
	case Core::GraphicsType::Address:
		return Item::Address::fromJson(object, scale);
	case Core::GraphicsType::Text: {
		auto result = Item::Text::fromJson(
			object,
			scale,
			bound,
			!bound && serial,
			false,
			preview,
			print);
		if (result && !bound && !result->isEdited()) {
			return nullptr;
		}
		return result;
	}
	}
	return nullptr;
}

// The counters of a serial element as the print run sets them for `row`
// (from 1): the row's index from the start, one increment a row.
void SetSerialRow(Item::ElementObject &object, int kind, int row) {
	const auto serial = (kind == Core::GraphicsType::SerialNumber)
		|| !Item::ElementValue(object, "serialNoType").string_value().empty();
	if (!serial || row < 1) {
		return;
	}
	const auto index = row - 1;
	const auto start = qint64(
		Item::ElementValue(object, "serialNoStart").int_value());
	const auto increment = qint64(
		Item::ElementValue(object, "serialNoIncrement").int_value());
	const auto current = start + qint64(index) * increment;
	const auto text = Item::SerialNumberText(
		QString::fromStdString(
			Item::ElementValue(object, "serialNoPrefix").string_value()),
		current,
		Item::ElementValue(object, "serialNoLength").int_value(),
		QString::fromStdString(
			Item::ElementValue(object, "serialNoSuffix").string_value())
	).toStdString();
	// The record as the print scene writes it at that row: the stored
	// lines are those of the stored count, and a text lays out its own.
	if (text != Item::ElementValue(object, "data").string_value()) {
		object.erase("stringList");
	}
	object["data"] = text;
	object["serialNoIndex"] = index;
	object["serialNoCurrent"] = json11::Json(std::int64_t(current));
}

// What the items of a page read instead of the program: the document's
// looked-up inputs; a document not looked up is looked up here on the
// main thread, and drawn in the default family elsewhere.
[[nodiscard]] Item::RenderInputs Inputs(
		const LabelDocument &document,
		qint64 now,
		std::optional<double> printDpi) {
	auto result = Item::RenderInputs();
	if (document.fonts) {
		result.fonts = document.fonts;
		result.language = document.language;
		result.printDpi = document.printDpi;
	} else if (base::OnMainThread()) {
		auto resolved = LabelDocument();
		resolved.layers = document.layers;
		resolved.resolveForDrawing();
		result.fonts = resolved.fonts;
		result.language = resolved.language;
		result.printDpi = resolved.printDpi;
	} else {
		LOG(("Render Error: fonts of a label not looked up before drawing "
			"it on a worker thread."));
		result.fonts = std::make_shared<Item::FontFamilies>();
	}
	result.now = now;
	if (printDpi) {
		result.printDpi = *printDpi;
	}
	return result;
}

// A picture or sticker element made of its picture as read on the main
// thread; null, logged, for one whose picture was not read.
[[nodiscard]] std::unique_ptr<Item::Base> ReadPicture(
		const Item::ElementObject &object,
		double scale,
		const LabelPictures *pictures) {
	const auto shown = pictures ? pictures->find(object) : nullptr;
	if (!shown) {
		LOG(("Render Error: picture element without its picture."));
		return nullptr;
	}
	return Item::Image::fromShown(object, scale, *shown);
}

// The tag's data is written, not printed: a page leaves the element off,
// a preview shows it over the elements' area as the canvas does.
[[nodiscard]] std::unique_ptr<Item::Base> ReadRfid(
		const Item::ElementObject &object,
		double scale,
		bool bound,
		bool serial,
		bool print,
		const QRectF &area) {
	if (print) {
		return nullptr;
	}
	auto result = std::make_unique<Item::Rfid>(
		object,
		float(scale),
		bound,
		serial);
	result->setPageArea(area.size());
	return result;
}

// The record of a bound element with the cell of `row` (from 1) in its
// "data"; other records as they are.
[[nodiscard]] Item::ElementObject WithRow(
		const LabelDocument &document,
		Item::ElementObject object,
		int kind,
		int row,
		int serialRow) {
	const auto bound = Item::ElementValue(object, "isMatchExcel").bool_value();
	SetSerialRow(object, kind, serialRow);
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
		const auto text = cell->toStdString();
		// As for a count: a text of another row lays out its own lines.
		if (text != Item::ElementValue(object, "data").string_value()) {
			object.erase("stringList");
		}
		object["data"] = text;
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
		bool aligns,
		const QRectF &area,
		std::optional<int> serialIndex,
		std::vector<LabelRenderer::InvalidCode> *invalid,
		const LabelPictures *pictures,
		KeptPage *kept,
		std::optional<LabelRenderer::RfidContent> *rfid = nullptr) {
	const auto count = document.layers.size();
	if (kept) {
		kept->elements.resize(count);
	}
	// The kept element of `index` when its record is the last page's,
	// else a new one.
	const auto keptFor = [&](
			std::size_t index,
			int kind,
			const Item::ElementObject &record) -> KeptElement* {
		if (!kept) {
			return nullptr;
		}
		auto &element = kept->elements[index];
		// A clock shows the time the page is drawn, and the tag's content
		// is told from its element every page.
		const auto keepable = (kind != Core::GraphicsType::DateTime)
			&& (kind != Core::GraphicsType::Rfid);
		if (!keepable || element.record != record) {
			element = KeptElement();
			if (keepable) {
				element.record = record;
			}
		}
		++element.pages;
		return &element;
	};
	// Whether the element is drawn from its kept dots; else whether its
	// drawing on this page is to be kept.
	const auto fromDots = [&](KeptElement *element) {
		if (!element) {
			return false;
		} else if (!element->dots.isNull()) {
			if (invalid) {
				invalid->insert(
					invalid->end(),
					element->invalid.begin(),
					element->invalid.end());
			}
			return true;
		}
		return false;
	};
	const auto keeps = [&](KeptElement *element) {
		return element
			&& !element->drawn
			&& (element->pages > 1)
			&& (kept->bytes() < kKeptBytes);
	};
	auto result = Elements();
	result.reserve(count);
	for (auto index = std::size_t(); index != count; ++index) {
		const auto &entry = document.layers[index];
		if (!entry.is_object()) {
			continue;
		}
		const auto &stored = entry.object_items();
		const auto kind = WholeNumber(Item::ElementValue(stored, "type"), -1);
		if (!Drawn(kind)) {
			LOG(("Render Error: element kind %1 is not drawn.").arg(kind));
			continue;
		}
		if (kind == Core::GraphicsType::Table) {
			const auto element = keptFor(index, kind, stored);
			if (fromDots(element)) {
				result.push_back(Element{ nullptr, std::nullopt, element });
			} else if (auto table = Item::TableDoc::fromJson(stored, scale)) {
				if (element) {
					element->z = table->frame.z;
				}
				result.push_back(Element{
					nullptr,
					std::move(table),
					nullptr,
					keeps(element) ? element : nullptr,
				});
			}
			continue;
		}
		// A page past the rows keeps the last row and counts on.
		const auto object = WithRow(
			document,
			stored,
			kind,
			row,
			serialIndex ? (*serialIndex + 1) : row);
		const auto element = keptFor(index, kind, object);
		if (fromDots(element)) {
			result.push_back(Element{ nullptr, std::nullopt, element });
			continue;
		}
		const auto found = invalid ? invalid->size() : std::size_t();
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
		case Core::GraphicsType::Picture:
		case Core::GraphicsType::Sticker:
			item = ReadPicture(object, scale, pictures);
			break;
		case Core::GraphicsType::Rfid:
			if (rfid) {
				const auto tag = Item::Rfid(object, float(scale), bound, serial);
				*rfid = LabelRenderer::RfidContent{
					tag.text(),
					tag.codeFormat(),
					tag.storageArea(),
				};
			}
			item = ReadRfid(object, scale, bound, serial, print, area);
			break;
		default:
			item = ReadText(object, kind, scale, print, bound, serial);
			break;
		}
		if (!item) {
			continue;
		}
		// A new item is selected, as on the canvas; a page shows none.
		item->setSelected(false);
		item->setOnPrintPage(print);
		if (const auto excel = dynamic_cast<Item::Excel*>(item.get())) {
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
		if (element) {
			element->z = item->zValue();
			if (invalid) {
				element->invalid.assign(
					invalid->begin() + found,
					invalid->end());
			}
		}
		result.push_back(Element{
			std::move(item),
			std::nullopt,
			nullptr,
			keeps(element) ? element : nullptr,
		});
	}
	// Lower z first; equal ones in their stored order, as a scene stacks
	// them.
	std::stable_sort(result.begin(), result.end(), [](
			const Element &a,
			const Element &b) {
		return a.z() < b.z();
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

void PaintTable(
		QPainter &p,
		const Item::TableDoc &table,
		const QTransform &base,
		bool print) {
	p.save();
	p.setWorldTransform(base);
	Item::Table::PaintRecord(p, table, print);
	p.restore();
}

// The kept page of this thread for pages like this one, emptied when the
// last was drawn otherwise than this one.
[[nodiscard]] KeptPage &KeptFor(
		bool print,
		const QImage &image,
		const QRectF &target,
		const QRectF &source,
		double scale,
		bool aligns,
		const Item::RenderInputs &inputs,
		const std::shared_ptr<const LabelPictures> &pictures) {
	thread_local auto pages = std::array<KeptPage, 2>();
	auto &result = pages[print ? 1 : 0];
	auto now = DrawContext();
	now.size = image.size();
	now.target = target;
	now.source = source;
	now.scale = scale;
	now.aligns = aligns;
	now.fontsAt = inputs.fonts.get();
	now.fonts = inputs.fonts;
	now.language = inputs.language;
	now.printDpi = inputs.printDpi;
	now.picturesAt = pictures.get();
	now.pictures = pictures;
	if (result.context != now) {
		result = KeptPage();
		result.context = std::move(now);
	}
	return result;
}

// The runs of opaque dots of a picture whose dots are opaque or clear.
[[nodiscard]] std::vector<KeptElement::Run> OpaqueRuns(const QImage &dots) {
	auto result = std::vector<KeptElement::Run>();
	for (auto y = 0; y != dots.height(); ++y) {
		const auto line = reinterpret_cast<const QRgb*>(dots.constScanLine(y));
		const auto w = dots.width();
		for (auto x = 0; x != w;) {
			if (!qAlpha(line[x])) {
				++x;
				continue;
			}
			const auto left = x;
			while (x != w && qAlpha(line[x])) {
				++x;
			}
			result.push_back({ y, left, x });
		}
	}
	return result;
}

// Lays kept dots over a page of 32-bit pixels as drawing them gives: an
// opaque dot has the same value premultiplied or not, and a clear one
// leaves the page as it is.
void LayDots(QImage &image, const KeptElement &element) {
	const auto bits = image.bits();
	const auto stride = image.bytesPerLine();
	for (const auto &run : element.runs) {
		const auto from = reinterpret_cast<const QRgb*>(
			element.dots.constScanLine(run.y)) + run.left;
		const auto to = reinterpret_cast<QRgb*>(
			bits + qint64(element.at.y() + run.y) * stride)
			+ element.at.x() + run.left;
		std::copy(from, from + (run.right - run.left), to);
	}
}

// The dots an element drew on a clear picture, cut to where it drew;
// null when some are neither opaque nor clear.
[[nodiscard]] std::optional<std::pair<QImage, QPoint>> OwnDots(
		const QImage &drawn) {
	auto left = drawn.width();
	auto top = drawn.height();
	auto right = -1;
	auto bottom = -1;
	for (auto y = 0; y != drawn.height(); ++y) {
		const auto line = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
		for (auto x = 0; x != drawn.width(); ++x) {
			const auto alpha = qAlpha(line[x]);
			if (!alpha) {
				continue;
			} else if (alpha != 255) {
				return std::nullopt;
			}
			left = std::min(left, x);
			right = std::max(right, x);
			top = std::min(top, y);
			bottom = y;
		}
	}
	if (right < 0) {
		// Nothing drawn: one clear dot stands for it.
		auto clear = QImage(1, 1, drawn.format());
		clear.fill(Qt::transparent);
		return std::make_pair(std::move(clear), QPoint());
	}
	const auto rect = QRect(QPoint(left, top), QPoint(right, bottom));
	return std::make_pair(drawn.copy(rect), rect.topLeft());
}

void SetUp(QPainter &p, const QRectF &target) {
	p.setRenderHint(QPainter::Antialiasing, false);
	p.setRenderHint(QPainter::TextAntialiasing, false);
	p.setPen(Qt::black);
	p.setClipRect(target);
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
		std::vector<LabelRenderer::InvalidCode> *invalid,
		qint64 now,
		const std::shared_ptr<const LabelPictures> &pictures,
		double recordScale = 1.,
		std::optional<LabelRenderer::RfidContent> *rfid = nullptr) {
	const auto &label = document.label;
	const auto dpi = int(float(Core::kDotsPerInch) * scale);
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
	// A continuous label of adaptive length grows with its content
	// instead of aligning it to its edges.
	const auto aligns = !document.adaptiveLength
		|| (document.label.labelType != kContinuousLabel);
	const auto itemScale = double(scale) / recordScale;
	// The items are made, painted and destroyed within the scope: none of
	// them reads the program's state meanwhile.
	auto inputs = Inputs(
		document,
		now,
		print ? std::make_optional(double(dpi)) : std::nullopt);
	inputs.area = source;
	const auto scope = Item::RenderScope(inputs);
	auto &kept = KeptFor(
		print,
		image,
		target,
		source,
		itemScale,
		aligns,
		inputs,
		pictures);
	// The codes that cannot be encoded are kept with their elements.
	auto unasked = std::vector<LabelRenderer::InvalidCode>();
	const auto elements = Read(
		document,
		row,
		itemScale,
		print,
		aligns,
		source,
		serialIndex,
		invalid ? invalid : &unasked,
		pictures.get(),
		&kept,
		rfid);
	const auto ratio = std::min(
		target.width() / source.width(),
		target.height() / source.height());
	const auto base = QTransform()
		.translate(target.left(), target.top())
		.scale(ratio, ratio)
		.translate(-source.left(), -source.top());
	auto p = QPainter(&image);
	SetUp(p, target);
	const auto paint = [&](QPainter &p, const Element &element) {
		if (element.item) {
			Paint(p, element.item.get(), base);
		} else {
			PaintTable(p, *element.table, base, print);
		}
	};
	for (const auto &element : elements) {
		if (element.dots) {
			LayDots(image, *element.dots);
			continue;
		} else if (!element.keep) {
			paint(p, element);
			continue;
		}
		auto drawn = QImage(
			image.size(),
			QImage::Format_ARGB32_Premultiplied);
		drawn.fill(Qt::transparent);
		auto q = QPainter(&drawn);
		SetUp(q, target);
		paint(q, element);
		q.end();
		if (auto own = OwnDots(drawn)) {
			element.keep->dots = std::move(own->first);
			element.keep->at = own->second;
			element.keep->runs = OpaqueRuns(element.keep->dots);
			LayDots(image, *element.keep);
		} else {
			element.keep->drawn = true;
			paint(p, element);
		}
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
		options.now ? *options.now : crl::wall_now(),
		options.pictures,
		(options.recordScale > 0.) ? options.recordScale : 1.,
		options.rfid);
	return result;
}

QImage LabelRenderer::preview(
		const LabelDocument &document,
		int row,
		QSize size,
		std::optional<int> serialIndex,
		std::shared_ptr<const LabelPictures> pictures) {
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
	Draw(
		result,
		document,
		row,
		scale,
		inner,
		false,
		serialIndex,
		nullptr,
		crl::wall_now(),
		pictures);
	return result;
}

double LabelRenderer::adaptiveLength(
		const LabelDocument &document,
		int row,
		int dpi,
		std::optional<int> serialIndex,
		bool down) {
	// Millimetres a continuous label keeps with and without content.
	constexpr auto kEmptyLength = 40.;
	constexpr auto kLength = 20.;
	const auto &label = document.label;
	const auto scale = float(std::max(dpi, 1) / Core::kDotsPerInch);
	const auto k = Core::DotsPerMillimetre(double(scale) * Core::kDotsPerInch);
	const auto w = (double(label.width) - label.editLeft - label.editRight)
		* k;
	const auto h = (double(label.height) - label.editTop - label.editBottom)
		* k;
	const auto turned = (document.pageDirect != 0);
	const auto source = turned ? QRectF(0., 0., h, w) : QRectF(0., 0., w, h);
	const auto inputs = Inputs(document, crl::wall_now(), double(dpi));
	const auto scope = Item::RenderScope(inputs);
	const auto elements = Read(
		document,
		row,
		double(scale),
		true,
		!document.adaptiveLength
			|| (document.label.labelType != kContinuousLabel),
		source,
		serialIndex,
		nullptr,
		nullptr,
		nullptr);
	// The far edge of the elements that cross the label, as the canvas
	// measures its items' painted boxes.
	auto far = 0.;
	for (const auto &element : elements) {
		auto box = QRectF();
		if (element.item) {
			box = element.item->mapRectToScene(element.item->paintRect());
		} else {
			const auto &table = *element.table;
			const auto widths = table.columnWidths();
			const auto heights = table.rowHeights();
			box = QRectF(
				table.frame.rect.topLeft(),
				QSizeF(
					std::accumulate(widths.begin(), widths.end(), 0),
					std::accumulate(heights.begin(), heights.end(), 0)));
		}
		if (down) {
			const auto left = std::max(box.left(), source.left());
			const auto right = std::min(box.right(), source.right());
			if (right - left > 0.) {
				far = std::max(far, box.bottom());
			}
		} else {
			const auto top = std::max(box.top(), source.top());
			const auto bottom = std::min(box.bottom(), source.bottom());
			if (bottom - top > 0.) {
				far = std::max(far, box.right());
			}
		}
	}
	const auto margins = down
		? (double(label.editTop) + label.editBottom)
		: (double(label.editLeft) + label.editRight);
	const auto minimum = elements.empty() ? kEmptyLength : kLength;
	return std::ceil(std::max(far / k + margins, minimum));
}

namespace {

// Reads the element of `record` as the pages read it at the canvas' own
// scale and hands it to `use` while its fonts are looked up; false for a
// record that makes no element here.
bool WithElement(
		const LabelDocument &document,
		const json11::Json::object &object,
		const LabelPictures *pictures,
		const std::function<void(Item::Base&)> &use,
		bool editing = false) {
	const auto kind = WholeNumber(Item::ElementValue(object, "type"), -1);
	const auto bound = Item::ElementValue(object, "isMatchExcel").bool_value();
	const auto serial = !Item::ElementValue(
		object,
		"serialNoType").string_value().empty();
	// A document not looked up has the fonts of this record looked up
	// alone: measuring each of its elements must not look up them all.
	auto lone = std::optional<LabelDocument>();
	if (!document.fonts && base::OnMainThread()) {
		lone.emplace();
		lone->layers = { json11::Json(object) };
		lone->resolveForDrawing();
	}
	const auto inputs = Inputs(
		lone ? *lone : document,
		crl::wall_now(),
		std::nullopt);
	const auto scope = Item::RenderScope(inputs);
	auto item = std::unique_ptr<Item::Base>();
	switch (kind) {
	case Core::GraphicsType::BarCode:
		item = Item::BarCode::fromJson(object, 1., bound, serial);
		break;
	case Core::GraphicsType::QrCode:
		item = Item::QrCode::fromJson(object, 1., bound, serial);
		break;
	case Core::GraphicsType::Line:
		item = Item::Line::fromJson(object, 1., false);
		break;
	case Core::GraphicsType::Shape:
		item = Item::Shape::fromJson(object, 1.);
		break;
	case Core::GraphicsType::Picture:
	case Core::GraphicsType::Sticker:
		if (const auto shown = pictures ? pictures->find(object) : nullptr) {
			item = Item::Image::fromShown(object, 1., *shown);
		}
		break;
	default:
		if (TextKind(kind)) {
			item = ReadText(object, kind, 1., false, bound, serial, editing);
		}
		break;
	}
	if (!item) {
		return false;
	}
	use(*item);
	return true;
}

} // namespace

std::optional<ColumnElement> LabelRenderer::measure(
		const LabelDocument &document,
		const json11::Json &record,
		const LabelPictures *pictures) {
	if (!record.is_object()) {
		return std::nullopt;
	}
	const auto &object = record.object_items();
	const auto kind = WholeNumber(Item::ElementValue(object, "type"), -1);
	if (kind == Core::GraphicsType::Table) {
		const auto table = Item::TableDoc::fromJson(object, 1.);
		if (!table) {
			return std::nullopt;
		}
		const auto widths = table->columnWidths();
		const auto heights = table->rowHeights();
		const auto size = QSizeF(
			std::accumulate(widths.begin(), widths.end(), 0),
			std::accumulate(heights.begin(), heights.end(), 0));
		const auto at = table->frame.rect.topLeft();
		return ColumnElement{ at, QRectF(at, size), size };
	}
	auto result = std::optional<ColumnElement>();
	WithElement(document, object, pictures, [&](Item::Base &item) {
		result = ColumnElement{
			item.pos(),
			item.sceneBoundingRect(),
			item.boundingRect().size(),
		};
	});
	return result;
}

std::optional<json11::Json::object> LabelRenderer::edited(
		const LabelDocument &document,
		const json11::Json &record,
		const std::function<void(Item::Base&)> &change,
		bool editing) {
	if (!record.is_object()) {
		return std::nullopt;
	}
	auto result = std::optional<json11::Json::object>();
	WithElement(document, record.object_items(), nullptr, [&](
			Item::Base &item) {
		change(item);
		result = LabelDocument::StoredRecord(item.writtenObject());
	}, editing);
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
