#include "Graphics/widgets/Scene/scene.h"

#include "Graphics/items/item_font.h"
#include "Graphics/items/item_image.h"
#include "Graphics/items/item_line.h"
#include "Graphics/items/item_qr_code.h"
#include "Graphics/items/item_rfid.h"
#include "Graphics/items/item_shape.h"
#include "Graphics/items/item_table.h"
#include "Graphics/items/item_text.h"
#include "Graphics/widgets/Template/template.h"
#include "ui/text/text_util.h"
#include "core/dots_per_millimetre.h"
#include "lang/lang_keys.h"

#include <cmath>

namespace Graphics {
namespace {

// The pixel size a new text element starts with on a label of no size.
constexpr auto kDefaultTextPixelSize = 34;
constexpr auto kMinTextPixelSize = 20;
constexpr auto kMaxTextPixelSize = 300;
// Millimetres a continuous label keeps with and without content.
constexpr auto kEmptyLabelLength = 40.;
constexpr auto kLabelLength = 20.;

} // namespace

double Scene::initialItemHeightLimit() {
	if (_initialItemHeightLimit > 0.) {
		return _initialItemHeightLimit;
	}
	const auto rect = sceneRect();
	if (rect.width() <= 0. || rect.height() <= 0.) {
		return 0.;
	}
	_initialItemHeightLimit = std::min(rect.width(), rect.height()) * 0.25;
	return _initialItemHeightLimit;
}

void Scene::applyInitialItemSizeLimit(Item::Base *item) {
	if (dynamic_cast<Item::Text*>(item)
		|| dynamic_cast<Item::Rfid*>(item)
		|| dynamic_cast<Item::Line*>(item)
		|| dynamic_cast<Item::Table*>(item)) {
		return;
	}
	const auto rect = item->rect();
	const auto limit = initialItemHeightLimit();
	if (limit <= 0. || rect.width() <= 0. || rect.height() <= 0.) {
		return;
	}
	const auto minimum = item->minimumSize();
	const auto ratio = item->widthDivHeight();
	const auto keepsRatio = dynamic_cast<Item::Image*>(item)
		|| dynamic_cast<Item::Shape*>(item)
		|| dynamic_cast<Item::QrCode*>(item);
	auto size = QSizeF();
	if (keepsRatio && ratio > 0.) {
		const auto height = std::max({
			limit,
			minimum.height(),
			minimum.width() / ratio });
		size = QSizeF(ratio * height, height);
	} else {
		const auto scale = std::max({
			limit / rect.height(),
			minimum.width() / rect.width(),
			minimum.height() / rect.height() });
		size = rect.size() * scale;
	}
	item->setRect(QRectF(rect.topLeft(), size), false);
}

int Scene::initialTextPixelSize(const QString &text, bool useCache) {
	if (useCache && _initialTextPixelSize > 0) {
		return _initialTextPixelSize;
	}
	const auto rect = sceneRect();
	if (rect.width() <= 0. || rect.height() <= 0.) {
		return kDefaultTextPixelSize;
	}
	auto font = Item::Font();
	const auto measured = text.isEmpty()
		? tr::lng_draw_default_text(tr::now)
		: text;
	const auto maxHeight = rect.height() * 0.25;
	auto lo = kMinTextPixelSize;
	auto hi = kMaxTextPixelSize;
	auto best = kMinTextPixelSize;
	while (lo <= hi) {
		const auto mid = lo + (hi - lo) / 2;
		font.setPixelSize(mid);
		const auto size = Util::TextUtil::paintMeasureTextSize(
			measured,
			font,
			false);
		if (size.width() <= rect.width() && size.height() <= maxHeight) {
			best = mid;
			lo = mid + 1;
		} else {
			hi = mid - 1;
		}
	}
	if (useCache) {
		_initialTextPixelSize = best;
	}
	return best;
}

int Scene::initialTextPixelSize() {
	return initialTextPixelSize(tr::lng_draw_default_text(tr::now), true);
}

double Scene::getAdaptiveLabelWidth(float scale, bool inScene) const {
	const auto &label = _labelTemplate->_impl->_label;
	const auto scene = sceneRect();
	auto right = 0.;
	const auto items = itemList(false);
	for (const auto item : items) {
		const auto base = static_cast<Item::Base*>(item);
		const auto r = PaintedInScene(base);
		// Only elements across the label's height lengthen it.
		const auto top = std::max(r.top(), scene.top());
		const auto bottom = std::min(r.bottom(), scene.bottom());
		if (bottom - top > 0.) {
			right = std::max(right, r.x() + r.width());
		}
	}
	const auto minimum = items.isEmpty() ? kEmptyLabelLength : kLabelLength;
	const auto perMillimetre = Core::DotsPerMillimetre(
		double(scale * float(Core::kDotsPerInch)));
	if (!inScene) {
		return std::ceil(std::max(
			right / perMillimetre + label.editLeft + label.editRight,
			minimum));
	}
	// The scene rectangle is the printable area: the margins lie outside
	// it, so it only has to reach the rightmost element.
	return std::ceil(std::max(minimum * perMillimetre, right / scale));
}

double Scene::getAdaptiveLabelHeight(float scale, bool inScene) const {
	Q_UNUSED(scale);
	const auto &label = _labelTemplate->_impl->_label;
	const auto scene = sceneRect();
	auto bottom = 0.;
	const auto items = itemList(false);
	for (const auto item : items) {
		const auto base = static_cast<Item::Base*>(item);
		const auto r = PaintedInScene(base);
		// Only elements across the label's width lengthen it.
		const auto left = std::max(r.left(), scene.left());
		const auto right = std::min(r.right(), scene.right());
		if (right - left > 0.) {
			bottom = std::max(bottom, r.y() + r.height());
		}
	}
	const auto minimum = items.isEmpty() ? kEmptyLabelLength : kLabelLength;
	const auto perMillimetre = Core::kDotsPerMillimetre;
	if (!inScene) {
		return std::ceil(std::max(
			bottom / perMillimetre + label.editTop + label.editBottom,
			minimum));
	}
	return std::ceil(std::max(minimum * perMillimetre, bottom));
}

} // namespace Graphics
