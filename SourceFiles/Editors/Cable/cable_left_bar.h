#pragma once

#include "rpl/lifetime.h"
#include "ui/widgets/rp_widget.h"

#include <QtCore/QPointer>

#include <array>

namespace Graphics {
class Scene;
} // namespace Graphics

namespace Ui {
class ButtonGroup;
class IconButton;
class Label;
} // namespace Ui

namespace style {
struct CableLeftBar;
} // namespace style

namespace Editors::Cable {

// The cable editor's layout panel: a "Layout" heading over four exclusive
// choices of how the label's slot-2 text relates to slot 1: follows it
// or stands alone (+2), upright or turned (+1). The checked choice follows
// the bound scene through undo, redo and tab changes.
class LeftBar final : public Ui::RpWidget {
public:
	explicit LeftBar(QWidget *parent);
	~LeftBar();

	// The scene a layout choice applies to; null unbinds and leaves the
	// choices as they are.
	void bindScene(Graphics::Scene *scene);
	[[nodiscard]] Graphics::Scene *boundScene() const;
	// Checks the choice of the bound scene's slot-2 text.
	void syncFromScene();

	[[nodiscard]] Ui::IconButton *layoutButton(int id) const;
	// The checked choice, -1 for none.
	[[nodiscard]] int checkedLayout() const;
	// The layout of a slot-2 text: 0-3.
	[[nodiscard]] static int LayoutId(bool editable, double rotation);

protected:
	void paintEvent(QPaintEvent *e) override;

private:
	void layoutChosen(int id, bool checked);

	const style::CableLeftBar &_st;
	QPointer<Ui::Label> _title;
	std::array<QPointer<Ui::IconButton>, 4> _buttons;
	std::unique_ptr<Ui::ButtonGroup> _group;
	QPointer<Graphics::Scene> _scene;
	rpl::lifetime _sceneLifetime;
	bool _syncing = false;

};

} // namespace Editors::Cable
