#pragma once

#include "RightBar/content_edit.h"
#include "RightBar/item_form_page.h"
#include "RightBar/qr_code_text_page.h"
#include "rpl/lifetime.h"
#include "ui/widgets/rp_widget.h"

#include <QtCore/QPointer>

class QStackedWidget;

namespace Graphics::Item {
class QrCode;
} // namespace Graphics::Item

namespace RightBar {

// The page of 2-D codes (QR Code, PDF417, Data Matrix): format,
// error-correction level and content.
class QrCode final
	: public EmbeddableFormPage<QrCode, Graphics::Item::QrCode> {
public:
	class Inner;

	explicit QrCode(QWidget *parent);
	~QrCode();

	[[nodiscard]] PageType type() const override {
		return QrCodePage;
	}
	void checkEditText(const QString &text) override;

	[[nodiscard]] Inner *inner() const {
		return _inner.data();
	}

private:
	QPointer<Inner> _inner;

};

class QrCode::Inner final : public Ui::RpWidget {
public:
	using Item = Graphics::Item::QrCode;

	explicit Inner(QrCode *page);

	void bind(QList<Item*> items);
	void onUndoCommand(int id);
	void checkEditText(const QString &text);
	[[nodiscard]] bool isMultiple() const;
	[[nodiscard]] QrCodeTextPage *form() const {
		return _form;
	}
	// Embedded in a host page: the content rows are hidden.
	void setIsMatchExcel(bool matched);

protected:
	int resizeGetHeight(int newWidth) override;

private:
	[[nodiscard]] QList<Item*> items() const;
	[[nodiscard]] Item *first() const;
	void contentFocused();
	void contentTyped();
	void contentLeft();
	void formatChosen();
	void levelChosen();

	QList<QPointer<Item>> _items;
	// What each unlocked item showed when the box took the focus; the
	// commit pairs by item, so a lock change in between misaligns nothing.
	ContentEdit _content;
	object_ptr<QStackedWidget> _stack;
	QrCodeTextPage *_form = nullptr;
	QrCode *_page = nullptr;
	QString _hostText;
	rpl::lifetime _bindingLifetime;

};

} // namespace RightBar
