/*
 * Shows one text style row for address items: the page creates an Inner, which holds the row and a
 * TextStyleBinding between that row and the bound items. Binding, undo refreshes and font setup
 * are all handed to the binding.
 */
#include "RightBar/address.h"

#include "Graphics/items/item_address.h"
#include "RightBar/text_property.h"
#include "styles/style_RightBar.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/checkbox.h"
#include "ui/widgets/combo_box.h"
#include "ui/widgets/double_spin_box.h"
#include "ui/widgets/drop_down.h"
#include "ui/widgets/label.h"
#include "ui/widgets/scroll_area.h"

namespace RightBar {
namespace {

namespace Command = Graphics::Item::Command;

constexpr auto kMaxFontSize = 1000;

[[nodiscard]] TextStyleBinding::Options StyleOptions() {
	auto result = TextStyleBinding::Options();
	result.element = QString::fromUtf8("地址");
	result.family = TextStyleBinding::FamilyCommit::Text;
	// The direction is not edited here, so its undo refreshes nothing.
	result.refreshed = {
		Command::FontFamilyId,
		Command::FontSizeId,
		Command::FontItalicId,
		Command::FontBoldId,
		Command::FontUnderlineId,
		Command::FontAlignId,
		Command::LetterSpacingId,
		Command::RowSpacingId,
	};
	// Address items take neither a direction nor inverted colours.
	result.directionAndHighlight = false;
	return result;
}

} // namespace

Address::Address(QWidget *parent)
: ItemFormPage(parent) {
	_inner = setForm(object_ptr<Inner>(this, this));
}

Address::~Address() = default;

// The font setup is repeated at each showing, not just once at creation.
void Address::showEvent(QShowEvent *e) {
	Page::showEvent(e);
	if (_inner) {
		_inner->initFontProperty();
	}
}

Address::Inner::Inner(QWidget *parent, Address *page)
: RpWidget(parent)
, _style(this, false, kMaxFontSize)
, _binding(std::make_unique<TextStyleBinding>(
	_style.data(),
	page,
	StyleOptions())) {
}

Address::Inner::~Inner() = default;

void Address::Inner::initFontProperty() {
	_binding->initFontProperty();
}

// The binding takes text items, so the list is rebuilt with each address upcast; the first one is
// passed along separately, or null for an empty list.
void Address::Inner::bind(QList<Graphics::Item::Address*> items) {
	auto texts = QList<Graphics::Item::Text*>();
	for (const auto item : items) {
		texts.push_back(item);
	}
	// An empty binding leaves the row as it was.
	_binding->bind(texts, texts.isEmpty() ? nullptr : texts.front(), true);
}

void Address::Inner::onUndoCommand(int id) {
	_binding->refresh(id);
}

int Address::Inner::resizeGetHeight(int newWidth) {
	const auto &st = st::textPageStyle;
	// A width below both paddings gives the row 0 and not a negative width: with a padding of 16,
	// say, a width of 20 would otherwise give -12.
	_style->fitToWidth(std::max(newWidth - 2 * st.padding, 0));
	_style->move(st.padding, st.paddingTop);
	return st.paddingTop + _style->height();
}

} // namespace RightBar
