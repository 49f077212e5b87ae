#pragma once

#include "rpl/event_stream.h"
#include "rpl/lifetime.h"
#include "rpl/producer.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

namespace style {
struct TextWithCloseButton;
} // namespace style

namespace Ui {
class IconButton;
class Label;
} // namespace Ui

namespace Dialog {

// The chip kinds of a column row; `All` clears every kind of a column and
// marks the "+N" chip.
enum class ButtonType {
	Text = 0,
	Barcode = 1,
	QrCode = 2,
	Rfid = 3,
	All = 4,
};

// A chip: a short text with an optional close button. Its width follows
// the text, so a longer translation makes a wider chip.
class TextWithCloseButton final : public QWidget {
	Q_OBJECT

public:
	// An empty text shows the type's own name.
	TextWithCloseButton(
		QWidget *parent,
		ButtonType type,
		const style::TextWithCloseButton &st,
		const QString &text,
		bool closable);
	~TextWithCloseButton();

	[[nodiscard]] ButtonType type() const {
		return _type;
	}
	[[nodiscard]] bool closable() const {
		return _closable;
	}
	[[nodiscard]] Ui::Label *label() const;
	[[nodiscard]] Ui::IconButton *closeButton() const;
	[[nodiscard]] rpl::producer<> closeClicks() const {
		return _closeClicks.events();
	}

	[[nodiscard]] rpl::lifetime &lifetime() {
		return _lifetime;
	}

	[[nodiscard]] static QString DefaultText(ButtonType type);

protected:
	void resizeEvent(QResizeEvent *e) override;

private:
	QPointer<Ui::Label> _label;
	QPointer<Ui::IconButton> _closeButton;
	const style::TextWithCloseButton *_st = nullptr;
	ButtonType _type = ButtonType::Text;
	bool _closable = false;
	rpl::event_stream<> _closeClicks;
	rpl::lifetime _lifetime;

};

} // namespace Dialog
