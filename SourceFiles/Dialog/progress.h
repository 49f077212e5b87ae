#pragma once

#include "Dialog/content.h"
#include "base/basic_types.h"

#include <QtWidgets/QLabel>

class QMovie;

namespace style {
struct PrintProgress;
} // namespace style

namespace Ui {
class IconButtonOld;
class PushButton;
} // namespace Ui

namespace Ui::Platform {
class DeviceInfo;
} // namespace Ui::Platform

// The state of a print run as the progress dialog and its icon show it.
enum PrintStatus : int {
	PrintStatusPaused = 1,
	PrintStatusPrinting = 2,
	PrintStatusStopped = 3,
};

namespace Dialog {

// The newest status of the connected printer, read under the worker's
// lock; all zero while no printer is connected.
[[nodiscard]] Ui::Platform::DeviceInfo CurrentPrinterStatus();

// The state icon of a run: the printing animation, or the still paused
// icon while the run is held.
class PrintStateIcon final : public Ui::RpWidget {
public:
	PrintStateIcon(QWidget *parent, const style::PrintProgress &st);
	~PrintStateIcon();

	void setPrintState(PrintStatus state);

	[[nodiscard]] PrintStatus printState() const {
		return state;
	}
	[[nodiscard]] QLabel *movieLabel() {
		return &_movieLabel;
	}
	[[nodiscard]] QMovie *movie() const {
		return _movie;
	}

protected:
	void paintEvent(QPaintEvent *e) override;

private:
	PrintStatus state = PrintStatusPrinting;
	const style::PrintProgress &_st;
	QLabel _movieLabel;
	QMovie *_movie = nullptr;

};

// The dialog over the print dialog while a run goes on: the state icon,
// a title, the counter of labels sent, a hint and the run's buttons. The
// state operations, except setAbnormal, post their work to the dialog and
// take effect later, in the order they were called.
class Progress final : public Content {
public:
	Progress(Fn<void()> pause, Fn<void()> resume, Fn<void()> cancel);
	~Progress();

	void changeStatus(PrintStatus status, bool showHint);
	// Shows the printer's current error, or the printing state when it
	// reports none; at once on the main thread.
	void setAbnormal();
	void setProgress(int done, int total);
	void hideBtns();
	void setPauseEnable(bool enabled);
	void setResumeEnable(bool enabled);
	void setCancelEnable(bool enabled);

	// A run the printer did not finish, at once: the printer error texts
	// of `code` (a PrintFailureText), how many of the run's labels
	// printed, and Resume and Cancel while `retry` (the printer is still
	// there to take the label again); without them the close button
	// leads back to the print dialog. The state operations change nothing
	// until Resume is pressed.
	void showFailure(int code, int printed, int total, bool retry);
	[[nodiscard]] bool failureShown() const {
		return _failed;
	}

	Fn<void()> pauseCallback;
	Fn<void()> resumeCallback;
	Fn<void()> cancelCallback;
	PrintStateIcon stateIcon;
	QLabel titleLabel;
	QLabel counterLabel;
	QLabel hintLabel;
	object_ptr<Ui::PushButton> pauseButton;
	object_ptr<Ui::PushButton> cancelPrintButton;
	object_ptr<Ui::PushButton> resumeButton;
	object_ptr<Ui::PushButton> cutterCancelButton;
	object_ptr<Ui::IconButtonOld> closeButton;
	// The single-print form: the printer holds after each label until
	// its cutter is pressed.
	bool singlePrintMode = false;
	bool pausedByUser = false;
	bool pauseHidden = false;

protected:
	void resizeEvent(QResizeEvent *e) override;
	void prepare() override;

private:
	void post(Fn<void()> work);
	void applyStatus(PrintStatus status, bool showHint);
	// The dialog's own height, grown by what a shown hint needs beyond
	// its room.
	void fitHeight();

	bool _failed = false;

};

} // namespace Dialog
