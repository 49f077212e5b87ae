#pragma once

#include "base/json.h"
#include "Graphics/items/item_editor_context.h"
#include "core/core_label.h"
#include "core/graphics_type.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QDataStream;

namespace Data {
class DataExcelDocument;
class DataExcelSelected;
} // namespace Data

namespace Graphics {

// The print direction of a label; 1 turns the canvas view by 90 degrees.
enum class Direction {
	Normal = 0,
	Turned = 1,
};

// A whole number within int, or `fallback` for any other value: a hostile
// 1e300 must not reach an int conversion.
[[nodiscard]] int WholeNumber(const json11::Json &value, int fallback);

// One label as it is stored, opened, copied and printed: the stock with its
// margins, the direction, the adaptive length of a continuous label, the
// bound workbook with its rows, and the records of the elements (their
// serial counters included). A plain value that needs no scene, no
// database and no server: the editing scene makes one of what it shows,
// and every reader and writer of the stored form goes through it.
class LabelDocument final {
public:
	// No stock is larger than this on a side, in millimetres.
	static constexpr auto kMaxLengthMm = 10000.;

	enum class Failure {
		None,
		NotDocument,
		SizeOutOfRange,
	};
	// What the stored form is read into. A broken document gives nothing,
	// and `failure` tells what was broken: an empty or malformed text, a
	// root that is no object or has no "size" (not a document), or a size
	// beyond any real stock.
	[[nodiscard]] static std::optional<LabelDocument> Parse(
		const QString &text,
		Failure *failure = nullptr);
	[[nodiscard]] static std::optional<LabelDocument> Read(
		const json11::Json &root,
		Failure *failure = nullptr);
	// The same without the header checks: the elements and the binding of
	// whatever `document` holds ("layers" of an object, or an array of
	// element objects), the header when there is one.
	[[nodiscard]] static LabelDocument ReadLenient(
		const json11::Json &document);

	struct WriteOptions {
		// For the server: a custom stock is written with the id "0".
		bool cloud = false;
		// The interface language written with the label.
		int language = 0;
		// Written instead of the workbook's own path when not empty.
		QString workbookPath;
	};
	// The stored form. Keys of the root and its "size" that were read and
	// that this version does not write stay as they were; the binding of
	// a workbook not on this computer stays until one is bound here.
	[[nodiscard]] json11::Json write(const WriteOptions &options) const;

	// An element's record as the stored form holds it: what its item
	// writes, with the barcode's symbology named by its document number.
	[[nodiscard]] static json11::Json::object StoredRecord(
		json11::Json::object written);

	// Whether the label is bound: a workbook with its selection and at
	// least one bound element.
	[[nodiscard]] bool bound() const;

	Core::Label label;
	Direction direction = Direction::Normal;
	int pageDirect = 0;
	// The continuous label takes the length its content needs.
	bool adaptiveLength = false;

	// The bound workbook: its path as stored, the sheet, rows and columns
	// the label takes (null unbound), the data row shown (from 0) when the
	// document names one, and the read workbook itself while one is bound
	// (null in a document read from the stored form, until the opener
	// binds the file). `boundElements`: an element takes a column.
	QString workbookPath;
	std::shared_ptr<Data::DataExcelSelected> selected;
	std::optional<int> rowIndex;
	std::shared_ptr<Data::DataExcelDocument> workbook;
	bool boundElements = false;

	// The layer entries in their stored order: element objects, and the
	// entries this version cannot show, written back as they were read.
	std::vector<json11::Json> layers;

	// The root as it was read; null for a label made here.
	json11::Json stored;

	// What drawing the label reads from the program, looked up on the main
	// thread by resolveForDrawing() so that pages may be drawn on others:
	// the families of the elements' fonts (null until resolved), the
	// interface language and the resolution codes are shown at off a
	// printer page.
	std::shared_ptr<const Item::FontFamilies> fonts;
	Core::Settings::Language language = Core::Settings::Language::English;
	double printDpi = 203.;
	// Looks the above up now. Main thread only.
	void resolveForDrawing();

};

// The clipboard records of copied elements: each one element object as
// JSON text behind its length. Another program may write the payload:
// reading stops at the first record that does not fit in what is left,
// and records that are not JSON objects are skipped.
[[nodiscard]] std::vector<json11::Json::object> ReadClipboardRecords(
	const QByteArray &payload);
void WriteClipboardRecord(
	QDataStream &stream,
	const json11::Json::object &record);

// The text an element of `kind` shows for `column` in the `row`-th
// selected row (clamped to the selected rows): the bare cell for the code
// kinds or without a title row, else "title:cell". Empty when the sheet,
// the column or the row is out of range.
[[nodiscard]] std::optional<QString> safeExcelDisplayText(
	const std::shared_ptr<Data::DataExcelDocument> &document,
	const std::shared_ptr<Data::DataExcelSelected> &selected,
	int row,
	int column,
	Core::GraphicsType kind);

} // namespace Graphics
