/*
 * Shows a picture or a sticker on the canvas and on printed pages, and reads and writes its
 * document record. A source enters through setSource, which keeps the untouched pixels in
 * _picture; local pictures are then converted to grey or black and white, and the result goes into
 * the source's own processed record, which paintRaster draws. Contrast drags show a reduced copy
 * first and large pictures are converted in the background, with _previewing and _conversion
 * telling which result counts. Stickers skip the conversion and are drawn from restyled SVG where
 * possible. A mirror twin is given the same source.
 */
#include "Graphics/items/item_image.h"

#include "Data/data_document.h"
#include "Data/data_image.h"
#include "Data/data_sticker.h"
#include "Graphics/items/item_document_kinds.h"
#include "Graphics/items/item_editor_context.h"
#include "Graphics/items/item_top_button.h"
#include "Storage/storage.h"
#include "Util/dither_helper.h"
#include "Util/image_util.h"
#include "base/base_file_utilities.h"
#include "base/debug_log.h"
#include "crl/crl_async.h"
#include "crl/crl_on_main.h"
#include "crl/crl_wait.h"
#include "styles/style_Graphics.h"
#include "ui/image/image_prepare.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/tooltip.h"

#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtSvg/QSvgRenderer>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QGraphicsSceneMouseEvent>
#include <QtWidgets/QGraphicsView>

#include <algorithm>
#include <cmath>
#include <utility>

namespace Graphics::Item {
namespace {

constexpr auto kTopButtonDelay = crl::time(10);
constexpr auto kCornerHandles = DirectTopLeft
	| DirectTopRight
	| DirectBottomLeft
	| DirectBottomRight;

[[nodiscard]] double Margin() {
	return ElementContentMargin();
}

[[nodiscard]] int HalfMargin() {
	return ElementHalfMargin();
}

// The type check makes the cast valid. The pointer belongs to the image and must not outlive it.
[[nodiscard]] RightBar::Sticker::Sticker *StickerOf(
		const std::shared_ptr<Data::Image> &image) {
	if (!image || image->type() != Data::Image::kStickerImage) {
		return nullptr;
	}
	return static_cast<const Data::StickerImage&>(
		image->data()).sticker.get();
}

[[nodiscard]] bool IsLocal(const std::shared_ptr<Data::Image> &image) {
	return image && (image->type() == Data::Image::kLocalImage);
}

[[nodiscard]] std::shared_ptr<Data::Image> DefaultPicture() {
	return std::make_shared<Data::Image>(QString(ImageDoc::kDefaultPicture));
}

// Every item owns its sticker record: the fill, thickness and cached
// drawing are its own.
[[nodiscard]] std::shared_ptr<Data::Image> CopySticker(
		const RightBar::Sticker::Sticker &sticker,
		bool aspectRatio,
		bool fill,
		int thickness) {
	// Only the identity, the address and the three style settings are passed on, not the renderer
	// cached for another item. Empty type ids and names get placeholder words.
	return std::make_shared<Data::Image>(
		std::make_shared<RightBar::Sticker::Sticker>(
			sticker.id,
			sticker.typeId.isEmpty() ? QString("TypeId") : sticker.typeId,
			sticker.name.isEmpty() ? QString("Name") : sticker.name,
			sticker.imageUrl,
			aspectRatio,
			fill,
			thickness));
}

// The restyled drawing of a sticker file fitted to `size`; null when the
// file is empty or no drawing.
[[nodiscard]] std::shared_ptr<QSvgRenderer> StickerFileRenderer(
		const QString &path,
		QSize size,
		bool fill,
		int thickness) {
	// Checked before the file is read, so an item squeezed to nothing costs no disk access.
	if (size.width() < 1 || size.height() < 1) {
		return nullptr;
	}
	return StickerRenderer(
		base::ReadRegularFile(path, ImageDoc::kMaxPictureBytes).bytes,
		size,
		fill,
		thickness);
}

void RenderInto(QPainter *painter, QSvgRenderer &renderer, const QRectF &r) {
	painter->save();
	painter->setRenderHint(QPainter::Antialiasing, true);
	renderer.render(painter, r);
	painter->restore();
}

// Black and white from a grey picture: the grey buffer of the picture on
// white, cut at the middle.
[[nodiscard]] QImage Threshold(const QImage &grey, int contrast) {
	const auto white = Util::DitherHelper::flattenOnWhite(grey);
	// When the flattened or the result image cannot be made, the grey picture is returned rather
	// than nothing.
	if (white.isNull()) {
		return grey;
	}
	const auto buffer = Util::DitherHelper::createGrayBuffer(white, contrast);
	auto result = QImage(white.size(), QImage::Format_Grayscale8);
	if (result.isNull()) {
		return grey;
	}
	result.setDevicePixelRatio(grey.devicePixelRatio());
	const auto width = result.width();
	for (auto y = 0, height = result.height(); y != height; ++y) {
		// The buffer is packed without gaps while image rows may be padded, so each side finds its
		// row in its own way. The index is widened first, so that it does not overflow on large
		// pictures.
		const auto from = buffer.data() + std::size_t(y) * width;
		const auto to = result.scanLine(y);
		for (auto x = 0; x != width; ++x) {
			// A value of 127 turns black and 128 white.
			to[x] = (from[x] > 127) ? 255 : 0;
		}
	}
	return result;
}

// The grey or black-and-white picture of `original`; null when it cannot
// be made.
[[nodiscard]] QImage Converted(
		const QImage &original,
		int filterType,
		int contrast) {
	const auto source = original.convertToFormat(QImage::Format_ARGB32);
	const auto grey = Util::DitherHelper::grayscaleWithContrast(
		source,
		contrast);
	// Filter 0 keeps the grey; any other value cuts it to black and white.
	return (filterType == 0 || grey.isNull())
		? grey
		: Threshold(grey, contrast);
}

// The file's own picture behind a source. A local source that another
// item already converted is read again, apart from that conversion.
[[nodiscard]] QImage Untouched(const Data::Image &image) {
	if (image.type() == Data::Image::kLocalImage) {
		const auto &local = static_cast<const Data::LocalImage&>(
			image.data());
		// The processed record belongs to the source, which several items may share. Converting
		// its result once more would apply the contrast twice.
		if (local.processed->converted) {
			return Data::LocalImage(local.path).image(QSize());
		}
	}
	return image.image(QSize());
}

// A copy no larger than the screen in device pixels, nor than `shown`
// when that is known: a contrast drag converts it on every step.
[[nodiscard]] bool FitsScreen(const QImage &picture, QSize bound) {
	// An empty bound counts as fitting, so a picture is never scaled down to nothing.
	return bound.isEmpty()
		|| (picture.width() <= bound.width()
			&& picture.height() <= bound.height());
}

// Without a screen 1920 by 1080 is assumed. On such a screen an item shown at 400 by 900 gives a
// bound of 400 by 900; an empty `shown` leaves the screen alone as the bound.
[[nodiscard]] QSize ScreenBound(QSize shown) {
	const auto screen = QGuiApplication::primaryScreen();
	auto bound = screen
		? (screen->size() * screen->devicePixelRatio())
		: QSize(1920, 1080);
	if (shown.width() > 0 && shown.height() > 0) {
		bound = bound.boundedTo(shown);
	}
	return bound;
}

[[nodiscard]] QImage ScreenSized(const QImage &picture, QSize shown) {
	const auto bound = ScreenBound(shown);
	if (FitsScreen(picture, bound)) {
		return picture;
	}
	// A 4000 by 3000 picture within 1920 by 1080 becomes 1440 by 1080.
	return picture.scaled(bound, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

// Holds one scaled copy, valid for one picture and one device size; a request for another replaces
// it. The lock covers the check, the scaling and the return, since items drawn on different
// threads can share the object. The copy is stretched to exactly the device size.
QImage PrintedCopy::of(const QImage &picture, QSize device) {
	const auto guard = std::lock_guard(_lock);
	if (_source != picture.cacheKey() || _image.size() != device) {
		_source = picture.cacheKey();
		_image = picture.scaled(
			device,
			Qt::IgnoreAspectRatio,
			Qt::SmoothTransformation);
		_image.setDevicePixelRatio(1.);
	}
	return _image;
}

// Parses the drawing to learn its proportions, rewrites its style for the size it will have, and
// parses the result again. Every failure gives null, so callers can fall back or skip the drawing.
std::shared_ptr<QSvgRenderer> StickerRenderer(
		const QByteArray &content,
		QSize size,
		bool fill,
		int thickness) {
	if (size.width() < 1 || size.height() < 1 || content.isEmpty()) {
		return nullptr;
	}
	auto original = QSvgRenderer(content);
	if (!original.isValid()) {
		return nullptr;
	}
	const auto own = original.defaultSize();
	const auto box = original.viewBoxF();
	// A drawing without a usable default size is measured by its view box.
	const auto base = (own.width() > 0 && own.height() > 0)
		? own
		: box.size().toSize();
	// Fits the drawing inside the size: 100 by 50 in 200 by 200 gives 200 by 100.
	const auto target = base.isValid()
		? base.scaled(size, Qt::KeepAspectRatio)
		: size;
	const auto restyled = Util::ImageUtil::applySvgFillStyle(
		content,
		fill,
		target,
		box,
		thickness);
	if (restyled.isEmpty()) {
		return nullptr;
	}
	auto result = std::make_shared<QSvgRenderer>(restyled);
	if (!result->isValid()) {
		return nullptr;
	}
	// The caller's rect decides the final proportions, so an item with a free aspect ratio can
	// stretch its drawing.
	result->setAspectRatioMode(Qt::IgnoreAspectRatio);
	return result;
}

Image::Image() {
	setAcceptHoverEvents(true);
	setAcceptedMouseButtons(Qt::LeftButton);
}

Image::Image(QPointF position) : Image() {
	const auto &st = st::defaultImageItem;
	const auto initial = getInitHeight();
	// If the initial height is below the default one, the item starts as a square of that height.
	const auto side = (initial >= st.defaultSize.height())
		? QSizeF(st.defaultSize.width(), st.defaultSize.height())
		: QSizeF(initial, initial);
	setRect(QRectF(QPointF(), side + QSizeF(Margin(), Margin())), true);
	setPos(position);
	updateImageData(DefaultPicture(), false, false);
}

// The order matters. The settings come first because the conversion and the sticker copy use them.
// The placement comes last: the turn needs the final rect, and until the mirror id is set
// setSource finds no twin to change.
Image::Image(ImageDoc &&doc) : Image() {
	readSettings(doc);
	// Copied now, because fetchPicture takes the record away.
	const auto frame = doc.frame;
	if (doc.needsFetch()) {
		fetchPicture(std::move(doc));
	} else {
		setSource(doc.makeSource(), false, true);
		// Kept for serialization(), which writes this path back while the built-in picture stands
		// in for it.
		_refusedPath = doc.refusedPath;
	}
	readPlacement(frame);
}

Image::Image(const ImageDoc &doc, const ShownPicture &picture) : Image() {
	readSettings(doc);
	// What setSource() would make of the source, without reading it.
	auto source = std::make_unique<Data::LocalImage>(picture.path);
	// Filling the processed record by hand makes the source look already converted, so nothing is
	// computed again for this item.
	source->processed->image = picture.shown;
	source->processed->converted = true;
	_image = std::make_shared<Data::Image>(std::move(source));
	_picture = picture.untouched;
	_pixelWidth = _picture.width();
	_pixelHeight = _picture.height();
	_drawing = picture.drawing;
	// The source made above is a plain local image even for a sticker; this flag lets ID() still
	// report a sticker.
	_shownSticker = picture.sticker;
	_printedCopy = picture.printed;
	readPlacement(doc.frame);
}

void Image::readSettings(const ImageDoc &doc) {
	const auto &frame = doc.frame;
	setZValue(frame.z);
	// The stored rect is the picture alone and the item rect adds the margin. With a margin of 10,
	// a picture of 100 by 50 gets a rect of 110 by 60, and the position moves back by 5 to keep
	// the picture in place. serialization() undoes this.
	setRect(QRectF(
		0.,
		0.,
		frame.rect.width() + Margin(),
		frame.rect.height() + Margin()), false);
	setPos(frame.rect.x() - HalfMargin(), frame.rect.y() - HalfMargin());
	_filterType = doc.filterType;
	_contrast = doc.contrast;
	_isAspectRatio = doc.aspectRatio;
	_thickness = std::clamp(doc.thickness, kMinThickness, kMaxThickness);
	_isFill = doc.fill;
}

void Image::readPlacement(const ElementFrame &frame) {
	setLocked(frame.locked);
	setRotationAboutCenter(frame.rotation);
	setIsMirrorSelected(frame.mirrorSelected);
	setMirrorId(frame.mirrorId);
}

std::unique_ptr<Image> Image::fromJson(
		const ElementObject &object,
		double scale) {
	auto doc = ImageDoc::fromJson(object, scale);
	if (!doc) {
		return nullptr;
	}
	return std::unique_ptr<Image>(new Image(std::move(*doc)));
}

// Loads what fromShown() needs to build items without a canvas. A sticker gives either its
// drawing's bytes or an unconverted raster; a picture gives both the untouched and the converted
// pixels. Nothing is returned when there is nothing to draw, and the reason is logged.
std::optional<ShownPicture> Image::ReadShown(const ElementObject &object) {
	auto doc = ImageDoc::fromJson(object, 1.);
	if (!doc) {
		return std::nullopt;
	}
	auto result = ShownPicture();
	result.sticker = doc->isSticker();
	if (result.sticker) {
		// The sticker's copy only: a fetch belongs to the canvas.
		const auto source = doc->makeSource();
		result.path = source->localPath();
		const auto info = QFileInfo(result.path);
		if (!info.isFile() || info.size() <= 0) {
			LOG(("Element Error: sticker %1 has no copy to draw."
				).arg(doc->stickerId));
			return std::nullopt;
		} else if (source->isSvg()) {
			result.drawing = base::ReadRegularFile(
				result.path,
				ImageDoc::kMaxPictureBytes).bytes;
			// A trial at one pixel: it shows that the bytes parse and restyle before an item
			// relies on them.
			if (!StickerRenderer(result.drawing, QSize(1, 1), true, 1)) {
				LOG(("Element Error: sticker %1 is no drawing."
					).arg(doc->stickerId));
				return std::nullopt;
			}
			// Returned without a printed copy, since a drawing is rendered at the needed size and
			// has no pixels to scale.
			return result;
		}
		auto args = Images::ReadArgs();
		args.filePath = result.path;
		result.untouched = result.shown = Images::Read(std::move(args)).image;
	} else {
		if (doc->needsFetch()) {
			LOG(("Element Error: picture not fetched yet, not drawn."));
			return std::nullopt;
		}
		const auto stored = doc->data;
		result.path = doc->resolvePicture();
		if (result.path == ImageDoc::kDefaultPicture
			&& stored != ImageDoc::kDefaultPicture) {
			// The canvas shows the built-in picture in its place, and
			// the page prints what the canvas shows.
			LOG(("Element Error: picture \"%1\" not found, the default "
				"picture drawn.").arg(stored));
		}
		result.untouched = Data::LocalImage(result.path).image(QSize());
		const auto converted = result.untouched.isNull()
			? QImage()
			: Converted(result.untouched, doc->filterType, doc->contrast);
		// A failed conversion leaves the untouched picture to be shown.
		result.shown = converted.isNull() ? result.untouched : converted;
	}
	if (result.shown.isNull()) {
		LOG(("Element Error: picture \"%1\" does not decode, not drawn."
			).arg(result.path));
		return std::nullopt;
	}
	result.printed = std::make_shared<PrintedCopy>();
	return result;
}

std::optional<ShownPicture> Image::shownPicture() const {
	// Refuses whatever is not final: a preview is only screen-sized, and a pending picture is
	// still the placeholder. Stickers and sources that are not local have no converted pixels to
	// hand out.
	if (_previewing
		|| _pending
		|| _shownSticker
		|| StickerOf(_image)
		|| !IsLocal(_image)
		|| _picture.isNull()) {
		return std::nullopt;
	}
	const auto &local = static_cast<const Data::LocalImage&>(_image->data());
	if (!local.processed->converted || local.processed->image.isNull()) {
		return std::nullopt;
	}
	auto result = ShownPicture();
	result.path = local.path;
	result.untouched = _picture;
	// The images share their pixels until one changes. Later conversions replace the processed
	// image instead of drawing into it, so this snapshot stays as it is.
	result.shown = local.processed->image;
	// Pages print on other threads: a copy cache of their own.
	result.printed = std::make_shared<PrintedCopy>();
	return result;
}

std::unique_ptr<Image> Image::fromShown(
		const ElementObject &object,
		double scale,
		const ShownPicture &picture) {
	// The embedded copy is checked by decoding it: the picture is given.
	auto record = object;
	record.erase("base64Data");
	const auto doc = ImageDoc::fromJson(record, scale);
	if (!doc) {
		return nullptr;
	}
	return std::unique_ptr<Image>(new Image(*doc, picture));
}

Image::~Image() {
	if (const auto button = _topButton) {
		// Cleared before the deletion, while the local copy keeps the button. It leaves the scene
		// first, so the scene keeps no pointer to it.
		_topButton = nullptr;
		if (const auto scene = button->scene()) {
			scene->removeItem(button);
		}
		delete button;
	}
}

int Image::ID() const {
	return (_shownSticker || StickerOf(_image))
		? Core::GraphicsType::Sticker
		: Core::GraphicsType::Picture;
}

int Image::part() const {
	return kCornerHandles;
}

// Fetching.

void Image::fetchPicture(ImageDoc &&doc) {
	// The object is remembered as well as shown: fetchFinished compares pointers to learn whether
	// another picture was chosen in the meantime.
	_placeholder = DefaultPicture();
	setSource(_placeholder, false, true);
	const auto address = doc.data;
	// Stored before the fetch starts, so that a callback arriving at once finds it. The address
	// was copied out earlier because this moves the record.
	_pending = std::make_unique<ImageDoc>(std::move(doc));
	const auto weak = QPointer<Image>(this);
	ImageDoc::FetchPicture(address, [=](bool) {
		// The item may be deleted before the answer comes. Success is not checked: the record
		// builds its source from whatever is there by then.
		if (weak) {
			weak->fetchFinished();
		}
	});
}

void Image::fetchFinished() {
	if (!_pending) {
		return;
	}
	auto doc = std::move(*_pending);
	// Cleared before the new source is set, so that serialization no longer writes the stored
	// address.
	_pending = nullptr;
	const auto placeholder = std::exchange(_placeholder, nullptr);
	// A picture chosen meanwhile stays; a locked item still shows what
	// its document holds.
	if (_image == placeholder) {
		setSource(doc.makeSource(), false, true);
	}
}

// Picture.

void Image::updateImageData(
		std::shared_ptr<Data::Image> source,
		bool recordAsRecent,
		bool keepRect) {
	// The entry for changes from outside. The last check ends the round trip between twins: the
	// twin's setSource calls back here while this item is still handing over its source.
	if (!source || isLocked() || source == _image || _updatingTwin) {
		return;
	}
	setSource(std::move(source), recordAsRecent, keepRect);
}

void Image::setSource(
		std::shared_ptr<Data::Image> source,
		bool recordAsRecent,
		bool keepRect) {
	if (!source) {
		return;
	}
	// The twin gets the source as it was given, so it makes its own sticker copy instead of
	// sharing this item's.
	const auto given = source;
	if (const auto sticker = StickerOf(source)) {
		source = CopySticker(*sticker, _isAspectRatio, _isFill, _thickness);
	}
	_image = std::move(source);
	// Must be read before the conversion below, which writes into the same source.
	_picture = Untouched(*_image);
	_pixelWidth = _picture.width();
	_pixelHeight = _picture.height();
	// A background result for the previous picture would otherwise land on the new one.
	cancelFullConversion();
	_previewOriginal = QImage();
	_previewing = false;
	if (IsLocal(_image)) {
		contrastConvert();
	}
	if (!keepRect) {
		const auto &st = st::defaultImageItem;
		const auto current = rect();
		// The height is the smallest of the picture's, the initial and the default one, but not
		// below the minimum. With a margin of 10, a 160 by 80 picture that fits the limits gets a
		// rect of 170 by 90. Without a fixed ratio the width stays as it was. The pixel sizes must
		// be set by now, since the ratio comes from them.
		auto height = std::min({
			double(_picture.height()),
			double(getInitHeight()),
			double(st.defaultSize.height()) });
		height = std::max(height, minimumSize().height());
		const auto width = _isAspectRatio
			? (widthDivHeight() * height + Margin())
			: current.width();
		setRect(QRectF(current.x(), current.y(), width, height + Margin()));
	}
	update();
	if (recordAsRecent) {
		// The recent list gets its own sticker record, so later style changes on this item do not
		// alter the entry.
		auto recent = _image;
		if (const auto sticker = StickerOf(_image)) {
			recent = CopySticker(
				*sticker,
				sticker->isAspectRatio,
				sticker->isFill,
				sticker->thickness);
		}
		auto &storage = Storage::instance().impl();
		storage.addRecentImage(std::move(recent));
		storage.recentImagesChanged().fire({});
		fireChanges();
	}
	if (const auto twin = imageTwin()) {
		_updatingTwin = true;
		twin->updateImageData(given, true, false);
		_updatingTwin = false;
	}
}

Image *Image::imageTwin() const {
	if (mirrorId().isEmpty()) {
		return nullptr;
	}
	return dynamic_cast<Image*>(mirrorPartner());
}

// Converts the full picture on the calling thread and ends any preview or background run. It
// starts from _picture, so repeated changes do not build on each other. If the conversion fails,
// the image shown before stays.
void Image::contrastConvert() {
	cancelFullConversion();
	_previewOriginal = QImage();
	_previewing = false;
	if (!_image || !IsLocal(_image) || _picture.isNull()) {
		return;
	}
	if (_image->image(QSize()).isNull()) {
		return;
	}
	const auto result = Converted(_picture, _filterType, _contrast);
	if (result.isNull()) {
		return;
	}
	const auto &processed = static_cast<const Data::LocalImage&>(
		_image->data()).processed;
	processed->image = result;
	processed->converted = true;
	update();
}

void Image::setContrast(int contrast) {
	// The unsigned comparison refuses negative values too: -1 becomes a huge number.
	if (unsigned(contrast) > 255U) {
		return;
	}
	_contrast = contrast;
	convertInFull();
	fireChanges();
}

// Small pictures are converted at once, larger ones in the background. Until the full result is
// in, _previewing stays set, which makes shownPicture() refuse and paintRaster() convert anew for
// print.
void Image::convertInFull() {
	if (!IsLocal(_image) || _picture.isNull()) {
		contrastConvert();
		return;
	}
	// A picture no larger than its copy on the screen converts at once.
	if (FitsScreen(_picture, ScreenBound(shownPixels()))) {
		contrastConvert();
		return;
	}
	// A photograph takes longer than a frame to convert: the copy a drag
	// made shows the new contrast now, the full picture when it is made.
	// Without a drag the picture shown stays until then (scaling a copy
	// would take a frame too).
	cancelFullConversion();
	const auto copy = std::exchange(_previewOriginal, QImage());
	const auto preview = copy.isNull()
		? QImage()
		: Converted(copy, _filterType, _contrast);
	if (!preview.isNull()) {
		const auto &processed = static_cast<const Data::LocalImage&>(
			_image->data()).processed;
		processed->image = preview;
		processed->converted = true;
		update();
	}
	_previewing = true;
	_converting = true;
	// The generation ties the result to this request. If the contrast changes again, the number
	// moves on and the late result is dropped.
	const auto generation = _conversion;
	const auto weak = QPointer<Image>(this);
	// The worker gets copies of the picture and settings and does not touch the item; the weak
	// pointer is tested back on the main thread.
	crl::post_background([=, picture = _picture, filter = _filterType
			, contrast = _contrast] {
		auto result = Converted(picture, filter, contrast);
		crl::post_main([=, result = std::move(result)]() mutable {
			if (weak) {
				weak->fullConverted(generation, std::move(result));
			}
		});
	});
}

void Image::cancelFullConversion() {
	++_conversion;
	_converting = false;
}

void Image::fullConverted(int generation, QImage result) {
	if (generation != _conversion || !_converting) {
		return;
	}
	_converting = false;
	// The preview must not remain as the final picture, so the conversion is repeated here at full
	// size.
	if (result.isNull() || !IsLocal(_image)) {
		// Shown again from the untouched picture, as a direct change would.
		contrastConvert();
		return;
	}
	_previewOriginal = QImage();
	_previewing = false;
	const auto &processed = static_cast<const Data::LocalImage&>(
		_image->data()).processed;
	processed->image = std::move(result);
	processed->converted = true;
	update();
	fireChanges();
}

// The root of the determinant gives the zoom whatever the view's turn: a zoom of 2 has a
// determinant of 4. On a display ratio of 1.5 that makes 3 pixels per unit, and the view with the
// largest value counts. With no scene or view the result is empty, which ScreenBound ignores.
QSize Image::shownPixels() const {
	auto scale = 0.;
	if (const auto canvas = scene()) {
		for (const auto view : canvas->views()) {
			const auto t = view->transform();
			scale = std::max(
				scale,
				std::sqrt(std::abs(t.determinant()))
					* view->devicePixelRatioF());
		}
	}
	const auto r = pictureRect().size() * scale;
	return QSize(int(std::ceil(r.width())), int(std::ceil(r.height())));
}

// One step of a drag. Only the reduced copy is converted, so setContrast() has to follow at the
// end of the drag to get the full picture.
void Image::previewContrast(int contrast) {
	if (unsigned(contrast) > 255U) {
		return;
	}
	_contrast = contrast;
	cancelFullConversion();
	if (IsLocal(_image) && !_picture.isNull()) {
		// Scaled once per drag; later steps start from the same copy.
		if (_previewOriginal.isNull()) {
			_previewOriginal = ScreenSized(_picture, shownPixels());
		}
		const auto result = Converted(_previewOriginal, _filterType, contrast);
		if (!result.isNull()) {
			const auto &processed = static_cast<const Data::LocalImage&>(
				_image->data()).processed;
			processed->image = result;
			processed->converted = true;
			_previewing = true;
			update();
		}
	}
	fireChanges();
}

// Only stores the values. The picture shown changes at the next conversion.
void Image::setImageParameters(int filterType, int contrast) {
	_filterType = filterType;
	_contrast = contrast;
}

// Geometry.

double Image::widthDivHeight() const {
	if (!_isAspectRatio) {
		return 0.;
	}
	const auto natural = _image ? _image->image(QSize()) : QImage();
	if (natural.isNull()) {
		// With no picture the item is treated as square; the 0 above stands for a free ratio.
		return 1.;
	} else if (_pixelWidth != 0 && _pixelHeight != 0) {
		return double(_pixelWidth) / _pixelHeight;
	}
	return double(natural.width()) / natural.height();
}

QRectF Image::rectForAspectRatio(QRectF rect) const {
	auto ratio = 0.;
	if (_pixelWidth > 0 && _pixelHeight > 0) {
		ratio = double(_pixelWidth) / _pixelHeight;
	} else {
		const auto natural = _image ? _image->image(QSize()) : QImage();
		if (natural.isNull()) {
			return rect;
		}
		ratio = double(natural.width()) / natural.height();
	}
	if (!(ratio > 0.)) {
		return rect;
	}
	const auto b = Margin();
	// Keeps the width and derives the height, leaving the margin out of the ratio: width 210,
	// margin 10 and ratio 2 give 200 / 2 + 10 = 110.
	return QRectF(
		rect.x(),
		rect.y(),
		rect.width(),
		std::max(rect.width() - b, 0.) / ratio + b);
}

void Image::setAspectRatio(bool on, bool adjust) {
	const auto old = _isAspectRatio;
	_isAspectRatio = on;
	if (adjust && on && !old) {
		// Resizing moves the centre a turned item rotates about, and with it the top left corner
		// on the scene. The corner is measured before and after, and the difference is put back
		// into the position.
		auto before = mapToScene(rect().topLeft());
		setRect(rectForAspectRatio(rect()), true);
		setTransformOriginPoint(rect().center());
		auto after = mapToScene(rect().topLeft());
		// pos() is in the parent's coordinates, so both points are converted before they are
		// subtracted.
		if (const auto parent = parentItem()) {
			before = parent->mapFromScene(before);
			after = parent->mapFromScene(after);
		}
		setPos(pos() + (before - after));
		syncToMirrorObj();
		if (_topButton) {
			_topButton->fixPosition();
		}
	}
	// serialization() reads the sticker's own record, so the setting has to be kept there too.
	if (const auto sticker = StickerOf(_image)) {
		sticker->isAspectRatio = on;
	}
	fireChanges();
}

QSizeF Image::minimumSize() const {
	const auto &st = st::defaultImageItem;
	const auto b = Margin();
	return QSizeF(
		_isAspectRatio
			? (st.minimumSize.width() * widthDivHeight() + b)
			: (st.minimumSize.width() + b),
		st.minimumSize.height() + b);
}

// Sticker drawing.

void Image::dropStickerRenderer() {
	// Only for an item that holds a sticker: the pointer is used unchecked, and both callers test
	// it first.
	const auto sticker = StickerOf(_image);
	sticker->svgRenderer = nullptr;
	sticker->svgRendererSize = QSize();
	// The list picture is made again only if one was requested before; an unset size is negative.
	if (sticker->listImageSize.width() >= 0
		&& sticker->listImageSize.height() >= 0) {
		sticker->loadListShowImage(sticker->listImageSize);
	}
	sticker->imageLoaded.fire({});
}

void Image::setThickness(int thickness) {
	thickness = std::clamp(thickness, kMinThickness, kMaxThickness);
	if (thickness == _thickness) {
		return;
	}
	_thickness = thickness;
	if (const auto sticker = StickerOf(_image)) {
		// Written before the renderer is dropped, since the list picture is reloaded in that call
		// with the new thickness.
		sticker->thickness = thickness;
		dropStickerRenderer();
		_picture = _image->image(QSize());
	}
	update();
	fireChanges();
}

void Image::setIsFillSvg(bool fill) {
	if (fill == _isFill) {
		return;
	}
	_isFill = fill;
	if (const auto sticker = StickerOf(_image)
		; sticker && sticker->isFill != fill) {
		sticker->isFill = fill;
		dropStickerRenderer();
	}
	update();
	fireChanges();
	// The twin calls back in turn, but this item already has the value and returns at once.
	if (const auto twin = imageTwin()) {
		twin->setIsFillSvg(fill);
	}
}

// Painting.

QRectF Image::pictureRect() const {
	const auto &st = st::defaultImageItem;
	const auto r = rect();
	const auto b = Margin();
	const auto ix = double(st.contentPadding.x());
	const auto iy = double(st.contentPadding.y());
	// With a width of 110, a margin of 10 and a padding of 2 the picture is 96 wide and starts 7.5
	// from the left edge. The size stops at zero on rects smaller than their borders.
	return QRectF(
		r.x() + ix + HalfMargin() + 0.5,
		r.y() + iy + HalfMargin() + 0.5,
		std::max(0., r.width() - 2 * ix - b),
		std::max(0., r.height() - 2 * iy - b));
}

// Returns true when nothing is left to draw, false when paintRaster() should take over. Renderers
// are kept per rounded pixel size, because the restyling depends on it.
bool Image::paintSvgSticker(QPainter *painter, const QRectF &r) {
	if (!_drawing.isEmpty()) {
		// Drawn from the bytes read for it or not at all: the file is
		// never read again where the page is drawn.
		if (!(r.width() > 0.) || !(r.height() > 0.)) {
			return true;
		}
		const auto size = QSize(qRound(r.width()), qRound(r.height()));
		if (!_drawingRenderer || _drawingSize != size) {
			_drawingRenderer = StickerRenderer(
				_drawing,
				size,
				_isFill,
				_thickness);
			_drawingSize = size;
		}
		if (_drawingRenderer) {
			RenderInto(painter, *_drawingRenderer, r);
		}
		return true;
	}
	const auto sticker = StickerOf(_image);
	if (!sticker
		|| !sticker->document
		|| !_image->isSvg()
		|| !(r.width() > 0.)
		|| !(r.height() > 0.)) {
		return false;
	}
	const auto size = QSize(qRound(r.width()), qRound(r.height()));
	// Reused while the size stays the same; setThickness and setIsFillSvg clear it.
	if (sticker->svgRenderer && sticker->svgRendererSize == size) {
		RenderInto(painter, *sticker->svgRenderer, r);
		return true;
	}
	auto renderer = StickerFileRenderer(
		sticker->document->localPath(),
		size,
		sticker->isFill,
		sticker->thickness);
	if (!renderer) {
		return false;
	}
	sticker->svgRenderer = std::move(renderer);
	sticker->svgRendererSize = size;
	RenderInto(painter, *sticker->svgRenderer, r);
	return true;
}

void Image::paintRaster(QPainter *painter, const QRectF &r) {
	const auto size = QSize(qRound(r.width()), qRound(r.height()));
	auto picture = _image->image(size);
	if (picture.isNull()) {
		return;
	}
	painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
	const auto print = onPrintPage();
	if (print && _previewing) {
		// Never print the drag's screen-sized copy.
		contrastConvert();
		// Fetched again, because the first copy was taken before the conversion.
		picture = _image->image(size);
	}
	if (print) {
		// The size in device pixels: 50 by 20 units at a scale of 4 need 200 by 80. The picture is
		// scaled to this once and kept for the next page, and at least one pixel remains.
		const auto mapped = painter->worldTransform().mapRect(r);
		const auto device = QSize(
			std::max(qRound(mapped.width()), 1),
			std::max(qRound(mapped.height()), 1));
		if (picture.size() != device) {
			if (!_printedCopy) {
				_printedCopy = std::make_shared<PrintedCopy>();
			}
			picture = _printedCopy->of(picture, device);
		}
		picture.setDevicePixelRatio(1.);
	} else {
		picture.setDevicePixelRatio(style::DevicePixelRatio());
	}
	painter->drawImage(r, picture);
}

void Image::paint(
		QPainter *painter,
		const QStyleOptionGraphicsItem *option,
		QWidget *widget) {
	if (_image) {
		const auto r = pictureRect();
		if (!paintSvgSticker(painter, r)) {
			paintRaster(painter, r);
		}
	}
	// Called last, so that whatever the base class draws lies over the picture.
	Base::paint(painter, option, widget);
}

// Document.

json11::Json::object Image::serialization() const {
	auto doc = ImageDoc();
	const auto b = Margin();
	const auto half = QPointF(HalfMargin(), HalfMargin());
	doc.frame.rect = QRectF(
		getTopLeft() + half,
		QSizeF(rect().width() - b, rect().height() - b));
	doc.frame.rotation = rotation();
	doc.frame.locked = isLocked();
	doc.frame.z = zValue();
	doc.frame.mirrorSelected = getIsMirrorSelected();
	const auto partner = mirrorPartner();
	// An item whose twin is no longer on a scene is written without a mirror id, so the document
	// does not name a partner it lacks. The mirrored twin itself keeps its id.
	doc.frame.mirrorId = (!getIsMirrorSelected()
		&& partner
		&& !partner->scene())
		? QString()
		: mirrorId();
	if (const auto sticker = StickerOf(_image)) {
		doc.type = Core::GraphicsType::Sticker;
		doc.data = sticker->imageUrl;
		doc.stickerId = sticker->id;
		doc.typeIds = sticker->typeId;
		doc.thickness = sticker->thickness;
		doc.fill = sticker->isFill;
		doc.aspectRatio = sticker->isAspectRatio;
	} else {
		doc.type = Core::GraphicsType::Picture;
		if (_pending && _image == _placeholder) {
			// Saved before its picture arrived: written as it was read.
			doc.data = _pending->data;
			doc.pictureBytes = _pending->pictureBytes;
		} else if (!_refusedPath.isEmpty()
			&& _image
			&& _image->localPath() == ImageDoc::kDefaultPicture) {
			// The user's own path is written, not that of the built-in picture shown instead, so
			// the reference survives saving.
			doc.data = _refusedPath;
		} else if (_image) {
			doc.data = _image->localPath();
			doc.pictureBytes = (doc.data == ImageDoc::kDefaultPicture)
				? QByteArray()
				: pictureBytes(doc.data);
		}
		doc.filterType = _filterType;
		doc.contrast = _contrast;
		doc.aspectRatio = _isAspectRatio;
	}
	return doc.toJson();
}

// Reads the file again only when its path, size or modification time changes, which keeps repeated
// saves cheap. A missing file counts as size -1 and is remembered like any other state.
QByteArray Image::pictureBytes(const QString &path) const {
	const auto info = QFileInfo(path);
	const auto size = info.exists() ? info.size() : -1;
	const auto time = info.exists()
		? info.lastModified().toMSecsSinceEpoch()
		: 0;
	if (path != _bytesPath || size != _bytesSize || time != _bytesTime) {
		_bytes = ImageDoc::ReadPictureBytes(path);
		_bytesPath = path;
		_bytesSize = size;
		_bytesTime = time;
	}
	return _bytes;
}

// Events.

bool Image::hitMoveAreaTest(const QPointF &point) const {
	// A single selected, unlocked item takes the whole upright bounds and its button as the area;
	// otherwise the point must lie in the picture as it is turned. The point is in scene
	// coordinates.
	if (isSelected() && !isMultiSelection() && !isLocked()) {
		auto area = sceneBoundingRect();
		if (_topButton && _topButton->isVisible()) {
			area = area.united(_topButton->sceneBoundingRect());
		}
		return area.contains(point);
	}
	return mapToScene(paintRect()).containsPoint(point, Qt::OddEvenFill);
}

void Image::setMultiSelection(bool multi) {
	Base::setMultiSelection(multi);
	if (_topButton) {
		_topButton->applyVisibility();
	}
}

void Image::openStickerList() {
	EditorContext::Current().showStickerList(ShowTypeItem, this);
}

void Image::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *e) {
	if (!isLocked()) {
		openStickerList();
	}
	// Accepted for a locked item as well, so the double click does not reach an item below.
	e->accept();
}

// Needs the item to be on a scene. The button is made once and then moved along when the item
// changes scenes.
void Image::addTopButton() {
	if (!_topButton) {
		_topButton = new ItemTopButton(this, [=] {
			if (!isLocked()) {
				openStickerList();
			}
		}, ItemTopButtonCircle);
		// If the button is destroyed by someone else, the pointer is cleared, so the destructor
		// does not delete it again.
		_topButton->lifetime().add([=] {
			_topButton = nullptr;
		});
	}
	if (_topButton->scene() != scene()) {
		if (const auto old = _topButton->scene()) {
			old->removeItem(_topButton);
		}
		scene()->addItem(_topButton);
	}
	_topButton->applyVisibility();
	// A hidden button is placed as it shows.
	if (!_topButton->isVisible()) {
		return;
	}
	// The item is the timer's context, so the call is dropped if the item goes first; the button
	// is tested again for the same reason.
	QTimer::singleShot(int(crl::wait(kTopButtonDelay)), this, [=] {
		if (_topButton) {
			_topButton->fixPosition();
		}
	});
}

QVariant Image::itemChange(GraphicsItemChange change, const QVariant &value) {
	switch (change) {
	case ItemSceneHasChanged:
		if (scene()) {
			if (!getIsMirrorSelected()) {
				addTopButton();
			}
		} else if (_topButton) {
			if (const auto old = _topButton->scene()) {
				_topButton->hideToolTip();
				old->removeItem(_topButton);
			}
		}
		break;
	case ItemPositionHasChanged:
	case ItemSelectedHasChanged:
	case ItemRotationHasChanged:
	case ItemScaleHasChanged:
	case ItemTransformOriginPointHasChanged:
		// The button is placed on the scene separately, so each change of position, turn, scale or
		// selection has to be passed on to it.
		if (_topButton) {
			_topButton->fixPosition();
			_topButton->applyVisibility();
		}
		break;
	default:
		break;
	}
	return Base::itemChange(change, value);
}

} // namespace Graphics::Item
