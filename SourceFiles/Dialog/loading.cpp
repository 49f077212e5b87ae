#include "Dialog/loading.h"

#include <QtGui/QPainter>

namespace Dialog {

Loading::Loading(QWidget *parent) : Content(parent) {
}

void Loading::stopAnimation() {
	_animating = false;
	update();
}

void Loading::paintEvent(QPaintEvent */*e*/) {
	auto p = QPainter(this);
	p.fillRect(rect(), QColor(0, 0, 0, 64));
	if (_animating) {
		p.setPen(Qt::white);
		p.drawText(rect(), Qt::AlignCenter, QString::fromUtf8("\u2026"));
	}
}

QPointer<Loading> showLoading(QWidget *parent, LayerOptions options) {
	auto box = object_ptr<Loading>(parent);
	const auto result = QPointer<Loading>(box.data());
	show(std::move(box), options);
	return result;
}

} // namespace Dialog
