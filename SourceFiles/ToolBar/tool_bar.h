#pragma once

#include "core/tool_bar_index.h"
#include "ui/widgets/rp_widget.h"

#include <vector>

namespace Ui {
class AbstractButton;
} // namespace Ui

namespace ToolBar {

// The file commands of a tool bar: New, Open and Save, in this order.
class LeftBar final : public Ui::RpWidget {
public:
	explicit LeftBar(QWidget *parent);

	[[nodiscard]] const std::vector<Ui::AbstractButton*> &buttons() const {
		return _buttons;
	}

private:
	std::vector<Ui::AbstractButton*> _buttons;

};

// The editor tool bar. Stand-in until the tool bars are built: only its
// left group, whose buttons do nothing.
class ToolBar final : public Ui::RpWidget {
public:
	explicit ToolBar(QWidget *parent);

	[[nodiscard]] LeftBar *leftBar() const {
		return _leftBar;
	}

private:
	LeftBar *_leftBar = nullptr;

};

} // namespace ToolBar
