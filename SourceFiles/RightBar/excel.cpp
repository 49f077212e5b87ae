#include "RightBar/excel.h"

#include "RightBar/right_bar.h"

#include <QtWidgets/QGraphicsItem>
#include <QtWidgets/QStackedWidget>

namespace RightBar {

Excel::Excel(QWidget *parent, RightBar *panel) : Page(parent) {
	auto inner = object_ptr<Inner>(this, panel);
	_inner = inner.data();
	RightBar::SetPageForm(this, std::move(inner));
}

void Excel::bind(QList<QGraphicsItem*> items) {
	if (!items.isEmpty() && items.front() && _inner) {
		_inner->setElementKind(Core::GraphicsType(items.front()->type()));
	}
}

void Excel::onUndoCommand(
		int id,
		Graphics::Item::Command::Action action) {
	if (const auto page = _inner ? _inner->currentPage() : nullptr) {
		page->onUndoCommand(id, action);
	}
}

Excel::Inner *Excel::inner() const {
	return _inner.data();
}

Excel::Inner::Inner(Excel *page, RightBar */*panel*/)
: RpWidget(page)
, _page(page)
, _stack(new QStackedWidget(this)) {
}

void Excel::Inner::setCurrentPage(Page *page) {
	if (!page) {
		return;
	}
	page->setSerialNumberParent(nullptr);
	page->setExcelParent(_page);
	EmbedPage(_stack, page);
	fitToWidth(width());
}

Page *Excel::Inner::currentPage() const {
	return static_cast<Page*>(_stack->currentWidget());
}

void Excel::Inner::setEmbeddedCodeType(Core::GraphicsType kind, int choice) {
	_codeType = { int(kind), choice };
}

int Excel::Inner::resizeGetHeight(int newWidth) {
	const auto page = currentPage();
	const auto height = page ? std::max(page->resizeHeight(), 0) : 0;
	_stack->setGeometry(0, 0, newWidth, height);
	return height;
}

} // namespace RightBar
