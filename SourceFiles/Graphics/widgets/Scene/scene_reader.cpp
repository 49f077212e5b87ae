#include "Graphics/widgets/Scene/scene.h"

#include "Data/data_excel_document.h"
#include "Data/data_excel_selected.h"
#include "Data/data_font.h"
#include "Graphics/items/item_address.h"
#include "Graphics/items/item_bar_code.h"
#include "Graphics/items/item_base.h"
#include "Graphics/items/item_excel.h"
#include "Graphics/items/item_image.h"
#include "Graphics/items/item_line.h"
#include "Graphics/items/item_qr_code.h"
#include "Graphics/items/item_rfid.h"
#include "Graphics/items/item_serial_number.h"
#include "Graphics/items/item_shape.h"
#include "Graphics/items/item_table.h"
#include "Graphics/items/item_text.h"
#include "Graphics/items/item_time.h"
#include "base/debug_log.h"
#include "ui/text/text_util.h"
#include "core/graphics_type.h"

#include <QtCore/QFileInfo>
#include <QtCore/QPointer>

#include <cmath>
#include <limits>

namespace Graphics {

namespace {

using Json = json11::Json;
using Object = Json::object;

constexpr auto kMaxSkippedLogLines = 100;

[[nodiscard]] const Json &Value(const Object &object, const char *key) {
	static const auto null = Json();
	const auto i = object.find(key);
	return (i != object.end()) ? i->second : null;
}

// A font id is stored as a number or as a numeric text.
[[nodiscard]] int FontId(const Json &value) {
	if (value.is_string()) {
		return QString::fromStdString(value.string_value()).toInt();
	}
	return WholeNumber(value, 0);
}

// Sets "fontName" of `object` to `to` where it is exactly `from`.
[[nodiscard]] bool RenameIn(
		Object &object,
		const std::string &from,
		const std::string &to) {
	const auto i = object.find("fontName");
	if (i == object.end() || i->second.string_value() != from) {
		return false;
	}
	i->second = to;
	return true;
}

// The objects of `list` (table cells), and with `covered` the cells
// their merged blocks cover.
bool RenameInObjects(
		Json &list,
		const std::string &from,
		const std::string &to,
		bool covered) {
	if (!list.is_array()) {
		return false;
	}
	auto entries = list.array_items();
	auto changed = false;
	for (auto &entry : entries) {
		if (!entry.is_object()) {
			continue;
		}
		auto fields = entry.object_items();
		auto entryChanged = RenameIn(fields, from, to);
		const auto merged = fields.find("formItemMerge");
		if (covered && merged != fields.end()) {
			entryChanged |= RenameInObjects(merged->second, from, to, false);
		}
		if (entryChanged) {
			entry = std::move(fields);
			changed = true;
		}
	}
	if (changed) {
		list = std::move(entries);
	}
	return changed;
}

// Why newItem made no element of a layer entry; empty for a stored mirror
// twin, which is made anew from the element it mirrors.
[[nodiscard]] QString SkipReason(const Object &object) {
	const auto &type = Value(object, "type");
	if (!type.is_number()) {
		return "it has no element kind";
	} else if (Value(object, "isMirrorSelected").bool_value()) {
		return QString();
	}
	if (Core::IsStoredGraphicsType(WholeNumber(type, -1))) {
		return "its element reader refused it";
	}
	return QString("element kind %1 is unknown").arg(type.number_value());
}

template <typename Kind, typename ...Args>
[[nodiscard]] Kind *Read(Args &&...args) {
	return Kind::fromJson(std::forward<Args>(args)...).release();
}

} // namespace

void RenameDownloadedFont(json11::Json::object &object) {
	const auto attribution = object.find("textAttribution");
	if (attribution == object.end() || !attribution->second.is_object()) {
		return;
	}
	auto fields = attribution->second.object_items();
	const auto id = FontId(Value(fields, "fontId"));
	if (id <= 0) {
		return;
	}
	const auto from = Value(fields, "fontName").string_value();
	if (from.empty()) {
		return;
	}
	const auto to = Data::Font::remoteFontFromDatabase(id).fontDatabaseName;
	if (to.empty() || to == from) {
		return;
	}
	if (RenameIn(fields, from, to)) {
		attribution->second = std::move(fields);
	}
	const auto cells = object.find("formAttribution");
	if (cells != object.end()) {
		RenameInObjects(cells->second, from, to, true);
	}
}

void Scene::parseLayers(
		const json11::Json &document,
		float scale,
		int row,
		bool preview,
		bool print) {
	parseLayers(
		LabelDocument::ReadLenient(document),
		scale,
		row,
		preview,
		print);
}

void Scene::parseLayers(
		const LabelDocument &document,
		float scale,
		int row,
		bool preview,
		bool print) {
	parseExcel(document);
	const auto editing = !preview && !print;
	if (editing) {
		// Kept for the root's other keys: the layers are written from the
		// items and the kept entries, and holding the records read would
		// keep a label of 50,000 elements in memory twice.
		_storedDocument = document.stored;
		if (_storedDocument.object_items().count("layers")) {
			auto root = _storedDocument.object_items();
			root.erase("layers");
			_storedDocument = std::move(root);
		}
		_keptEntries.clear();
	}
	const auto &entries = document.layers;
	if (entries.empty()) {
		return;
	}
	ensureSelectionBound();

	// An element constructor that spins an event loop may see the scene
	// go; nothing may touch it after that.
	const auto guard = QPointer<Scene>(this);
	// Rendering scenes read the same document again and again; an entry
	// left out is told when the label is opened. A hostile document of
	// countless bad entries does not flood the log.
	auto logged = 0;
	auto unlogged = 0;
	auto read = 0;
	const auto skipped = [&](int index, const QString &reason) {
		if (preview || print || reason.isEmpty()) {
			return;
		}
		// What this version cannot show is written back as it was read.
		_keptEntries.emplace_back(index, entries[index]);
		if (logged == kMaxSkippedLogLines) {
			++unlogged;
			return;
		}
		++logged;
		LOG(("Scene Error: layer entry %1 skipped, %2."
			).arg(index
			).arg(reason));
	};
	// Texts of one font ask the font registry once, and lines of one font
	// and content are wrapped and measured once.
	const auto fontRows = Data::Font::RowsScope();
	const auto splits = Util::TextSplitCache::Sharing();
	const auto measures = Util::TextMeasureCache::Sharing();
	for (auto index = 0; index != int(entries.size()); ++index) {
		const auto &entry = entries[index];
		if (!entry.is_object()) {
			skipped(index, "it is no object");
			continue;
		}
		auto object = entry.object_items();
		RenameDownloadedFont(object);
		const auto item = newItem(object, scale, row, preview, print, false);
		if (!item) {
			skipped(index, SkipReason(object));
			continue;
		} else if (!guard) {
			delete item;
			return;
		}
		item->setSelected(false);
		if (editing) {
			item->setStoredObject(entry.object_items());
		}
		++read;
		addItem(item);
		if (const auto excel = dynamic_cast<Item::Excel*>(item)) {
			excel->moveAlign();
		}
		if (row == 0) {
			clearSaved(item);
			wireEditingReactions(item);
		}
	}

	if (unlogged > 0) {
		LOG(("Scene Error: %1 more layer entries skipped.").arg(unlogged));
	}
	// A summary: the document itself may be megabytes of pictures.
	DEBUG_LOG(("Scene::parseLayers: %1 of %2 entries read, row %3%4."
		).arg(read
		).arg(entries.size()
		).arg(row
		).arg(print ? ", for print" : preview ? ", for preview" : ""));

	// Stored twins are never read: each is made anew from its source.
	for (const auto entry : itemList(false)) {
		const auto item = static_cast<Item::Base*>(entry);
		if (item->getIsMirrorSelected() || item->mirrorId().isEmpty()) {
			continue;
		}
		const auto locked = item->isLocked();
		item->setLocked(false);
		item->setMirrorId(QString());
		item->setMirrorPartner(nullptr);
		addMirrorItem(item);
		if (locked) {
			item->setLocked(true);
		}
	}
	clearSelection();
	if (editing) {
		for (const auto entry : itemList(false)) {
			static_cast<Item::Base*>(entry)->rememberRead();
		}
	}
}

Item::Base *Scene::newItem(
		const json11::Json::object &object,
		float scale,
		int row,
		bool preview,
		bool print,
		bool twin) {
	const auto &type = Value(object, "type");
	if (object.empty() || !type.is_number()) {
		return nullptr;
	} else if (Value(object, "isMirrorSelected").bool_value()) {
		return nullptr;
	}
	const auto bound = Value(object, "isMatchExcel").bool_value();
	const auto &serialType = Value(object, "serialNoType");
	const auto serial = !serialType.is_null()
		&& !serialType.string_value().empty();
	switch (WholeNumber(type, -1)) {
	case Core::GraphicsType::Picture:
	case Core::GraphicsType::Sticker: return Read<Item::Image>(object, scale);
	case Core::GraphicsType::DateTime:
		return Read<Item::Time>(object, scale, preview, print);
	case Core::GraphicsType::Text: {
		if (bound) {
			return newExcelItemByJson(object, scale, row, twin, preview, print);
		}
		const auto text = Read<Item::Text>(
			object,
			scale,
			false,
			serial,
			twin,
			preview,
			print);
		// Printed labels and print previews never show placeholders.
		const auto rendering = print || (preview && !_keepPlaceholderTexts);
		if (text && rendering && !text->isEdited()) {
			delete text;
			return nullptr;
		}
		return text;
	}
	case Core::GraphicsType::QrCode: return bound
		? newExcelItemByJson(object, scale, row, twin, false, false)
		: Read<Item::QrCode>(object, scale, false, serial, twin);
	case Core::GraphicsType::BarCode: return bound
		? newExcelItemByJson(object, scale, row, twin, false, false)
		: Read<Item::BarCode>(object, scale, false, serial, twin);
	case Core::GraphicsType::Line:
		return Read<Item::Line>(object, scale, print);
	case Core::GraphicsType::Shape: return Read<Item::Shape>(object, scale);
	case Core::GraphicsType::Address: return Read<Item::Address>(object, scale);
	case Core::GraphicsType::SerialNumber:
		return Read<Item::SerialNumber>(object, scale, preview, print);
	case Core::GraphicsType::Rfid: return bound
		? newExcelItemByJson(object, scale, row, false, false, false)
		: new Item::Rfid(object, scale, false, serial);
	case Core::GraphicsType::Table: return Read<Item::Table>(object, scale);
	}
	return nullptr;
}

Item::Excel *Scene::newExcelItemByJson(
		const json11::Json::object &object,
		float scale,
		int row,
		bool twin,
		bool preview,
		bool print) {
	if (object.empty()) {
		return nullptr;
	}
	const auto present = _excelDocument
		&& _excelSelected
		&& QFileInfo::exists(_excelDocument->path);
	const auto kind = WholeNumber(Value(object, "type"), 9999);
	const auto column = WholeNumber(Value(object, "excelTextColumn"), -1);
	if (row < 1) {
		row = _excelRowIndex + 1;
	}
	if (kind != Core::GraphicsType::Text
		&& kind != Core::GraphicsType::QrCode
		&& kind != Core::GraphicsType::BarCode
		&& kind != Core::GraphicsType::Rfid) {
		return nullptr;
	}
	const auto source = present ? reloadText(object, row) : object;
	auto result = static_cast<Item::Excel*>(nullptr);
	switch (kind) {
	case Core::GraphicsType::Text: result = Read<Item::Text>(
		source,
		scale,
		true,
		false,
		twin,
		preview,
		print); break;
	case Core::GraphicsType::QrCode:
		result = Read<Item::QrCode>(source, scale, true, false, twin);
		break;
	case Core::GraphicsType::BarCode:
		result = Read<Item::BarCode>(source, scale, true, false, twin);
		break;
	case Core::GraphicsType::Rfid:
		result = new Item::Rfid(source, scale, true, false); break;
	}
	if (!result) {
		return nullptr;
	}
	result->setExcelColumn(column);
	if (preview || print) {
		result->setSelected(false);
	} else {
		wireBindingEdit(result);
	}
	if (!twin) {
		addExcelTextItem(result);
	}
	return result;
}

json11::Json::object Scene::reloadText(
		json11::Json::object object,
		int row) const {
	auto text = Value(object, "data").string_value();
	if (_excelDocument && _excelSelected && _excelDocument->sheetCount > 0) {
		const auto column = WholeNumber(Value(object, "excelTextColumn"), -1);
		const auto &selected = *_excelSelected;
		const auto rows = int(selected.selectedRows.size());
		if (selected.selectedSheet >= 0
			&& selected.selectedSheet < _excelDocument->sheetCount
			&& !selected.selectedColumns.empty()
			&& row >= 1
			&& row <= rows) {
			const auto kind = WholeNumber(Value(object, "type"), 9999);
			if (const auto cell = safeExcelDisplayText(
					_excelDocument,
					_excelSelected,
					row - 1,
					column,
					Core::GraphicsType(kind))) {
				text = cell->toStdString();
			}
		}
	}
	// The stored lines are those of the stored text: a text read with
	// another row's cell lays out its own, or it would paint the old one.
	if (text != Value(object, "data").string_value()) {
		object.erase("stringList");
	}
	object["data"] = std::move(text);
	return object;
}

} // namespace Graphics
