/*
 * Converts the element objects of a document to one plain struct per kind and back. Each
 * fromJson() checks its required keys first and returns nothing when one is missing; then it reads
 * through a Reader, which scales the lengths. toJson() writes the values as the struct holds them,
 * beside a "scale" of 1. Pictures need more: FetchPicture() saves the copy of a web address under
 * the path that resolvePicture() later reads, and resolvePicture() settles which file is shown.
 * Table cells are placed on a grid where no two may share a place.
 */
#include "Graphics/items/item_document_kinds.h"

#include "Data/data_font.h"
#include "Data/data_document.h"
#include "Data/data_image.h"
#include "Data/data_sticker.h"
#include "Graphics/items/item_editor_context.h"
#include "Graphics/items/item_font.h"
#include "Net/rest_client.h"
#include "Storage/file_download.h"
#include "Storage/storage.h"
#include "Util/json_util.h"
#include "base/base_file_utilities.h"
#include "base/debug_log.h"
#include "core/settings.h"
#include "ui/image/image_prepare.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRect>
#include <QtCore/QSaveFile>
#include <QtCore/QStandardPaths>
#include <QtCore/QUrl>
#include <QtSvg/QSvgRenderer>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace Graphics::Item {
namespace {

constexpr auto kDefaultFamily = BarCodeFont::kFamily;
constexpr auto kMaxPixelSize = 1000;
constexpr auto kMaxLetterSpacing = 500.;
constexpr auto kMaxLineSpacing = 100.;
// Taken from the sticker class, so the clamping in ImageDoc::fromJson() follows its limits.
constexpr auto kMinThickness = RightBar::Sticker::Sticker::kMinThickness;
constexpr auto kMaxThickness = RightBar::Sticker::Sticker::kMaxThickness;

using Json = json11::Json;

[[nodiscard]] std::string Utf8(const QString &text) {
	return text.toStdString();
}

[[nodiscard]] QString String(const Json &value) {
	return QString::fromStdString(value.string_value());
}

// Like the clamping of lengths, but with the caller's own limit. It runs before numbers are cast
// to int, since casting a double that does not fit is undefined.
[[nodiscard]] double Finite(double value, double limit) {
	return std::isfinite(value) ? std::clamp(value, -limit, limit) : 0.;
}

// A number by its integer value, a text as the C library reads a leading
// decimal number (without its overflow), anything else 0.
[[nodiscard]] int NumberOrText(const Json &value) {
	if (value.is_number()) {
		return value.int_value();
	} else if (!value.is_string()) {
		return 0;
	}
	const auto result = std::strtol(value.string_value().c_str(), nullptr, 10);
	// long may be wider than int: the text "3000000000" gives INT_MAX instead of wrapping. "12abc"
	// gives 12, and a text without leading digits gives 0.
	return int(std::clamp(result, long(INT_MIN), long(INT_MAX)));
}

// 1 to 3 are kept; a missing key or any other number, such as 4, becomes 0.
[[nodiscard]] int LabelAlign(const Json &value) {
	const auto align = value.int_value();
	return (align >= 1 && align <= 3) ? align : 0;
}

// A view of one element object that must not outlive it, as it holds only a reference. Reading a
// missing key does not fail but gives 0, false or an empty text, so the required keys have to be
// checked before.
struct Reader {
	const ElementObject &object;
	double scale = 1.;

	[[nodiscard]] const Json &operator()(const char *key) const {
		return ElementValue(object, key);
	}
	[[nodiscard]] bool has(const char *key) const {
		return HasElementKey(object, key);
	}
	[[nodiscard]] bool hasValue(const char *key) const {
		return HasElementValue(object, key);
	}
	[[nodiscard]] double length(const char *key) const {
		return ReadElementLength((*this)(key), scale);
	}
	// The position may be negative, but a negative width or height becomes 0.
	[[nodiscard]] QRectF rect() const {
		return QRectF(
			length("x"),
			length("y"),
			std::max(length("width"), 0.),
			std::max(length("height"), 0.));
	}
	// The fallback stands in for a missing or null value only. A value of another type, such as
	// the number 1, is present and reads as false.
	[[nodiscard]] bool boolOr(const char *key, bool fallback) const {
		return hasValue(key) ? (*this)(key).bool_value() : fallback;
	}
};

// The scale is made finite once here, so code that multiplies by it directly should take
// `read.scale` and not the raw argument.
[[nodiscard]] Reader Read(const ElementObject &object, double scale) {
	return Reader{ object, Finite(scale, kElementLengthLimit) };
}

// "rotationAngle", "locked" and "zIndex" as most kinds read them.
[[nodiscard]] ElementFrame ReadFrame(const Reader &read, int kind) {
	auto result = ElementFrame();
	result.rect = read.rect();
	// The angle is cut to whole degrees and keeps its sign: 450 gives 90, -90 stays -90. Lines
	// read theirs again with the fraction.
	result.rotation = read("rotationAngle").int_value() % 360;
	result.locked = read("locked").bool_value();
	result.z = ReadElementZValue(kind, read("zIndex"));
	result.mirrorSelected = read.boolOr("isMirrorSelected", false);
	result.mirrorId = String(read("mirrorId"));
	return result;
}

// Lengths are not divided by the scale they were read at: a width of 50 read at scale 2 is written
// as 100, beside "scale" 1.
void WriteGeometry(ElementObject &object, int type, const ElementFrame &frame) {
	object["type"] = type;
	object["x"] = frame.rect.x();
	object["y"] = frame.rect.y();
	object["width"] = frame.rect.width();
	object["height"] = frame.rect.height();
	object["rotationAngle"] = frame.rotation;
	object["locked"] = frame.locked;
	object["zIndex"] = frame.z;
	object["scale"] = 1;
}

// Adds the mirror keys to the geometry. RFID elements go through WriteGeometry() alone and so are
// written without them.
void WriteFrame(ElementObject &object, int type, const ElementFrame &frame) {
	WriteGeometry(object, type, frame);
	object["isMirrorSelected"] = frame.mirrorSelected;
	object["mirrorId"] = Utf8(frame.mirrorId);
}

// Only a non-empty text binds an element; a number under this key does not. WriteBinding()
// accordingly writes the type as text.
[[nodiscard]] bool IsSerialBound(const Reader &read) {
	return !read("serialNoType").string_value().empty();
}

// False when the object is bound to the serial counter and lacks one of
// its required keys.
[[nodiscard]] bool HasBindingKeys(const ElementObject &object) {
	// The serial keys are looked for only when the element is bound, so an unbound one logs
	// nothing about them.
	return !IsSerialBound(Read(object, 1.)) || HasRequiredKeys(object, {
		"serialNoStart",
		"serialNoIncrement",
		"serialNoLength" });
}

[[nodiscard]] ElementBinding ReadBinding(
		const Reader &read,
		bool labelAlign) {
	auto result = ElementBinding();
	result.matchExcel = read("isMatchExcel").bool_value();
	// Without the binding, or with a null column, the column keeps the default of ElementBinding
	// even if the document stores one.
	if (result.matchExcel && read.hasValue("excelTextColumn")) {
		result.excelColumn = read("excelTextColumn").int_value();
	}
	if (labelAlign) {
		result.horizontalAlign = LabelAlign(read("horizontalAlign"));
		result.verticalAlign = LabelAlign(read("verticalAlign"));
	}
	if (IsSerialBound(read)) {
		result.serial = ReadElementSerial(read.object);
	}
	return result;
}

void WriteBinding(
		ElementObject &object,
		int type,
		const ElementBinding &binding,
		bool labelAlign) {
	object["isMatchExcel"] = binding.matchExcel;
	// Written for unbound elements too, although ReadBinding() then ignores it.
	object["excelTextColumn"] = binding.excelColumn;
	if (labelAlign) {
		object["horizontalAlign"] = binding.horizontalAlign;
		object["verticalAlign"] = binding.verticalAlign;
	}
	// Without a serial none of its keys are written, "serialNoType" included, and that absence
	// makes the element read back as unbound.
	if (const auto &serial = binding.serial) {
		object["serialNoType"] = std::to_string(type);
		object["serialNoStart"] = serial->start;
		object["serialNoIncrement"] = serial->increment;
		object["serialNoLength"] = serial->length;
		object["serialNoPrefix"] = Utf8(serial->prefix);
		object["serialNoSuffix"] = Utf8(serial->suffix);
		// Written and read as 64 bits, unlike the start and increment, so a counter that has run
		// past the range of int is kept.
		object["serialNoCurrent"] = std::int64_t(serial->current);
		if (serial->index) {
			object["serialNoIndex"] = *serial->index;
		}
	}
}

[[nodiscard]] bool HasGeometryKeys(const ElementObject &object) {
	return HasRequiredKeys(object, { "type", "x", "y", "width", "height" });
}

[[nodiscard]] bool HasFrameKeys(const ElementObject &object) {
	return HasGeometryKeys(object)
		&& HasRequiredKeys(object, { "rotationAngle", "locked", "zIndex" });
}

// Documents hold the type either as a number or as a name. An unknown name falls back to Code 128;
// BarCodeDoc::toJson() writes the name.
[[nodiscard]] BarCodeType ReadBarCodeType(const Json &value) {
	if (value.is_number()) {
		return BarCodeTypeFromCodeFormat(value.int_value());
	}
	return BarCodeTypeFromName(value.string_value()).value_or(
		BarCodeType::Code128);
}

// 1 and any unknown number mean Justify. A missing key does not come here: the caller leaves the
// alignment unset.
[[nodiscard]] BarCodeTextAlign ReadBarCodeTextAlign(int value) {
	switch (value) {
	case 0: return BarCodeTextAlign::Center;
	case 2: return BarCodeTextAlign::Left;
	case 3: return BarCodeTextAlign::Right;
	}
	return BarCodeTextAlign::Justify;
}

[[nodiscard]] BarCodeFont ReadBarCodeFont(const Json &attribution, double S) {
	const auto &items = attribution.object_items();
	auto result = BarCodeFont();
	result.alignment = Font::AlignmentFromJson(
		ElementValue(items, "alignment").int_value());
	result.bold = ElementValue(items, "isBold").bool_value();
	// Rounded down after scaling: size 15 at scale 1.5 is 22.5 and gives 22. A negative size ends
	// up as 0 in the clamp below.
	const auto size = std::floor(Finite(
		ElementValue(items, "fontSize").int_value() * S,
		kMaxPixelSize));
	result.pixelSize = std::clamp(int(size), 0, kMaxPixelSize);
	return result;
}

// Whether bytes decode as the picture that LocalImage would show for a
// file of that kind.
[[nodiscard]] bool DecodesAsPicture(const QByteArray &bytes, bool svg) {
	if (bytes.isEmpty()) {
		return false;
	} else if (svg) {
		return QSvgRenderer(bytes).isValid();
	}
	// The raster reader decodes the whole picture, so bytes that merely start like one do not
	// pass.
	auto args = Images::ReadArgs();
	args.bytes = bytes;
	return !Images::Read(std::move(args)).image.isNull();
}

[[nodiscard]] bool IsSvgPath(const QString &path) {
	return path.toLower().endsWith(".svg");
}

// Embedded Base64 text, decoded; empty when it is too long to be a
// picture we would embed.
[[nodiscard]] QByteArray DecodeEmbedded(const std::string &text) {
	// Base64 takes 4 characters for 3 bytes, and the extra group covers a remainder: a limit of 10
	// bytes would allow (3 + 1) * 4 = 16 characters, just what 10 bytes need. The length is
	// checked first, so an oversized text is never decoded.
	constexpr auto kMaxText = (ImageDoc::kMaxPictureBytes / 3 + 1) * 4;
	if (text.size() > std::size_t(kMaxText)) {
		LOG(("Element Error: embedded picture of %1 bytes refused."
			).arg(text.size()));
		return QByteArray();
	}
	// fromBase64() skips characters outside its alphabet instead of failing, so the caller has to
	// test whether the result is a picture.
	return QByteArray::fromBase64(QByteArray::fromStdString(text));
}

[[nodiscard]] QString UserFolder() {
	return gWorkingDir + "Tavrio/File/User/";
}

// One file per picture content, named by its hash: opening a document
// again finds the file the last open wrote. Bytes that decode as no
// picture are not written.
[[nodiscard]] QString RestoreEmbedded(const QByteArray &bytes) {
	// An SVG drawing keeps its kind, so that it is read back as one: the
	// raster reader would take it too.
	const auto extension = DecodesAsPicture(bytes, true)
		? "svg"
		: DecodesAsPicture(bytes, false)
		? "png"
		: nullptr;
	if (!extension) {
		DEBUG_LOG(("Invalid base64 data"));
		return QString();
	}
	const auto folder = UserFolder();
	QDir().mkpath(folder);
	const auto hash = QCryptographicHash::hash(
		bytes,
		QCryptographicHash::Sha256).toHex();
	const auto path = QString("%1%2.%3").arg(
		folder,
		QString::fromLatin1(hash),
		extension);
	// The size is compared first, as it needs no reading; a missing file has size 0 and cannot
	// match. The content is compared too, so a damaged file of the right size is written anew.
	if (QFileInfo(path).size() == bytes.size()) {
		auto existing = QFile(path);
		if (existing.open(QIODevice::ReadOnly)
			&& existing.readAll() == bytes) {
			return path;
		}
	}
	// QSaveFile puts the new content in place only on commit(), so a failed write leaves an
	// existing file as it was.
	auto file = QSaveFile(path);
	if (!file.open(QIODevice::WriteOnly)
		|| file.write(bytes) != bytes.size()
		|| !file.commit()) {
		DEBUG_LOG(("Failed to write file: %1").arg(path));
		return QString();
	}
	return path;
}

// Both ends must have numeric coordinates. Indexing a value that is no object gives null, so a
// missing "line" simply answers false.
[[nodiscard]] bool HasLegacyEnds(const Json &line) {
	const auto end = [&](const char *key) {
		const auto &items = line[key];
		return items.is_object()
			&& items["x"].is_number()
			&& items["y"].is_number();
	};
	return end("p1") && end("p2");
}

[[nodiscard]] bool HasLineKeys(const ElementObject &object) {
	const auto legacy = HasLegacyEnds(ElementValue(object, "line"));
	// Two stored ends replace the geometry keys, and because of the short cut their absence is not
	// logged then. "rotationAngle" is not required of either form; without it the angle is 0.
	return (legacy || HasGeometryKeys(object)) && HasRequiredKeys(object, {
		"locked",
		"zIndex",
		"pattern",
		"thickness" });
}

// A stored line width times the scale as a pen width; a width that is not
// a number keeps the pen of a new item.
[[nodiscard]] double ReadPenWidth(double width, double fallback) {
	if (const auto result = PenWidthFromLineWidth(width)) {
		return *result;
	}
	LOG(("Element Error: line width that is not a number refused."));
	return fallback;
}

// Older documents store a line by its two ends: turned to horizontal
// about its middle, its angle becomes the rotation.
void ReadLegacyLine(const Json &line, double S, LineDoc &result) {
	// Each end is taken in whole units, then scaled.
	const auto coordinate = [&](const Json &value) {
		return ReadElementLength(Json(std::round(value.number_value())), S);
	};
	const auto point = [&](const char *key) {
		const auto &items = line[key];
		return QPointF(coordinate(items["x"]), coordinate(items["y"]));
	};
	// With an incomplete pair of ends the rect and angle that were read before stay.
	if (!HasLegacyEnds(line)) {
		return;
	}
	const auto segment = QLineF(point("p1"), point("p2"));
	const auto middle = segment.center();
	const auto half = segment.length() / 2.;
	// The ends give no height, so the one already in `result` is used: the frame has to be read
	// before this runs.
	const auto height = result.frame.rect.height();
	result.frame.rect = QRectF(
		middle.x() - half,
		middle.y() - height / 2.,
		half * 2.,
		height);
	// Turning clockwise on the screen, where y runs down.
	result.frame.rotation = std::fmod(360. - segment.angle(), 360.);
}

[[nodiscard]] Qt::Alignment CellAlignmentFromJson(int code) {
	switch (code) {
	case 0: return Qt::AlignLeft;
	case 2: return Qt::AlignRight;
	case 3: return Qt::AlignJustify;
	}
	// 1 and unknown codes are centred, and CellAlignmentToJson() writes 1 for whatever is not
	// left, right or justified.
	return Qt::AlignCenter;
}

[[nodiscard]] int CellAlignmentToJson(Qt::Alignment alignment) {
	// Flags are tested one by one rather than compared, so an alignment that also carries a
	// vertical flag still gives its horizontal code.
	if (alignment & Qt::AlignLeft) {
		return 0;
	} else if (alignment & Qt::AlignRight) {
		return 2;
	} else if (alignment & Qt::AlignJustify) {
		return 3;
	}
	return 1;
}

// A page drawn in a render scope takes the families looked up for it on
// the main thread.
[[nodiscard]] QString CellFamily(const QString &name, const Json &fontId) {
	const auto id = Util::JsonUtil::instance().jsonToInt(fontId);
	const auto inputs = RenderScope::Current();
	// Without prepared fonts the family is looked up directly, which may query the font database.
	// Both ways end in the default family when nothing is found.
	if (inputs && inputs->fonts) {
		const auto family = inputs->fonts->cellFamily(name, id);
		return family.isEmpty() ? QString(kDefaultFamily) : family;
	}
	return LookupCellFamily(name, id);
}

// TableDoc::fromJson() refuses the whole table when a cell or covered cell lacks one of these.
// "stringList", "fontUrl" and "verticalAlign" may be missing.
[[nodiscard]] bool HasCellKeys(const ElementObject &object) {
	return HasRequiredKeys(object, {
		"rowNum",
		"colNum",
		"width",
		"height",
		"text",
		"isBold",
		"isItalic",
		"isUnderLine",
		"horizontalAlign",
		"fontId",
		"fontName",
		"fontSize",
		"letterSpaces",
		"lineSpacing" });
}

// Single precision and truncated, as the table has always sized itself.
[[nodiscard]] int CellLength(const Json &value, double S) {
	// 33 at scale 1.5 gives 49.5 and then 49. The clamp comes before the cast, and a negative
	// length becomes 0.
	const auto scaled = float(value.int_value()) * float(S);
	return std::isfinite(scaled)
		? int(std::clamp(scaled, 0.f, float(kElementLengthLimit)))
		: 0;
}

// Reads one cell without the cells it covers; TableDoc::fromJson() adds those to `merged` itself,
// so a covered cell has none of its own.
[[nodiscard]] TableCellDoc ReadCell(const ElementObject &object, double S) {
	const auto read = Read(object, S);
	auto result = TableCellDoc();
	result.row = read("rowNum").int_value();
	result.column = read("colNum").int_value();
	result.width = CellLength(read("width"), read.scale);
	result.height = CellLength(read("height"), read.scale);
	result.text = String(read("text"));
	// A cell without a list keeps its lines unset, which differs from a stored empty list.
	if (read("stringList").is_array()) {
		auto lines = QStringList();
		for (const auto &line : read("stringList").array_items()) {
			lines.push_back(String(line));
		}
		result.lines = std::move(lines);
	}
	result.bold = read("isBold").bool_value();
	result.italic = read("isItalic").bool_value();
	result.underline = read("isUnderLine").bool_value();
	result.alignment = CellAlignmentFromJson(
		read("horizontalAlign").int_value());
	result.fontId = Util::JsonUtil::instance().jsonToInt(read("fontId"));
	result.family = CellFamily(String(read("fontName")), read("fontId"));
	result.fontUrl = String(read("fontUrl"));
	const auto size = std::floor(
		float(read("fontSize").int_value()) * float(read.scale));
	result.pixelSize = std::isfinite(size)
		? int(std::clamp(size, 0.f, float(kMaxPixelSize)))
		: 0;
	// Letter spacing is a length and follows the scale; line spacing is read without it.
	result.letterSpacing = Finite(
		read("letterSpaces").number_value() * read.scale,
		kMaxLetterSpacing);
	result.lineSpacing = Finite(
		read("lineSpacing").number_value(),
		kMaxLineSpacing);
	return result;
}

// Unset and empty lines are both written as an empty list. The deleted, selected and vertical
// alignment keys get fixed values, since ReadCell() does not read them.
[[nodiscard]] Json WriteCell(const TableCellDoc &cell) {
	auto lines = Json::array();
	for (const auto &line : cell.lines.value_or(QStringList())) {
		lines.push_back(Utf8(line));
	}
	auto merged = Json::array();
	for (const auto &covered : cell.merged) {
		// Covered cells are written by the same function, one level deep for a table that was read
		// from a document.
		merged.push_back(WriteCell(covered));
	}
	return Json::object{
		{ "rowNum", cell.row },
		{ "colNum", cell.column },
		{ "width", cell.width },
		{ "height", cell.height },
		{ "text", Utf8(cell.text) },
		{ "stringList", lines },
		{ "isBold", cell.bold },
		{ "isItalic", cell.italic },
		{ "isUnderLine", cell.underline },
		{ "isDeleteLine", false },
		{ "horizontalAlign", CellAlignmentToJson(cell.alignment) },
		{ "verticalAlign", 1 },
		{ "fontId", cell.fontId },
		{ "fontName", Utf8(cell.family) },
		{ "fontSize", cell.pixelSize },
		{ "fontUrl", Utf8(cell.fontUrl) },
		{ "isSelected", false },
		{ "letterSpaces", cell.letterSpacing },
		{ "lineSpacing", cell.lineSpacing },
		{ "formItemMerge", merged },
	};
}

// The places of a grid taken by cells and merged blocks.
class GridPlaces final {
public:
	// The row count is widened before the multiplication, so the product is not computed in int.
	// With no rows or columns nothing is taken and inside() is false everywhere.
	GridPlaces(int rows, int columns)
	: _rows(rows)
	, _columns(columns)
	, _taken(std::size_t(rows) * columns, false) {
	}

	[[nodiscard]] bool inside(int row, int column) const {
		return row >= 0 && row < _rows && column >= 0 && column < _columns;
	}
	// Does not check bounds: the block has to lie inside the grid, which callers establish with
	// inside() first. The loops include bottom() and right(), as QRect counts both as part of the
	// rect.
	[[nodiscard]] bool free(const QRect &block) const {
		for (auto row = block.top(); row <= block.bottom(); ++row) {
			for (auto column = block.left(); column <= block.right(); ++column) {
				if (_taken[index(row, column)]) {
					return false;
				}
			}
		}
		return true;
	}
	// Needs a block inside the grid, just as free() does.
	void take(const QRect &block) {
		for (auto row = block.top(); row <= block.bottom(); ++row) {
			for (auto column = block.left(); column <= block.right(); ++column) {
				_taken[index(row, column)] = true;
			}
		}
	}

private:
	[[nodiscard]] std::size_t index(int row, int column) const {
		// Row by row: with 5 columns, row 2 and column 3 give 13.
		return std::size_t(row) * _columns + column;
	}

	int _rows = 0;
	int _columns = 0;
	std::vector<bool> _taken;

};

// The smallest rect around the anchor and its covered cells, columns as x and rows as y. An anchor
// at row 1, column 1 covering only row 2, column 3 spans rows 1 to 2 and columns 1 to 3, so the
// four places between belong to the block too.
[[nodiscard]] QRect BlockOf(const TableCellDoc &anchor) {
	auto result = QRect(anchor.column, anchor.row, 1, 1);
	for (const auto &covered : anchor.merged) {
		result |= QRect(covered.column, covered.row, 1, 1);
	}
	return result;
}

} // namespace

ElementSerial ReadElementSerial(const ElementObject &object) {
	const auto read = Read(object, 1.);
	auto result = ElementSerial();
	result.start = read("serialNoStart").int_value();
	result.increment = read("serialNoIncrement").int_value();
	result.length = read("serialNoLength").int_value();
	result.prefix = String(read("serialNoPrefix"));
	result.suffix = String(read("serialNoSuffix"));
	// A counter that has not been stored yet begins at the start value. The test is for presence:
	// a null "serialNoCurrent" reads as 0, not as the start.
	result.current = read.has("serialNoCurrent")
		? read("serialNoCurrent").int64_value()
		: result.start;
	// The index stays unset when missing, and WriteBinding() then leaves it out again.
	if (read.has("serialNoIndex")) {
		result.index = read("serialNoIndex").int_value();
	}
	return result;
}

void WriteElementHeader(
		ElementObject &object,
		int type,
		const ElementFrame &frame,
		const ElementBinding &binding) {
	WriteFrame(object, type, frame);
	WriteBinding(object, type, binding, true);
}

// Barcode.

bool BarCodeDoc::showsText() const {
	// EAN and UPC codes show their text whatever the layout says; for the others layout 2 hides
	// it.
	switch (codes) {
	case Ean8:
	case Ean13:
	case UpcA:
	case UpcE:
		return true;
	default:
		return layout != 2;
	}
}

std::optional<BarCodeDoc> BarCodeDoc::fromJson(
		const ElementObject &object,
		double scale) {
	// The checks run in order and stop at the first failure, before anything is built.
	if (!HasFrameKeys(object)
		|| !HasRequiredKeys(object, { "data", "codes", "layout" })
		|| !HasBindingKeys(object)) {
		return std::nullopt;
	}
	const auto read = Read(object, scale);
	auto result = BarCodeDoc();
	result.frame = ReadFrame(read, Core::GraphicsType::BarCode);
	result.binding = ReadBinding(read, true);
	result.data = String(read("data"));
	result.codes = ReadBarCodeType(read("codes"));
	// The layout may be stored as a number or as text; toJson() writes it as text.
	result.layout = NumberOrText(read("layout"));
	if (read("textAttribution").is_object()) {
		result.font = ReadBarCodeFont(read("textAttribution"), read.scale);
		// Kept whole beside the parsed font, because toJson() writes this object back: its
		// unscaled size and the keys that the font does not hold survive.
		result.textAttribution = read("textAttribution").object_items();
	}
	if (read.hasValue("barCodeAlignType")) {
		result.textAlign = ReadBarCodeTextAlign(
			read("barCodeAlignType").int_value());
	}
	result.fixedWidth = read("isFixedWidth").bool_value();
	return result;
}

ElementObject BarCodeDoc::toJson() const {
	auto result = ElementObject();
	WriteElementHeader(result, Core::GraphicsType::BarCode, frame, binding);
	result["data"] = Utf8(data);
	result["codes"] = BarCodeTypeName(codes);
	result["layout"] = std::to_string(layout);
	result["textAttribution"] = textAttribution;
	// An alignment left unset on reading is written as centred.
	result["barCodeAlignType"] = int(
		textAlign.value_or(BarCodeTextAlign::Center));
	result["isFixedWidth"] = fixedWidth;
	return result;
}

// 2-D code.

std::optional<QrCodeDoc> QrCodeDoc::fromJson(
		const ElementObject &object,
		double scale) {
	if (!HasFrameKeys(object)
		|| !HasRequiredKeys(object, {
			"data",
			"codes",
			"errorCorrectionLevel" })
		|| !HasBindingKeys(object)) {
		return std::nullopt;
	}
	const auto read = Read(object, scale);
	auto result = QrCodeDoc();
	result.frame = ReadFrame(read, Core::GraphicsType::QrCode);
	result.binding = ReadBinding(read, true);
	result.data = String(read("data"));
	const auto format = read("codes").int_value();
	// The range is tested before the cast, so a number outside it becomes a QR code instead of an
	// enum value that does not exist.
	result.codes = (format >= QrCodeFormat && format <= DataMatrixFormat)
		? QrcodeFormat(format)
		: QrCodeFormat;
	// A level the encoder does not know is kept: it falls back to its
	// default with a warning.
	result.errorCorrectionLevel = read("errorCorrectionLevel").int_value();
	return result;
}

ElementObject QrCodeDoc::toJson() const {
	auto result = ElementObject();
	WriteElementHeader(result, Core::GraphicsType::QrCode, frame, binding);
	result["data"] = Utf8(data);
	result["codes"] = int(codes);
	result["errorCorrectionLevel"] = errorCorrectionLevel;
	return result;
}

// RFID.

std::optional<RfidDoc> RfidDoc::fromJson(
		const ElementObject &object,
		double scale) {
	if (!HasGeometryKeys(object)
		|| !HasRequiredKeys(object, {
			"rfidString",
			"rfidStorageArea",
			"rfidDataType" })
		|| !HasBindingKeys(object)) {
		return std::nullopt;
	}
	const auto read = Read(object, scale);
	auto result = RfidDoc();
	// Only the rect is read here. Angle, lock and z keep the defaults of ElementFrame, and
	// WriteGeometry() writes them from there.
	result.frame.rect = read.rect();
	// RFID has no label to align, so the alignment keys are neither read nor written.
	result.binding = ReadBinding(read, false);
	result.rfidString = String(read("rfidString"));
	result.storageArea = read("rfidStorageArea").int_value();
	result.dataType = read("rfidDataType").int_value();
	return result;
}

ElementObject RfidDoc::toJson() const {
	auto result = ElementObject();
	WriteGeometry(result, Core::GraphicsType::Rfid, frame);
	WriteBinding(result, Core::GraphicsType::Rfid, binding, false);
	result["rfidString"] = Utf8(rfidString);
	result["rfidStorageArea"] = storageArea;
	result["rfidDataType"] = dataType;
	return result;
}

// Picture and sticker.

QByteArray ImageDoc::ReadPictureBytes(const QString &path) {
	const auto read = base::ReadRegularFile(path, kMaxPictureBytes);
	if (read.error != base::FileReadError::None) {
		DEBUG_LOG(("Failed to read file: %1").arg(path));
		return QByteArray();
	}
	const auto &bytes = read.bytes;
	// The extension chooses the decoder. Empty bytes are the one sign of failure, whether the file
	// could not be read, is too large or is no picture.
	return DecodesAsPicture(bytes, IsSvgPath(path)) ? bytes : QByteArray();
}

bool ImageDoc::IsOwnPicture(const QString &path) {
	// Paths that start with a colon name resources built into the program.
	if (path.startsWith(':')) {
		return true;
	}
	// The canonical path has links and ".." resolved, so the comparisons below see where the file
	// really lies. It is empty for a file that does not exist.
	const auto canonical = QFileInfo(path).canonicalFilePath();
	if (canonical.isEmpty()) {
		return false;
	}
	const auto own = QFileInfo(
		Storage::Storage::Impl::basePath() + "File").canonicalFilePath();
	// The slash keeps a sibling folder whose name merely begins with the same letters from
	// matching.
	if (!own.isEmpty() && canonical.startsWith(own + '/')) {
		return true;
	}
	const auto recent = Storage::ReadRecentImages(
		Storage::Storage::Impl::recentImageFile());
	// An entry whose file is gone has an empty canonical path and cannot match, as `canonical` is
	// not empty here.
	return std::any_of(recent.begin(), recent.end(), [&](
			const Storage::RecentImage &entry) {
		return (entry.kind == Storage::RecentImage::kLocalImage)
			&& (QFileInfo(entry.path).canonicalFilePath() == canonical);
	});
}

QString ImageDoc::PictureCopyPath(const QString &address) {
	// An empty result means that the text is no web address; resolvePicture(), needsFetch() and
	// FetchPicture() all rely on that.
	if (!Storage::IsWebAddress(QUrl(address, QUrl::StrictMode))) {
		return QString();
	}
	auto folder = Data::Image::stickersSavePath();
	if (folder.isEmpty()) {
		folder = QStandardPaths::writableLocation(
			QStandardPaths::PicturesLocation);
	}
	// The name depends on the address alone, so while the folder stays the same, a copy fetched
	// once is found again.
	return QString("%1/%2").arg(folder, Data::LocalFileName(address));
}

bool ImageDoc::needsFetch() const {
	if (isSticker()) {
		return false;
	}
	const auto copy = PictureCopyPath(data);
	// Only the existence of the copy is tested; its content is checked when resolvePicture() reads
	// it.
	return !copy.isEmpty() && !QFile::exists(copy);
}

// `done` gets true only after the picture has decoded and its copy is committed. The document is
// not changed here: resolvePicture() has to run afterwards to take up the copy.
void ImageDoc::FetchPicture(const QString &address, Fn<void(bool)> done) {
	const auto copy = PictureCopyPath(address);
	if (copy.isEmpty()) {
		done(false);
		return;
	}
	const auto url = QUrl(address, QUrl::StrictMode);
	const auto query = Net::QueryOf(url);
	const auto failed = [=](QNetworkReply::NetworkError error) {
		LOG(("Element Error: picture fetch failed, error %1.").arg(error));
		done(false);
	};
	const auto arrived = [=](QByteArray body) {
		// Decoded before anything is written, by the extension of the copy, which is also how
		// ReadPictureBytes() will read it.
		if (!DecodesAsPicture(body, IsSvgPath(copy))) {
			LOG(("Element Error: fetched picture does not decode."));
			done(false);
			return;
		}
		// Written aside and renamed, so a broken transfer never leaves
		// a file that a later document would take for the picture.
		QDir().mkpath(QFileInfo(copy).absolutePath());
		auto file = QSaveFile(copy);
		if (!file.open(QIODevice::WriteOnly)
			|| file.write(body) != body.size()
			|| !file.commit()) {
			DEBUG_LOG(("Failed to write file: %1").arg(copy));
			done(false);
			return;
		}
		done(true);
	};
	// The query travels as its own argument, so it is taken off the address. The last argument
	// bounds how much is held in memory.
	const auto sent = Net::RestClient::get(
		// Qt's operator that joins these two kinds of flags loads an enum
		// out of its range.
		QString::fromLatin1(url.adjusted(QUrl::RemoveQuery).toEncoded()),
		false,
		Net::Headers(),
		query,
		arrived,
		failed,
		Storage::kMaxFileInMemory);
	// No request went out, so the caller is told here.
	if (!sent) {
		done(false);
	}
}

// Tries the file first, then the bytes embedded in the document, then the default picture. It
// overwrites `data` and `pictureBytes` with the outcome, so a web address is replaced by a local
// path and toJson() writes what is shown.
QString ImageDoc::resolvePicture() {
	auto path = data;
	auto own = false;
	// Nothing is downloaded here. When the copy has not been fetched yet, reading it gives no
	// bytes and the embedded ones are tried.
	if (const auto copy = PictureCopyPath(path); !copy.isEmpty()) {
		path = copy;
		own = true;
	}
	auto bytes = QByteArray();
	if (own || IsOwnPicture(path)) {
		bytes = ReadPictureBytes(path);
	} else if (QFileInfo::exists(path)) {
		LOG(("Document: picture \"%1\" is none of this program's, "
			"not shown.").arg(path));
		// Remembers the path as it was stored, because `data` is overwritten at the end.
		refusedPath = data;
	}
	if (bytes.isEmpty() && !pictureBytes.isEmpty()) {
		path = RestoreEmbedded(pictureBytes);
		// Read back from the file just restored, so `pictureBytes` matches the file that `data`
		// names.
		bytes = path.isEmpty() ? QByteArray() : ReadPictureBytes(path);
		if (!bytes.isEmpty()) {
			// The document's own copy shows instead.
			refusedPath = QString();
		}
	}
	// The default picture carries no bytes, so toJson() does not embed it in the document.
	if (bytes.isEmpty() || path == kDefaultPicture) {
		path = kDefaultPicture;
		bytes = QByteArray();
	}
	data = path;
	pictureBytes = bytes;
	return path;
}

std::shared_ptr<Data::Image> ImageDoc::makeSource() {
	// For a picture this changes the document through resolvePicture(); a sticker passes its
	// fields on as they are.
	if (!isSticker()) {
		return std::make_shared<Data::Image>(resolvePicture());
	}
	return std::make_shared<Data::Image>(
		std::make_shared<RightBar::Sticker::Sticker>(
			stickerId,
			typeIds,
			QString(),
			data,
			aspectRatio,
			fill,
			thickness));
}

std::optional<ImageDoc> ImageDoc::fromJson(
		const ElementObject &object,
		double scale) {
	if (!HasFrameKeys(object) || !HasRequiredKeys(object, { "data" })) {
		return std::nullopt;
	}
	const auto read = Read(object, scale);
	const auto type = read("type").int_value();
	// Any type other than Picture is read as a sticker and then needs "stickerId".
	const auto sticker = (type != Core::GraphicsType::Picture);
	if (sticker && !HasRequiredKeys(object, { "stickerId" })) {
		return std::nullopt;
	}
	auto result = ImageDoc();
	result.type = sticker
		? Core::GraphicsType::Sticker
		: Core::GraphicsType::Picture;
	result.frame = ReadFrame(read, result.type);
	result.data = String(read("data"));
	if (read.hasValue("filterType")) {
		result.filterType = read("filterType").int_value();
	}
	// A contrast outside 0 to 255 is kept: such a picture is shown as it
	// is, unconverted.
	const auto contrast = read("contrast").int_value();
	// 0 stands for no stored contrast, the same as a missing key.
	result.contrast = (contrast == 0) ? kDefaultContrast : contrast;
	result.aspectRatio = read.boolOr("isAspectRatio", true);
	if (read.hasValue("thickness")) {
		result.thickness = std::clamp(
			read("thickness").int_value(),
			kMinThickness,
			kMaxThickness);
	}
	result.fill = read.boolOr("isFill", true);
	if (sticker) {
		result.stickerId = read("stickerId").int_value();
		// "typeId" is read only where "typeIds" is missing.
		result.typeIds = read.has("typeIds")
			? String(read("typeIds"))
			: String(read("typeId"));
		// The sticker takes these as stored, null as false.
		if (read.has("isFill")) {
			result.fill = read("isFill").bool_value();
		}
		if (read.has("isAspectRatio")) {
			result.aspectRatio = read("isAspectRatio").bool_value();
		}
		return result;
	}
	const auto &text = read("base64Data").string_value();
	const auto embedded = DecodeEmbedded(text);
	// Either decoder will do, as embedded bytes have no extension to choose by. Bytes that decode
	// as nothing are dropped, so `pictureBytes` is a picture or empty.
	if (DecodesAsPicture(embedded, false)
		|| DecodesAsPicture(embedded, true)) {
		result.pictureBytes = embedded;
	} else if (!text.empty()) {
		DEBUG_LOG(("Invalid base64 data"));
	}
	return result;
}

ElementObject ImageDoc::toJson() const {
	auto result = ElementObject();
	WriteFrame(result, type, frame);
	result["light"] = 0;
	result["isFlip"] = 0;
	result["data"] = Utf8(data);
	result["internet"] = isSticker();
	result["isAspectRatio"] = aspectRatio;
	if (isSticker()) {
		result["stickerId"] = stickerId;
		result["typeIds"] = Utf8(typeIds.isEmpty() ? "TypeId" : typeIds);
		result["thickness"] = thickness;
		result["isFill"] = fill;
	} else {
		// The document carries the picture itself, so resolvePicture() can restore it where the
		// file is missing.
		result["base64Data"] = pictureBytes.toBase64().toStdString();
		result["filterType"] = filterType;
		result["contrast"] = contrast;
	}
	return result;
}

// Line.

Qt::PenStyle PenStyleFromPattern(int pattern) {
	switch (pattern) {
	case 1: return Qt::DashLine;
	case 2: return Qt::DotLine;
	case 3: return Qt::DashDotLine;
	case 4: return Qt::DashDotDotLine;
	}
	// 0 and unknown patterns give a solid line.
	return Qt::SolidLine;
}

// The inverse of PenStyleFromPattern(); a style without a number of its own is written as solid.
int PatternFromPenStyle(Qt::PenStyle style) {
	switch (style) {
	case Qt::DashLine: return 1;
	case Qt::DotLine: return 2;
	case Qt::DashDotLine: return 3;
	case Qt::DashDotDotLine: return 4;
	default: return 0;
	}
}

std::optional<double> PenWidthFromLineWidth(double width) {
	if (!std::isfinite(width)) {
		return std::nullopt;
	}
	// The pen is 2 wider than the stored line and toJson() takes the 2 off again: thickness 3
	// gives a pen of 5, written as 3. The limits apply to the pen, so a clamped width is not
	// written as it was stored.
	return std::clamp(width + 2., kMinPenWidth, kMaxPenWidth);
}

// The level line through the middle of the rect; the rotation of the frame is not applied.
QLineF LineDoc::line() const {
	const auto &rect = frame.rect;
	const auto y = rect.center().y();
	return QLineF(rect.left(), y, rect.right(), y);
}

std::optional<LineDoc> LineDoc::fromJson(
		const ElementObject &object,
		double scale) {
	if (!HasLineKeys(object)) {
		return std::nullopt;
	}
	const auto read = Read(object, scale);
	auto result = LineDoc();
	result.frame = ReadFrame(read, Core::GraphicsType::Line);
	// Replaces the whole degrees from ReadFrame(): 45.5 stays 45.5 here.
	result.frame.rotation = std::fmod(
		Finite(read("rotationAngle").number_value(), kElementLengthLimit),
		360.);
	result.penStyle = PenStyleFromPattern(
		Util::JsonUtil::instance().jsonToInt(read("pattern")));
	// Rounded after scaling: thickness 1 at scale 1.5 becomes 2 and a pen of 4. A shape does not
	// round and gets 3.5.
	result.penWidth = ReadPenWidth(
		std::round(read("thickness").number_value() * read.scale),
		result.penWidth);
	// Has to come last, as it replaces the rect and rotation and uses the height read above.
	if (read("line").is_object()) {
		ReadLegacyLine(read("line"), read.scale, result);
	}
	return result;
}

ElementObject LineDoc::toJson() const {
	auto result = ElementObject();
	WriteFrame(result, Core::GraphicsType::Line, frame);
	result["pattern"] = PatternFromPenStyle(penStyle);
	result["thickness"] = penWidth - 2.;
	return result;
}

// Shape.

std::optional<ShapeDoc> ShapeDoc::fromJson(
		const ElementObject &object,
		double scale) {
	if (!HasFrameKeys(object)
		|| !HasRequiredKeys(object, { "shape", "pattern", "thickness" })) {
		return std::nullopt;
	}
	const auto read = Read(object, scale);
	auto result = ShapeDoc();
	result.frame = ReadFrame(read, Core::GraphicsType::Shape);
	const auto shape = NumberOrText(read("shape"));
	// A number outside the enum becomes a rectangle; it may be stored as a number or as text.
	result.shape = (shape >= Core::Rectangle && shape <= Core::Ellipse)
		? Core::ShapeType(shape)
		: Core::Rectangle;
	result.penStyle = PenStyleFromPattern(NumberOrText(read("pattern")));
	result.penWidth = ReadPenWidth(
		read("thickness").number_value() * read.scale,
		result.penWidth);
	return result;
}

ElementObject ShapeDoc::toJson() const {
	auto result = ElementObject();
	WriteFrame(result, Core::GraphicsType::Shape, frame);
	result["shape"] = std::to_string(int(shape));
	result["pattern"] = PatternFromPenStyle(penStyle);
	result["thickness"] = penWidth - 2.;
	result["borderRadius"] = 0;
	return result;
}

// Table.

namespace {

// The first non-zero length that a cell stores for each line.
template <typename Line, typename Length>
[[nodiscard]] std::vector<int> FirstLengths(
		const std::vector<TableCellDoc> &cells,
		int count,
		Line line,
		Length length) {
	auto result = std::vector<int>(std::max(count, 0), 0);
	const auto note = [&](const TableCellDoc &cell) {
		// Not checked against the size, so the cells must lie inside the grid, as fromJson()
		// ensures. 0 means that nothing was found yet: lengths 0, 40 and 55 in one column give 40.
		auto &value = result[line(cell)];
		if (!value) {
			value = length(cell);
		}
	};
	for (const auto &cell : cells) {
		note(cell);
		for (const auto &covered : cell.merged) {
			note(covered);
		}
	}
	return result;
}

} // namespace

std::vector<int> TableDoc::columnWidths() const {
	return FirstLengths(
		cells,
		columns,
		[](const TableCellDoc &cell) { return cell.column; },
		[](const TableCellDoc &cell) { return cell.width; });
}

std::vector<int> TableDoc::rowHeights() const {
	return FirstLengths(
		cells,
		rows,
		[](const TableCellDoc &cell) { return cell.row; },
		[](const TableCellDoc &cell) { return cell.height; });
}

std::vector<TableDoc::Span> TableDoc::spans() const {
	auto result = std::vector<Span>();
	for (const auto &cell : cells) {
		// A cell that covers nothing has no span. The members are first row, first column, row
		// count and column count: the block of rows 1 to 2 and columns 1 to 3 gives 1, 1, 2, 3.
		if (!cell.merged.empty()) {
			const auto block = BlockOf(cell);
			result.push_back({
				block.top(),
				block.left(),
				block.height(),
				block.width() });
		}
	}
	return result;
}

std::optional<TableDoc> TableDoc::fromJson(
		const ElementObject &object,
		double scale) {
	if (!HasGeometryKeys(object)
		|| !HasRequiredKeys(object, {
			"zIndex",
			"rowNumbers",
			"columnNumbers",
			"formAttribution" })) {
		return std::nullopt;
	}
	const auto read = Read(object, scale);
	auto result = TableDoc();
	result.rows = read("rowNumbers").int_value();
	result.columns = read("columnNumbers").int_value();
	// Checked before the grid is allocated, which takes rows times columns places.
	if (result.rows < 0
		|| result.rows > kMaxLines
		|| result.columns < 0
		|| result.columns > kMaxLines) {
		LOG(("Element Error: table of %1 x %2 refused."
			).arg(result.rows).arg(result.columns));
		return std::nullopt;
	}
	result.frame.rect = read.rect();
	result.frame.z = ReadElementZValue(
		Core::GraphicsType::Table,
		read("zIndex"));
	result.frame.locked = read("locked").bool_value();

	const auto &stored = read("formAttribution").array_items();
	// The keys of all cells are checked before one is read. An entry that is no object has no keys
	// and refuses the table as well.
	for (const auto &value : stored) {
		const auto &items = value.object_items();
		if (!HasCellKeys(items)) {
			return std::nullopt;
		}
		for (const auto &covered
			: ElementValue(items, "formItemMerge").array_items()) {
			if (!HasCellKeys(covered.object_items())) {
				return std::nullopt;
			}
		}
	}
	auto places = GridPlaces(result.rows, result.columns);
	for (const auto &value : stored) {
		const auto &items = value.object_items();
		auto cell = ReadCell(items, read.scale);
		// The first cell to claim a place keeps it, so the stored order matters. inside() has to
		// be asked before free(), which does not check bounds.
		if (!places.inside(cell.row, cell.column)
			|| !places.free(QRect(cell.column, cell.row, 1, 1))) {
			LOG(("Element Error: table cell %1, %2 dropped."
				).arg(cell.row).arg(cell.column));
			continue;
		}
		for (const auto &covered
			: ElementValue(items, "formItemMerge").array_items()) {
			cell.merged.push_back(
				ReadCell(covered.object_items(), read.scale));
		}
		const auto inside = std::all_of(
			cell.merged.begin(),
			cell.merged.end(),
			[&](const TableCellDoc &covered) {
				return places.inside(covered.row, covered.column);
			});
		// A block that leaves the grid or overlaps a taken place loses its covered cells, but its
		// anchor stays as a single cell. If row 0, column 1 is already taken, an anchor at row 0,
		// column 0 covering it keeps only its own place.
		if (!inside || !places.free(BlockOf(cell))) {
			LOG(("Element Error: merged block at %1, %2 dropped."
				).arg(cell.row).arg(cell.column));
			cell.merged.clear();
		}
		// Computed again, as the block may just have shrunk to the anchor, whose place was found
		// free above.
		places.take(BlockOf(cell));
		result.cells.push_back(std::move(cell));
	}
	return result;
}

// Rotation and mirroring are written as fixed values, since fromJson() does not read them for a
// table.
ElementObject TableDoc::toJson() const {
	auto attribution = Json::array();
	for (const auto &cell : cells) {
		attribution.push_back(WriteCell(cell));
	}
	return ElementObject{
		{ "type", int(Core::GraphicsType::Table) },
		{ "x", frame.rect.x() },
		{ "y", frame.rect.y() },
		{ "width", frame.rect.width() },
		{ "height", frame.rect.height() },
		{ "rotationAngle", 0 },
		{ "locked", frame.locked },
		{ "zIndex", frame.z },
		{ "scale", 1 },
		{ "light", 0 },
		{ "contrast", 0 },
		{ "isMirrorSelected", false },
		{ "mirrorId", "" },
		{ "isFlip", 0 },
		{ "rowNumbers", rows },
		{ "columnNumbers", columns },
		{ "multipleChoice", false },
		{ "formAttribution", attribution },
	};
}

// The stored name wins when the font database has it; otherwise a positive id is looked up among
// the remote fonts, and the default family is the last resort, so the result is not left empty for
// an unknown font.
QString LookupCellFamily(const QString &name, int fontId) {
	if (!name.isEmpty() && Data::Font::isFontDatabaseContains(name)) {
		return name;
	}
	if (fontId > 0) {
		const auto row = Data::Font::remoteFontFromDatabase(fontId);
		if (!row.fontDatabaseName.empty()) {
			return QString::fromStdString(row.fontDatabaseName);
		}
	}
	return kDefaultFamily;
}

} // namespace Graphics::Item
