#include "Dialog/layer_widget.h"

#include "Dialog/content.h"

#include "rpl/with_next.h"

namespace Dialog {

LayerWidget::LayerWidget(QWidget *parent) : RpWidget(parent) {
}

void LayerWidget::setContent(object_ptr<Content> content) {
	if (!content) {
		return;
	}
	const auto raw = content.release();
	raw->setParent(this);
	_content = raw;
	sizeValue() | rpl::with_next([=](QSize size) {
		raw->setGeometry(QRect(QPoint(), size));
	}, raw->lifetime());
	raw->show();
}

Content *LayerWidget::content() const {
	return _content.data();
}

} // namespace Dialog
