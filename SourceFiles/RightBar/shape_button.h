#pragma once

#include "rpl/event_stream.h"
#include "ui/abstract_button.h"

#include <functional>
#include <memory>
#include <vector>

namespace style {
struct ShapeButton;
} // namespace style

namespace RightBar {

class ShapeButton;

// The selected value of a set of shape buttons, shared by the buttons and
// their owner; exactly one button is checked while the value is one of
// theirs.
class ShapeButtonGroup {
public:
	explicit ShapeButtonGroup(int value);

	// Told the new value after every change of the selection.
	void setChangedCallback(std::function<void(int)> callback);
	void setValue(int value);

	[[nodiscard]] bool hasValue() const {
		return _hasValue;
	}
	[[nodiscard]] int value() const {
		return _value;
	}
	[[nodiscard]] const std::vector<ShapeButton*> &buttons() const {
		return _buttons;
	}

private:
	friend class ShapeButton;

	void registerButton(ShapeButton *button);
	void unregisterButton(ShapeButton *button);

	int _value = 0;
	bool _hasValue = false;
	std::function<void(int)> _changedCallback;
	std::vector<ShapeButton*> _buttons;

};

// A picture button of which one in its group is selected; a click on an
// unselected one selects it, a click on the selected one does nothing.
class ShapeButton : public Ui::AbstractButton {
public:
	ShapeButton(
		QWidget *parent,
		const std::shared_ptr<ShapeButtonGroup> &group,
		int value,
		const style::ShapeButton &st);
	~ShapeButton();

	void setChecked(bool checked) override;
	[[nodiscard]] bool isChecked() const override;

	[[nodiscard]] int buttonValue() const {
		return _buttonValue;
	}
	[[nodiscard]] const style::ShapeButton &st() const {
		return _st;
	}

protected:
	void onStateChanged(State was, StateChangeSource source) override;
	void paintEvent(QPaintEvent *e) override;

private:
	std::shared_ptr<ShapeButtonGroup> _group;
	int _buttonValue = 0;
	bool _checked = false;
	const style::ShapeButton &_st;
	rpl::event_stream<bool> _checkedChanges;

};

} // namespace RightBar
