/*
 * Shows a print run and offers the buttons that pause, resume or cancel it. Status, counter and
 * button changes are queued on the dialog by post() and run later in call order, while
 * setAbnormal() and showFailure() touch widgets directly. The pause and resume buttons queue their
 * view change first and call the owner's callback after a short delay. Once showFailure() sets
 * _failed, queued status and counter updates return early until the resume button clears it.
 * fitHeight() keeps the dialog's height in step with the hint.
 */
#include "Dialog/progress.h"

#include "Dialog/delegate.h"
#include "Printer/do_printing.h"
#include "Printer/printer_error_handler.h"
#include "Printer/printer_records.h"
#include "Printer/usb_printer.h"
#include "lang/lang_keys.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/buttons.h"
#include "styles/palette.h"
#include "styles/style_Dialog.h"

#include <QtCore/QDebug>
#include <QtCore/QTimer>
#include <QtGui/QMovie>
#include <QtGui/QPainter>
#include <QtWidgets/QBoxLayout>

namespace Dialog {
namespace {

// The delay lets the queued view changes run before the callback starts its work.
constexpr auto kCallbackDelayMs = 10;
// Unscaled: the hint keeps 15 px from each side of the card.
constexpr auto kHintSideSkip = 30;
// The hint's room in the dialog's own height: two lines. A longer text
// grows the dialog by what it needs beyond it.
constexpr auto kHintRoomHeight = 42;
const auto kHintColour = QColor(0xD4, 0x30, 0x30);

// The hint's height for its text: that height at least, and as much as
// its room or the text's height where that is more. The column lays it
// out centred and asks its height for the column's width, wider than the
// hint's own: a text that wraps only at the hint's width would get one
// line there.
void FitHint(QLabel &hint) {
	// A label's height for a width is at least its minimum: the previous
	// text's height would stay.
	hint.setMinimumHeight(0);
	// This relies on the hint's width being fixed already. At a scale of 100%, a needed height of
	// 30 gives a minimum of 30 and a maximum of 42, the room; a needed height of 60 gives 60 for
	// both.
	const auto needed = hint.heightForWidth(hint.width());
	hint.setMinimumHeight(needed);
	hint.setMaximumHeight(
		std::max(style::ConvertScale(kHintRoomHeight), needed));
}

// A new text of the hint, with the height it needs.
void SetHintText(QLabel &hint, const QString &text) {
	hint.setText(text);
	FitHint(hint);
}

void SetTextColour(QLabel &label, const QColor &colour) {
	auto palette = label.palette();
	palette.setColor(QPalette::WindowText, colour);
	label.setPalette(palette);
}

} // namespace

// No session, no worker and no connection all give a default DeviceInfo, so callers can read the
// result without a null check.
Ui::Platform::DeviceInfo CurrentPrinterStatus() {
	const auto session = Ui::Platform::UsbPrinter::existingInstance();
	const auto worker = session ? session->worker() : nullptr;
	return (worker && worker->connected())
		? worker->deviceInfo()
		: Ui::Platform::DeviceInfo();
}

PrintStateIcon::PrintStateIcon(
	QWidget *parent,
	const style::PrintProgress &st)
: RpWidget(parent)
, _st(st)
, _movieLabel(this) {
	// The paused image sets the size for both looks, and the movie is scaled to it, so switching
	// between them does not move the layout.
	const auto size = _st.pausedImage.size();
	setFixedSize(size);
	_movieLabel.setFixedSize(size);
	_movieLabel.move(0, 0);
	// The movie has the icon as its parent and is deleted with it.
	_movie = new QMovie(QStringLiteral(":/Print/printing.gif"), {}, this);
	_movie->setScaledSize(size);
	_movieLabel.setMovie(_movie);
	_movie->start();
}

PrintStateIcon::~PrintStateIcon() = default;

void PrintStateIcon::setPrintState(PrintStatus s) {
	state = s;
	if (s == PrintStatusPrinting) {
		_movieLabel.show();
		_movie->start();
	} else if (s == PrintStatusPaused) {
		// The movie label covers the whole icon, so it has to be hidden before the picture drawn
		// by paintEvent() can be seen.
		_movieLabel.hide();
		_movie->stop();
		update();
	}
}

void PrintStateIcon::paintEvent(QPaintEvent */*e*/) {
	if (state != PrintStatusPaused) {
		return;
	}
	auto p = QPainter(this);
	const auto &icon = _st.pausedImage;
	icon.paint(
		p,
		(width() - icon.width()) / 2,
		(height() - icon.height()) / 2,
		width());
}

Progress::Progress(Fn<void()> pause, Fn<void()> resume, Fn<void()> cancel)
: Content(nullptr)
, pauseCallback(std::move(pause))
, resumeCallback(std::move(resume))
, cancelCallback(std::move(cancel))
, stateIcon(this, st::printProgress)
, titleLabel(this)
, counterLabel(this)
, hintLabel(this)
, pauseButton(
	tr::lng_print_control_pause(tr::now),
	this,
	st::printProgress.wideButton)
, cancelPrintButton(
	tr::lng_print_control_cancel(tr::now),
	this,
	st::printProgress.cancelButton)
, resumeButton(
	tr::lng_print_control_resume(tr::now),
	this,
	st::printProgress.resumeButton)
, cutterCancelButton(
	tr::lng_print_control_cancel(tr::now),
	this,
	st::printProgress.wideButton)
, closeButton(this, st::printProgress.closeButton) {
	const auto &st = st::printProgress;

	titleLabel.setText(tr::lng_printing(tr::now));
	titleLabel.setFont(st.stateLabel.font->font);
	titleLabel.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
	SetTextColour(titleLabel, st.stateLabel.textFg->color);

	counterLabel.setText(QStringLiteral("1/1"));
	counterLabel.setFont(st.detailLabel.font->font);
	counterLabel.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
	SetTextColour(counterLabel, st.detailLabel.textFg->color);

	hintLabel.setText(tr::lng_v81_config_msg4(tr::now));
	hintLabel.setFont(st.detailLabel.font->font);
	hintLabel.setAlignment(Qt::AlignCenter);
	SetTextColour(hintLabel, kHintColour);
	// Width, font and wrapping have to be in place before FitHint(), which measures the text with
	// them.
	hintLabel.setFixedWidth(st.size.width() - kHintSideSkip);
	hintLabel.setWordWrap(true);
	hintLabel.adjustSize();
	FitHint(hintLabel);
	hintLabel.hide();

	closeButton->resize(st.closeButton.width, st.closeButton.height);
}

Progress::~Progress() = default;

void Progress::resizeEvent(QResizeEvent *e) {
	Content::resizeEvent(e);
}

void Progress::prepare() {
	const auto &st = st::printProgress;
	fitHeight();

	closeButton->setClickHandler([] { hideDialog(); });
	// The flag is set before the queued paused state runs, so applyStatus() can tell this pause
	// from one the printer made. Cancel and Resume then appear disabled and stay so until a later
	// call enables them.
	pauseButton->setClickHandler([=] {
		pausedByUser = true;
		changeStatus(PrintStatusPaused, false);
		setCancelEnable(false);
		setResumeEnable(false);
		// With the dialog as the timer's context, the callback is dropped if the dialog is
		// destroyed within the delay.
		QTimer::singleShot(kCallbackDelayMs, this, [=] {
			if (pauseCallback) {
				pauseCallback();
			}
		});
	});
	resumeButton->setClickHandler([=] {
		// This has to be cleared before the queued printing state runs, or applyStatus() would
		// return early and the failure would stay on screen. Pause comes back disabled until
		// setPauseEnable(true).
		_failed = false;
		pausedByUser = false;
		changeStatus(PrintStatusPrinting, false);
		setPauseEnable(false);
		QTimer::singleShot(kCallbackDelayMs, this, [=] {
			if (resumeCallback) {
				resumeCallback();
			}
		});
	});
	// Both cancel buttons share this handler. It changes no widget, so what the dialog shows next
	// depends on the callback.
	const auto cancel = [=] {
		pausedByUser = false;
		if (cancelCallback) {
			cancelCallback();
		}
	};
	cancelPrintButton->setClickHandler(cancel);
	cutterCancelButton->setClickHandler(cancel);

	const auto &close = st::defaultTipBox.closeButton;
	closeButton->setFixedSize(close.width, close.height);
	pauseButton->setFixedHeight(st.wideButton.height);
	cancelPrintButton->setFixedHeight(st.cancelButton.height);
	resumeButton->setFixedHeight(st.resumeButton.height);
	cutterCancelButton->setFixedHeight(st.resumeButton.height);
	// A box layout gives hidden widgets no room, so with an expanding width one shown button fills
	// the row and two share it.
	for (const auto button : {
			pauseButton.data(),
			cancelPrintButton.data(),
			resumeButton.data(),
			cutterCancelButton.data() }) {
		button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
	}
	titleLabel.setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
	counterLabel.setSizePolicy(
		QSizePolicy::Preferred,
		QSizePolicy::Preferred);
	stateIcon.setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

	// The dialog starts in the printing form, with Pause as the only button in the bottom row.
	cancelPrintButton->hide();
	resumeButton->hide();
	cutterCancelButton->hide();

	const auto s = [](int value) { return style::ConvertScale(value); };
	const auto layout = new QVBoxLayout(this);
	layout->setContentsMargins(0, 0, 0, 0);

	const auto top = new QHBoxLayout();
	top->addStretch(1);
	top->addWidget(closeButton.data());
	top->setContentsMargins(s(16), s(16), s(16), s(4));
	layout->addLayout(top);

	const auto middle = new QVBoxLayout();
	middle->addWidget(&stateIcon, 0, Qt::AlignHCenter);
	middle->addWidget(&titleLabel, 0, Qt::AlignHCenter);
	middle->addWidget(&counterLabel, 0, Qt::AlignHCenter);
	middle->addWidget(&hintLabel, 0, Qt::AlignHCenter);
	middle->setSpacing(s(6));
	middle->setContentsMargins(0, 0, 0, 0);
	middle->setSizeConstraint(QLayout::SetMinimumSize);
	layout->addLayout(middle);

	layout->addStretch(0);

	const auto bottom = new QHBoxLayout();
	bottom->addWidget(pauseButton.data());
	bottom->addWidget(cancelPrintButton.data());
	bottom->addWidget(resumeButton.data());
	bottom->addWidget(cutterCancelButton.data());
	bottom->setContentsMargins(s(20), 0, s(20), s(20));
	bottom->setSpacing(s(16));
	bottom->setSizeConstraint(QLayout::SetFixedSize);
	layout->addLayout(bottom);
}

// The work runs from the event loop of the dialog's thread, even if the caller is already on that
// thread, so nothing has changed yet when this returns. Work still waiting when the dialog is
// destroyed is dropped.
void Progress::post(Fn<void()> work) {
	QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

void Progress::changeStatus(PrintStatus status, bool showHint) {
	post([=] { applyStatus(status, showHint); });
}

// The failure flag is checked when the work runs, not when it was posted: a status queued just
// before showFailure() is dropped too. Otherwise all four buttons are hidden first and the status
// shows the ones it needs.
void Progress::applyStatus(PrintStatus status, bool showHint) {
	if (_failed) {
		return;
	}
	qDebug()
		<< "Progress::changeStatus:  " << int(status)
		<< "  " << (singlePrintMode ? "true" : "false")
		<< "  " << (pausedByUser ? "true" : "false");
	cancelPrintButton->hide();
	resumeButton->hide();
	pauseButton->hide();
	// This is only the starting value: the single-print form below hides the hint while printing
	// and shows it when the printer itself pauses.
	hintLabel.setVisible(showHint);
	cutterCancelButton->hide();
	if (status == PrintStatusPrinting) {
		pauseButton->show();
		stateIcon.setPrintState(PrintStatusPrinting);
		pausedByUser = false;
		titleLabel.setText(tr::lng_print_state_printing(tr::now));
		if (singlePrintMode) {
			hintLabel.hide();
			cutterCancelButton->hide();
			// pauseHidden counts only in the single-print form; in a normal run Pause is shown
			// whatever its value.
			if (pauseHidden) {
				pauseButton->hide();
			}
		}
	} else if (status == PrintStatusPaused) {
		cancelPrintButton->show();
		resumeButton->show();
		pauseButton->hide();
		stateIcon.setPrintState(PrintStatusPaused);
		titleLabel.setText(tr::lng_print_state_pause(tr::now));
		// Here the printer waits for its cutter, so Resume would not help and just the cutter
		// form's Cancel is offered. If the user paused, pausedByUser is true and the normal Cancel
		// and Resume pair stays.
		if (singlePrintMode && !pausedByUser) {
			hintLabel.show();
			cutterCancelButton->show();
			cancelPrintButton->hide();
			resumeButton->hide();
		}
	}
	titleLabel.adjustSize();
	fitHeight();
}

// The extra comes from the minimum height that FitHint() stored, so the hint must be fitted and
// shown or hidden before this call. At a scale of 100%, a hint of 60 over the room of 42 adds 18,
// and one of 30 adds nothing.
void Progress::fitHeight() {
	if (!delegate()) {
		return;
	}
	const auto &st = st::printProgress;
	const auto room = style::ConvertScale(kHintRoomHeight);
	// isHidden() tells whether the hint itself was hidden; isVisible() would also be false while
	// the dialog is not on screen yet.
	const auto extra = hintLabel.isHidden()
		? 0
		: std::max(hintLabel.minimumHeight() - room, 0);
	frame().setSize(QSize(st.size.width(), st.size.height() + extra));
}

// The direct changes show at once, then the status queued below goes through applyStatus() and
// settles the buttons, the title and the height.
void Progress::setAbnormal() {
	if (_failed) {
		return;
	}
	cancelPrintButton->show();
	resumeButton->show();
	pauseButton->hide();

	const auto status = CurrentPrinterStatus();
	const auto errorCode = status.errorCode();
	const auto pauseState = status.pauseState();
	const auto info = PrinterErrorHandler().getErrorInfoByKey(errorCode);

	SetHintText(hintLabel, tr::lng_v81_config_msg4(tr::now));
	// Only 1 to 3 are values of PrintStatus, so any other pause state leaves the icon as it is.
	if (pauseState >= 1 && pauseState <= 3) {
		stateIcon.setPrintState(PrintStatus(pauseState));
	}
	qDebug()
		<< "Progress::setAbnormal:  errorCode:" << errorCode
		<< "  " << info.errorSubtitle << errorCode
		<< "  " << info.solution;
	// An error outweighs the pause state: with an error and a pause state of 2 the icon set to
	// printing above goes back to paused.
	if (errorCode != 0) {
		stateIcon.setPrintState(PrintStatusPaused);
		// The queued paused state that follows sets the title.
		titleLabel.setText(info.errorSubtitle);
		SetHintText(hintLabel, info.solution);
		changeStatus(PrintStatusPaused, true);
	} else if (pauseState != 1) {
		// Without an error the queued printing state takes away the Cancel and Resume buttons
		// shown above. At a pause state of 1 nothing is queued and they stay.
		stateIcon.setPrintState(PrintStatusPrinting);
		changeStatus(PrintStatusPrinting, false);
	}
}

void Progress::setProgress(int done, int total) {
	post([=] {
		if (_failed) {
			return;
		}
		// For 3 of 10 labels this reads "3/10". The check above keeps a late update from replacing
		// the count that showFailure() wrote.
		counterLabel.setText(QStringLiteral("%1/%2").arg(done).arg(total));
		counterLabel.adjustSize();
	});
}

void Progress::hideBtns() {
	post([=] {
		if (_failed) {
			return;
		}
		pauseButton->hide();
		cancelPrintButton->hide();
		resumeButton->hide();
		cutterCancelButton->hide();
	});
}

// Being queued like changeStatus(), a call made right after it takes effect after that status has
// been applied.
void Progress::setPauseEnable(bool enabled) {
	post([=] { pauseButton->setEnabled(enabled); });
}

void Progress::setResumeEnable(bool enabled) {
	post([=] { resumeButton->setEnabled(enabled); });
}

void Progress::setCancelEnable(bool enabled) {
	post([=] { cancelPrintButton->setEnabled(enabled); });
}

// This works on the widgets directly, so it must be called on the dialog's thread. The flag goes
// up first, which also stops updates that are already queued.
void Progress::showFailure(int code, int printed, int total, bool retry) {
	_failed = true;
	pausedByUser = false;
	const auto info = PrinterErrorHandler().getErrorInfoByKey(code);
	// The error's own text is used only if it has a place for the second number; otherwise 3
	// printed of 10 shows as "3/10".
	const auto count = info.errorSubtitle1.contains(QStringLiteral("%2"))
		? info.errorSubtitle1
		: QStringLiteral("%1/%2");
	qDebug()
		<< "Progress::showFailure:" << code << info.errorTitle
		<< printed << "/" << total;
	stateIcon.setPrintState(PrintStatusPaused);
	titleLabel.setText(info.errorTitle);
	titleLabel.adjustSize();
	counterLabel.setText(count.arg(printed).arg(total));
	counterLabel.adjustSize();
	SetHintText(hintLabel, info.solution);
	// The hint has to be shown before fitHeight(), which counts a hidden hint as needing no extra
	// height.
	hintLabel.show();
	fitHeight();
	pauseButton->hide();
	cutterCancelButton->hide();
	cancelPrintButton->setVisible(retry);
	resumeButton->setVisible(retry);
	// The pause button's handler may have left both disabled, and a retry needs them to respond.
	cancelPrintButton->setEnabled(true);
	resumeButton->setEnabled(true);
}

} // namespace Dialog
