#pragma once

#include "Graphics/items/item_document.h"
#include "Util/code_util.h"
#include "Util/image_util.h"
#include "base/basic_types.h"

#include <QtCore/QByteArray>
#include <QtCore/QRectF>
#include <QtCore/QLineF>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace Data {
class Image;
} // namespace Data

namespace Core {

// The figure of a shape item; 2 and 8 are drawn alike and differ only in
// their default size.
enum ShapeType : int {
	Rectangle = 0,
	RoundedRectangle = 1,
	Circle = 2,
	InvertedTriangle = 3,
	Triangle = 4,
	RightTriangle = 5,
	Parallelogram = 6,
	Diamond = 7,
	Ellipse = 8,
};

} // namespace Core

// The element objects of the barcode, 2-D code, RFID, picture, sticker,
// line, shape and table kinds. Each record is the one reader and writer of
// its kind's keys: fromJson() checks the required keys (none missing, else
// no record), multiplies stored lengths by the scale and keeps every value
// in a range the items can use; toJson() writes the record at scale 1 as
// the item's serialization() does. Geometry is the content as the kind
// stores it; the items add and remove their margins.
namespace Graphics::Item {

// The keys that every kind shares.
struct ElementFrame {
	QRectF rect; // "x", "y", "width", "height"
	double rotation = 0.; // "rotationAngle"
	bool locked = false;
	double z = 0.; // "zIndex", in the kind's band once read
	bool mirrorSelected = false;
	QString mirrorId;
};

// The serial counter of a data-bound item ("serialNoType" not empty).
struct ElementSerial {
	int start = 0;
	int increment = 0;
	int length = 0;
	QString prefix;
	QString suffix;
	qint64 current = 0;
	std::optional<int> index;
};

// The keys of data-bound kinds.
struct ElementBinding {
	bool matchExcel = false;
	int excelColumn = -1; // read only when matchExcel
	int horizontalAlign = 0; // 0 none, 1 left, 2 centre, 3 right
	int verticalAlign = 0; // 0 none, 1 top, 2 centre, 3 bottom
	std::optional<ElementSerial> serial;
};

// The serial counter keys of an element object, whatever its
// "serialNoType" says.
[[nodiscard]] ElementSerial ReadElementSerial(const ElementObject &object);

// The frame and binding keys of the data-bound kinds with label alignment
// (barcode, 2-D code and the text kinds).
void WriteElementHeader(
	ElementObject &object,
	int type,
	const ElementFrame &frame,
	const ElementBinding &binding);

// How the human-readable text of a barcode is spread under the bars.
enum class BarCodeTextAlign : int {
	Center = 0,
	Justify = 1,
	Left = 2,
	Right = 3,
};

// What a barcode takes of its stored "textAttribution"; whatever family
// is stored, the text is drawn in the default one.
struct BarCodeFont {
	static constexpr auto kFamily = "Alibaba PuHuiTi 2.0";

	Qt::Alignment alignment = Qt::AlignHCenter | Qt::AlignVCenter;
	bool bold = false;
	int pixelSize = 0;
};

struct BarCodeDoc {
	ElementFrame frame;
	ElementBinding binding;
	QString data;
	BarCodeType codes = BarCodeType::Code128;
	int layout = 0; // 0 text below, 1 above, 2 none
	// Read from "textAttribution"; none when it is not stored.
	std::optional<BarCodeFont> font;
	// Written as "textAttribution": the font model's attributes.
	json11::Json::object textAttribution;
	std::optional<BarCodeTextAlign> textAlign;
	bool fixedWidth = false;

	// EAN and UPC show their text whatever the layout.
	[[nodiscard]] bool showsText() const;

	[[nodiscard]] static std::optional<BarCodeDoc> fromJson(
		const ElementObject &object,
		double scale);
	[[nodiscard]] ElementObject toJson() const;
};

struct QrCodeDoc {
	// The highest level offered; others are kept as stored.
	static constexpr auto kMaxErrorCorrection = 3;

	ElementFrame frame;
	ElementBinding binding;
	QString data;
	QrcodeFormat codes = QrcodeFormat::QrCodeFormat;
	int errorCorrectionLevel = 0;

	[[nodiscard]] static std::optional<QrCodeDoc> fromJson(
		const ElementObject &object,
		double scale);
	[[nodiscard]] ElementObject toJson() const;
};

// The RFID kind reads no "zIndex", "locked", "rotationAngle" or mirror
// keys (its z value is 0) and writes no mirror or label-alignment keys.
struct RfidDoc {
	ElementFrame frame;
	ElementBinding binding;
	QString rfidString = "123456";
	int storageArea = 1;
	int dataType = 0; // 0 text, 1 hexadecimal

	[[nodiscard]] static std::optional<RfidDoc> fromJson(
		const ElementObject &object,
		double scale);
	[[nodiscard]] ElementObject toJson() const;
};

// A picture (type 0) or a sticker (type 2).
struct ImageDoc {
	static constexpr auto kDefaultPicture = ":/Graphics/image_default.png";
	// Larger pictures are neither embedded nor restored.
	static constexpr auto kMaxPictureBytes
		= Util::ImageUtil::kMaxPictureFileSize;
	static constexpr auto kDefaultContrast = 150;

	ElementFrame frame;
	int type = Core::GraphicsType::Picture;
	// A picture's file path or address; a sticker's address.
	QString data;
	// Picture: the bytes of the picture shown, written as "base64Data".
	// Only bytes that decoded as a picture get here, so a document naming
	// some other local file never carries that file away.
	QByteArray pictureBytes;
	int filterType = 1; // 0 grey with the contrast, else black and white
	// 0 to 255; a stored value outside keeps the picture unconverted.
	int contrast = kDefaultContrast;
	bool aspectRatio = true;
	int stickerId = 0;
	QString typeIds;
	int thickness = 1; // 1 to 10
	bool fill = true;

	[[nodiscard]] bool isSticker() const {
		return type != Core::GraphicsType::Picture;
	}

	// Picture only: the local file that shows it, without waiting. A web
	// address is looked up in the sticker folder (see PictureCopyPath());
	// a picture that does not load is restored from the embedded bytes
	// into the user folder; failing both, the default picture. Sets
	// `data` to that file and `pictureBytes` to its bytes (empty for the
	// default picture).
	QString resolvePicture();

	// Picture only: `data` is a web address whose copy is not in the
	// sticker folder yet; FetchPicture() brings it.
	[[nodiscard]] bool needsFetch() const;

	// The copy of an http or https address in the sticker folder, under
	// the address's file name (or the SHA-256 of the address with the
	// name's extension when that name is refused or is one of the
	// folder's own files); empty for any other text.
	[[nodiscard]] static QString PictureCopyPath(const QString &address);

	// Fetches the address into its copy, asynchronously: the body is
	// refused beyond Storage::kMaxFileInMemory and the copy is written
	// only when the body decodes as a picture. `done` gets whether the
	// copy was written, on the main thread.
	static void FetchPicture(const QString &address, Fn<void(bool)> done);

	// The picture source of the item: the resolved picture file, or the
	// sticker of the catalogue.
	[[nodiscard]] std::shared_ptr<Data::Image> makeSource();

	// The file's bytes when they decode as a picture (an SVG drawing for a
	// ".svg" path); empty otherwise or when larger than kMaxPictureBytes.
	[[nodiscard]] static QByteArray ReadPictureBytes(const QString &path);

	// Documents come from anywhere: a picture path they name is shown,
	// embedded or uploaded only when it is one of the program's own
	// resources, a file of its own "File" folder or a picture the user
	// chose here (a recent local picture).
	[[nodiscard]] static bool IsOwnPicture(const QString &path);
	// The path of `data` that resolvePicture() refused, written back as
	// it was read while the item shows the default picture.
	QString refusedPath;

	[[nodiscard]] static std::optional<ImageDoc> fromJson(
		const ElementObject &object,
		double scale);
	[[nodiscard]] ElementObject toJson() const;
};

// The stored "pattern" of lines and outlines.
[[nodiscard]] Qt::PenStyle PenStyleFromPattern(int pattern);
[[nodiscard]] int PatternFromPenStyle(Qt::PenStyle style);

// Pen widths of lines and outlines: a dash pattern is divided by the
// width, and the width is kept in an int, so it stays in these limits.
inline constexpr auto kMinPenWidth = 1.;
inline constexpr auto kMaxPenWidth = 200.;
// The pen width of a line width ("thickness"), within the limits; none
// for a number that is not finite.
[[nodiscard]] std::optional<double> PenWidthFromLineWidth(double width);

// A line runs horizontally through the middle of its rect, turned by the
// rotation about the rect's centre. Older documents store its two ends
// under "line" instead, and then need no rect.
struct LineDoc {
	ElementFrame frame;
	Qt::PenStyle penStyle = Qt::SolidLine;
	double penWidth = 3.; // stored "thickness" + 2

	[[nodiscard]] QLineF line() const;

	[[nodiscard]] static std::optional<LineDoc> fromJson(
		const ElementObject &object,
		double scale);
	[[nodiscard]] ElementObject toJson() const;
};

struct ShapeDoc {
	ElementFrame frame;
	Core::ShapeType shape = Core::ShapeType::Rectangle;
	Qt::PenStyle penStyle = Qt::SolidLine;
	double penWidth = 3.; // stored "thickness" + 2

	[[nodiscard]] static std::optional<ShapeDoc> fromJson(
		const ElementObject &object,
		double scale);
	[[nodiscard]] ElementObject toJson() const;
};

// One cell object of a table.
struct TableCellDoc {
	int row = 0;
	int column = 0;
	int width = 0; // of the cell's column
	int height = 0; // of the cell's row
	QString text;
	// "stringList" when it was stored as an array: the laid-out lines.
	std::optional<QStringList> lines;
	bool bold = false;
	bool italic = false;
	bool underline = false;
	Qt::Alignment alignment = Qt::AlignCenter;
	int fontId = 0;
	QString family; // installed, else the remote font's, else the default
	QString fontUrl;
	int pixelSize = 0;
	double letterSpacing = 0.;
	double lineSpacing = 1.;
	// The anchor of a merged block: the other cells the block covers.
	std::vector<TableCellDoc> merged;
};

struct TableDoc {
	// Larger grids are refused: the editor never makes one, and the
	// table's overlay has room for no more.
	static constexpr auto kMaxLines = 10;

	// A merged block: the smallest rect of its anchor and covered cells.
	struct Span {
		int row = 0;
		int column = 0;
		int rows = 1;
		int columns = 1;
	};

	ElementFrame frame;
	int rows = 0;
	int columns = 0;
	// Row by row; covered cells only inside their anchor's `merged`.
	std::vector<TableCellDoc> cells;

	// The first non-zero width stored for each column, 0 when none.
	[[nodiscard]] std::vector<int> columnWidths() const;
	[[nodiscard]] std::vector<int> rowHeights() const;
	[[nodiscard]] std::vector<Span> spans() const;

	// Cells outside the grid, on a taken place or in a block that would
	// overlap another are dropped with a log line.
	[[nodiscard]] static std::optional<TableDoc> fromJson(
		const ElementObject &object,
		double scale);
	[[nodiscard]] ElementObject toJson() const;
};

// The family a table cell's stored font shows in, asking the font
// registry and database now: the name when the database knows it, else
// the family the font of that id was downloaded under, else the default.
// Main thread only.
[[nodiscard]] QString LookupCellFamily(const QString &name, int fontId);

} // namespace Graphics::Item
