#include "Graphics/widgets/Scene/scene.h"

#include "Database/global.h"
#include "Graphics/items/item_base.h"
#include "Graphics/items/item_rfid.h"
#include "Graphics/items/item_time.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/view.h"
#include "rpl/rpl.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <algorithm>

namespace Graphics {
namespace {

constexpr auto kMaxTemplateName = 30;
constexpr auto kRfidKind = 14;

[[nodiscard]] bool IsUpdatingClock(Item::Base *item) {
	const auto time = dynamic_cast<Item::Time*>(item);
	return time && time->isClockUpdating();
}

} // namespace

void Scene::selectAll() {
	for (const auto item : itemList(false)) {
		item->setSelected(true);
	}
}

Item::Rfid *Scene::getRfidItem() const {
	for (const auto item : itemList(false)) {
		if (static_cast<Item::Base*>(item)->ID() == kRfidKind) {
			return dynamic_cast<Item::Rfid*>(item);
		}
	}
	return nullptr;
}

Item::Rfid *Scene::addRfid() {
	if (getRfidItem()) {
		return nullptr;
	}
	clearSelection();
	const auto result = new Item::Rfid();
	result->setZValue(generateNextZValue(kRfidKind));
	addItem(result);
	result->resetRect(sceneRect());
	clearSaved(result);
	result->setSelected(true);
	if (_view) {
		_view->setSaved(false);
	}
	return result;
}

void Scene::removeRfidItemByUndo() {
	for (const auto item : itemList(false)) {
		item->setSelected(static_cast<Item::Base*>(item)->ID() == kRfidKind);
	}
	removeElem(false);
}

void Scene::refreshRfidItemSize(QRectF rect) {
	for (const auto item : itemList(false)) {
		const auto base = static_cast<Item::Base*>(item);
		if (base->ID() != kRfidKind) {
			continue;
		} else if (const auto rfid = dynamic_cast<Item::Rfid*>(base)) {
			rfid->resetRect(rect);
			return;
		}
	}
}

QImage Scene::toImage(bool withRfid) {
	const auto area = sceneRect();
	if (area.width() < 1. || area.height() < 1.) {
		return QImage();
	}
	const auto rfid = withRfid ? nullptr : getRfidItem();
	const auto hide = rfid && rfid->isVisible();
	// Hiding deselects.
	const auto selected = rfid && rfid->isSelected();
	if (hide) {
		rfid->setVisible(false);
	}
	auto result = QImage(area.size().toSize(), QImage::Format_ARGB32);
	result.fill(Qt::white);
	{
		auto p = QPainter(&result);
		render(&p, QRectF(QPointF(), area.size()), area);
	}
	if (hide) {
		rfid->setVisible(true);
		rfid->setSelected(selected);
	}
	return result;
}

bool Scene::isPrintScene() const {
	return _printScene;
}

void Scene::removeElem(bool keepEditing) {
	// The undo command that takes elements out is not here yet: the
	// selection stays in the scene.
	Q_UNUSED(keepEditing);
}

double Scene::generateNextZValue(int kind) const {
	if (kind == kRfidKind) {
		return 0.;
	}
	const auto band = [&](std::initializer_list<int> kinds, double floor) {
		auto result = floor;
		for (const auto item : itemList(false)) {
			const auto id = static_cast<Item::Base*>(item)->ID();
			if (std::find(kinds.begin(), kinds.end(), id) != kinds.end()) {
				result = std::max(result, item->zValue());
			}
		}
		return result + 1.;
	};
	switch (kind) {
	case 11:
	case 15: return band({ 11, 15 }, 1.);
	case 0:
	case 2: return band({ 0, 2 }, 1001.);
	}
	return band({ 4, 3, 13, 5, 9, 10, 12 }, 2001.);
}

void Scene::clearSaved(Item::Base *item) {
	item->changes() | rpl::with_next([=] {
		if (Global::isQuitingApp() || !_view) {
			return;
		} else if (IsUpdatingClock(item)
			|| IsUpdatingClock(item->mirrorPartner())) {
			return;
		}
		_view->setSaved(false);
	}, _lifetime);
}

void Scene::apply(
		Fn<void(Item::Base*)> change,
		bool excludeTwins,
		Fn<void()> finish) {
	for (const auto item : selectedItemList(false)) {
		const auto base = static_cast<Item::Base*>(item);
		if (base->isLocked()
			|| (excludeTwins && base->getIsMirrorSelected())) {
			continue;
		}
		change(base);
	}
	if (finish) {
		finish();
	}
}

void Scene::setCurrentLabel(Core::Label label) {
	if (label.templateName.size() > kMaxTemplateName) {
		label.templateName = label.templateName.left(kMaxTemplateName);
	}
	const auto previewUrl = _currentLabel.previewUrl;
	const auto previewLocalPath = _currentLabel.previewLocalPath;
	_currentLabel = label;
	_initialTextPixelSize = 0;
	_initialItemHeightLimit = 0.;
	_labelTemplate->_impl->bindLabel(_currentLabel, true);
	if (previewUrl != _currentLabel.previewUrl
		|| previewLocalPath != _currentLabel.previewLocalPath) {
		updateBackground();
	}
}

} // namespace Graphics
