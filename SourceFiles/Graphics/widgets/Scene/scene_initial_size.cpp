/*
 * Works out the sizes the scene gives to new elements and to a label whose length follows its
 * content. The height limit and the default text size are computed from sceneRect() on first use
 * and kept in members, which setCurrentLabel() resets to zero so that the next call measures the
 * new label. The adaptive width and height are computed afresh on each call from the painted
 * rectangles of the elements.
 */
#include "Graphics/widgets/Scene/scene.h"

#include "Graphics/document/bound_elements.h"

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

// Millimetres a continuous label keeps with and without content.
constexpr auto kEmptyLabelLength = 40.;
// The minimum once there is at least one element; an empty label keeps the longer 40.
constexpr auto kLabelLength = 20.;

} // namespace

double Scene::initialItemHeightLimit() {
	if (_initialItemHeightLimit > 0.) {
		return _initialItemHeightLimit;
	}
	_initialItemHeightLimit = InitialItemHeightLimit(sceneRect());
	return _initialItemHeightLimit;
}

void Scene::applyInitialItemSizeLimit(Item::Base *item) {
	ApplyInitialItemSizeLimit(item, initialItemHeightLimit());
}

// The cached size is not tied to a text, so useCache may be true only for one and the same text.
int Scene::initialTextPixelSize(const QString &text, bool useCache) {
	if (useCache && _initialTextPixelSize > 0) {
		return _initialTextPixelSize;
	}
	const auto best = InitialTextPixelSize(sceneRect(), text);
	// A size measured against an empty scene rectangle is returned but not kept, or it would still
	// be used once the label has real dimensions.
	if (useCache && sceneRect().width() > 0. && sceneRect().height() > 0.) {
		_initialTextPixelSize = best;
	}
	return best;
}

int Scene::initialTextPixelSize() {
	return initialTextPixelSize(tr::lng_draw_default_text(tr::now), true);
}

double Scene::getAdaptiveLabelWidth(float scale, bool inScene) const {
	const auto &label = _labelTemplate->label();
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
	// In millimetres the margins count too: content reaching 50 mm with margins of 2 and 3 gives
	// 55, while content reaching 10 mm gives 15 and the minimum of 20 wins.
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
	const auto &label = _labelTemplate->label();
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
