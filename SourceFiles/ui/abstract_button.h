#pragma once

#include "base/basic_types.h"
#include "base/flags.h"
#include "base/timer.h"
#include "rpl/event_stream.h"
#include "rpl/producer.h"
#include "ui/widgets/rp_widget.h"

#include <QtCore/QList>
#include <QtCore/QObject>

namespace Ui {

class ButtonGroup;

// The base of the application's own buttons: pointer-over, pressed and
// disabled state, clicks and a long click that repeats while held.
class AbstractButton : public RpWidget {
	Q_OBJECT

public:
	enum class StateFlag {
		None = 0,
		Over = (1 << 0),
		Down = (1 << 1),
		Disabled = (1 << 2),
	};
	friend inline constexpr bool is_flag_type(StateFlag) {
		return true;
	}
	using State = base::flags<StateFlag>;

	enum class StateChangeSource {
		FromCode = 0,
		FromPress = 1,
		FromHover = 2,
	};

	explicit AbstractButton(QWidget *parent);
	~AbstractButton();

	virtual void clearState();
	virtual void setChecked(bool checked);
	[[nodiscard]] virtual bool isChecked() const;
	virtual void clicked(Qt::KeyboardModifiers modifiers, Qt::MouseButton button);
	virtual void longClicked(
		Qt::KeyboardModifiers modifiers,
		Qt::MouseButton button);

	void setOver(bool over, StateChangeSource source);
	bool setDown(
		bool down,
		StateChangeSource source,
		Qt::KeyboardModifiers modifiers,
		Qt::MouseButton button);
	// Input is ignored while disabled; Qt's own enabled state is untouched.
	void setDisabled(bool disabled = true);
	void updateCursor();

	void setClickHandler(Fn<void()> handler);
	void setLongClickHandler(Fn<void()> handler);
	void setLongClickReleaseHandler(Fn<void()> handler);
	[[nodiscard]] rpl::producer<Qt::MouseButton> clickEvents() const;
	[[nodiscard]] rpl::producer<Qt::MouseButton> longClickEvents() const;
	[[nodiscard]] rpl::producer<> longClickReleaseEvents() const;
	void setLongClickEnabled(bool enabled);
	void setPointerCursorEnabled(bool enabled);

	[[nodiscard]] bool isOver() const {
		return (_state & StateFlag::Over) != 0;
	}
	[[nodiscard]] bool isDown() const {
		return (_state & StateFlag::Down) != 0;
	}
	[[nodiscard]] bool isDisabled() const {
		return (_state & StateFlag::Disabled) != 0;
	}
	[[nodiscard]] Qt::KeyboardModifiers clickModifiers() const {
		return _clickModifiers;
	}
	[[nodiscard]] ButtonGroup *group() const {
		return _group;
	}

Q_SIGNALS:
	void buttonClicked(Ui::AbstractButton *button);
	void buttonCheckStatusChange(Ui::AbstractButton *button, bool checked);

protected:
	[[nodiscard]] State state() const {
		return _state;
	}
	virtual void onStateChanged(State was, StateChangeSource source);

	void startLongClicked(
		Qt::KeyboardModifiers modifiers,
		Qt::MouseButton button);
	void ensureAutoRepeatTimer();
	void onAutoRepeatTimeout();

	void mousePressEvent(QMouseEvent *e) override;
	// A button that Tab reaches is pressed by Return, Enter or Space
	// while it has the focus.
	void keyPressEvent(QKeyEvent *e) override;
	void focusInEvent(QFocusEvent *e) override;
	void focusOutEvent(QFocusEvent *e) override;
	void mouseReleaseEvent(QMouseEvent *e) override;
	void mouseMoveEvent(QMouseEvent *e) override;
	void enterEventHook(QEvent *e) override;
	void leaveEventHook(QEvent *e) override;

private:
	friend class ButtonGroup;

	[[nodiscard]] bool activeAreaContains(QPoint point) const;
	[[nodiscard]] bool longClickSeriesRunning() const;
	void clearOver(StateChangeSource source);
	void finishLongClickSeries();
	void stopRepeatTimer();
	void startRepeatTimer(int delay);

	State _state = State();
	bool _disabledCursor = false;
	Qt::KeyboardModifiers _clickModifiers = Qt::NoModifier;
	bool _pointerCursorEnabled = true;
	bool _pointerCursorShown = false;
	Fn<void()> _clickHandler;
	Fn<void()> _longClickHandler;
	Fn<void()> _longClickReleaseHandler;
	rpl::event_stream<Qt::MouseButton> _clickEvents;
	rpl::event_stream<Qt::MouseButton> _longClickEvents;
	rpl::event_stream<> _longClickReleaseEvents;
	bool _checked = false;
	ButtonGroup *_group = nullptr;
	bool _longClickEnabled = false;
	int _longClickDelay = 500;
	int _longClickRepeat = 100;
	std::unique_ptr<base::Timer> _repeatTimer;
	bool _longClickPhase = false;
	Qt::KeyboardModifiers _longClickModifiers = Qt::NoModifier;
	Qt::MouseButton _longClickButton = Qt::LeftButton;

};

// Checks one of its buttons at a time when exclusive, and reports the
// clicks and check changes of its members. A destroyed member leaves.
class ButtonGroup : public QObject {
	Q_OBJECT
	Q_PROPERTY(bool exclusive MEMBER exclusive)

public:
	ButtonGroup() = default;
	~ButtonGroup();

	void addButton(AbstractButton *button, int id = -1);
	void refreshButtonGroupCheckState(AbstractButton *button, bool checked);

	[[nodiscard]] const QList<AbstractButton*> &buttons() const {
		return _buttons;
	}

	bool exclusive = false;

Q_SIGNALS:
	void buttonClicked(Ui::AbstractButton *button);
	void buttonToggled(Ui::AbstractButton *button, bool checked);
	void idClicked(int id);
	void idToggled(int id, bool checked);

private:
	void memberClicked(AbstractButton *button);
	void removeButton(AbstractButton *button);

	QList<AbstractButton*> _buttons;
	QList<int> _ids;

};

} // namespace Ui
