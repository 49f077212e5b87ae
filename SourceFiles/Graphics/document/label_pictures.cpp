/*
 * Maps the fields that decide a picture to its decoded form, so elements that show the same
 * picture share one entry. Read() fills the map in one pass over the layers, and find() later
 * builds the same key from a record. Both builders finish the map before returning it as const, so
 * lookups need no lock.
 */
#include "Graphics/document/label_pictures.h"

#include "Graphics/document/label_document.h"
#include "core/graphics_type.h"

#include <functional>
#include <set>

namespace Graphics {
namespace {

[[nodiscard]] bool ShowsPicture(const Item::ElementObject &record) {
	const auto kind = WholeNumber(Item::ElementValue(record, "type"), -1);
	return (kind == Core::GraphicsType::Picture)
		|| (kind == Core::GraphicsType::Sticker);
}

} // namespace

std::string LabelPictures::Key(const Item::ElementObject &record) {
	// The embedded copy stands in by its hash: it may be megabytes.
	const auto &embedded = Item::ElementValue(
		record,
		"base64Data").string_value();
	// A field that starts to affect the picture must be added here, or differing records would
	// share one entry. Without an embedded copy the last part ends in ":0".
	return json11::Json(json11::Json::object{
		{ "type", Item::ElementValue(record, "type") },
		{ "data", Item::ElementValue(record, "data") },
		{ "filterType", Item::ElementValue(record, "filterType") },
		{ "contrast", Item::ElementValue(record, "contrast") },
		{ "stickerId", Item::ElementValue(record, "stickerId") },
		{ "embedded", std::to_string(std::hash<std::string>()(embedded))
			+ ':' + std::to_string(embedded.size()) },
	}).dump();
}

std::shared_ptr<const LabelPictures> LabelPictures::Read(
		const LabelDocument &document,
		const LabelPictures *previous) {
	auto result = std::make_shared<LabelPictures>();
	// Keys that failed in this pass, so a repeated broken picture is tried once; the next Read()
	// tries it again.
	auto refused = std::set<std::string>();
	for (const auto &entry : document.layers) {
		if (!entry.is_object() || !ShowsPicture(entry.object_items())) {
			continue;
		}
		const auto &record = entry.object_items();
		auto key = Key(record);
		if (result->_shown.count(key) || refused.count(key)) {
			continue;
		}
		if (previous) {
			const auto i = previous->_shown.find(key);
			if (i != previous->_shown.end()) {
				// Copied, not moved: `previous` is const and may still be in use by drawing
				// threads.
				result->_shown.emplace(std::move(key), i->second);
				continue;
			}
		}
		if (auto shown = Item::Image::ReadShown(record)) {
			result->_shown.emplace(std::move(key), std::move(*shown));
		} else {
			refused.insert(std::move(key));
		}
	}
	return result;
}

std::shared_ptr<const LabelPictures> LabelPictures::Known(
		std::vector<std::pair<Item::ElementObject, Item::ShownPicture>> known) {
	auto result = std::make_shared<LabelPictures>();
	for (auto &[record, shown] : known) {
		// For records with equal keys the first picture stays.
		result->_shown.emplace(Key(record), std::move(shown));
	}
	return result;
}

const Item::ShownPicture *LabelPictures::find(
		const Item::ElementObject &record) const {
	// Each call hashes the whole embedded copy again. The returned pointer lives only as long as
	// this object.
	const auto i = _shown.find(Key(record));
	return (i != _shown.end()) ? &i->second : nullptr;
}

} // namespace Graphics
