#pragma once

#include "ui/widgets/rp_widget.h"

namespace Dialog {

class Content;

// One layer of the dialog stack. Placeholder until the dialog framework
// builds the real layers: it only holds and sizes a dialog body.
class LayerWidget : public Ui::RpWidget {
public:
	explicit LayerWidget(QWidget *parent = nullptr);

	// Takes the body over as a child and lays it over the whole layer.
	void setContent(object_ptr<Content> content);
	[[nodiscard]] Content *content() const;

private:
	QPointer<Content> _content;

};

} // namespace Dialog
