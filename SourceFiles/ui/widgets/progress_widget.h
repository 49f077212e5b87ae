#pragma once

#include "ui/widgets/rp_widget.h"

namespace Ui {

// The busy indicator shown over a window while a long task runs. Until
// the widget library's own is built it is a plain box that only keeps
// its state.
class ProgressWidget final : public RpWidget {
public:
	explicit ProgressWidget(QWidget *parent);

	void initProgress(
		int value,
		int style,
		bool first,
		bool second,
		bool third,
		bool fourth);
	void start();

	[[nodiscard]] int value() const {
		return _value;
	}
	[[nodiscard]] bool started() const {
		return _started;
	}

private:
	int _value = 0;
	int _style = 0;
	bool _started = false;

};

} // namespace Ui
