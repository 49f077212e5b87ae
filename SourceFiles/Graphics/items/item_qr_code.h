#pragma once

#include "Graphics/items/item_document.h"
#include "Graphics/items/item_excel.h"
#include "Util/code_symbol.h"

#include <QtGui/QImage>

#include <memory>
#include <optional>

class QSvgRenderer;

namespace Graphics::Item {

struct QrCodeDoc;

// A two-dimensional code on the label: a QR Code, a PDF417 or a Data
// Matrix symbol. The symbol is encoded once per change of content, format
// or level and rendered at the content size; paint only draws the kept
// image on the canvas, and a printer page draws the same symbol with
// whole-dot modules. The item rect
// always takes the symbol's proportions. Content the format cannot carry
// is kept and shown as a grey placeholder with a warning mark.
class QrCode final : public Excel {
public:
	// Longer content is shown as the placeholder in every format.
	static constexpr auto kMaxTextLength = 500;
	// The largest content side, in scene units, that is rendered: a
	// broken or hostile document must not make the item allocate an image
	// of gigabytes.
	static constexpr auto kMaxContentSide = 4096;

	// A new QR Code "123456789" from the palette, sized to the current
	// label.
	explicit QrCode(
		QPointF position,
		bool matchExcel = false,
		bool matchSerialNumber = false,
		bool mirrorSelected = false,
		QGraphicsItem *parent = nullptr);
	// An element read from a template document; null when a required key
	// is missing (logged).
	[[nodiscard]] static std::unique_ptr<QrCode> fromJson(
		const ElementObject &object,
		double scale,
		bool matchExcel = false,
		bool matchSerialNumber = false,
		bool mirrorSelected = false);
	~QrCode();

	[[nodiscard]] int ID() const override;
	[[nodiscard]] QString text() const override;
	void paint(
		QPainter *painter,
		const QStyleOptionGraphicsItem *option,
		QWidget *widget) override;
	[[nodiscard]] int part() const override;
	[[nodiscard]] QSizeF minimumSize() const override;
	[[nodiscard]] json11::Json::object serialization() const override;
	void updatePaintRect() override;
	[[nodiscard]] double widthDivHeight() const override;
	void setText(const QString &text) override;
	// 1 PDF417, 2 Data Matrix, anything else QR Code.
	void setCodeFormat(int format) override;
	[[nodiscard]] int codeFormat() const override;

	[[nodiscard]] QrcodeFormat format() const {
		return _format;
	}
	// Re-renders and fires the change stream even when unchanged.
	void setFormat(QrcodeFormat format);
	[[nodiscard]] int errorCorrectionLevel() const {
		return _errorLevel;
	}
	// 0 to 3 are offered; any other value is kept and handed to the
	// encoder, which falls back to its default.
	void setErrorCorrectionLevel(int level);

	// Renders the symbol for a content rect (empty: the paint rect) and
	// fits the item rect to it.
	void updateCode(const QRectF &request = QRectF());

	// Whether the content can be drawn in the current format.
	[[nodiscard]] bool isDrawable() const;
	// The last rendered symbol, the size of the content area.
	[[nodiscard]] const QImage &image() const;
	// A PDF417 read from a document keeps its height, a new one its width.
	[[nodiscard]] bool keepsHeight() const {
		return _keepHeight;
	}

	[[nodiscard]] static bool IsDrawable(
		QrcodeFormat format,
		const QString &text);

private:
	friend class Excel;

	QrCode(const QrCodeDoc &doc, const Flags &flags);

	// The drawings of a code that cannot be drawn are read when one is
	// painted first: a page of codes that can reads none.
	void loadPlaceholder();
	// The placeholder's proportions for content that cannot be drawn.
	void fitPlaceholder();
	void renderSymbol(int width, int target);
	// Asks for the picture at `size`, drawn when first looked at; an
	// empty size has none.
	void setImage(QSize size);
	void fitToImage();
	void paintPlaceholder(QPainter *painter);
	// On a printer page the symbol is drawn again with every module a
	// whole number of dots, the most that fit the content area, placed by
	// the item's alignment (centred without one); false where it cannot be
	// (the canvas, a turn that is not a multiple of 90 degrees).
	bool paintInDots(QPainter *painter);
	// Off a printer page: the code as large and where the page prints it.
	void paintAsPrinted(QPainter *painter);
	[[nodiscard]] const Util::CodeSymbol &symbol();
	[[nodiscard]] double imageRatio() const;

	QString _text;
	QrcodeFormat _format = QrcodeFormat::QrCodeFormat;
	int _errorLevel = 0;
	// The symbol's picture at the content's size, drawn when first looked
	// at: a printed page draws the symbol in whole dots and never looks.
	QSize _imageSize = QSize(0, 0);
	mutable QImage _image;
	mutable bool _imagePending = false;
	std::unique_ptr<QSvgRenderer> _placeholderRenderer;
	std::unique_ptr<QSvgRenderer> _errorIconRenderer;
	bool _keepHeight = false;
	// A square PDF417 box read from a document is kept: the symbol fills
	// its width and is centred in it.
	bool _keepBox = false;
	// While a read sets the content, the format, the box and the level,
	// the symbol is drawn once, for all of them.
	bool _drawingHeld = false;

	// The last encode and what it was made of, so that the refits of one
	// change do not encode again.
	Util::CodeSymbol _symbol;
	QString _symbolText;
	QrcodeFormat _symbolFormat = QrcodeFormat::QrCodeFormat;
	int _symbolLevel = 0;
	bool _symbolValid = false;
	// Each new symbol counts one; the image shows the symbol it counts.
	int _symbolGeneration = 0;
	int _imageGeneration = -1;

	// After an encoder error the item shrinks to its border; the content
	// size asked for then is rendered again by the next valid content,
	// unless the user has resized the item since.
	struct FailedRequest {
		QSizeF requested;
		QSizeF collapsed;
	};
	std::optional<FailedRequest> _failedRequest;

	// Fits nested in a fit: setRect re-enters updateCode through
	// updatePaintRect, and one nested fit is all that may follow.
	int _fitDepth = 0;

};

} // namespace Graphics::Item
