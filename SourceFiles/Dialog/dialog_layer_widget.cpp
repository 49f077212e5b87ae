/*
 * Frames a dialog body and does the layout that the body asks for through the delegate calls. The
 * body states its own size; the title's height is added to it, the sum is cut to the parent, and
 * the resize event then places title, body, buttons, check box and overlay. The body gets the
 * height left between the title and the taller of the two bottom items. Margin setters just store
 * their value, which counts from the next positioning pass.
 */
#include "Dialog/dialog_layer_widget.h"

#include "Dialog/content.h"
#include "Dialog/title.h"
#include "rpl/with_next.h"
#include "ui/abstract_button.h"
#include "ui/widgets/checkbox.h"
#include "ui/widgets/progress_widget.h"
#include "styles/palette.h"
#include "styles/style_Dialog.h"
#include "styles/style_widgets.h"

#include <QtGui/QPainter>

namespace Dialog {

DialogLayerWidget::DialogLayerWidget(
	QWidget *parent,
	object_ptr<Content> content)
: LayerWidget(parent)
, _content(std::move(content))
, _buttonMargins(st::defaultDialogButtonMargins)
, _checkBoxLeftMargin(st::defaultDialogButtonMargins.left())
, _checkBoxBottomMargin(st::defaultDialogButtonMargins.bottom()) {
	if (const auto body = _content.data()) {
		body->setParent(this);
		// The delegate must be set before prepare(), because a body's prepare() calls back into
		// this layer for its title, size and buttons, as ExcelBindList does.
		body->setDelegate(this);
		body->prepare();
	}
}

int DialogLayerWidget::titleHeight() const {
	return _title ? _title->height() : 0;
}

Ui::AbstractButton *DialogLayerWidget::firstButton() const {
	for (const auto &button : _buttons) {
		if (button) {
			return button.data();
		}
	}
	return nullptr;
}

int DialogLayerWidget::contentHeight() const {
	const auto first = firstButton();
	const auto buttons = hasBottom()
		? ((first ? first->height() : 0) + _buttonMargins.bottom())
		: 0;
	const auto checkBox = _checkBox ? (height() - checkBoxTop()) : 0;
	// The button row and the check box share the bottom, so the larger one counts, not their sum.
	// With height 400, title 40, button 32, bottom margin 20 and a 16 high check box without
	// offset, the row takes 52 and the box 44, which leaves 400 - 40 - 52 = 308.
	return height() - titleHeight() - std::max(buttons, checkBox);
}

int DialogLayerWidget::checkBoxTop() const {
	if (!_checkBox) {
		return 0;
	}
	const auto box = _checkBox->height();
	if (const auto first = firstButton()) {
		const auto row = first->height();
		// Lines up the middle of the check box with the middle of the button row, then shifts it
		// by the offset. In a 400 high layer with a 32 high button, margin 20 and a box of 16 the
		// top is 400 - 20 - 32 + 16 - 8 = 356.
		return height()
			- _buttonMargins.bottom()
			- row
			+ row / 2
			+ _checkBoxButtonCenterOffsetY
			- box / 2;
	}
	return height() - _checkBoxBottomMargin - box;
}

void DialogLayerWidget::placeContent() {
	if (_content) {
		_content->setGeometry(0, titleHeight(), width(), contentHeight());
	}
}

void DialogLayerWidget::parentResized() {
	if (_content) {
		// The body goes first, as it may ask for another size in reply; applySize() then works
		// with the newest wish.
		_content->parentResized();
	}
	applySize();
	if (const auto parent = parentWidget()) {
		move(
			(parent->width() - width()) / 2,
			(parent->height() - height()) / 2);
	}
	update();
}

void DialogLayerWidget::setTitle(object_ptr<Title> title) {
	delete _title.release();
	_title = std::move(title);
	if (const auto raw = _title.data()) {
		raw->setParent(this);
		// The subscription lives in the title's own lifetime, so it ends when the title is
		// replaced. Setting a title does not resize the layer: its height enters at the next
		// applySize().
		raw->notifyClose() | rpl::with_next([=] {
			closeDialog();
		}, raw->lifetime());
	}
}

void DialogLayerWidget::setSize(const QSize &size) {
	_wantedSize = size;
	applySize();
	// A body that grows while shown stays centred, as a new one is.
	if (const auto parent = parentWidget()) {
		move(
			(parent->width() - width()) / 2,
			(parent->height() - height()) / 2);
	}
}

void DialogLayerWidget::applySize() {
	// A default QSize is invalid, so nothing is resized until the body has asked for a size.
	if (!_wantedSize.isValid()) {
		return;
	}
	auto size = QSize(
		_wantedSize.width(),
		_wantedSize.height() + titleHeight());
	// A body taller or wider than the window gets the window's size: its
	// title and buttons stay on screen, its own layout gives up the rest.
	const auto parent = parentWidget();
	// A parent that has no size yet is passed over, or the layer would shrink to nothing. With a
	// wish of 600 x 500, a title of 40 and a parent of 800 x 480, the sum 600 x 540 becomes 600 x
	// 480.
	if (parent && parent->width() > 0 && parent->height() > 0) {
		size = size.boundedTo(parent->size());
	}
	resize(size);
}

void DialogLayerWidget::updateTitle(const QString &text) {
	if (_title) {
		_title->setText(text);
	}
}

void DialogLayerWidget::closeDialog() {
	closeLayer();
}

void DialogLayerWidget::addButton(object_ptr<Ui::AbstractButton> button) {
	const auto raw = button.data();
	if (!raw) {
		return;
	}
	_buttons.push_back(std::move(button));
	raw->setParent(this);
	raw->setFocusPolicy(Qt::StrongFocus);
	if (_buttons.size() == 1) {
		// The first, rightmost button is the dialog's answer.
		setDefaultButton(raw);
	}
	raw->show();
	// A button whose width changes, for instance with its text, moves the buttons to its left, so
	// the whole row is placed again.
	raw->widthValue() | rpl::with_next([=] {
		updateButtonsPositions();
	}, raw->lifetime());
}

void DialogLayerWidget::showButtonByIndex(int index, bool shown) {
	if (index < 0 || index >= int(_buttons.size())) {
		return;
	} else if (const auto button = _buttons[index].data()) {
		// A hidden button keeps its slot: updateButtonsPositions() still counts its width.
		button->setVisible(shown);
	}
}

void DialogLayerWidget::showCloseButton(bool shown) {
	if (const auto title = dynamic_cast<DefaultTitle*>(_title.data())) {
		title->setCloseShown(shown);
	}
}

void DialogLayerWidget::updateButtonsPositions() {
	const auto first = firstButton();
	if (!first) {
		return;
	}
	// Walks from the right edge leftwards, with the left margin as the gap between buttons. At
	// width 400, margins right 20 and left 12, buttons of 80 and 60 land at x = 300 and x = 228.
	auto right = _buttonMargins.right();
	const auto top = height() - _buttonMargins.bottom() - first->height();
	for (const auto &button : _buttons) {
		if (const auto raw = button.data()) {
			raw->move(width() - right - raw->width(), top);
			right += raw->width() + _buttonMargins.left();
		}
	}
}

void DialogLayerWidget::setButtonMargins(const QMargins &margins) {
	_buttonMargins = margins;
}

void DialogLayerWidget::addCheckBox(object_ptr<Ui::CheckBox> checkBox) {
	delete _checkBox.release();
	_checkBox = std::move(checkBox);
	const auto raw = _checkBox.data();
	if (!raw) {
		return;
	}
	raw->setParent(this);
	raw->show();
	raw->sizeValue() | rpl::with_next([=] {
		updateCheckBoxPositions();
	}, raw->lifetime());
}

void DialogLayerWidget::updateCheckBoxPositions() {
	if (!_checkBox) {
		return;
	}
	if (width() >= 1 && height() >= 1) {
		// The check box height enters contentHeight(), so the body is placed again before the box
		// itself moves.
		placeContent();
	}
	_checkBox->move(_checkBoxLeftMargin, checkBoxTop());
}

void DialogLayerWidget::setCheckBoxLeftMargin(int margin) {
	_checkBoxLeftMargin = margin;
}

void DialogLayerWidget::setCheckBoxBottomMargin(int margin) {
	_checkBoxBottomMargin = margin;
}

void DialogLayerWidget::setCheckBoxButtonCenterOffsetY(int offset) {
	_checkBoxButtonCenterOffsetY = offset;
}

void DialogLayerWidget::setProgressWidgetEnabled(bool enabled) {
	if (enabled == (_progress != nullptr)) {
		return;
	} else if (!enabled) {
		// The field is cleared before the deferred delete, so progressWidget() gives null at once
		// and a new overlay can be made straight away.
		const auto progress = std::exchange(_progress, nullptr);
		progress->hide();
		progress->deleteLater();
		return;
	}
	_progress = new Ui::ProgressWidget(this, st::defaultProgressBar);
	_progress->initProgress(
		0,
		Ui::ProgressStyle::Ring,
		false,
		false,
		false,
		true);
	_progress->setOverlayRadius(st::boxRadius);
	_progress->update();
	_progress->setBlockInput(true);
	_progress->setFocusPolicy(Qt::StrongFocus);
	_progress->setGeometry(rect());
	// Enabling just creates the overlay; it stays hidden until someone shows it through
	// progressWidget().
	_progress->hide();
}

Ui::ProgressWidget *DialogLayerWidget::progressWidget() const {
	return _progress;
}

bool DialogLayerWidget::hasBottom() const {
	return !_buttons.empty();
}

bool DialogLayerWidget::hasTitle() const {
	// An EmptyTitle counts as no title here, though titleHeight() still adds whatever height it
	// has.
	return _title && !dynamic_cast<EmptyTitle*>(_title.data());
}

void DialogLayerWidget::paintEvent(QPaintEvent */*e*/) {
	auto p = QPainter(this);
	PainterHighQualityEnabler hq(p);
	const auto radius = st::boxRadius;
	// Square top corners, rounded bottom ones: the title rounds the top.
	p.setClipRect(0, radius, width(), height() - radius);
	p.setPen(Qt::NoPen);
	p.setBrush(st::windowBg->brush);
	p.drawRoundedRect(rect(), radius, radius);
	p.setClipping(false);
	if (height() > radius) {
		p.fillRect(0, 0, width(), height() - radius, st::windowBg->brush);
	}
}

void DialogLayerWidget::resizeEvent(QResizeEvent */*e*/) {
	if (width() < 1 || height() < 1) {
		return;
	}
	if (_title) {
		_title->setGeometry(0, 0, width(), _title->height());
	}
	placeContent();
	updateButtonsPositions();
	updateCheckBoxPositions();
	if (_progress) {
		_progress->setGeometry(rect());
	}
}

} // namespace Dialog
