#pragma once

#include "Graphics/items/item_base.h"
#include "RightBar/form_page.h"

#include <QtCore/QPointer>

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

	[[nodiscard]] const Owner &owner() const {
		return static_cast<const Owner&>(*this);
	}

};

// An item page that the data-bound and serial-number pages embed. Embedded,
// its form shows only what the host leaves to it (setIsMatchExcel), and
// the host reserves the form's height. The including file must see
// `Excel` whole.
template <typename Owner, typename Item>
class EmbeddableFormPage : public ItemFormPage<Owner, Item> {
public:
	void setExcelParent(Excel *parent) override {
		_excelParent = parent;
		setEmbedded(parent != nullptr);
	}
	void setSerialNumberParent(SerialNumber *parent) override {
		setEmbedded(parent != nullptr);
	}
	[[nodiscard]] int resizeHeight() override {
		const auto form = this->owner().inner();
		return form ? form->height() : 0;
	}
	// The data-bound page embedding this one; null otherwise.
	[[nodiscard]] Excel *excelParent() const {
		return _excelParent.data();
	}

protected:
	using ItemFormPage<Owner, Item>::ItemFormPage;

private:
	void setEmbedded(bool embedded) {
		if (const auto form = this->owner().inner()) {
			form->setIsMatchExcel(embedded);
		}
		this->fitForm();
	}

	QPointer<Excel> _excelParent;

};

} // namespace RightBar
