/*
 * Connects the selected line items to the style and width boxes. Binding shows the first living
 * line's pen in the boxes, and the edits ask for the bound lines again at each choice, so lines
 * deleted meanwhile drop out. Undo and redo refresh the boxes from that same first line.
 */
#include "RightBar/line.h"

#include "Graphics/items/item_line.h"
#include "RightBar/line_edits.h"
#include "RightBar/line_property.h"
#include "RightBar/live_items.h"
#include "RightBar/property_change.h"
#include "lang/lang_keys.h"
#include "rpl/with_next.h"
#include "styles/style_RightBar.h"
#include "ui/widgets/label.h"
#include "ui/widgets/scroll_area.h"

namespace RightBar {

Line::Line(QWidget *parent)
: ItemFormPage(parent) {
	_inner = setForm(object_ptr<Inner>(this, this));
}

Line::~Line() = default;

Line::Inner::Inner(QWidget *parent, Line *page)
: RpWidget(parent)
, _page(page)
, _property(
		this,
		tr::lng_linestyle_lab(tr::now),
		tr::lng_linewidth_lab(tr::now))
, _edits(
		_property.data(),
		[=] { return _page ? _page->propertyChange : nullptr; },
		[=] { return lines(); }) {
}

QList<Graphics::Item::Line*> Line::Inner::lines() const {
	return LiveItems(_lines);
}

Graphics::Item::Line *Line::Inner::first() const {
	return FirstLive(_lines);
}

void Line::Inner::bind(QList<Graphics::Item::Line*> lines) {
	// The previous binding's lock subscription must end first, or a line no longer bound could
	// still enable or disable this form.
	_bindingLifetime.destroy();
	_lines.clear();
	for (const auto line : lines) {
		_lines.push_back(line);
	}
	const auto line = first();
	if (!line) {
		return;
	}
	_edits.show(line->pen());
	// The form follows the first line's lock only; other locked lines in the selection are skipped
	// when an edit is recorded.
	setEnabled(!line->isLocked());
	line->lockChanges(
	) | rpl::with_next([=](bool locked) {
		setEnabled(!locked);
	}, _bindingLifetime);
}

void Line::Inner::onUndoCommand(int id) {
	if (const auto line = first()) {
		_edits.refresh(id, line->pen());
	}
}

int Line::Inner::resizeGetHeight(int newWidth) {
	const auto &st = st::linePageStyle;
	const auto margins = _property->getMargins();
	_property->fitToWidth(newWidth - 2 * st.padding);
	_property->move(
		st.padding - margins.left(),
		st.paddingTop - margins.top());
	return st.paddingTop + _property->height();
}

} // namespace RightBar
