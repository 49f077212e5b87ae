#pragma once

#include "ui/widgets/rp_widget.h"

#include <QtWidgets/QMenuBar>

namespace Graphics {
class View;
} // namespace Graphics

namespace Ui::Platform {

// The application menu bar. Placeholder until the widget library builds
// its menus: it holds no actions yet and only remembers the current view.
class MenuBar : public RpWidgetBase<QMenuBar> {
public:
	explicit MenuBar(QWidget *parent);
	~MenuBar();

	void updateActions(Graphics::View *view);

	[[nodiscard]] Graphics::View *currentView() const {
		return _view;
	}

private:
	Graphics::View *_view = nullptr;

};

} // namespace Ui::Platform
