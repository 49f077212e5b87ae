#pragma once

#include "Graphics/items/item_text.h"

#include <memory>

namespace Graphics::Item {

// One address entry of an address item.
class Contact final {
public:
	explicit Contact(QString address) : _address(std::move(address)) {
	}

	[[nodiscard]] const QString &address() const {
		return _address;
	}

private:
	QString _address;

};

// A postal address block: a multi-line text edited in place like any
// text, stored as a text of its own kind. It keeps the address it was
// made with as its one contact; later edits change only the text.
class Address final : public Text {
public:
	// A new element from the palette with a sample address.
	Address(QPointF position, const QString &text);
	// An element read from a template document; null when a required key
	// is missing (logged).
	[[nodiscard]] static std::unique_ptr<Address> fromJson(
		const ElementObject &object,
		double scale);
	~Address();

	[[nodiscard]] int ID() const override;

	[[nodiscard]] const std::vector<std::unique_ptr<Contact>> &contacts() const;
	[[nodiscard]] int currentContact() const;

	class Impl;

private:
	Address(const ElementObject &object, double scale);

	const std::unique_ptr<Impl> _impl;

};

} // namespace Graphics::Item
