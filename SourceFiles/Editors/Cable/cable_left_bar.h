#pragma once

#include "rpl/event_stream.h"
#include "rpl/producer.h"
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
// layout choices. Stand-in until the cable editor is built: a choice is
// announced for the bound scene, which does not lay itself out yet.
class LeftBar final : public Ui::RpWidget {
public:
	explicit LeftBar(QWidget *parent);
	~LeftBar();

	// The scene a layout choice applies to; null for none.
	void bindScene(Graphics::Scene *scene);
	[[nodiscard]] Graphics::Scene *boundScene() const;

	[[nodiscard]] Ui::IconButton *layoutButton(int id) const;
	[[nodiscard]] int chosenLayout() const {
		return _chosen;
	}
	// The layout chosen by the user for the bound scene.
	[[nodiscard]] rpl::producer<int> layoutChoices() const {
		return _layoutChoices.events();
	}

protected:
	void paintEvent(QPaintEvent *e) override;

private:
	void layoutChosen(int id, bool checked);

	const style::CableLeftBar &_st;
	QPointer<Ui::Label> _title;
	std::array<QPointer<Ui::IconButton>, 4> _buttons;
	std::unique_ptr<Ui::ButtonGroup> _group;
	QPointer<Graphics::Scene> _scene;
	int _chosen = 0;
	rpl::event_stream<int> _layoutChoices;

};

} // namespace Editors::Cable
