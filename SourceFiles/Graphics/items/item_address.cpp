#include "Graphics/items/item_address.h"

namespace Graphics::Item {

class Address::Impl final {
public:
	explicit Impl(const QString &text) {
		contacts.push_back(std::make_unique<Contact>(text));
	}

	std::vector<std::unique_ptr<Contact>> contacts;
	int currentContact = 0;

};

Address::Address(QPointF position, const QString &text)
: Text(position, text, false, false, false, false)
, _impl(std::make_unique<Impl>(text)) {
}

Address::Address(const ElementObject &object, double scale)
: Text(object, scale, false, false, false, false, false)
, _impl(std::make_unique<Impl>(QString::fromStdString(
	ElementValue(object, "data").string_value()))) {
	const auto &data = _impl->contacts.front()->address();
	// The widths in between lay out nothing: the last one decides the box.
	setDocumentLayoutHeld(true);
	// Laid out again at the width the text item computed.
	setTextWidth(boundingRect().width());
	setText(data);
	if (ElementValue(object, "isFixedWidth").bool_value()) {
		setIsFixedWidth(true);
		setTextWidth(ReadElementLength(ElementValue(object, "width"), scale));
	}
	setDocumentLayoutHeld(false);
}

std::unique_ptr<Address> Address::fromJson(
		const ElementObject &object,
		double scale) {
	if (!HasTextKeys(object, false)) {
		return nullptr;
	}
	return std::unique_ptr<Address>(new Address(object, scale));
}

Address::~Address() = default;

int Address::ID() const {
	return Core::GraphicsType::Address;
}

const std::vector<std::unique_ptr<Contact>> &Address::contacts() const {
	return _impl->contacts;
}

int Address::currentContact() const {
	return _impl->currentContact;
}

} // namespace Graphics::Item
