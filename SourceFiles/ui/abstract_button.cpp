#include "ui/abstract_button.h"

#include <QtGui/QMouseEvent>

namespace Ui {

AbstractButton::AbstractButton(QWidget *parent)
: RpWidget(parent) {
	setCursor(Qt::PointingHandCursor);
}

void AbstractButton::setClickedCallback(Fn<void()> callback) {
	_clickedCallback = std::move(callback);
}

void AbstractButton::clicked() {
	if (const auto callback = _clickedCallback) {
		callback();
	}
}

void AbstractButton::mousePressEvent(QMouseEvent *e) {
	_pressed = (e->button() == Qt::LeftButton);
}

void AbstractButton::mouseReleaseEvent(QMouseEvent *e) {
	const auto wasPressed = std::exchange(_pressed, false);
	if (wasPressed
		&& e->button() == Qt::LeftButton
		&& rect().contains(e->pos())) {
		clicked();
	}
}

} // namespace Ui
