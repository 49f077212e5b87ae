/*
 * Declares the property page for RFID elements, split into a thin page object and the form widget
 * it points to. The panel binds the selected elements to the page and passes undo and redo on to
 * it while it is current. The form keeps the elements and the subscriptions of the binding, and is
 * reset from scratch after an undo. The same page can stand alone or be hosted inside the Excel or
 * serial number page, when the element is matched to one of those.
 */
#pragma once

#include "RightBar/item_form_page.h"
#include "rpl/lifetime.h"
#include "ui/widgets/rp_widget.h"

#include <QtCore/QPointer>
#include <QtWidgets/QLabel>

namespace Graphics::Item {
class Rfid;
} // namespace Graphics::Item

namespace Ui {
class ButtonGroup;
class IconButton;
class Label;
class PushButton;
class TextEdit;
} // namespace Ui

namespace RightBar {

class RfidDataTypeTips;

// The page of the label's RFID element: data type, memory bank and the
// content written to the tag.
class Rfid final
	: public EmbeddableFormPage<Rfid, Graphics::Item::Rfid> {
public:
	class Inner;

	explicit Rfid(QWidget *parent);
	~Rfid();

	// The panel files the page under this value, so it must stay unique among the pages.
	[[nodiscard]] PageType type() const override {
		return RfidPage;
	}
	void checkEditText(const QString &text) override;

	[[nodiscard]] Inner *inner() const {
		return _inner.data();
	}

private:
	QPointer<Inner> _inner;

};

class Rfid::Inner final : public Ui::RpWidget {
public:
	using Item = Graphics::Item::Rfid;

	explicit Inner(Rfid *page);
	// Members are destroyed in reverse order, so _bindingLifetime, declared last, ends the element
	// subscriptions before the form's widgets go.
	~Inner();

	void bind(QList<Item*> items);
	// Any edit undone or redone may have changed what the form shows.
	void onUndoCommand(int /*id*/) {
		// The id makes no difference: the whole form is reset, whichever command ran.
		resetRfidPropertys();
	}
	void resetRfidPropertys();
	void updateRfidErrorTips();
	[[nodiscard]] QString checkContent(const QString &text) const;
	void checkInputContent(const QString &text);
	void setIsMatchExcel(bool matched);

	[[nodiscard]] Ui::PushButton *asciiButton() const;
	[[nodiscard]] Ui::PushButton *hexButton() const;
	[[nodiscard]] Ui::PushButton *epcButton() const;
	[[nodiscard]] Ui::PushButton *userButton() const;
	[[nodiscard]] Ui::TextEdit *content() const;
	[[nodiscard]] Ui::Label *errorText() const;
	[[nodiscard]] Ui::IconButton *helpButton() const;
	[[nodiscard]] RfidDataTypeTips *tips() const {
		return _tips;
	}
	[[nodiscard]] Ui::Label *dataTypeTitle() const;
	[[nodiscard]] Ui::Label *storageTitle() const;

protected:
	void resizeEvent(QResizeEvent *e) override;
	int resizeGetHeight(int newWidth) override;

private:
	[[nodiscard]] Item *first() const;
	void setInputMode(int dataType);
	void dataTypeChosen(int id);
	void storageChosen(int id);
	void contentTyped(const QString &text);
	void contentLeft();
	void inputRejected();
	void push(int dataType, int storageArea, const QString &oldContent);
	void relayout();

	object_ptr<QWidget> _banner;
	object_ptr<QLabel> _bannerIcon;
	object_ptr<Ui::Label> _bannerText;
	object_ptr<Ui::Label> _dataTypeTitle;
	object_ptr<Ui::IconButton> _dataTypeHelp;
	// A plain pointer, unlike the object_ptr members: destroying the field deletes nothing.
	Ui::ButtonGroup *_dataTypeGroup = nullptr;
	object_ptr<Ui::PushButton> _ascii;
	object_ptr<Ui::PushButton> _hex;
	object_ptr<Ui::Label> _storageTitle;
	Ui::ButtonGroup *_storageGroup = nullptr;
	object_ptr<Ui::PushButton> _epc;
	object_ptr<Ui::PushButton> _user;
	object_ptr<Ui::Label> _contentTitle;
	object_ptr<Ui::TextEdit> _content;
	object_ptr<QLabel> _errorIcon;
	object_ptr<Ui::Label> _errorText;
	RfidDataTypeTips *_tips = nullptr;
	Rfid *_page = nullptr;
	// Guarded, as an element can be destroyed while still bound; its entry then reads as null and
	// must be tested before use.
	QList<QPointer<Item>> _items;
	QString _textAtFocusIn;
	bool _embedded = false;
	bool _editing = false;
	int _dataType = 0;
	// The element subscriptions of the current binding.
	rpl::lifetime _bindingLifetime;

};

} // namespace RightBar
