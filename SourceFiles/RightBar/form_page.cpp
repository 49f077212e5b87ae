/*
 * Keeps the form at the page's width and the scroll area over the whole page: a resize runs
 * fitForm, which skips the form while none is set or the page has no width.
 */
#include "RightBar/form_page.h"

#include "styles/style_widgets.h"
#include "ui/widgets/scroll_area.h"

namespace RightBar {

FormPage::FormPage(QWidget *parent)
: Page(parent)
, _scroll(new Ui::ScrollArea(this, st::defaultScrollArea)) {
}

FormPage::~FormPage() = default;

void FormPage::setOwnedForm(object_ptr<Ui::RpWidget> form) {
	_scroll->setOwnedWidget(std::move(form));
}

void FormPage::fitForm() {
	if (_form && width() > 0) {
		_form->fitToWidth(width());
	}
	_scroll->setGeometry(rect());
}

void FormPage::scrollToTop() {
	_scroll->scrollToY(0);
}

void FormPage::resizeEvent(QResizeEvent *e) {
	Page::resizeEvent(e);
	fitForm();
}

} // namespace RightBar
