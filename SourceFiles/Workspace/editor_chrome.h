#pragma once

#include "Workspace/canvas_factory.h"

#include <QtCore/QPointer>

#include <memory>

class QWidget;

namespace Workspace {

// The panels of one editor kind; only the tool bar, the left and the
// right panel are used, the rest stay null.
struct EditorPanels {
	QWidget *first = nullptr;
	QWidget *toolBar = nullptr;
	QWidget *leftBar = nullptr;
	QWidget *rightBar = nullptr;
	QWidget *fifth = nullptr;
	QWidget *sixth = nullptr;
};

// One editor kind's chrome around the tabs: palette, tool bar, property
// panel, and the factory of its canvases.
class EditorChrome {
public:
	virtual ~EditorChrome() = default;

	[[nodiscard]] virtual EditorKind kind() const = 0;
	[[nodiscard]] virtual EditorPanels panels() const = 0;
	[[nodiscard]] virtual std::shared_ptr<CanvasFactory> canvasFactory() const = 0;
	// Shows or hides the tool bar, the left and the right panel.
	virtual void setActive(bool active) = 0;
	virtual void raiseBars() = 0;

};

} // namespace Workspace

namespace Workspace {

// A chrome that owns its three panels and shares its factory; the
// editors differ in their kind and the order their bars are raised in.
class PanelsChrome : public EditorChrome {
public:
	enum class RaiseOrder {
		ToolBarRightLeft,
		ToolBarLeftRight,
	};

	// Takes the panels over; they are deleted with the chrome.
	PanelsChrome(
		EditorKind kind,
		RaiseOrder order,
		EditorPanels panels,
		std::shared_ptr<CanvasFactory> factory);
	~PanelsChrome();

	[[nodiscard]] EditorKind kind() const override;
	[[nodiscard]] EditorPanels panels() const override;
	[[nodiscard]] std::shared_ptr<CanvasFactory> canvasFactory() const override;
	void setActive(bool active) override;
	void raiseBars() override;

private:
	const EditorKind _kind = EditorKind::Home;
	const RaiseOrder _order = RaiseOrder::ToolBarRightLeft;
	QPointer<QWidget> _toolBar;
	QPointer<QWidget> _leftBar;
	QPointer<QWidget> _rightBar;
	std::shared_ptr<CanvasFactory> _factory;

};

} // namespace Workspace
