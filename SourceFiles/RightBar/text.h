/*
 * Declares the text page and its form, Inner, which a host page can reach through inner() and
 * switch to a layout without the content box.
 */
#pragma once

#include "RightBar/item_form_page.h"
#include "RightBar/text_property.h"
#include "RightBar/text_style_binding.h"
#include "ui/widgets/label.h"
#include "ui/widgets/text_edit.h"

#include <QtCore/QPointer>
#include <QtGui/QFont>

#include <memory>

namespace Graphics::Item {
class Text;
} // namespace Graphics::Item

namespace Ui {
class ScrollArea;
} // namespace Ui

namespace RightBar {


// The page of text items: the content box over the text style row. A
// host page (data-bound, serial number) shows it without the content.
class Text final
	: public EmbeddableFormPage<Text, Graphics::Item::Text> {
public:
	class Inner;

	Text(QWidget *parent, int maxFontSize);
	~Text();

	void bind(QList<QGraphicsItem*> items) override;
	[[nodiscard]] PageType type() const override {
		return TextPage;
	}

	[[nodiscard]] Inner *inner() const {
		return _inner.data();
	}

protected:
	void showEvent(QShowEvent *e) override;

private:
	// Weak, so it turns null if the form is destroyed first; inner() can therefore return null.
	QPointer<Inner> _inner;

};

class Text::Inner final : public Ui::RpWidget {
public:
	Inner(QWidget *parent, Text *page, int maxFontSize);
	~Inner();

	// An empty list is allowed and unbinds the form.
	void bind(QList<Graphics::Item::Text*> items);
	void onUndoCommand(int id);
	void initFontProperty();
	void setIsMatchExcel(bool hosted);

	[[nodiscard]] Ui::Label *contentLabel() const {
		return _contentLabel.data();
	}
	[[nodiscard]] Ui::TextEdit *content() const {
		return _content.data();
	}
	[[nodiscard]] TextProperty *styleRow() const {
		return _style.data();
	}
	[[nodiscard]] const TextStyleBinding &styleBinding() const {
		return *_binding;
	}
	[[nodiscard]] bool hosted() const {
		return _hosted;
	}

protected:
	int resizeGetHeight(int newWidth) override;

private:
	// The bound items that are not locked, collected anew on every call.
	[[nodiscard]] QList<Graphics::Item::Text*> editableItems() const;
	void startContentEdit();
	void writeContent(const QString &text);
	void finishContentEdit();
	void switchAutoPixelSize(bool enabled);
	void showAutoPixelSize(Graphics::Item::Text *first);

	object_ptr<Ui::Label> _contentLabel;
	object_ptr<Ui::TextEdit> _content;
	object_ptr<TextProperty> _style;
	// Kept because the layout measures the caption height with it.
	QFont _labelFont;
	// Not owned; gives access to the page's propertyChange, which may be null.
	Text *_page = nullptr;
	bool _hosted = false;
	// Declared after the widgets, so it is destroyed before the style row it points to.
	std::unique_ptr<TextStyleBinding> _binding;
	// Holds the subscriptions to the first bound item; bind() ends them.
	rpl::lifetime _bindingLifetime;

};

} // namespace RightBar
