/*
 * Builds the left, middle and right groups of the tool bar and places their buttons. The left and
 * middle groups send each click out as an Index through an event stream, and set their own width
 * from the buttons that are visible. A change of visibility, caption or gap therefore needs a new
 * layout, which setFit and setVisibled run themselves; code that hides a button directly has to
 * ask for it. The right group has no such layout: it places its children whenever it is resized.
 */
#include "ToolBar/tool_bar_groups.h"

#include "Graphics/items/item_base.h"
#include "ToolBar/device_state.h"
#include "ToolBar/tool_bar_button.h"
#include "lang/lang_keys.h"
#include "ui/widgets/buttons.h"
#include "styles/style_ToolBar.h"

#include <QtGui/QPainter>

#include <algorithm>

namespace ToolBar {
namespace {

// The handle's place, not scaled.
constexpr auto kHandleInset = 20;
const auto kLineColor = QColor(230, 235, 233);

// The order on screen, kept apart from the key order of the button map. Lock and UnLock are left
// out because they share the place after these.
constexpr auto kOrderedMiddle = { Revocation, Restore, Align, Rotate, Mirror };

// The gap between two buttons of a group fitted tighter.
[[nodiscard]] int TightGap() {
	return st::defaultButtonPadding / 2;
}

} // namespace

void SetButtonShown(Ui::AbstractButton *button, bool shown) {
	// Has to be read before setVisible, which may lose it.
	const auto disabled = button->isDisabled();
	button->setVisible(shown);
	button->setDisabled(disabled);
}

LeftBar::LeftBar(QWidget *parent) : RpWidget(parent) {
	// The position in this list becomes the Index sent on a click (0, 1, 2), so a reordered or
	// inserted entry changes what subscribers receive.
	const auto infos = std::vector<ButtonInfo>{
		{ tr::lng_title_file_action_new(tr::now), &st::toolCreateButton },
		{ tr::lng_toolbar_open(tr::now), &st::toolOpenButton },
		{ tr::lng_toolbar_save(tr::now), &st::toolSaveButton },
	};
	for (const auto &info : infos) {
		const auto index = Index(_buttons.size());
		// The group is the Qt parent and deletes the button; _buttons only refers to it.
		const auto button = new Button(this, info.text, *info.buttonStyle);
		_buttons.push_back(button);
		button->setClickHandler([=] { _clicked.fire_copy(index); });
	}
	relayoutButtons();
}

void LeftBar::setFit(Fit fit) {
	_fit = fit;
	for (const auto button : _buttons) {
		button->setCaptionShown(fit != Fit::IconsOnly);
	}
	// Comes after the loop, since showing or hiding captions changes the widths summed here.
	relayoutButtons();
}

void LeftBar::relayoutButtons() {
	auto count = 0;
	auto sum = 0;
	for (const auto button : _buttons) {
		if (button->isVisibleTo(this)) {
			++count;
			sum += button->width();
		}
	}
	const auto margin = (_fit == Fit::Natural)
		? st::LeftBarButtonHMargin
		: TightGap();
	// The margin also stands at both ends: three buttons of 50 with a margin of 10 take 150 + 4 *
	// 10 = 190 and stand at 10, 70 and 130. If the minimum width is larger, the spare room stays
	// on the right.
	const auto content = count ? (sum + margin * (count + 1)) : 0;
	setFixedWidth((st::LeftBarMinWidth > 0)
		? std::max(st::LeftBarMinWidth, content)
		: content);
	auto x = margin;
	for (const auto button : _buttons) {
		if (button->isVisibleTo(this)) {
			button->move(x, st::defaultButtonPosY);
			x += button->width() + margin;
		}
	}
}

void LeftBar::paintEvent(QPaintEvent */*e*/) {
}

void LeftBar::resizeEvent(QResizeEvent */*e*/) {
}

MiddleBar::MiddleBar(QWidget *parent) : RpWidget(parent) {
}

void MiddleBar::paintEvent(QPaintEvent */*e*/) {
}

void MiddleBar::resizeEvent(QResizeEvent */*e*/) {
}

MiddleBarItems::MiddleBarItems(QWidget *parent)
: RpWidget(parent)
, _infos({
	{ Revocation, { tr::lng_title_edit_action_undo(tr::now), &st::toolRevocationButton } },
	{ Restore, { tr::lng_title_edit_action_redo(tr::now), &st::toolRestoreButton } },
	{ Align, { tr::lng_title_layout_action_align(tr::now), &st::toolAlignButton } },
	{ Rotate, { tr::lng_title_layout_action_rotate(tr::now), &st::toolRotateButton } },
	{ Mirror, { tr::lng_toolbar_mirror(tr::now), &st::toolMirrorButton } },
	{ Lock, { tr::lng_toolbar_lock(tr::now), &st::toolLockButton } },
	{ UnLock, { tr::lng_toolbar_unlock(tr::now), &st::toolUnLockButton } },
}) {
	// The places set in this loop and the width after it are provisional: initStatus, called last,
	// goes through setVisibled to relayoutVisibleButtons, which places the buttons again in the
	// order of kOrderedMiddle.
	auto x = st::defaultButtonPosX;
	for (const auto &[index, info] : _infos) {
		const auto button = new Button(this, info.first, *info.second);
		_buttons.emplace(index, button);
		// A plain copy, because a lambda cannot capture a structured binding before C++20.
		const auto value = index;
		button->setClickHandler([=] { _clicked.fire_copy(value); });
		button->move(x, st::defaultButtonPosY);
		if (index == Lock) {
			// Unlock takes the same place.
			SetButtonShown(button, false);
			continue;
		}
		x += button->width() + st::defaultButtonPadding;
		if (index == Align) {
			// Its open arrow follows the popup, not the pointer.
			button->setPopupOpen(false);
			// Hovering an enabled Align opens the popup without a click.
			button->setEnterCallback([=] {
				// The button runs its enter callback even when disabled, hence the check. The
				// event equals that of a click, so subscribers cannot tell the two apart.
				if (!button->isDisabled()) {
					_clicked.fire_copy(Align);
				}
			});
		} else if (index == Revocation || index == Restore) {
			// Undo and Redo start disabled here and not in initStatus, so calling initStatus again
			// leaves their state alone.
			button->setDisabled(true);
		}
	}
	setFixedWidth(x);
	initStatus();
}

// Null for an index that has no button in this group.
Button *MiddleBarItems::button(Index index) const {
	const auto i = _buttons.find(index);
	return (i != end(_buttons)) ? i->second : nullptr;
}

// Only stores the flags: a button already shown stays until the next setVisibled call for its
// index.
void MiddleBarItems::setConfig(const Config &config) {
	_config = config;
}

// The configuration can only take away: with showLock false, a call to show Lock hides it, while a
// call to hide a button is followed whatever the flags say.
void MiddleBarItems::setVisibled(const Index &index, bool visible) {
	auto effective = visible;
	if (index == Mirror && !_config.showMirror) {
		effective = false;
	} else if ((index == Lock || index == UnLock) && !_config.showLock) {
		effective = false;
	}
	if (const auto found = button(index)) {
		SetButtonShown(found, effective);
	}
	relayoutVisibleButtons();
}

bool MiddleBarItems::isVisibled(Index index) const {
	const auto found = button(index);
	// Asked relative to the group, so the answer holds even while the group itself is not on
	// screen.
	return found && found->isVisibleTo(this);
}

void MiddleBarItems::initStatus() {
	for (const auto index : { Rotate, Lock, UnLock, Mirror, Align }) {
		if (const auto found = button(index)) {
			found->setDisabled(true);
		}
	}
	// Exactly one of the pair is asked for, as both use one place. SetButtonShown carries the
	// disabled state set above through the change.
	setVisibled(Lock, true);
	setVisibled(UnLock, false);
}

bool MiddleBarItems::containsLock() const {
	for (const auto &item : _selected) {
		if (item && item->isLocked()) {
			return true;
		}
	}
	return false;
}

void MiddleBarItems::setSelection(const QList<QGraphicsItem*> &items) {
	_selected.clear();
	for (const auto item : items) {
		// Items that are no canvas items have no lock to look at.
		if (const auto base = dynamic_cast<Graphics::Item::Base*>(item)) {
			_selected.push_back(base);
		}
	}
	// Counts what was passed in: of five items with two that are no canvas items, the count is 5
	// and three are stored. It does not fall when a stored item is deleted, so it can exceed the
	// size of selection().
	_count = items.size();
}

QList<QGraphicsItem*> MiddleBarItems::selection() const {
	auto result = QList<QGraphicsItem*>();
	for (const auto &item : _selected) {
		if (item) {
			result.push_back(item.data());
		}
	}
	return result;
}

void MiddleBarItems::setFit(Fit fit) {
	_fit = fit;
	for (const auto &[index, button] : _buttons) {
		button->setCaptionShown(fit != Fit::IconsOnly);
	}
	relayoutVisibleButtons();
}

// Hidden buttons leave no hole, and the padding after the last button is part of the width. With a
// start of 10, a padding of 8, two buttons and Lock, each 40 wide, they stand at 10, 58 and 106,
// and the group is 154 wide. With no button visible the width is the start alone.
void MiddleBarItems::relayoutVisibleButtons() {
	const auto padding = (_fit == Fit::Natural)
		? st::defaultButtonPadding
		: TightGap();
	auto x = st::defaultButtonPosX;
	for (const auto index : kOrderedMiddle) {
		const auto found = button(index);
		if (found && found->isVisibleTo(this)) {
			found->move(x, st::defaultButtonPosY);
			x += found->width() + padding;
		}
	}
	const auto lock = button(Lock);
	const auto unlock = button(UnLock);
	const auto lockShown = lock && lock->isVisibleTo(this);
	const auto unlockShown = unlock && unlock->isVisibleTo(this);
	if (lockShown || unlockShown) {
		if (lockShown) {
			lock->move(x, st::defaultButtonPosY);
		}
		if (unlockShown) {
			unlock->move(x, st::defaultButtonPosY);
		}
		// The place is counted once, by the width of whichever button is shown, Lock first.
		x += padding + (lockShown ? lock->width() : unlock->width());
	}
	setFixedWidth(std::max(x, st::defaultButtonPosX));
}

// The base is not called, so the event stays accepted and does not go on to the parent widget.
void MiddleBarItems::mouseMoveEvent(QMouseEvent */*e*/) {
}

void MiddleBarItems::paintEvent(QPaintEvent */*e*/) {
	QPainter(this).fillRect(rect(), Qt::white);
}

void MiddleBarItems::resizeEvent(QResizeEvent */*e*/) {
}

RightBar::RightBar(QWidget *parent)
: RpWidget(parent)
, _deviceState(new DeviceState(this))
, _print(new Ui::IconButton(
	this,
	st::printButton,
	tr::lng_print_title(tr::now),
	Qt::AlignRight,
	Ui::RadiusPosition::All))
, _handle(new Ui::IconButton(
	this,
	st::rightHandleButton,
	QString(),
	Qt::AlignRight,
	Ui::RadiusPosition::All)) {
	_deviceState->show();
	// Puts the handle under its siblings: where they overlap, they are drawn over it and get the
	// mouse first.
	_handle->lower();
}

void RightBar::paintEvent(QPaintEvent */*e*/) {
	auto p = QPainter(this);
	p.setRenderHints(QPainter::Antialiasing
		| QPainter::TextAntialiasing
		| QPainter::SmoothPixmapTransform);
	p.setPen(QPen(kLineColor, 1));
	// The line spans the middle of the bar, cut to whole pixels: a height of 64 gives 19 to 44.
	const auto top = int(0.3 * st::toolBarHeight);
	const auto bottom = int(0.7 * st::toolBarHeight);
	// On the pixel column, not between two.
	p.drawLine(QLineF(0.5, top, 0.5, bottom));
}

void RightBar::resizeEvent(QResizeEvent */*e*/) {
	_deviceState->move(st::rightBarStatePosX, st::defaultButtonPosY);
	// The added iconTop lines Print up with the pictures of the default buttons, which are drawn
	// that far below their own top.
	_print->move(
		st::rightBarPrintPosX,
		st::defaultButtonPosY + st::defaultToolBarButton.iconTop);
	// Measured from the right edge, so it has to follow each resize: at a width of 300 the
	// handle's left edge is at 280.
	_handle->move(width() - kHandleInset, kHandleInset);
}

} // namespace ToolBar
