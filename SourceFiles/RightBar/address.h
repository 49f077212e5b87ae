#pragma once

#include "RightBar/item_form_page.h"
#include "RightBar/text_property.h"
#include "RightBar/text_style_binding.h"

#include <QtCore/QPointer>

#include <memory>

namespace Graphics::Item {
class Address;
} // namespace Graphics::Item

namespace Ui {
class ScrollArea;
} // namespace Ui

namespace RightBar {


// The page of address items: the text style row alone, as the address
// text itself is not edited here.
class Address final
	: public ItemFormPage<Address, Graphics::Item::Address> {
public:
	class Inner;

	explicit Address(QWidget *parent);
	~Address();

	[[nodiscard]] PageType type() const override {
		return AddressPage;
	}

	[[nodiscard]] Inner *inner() const {
		return _inner.data();
	}

protected:
	void showEvent(QShowEvent *e) override;

private:
	QPointer<Inner> _inner;

};

class Address::Inner final : public Ui::RpWidget {
public:
	Inner(QWidget *parent, Address *page);
	~Inner();

	void bind(QList<Graphics::Item::Address*> items);
	void onUndoCommand(int id);
	void initFontProperty();

	[[nodiscard]] TextProperty *styleRow() const {
		return _style.data();
	}
	[[nodiscard]] const TextStyleBinding &styleBinding() const {
		return *_binding;
	}

protected:
	int resizeGetHeight(int newWidth) override;

private:
	object_ptr<TextProperty> _style;
	std::unique_ptr<TextStyleBinding> _binding;

};

} // namespace RightBar
