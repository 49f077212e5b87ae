#pragma once

#include "ui/widgets/rp_widget.h"

#include <QtCore/QPointer>

class QTimer;

namespace Ui {
class Label;
} // namespace Ui

namespace RightBar {

// The hover tip of the date and time page's current-time option: while
// the option is on and the tip is on screen, the computer's clock ticks
// in it.
class TimeRealTimeTips final : public Ui::RpWidget {
public:
	explicit TimeRealTimeTips(QWidget *parent = nullptr);
	~TimeRealTimeTips();

	void updateRealTime();
	void syncTimer();
	void setRealTime(bool realTime);

	[[nodiscard]] bool realTime() const {
		return _realTime;
	}
	[[nodiscard]] QString timeText() const;
	[[nodiscard]] QTimer *timer() const {
		return _timer.data();
	}

protected:
	void showEvent(QShowEvent *e) override;
	void hideEvent(QHideEvent *e) override;

private:
	object_ptr<Ui::Label> _title;
	object_ptr<Ui::Label> _description;
	object_ptr<Ui::Label> _time;
	QPointer<QTimer> _timer;
	bool _realTime = false;

};

} // namespace RightBar
