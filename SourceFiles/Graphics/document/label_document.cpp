#include "Graphics/document/label_document.h"

#include "Data/data_excel_document.h"
#include "Data/data_excel_selected.h"
#include "Data/data_font.h"
#include "Database/global.h"
#include "Graphics/items/item_bar_code.h"
#include "Graphics/items/item_document.h"
#include "Graphics/items/item_document_kinds.h"
#include "Graphics/items/item_editor_context.h"
#include "Util/json_util.h"
#include "ui/text/text_util.h"
#include "base/debug_log.h"
#include "core/document_size.h"
#include "core/dots_per_millimetre.h"
#include "core/graphics_type.h"

#include <QtCore/QDataStream>
#include <QtCore/QIODevice>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace Graphics {

int WholeNumber(const json11::Json &value, int fallback) {
	if (!value.is_number()) {
		return fallback;
	}
	const auto number = value.number_value();
	if (!std::isfinite(number)
		|| number < double(std::numeric_limits<int>::min())
		|| number > double(std::numeric_limits<int>::max())) {
		return fallback;
	}
	return int(number);
}

namespace {

using Json = json11::Json;
using KindMap = QMap<Core::GraphicsType, int>;

constexpr auto kDocumentVersion = 1000;
constexpr auto kBarCodeType = int(Core::GraphicsType::BarCode);

// No stock is larger; a bigger size is a broken document.
constexpr auto kMaxLengthMm = LabelDocument::kMaxLengthMm;

// No sheet has more columns: a hostile column index must not grow the
// per-column kinds that far.
constexpr auto kMaxSheetColumns = 16384;

// Sizes and margins feed the scene rectangle and every rendered image, so
// what is no finite, non-negative length reads as 0.
[[nodiscard]] double Length(double value) {
	return (std::isfinite(value) && value > 0.) ? value : 0.;
}

// A margin wider than any stock is as broken as such a size: it would
// overflow the pixel sizes rendering computes from it.
[[nodiscard]] double Margin(double value) {
	return std::min(Length(value), kMaxLengthMm);
}

[[nodiscard]] QString Text(const Json &value) {
	return QString::fromStdString(value.string_value());
}

[[nodiscard]] double ReadLength(
		const Json &value,
		bool continuous,
		bool integerText) {
	if (value.is_number()) {
		return continuous
			? double(value.int_value())
			: value.number_value();
	} else if (value.is_string()) {
		const auto text = value.string_value().c_str();
		return (continuous || integerText)
			? double(std::atoi(text))
			: std::atof(text);
	}
	return 0.;
}

[[nodiscard]] int ReadMachineType(const Json &value) {
	if (!value.is_string()) {
		return 0;
	}
	auto ok = false;
	const auto result = Text(value).trimmed().toInt(&ok);
	return ok ? result : 0;
}

// The entries of `list` that are whole numbers within int, in order.
[[nodiscard]] std::vector<int> Numbers(const Json &list) {
	constexpr auto kNone = std::numeric_limits<int>::min();
	auto result = std::vector<int>();
	for (const auto &entry : list.array_items()) {
		if (const auto value = WholeNumber(entry, kNone); value != kNone) {
			result.push_back(value);
		}
	}
	return result;
}

// A "#" key ends the object: the placeholder {"#":"#"} is an empty map.
[[nodiscard]] KindMap ReadKindMap(const Json::object &object) {
	auto result = KindMap();
	for (const auto &[key, value] : object) {
		if (key == "#") {
			break;
		}
		const auto kind = QString::fromStdString(key).toInt();
		result.insert(Core::GraphicsType(kind), WholeNumber(value, 0));
	}
	return result;
}

// The stored per-column kinds; a text that is no JSON array leaves them.
void ReadColumnKinds(const Json &stored, Data::DataExcelSelected &selected) {
	if (!stored.is_string()) {
		return;
	}
	auto error = std::string();
	const auto parsed = Json::parse(stored.string_value(), error);
	if (!parsed.is_array()) {
		return;
	}
	selected.sheetColTypes.clear();
	for (const auto &column : parsed.array_items()) {
		if (!column.is_array()) {
			continue;
		}
		auto kinds = Data::DataExcelSelected::ColumnTypes();
		for (const auto &entry : column.array_items()) {
			if (entry.is_object()) {
				kinds.push_back(ReadKindMap(entry.object_items()));
			}
		}
		selected.sheetColTypes.push_back(kinds);
	}
}

// Older documents keep no per-column kinds: the bound elements tell them.
// Twins mirror an element that already counts.
void DeriveColumnKinds(
		const std::vector<Json> &layers,
		Data::DataExcelSelected &selected) {
	auto columns = std::vector<int>();
	auto &list = selected.sheetColTypes;
	for (const auto &entry : layers) {
		if (!entry.is_object()) {
			continue;
		}
		const auto &object = entry.object_items();
		if (!Item::ElementValue(object, "isMatchExcel").bool_value()
			|| !Item::HasElementKey(object, "excelTextColumn")
			|| Item::ElementValue(object, "isMirrorSelected").bool_value()) {
			continue;
		}
		const auto column = WholeNumber(
			Item::ElementValue(object, "excelTextColumn"),
			-1);
		if (column < 0 || column >= kMaxSheetColumns) {
			continue;
		} else if (std::find(columns.begin(), columns.end(), column)
			== columns.end()) {
			columns.push_back(column);
		}
		const auto kind = WholeNumber(Item::ElementValue(object, "type"), 9999);
		const auto coded = (kind == Core::GraphicsType::QrCode)
			|| (kind == Core::GraphicsType::BarCode)
			|| (kind == Core::GraphicsType::Rfid);
		const auto format = coded
			? WholeNumber(Item::ElementValue(object, "codes"), 0)
			: 0;
		const auto map = KindMap{ { Core::GraphicsType(kind), format } };
		if (column < list.size()) {
			auto kinds = list[column];
			kinds.push_back(map);
			selected.updateColSelectedType(column, kinds);
		} else {
			while (list.size() < column) {
				list.push_back(Data::DataExcelSelected::ColumnTypes());
			}
			list.push_back(Data::DataExcelSelected::ColumnTypes{ map });
		}
	}
	for (const auto column : columns) {
		selected.setColSelected(column);
	}
}

// The binding a document keeps: a stored "excelPath" text, even an empty
// one, makes a selection of the sheet, rows and columns stored with it.
void ReadBinding(const Json &document, LabelDocument &result) {
	const auto &stored = document["excelPath"];
	if (!stored.is_string()) {
		return;
	}
	result.workbookPath = Text(stored);
	const auto selected = std::make_shared<Data::DataExcelSelected>();
	selected->firstRowAsHeader = document["excelFirstRowAsHeader"].bool_value();
	selected->verticalArrangement
		= document["excelVerticalArrangement"].bool_value() ? 1 : 0;
	selected->selectedSheet = WholeNumber(document["excelSelectedSheet"], 0);
	for (const auto row : Numbers(document["excelSelectedRows"])) {
		selected->selectedRows.insert(row);
	}
	for (const auto column : Numbers(document["excelSelectedColumns"])) {
		selected->setColSelected(column);
	}
	for (const auto column : Numbers(document["excelVisibledColumns"])) {
		selected->visibleColumns.insert(column);
	}
	ReadColumnKinds(document["excelSelectedSheetColTypes"], *selected);
	if (selected->selectedColumns.empty() || selected->sheetColTypes.isEmpty()) {
		DeriveColumnKinds(result.layers, *selected);
	}
	const auto &index = document["excelSelectedRowIndex"];
	if (index.is_number()) {
		const auto row = WholeNumber(index, 0);
		result.rowIndex = (row < 2) ? 0 : (row - 1);
	}
	result.selected = selected;
	for (const auto &entry : result.layers) {
		if (entry["isMatchExcel"].bool_value()) {
			result.boundElements = true;
			break;
		}
	}
}

// The stock header; false for a size beyond any real stock.
[[nodiscard]] bool ReadHeader(const Json &document, LabelDocument &result) {
	const auto &size = document["size"];
	auto &label = result.label;
	result.direction = (document["direct"].int_value() != 0)
		? Direction::Turned
		: Direction::Normal;
	result.pageDirect = (document["pageDirect"].int_value() != 0) ? 1 : 0;
	label.labelId = Text(size["labelId"]);
	if (label.labelId.isEmpty()) {
		label.labelId = QString::number(size["labelId"].int_value());
	}
	label.isCustom = size["isCustom"].bool_value();
	label.labelName = Text(size["labelName"]);
	label.labelSize = Text(size["labelSize"]);
	label.editTop = Margin(size["editTop"].number_value());
	label.editBottom = Margin(size["editBottom"].number_value());
	label.editLeft = Margin(size["editLeft"].number_value());
	label.editRight = Margin(size["editRight"].number_value());
	label.direction = size["direction"].int_value();
	if (document["isLockLabel"].is_number()) {
		label.isLockLabel = document["isLockLabel"].int_value();
	}
	if (document["editorType"].is_number()) {
		label.labelType = document["editorType"].int_value();
	}
	const auto continuous = (label.labelType == 1);
	const auto &sizes = continuous ? document : size;
	const auto read = std::array{
		ReadLength(sizes["width"], continuous, true),
		ReadLength(sizes["height"], continuous, false),
	};
	// Checked before narrowing to float, which makes huge values infinite;
	// a size that is no number ("nan", an overflowing exponent) is as
	// broken as one beyond any stock.
	for (const auto value : read) {
		if (!std::isfinite(value) || value > kMaxLengthMm) {
			LOG(("Document: refused a label of %1 x %2 mm."
				).arg(read[0]).arg(read[1]));
			return false;
		}
	}
	label.width = float(Length(read[0]));
	label.height = float(Length(read[1]));
	label.machineType = ReadMachineType(size["machineType"]);
	result.adaptiveLength = continuous && (label.isLockLabel != 1);
	return true;
}

void ReadLayers(const Json &document, LabelDocument &result) {
	const auto &layers = document.is_array() ? document : document["layers"];
	if (!layers.is_array()) {
		return;
	}
	result.layers = layers.array_items();
	if (document.is_object()) {
		ReadBinding(document, result);
	}
}

// The document numbers symbologies: code128 is 0, code39 1, code93 2, the
// rest keep their own values.
[[nodiscard]] int DocumentBarCodeNumber(Item::BarCodeType type) {
	switch (type) {
	case Item::BarCodeType::Code128: return 0;
	case Item::BarCodeType::Code39: return 1;
	case Item::BarCodeType::Code93: return 2;
	default: return int(type);
	}
}

[[nodiscard]] Json IntArray(const std::set<int> &values) {
	auto result = Json::array();
	result.reserve(values.size());
	for (const auto value : values) {
		result.push_back(value);
	}
	return result;
}

[[nodiscard]] Json IntArray(const std::vector<int> &values) {
	return Json::array(values.begin(), values.end());
}

[[nodiscard]] std::string ColumnTypesText(
		const QList<Data::DataExcelSelected::ColumnTypes> &sheets) {
	auto result = QJsonArray();
	for (const auto &columns : sheets) {
		auto sheet = QJsonArray();
		for (const auto &kinds : columns) {
			auto column = QJsonObject();
			for (auto i = kinds.begin(); i != kinds.end(); ++i) {
				column.insert(
					QString::number(int(i.key())),
					QString::number(i.value()));
			}
			sheet.push_back(column);
		}
		if (sheet.isEmpty()) {
			sheet.push_back(QJsonObject{ { "#", "#" } });
		}
		result.push_back(sheet);
	}
	return QJsonDocument(result).toJson(QJsonDocument::Indented).toStdString();
}

[[nodiscard]] bool IsWorkbookKey(const std::string &key) {
	return key.rfind("excel", 0) == 0;
}

// Keys of the stored root and its "size" that this version does not write
// stay as they were read. The binding of a workbook that is not on this
// computer stays until one is bound here.
[[nodiscard]] Json::object WithStoredKeys(
		Json::object written,
		const Json &stored,
		bool bound) {
	if (!stored.is_object()) {
		return written;
	}
	for (const auto &[key, value] : stored.object_items()) {
		if (bound && IsWorkbookKey(key)) {
			continue;
		}
		written.emplace(key, value);
	}
	const auto &storedSize = stored["size"];
	auto &size = written["size"];
	if (storedSize.is_object() && size.is_object()) {
		auto fields = size.object_items();
		for (const auto &[key, value] : storedSize.object_items()) {
			fields.emplace(key, value);
		}
		// An empty stock id reads as "0".
		const auto &id = storedSize["labelId"];
		if (id.is_string()
			&& id.string_value().empty()
			&& fields["labelId"].string_value() == "0") {
			fields["labelId"] = id;
		}
		size = std::move(fields);
	}
	return written;
}

} // namespace

std::optional<LabelDocument> LabelDocument::Parse(
		const QString &text,
		Failure *failure) {
	if (failure) {
		*failure = Failure::NotDocument;
	}
	if (text.isEmpty()) {
		return std::nullopt;
	}
	auto error = std::string();
	const auto document = Json::parse(text.toStdString(), error);
	if (!error.empty()) {
		return std::nullopt;
	}
	return Read(document, failure);
}

std::optional<LabelDocument> LabelDocument::Read(
		const Json &root,
		Failure *failure) {
	if (failure) {
		*failure = Failure::NotDocument;
	}
	if (!root.is_object() || !root.object_items().count("size")) {
		return std::nullopt;
	}
	auto result = LabelDocument();
	if (!ReadHeader(root, result)) {
		if (failure) {
			*failure = Failure::SizeOutOfRange;
		}
		return std::nullopt;
	}
	if (failure) {
		*failure = Failure::None;
	}
	ReadLayers(root, result);
	result.stored = root;
	return result;
}

LabelDocument LabelDocument::ReadLenient(const Json &document) {
	auto result = LabelDocument();
	if (document.is_object() && document.object_items().count("size")) {
		if (!ReadHeader(document, result)) {
			result.label = Core::Label();
		}
	}
	ReadLayers(document, result);
	if (document.is_object()) {
		result.stored = document;
	}
	return result;
}

Json::object LabelDocument::StoredRecord(Json::object written) {
	const auto &type = Item::ElementValue(written, "type");
	const auto &codes = Item::ElementValue(written, "codes");
	if (WholeNumber(type, -1) == kBarCodeType && codes.is_string()) {
		written["codes"] = DocumentBarCodeNumber(
			Item::barCodeTypeFromStr(codes.string_value()));
	}
	return written;
}

bool LabelDocument::bound() const {
	return workbook && selected && boundElements;
}

Json LabelDocument::write(const WriteOptions &options) const {
	const auto labelId = (options.cloud && label.isCustom)
		? std::string("0")
		: label.labelId.toStdString();
	auto size = Core::DocumentSizeObject(label, labelId, options.language);
	size.emplace("previewUrl", label.previewUrl.toStdString());
	const auto continuous = (label.labelType == 1);
	auto root = Json::object{
		{ "editorType", label.labelType },
		{ "direct", (direction == Direction::Turned) ? 1 : 0 },
		{ "size", size },
		{ "lang", options.language },
		{ "version", kDocumentVersion },
		{ "layers", Json::array(layers) },
		{ "width", label.width },
		{ "height", label.height },
		{ "isLockLabel", (continuous && !adaptiveLength) ? 1 : 0 },
		{ "pageDirect", pageDirect },
	};
	if (bound()) {
		root["excelPath"] = (options.workbookPath.isEmpty()
			? workbookPath
			: options.workbookPath).toStdString();
		root["excelFirstRowAsHeader"] = selected->firstRowAsHeader;
		root["excelVerticalArrangement"]
			= (selected->verticalArrangement != 0);
		root["excelSelectedSheet"] = selected->selectedSheet;
		root["excelSelectedRows"] = IntArray(selected->selectedRows);
		root["excelSelectedColumns"] = IntArray(selected->selectedColumns);
		root["excelVisibledColumns"] = IntArray(selected->visibleColumns);
		root["excelSelectedSheetColTypes"] = ColumnTypesText(
			selected->sheetColTypes);
		root["excelSelectedRowIndex"] = rowIndex.value_or(0) + 1;
	}
	return WithStoredKeys(std::move(root), stored, (workbook != nullptr));
}

std::vector<json11::Json::object> ReadClipboardRecords(
		const QByteArray &payload) {
	auto result = std::vector<json11::Json::object>();
	auto stream = QDataStream(payload);
	while (!stream.atEnd()) {
		// The length comes from another program: check it against what is
		// left before anything is read or allocated.
		auto length = quint32();
		stream >> length;
		if (stream.status() != QDataStream::Ok) {
			break;
		}
		const auto left = payload.size() - int(stream.device()->pos());
		if (length == 0xFFFFFFFFu || qint64(length) > left) {
			break;
		}
		auto bytes = QByteArray(int(length), Qt::Uninitialized);
		if (length > 0
			&& stream.readRawData(bytes.data(), int(length)) != int(length)) {
			break;
		}
		auto error = std::string();
		const auto parsed = Json::parse(bytes.toStdString(), error);
		if (!error.empty()) {
			DEBUG_LOG(("Error desc: %1").arg(QString::fromStdString(error)));
			continue;
		} else if (!parsed.is_object()) {
			continue;
		}
		result.push_back(parsed.object_items());
	}
	return result;
}

void WriteClipboardRecord(
		QDataStream &stream,
		const json11::Json::object &record) {
	stream << QByteArray::fromStdString(Json(record).dump());
}

std::optional<QString> safeExcelDisplayText(
		const std::shared_ptr<Data::DataExcelDocument> &document,
		const std::shared_ptr<Data::DataExcelSelected> &selected,
		int row,
		int column,
		Core::GraphicsType kind) {
	if (!document || !selected || document->sheetCount < 1) {
		return std::nullopt;
	}
	const auto index = selected->selectedSheet;
	if (index < 0 || index >= document->sheetCount) {
		return std::nullopt;
	}
	const auto &sheet = document->sheetData(index);
	if (column < 0
		|| column >= sheet.columnCount
		|| sheet.rows.empty()
		|| selected->selectedRows.empty()) {
		return std::nullopt;
	}
	const auto &rows = selected->selectedRows;
	const auto position = std::clamp(row, 0, int(rows.size()) - 1);
	const auto sheetRow = *std::next(rows.begin(), position);
	if (sheetRow < 0 || sheetRow >= int(sheet.rows.size())) {
		return std::nullopt;
	}
	const auto &cells = sheet.rows[sheetRow];
	if (int(cells.size()) < column + 1) {
		return std::nullopt;
	}
	const auto &cell = cells[column];
	if (kind == Core::GraphicsType::QrCode
		|| kind == Core::GraphicsType::BarCode
		|| kind == Core::GraphicsType::Rfid
		|| !selected->firstRowAsHeader) {
		return cell;
	}
	const auto &titles = sheet.rows.front();
	if (int(titles.size()) < column + 1) {
		return std::nullopt;
	}
	// A title and a cell may each be as long as a text may be.
	return Util::TextUtil::cutToLength(
		QString("%1:%2").arg(titles[column], cell));
}

void LabelDocument::resolveForDrawing() {
	auto families = std::make_shared<Item::FontFamilies>();
	// Texts of one font ask the font registry once.
	const auto rows = Data::Font::RowsScope();
	const auto fontId = [](const json11::Json &id) {
		return id.is_null() ? 0 : Util::JsonUtil::instance().jsonToInt(id);
	};
	const auto cell = [&](const json11::Json &object) {
		const auto name = QString::fromStdString(
			object["fontName"].string_value());
		const auto id = fontId(object["fontId"]);
		families->resolveCell(name, id, Item::LookupCellFamily(name, id));
	};
	for (const auto &entry : layers) {
		for (const auto &stored : entry["formAttribution"].array_items()) {
			cell(stored);
			for (const auto &covered : stored["formItemMerge"].array_items()) {
				cell(covered);
			}
		}
		const auto &attribution = entry["textAttribution"];
		if (!attribution.is_object()) {
			continue;
		}
		families->resolve(
			QString::fromStdString(attribution["fontName"].string_value()),
			fontId(attribution["fontId"]));
	}
	fonts = std::move(families);
	language = Global::hasSettings()
		? Global::settings().language()
		: Core::Settings::Language::English;
	printDpi = Item::EditorContext::Installed()
		? Item::EditorContext::Current().printDpi()
		: double(Core::kDotsPerInch);
}

} // namespace Graphics
