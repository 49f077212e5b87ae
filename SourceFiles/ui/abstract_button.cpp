#include "ui/abstract_button.h"

#include "rpl/rpl.h"

#include <QtCore/QPointer>
#include <QtGui/QCursor>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>

namespace Ui {

AbstractButton::AbstractButton(QWidget *parent)
: RpWidget(parent) {
	setMouseTracking(true);
	shownValue(
	) | rpl::filter([](bool shown) {
		return !shown;
	}) | rpl::with_next([=] {
		clearState();
	}, lifetime());
}

AbstractButton::~AbstractButton() = default;

bool AbstractButton::activeAreaContains(QPoint point) const {
	return rect().marginsRemoved(getMargins()).contains(point);
}

bool AbstractButton::longClickSeriesRunning() const {
	return _longClickEnabled && _longClickPhase && isDown();
}

void AbstractButton::stopRepeatTimer() {
	if (_repeatTimer) {
		_repeatTimer->cancel();
	}
}

void AbstractButton::setOver(bool over, StateChangeSource source) {
	if (isOver() == over) {
		return;
	}
	const auto was = _state;
	if (over) {
		_state |= StateFlag::Over;
	} else {
		_state &= ~State(StateFlag::Over);
	}
	const auto weak = QPointer<AbstractButton>(this);
	onStateChanged(was, source);
	if (!weak) {
		return;
	}
	updateCursor();
	update();
	if (_longClickEnabled && isDown()) {
		if (!over) {
			stopRepeatTimer();
		} else if (!isDisabled()) {
			ensureAutoRepeatTimer();
			if (!_repeatTimer->isActive()) {
				startRepeatTimer(_longClickPhase
					? _longClickRepeat
					: _longClickDelay);
			}
		}
	}
}

void AbstractButton::clearOver(StateChangeSource source) {
	if (!isOver()) {
		return;
	}
	const auto was = _state;
	_state &= ~State(StateFlag::Over);
	const auto weak = QPointer<AbstractButton>(this);
	onStateChanged(was, source);
	if (weak) {
		updateCursor();
		update();
	}
}

void AbstractButton::enterEventHook(QEvent *e) {
	setOver(
		activeAreaContains(mapFromGlobal(QCursor::pos())),
		StateChangeSource::FromHover);
	RpWidget::enterEventHook(e);
}

void AbstractButton::leaveEventHook(QEvent *e) {
	if (isDown()) {
		return;
	}
	const auto weak = QPointer<AbstractButton>(this);
	clearOver(StateChangeSource::FromHover);
	if (weak) {
		RpWidget::leaveEventHook(e);
	}
}

void AbstractButton::mouseMoveEvent(QMouseEvent *e) {
	if (activeAreaContains(e->pos())) {
		setOver(true, StateChangeSource::FromHover);
	} else if (isOver()) {
		const auto weak = QPointer<AbstractButton>(this);
		clearOver(StateChangeSource::FromHover);
		if (weak && _longClickEnabled && isDown()) {
			stopRepeatTimer();
		}
	}
}

void AbstractButton::mousePressEvent(QMouseEvent *e) {
	const auto weak = QPointer<AbstractButton>(this);
	setOver(activeAreaContains(e->pos()), StateChangeSource::FromHover);
	if (weak && isOver() && !isDisabled()) {
		if (setDown(
				true,
				StateChangeSource::FromPress,
				e->modifiers(),
				e->button())) {
			e->accept();
		}
	}
}

void AbstractButton::keyPressEvent(QKeyEvent *e) {
	const auto key = e->key();
	const auto press = (key == Qt::Key_Return)
		|| (key == Qt::Key_Enter)
		|| (key == Qt::Key_Space);
	const auto plain = (e->modifiers() & ~Qt::KeypadModifier) == 0;
	if (!press || !plain || !(focusPolicy() & Qt::TabFocus)) {
		RpWidget::keyPressEvent(e);
		return;
	}
	e->accept();
	if (!isDisabled() && !e->isAutoRepeat()) {
		clicked(Qt::NoModifier, Qt::LeftButton);
	}
}

void AbstractButton::focusInEvent(QFocusEvent *e) {
	RpWidget::focusInEvent(e);
	update();
}

void AbstractButton::focusOutEvent(QFocusEvent *e) {
	RpWidget::focusOutEvent(e);
	update();
}

void AbstractButton::mouseReleaseEvent(QMouseEvent *e) {
	if (isDisabled()) {
		return;
	}
	if (setDown(
			false,
			StateChangeSource::FromPress,
			e->modifiers(),
			e->button())) {
		e->accept();
	}
}

bool AbstractButton::setDown(
		bool down,
		StateChangeSource source,
		Qt::KeyboardModifiers modifiers,
		Qt::MouseButton button) {
	if (isDisabled()) {
		return false;
	}
	const auto weak = QPointer<AbstractButton>(this);
	if (down) {
		if (isDown() || button != Qt::LeftButton) {
			return false;
		}
		const auto was = _state;
		_state |= StateFlag::Down;
		onStateChanged(was, source);
		if (!weak) {
			return true;
		}
		update();
		if (_longClickEnabled) {
			_longClickPhase = false;
			startLongClicked(modifiers, button);
		}
		return true;
	}
	if (!isDown()) {
		return false;
	}
	const auto was = _state;
	_state &= ~State(StateFlag::Down);
	onStateChanged(was, source);
	if (!weak) {
		return true;
	}
	update();
	const auto longClicked = _longClickEnabled && _longClickPhase;
	if (_longClickEnabled) {
		stopRepeatTimer();
	}
	_longClickPhase = false;
	const auto wasOver = (was & StateFlag::Over) != 0;
	if (wasOver) {
		if (!longClicked) {
			clicked(modifiers, button);
			if (!weak) {
				return true;
			}
		}
	} else if (isOver()) {
		clearOver(StateChangeSource::FromPress);
		if (!weak) {
			return true;
		}
	}
	if (longClicked) {
		finishLongClickSeries();
	}
	return true;
}

void AbstractButton::finishLongClickSeries() {
	const auto weak = QPointer<AbstractButton>(this);
	if (const auto handler = _longClickReleaseHandler) {
		handler();
		if (!weak) {
			return;
		}
	}
	_longClickReleaseEvents.fire({});
}

void AbstractButton::clicked(
		Qt::KeyboardModifiers modifiers,
		Qt::MouseButton button) {
	_clickModifiers = modifiers;
	const auto weak = QPointer<AbstractButton>(this);
	if (button == Qt::LeftButton) {
		Q_EMIT buttonClicked(this);
		if (!weak) {
			return;
		}
		if (const auto handler = _clickHandler) {
			handler();
			if (!weak) {
				return;
			}
		}
	}
	_clickEvents.fire_copy(button);
}

void AbstractButton::longClicked(
		Qt::KeyboardModifiers modifiers,
		Qt::MouseButton button) {
	_clickModifiers = modifiers;
	const auto weak = QPointer<AbstractButton>(this);
	if (button == Qt::LeftButton) {
		if (const auto handler = _longClickHandler) {
			handler();
			if (!weak) {
				return;
			}
		}
	}
	_longClickEvents.fire_copy(button);
}

void AbstractButton::startLongClicked(
		Qt::KeyboardModifiers modifiers,
		Qt::MouseButton button) {
	if (!isDown() || isDisabled()) {
		return;
	}
	_longClickModifiers = modifiers;
	_longClickButton = button;
	ensureAutoRepeatTimer();
	if (!_repeatTimer->isActive()) {
		startRepeatTimer(_longClickDelay);
	}
}

void AbstractButton::ensureAutoRepeatTimer() {
	if (!_repeatTimer) {
		_repeatTimer = std::make_unique<base::Timer>([=] {
			onAutoRepeatTimeout();
		});
	}
}

void AbstractButton::startRepeatTimer(int delay) {
	// A coarse timer may fire a long click early.
	_repeatTimer->start(
		delay,
		Qt::PreciseTimer,
		base::Timer::Repeat::SingleShot);
}

void AbstractButton::onAutoRepeatTimeout() {
	const auto holding = [&] {
		return _longClickEnabled
			&& (_state == (StateFlag::Over | StateFlag::Down));
	};
	if (!holding()) {
		stopRepeatTimer();
		return;
	}
	_longClickPhase = true;
	const auto weak = QPointer<AbstractButton>(this);
	longClicked(_longClickModifiers, _longClickButton);
	if (!weak) {
		return;
	}
	if (holding()) {
		startRepeatTimer(_longClickRepeat);
	} else {
		stopRepeatTimer();
	}
}

void AbstractButton::setDisabled(bool disabled) {
	_disabledCursor = disabled;
	if (disabled && !isDisabled()) {
		const auto series = longClickSeriesRunning();
		const auto was = _state;
		_state |= StateFlag::Disabled;
		stopRepeatTimer();
		_longClickPhase = false;
		const auto weak = QPointer<AbstractButton>(this);
		onStateChanged(was, StateChangeSource::FromCode);
		if (!weak) {
			return;
		}
		update();
		if (series) {
			finishLongClickSeries();
		}
	} else if (!disabled && isDisabled()) {
		const auto was = _state;
		_state &= ~State(StateFlag::Disabled);
		const auto weak = QPointer<AbstractButton>(this);
		onStateChanged(was, StateChangeSource::FromCode);
		if (weak) {
			update();
		}
	}
}

void AbstractButton::clearState() {
	const auto series = longClickSeriesRunning();
	const auto was = _state;
	_state = State();
	stopRepeatTimer();
	_longClickPhase = false;
	const auto weak = QPointer<AbstractButton>(this);
	onStateChanged(was, StateChangeSource::FromCode);
	if (weak && series) {
		finishLongClickSeries();
	}
}

void AbstractButton::updateCursor() {
	const auto pointer = _pointerCursorEnabled && isOver();
	if (_pointerCursorShown == pointer) {
		return;
	}
	_pointerCursorShown = pointer;
	setCursor((pointer && !_disabledCursor)
		? Qt::PointingHandCursor
		: Qt::ArrowCursor);
}

void AbstractButton::setChecked(bool checked) {
	if (_checked == checked) {
		return;
	}
	_checked = checked;
	const auto weak = QPointer<AbstractButton>(this);
	if (_group) {
		_group->refreshButtonGroupCheckState(this, checked);
		if (!weak) {
			return;
		}
	}
	if (!signalsBlocked()) {
		Q_EMIT buttonCheckStatusChange(this, checked);
	}
}

bool AbstractButton::isChecked() const {
	return _checked;
}

void AbstractButton::onStateChanged(
		State /*was*/,
		StateChangeSource /*source*/) {
}

void AbstractButton::setClickHandler(Fn<void()> handler) {
	_clickHandler = std::move(handler);
}

void AbstractButton::setLongClickHandler(Fn<void()> handler) {
	_longClickHandler = std::move(handler);
}

void AbstractButton::setLongClickReleaseHandler(Fn<void()> handler) {
	_longClickReleaseHandler = std::move(handler);
}

rpl::producer<Qt::MouseButton> AbstractButton::clickEvents() const {
	return _clickEvents.events();
}

rpl::producer<Qt::MouseButton> AbstractButton::longClickEvents() const {
	return _longClickEvents.events();
}

rpl::producer<> AbstractButton::longClickReleaseEvents() const {
	return _longClickReleaseEvents.events();
}

void AbstractButton::setLongClickEnabled(bool enabled) {
	_longClickEnabled = enabled;
}

void AbstractButton::setPointerCursorEnabled(bool enabled) {
	if (_pointerCursorEnabled != enabled) {
		_pointerCursorEnabled = enabled;
		updateCursor();
	}
}

ButtonGroup::~ButtonGroup() {
	for (const auto button : std::as_const(_buttons)) {
		if (button->_group == this) {
			button->_group = nullptr;
		}
	}
}

void ButtonGroup::addButton(AbstractButton *button, int id) {
	if (!button || _buttons.contains(button)) {
		return;
	}
	// Ids are positions: every caller leaves the id at its default.
	Q_UNUSED(id);
	button->_group = this;
	_ids.append(_buttons.size());
	_buttons.append(button);
	connect(
		button,
		&AbstractButton::buttonClicked,
		this,
		[=] { memberClicked(button); },
		Qt::DirectConnection);
	connect(button, &QObject::destroyed, this, [=] {
		removeButton(button);
	});
}

void ButtonGroup::removeButton(AbstractButton *button) {
	const auto index = _buttons.indexOf(button);
	if (index >= 0) {
		_buttons.removeAt(index);
		_ids.removeAt(index);
	}
}

void ButtonGroup::memberClicked(AbstractButton *button) {
	const auto group = QPointer<ButtonGroup>(this);
	const auto weak = QPointer<AbstractButton>(button);
	const auto checked = exclusive ? true : !button->isChecked();
	button->setChecked(checked);
	if (!group || !weak) {
		return;
	}
	refreshButtonGroupCheckState(button, button->isChecked());
	if (!group || !weak || signalsBlocked()) {
		return;
	}
	Q_EMIT buttonClicked(button);
	if (!group || !weak) {
		return;
	}
	Q_EMIT buttonToggled(button, button->isChecked());
	if (!group || !weak) {
		return;
	}
	const auto index = _buttons.indexOf(button);
	if (index >= 0 && index < _ids.size() && _ids[index] >= 0) {
		const auto id = _ids[index];
		Q_EMIT idClicked(id);
		if (!group || !weak) {
			return;
		}
		Q_EMIT idToggled(id, button->isChecked());
	}
}

void ButtonGroup::refreshButtonGroupCheckState(
		AbstractButton *button,
		bool checked) {
	if (!checked || !exclusive) {
		return;
	}
	for (const auto other : std::as_const(_buttons)) {
		if (other == button) {
			continue;
		}
		const auto blocked = other->blockSignals(true);
		other->setChecked(false);
		other->blockSignals(blocked);
	}
}

} // namespace Ui
