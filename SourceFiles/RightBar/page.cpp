#include "RightBar/page.h"

#include "styles/style_RightBar.h"

#include <QtGui/QPainter>
#include <QtWidgets/QStackedWidget>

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

void EmbedPage(QStackedWidget *stack, Page *page) {
	const auto previous = stack->currentWidget();
	if (previous && previous != page) {
		stack->removeWidget(previous);
	}
	if (stack->indexOf(page) < 0) {
		stack->addWidget(page);
	}
	stack->setCurrentWidget(page);
}

} // namespace RightBar
