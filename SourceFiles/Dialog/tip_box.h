#pragma once

#include "Dialog/layer_stack_widget.h"
#include "Dialog/layer_widget.h"

#include <QtCore/QString>

#include <functional>
#include <memory>

namespace style {
namespace internal {
class Image;
} // namespace internal
} // namespace style

namespace Dialog {

// Paints one style image at its natural size, centred; the image must
// outlive the widget.
class Image final : public Ui::RpWidget {
public:
	Image(QWidget *parent, const style::internal::Image &image);

protected:
	void paintEvent(QPaintEvent *e) override;

private:
	const style::internal::Image &_image;

};

// The message box: a white card with an icon, a close button, a title, a
// text and up to three buttons, each with its own callback. A button
// closes the box first, then runs a copy of its callback; the close
// button and Escape run none. It is a layer itself, not a dialog body.
class TipBox final : public LayerWidget {
public:
	// Kinds 0 to 4 choose the icon, the first button's look and the
	// layout (3 is centred); any other kind looks like 0. An empty button
	// text leaves that button out.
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
	~TipBox();

	[[nodiscard]] const Option &option() const;

	void parentResized() override;

protected:
	void paintEvent(QPaintEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;

private:
	struct Impl;

	void press(const std::function<void()> &callback);

	const std::unique_ptr<Impl> _impl;
	std::function<void()> _ok;
	std::function<void()> _cancel;
	std::function<void()> _extra;

};

// Puts the box into the main window's layer stack.
void showTipBox(std::unique_ptr<TipBox> box, LayerOptions options);

} // namespace Dialog
