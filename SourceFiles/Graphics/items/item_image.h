#pragma once

#include "Graphics/items/item_base.h"
#include "Graphics/items/item_document.h"

#include <QtGui/QImage>

#include <memory>
#include <mutex>
#include <optional>

class QSvgRenderer;

namespace Data {
class Image;
} // namespace Data

namespace Graphics::Item {

class ItemTopButton;
struct ElementFrame;
struct ImageDoc;

// A picture resampled to a printer page's pixels, kept for the pages
// after: each page is drawn by new items, on any thread.
class PrintedCopy final {
public:
	[[nodiscard]] QImage of(const QImage &picture, QSize device);

private:
	std::mutex _lock;
	qint64 _source = 0;
	QImage _image;

};

// What a picture or sticker element shows, read once: an item made of its
// record and this asks no file, folder or catalogue, so it may be made and
// painted on any thread.
struct ShownPicture {
	// The picture file, or the sticker's copy in the sticker folder.
	QString path;
	// The file's own picture, and the picture shown of it (a picture
	// file's grey or black-and-white conversion); null for a drawing.
	QImage untouched;
	QImage shown;
	// A sticker drawing's file, restyled for each size it is drawn at.
	QByteArray drawing;
	bool sticker = false;
	std::shared_ptr<PrintedCopy> printed;
};

// A picture on a label: a picture file of the user (kind 0) or a sticker
// of the catalogue (kind 2). Photographs are shown, and printed, as grey
// levels or black and white through a contrast setting; sticker drawings
// are drawn solid or outlined in black. A button above the selected item
// and a double click open the picker that replaces the picture.
class Image final : public Base {
public:
	static constexpr auto kDefaultContrast = 150;
	static constexpr auto kMinThickness = 1;
	static constexpr auto kMaxThickness = 10;

	// A new element from the palette at `position`, showing the default
	// picture until the scene gives it the chosen one.
	explicit Image(QPointF position);
	// An element read from a template document; null when a required key
	// is missing (logged). A picture given by a web address that is not in
	// the sticker folder yet shows the default picture until its fetch
	// ends; the item may be deleted meanwhile.
	[[nodiscard]] static std::unique_ptr<Image> fromJson(
		const ElementObject &object,
		double scale);
	// The picture the element of `object` shows, read on the main thread
	// through the storage folders and the sticker folder; none (logged)
	// when the record is broken or its picture is missing, is not fetched
	// yet or does not decode, where the canvas shows the default picture.
	// Starts no fetch and decodes the picture once.
	[[nodiscard]] static std::optional<ShownPicture> ReadShown(
		const ElementObject &object);
	// What this element shows now, as ReadShown() reads it from its
	// record, without reading or converting the file again: none for a
	// sticker, while a fetch runs or while a contrast drag shows its
	// screen-sized copy.
	[[nodiscard]] std::optional<ShownPicture> shownPicture() const;
	// The element of `object` showing `picture`, as fromJson() makes it,
	// but touching no file and no global.
	[[nodiscard]] static std::unique_ptr<Image> fromShown(
		const ElementObject &object,
		double scale,
		const ShownPicture &picture);
	~Image();

	[[nodiscard]] int ID() const override;
	void paint(
		QPainter *painter,
		const QStyleOptionGraphicsItem *option,
		QWidget *widget) override;
	[[nodiscard]] int part() const override;
	[[nodiscard]] QSizeF minimumSize() const override;
	[[nodiscard]] json11::Json::object serialization() const override;
	[[nodiscard]] bool hitMoveAreaTest(const QPointF &point) const override;
	void setMultiSelection(bool multi) override;
	[[nodiscard]] double widthDivHeight() const override;

	// Shows the source: nothing while locked or when it is the current
	// one. A sticker gets a record of its own with this item's fill,
	// thickness and aspect ratio. Unless `keepRect` the height follows the
	// picture (at most the label's shorter side and 80). With
	// `recordAsRecent` it goes to the front of the recent pictures.
	void updateImageData(
		std::shared_ptr<Data::Image> source,
		bool recordAsRecent,
		bool keepRect);

	// Makes the shown picture of a local picture again from the untouched
	// one, the filter and the contrast; a contrast outside 0 to 255 leaves
	// the picture as it was.
	void contrastConvert();
	// Values outside 0 to 255 are ignored. A picture larger than its
	// screen-sized copy shows that copy converted at once and its full
	// picture when another thread has made it (isConvertingInFull);
	// printing meanwhile converts it in full at once.
	void setContrast(int contrast);
	[[nodiscard]] bool isConvertingInFull() const {
		return _converting;
	}
	// A live step of a contrast drag: converts a copy of the picture only,
	// no larger than the screen nor than the views show it. The next setContrast() or contrastConvert() brings
	// back the full picture, and so does printing meanwhile.
	void previewContrast(int contrast);
	[[nodiscard]] bool isPreviewingContrast() const {
		return _previewing;
	}
	// Stores the filter and the contrast without converting, for edits
	// that convert once after setting both.
	void setImageParameters(int filterType, int contrast);

	// With `adjust`, switching the ratio on refits the height to the
	// picture, the top-left corner staying where it is on the label.
	void setAspectRatio(bool on, bool adjust);
	// The rect with its height following the picture's ratio.
	[[nodiscard]] QRectF rectForAspectRatio(QRectF rect) const;
	// Stroke thickness of sticker drawings, kept within 1 to 10; not
	// passed to the mirror twin.
	void setThickness(int thickness);
	// Solid or outlined sticker drawings; passed to the mirror twin.
	void setIsFillSvg(bool fill);

	[[nodiscard]] const std::shared_ptr<Data::Image> &image() const {
		return _image;
	}
	// The picture at its natural size when it was last set.
	[[nodiscard]] const QImage &picture() const {
		return _picture;
	}
	[[nodiscard]] int filterType() const {
		return _filterType;
	}
	[[nodiscard]] int contrast() const {
		return _contrast;
	}
	[[nodiscard]] bool isAspectRatio() const {
		return _isAspectRatio;
	}
	[[nodiscard]] int thickness() const {
		return _thickness;
	}
	[[nodiscard]] bool isFill() const {
		return _isFill;
	}
	// Whether the picture of a web address is still being fetched.
	[[nodiscard]] bool isFetching() const {
		return (_pending != nullptr);
	}
	[[nodiscard]] ItemTopButton *topButton() const {
		return _topButton;
	}

protected:
	QVariant itemChange(
		GraphicsItemChange change,
		const QVariant &value) override;
	void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *e) override;

private:
	Image();
	explicit Image(ImageDoc &&doc);
	Image(const ImageDoc &doc, const ShownPicture &picture);
	// What the document gives before the picture, and after it.
	void readSettings(const ImageDoc &doc);
	void readPlacement(const ElementFrame &frame);

	[[nodiscard]] QRectF pictureRect() const;
	// The bytes of the picture file that the record embeds.
	[[nodiscard]] QByteArray pictureBytes(const QString &path) const;
	// The picture's size in the pixels of the views that show it; empty
	// when none does.
	[[nodiscard]] QSize shownPixels() const;
	[[nodiscard]] bool paintSvgSticker(QPainter *painter, const QRectF &rect);
	void paintRaster(QPainter *painter, const QRectF &rect);
	void setSource(
		std::shared_ptr<Data::Image> source,
		bool recordAsRecent,
		bool keepRect);
	void fetchPicture(ImageDoc &&doc);
	void fetchFinished();
	void dropStickerRenderer();
	void addTopButton();
	void openStickerList();
	[[nodiscard]] Image *imageTwin() const;
	void convertInFull();
	void cancelFullConversion();
	void fullConverted(int generation, QImage result);

	std::shared_ptr<Data::Image> _image;
	// Owned; cleared when its scene deletes it first.
	ItemTopButton *_topButton = nullptr;
	int _pixelWidth = 0;
	int _pixelHeight = 0;
	// The untouched picture, sharing its pixels with the decoded source
	// until a conversion replaces that.
	QImage _picture;
	// While a contrast drag runs: the screen-sized copy it converts.
	QImage _previewOriginal;
	bool _previewing = false;
	// The full conversion on another thread; a later change of the
	// picture, the filter or the contrast drops its result.
	int _conversion = 0;
	bool _converting = false;
	// The picture resampled to the print page's pixels, kept while its
	// source and size stay: a print run draws it once per label. Shared
	// by the items of every page when made of a ShownPicture.
	std::shared_ptr<PrintedCopy> _printedCopy;
	// The bytes written for the picture file, read again only when the
	// file changes: each print page writes the element's record.
	mutable QString _bytesPath;
	mutable qint64 _bytesSize = -1;
	mutable qint64 _bytesTime = 0;
	mutable QByteArray _bytes;
	int _filterType = 1;
	int _contrast = kDefaultContrast;
	bool _isAspectRatio = true;
	int _thickness = kMinThickness;
	bool _isFill = true;

	// While a web address is fetched: the element as read, written back
	// as it was, and the default picture shown meanwhile.
	std::unique_ptr<ImageDoc> _pending;
	std::shared_ptr<Data::Image> _placeholder;
	// A document's picture path that is none of this program's, with the
	// default picture shown for it: written back while that shows.
	QString _refusedPath;
	bool _updatingTwin = false;

	// Made of a ShownPicture: a sticker drawing's bytes and its restyled
	// drawing for the last size, the item's own.
	QByteArray _drawing;
	std::shared_ptr<QSvgRenderer> _drawingRenderer;
	QSize _drawingSize;
	bool _shownSticker = false;

};

// The drawing of a sticker file's `content` restyled solid or outlined
// (`thickness` 1 to 10) and fitted to `size`; null when the content is
// empty or no drawing, or `size` is empty.
[[nodiscard]] std::shared_ptr<QSvgRenderer> StickerRenderer(
	const QByteArray &content,
	QSize size,
	bool fill,
	int thickness);

} // namespace Graphics::Item
