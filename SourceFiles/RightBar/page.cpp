#include "RightBar/page.h"

#include "styles/style_RightBar.h"

#include <QtGui/QPainter>

namespace RightBar {

Page::Page(QWidget *parent) : RpWidget(parent) {
}

void Page::bind(QList<QGraphicsItem*> /*items*/) {
}

void Page::onSelectChanged(bool /*selected*/) {
}

void Page::onUndoCommand(
		int /*id*/,
		Graphics::Item::Command::Action /*action*/) {
}

void Page::setExcelParent(Excel */*parent*/) {
}

void Page::setSerialNumberParent(SerialNumber */*parent*/) {
}

int Page::resizeHeight() {
	return 0;
}

void Page::checkEditText(const QString &/*text*/) {
}

void Page::paintEvent(QPaintEvent */*e*/) {
	auto p = QPainter(this);
	p.setRenderHint(QPainter::Antialiasing);
	p.fillRect(0, 0, width(), height(), st::pageBg->brush);
}

} // namespace RightBar
