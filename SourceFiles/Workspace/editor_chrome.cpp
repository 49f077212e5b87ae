#include "Workspace/editor_chrome.h"

#include "Workspace/canvas_factory.h"

#include <QtWidgets/QWidget>

namespace Workspace {

PanelsChrome::PanelsChrome(
	int kind,
	RaiseOrder order,
	EditorPanels panels,
	std::shared_ptr<CanvasFactory> factory)
: _kind(kind)
, _order(order)
, _toolBar(panels.toolBar)
, _leftPanel(panels.leftPanel)
, _rightPanel(panels.rightPanel)
, _factory(std::move(factory)) {
}

PanelsChrome::~PanelsChrome() {
	delete _rightPanel.data();
	delete _toolBar.data();
	delete _leftPanel.data();
}

int PanelsChrome::kind() const {
	return _kind;
}

EditorPanels PanelsChrome::panels() const {
	auto result = EditorPanels();
	result.toolBar = _toolBar.data();
	result.leftPanel = _leftPanel.data();
	result.rightPanel = _rightPanel.data();
	return result;
}

std::shared_ptr<CanvasFactory> PanelsChrome::canvasFactory() const {
	return _factory;
}

void PanelsChrome::setActive(bool active) {
	for (const auto &widget : { _toolBar, _leftPanel, _rightPanel }) {
		if (widget) {
			widget->setVisible(active);
		}
	}
}

void PanelsChrome::raiseBars() {
	const auto order = (_order == RaiseOrder::ToolBarRightLeft)
		? std::initializer_list<QPointer<QWidget>>{
			_toolBar, _rightPanel, _leftPanel }
		: std::initializer_list<QPointer<QWidget>>{
			_toolBar, _leftPanel, _rightPanel };
	for (const auto &widget : order) {
		if (widget) {
			widget->raise();
		}
	}
}

} // namespace Workspace
