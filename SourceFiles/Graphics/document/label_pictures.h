#pragma once

#include "Graphics/items/item_document.h"
#include "Graphics/items/item_image.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Graphics {

class LabelDocument;

// The pictures a document's picture and sticker elements show, each read
// and decoded once on the main thread (the storage folders, the sticker
// folder and the recent pictures are asked there), so that its pages may
// be drawn on any thread again and again without a file or a global.
// Immutable once read: shared by the threads that draw.
class LabelPictures final {
public:
	// What each picture and sticker record of `document` shows; those that
	// show nothing (missing, not fetched, broken) are logged and left out.
	// The pictures `previous` holds for the same records are taken from it
	// instead of being read again.
	[[nodiscard]] static std::shared_ptr<const LabelPictures> Read(
		const LabelDocument &document,
		const LabelPictures *previous = nullptr);

	// The pictures that records show, already read (the canvas's items'):
	// a Read() given them as `previous` takes them instead of reading.
	[[nodiscard]] static std::shared_ptr<const LabelPictures> Known(
		std::vector<std::pair<Item::ElementObject, Item::ShownPicture>> known);

	// The picture of a record as Read() found it; null when it shows none
	// or was not read.
	[[nodiscard]] const Item::ShownPicture *find(
		const Item::ElementObject &record) const;

	[[nodiscard]] int size() const {
		return int(_shown.size());
	}

private:
	// What of a record decides its picture.
	[[nodiscard]] static std::string Key(const Item::ElementObject &record);

	std::map<std::string, Item::ShownPicture> _shown;

};

} // namespace Graphics
