#pragma once

#include "Dialog/layer_stack_widget.h"
#include "Dialog/layer_widget.h"

#include <QtCore/QString>

#include <functional>
#include <memory>

namespace Dialog {

// The message box: a card with a title, a text and up to three buttons,
// each with its own callback; a button closes the box, then runs its
// callback. Plain until the dialog framework gives it its icons and style.
class TipBox final : public LayerWidget {
public:
	struct Option {
		int kind = 0;
		QString title;
		QString text;
		QString okText;
		QString cancelText;
		QString extraText;
	};

	TipBox(
		const Option &option,
		QWidget *parent,
		std::function<void()> ok,
		std::function<void()> cancel,
		std::function<void()> extra);

	[[nodiscard]] const Option &option() const {
		return _option;
	}

protected:
	void paintEvent(QPaintEvent *e) override;

private:
	void close(std::function<void()> callback);

	const Option _option;
	std::function<void()> _ok;
	std::function<void()> _cancel;
	std::function<void()> _extra;

};

// Puts the box over the main window; the application must exist.
void showTipBox(std::unique_ptr<TipBox> box, LayerOptions options);

} // namespace Dialog
