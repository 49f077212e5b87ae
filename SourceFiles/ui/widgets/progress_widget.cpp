#include "ui/widgets/progress_widget.h"

namespace Ui {

ProgressWidget::ProgressWidget(QWidget *parent)
: RpWidget(parent) {
	hide();
}

void ProgressWidget::initProgress(
		int value,
		int style,
		bool /*first*/,
		bool /*second*/,
		bool /*third*/,
		bool /*fourth*/) {
	_value = value;
	_style = style;
}

void ProgressWidget::start() {
	_started = true;
	show();
	raise();
}

} // namespace Ui
