#pragma once

#include "base/basic_types.h"
#include "ui/platform/menu_action_type.h"
#include "ui/widgets/rp_widget.h"

#include <QtCore/QPointer>
#include <QtWidgets/QMenuBar>

#include <memory>

class QAction;
class QMenu;

namespace Graphics {
class View;
} // namespace Graphics

namespace Ui::Platform {

// The application menu bar: File, Settings and Help. Choosing an entry only
// fires its command number into TriggeredAction; the bar decides which
// document commands are on and which settings carry a check mark.
class MenuBar : public RpWidgetBase<QMenuBar> {
public:
	explicit MenuBar(QWidget *parent);
	~MenuBar();

	// Whether a settings entry carries its check mark when its menu
	// opens, as the settings above the bar say: the application gives it
	// for its lifetime (nullptr removes it); without it none is checked.
	static void SetCheckedSource(Fn<bool(MenuActionType)> checked);

	// The save entries follow the view: on for a label that holds an
	// element outside the cable editor.
	void updateActions(Graphics::View *view);

	[[nodiscard]] Graphics::View *currentView() const;
	// The entry that fires this command, or null.
	[[nodiscard]] QAction *action(MenuActionType type) const;
	[[nodiscard]] QMenu *fileMenu() const;
	[[nodiscard]] QMenu *settingsMenu() const;
	[[nodiscard]] QMenu *helpMenu() const;

protected:
	void resizeEvent(QResizeEvent *e) override;

private:
	class Impl;

	std::unique_ptr<Impl> _impl;
	// A closed label's view goes while the bar stays.
	QPointer<Graphics::View> _view;

};

} // namespace Ui::Platform
