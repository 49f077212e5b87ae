#pragma once

#include "Graphics/items/item_text.h"

namespace Graphics::Item {

// A running number on the label: the serial prefix, the counter filled
// with zeros to the serial length and the serial suffix. Its text is
// always computed from the counter, never typed.
class SerialNumber final : public Text {
public:
	// A new element from the palette: counting from 1 by 1, at the data
	// row the current scene shows; it starts again when the scene's data
	// is removed.
	SerialNumber(QPointF position, bool preview = false, bool print = false);
	// An element read from a template document; null when a required key
	// is missing (logged).
	[[nodiscard]] static std::unique_ptr<SerialNumber> fromJson(
		const ElementObject &object,
		double scale,
		bool preview = false,
		bool print = false);
	~SerialNumber();

	[[nodiscard]] int ID() const override;
	[[nodiscard]] json11::Json::object serialization() const override;
	[[nodiscard]] bool isEditable() const override;

	// Shows the stored counter.
	void updateText();

protected:
	void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *e) override;

private:
	SerialNumber(
		const ElementObject &object,
		double scale,
		bool preview,
		bool print);

};

} // namespace Graphics::Item
