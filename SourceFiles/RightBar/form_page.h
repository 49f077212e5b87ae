#pragma once

#include "RightBar/page.h"

#include <QtCore/QPointer>

namespace Ui {
class ScrollArea;
} // namespace Ui

namespace RightBar {

// A page whose controls are one form in a scroll area that fills the
// page: the form takes the page's width and the height its layout asks
// for, and scrolls when that is taller than the page.
class FormPage : public Page {
public:
	[[nodiscard]] Ui::ScrollArea *scroll() const {
		return _scroll;
	}

protected:
	explicit FormPage(QWidget *parent);
	~FormPage();

	// Gives the scroll area its form; the page keeps it weakly.
	template <typename Form>
	QPointer<Form> setForm(object_ptr<Form> form) {
		const auto result = QPointer<Form>(form.data());
		_form = result.data();
		setOwnedForm(std::move(form));
		return result;
	}
	// The form at the page's width, the scroll area over the page; pages
	// call it again when their form's height changed.
	void fitForm();
	void scrollToTop();

	void resizeEvent(QResizeEvent *e) override;

private:
	void setOwnedForm(object_ptr<Ui::RpWidget> form);

	Ui::ScrollArea *_scroll = nullptr;
	QPointer<Ui::RpWidget> _form;

};

} // namespace RightBar
