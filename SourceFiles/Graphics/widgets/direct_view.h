#pragma once

#include "Graphics/widgets/Template/template.h"
#include "rpl/event_stream.h"
#include "rpl/producer.h"
#include "ui/widgets/rp_widget.h"

namespace Ui {
class IconButton;
} // namespace Ui

namespace Graphics {

// The page direction switch in the lower right corner of the canvas view:
// it shows the button of the current direction, and a click on it turns
// the page to the other one.
class DirectView final : public TWidget {
public:
	explicit DirectView(QWidget *parent);
	~DirectView();

	// Shows the button of `direction`; with `notify` the change is
	// reported. The current value changes nothing.
	void setValue(Direction direction, bool notify);
	[[nodiscard]] Direction value() const {
		return _value;
	}
	[[nodiscard]] rpl::producer<Direction> directionChanges() const;

	[[nodiscard]] Ui::IconButton *horizontalButton() const;
	[[nodiscard]] Ui::IconButton *verticalButton() const;

protected:
	void resizeEvent(QResizeEvent *e) override;
	void paintEvent(QPaintEvent *e) override;

private:
	object_ptr<Ui::IconButton> _horizontal;
	object_ptr<Ui::IconButton> _vertical;
	rpl::event_stream<Direction> _directionChanges;
	Direction _value = Direction::Normal;

};

} // namespace Graphics
