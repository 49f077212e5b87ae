#include "Workspace/editor_chrome.h"

#include "Workspace/canvas_factory.h"

#include <QtWidgets/QWidget>

#include <array>

namespace Workspace {

PanelsChrome::PanelsChrome(
	EditorKind kind,
	RaiseOrder order,
	EditorPanels panels,
	std::shared_ptr<CanvasFactory> factory)
: _kind(kind)
, _order(order)
, _toolBar(panels.toolBar)
, _leftBar(panels.leftBar)
, _rightBar(panels.rightBar)
, _factory(std::move(factory)) {
}

PanelsChrome::~PanelsChrome() {
	delete _rightBar.data();
	delete _toolBar.data();
	delete _leftBar.data();
}

EditorKind PanelsChrome::kind() const {
	return _kind;
}

EditorPanels PanelsChrome::panels() const {
	auto result = EditorPanels();
	result.toolBar = _toolBar.data();
	result.leftBar = _leftBar.data();
	result.rightBar = _rightBar.data();
	return result;
}

std::shared_ptr<CanvasFactory> PanelsChrome::canvasFactory() const {
	return _factory;
}

void PanelsChrome::setActive(bool active) {
	for (const auto &widget : { _toolBar, _leftBar, _rightBar }) {
		if (widget) {
			widget->setVisible(active);
		}
	}
}

void PanelsChrome::raiseBars() {
	// An array, not an initializer_list: a list's elements would end with
	// the conditional that made it.
	const auto order = (_order == RaiseOrder::ToolBarRightLeft)
		? std::array<QPointer<QWidget>, 3>{ _toolBar, _rightBar, _leftBar }
		: std::array<QPointer<QWidget>, 3>{ _toolBar, _leftBar, _rightBar };
	for (const auto &widget : order) {
		if (widget) {
			widget->raise();
		}
	}
}

} // namespace Workspace
