#include "RightBar/serial_number.h"

#include "RightBar/right_bar.h"

#include <QtWidgets/QStackedWidget>

namespace RightBar {

SerialNumber::SerialNumber(QWidget *parent, RightBar *panel) : Page(parent) {
	auto inner = object_ptr<Inner>(this, panel);
	_inner = inner.data();
	RightBar::SetPageForm(this, std::move(inner));
}

void SerialNumber::onUndoCommand(
		int id,
		Graphics::Item::Command::Action action) {
	if (const auto page = _inner ? _inner->currentPage() : nullptr) {
		page->onUndoCommand(id, action);
	}
}

SerialNumber::Inner *SerialNumber::inner() const {
	return _inner.data();
}

SerialNumber::Inner::Inner(SerialNumber *page, RightBar */*panel*/)
: RpWidget(page)
, _page(page)
, _stack(new QStackedWidget(this)) {
}

void SerialNumber::Inner::setCurrentPage(Page *page) {
	if (!page) {
		return;
	}
	page->setExcelParent(nullptr);
	page->setSerialNumberParent(_page);
	EmbedPage(_stack, page);
	page->fitToWidth(_stack->width());
	_stack->setFixedHeight(std::max(page->resizeHeight(), 0));
	fitToWidth(width());
}

Page *SerialNumber::Inner::currentPage() const {
	return static_cast<Page*>(_stack->currentWidget());
}

int SerialNumber::Inner::resizeGetHeight(int newWidth) {
	_stack->setGeometry(0, 0, newWidth, _stack->height());
	return _stack->height();
}

} // namespace RightBar
