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
