/*
 * Declares the page for line items and its inner form. The page keeps a pointer to the form, while
 * the form holds the bound lines, the two boxes and the edits that report through the page's
 * property change bridge.
 */
#pragma once

#include "RightBar/line_edits.h"
#include "RightBar/line_property.h"
#include "RightBar/item_form_page.h"
#include "rpl/lifetime.h"
#include "ui/widgets/rp_widget.h"

#include <QtCore/QPointer>

namespace Graphics::Item {
class Line;
} // namespace Graphics::Item

namespace Ui {
class ScrollArea;
} // namespace Ui

namespace RightBar {


// The page of line items: their line style and width.
class Line final
	: public ItemFormPage<Line, Graphics::Item::Line> {
public:
	class Inner;

	explicit Line(QWidget *parent);
	~Line();

	[[nodiscard]] PageType type() const override {
		return LinePage;
	}

	[[nodiscard]] Inner *inner() const {
		return _inner.data();
	}

private:
	QPointer<Inner> _inner;

};

class Line::Inner final : public Ui::RpWidget {
public:
	Inner(QWidget *parent, Line *page);

	void bind(QList<Graphics::Item::Line*> lines);
	void onUndoCommand(int id);

	[[nodiscard]] LineProperty *lineProperty() const {
		return _property.data();
	}

protected:
	int resizeGetHeight(int newWidth) override;

private:
	// The bound lines still alive, selection order.
	[[nodiscard]] QList<Graphics::Item::Line*> lines() const;
	[[nodiscard]] Graphics::Item::Line *first() const;

	// While this is null the edits get no bridge and record nothing.
	Line *_page = nullptr;
	QList<QPointer<Graphics::Item::Line>> _lines;
	// Must stay declared before _edits, which connects to its boxes on construction and
	// disconnects from them on destruction.
	object_ptr<LineProperty> _property;
	LineEdits<Graphics::Item::Line> _edits;
	rpl::lifetime _bindingLifetime;

};

} // namespace RightBar
