#pragma once

namespace Dialog::NewbieGuide {

// Marks the home page's left bar: a printer card in it starts the guide
// at its printer step when a printer is connected. The guide tells the
// bar from the card's other hosts without knowing the home page.
class GuidePalette {
protected:
	~GuidePalette() = default;

};

} // namespace Dialog::NewbieGuide
