/*
 * Shows a question with a confirm button, an optional cancel button and an optional check box, and
 * reports the answer through callbacks. showConfirm() wraps the arguments in a body and passes it
 * to the layer stack; prepare() then fills the frame with title, check box and buttons, while the
 * body paints the texts itself. The check box belongs to the frame, so the body keeps only a
 * guarded pointer and reads its state when the confirm button is clicked.
 */
#include "Dialog/confirm.h"

#include "Dialog/delegate.h"
#include "Dialog/title.h"
#include "lang/lang_keys.h"
#include "ui/image/image_name.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/checkbox.h"
#include "ui/widgets/widget_paint.h"

#include <QtCore/QTimer>
#include <QtGui/QPainter>

namespace Dialog {
namespace {

constexpr auto kCloseDelay = 5;

} // namespace

Confirm::Confirm(
	QWidget *parent,
	const ConfirmArgs &args,
	std::function<void(bool)> confirmed,
	std::function<void()> cancelled)
: Content(parent)
, _args(args)
, _confirmed(std::move(confirmed))
, _cancelled(std::move(cancelled)) {
}

void Confirm::prepare() {
	auto &frame = this->frame();
	const auto &st = _args.confirmStyle;
	if (_args.confirmTitle) {
		frame.setTitle(object_ptr<ConfirmTitle>(
			_args.title,
			nullptr,
			nullptr));
	} else {
		frame.setTitle(object_ptr<DefaultTitle>(
			_args.title.isEmpty()
				? tr::lng_default_title(tr::now)
				: _args.title,
			nullptr,
			nullptr));
	}
	// Copies: the style's fonts are shared by every widget that uses them.
	_textFont = Ui::HouseFont(st.textFont);
	_subTextFont = Ui::HouseFont(st.subTextFont);
	if (!_args.checkBoxText.isEmpty()) {
		_checkBox = AddConfirmCheckBox(frame, _args.checkBoxText, st);
	}
	addButton(
		object_ptr<Ui::PushButton>(
			_args.okText,
			nullptr,
			st.confirmButton,
			_args.okLoading),
		[=] {
			// The timer is started before the callback because the callback may delete this body,
			// after which no member may be touched. For the same reason the callback is called
			// through a local copy.
			closeSoon();
			if (const auto confirmed = _confirmed) {
				// Without a check box, or once it is deleted, the answer is false.
				confirmed(_checkBox && _checkBox->isChecked());
			}
		});
	// With no cancel text there is no button that could run `_cancelled`.
	if (!_args.cancelText.isEmpty()) {
		addButton(
			object_ptr<Ui::PushButton>(
				_args.cancelText,
				nullptr,
				st.cancelButton),
			[=] {
				closeSoon();
				if (const auto cancelled = _cancelled) {
					cancelled();
				}
			});
	}
	frame.setButtonMargins(st.buttonMargins);
	frame.setSize(st.size);
}

void Confirm::closeSoon() {
	// The callback runs first with the dialog open; a callback that
	// deletes the body takes the timer with it.
	QTimer::singleShot(kCloseDelay, this, [=] {
		// A callback may already have hidden the body; closing again is then skipped. isHidden()
		// tells about the body itself, not about a hidden parent.
		if (!isHidden()) {
			closeDialog();
		}
	});
}

void Confirm::paintEvent(QPaintEvent *e) {
	Content::paintEvent(e);
	auto p = QPainter(this);
	PainterHighQualityEnabler hq(p);
	// Not const: the stretches corrected below are written back into `_args`.
	auto &st = _args.confirmStyle;
	const auto skipX = style::ConvertScale(20);
	const auto skipY = style::ConvertScale(5);
	const auto area = rect().marginsRemoved(
		QMargins(skipX, skipY, skipX, skipY));
	if (_args.subText.isEmpty()) {
		p.setPen(st.textFg->pen);
		p.setFont(_textFont);
		p.drawText(area, st.textAlign | Qt::TextWordWrap, _args.text);
		return;
	}
	// Any stretch below 2 counts as 1, so `total` is at least 2 and the divisions below cannot be
	// by zero.
	if (st.textStretch < 2) {
		st.textStretch = 1;
	}
	if (st.subTextStretch < 2) {
		st.subTextStretch = 1;
	}
	const auto total = st.textStretch + st.subTextStretch;
	const auto height = area.height();
	// The height is shared out by the stretches. With an area 100 high at y = 5, stretches 3 and 1
	// and a `skipY` of 5, the text gets a height of 70 and `textBottom` is 79; the second text
	// starts `subTextSkip` below that with a height of 20.
	const auto textBottom = area.y() + height * st.textStretch / total - 1;
	const auto textArea = QRect(
		area.x(),
		area.y(),
		area.width(),
		height * st.textStretch / total - skipY);
	const auto subTextArea = QRect(
		area.x(),
		textBottom + st.subTextSkip,
		area.width(),
		height * st.subTextStretch / total - skipY);
	p.setPen(st.textFg->pen);
	p.setFont(_textFont);
	p.drawText(textArea, st.textAlign | Qt::TextWordWrap, _args.text);
	p.setPen(st.subTextFg->pen);
	p.setFont(_subTextFont);
	p.drawText(subTextArea, st.subTextAlign | Qt::TextWordWrap, _args.subText);
}

void Confirm::resizeEvent(QResizeEvent *e) {
	Content::resizeEvent(e);
}

Ui::CheckBox *AddConfirmCheckBox(
		Delegate &frame,
		const QString &text,
		const style::Confirm &st) {
	return AddFrameCheckBox(
		frame,
		text,
		st.checkBox,
		st.checkBoxLeft,
		st.checkBoxBottom,
		st.checkBoxCenterOffsetY);
}

Ui::CheckBox *AddFrameCheckBox(
		Delegate &frame,
		const QString &text,
		const style::CheckBox &st,
		int left,
		int bottom,
		int centerOffsetY) {
	auto checkBox = object_ptr<Ui::CheckBox>(text, nullptr, st);
	// Taken before the move, which leaves `checkBox` empty. The returned pointer does not own the
	// check box.
	const auto result = checkBox.data();
	frame.addCheckBox(std::move(checkBox));
	frame.setCheckBoxLeftMargin(left);
	frame.setCheckBoxBottomMargin(bottom);
	frame.setCheckBoxButtonCenterOffsetY(centerOffsetY);
	return result;
}

// While there is no layer host, show() deletes the body at once, so neither callback runs.
void showConfirm(
		const ConfirmArgs &args,
		std::function<void(bool)> confirmed,
		std::function<void()> cancelled) {
	show(
		object_ptr<Confirm>(
			nullptr,
			args,
			std::move(confirmed),
			std::move(cancelled)),
		args.options);
}

} // namespace Dialog
