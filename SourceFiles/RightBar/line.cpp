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
		tr::lng_linewidth_lab(tr::now)) {
	connect(
		_property->styleBox(),
		&Ui::CustomComboBox::activated,
		this,
		[=](int index) { styleChosen(index); });
	connect(
		_property->widthBox(),
		&Ui::CustomComboBox::activated,
		this,
		[=](int index) {
			if (index >= 0) {
				widthChosen(_property->widthBox()->itemText(index));
			}
		});
	_property->typedWidths(
	) | rpl::with_next([=](const QString &text) {
		widthChosen(text);
	}, lifetime());
}

QList<Graphics::Item::Line*> Line::Inner::lines() const {
	return LiveItems(_lines);
}

Graphics::Item::Line *Line::Inner::first() const {
	return FirstLive(_lines);
}

void Line::Inner::bind(QList<Graphics::Item::Line*> lines) {
	_bindingLifetime.destroy();
	_lines.clear();
	for (const auto line : lines) {
		_lines.push_back(line);
	}
	const auto line = first();
	if (!line) {
		return;
	}
	_updating = true;
	_property->styleBox()->setCurrentIndex(LineStyleIndexOfPen(line->pen()));
	ShowLineWidth(_property->widthBox(), line->pen());
	setEnabled(!line->isLocked());
	line->lockChanges(
	) | rpl::with_next([=](bool locked) {
		setEnabled(!locked);
	}, _bindingLifetime);
	_updating = false;
}

void Line::Inner::styleChosen(int index) {
	if (_updating || !_page || !_page->propertyChange) {
		return;
	}
	RecordLineStyle(_page->propertyChange, lines(), index);
}

void Line::Inner::widthChosen(const QString &text) {
	if (_updating || !_page || !_page->propertyChange) {
		return;
	}
	const auto width = LineWidthFromText(text);
	if (!width) {
		// Not a number: the box goes back to what the line has.
		if (const auto line = first()) {
			_updating = true;
			ShowLineWidth(_property->widthBox(), line->pen());
			_updating = false;
		}
		return;
	}
	RecordLineWidth(_page->propertyChange, lines(), *width);
	if (const auto line = first()) {
		_updating = true;
		ShowLineWidth(_property->widthBox(), line->pen());
		_updating = false;
	}
}

void Line::Inner::onUndoCommand(int id) {
	const auto line = first();
	if (!line) {
		return;
	}
	_updating = true;
	if (id == Graphics::Item::Command::LineStyleId) {
		_property->styleBox()->setCurrentIndex(
			LineStyleIndexOfPen(line->pen()));
	} else if (id == Graphics::Item::Command::LineWidthId) {
		ShowLineWidth(_property->widthBox(), line->pen());
	}
	_updating = false;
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
