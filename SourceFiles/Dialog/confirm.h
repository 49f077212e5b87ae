#pragma once

#include "Dialog/content.h"
#include "Dialog/layer_stack_widget.h"
#include "styles/style_Dialog.h"
#include "ui/image/image_name.h"

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtGui/QImage>

#include <functional>

namespace Ui {
class CheckBox;
} // namespace Ui

namespace Dialog {

// What a confirmation shows and how it enters the layer stack.
struct ConfirmArgs {
	QString title;
	QString text;
	QString subText;
	QString okText;
	QString cancelText;
	QString checkBoxText;
	style::Confirm confirmStyle = st::clearConfirm;
	bool confirmTitle = false;
	bool okLoading = false;
	LayerOptions options = LayerOption::ReplaceAll;
};

// A confirmation: a title, one or two paragraphs, an optional check box,
// a confirm and an optional cancel button. A button runs its callback
// with the dialog still open and closes it 5 ms later; the title's close
// button runs neither callback.
class Confirm final : public Content {
public:
	Confirm(
		QWidget *parent,
		const ConfirmArgs &args,
		std::function<void(bool)> confirmed,
		std::function<void()> cancelled);

	[[nodiscard]] const ConfirmArgs &args() const {
		return _args;
	}

protected:
	void prepare() override;
	void paintEvent(QPaintEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;

private:
	void closeSoon();

	ConfirmArgs _args;
	std::function<void(bool)> _confirmed;
	std::function<void()> _cancelled;
	QPointer<Ui::CheckBox> _checkBox;
	QFont _textFont;
	QFont _subTextFont;

};

void showConfirm(
	const ConfirmArgs &args,
	std::function<void(bool)> confirmed,
	std::function<void()> cancelled);

// Puts a check box reading `text` into a confirmation's frame, at the
// place the confirmation style gives it.
Ui::CheckBox *AddConfirmCheckBox(
	Delegate &frame,
	const QString &text,
	const style::Confirm &st);

// Puts a check box reading `text` into a dialog's frame, `left` from its
// left edge and `bottom` above its bottom edge.
Ui::CheckBox *AddFrameCheckBox(
	Delegate &frame,
	const QString &text,
	const style::CheckBox &st,
	int left,
	int bottom,
	int centerOffsetY);

} // namespace Dialog
