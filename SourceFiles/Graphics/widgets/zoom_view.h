#pragma once

#include "rpl/event_stream.h"
#include "rpl/producer.h"
#include "ui/widgets/rp_widget.h"

class QComboBox;

namespace Ui {
class IconButton;
} // namespace Ui

namespace Graphics {

// The zoom box in a corner of the canvas view: out, the percent list, in
// and reset. It only reports the chosen percent; the view applies it.
class ZoomView final : public TWidget {
public:
	explicit ZoomView(QWidget *parent);
	~ZoomView();

	void setValue(bool notify, int percent);
	// One step of 10 from the shown value; the list's ends stop it.
	void zoom(bool out);

	[[nodiscard]] int value() const {
		return _value;
	}
	[[nodiscard]] QComboBox *box() const;
	[[nodiscard]] Ui::IconButton *zoomOutButton() const;
	[[nodiscard]] Ui::IconButton *zoomInButton() const;
	[[nodiscard]] Ui::IconButton *resetButton() const;

	[[nodiscard]] rpl::producer<int> valueChanges() const;

protected:
	void resizeEvent(QResizeEvent *e) override;
	void paintEvent(QPaintEvent *e) override;

private:
	[[nodiscard]] int shownValue() const;

	object_ptr<Ui::IconButton> _zoomOut;
	object_ptr<QComboBox> _box;
	object_ptr<Ui::IconButton> _zoomIn;
	object_ptr<Ui::IconButton> _reset;
	rpl::event_stream<int> _valueChanges;
	int _value = 0;

};

} // namespace Graphics
