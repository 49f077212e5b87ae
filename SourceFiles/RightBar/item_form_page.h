#pragma once

#include "Graphics/items/item_base.h"
#include "RightBar/form_page.h"

namespace RightBar {

// A form page that edits the items of one kind. It hands its form the
// items of that kind out of a selection, in selection order, and tells
// the form the id of every edit done, undone or redone. `Owner` is the
// page itself: its inner() gives the form (null once it is gone), whose
// bind(QList<Item*>) and onUndoCommand(int) take these.
template <typename Owner, typename Item>
class ItemFormPage : public FormPage {
public:
	void bind(QList<QGraphicsItem*> items) override {
		scrollToTop();
		if (const auto form = owner().inner()) {
			form->bind(Graphics::Item::CovertQGraphicsItems<Item>(items));
		}
	}
	void onUndoCommand(
			int id,
			Graphics::Item::Command::Action /*action*/) override {
		if (const auto form = owner().inner()) {
			form->onUndoCommand(id);
		}
	}

protected:
	using FormPage::FormPage;

private:
	[[nodiscard]] const Owner &owner() const {
		return static_cast<const Owner&>(*this);
	}

};

} // namespace RightBar
