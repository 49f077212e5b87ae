/*
 * Turns toolbar clicks into calls of scene methods through _methods, which fillToolBarMethods()
 * has to fill first, since a click without an entry is ignored. A click reports a usage event if
 * its button has one, runs the method and hands keyboard focus back to the view. Alignment choices
 * carry a mode as well: they either take the same path, with kEnabelElemAlign telling the two
 * kinds apart, or go straight to the equidistant arrangement.
 */
#include "Graphics/widgets/Scene/scene.h"

#include "Graphics/widgets/view.h"
#include "Net/event_tracking.h"

namespace Graphics {
namespace {

struct UsageEvent {
	const QString *key = nullptr;
	const char *value = nullptr;
};

// Lock and UnLock share one value, so their events cannot be told apart. A button outside the
// switch, such as Save, gives null pointers, which the caller reads as no event.
[[nodiscard]] UsageEvent UsageEventOf(ToolBar::Index index) {
	using namespace Network::EventTrackingKey;
	const auto operate = &EVENT_EDIT_ELEMENT_OPERATE;
	const auto align = &EVENT_EDIT_ELEMENT_ALIGN;
	switch (index) {
	case ToolBar::Revocation: return { operate, "撤销" };
	case ToolBar::Restore: return { operate, "恢复" };
	case ToolBar::Rotate: return { operate, "旋转" };
	case ToolBar::Mirror: return { operate, "镜像" };
	case ToolBar::Lock:
	case ToolBar::UnLock: return { operate, "锁定" };
	case ToolBar::MoveLeft: return { align, "左对齐" };
	case ToolBar::MoveHorCenter: return { align, "居中对齐" };
	case ToolBar::MoveRight: return { align, "右对齐" };
	case ToolBar::MoveTop: return { align, "上对齐" };
	case ToolBar::MoveVerCenter: return { align, "垂直对齐" };
	case ToolBar::MoveBottom: return { align, "下对齐" };
	default: return {};
	}
}

} // namespace

// Raised in this code just while a mode 1 choice runs on several selected elements.
bool kEnabelElemAlign = false;

void Scene::fillToolBarMethods() {
	// The list's type is deduced from its entries, so each method must have the same signature as
	// the others.
	const auto entries = {
		std::pair{ ToolBar::Save, &Scene::save },
		std::pair{ ToolBar::Revocation, &Scene::revocation },
		std::pair{ ToolBar::Restore, &Scene::restore },
		std::pair{ ToolBar::Align, &Scene::align },
		std::pair{ ToolBar::Rotate, &Scene::clockwise },
		std::pair{ ToolBar::Mirror, &Scene::mirror },
		std::pair{ ToolBar::Lock, &Scene::lock },
		std::pair{ ToolBar::UnLock, &Scene::unlock },
		std::pair{ ToolBar::SelectAll, &Scene::selectAll },
		std::pair{ ToolBar::MoveLeft, &Scene::moveLeft },
		std::pair{ ToolBar::MoveHorCenter, &Scene::moveHorCenter },
		std::pair{ ToolBar::MoveRight, &Scene::moveRight },
		std::pair{ ToolBar::MoveTop, &Scene::moveTop },
		std::pair{ ToolBar::MoveVerCenter, &Scene::moveVerCenter },
		std::pair{ ToolBar::MoveBottom, &Scene::moveBottom },
		std::pair{ ToolBar::HorizontalEquidistant, &Scene::horizontalEquidistant },
		std::pair{ ToolBar::VerticalEquidistant, &Scene::verticalEquidistant },
		std::pair{ ToolBar::ViewData, &Scene::viewData },
		std::pair{ ToolBar::Anticlockwise, &Scene::anticlockwise },
		std::pair{ ToolBar::Remove, &Scene::remove },
		std::pair{ ToolBar::Copy, &Scene::copySelectedItem },
		std::pair{ ToolBar::Cut, &Scene::cutSelectedItem },
		std::pair{ ToolBar::Paste, &Scene::paste },
	};
	for (const auto &[index, method] : entries) {
		_methods.emplace(index, method);
	}
}

void Scene::onToolBarClicked(int index) {
	onToolBarClicked(ToolBar::Index(index));
}

void Scene::onToolBarClicked(const ToolBar::Index &index) {
	const auto i = _methods.find(index);
	if (i == _methods.end()) {
		return;
	}
	const auto event = UsageEventOf(index);
	// The event is sent before the method runs, so it counts the click even when the method then
	// changes nothing.
	if (event.key && !event.key->isEmpty() && event.value && *event.value) {
		Network::EventTracking::instance().addEvent(
			*event.key,
			QString::fromUtf8(event.value),
			QString(),
			QString());
	}
	(this->*(i->second))();
	if (_view) {
		_view->setFocus(Qt::OtherFocusReason);
	}
}

void Scene::onToolBarAlignClicked(std::tuple<ToolBar::Index, int> choice) {
	const auto [index, mode] = choice;
	const auto selected = selectedItemList(true).size();
	// Three selected elements in mode 1 skip this branch and run with the flag raised; one element
	// runs with it lowered. The index test depends on the order of ToolBar::Index: in mode 2 an
	// equidistant entry gets past it only if declared after MoveBottom.
	if ((mode == 1 && selected == 1)
		|| (mode == 2 && index <= ToolBar::MoveBottom)) {
		kEnabelElemAlign = false;
		onToolBarClicked(index);
		return;
	} else if (mode == 1 && selected > 1) {
		kEnabelElemAlign = true;
		onToolBarClicked(index);
		// Lowered at once, because a plain toolbar click does not set the flag and would otherwise
		// inherit it.
		kEnabelElemAlign = false;
	} else if (index == ToolBar::VerticalEquidistant) {
		arrangeEquidistant(false);
	} else if (index == ToolBar::HorizontalEquidistant) {
		arrangeEquidistant(true);
	}
	// A choice that matched no branch, such as MoveLeft in mode 1 with nothing selected, still
	// returns the focus.
	if (_view) {
		_view->setFocus(Qt::OtherFocusReason);
	}
}

void Scene::horizontalEquidistant() {
	arrangeEquidistant(true);
}

void Scene::verticalEquidistant() {
	arrangeEquidistant(false);
}

} // namespace Graphics
