/*
 * Decides where the sticker popup goes and keeps a single instance of it alive between calls.
 * showStickerList() computes the position first, then either moves and rebinds the existing popup
 * or creates it, and shows it last. The popup reaches the scene and the property panel through
 * callbacks that look up the current ones on each call.
 */
#include "MainWindow/main_widget.h"

#include "Dialog/sticker_list.h"
#include "Graphics/items/item_editor_context.h"
#include "Graphics/items/item_image.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/tab_widget.h"
#include "Graphics/widgets/view.h"
#include "RightBar/right_bar.h"
#include "ToolBar/tool_bar.h"
#include "Workspace/editor_chrome.h"
#include "ui/style/style_core.h"

#include "styles/style_Dialog.h"
#include "ui/widgets/widget_paint.h"


#include <algorithm>

// The sticker picker: placed for its caller, bound to the caller's image
// element, shown and faded in. One popup serves every call.

namespace {

constexpr auto kPaletteTop = 165;
constexpr auto kPanelTop = 74;
constexpr auto kElementGap = 20;

using Ui::px;

} // namespace

QPoint MainWidget::stickerListPosition(
		ShowType type,
		Graphics::Item::Image *image) const {
	const auto size = st::stickerList.size;
	const auto toolBar = activeToolBar();
	// QRect::bottom() is the last row inside, so one is added: a bar at 0 with height 60 has
	// bottom 59, and the popup starts at 60.
	const auto toolBarBottom = toolBar ? toolBar->geometry().bottom() + 1 : 0;
	auto result = QPoint();
	if (type == ShowTypePalette) {
		const auto palette = generalChrome()->panels().leftBar;
		const auto area = palette ? palette->geometry() : QRect();
		result = QPoint(area.right(), area.top() + px(kPaletteTop));
	} else if (type == ShowTypeProperty) {
		const auto panel = activeChrome()->panels().rightBar;
		const auto area = panel ? panel->geometry() : QRect();
		result = QPoint(area.left() - size.width(), area.top() + px(kPanelTop));
	} else {
		const auto view = currentView();
		if (!view || !image) {
			result = QPoint(width() - size.width(), toolBarBottom);
		} else {
			const auto bounds = image->sceneBoundingRect();
			// Mapping a scene rectangle gives a polygon, since a view may be transformed; its
			// bounding rectangle is what the popup has to avoid.
			const auto inView = view->mapFromScene(bounds).boundingRect();
			const auto topLeft = view->viewport()->mapTo(
				const_cast<MainWidget*>(this),
				inView.topLeft());
			const auto area = QRect(topLeft, inView.size());
			const auto gap = px(kElementGap);
			result.setY(area.top() + (area.height() - size.height()) / 2);
			// Right of the element is preferred, then left, then the window's upper right corner.
			// With a width of 1000, a gap of 20, a popup 260 wide and right() at 699, 300 is free
			// and 280 needed, so x becomes 720.
			if (width() - (area.right() + 1) >= gap + size.width()) {
				result.setX(area.right() + 1 + gap);
			} else if (area.left() >= gap + size.width()) {
				result.setX(area.left() - gap - size.width());
			} else {
				result = QPoint(width() - size.width(), toolBarBottom);
			}
		}
	}
	// Never outside the window, whatever the caller's geometry.
	result.setX(std::clamp(result.x(), 0, std::max(width() - size.width(), 0)));
	result.setY(std::clamp(
		result.y(),
		0,
		std::max(height() - size.height(), 0)));
	return result;
}

void MainWidget::showStickerList(
		ShowType type,
		Graphics::Item::Image *image) {
	// The palette works without an element, so an image passed along is ignored.
	const auto bound = (type == ShowTypePalette) ? nullptr : image;
	const auto position = stickerListPosition(type, bound);
	if (_stickerList) {
		_stickerList->setPosition(position);
		_stickerList->bindImage(bound);
	} else {
		auto editor = Dialog::StickerList::Editor();
		editor.currentScene = [=]() -> Graphics::Scene* {
			const auto view = currentView();
			return view ? view->labelScene() : nullptr;
		};
		editor.propertyChange = [=]() -> RightBar::PropertyChange* {
			const auto panel = activeRightBar();
			return panel ? panel->propertyChange() : nullptr;
		};
		_stickerList = std::make_shared<Dialog::StickerList>(
			this,
			position,
			bound,
			std::move(editor));
	}
	_stickerList->showWidget(int(type));
}
