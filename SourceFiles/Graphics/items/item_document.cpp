#include "Graphics/items/item_document.h"

#include "base/debug_log.h"
#include "styles/style_Graphics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Graphics::Item {
namespace {

[[nodiscard]] double Clamped(double value) {
	if (!std::isfinite(value)) {
		return 0.;
	}
	return std::clamp(value, -kElementLengthLimit, kElementLengthLimit);
}

} // namespace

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

double ReadElementLength(const json11::Json &value, double scale) {
	return Clamped(Clamped(value.number_value()) * Clamped(scale));
}

double ReadElementNumber(const json11::Json &value) {
	return Clamped(value.number_value());
}

double ReadElementZValue(int kind, const json11::Json &value) {
	// 64 bits: the band offset must not overflow a stored int.
	const auto z = std::int64_t(value.int_value());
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
