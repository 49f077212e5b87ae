#pragma once

#include "RightBar/bar_code_input.h"
#include "RightBar/content_edit.h"
#include "RightBar/item_form_page.h"
#include "RightBar/text_property.h"
#include "rpl/lifetime.h"
#include "ui/widgets/rp_widget.h"

#include <QtCore/QPointer>
#include <QtCore/QRectF>
#include <QtGui/QFont>

namespace Graphics::Item {
class BarCode;
} // namespace Graphics::Item

namespace Ui {
class ComboBox;
class IconButton;
class Label;
} // namespace Ui

namespace RightBar {

// The page of one-dimensional barcodes: symbology, text position, text
// size and alignment, and the content with its check.
class BarCode final
	: public EmbeddableFormPage<BarCode, Graphics::Item::BarCode> {
public:
	class Inner;

	explicit BarCode(QWidget *parent);
	~BarCode();

	[[nodiscard]] PageType type() const override {
		return BarCodePage;
	}
	void checkEditText(const QString &text) override;

	[[nodiscard]] Inner *inner() const {
		return _inner.data();
	}

private:
	QPointer<Inner> _inner;

};

// The longest content a symbology list index takes; 70 for none.
[[nodiscard]] int BarCodeLengthLimit(int index);

class BarCode::Inner final : public Ui::RpWidget {
public:
	using Item = Graphics::Item::BarCode;

	explicit Inner(BarCode *page);
	~Inner();

	void bind(QList<Item*> items);
	void onUndoCommand(int id);
	// Embedded in a host page: the content rows are hidden.
	void setIsMatchExcel(bool matched);
	[[nodiscard]] bool isMultiple() const;
	void updateCodeControlState();
	// The error text for a candidate content, empty when it is fine.
	[[nodiscard]] QString checkError(const QString &text) const;
	// Checks and shows the result; true for an error.
	bool updateError(const QString &text);

	[[nodiscard]] Ui::Label *typeTitle() const {
		return _typeTitle.data();
	}
	[[nodiscard]] Ui::Label *positionTitle() const {
		return _positionTitle.data();
	}
	[[nodiscard]] Ui::ComboBox *symbologies() const {
		return _types.data();
	}
	[[nodiscard]] Ui::IconButton *positionButton(int position) const;
	[[nodiscard]] BarCodeInput *input() const {
		return _input.data();
	}
	[[nodiscard]] Ui::Label *errorLabel() const {
		return _errorText.data();
	}
	[[nodiscard]] Ui::Label *counter() const {
		return _counter.data();
	}
	[[nodiscard]] TextProperty *textProperty() const {
		return _style.data();
	}

protected:
	int resizeGetHeight(int newWidth) override;
	void paintEvent(QPaintEvent *e) override;

private:
	// The bound items still alive, in order.
	[[nodiscard]] QList<Item*> items() const;
	[[nodiscard]] Item *first() const;
	[[nodiscard]] bool isEanUpc() const;
	[[nodiscard]] int currentIndex() const;
	void relayout();
	void updateInputStyle();
	void updateCounter(const QString &text);
	void syncItemErrors();
	void syncItemError(Item *item);
	void symbologyChosen(int index);
	void positionChosen(int position);
	void alignChosen(int alignment);
	void sizeChosen(const QString &text);
	void contentTyped();
	void contentFocused();
	void contentLeft();

	QList<QPointer<Item>> _items;
	object_ptr<Ui::Label> _typeTitle;
	object_ptr<Ui::ComboBox> _types;
	object_ptr<Ui::Label> _positionTitle;
	object_ptr<Ui::IconButton> _below;
	object_ptr<Ui::IconButton> _none;
	object_ptr<Ui::IconButton> _above;
	object_ptr<Ui::Label> _contentTitle;
	object_ptr<BarCodeInput> _input;
	object_ptr<Ui::Label> _errorText;
	object_ptr<Ui::Label> _counter;
	object_ptr<TextProperty> _style;
	// What each item showed when the box took the focus; an item bound
	// since then has no record and is left out of the commit.
	ContentEdit _content;
	BarCode *_page = nullptr;
	bool _embedded = false;
	QFont _titleFont;
	QString _errorSheet;
	QString _normalSheet;
	bool _errorShown = false;
	QRectF _positionFrame;
	rpl::lifetime _bindingLifetime;

};

} // namespace RightBar
