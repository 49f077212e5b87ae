#pragma once

#include "Graphics/items/item_document.h"
#include "Graphics/items/item_excel.h"
#include "Util/code_util.h"

#include <QtCore/QList>
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtGui/QImage>

#include <memory>
#include <optional>
#include <string>

namespace Graphics::Item {

class Font;
enum class DotAlign;
struct DotRoom;
struct BarCodeDoc;

// Where a barcode shows its human-readable text. EAN and UPC show it below
// the bars whatever the stored value.
enum BarCodeTextPos : int {
	BarCodeTextBelow = 0,
	BarCodeTextAbove = 1,
	BarCodeTextNone = 2,
};

// One piece of the text printed under an EAN or UPC symbol, placed on the
// module grid that spans the quiet zones and the symbol.
struct EanUpcHriChunk {
	QString text;
	double startModule = 0.;
	double endModule = 0.;
	// 1 left in the span, 2 right, anything else centred.
	int align = 4;
};

// The symbology of a stored "codes" name, compared exactly; any other
// name is Code 128.
[[nodiscard]] BarCodeType barCodeTypeFromStr(const std::string &name);

// The pieces of an EAN-8, EAN-13, UPC-A or UPC-E text, left to right; none
// for other types or a text shorter than the type's digits.
[[nodiscard]] QList<EanUpcHriChunk> eanUpcHriChunks(
	BarCodeType type,
	const QString &text);

// The place of the error icon of size `icon` in a paint rect: 0.4 of the
// rect's shorter fit, centred. Empty when the icon has no size (it did not
// load).
[[nodiscard]] QRect barCodeErrorIconRect(const QRectF &paint, QSizeF icon);

// A one-dimensional barcode on the label. Its content may come from an
// Excel column or the serial counter. The symbol is encoded once per
// change of content or symbology and rendered once per change of size or
// text attributes into an image that paint() only scales on the canvas.
// A printer page draws the same symbol with every module a whole number
// of dots, so that any scanner reads it; the preview shows those pages.
// Content the symbology cannot take is kept and painted as a grey
// placeholder with an error icon.
class BarCode final : public Excel {
public:
	// A new barcode from the palette: Code 128 "123456789", text below,
	// centred, 22-pixel font.
	BarCode(
		QPointF position,
		bool matchExcel = false,
		bool matchSerialNumber = false,
		bool mirrorSelected = false,
		QGraphicsItem *parent = nullptr);
	// A barcode read from a template document; null when a required key
	// is missing (logged). The serial keys are read only when the scene
	// binds it to the serial counter.
	[[nodiscard]] static std::unique_ptr<BarCode> fromJson(
		const ElementObject &object,
		double scale,
		bool matchExcel = false,
		bool matchSerialNumber = false,
		bool mirrorSelected = false);
	~BarCode();

	[[nodiscard]] int ID() const override;
	[[nodiscard]] QString text() const override;
	void paint(
		QPainter *painter,
		const QStyleOptionGraphicsItem *option,
		QWidget *widget) override;
	[[nodiscard]] int part() const override;
	[[nodiscard]] QSizeF minimumSize() const override;
	[[nodiscard]] json11::Json::object serialization() const override;
	void setMatchExcel(bool match) override;
	void updatePaintRect() override;
	void setText(const QString &text) override;
	// The Excel binding's format numbers: 0 Code 128, 1 Code 39, 2 Code 93,
	// 3 to 13 the type of that value; anything else is Code 128.
	void setCodeFormat(int format) override;
	[[nodiscard]] int codeFormat() const override;
	[[nodiscard]] int noPaintHeight() const override;

	void setBarCodeType(BarCodeType type);
	[[nodiscard]] BarCodeType barCodeType() const;
	// Always fires the change stream, also for the present value.
	void setTextPos(int position);
	[[nodiscard]] int textPos() const;
	// Left, right, justify (characters spread over the width) or centre.
	void setTextAlign(Qt::Alignment alignment);
	[[nodiscard]] Qt::Alignment textAlign() const;
	void setBold(bool bold);
	void setItalic(bool italic);
	void setUnderline(bool underline);

	// The text attributes; family and size change through it.
	[[nodiscard]] Font &fontModel() const;
	// The content is empty or not valid for the symbology.
	[[nodiscard]] bool isInvalid() const;
	// The error look as the property page's check decided it; repaints
	// only on a change.
	void setContentInvalid(bool invalid);
	// Derives the error look again from the content and symbology, with
	// zero-filling only for an item not fed by a data column.
	void revalidateContent();
	// The text printed with the bars: the derived display form, or the raw
	// content when it does not derive.
	[[nodiscard]] QString displayText() const;
	// The bars last rendered, of the content area's size less the text
	// band; null when the encoder refused the content.
	[[nodiscard]] const QImage &image() const;

	// Renders the bars for the content rect `request` (the paint rect when
	// empty) and fits the item rect around it, growing it first to its
	// minimum size.
	void updateCode(const QRectF &request);

	class Impl;

private:
	friend class Excel;

	BarCode(const BarCodeDoc &doc, const Flags &flags);
	void subscribeToFont();
	void setCodeType(BarCodeType type);
	// Locked items and unchanged values are left alone.
	void setFontFlag(bool now, bool value, void (Font::*set)(bool));
	void paintBars(QPainter *p, const QRectF &paint);
	void paintEanUpc(QPainter *p, const QRectF &paint);
	void paintPlaceholder(QPainter *p, const QRectF &paint);
	// On a printer page the bars are drawn again from the symbol, every
	// module a whole number of dots, the most that fit `bars`, placed by
	// barsAlign(); false where they cannot be (the canvas, a turn that is
	// not a multiple of 90 degrees), and the stored image is scaled.
	[[nodiscard]] DotAlign barsAlign() const;
	bool paintBarsInDots(QPainter *p, const QRectF &bars);
	// Where the EAN/UPC symbol goes in `space` dots of its bars' box,
	// `room` the label's dots beyond the box.
	[[nodiscard]] QRect placeEanUpc(QSize space, DotRoom room);
	// The same as paintBarsInDots for the EAN/UPC group, placed by
	// placeEanUpc, whose last `guardRows` rows of the image go into
	// `guards`; the item rect of the symbol drawn, quiet zones included,
	// for placing its text.
	std::optional<QRectF> paintEanUpcInDots(
		QPainter *p,
		const QRectF &bars,
		const QRectF &guards,
		int guardRows);

	const std::unique_ptr<Impl> _impl;
	double _savedWidth = 0.;
	bool _widthSaved = false;

};

} // namespace Graphics::Item
