/*
 * Measures and cuts the texts of template elements, merges a rewritten element with what was
 * stored, and reads lengths, numbers and z values within limits. Measuring and cutting share the
 * key lists and HoldsTexts(), so a text that counts as too long is one that cutting reaches.
 * json11 values are not edited in place: changes go into copies of their maps and arrays, which
 * replace the originals only when something changed. A missing key is read as null, which json11
 * turns into 0 or an empty text or list.
 */
#include "Graphics/items/item_document.h"

#include "ui/text/text_util.h"
#include "base/debug_log.h"
#include "styles/style_Graphics.h"

#include <algorithm>
#include <optional>
#include <cmath>
#include <cstdint>

namespace Graphics::Item {
namespace {

// NaN and infinity become 0 rather than a limit; std::clamp would let NaN through.
[[nodiscard]] double Clamped(double value) {
	if (!std::isfinite(value)) {
		return 0.;
	}
	return std::clamp(value, -kElementLengthLimit, kElementLengthLimit);
}

// The keys of an element that hold its texts; a table cell keeps its own
// under "text". Either may keep its wrapped lines under "stringList".
constexpr const char *kElementTextKeys[] = {
	"data",
	"rfidString",
	"serialNoPrefix",
	"serialNoSuffix",
};
constexpr const char *kCellTextKeys[] = { "text" };
constexpr auto kLinesKey = "stringList";
constexpr auto kCellsKey = "formAttribution";
constexpr auto kCoveredCellsKey = "formItemMerge";

// Pictures and stickers keep their file or its bytes under "data".
[[nodiscard]] bool HoldsTexts(const ElementObject &object) {
	// An element without a numeric "type" counts as holding texts, so its "data" is measured and
	// cut too.
	const auto &type = ElementValue(object, "type");
	if (!type.is_number()) {
		return true;
	}
	const auto kind = type.number_value();
	return kind != Core::GraphicsType::Picture
		&& kind != Core::GraphicsType::Sticker;
}

[[nodiscard]] qsizetype TextLength(const json11::Json &value) {
	return Util::TextUtil::utf16Length(value.string_value());
}

// Stored lines are pieces of their text, and each line but the first
// stands for at least one of its characters, a line break for an empty
// one: a million empty lines are a million lines to measure.
[[nodiscard]] qsizetype LinesLength(const json11::Json &value) {
	const auto &lines = value.array_items();
	auto result = qsizetype(0);
	for (const auto &line : lines) {
		result += TextLength(line);
	}
	// Three empty lines sum to 0 and count as 2. The size is made signed before the subtraction:
	// for no lines it gives -1 and the sum of 0 wins, where an unsigned size would wrap around.
	return std::max(result, qsizetype(lines.size()) - 1);
}

template <std::size_t Count>
[[nodiscard]] qsizetype LongestOf(
		const ElementObject &owner,
		const char *const (&keys)[Count]) {
	auto result = LinesLength(ElementValue(owner, kLinesKey));
	for (const auto key : keys) {
		result = std::max(result, TextLength(ElementValue(owner, key)));
	}
	return result;
}

// Cuts the texts of `keys`; stored lines no longer fit a cut text, and
// lines too long themselves are dropped: the item wraps its text again.
template <std::size_t Count>
int CutOf(ElementObject &owner, const char *const (&keys)[Count]) {
	auto result = 0;
	for (const auto key : keys) {
		const auto i = owner.find(key);
		if (i == owner.end() || TextLength(i->second) <= Util::kMaxTextLength) {
			continue;
		}
		const auto text = QString::fromStdString(i->second.string_value());
		i->second = Util::TextUtil::cutToLength(text).toStdString();
		++result;
	}
	const auto lines = owner.find(kLinesKey);
	if (lines != owner.end()
		&& (result > 0 || LinesLength(lines->second) > Util::kMaxTextLength)) {
		owner.erase(lines);
		// Dropping the lines alone still counts as one change, since callers store the object back
		// only for a number above 0. With two texts cut as well the result stays 2.
		result = std::max(result, 1);
	}
	return result;
}

// The cells of a table and the cells they cover, as `visit` (a cell's
// fields, returning whether it changed them) leaves them.
template <typename Visit>
bool VisitCells(json11::Json &list, Visit &&visit) {
	if (!list.is_array()) {
		return false;
	}
	auto entries = list.array_items();
	auto changed = false;
	for (auto &entry : entries) {
		if (!entry.is_object()) {
			continue;
		}
		auto fields = entry.object_items();
		auto entryChanged = visit(fields);
		const auto covered = fields.find(kCoveredCellsKey);
		if (covered != fields.end()) {
			// |= has no short cut, so the covered cells are visited also when the cell itself has
			// already changed.
			entryChanged |= VisitCells(covered->second, visit);
		}
		if (entryChanged) {
			entry = std::move(fields);
			changed = true;
		}
	}
	if (changed) {
		list = std::move(entries);
	}
	return changed;
}

// A document that is neither an array nor an object with "layers" gives null here, whose
// array_items() is empty, so the callers' loops do not run.
[[nodiscard]] const json11::Json &Layers(const json11::Json &document) {
	return document.is_array() ? document : document["layers"];
}

} // namespace

qsizetype LongestElementText(const ElementObject &object) {
	auto result = HoldsTexts(object)
		? LongestOf(object, kElementTextKeys)
		: qsizetype(0);
	// The lambda is handed to itself as `self` to recurse; a missing list of covered cells ends
	// the descent.
	const auto longestCell = [&](const json11::Json &list, const auto &self)
	-> void {
		for (const auto &entry : list.array_items()) {
			const auto &fields = entry.object_items();
			result = std::max(result, LongestOf(fields, kCellTextKeys));
			self(ElementValue(fields, kCoveredCellsKey), self);
		}
	};
	longestCell(ElementValue(object, kCellsKey), longestCell);
	return result;
}

int CutElementTexts(ElementObject &object) {
	auto result = HoldsTexts(object) ? CutOf(object, kElementTextKeys) : 0;
	const auto cells = object.find(kCellsKey);
	if (cells != object.end()) {
		VisitCells(cells->second, [&](ElementObject &fields) {
			const auto cut = CutOf(fields, kCellTextKeys);
			result += cut;
			return cut > 0;
		});
	}
	return result;
}

qsizetype LongestDocumentText(const json11::Json &document) {
	auto result = qsizetype(0);
	for (const auto &entry : Layers(document).array_items()) {
		if (entry.is_object()) {
			result = std::max(result, LongestElementText(entry.object_items()));
		}
	}
	return result;
}

int CutDocumentTexts(json11::Json &document) {
	auto entries = Layers(document).array_items();
	auto result = 0;
	for (auto &entry : entries) {
		if (!entry.is_object()) {
			continue;
		}
		auto fields = entry.object_items();
		if (const auto cut = CutElementTexts(fields)) {
			result += cut;
			entry = std::move(fields);
		}
	}
	if (!result) {
		return 0;
	} else if (document.is_array()) {
		document = std::move(entries);
	} else {
		// Copying the root carries over the other keys of the document; only "layers" is replaced.
		auto root = document.object_items();
		root["layers"] = std::move(entries);
		document = std::move(root);
	}
	return result;
}

// Only presence counts: a key stored as null passes. The search stops at the first missing key, so
// one call logs at most one.
bool HasRequiredKeys(
		const ElementObject &object,
		std::initializer_list<const char*> keys) {
	for (const auto key : keys) {
		if (object.find(key) == object.end()) {
			LOG(("Element Error: missing key %1").arg(key));
			return false;
		}
	}
	return true;
}

// The result refers into `object` and is valid as long as that entry is; a missing key refers to
// one static null instead of a temporary.
const json11::Json &ElementValue(
		const ElementObject &object,
		const std::string &key) {
	static const auto null = json11::Json();
	const auto i = object.find(key);
	return (i != object.end()) ? i->second : null;
}

bool HasElementKey(const ElementObject &object, const std::string &key) {
	return object.find(key) != object.end();
}

bool HasElementValue(const ElementObject &object, const std::string &key) {
	const auto i = object.find(key);
	return (i != object.end()) && !i->second.is_null();
}

namespace {

[[nodiscard]] json11::Json MergedValue(
		const json11::Json &stored,
		const json11::Json &initial,
		const json11::Json &current) {
	if (current == initial) {
		return stored;
	} else if (stored.is_object()
		&& initial.is_object()
		&& current.is_object()) {
		return WrittenAsRead(
			stored.object_items(),
			initial.object_items(),
			current.object_items());
	} else if (stored.is_array()
		&& initial.is_array()
		&& current.is_array()
		&& stored.array_items().size() == current.array_items().size()
		&& initial.array_items().size() == current.array_items().size()) {
		const auto &s = stored.array_items();
		const auto &i = initial.array_items();
		const auto &c = current.array_items();
		auto result = json11::Json::array();
		result.reserve(c.size());
		for (auto index = std::size_t(); index != c.size(); ++index) {
			result.push_back(MergedValue(s[index], i[index], c[index]));
		}
		return result;
	}
	return current;
}

} // namespace

// Recurses into nested objects through MergedValue(). With stored {a: 1, b: 2}, initial {a: 1, c:
// 0} and current {a: 3, c: 0}, `a` becomes 3, `c` stays out while it equals its default, and the
// second loop carries over the unknown `b`: {a: 3, b: 2}.
ElementObject WrittenAsRead(
		const ElementObject &stored,
		const ElementObject &initial,
		const ElementObject &current) {
	auto result = ElementObject();
	for (const auto &[key, value] : current) {
		const auto s = stored.find(key);
		const auto i = initial.find(key);
		if (i == initial.end()) {
			result.emplace(key, value);
		} else if (s != stored.end()) {
			result.emplace(key, MergedValue(s->second, i->second, value));
		} else if (!(value == i->second)) {
			// A key the reader defaulted stays missing until it changes.
			result.emplace(key, value);
		}
	}
	for (const auto &[key, value] : stored) {
		// A key the item wrote after reading and no longer writes goes.
		if (!current.count(key) && !initial.count(key)) {
			result.emplace(key, value);
		}
	}
	return result;
}

// The product of two clamped factors can still pass the limit, as 2000 times 1000 does, so it is
// clamped again.
double ReadElementLength(const json11::Json &value, double scale) {
	return Clamped(Clamped(value.number_value()) * Clamped(scale));
}

double ReadElementNumber(const json11::Json &value) {
	return Clamped(value.number_value());
}

double ReadElementZValue(int kind, const json11::Json &value) {
	// 64 bits: the band offset must not overflow a stored int.
	const auto z = std::int64_t(value.int_value());
	// A z below the floor counts from 1: with floor 2002 a stored 1 gives 2002 and 5 gives 2006. A
	// z that has reached the floor is kept, so the 2006 written later reads back as 2006.
	const auto band = [&](std::int64_t floor) {
		return double((z >= floor) ? z : (z + floor - 1));
	};
	switch (kind) {
	case Core::GraphicsType::Text:
	case Core::GraphicsType::Address:
	case Core::GraphicsType::SerialNumber:
	case Core::GraphicsType::DateTime:
	case Core::GraphicsType::BarCode:
	case Core::GraphicsType::QrCode:
	case Core::GraphicsType::Line:
		return band(2002);
	case Core::GraphicsType::Picture:
	case Core::GraphicsType::Sticker:
		return band(1002);
	case Core::GraphicsType::Shape:
	case Core::GraphicsType::Table:
		return band(2);
	}
	// A kind without a band gets 0, whatever was stored.
	return 0.;
}

double ElementContentMargin() {
	return st::itemBorder.handleSize;
}

int ElementHalfMargin() {
	return int(st::itemBorder.handleSize) / 2;
}

double ElementTabHeight() {
	return st::defaultExcelTextItem.markerSize.height();
}

double ElementCodeTopShift(bool matchExcel) {
	return matchExcel
		? std::max(ElementTabHeight() / 2., ElementContentMargin() / 2.)
		: double(ElementHalfMargin());
}

} // namespace Graphics::Item
