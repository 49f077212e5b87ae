/*
 * Keeps a set of picture buttons in step with one selected value. A release over an unselected
 * button checks it, the button passes its value to the group, and the group unchecks the others
 * and then tells its owner. The same path runs when the owner sets the value, so the callback
 * cannot tell the two apart. Buttons share ownership of the group, while the group holds plain
 * pointers that each button removes on destruction.
 */
#include "RightBar/shape_button.h"

#include "rpl/filter.h"
#include "rpl/with_next.h"
#include "styles/style_RightBar.h"

#include <QtGui/QPainter>

#include <algorithm>

namespace RightBar {

ShapeButtonGroup::ShapeButtonGroup(int value)
: _value(value)
, _hasValue(true) {
}

void ShapeButtonGroup::setChangedCallback(std::function<void(int)> callback) {
	_changedCallback = std::move(callback);
}

void ShapeButtonGroup::setValue(int value) {
	if (_hasValue && _value == value) {
		return;
	}
	// Stored before the buttons are told, because a newly checked button calls back into setValue.
	// Going from 2 to 5, button 5 reports 5, the check above returns, and the owner hears of 5
	// once.
	_hasValue = true;
	_value = value;
	// A callback may destroy buttons: walk a copy.
	const auto buttons = _buttons;
	for (const auto button : buttons) {
		if (std::find(_buttons.begin(), _buttons.end(), button)
			!= _buttons.end()) {
			button->setChecked(button->buttonValue() == value);
		}
	}
	// Called through a copy, so the callable stays alive even if it replaces the group's callback
	// while running.
	if (const auto callback = _changedCallback) {
		callback(value);
	}
}

void ShapeButtonGroup::registerButton(ShapeButton *button) {
	if (std::find(_buttons.begin(), _buttons.end(), button)
		== _buttons.end()) {
		_buttons.push_back(button);
	}
}

void ShapeButtonGroup::unregisterButton(ShapeButton *button) {
	_buttons.erase(
		std::remove(_buttons.begin(), _buttons.end(), button),
		_buttons.end());
}

// The starting state is read straight from the group, so construction fires no change. The style
// is kept by reference and must outlive the button.
ShapeButton::ShapeButton(
	QWidget *parent,
	const std::shared_ptr<ShapeButtonGroup> &group,
	int value,
	const style::ShapeButton &st)
: AbstractButton(parent)
, _group(group)
, _buttonValue(value)
, _checked(group && group->hasValue() && group->value() == value)
, _st(st) {
	resize(_st.size);
	if (_group) {
		_group->registerButton(this);
	}
	// Only checking is passed on. Unchecking comes from the group's own walk and must not select
	// anything.
	_checkedChanges.events(
	) | rpl::filter([](bool checked) {
		return checked;
	}) | rpl::with_next([=] {
		if (_group) {
			_group->setValue(_buttonValue);
		}
	}, lifetime());
}

ShapeButton::~ShapeButton() {
	if (_group) {
		_group->unregisterButton(this);
	}
	_checkedChanges.fire_done();
	_group = nullptr;
}

void ShapeButton::setChecked(bool checked) {
	if (_checked == checked) {
		return;
	}
	// Set before the event fires: the group answers by calling setChecked on this same button,
	// which then returns early.
	_checked = checked;
	_checkedChanges.fire_copy(checked);
	update();
}

bool ShapeButton::isChecked() const {
	return _checked;
}

void ShapeButton::onStateChanged(State was, StateChangeSource source) {
	Q_UNUSED(source);
	// Exactly "over" now, "over and down" before: released over it.
	const auto now = state();
	const auto released = (now == State(StateFlag::Over))
		&& ((was & StateFlag::Over) != 0)
		&& ((was & StateFlag::Down) != 0);
	if (released && !_checked) {
		setChecked(true);
	}
}

void ShapeButton::paintEvent(QPaintEvent *e) {
	Q_UNUSED(e);
	auto p = QPainter(this);
	p.setRenderHints(QPainter::Antialiasing
		| QPainter::TextAntialiasing
		| QPainter::SmoothPixmapTransform);
	// Disabled is tested first, so a selected button in a disabled form shows the disabled
	// picture.
	const auto &picture = ((state() & StateFlag::Disabled) != 0 || !isEnabled())
		? _st.iconDisabled
		: _checked
		? _st.iconChecked
		: _st.icon;
	const auto image = picture.ensureImage();
	if (image.isNull()) {
		return;
	}
	p.drawImage(
		QRect(0, 0, width(), height()),
		image,
		QRect(QPoint(), image.size()));
}

} // namespace RightBar
