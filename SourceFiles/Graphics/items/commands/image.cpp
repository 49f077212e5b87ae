/*
 * Undoes and redoes a picture swap and changes of single picture parameters. A new picture or
 * aspect setting can change an item's rect, position and transform origin, so these are recorded
 * before the change and again during the first redo, and later passes write the records back. The
 * geometry lists, where filled, match the item list by index. Items that are not pictures are
 * passed over, and the picture swap also passes over locked ones.
 */
#include "Graphics/items/commands/image.h"

#include "Data/data_image.h"
#include "Graphics/items/item_image.h"

namespace Graphics::Item::Command {
namespace {

using Picture = Graphics::Item::Image;

// The values ImageParm stores as its type; another number, such as the default 0, matches no case
// in apply and changes nothing.
enum ParmType : int {
	AspectRatio = 1,
	Fill = 2,
	Filter = 3,
	Contrast = 4,
	Thickness = 5,
};

// Gives empty geometry for an item that is not a picture, so indexes stay in step with the item
// list.
[[nodiscard]] PictureGeometry GeometryOf(QGraphicsItem *item) {
	const auto picture = dynamic_cast<Picture*>(item);
	return picture
		? PictureGeometry{
			picture->rect(),
			picture->pos(),
			picture->transformOriginPoint() }
		: PictureGeometry();
}

[[nodiscard]] QList<PictureGeometry> GeometryOf(
		const QList<QGraphicsItem*> &items) {
	auto result = QList<PictureGeometry>();
	result.reserve(items.size());
	for (const auto item : items) {
		result.push_back(GeometryOf(item));
	}
	return result;
}

void ApplyGeometry(Picture *item, const PictureGeometry &geometry) {
	item->setRect(geometry.rect, true);
	item->setTransformOriginPoint(geometry.transformOrigin);
	item->setPos(geometry.pos);
	// Rect, origin and position are all in place before the mirror sync and the notification, so
	// both see the finished geometry.
	item->syncToMirrorObj();
	item->notifyChanged();
}

} // namespace

// _items must stay declared before the geometry lists, which are initialised from it. The new list
// starts as a copy so that redo can assign to it by index.
Image::Image(
	const ImageState &state,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback,
	QUndoCommand *parent)
: Base(scene, UndoText("Image"), std::move(callback), parent)
, _items(state.items)
, _oldImages(state.oldImages)
, _newImage(state.newImage)
, _oldGeometry(GeometryOf(_items))
, _newGeometry(_oldGeometry) {
	Q_ASSERT(_oldImages.size() >= _items.size());
}

void Image::undo() {
	// A creator's short list of old pictures leaves the rest alone.
	for (auto i = 0; i != _items.size() && i != _oldImages.size(); ++i) {
		const auto item = dynamic_cast<Picture*>(_items[i]);
		if (!item || item->isLocked()) {
			continue;
		}
		item->updateImageData(_oldImages[i], true, true);
		ApplyGeometry(item, _oldGeometry[i]);
	}
	Base::undo();
}

void Image::redo() {
	const auto first = takeFirstRedo();
	for (auto i = 0; i != _items.size(); ++i) {
		const auto item = dynamic_cast<Picture*>(_items[i]);
		if (!item || item->isLocked()) {
			continue;
		}
		item->updateImageData(_newImage, true, true);
		if (first) {
			if (item->isAspectRatio()) {
				// The top-left corner stays where it was on the label.
				auto before = item->mapToScene(item->rect().topLeft());
				item->setRect(item->rectForAspectRatio(item->rect()), true);
				item->setTransformOriginPoint(item->rect().center());
				auto after = item->mapToScene(item->rect().topLeft());
				if (const auto parent = item->parentItem()) {
					before = parent->mapFromScene(before);
					after = parent->mapFromScene(after);
				}
				// The position is in parent coordinates, hence the mapping above. If the corner
				// was at (10, 10) and the new rect puts it at (10, 35), the item moves by (0,
				// -25).
				item->setPos(item->pos() + (before - after));
			}
			_newGeometry[i] = GeometryOf(item);
		}
		ApplyGeometry(item, _newGeometry[i]);
	}
	Base::redo();
}

int Image::id() const {
	return ImageId;
}

void Image::updateMirrorItem(const MirrorMap &map) {
	Repoint(_items, map);
}

QList<QGraphicsItem*> Image::getItems() const {
	return _items;
}

// Only an aspect change records geometry; for the other types the lists are empty, so no other
// case may index them.
ImageParm::ImageParm(
	const ImageParms &parms,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback,
	QUndoCommand *parent)
: Base(scene, UndoText("ImageParm"), std::move(callback), parent)
, _items(parms.items)
, _type(parms.type)
, _oldValue(parms.oldValue)
, _newValue(parms.newValue)
, _oldGeometry((_type == AspectRatio) ? GeometryOf(_items) : QList<PictureGeometry>())
, _newGeometry(_oldGeometry) {
}

void ImageParm::apply(int value, bool undo) {
	for (auto i = 0; i != _items.size(); ++i) {
		const auto item = dynamic_cast<Picture*>(_items[i]);
		if (!item) {
			continue;
		}
		switch (_type) {
		case AspectRatio:
			if (undo) {
				item->setAspectRatio(value != 0, false);
				ApplyGeometry(item, _oldGeometry[i]);
			} else if (!firstRedoDone()) {
				item->setAspectRatio(value != 0, true);
				_newGeometry[i] = GeometryOf(item);
			} else {
				item->setAspectRatio(value != 0, false);
				ApplyGeometry(item, _newGeometry[i]);
			}
			break;
		case Fill:
			item->setIsFillSvg(value != 0);
			break;
		case Filter:
			if (value != item->filterType()) {
				// The current contrast is passed along unchanged, as the call takes both values.
				item->setImageParameters(value, item->contrast());
				item->contrastConvert();
				item->notifyChanged();
			}
			break;
		case Contrast:
			// Out-of-range values are ignored by the item.
			item->setContrast(value);
			break;
		case Thickness:
			item->setThickness(value);
			break;
		}
	}
}

void ImageParm::undo() {
	apply(_oldValue, true);
	Base::undo();
}

void ImageParm::redo() {
	apply(_newValue, false);
	// The mark comes after apply, which reads firstRedoDone to recognise the first pass. Marked
	// earlier, the first redo would write back _newGeometry while it is still a copy of the old
	// one.
	static_cast<void>(takeFirstRedo());
	Base::redo();
}

int ImageParm::id() const {
	return ImageParmId;
}

void ImageParm::updateMirrorItem(const MirrorMap &map) {
	Repoint(_items, map);
}

QList<QGraphicsItem*> ImageParm::getItems() const {
	return _items;
}

} // namespace Graphics::Item::Command
