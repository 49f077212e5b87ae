/*
 * Drives the offset spinner, the line edits and the print progress dialog with simulated clicks,
 * keys and direct calls, then compares their values, texts, visibility and rendered shots. One
 * fixture offers a bare window as the parent for controls that the tests build themselves. The
 * other hands the dialog to the application's window controller and records its pause, resume and
 * cancel callbacks in one list. Dialog calls such as changeStatus and setProgress are queued, so a
 * test has to let events run before it reads their result. Focus checks need an exposed, active
 * window, which the first fixture's setup asks for.
 */
#include "Dialog/copy_line_edit.h"
#include "Dialog/offset_spin_widget.h"
#include "Dialog/progress.h"
#include "Printer/printer_error_handler.h"
#include "print_suite.h"
#include "progress_hint_check.h"
#include "support/find_child.h"
#include "support/scale_guard.h"
#include "support/test_artifacts.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/line_edit.h"
#include "application/application.h"
#include "window/window_controller.h"
#include "styles/palette.h"
#include "styles/style_Dialog.h"

#include <QtGui/QMovie>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Dialog::OffsetSpinWidget;
using Dialog::Progress;
using Tests::PrintSuite;

// Upper bound in milliseconds for the qWaitFor polls. They return as soon as their condition
// holds, so the full time is spent only when a check is about to fail.
constexpr auto kWaitMs = 5000;

// The paths go in without extension or size suffix; the widget's style sheet ends up with names
// such as ":/Print/left_arrow-2x.png". The returned pointer owns the widget although it has a
// parent too: destroyed first, it takes itself off the parent's child list, so the window does not
// delete it again.
[[nodiscard]] std::unique_ptr<OffsetSpinWidget> NewSpin(QWidget *parent) {
	return std::make_unique<OffsetSpinWidget>(
		":/Print/left_arrow",
		":/Print/left_arrow_hover",
		":/Print/right_arrow",
		":/Print/right_arrow_hover",
		parent);
}

// A shown top-level window with the application's styles.
class PrintControls : public PrintSuite {
protected:
	void SetUp() override {
		PrintSuite::SetUp();
		_window.resize(400, 300);
		_window.show();
		// A failed ASSERT only leaves this function, but gtest then skips the test body, so no
		// test runs against a window that never appeared.
		ASSERT_TRUE(QTest::qWaitForWindowExposed(&_window));
		_window.activateWindow();
	}

	// Being a fixture member, the window outlives the controls held by a test's local variables,
	// which is the order of destruction they need.
	QWidget _window;

};

TEST_F(PrintControls, OffsetClampsStepsAndDisablesAtTheEnds) {
	const auto spin = NewSpin(&_window);
	spin->show();
	auto changes = QSignalSpy(spin.get(), &OffsetSpinWidget::valueChanged);
	EXPECT_EQ(spin->edit->text(), "0");
	EXPECT_TRUE(spin->leftButton->isEnabled());
	EXPECT_TRUE(spin->rightButton->isEnabled());

	// Nineteen clicks stop one step short of the end: at -19 the left button must still work, and
	// the next click reaches -20 and disables it.
	for (auto i = 0; i != 19; ++i) {
		QTest::mouseClick(spin->leftButton, Qt::LeftButton);
	}
	EXPECT_EQ(spin->value, -19);
	EXPECT_TRUE(spin->leftButton->isEnabled());
	QTest::mouseClick(spin->leftButton, Qt::LeftButton);
	EXPECT_EQ(spin->value, -20);
	EXPECT_EQ(spin->edit->text(), "-20");
	EXPECT_FALSE(spin->leftButton->isEnabled());
	// One signal for each step: 19 clicks in the loop and the one after it.
	EXPECT_EQ(changes.count(), 20);
	Tests::CheckWidgetShot(*spin, "offset_spin_minus20", spin->size());

	// Jumps from one end past the other: 25 is clamped to 20, which turns the right button off and
	// the left one, off at -20, on again.
	spin->setValue(25);
	EXPECT_EQ(spin->value, 20);
	EXPECT_FALSE(spin->rightButton->isEnabled());
	EXPECT_TRUE(spin->leftButton->isEnabled());
	Tests::CheckWidgetShot(*spin, "offset_spin_20", spin->size());
	spin->setValue(-25);
	EXPECT_EQ(spin->value, -20);

	// The same value sends nothing but corrects the shown text.
	changes.clear();
	// Writing to the inner edit leaves the widget's value alone, so the field shows -3 while the
	// value is still -20 and the call below passes an equal value.
	spin->edit->setText("-3");
	spin->setValue(-20);
	EXPECT_EQ(changes.count(), 0);
	EXPECT_EQ(spin->edit->text(), "-20");

	spin->setValue(0);
	Tests::CheckWidgetShot(*spin, "offset_spin_0", spin->size());
}

TEST_F(PrintControls, OffsetTakesTypedNumbersAndRestoresIncompleteOnes) {
	const auto spin = NewSpin(&_window);
	spin->show();
	auto changes = QSignalSpy(spin.get(), &OffsetSpinWidget::valueChanged);
	spin->edit->setFocus();
	// The selection makes the typed 7 replace the initial 0 rather than join it.
	spin->edit->selectAll();
	QTest::keyClicks(spin->edit, "7");
	QTest::keyClick(spin->edit, Qt::Key_Return);
	EXPECT_EQ(spin->value, 7);
	// The number of signals is left open, but the first must already carry the committed 7.
	ASSERT_GE(changes.count(), 1);
	EXPECT_EQ(changes.first().at(0).toInt(), 7);

	// The validator keeps out what can form no number in the range.
	spin->edit->selectAll();
	QTest::keyClicks(spin->edit, "99999999999abc");
	EXPECT_LE(spin->edit->text().size(), 2);

	// setText bypasses the validator, so these texts reach commitEdit though some could not be
	// typed. The value to restore is still the 7 committed above, because the digits typed since
	// then were not committed.
	for (const auto text : { "", "-", "+", "  " }) {
		SCOPED_TRACE(text);
		spin->edit->setText(text);
		spin->commitEdit();
		EXPECT_EQ(spin->value, 7);
		EXPECT_EQ(spin->edit->text(), "7");
	}
	spin->edit->setText("-5");
	spin->commitEdit();
	EXPECT_EQ(spin->value, -5);
}

TEST_F(PrintControls, OffsetEnabledStateReachesItsParts) {
	const auto spin = NewSpin(&_window);
	// At 20 the right button is off because of the range. Enabling the widget again must therefore
	// not simply switch on all parts: the left button and the edit come back, the right button
	// stays off.
	spin->setValue(20);
	spin->setEnabled(false);
	EXPECT_FALSE(spin->leftButton->isEnabled());
	EXPECT_FALSE(spin->rightButton->isEnabled());
	EXPECT_FALSE(spin->edit->isEnabled());
	spin->setEnabled(true);
	EXPECT_TRUE(spin->leftButton->isEnabled());
	EXPECT_FALSE(spin->rightButton->isEnabled());
	EXPECT_TRUE(spin->edit->isEnabled());
}

TEST_F(PrintControls, OffsetPicturesFollowTheScaleAndColoursTheStyle) {
	struct Case {
		int scale = 0;
		int ratio = 0;
		// Holds the whole resource path with its extension; the loop binds it as picture.
		QString suffix;
	};
	// The rows fit scale / 100 * ratio: 1 * 1 takes the plain picture, 1 * 2 the 2x one and 1.5 *
	// 2 the 3x one.
	const Case cases[] = {
		{ 100, 1, ":/Print/left_arrow.png" },
		{ 100, 2, ":/Print/left_arrow-2x.png" },
		{ 150, 2, ":/Print/left_arrow-3x.png" },
	};
	for (const auto &[scale, ratio, picture] : cases) {
		SCOPED_TRACE(picture.toStdString());
		// Has to come before the spinner, whose sheet already names its picture once it is
		// constructed. Declared first, the guard is also destroyed after the spinner in each
		// round.
		const auto guard = Tests::ScaleGuard(scale, ratio);
		const auto spin = NewSpin(&_window);
		const auto sheet = spin->styleSheet();
		EXPECT_TRUE(sheet.contains("image: url(" + picture + ")"));
		EXPECT_TRUE(sheet.contains("#eaebef"));
		EXPECT_TRUE(sheet.contains("#1faba5"));
		EXPECT_TRUE(sheet.contains("#1f2124"));
		// The sheet only names a path, and a wrong one would go unnoticed there; loading the
		// picture shows that the resource exists.
		EXPECT_FALSE(QImage(picture).isNull());
	}
}

TEST_F(PrintControls, OffsetPanelPlacesTwoControlsUnderTheirTitles) {
	auto view = Dialog::OffsetSpinView(&_window);
	EXPECT_TRUE(view.isHidden());
	view.show();
	EXPECT_EQ(view.horizontalTitle.text(), "Horizontal Offset");
	EXPECT_EQ(view.verticalTitle.text(), "Vertical Offset");
	EXPECT_EQ(view.verticalSpin->pos(), QPoint(120, 24));
	EXPECT_EQ(view.horizontalSpin->pos(), QPoint(0, 24));
	EXPECT_TRUE(view.verticalSpin->styleSheet().contains(":/Print/up_arrow"));
	view.horizontalSpin->setValue(-3);
	view.verticalSpin->setValue(4);
	Tests::CheckWidgetShot(view, "offset_panel", QSize(230, 64));
}

TEST_F(PrintControls, LineEditMovesTheFocusOnAndReportsIt) {
	// The fields go before the list their callbacks fill: a focus change
	// while the window closes would otherwise reach a list that is gone.
	auto events = std::vector<QString>();
	const auto firstField = std::make_unique<Ui::LineEdit>(&_window);
	const auto secondField = std::make_unique<Ui::LineEdit>(&_window);
	const auto first = firstField.get();
	const auto second = secondField.get();
	first->show();
	second->show();
	first->focusOutCallback = [&] {
		// Records whether the focus has already moved on when the callback runs, which code
		// deciding by the new focus widget depends on.
		events.push_back(QApplication::focusWidget() == second
			? "out, second has it"
			: "out");
	};
	second->focusInCallback = [&] { events.push_back("second in"); };
	first->setFocus();
	ASSERT_TRUE(QTest::qWaitFor([&] { return first->hasFocus(); }, kWaitMs));
	QTest::keyClick(first, Qt::Key_Return);
	EXPECT_TRUE(second->hasFocus());
	// Sorting makes this comparison about which callbacks ran, once each, and not about their
	// order.
	std::sort(events.begin(), events.end());
	EXPECT_EQ(events, (std::vector<QString>{
		"out, second has it",
		"second in" }));

	// Nothing runs while the application quits.
	events.clear();
	second->focusOutCallback = [&] { events.push_back("second out"); };
	// The check is set through a free function and not on a field, so it must be taken back before
	// the last step, which expects callbacks again. While it returns true the focus still moves;
	// only the callbacks are left out.
	Ui::SetQuittingCheck([] { return true; });
	first->setFocus();
	EXPECT_TRUE(first->hasFocus());
	Ui::SetQuittingCheck(nullptr);
	EXPECT_TRUE(events.empty());
	// The first field got the focus during the simulated quitting, so it reports losing it here.
	// This time the list is not sorted: "out" has to come before "in".
	second->setFocus();
	EXPECT_EQ(events, (std::vector<QString>{
		"out, second has it",
		"second in" }));
}

TEST_F(PrintControls, PageFieldDropsTheFocusAndCorrectsAfterItsCallback) {
	auto seen = std::vector<QString>();
	const auto fieldOwner = std::make_unique<Dialog::CopyLineEdit>(&_window);
	const auto field = fieldOwner.get();
	// Owned by the window as its child. It gives the focus somewhere to go, so the check after
	// Return shows that the field drops the focus instead of passing it on.
	auto other = new QLineEdit(&_window);
	field->show();
	other->show();
	field->focusOutCallback = [&] { seen.push_back(field->text()); };

	field->setFocus();
	ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }, kWaitMs));
	// An empty field turns into 1, a negative number into 0, and a number above maximumValue into
	// that maximum, as 20 into 12 below. The callback runs before this and sees the raw text, here
	// "", so whatever reads the field there must cope with it.
	field->setText("");
	QTest::keyClick(field, Qt::Key_Return);
	EXPECT_FALSE(field->hasFocus());
	EXPECT_FALSE(other->hasFocus());
	EXPECT_EQ(seen, std::vector<QString>{ "" });
	EXPECT_EQ(field->text(), "1");

	field->setFocus();
	// Set after the field has the focus, since losing the focus is what triggers the correction.
	field->setText("-3");
	other->setFocus();
	EXPECT_EQ(field->text(), "0");

	field->maximumValue = 12;
	field->setFocus();
	field->setText("20");
	other->setFocus();
	EXPECT_EQ(field->text(), "12");
}

// The progress dialog, shown as the print dialog shows it.
class ProgressDialog : public PrintSuite {
protected:
	void SetUp() override {
		PrintSuite::SetUp();
		_main->window()->show();
		ASSERT_TRUE(QTest::qWaitForWindowExposed(_main->window()));
	}

	// Builds the dialog and gives it to the window controller. The result is a plain pointer that
	// owns nothing. The callbacks append to the fixture's list, so a test can check both which
	// ones ran and in what order.
	Progress *show() {
		auto dialog = object_ptr<Progress>(
			[=] { _calls.push_back("pause"); },
			[=] { _calls.push_back("resume"); },
			[=] { _calls.push_back("cancel"); });
		// Taken before the move, as the local holder gives the dialog up below.
		const auto result = dialog.data();
		Core::App().windowController()->showDialog(
			std::move(dialog),
			Dialog::LayerOption::Push);
		QCoreApplication::processEvents();
		return result;
	}
	// Lets the queued state changes run.
	static void settle() {
		QCoreApplication::processEvents();
		// The second round picks up events that handlers in the first one may have posted.
		QCoreApplication::processEvents();
	}

	// The tests fill this by position, so { false, true, true, false, false } means cancel and
	// resume. All fields are bool, so changing their order would compile and silently alter every
	// expectation.
	struct Shown {
		bool pause = false;
		bool cancel = false;
		bool resume = false;
		bool cutterCancel = false;
		bool hint = false;
		friend inline bool operator==(const Shown &a, const Shown &b) {
			return (a.pause == b.pause)
				&& (a.cancel == b.cancel)
				&& (a.resume == b.resume)
				&& (a.cutterCancel == b.cutterCancel)
				&& (a.hint == b.hint);
		}
	};
	// isVisibleTo asks whether a part would be seen if the dialog were shown, so the answer does
	// not depend on the state of the windows around it.
	[[nodiscard]] static Shown shown(Progress *dialog) {
		return {
			dialog->pauseButton->isVisibleTo(dialog),
			dialog->cancelPrintButton->isVisibleTo(dialog),
			dialog->resumeButton->isVisibleTo(dialog),
			dialog->cutterCancelButton->isVisibleTo(dialog),
			dialog->hintLabel.isVisibleTo(dialog),
		};
	}

	std::vector<QString> _calls;

};

TEST_F(ProgressDialog, ShowsTheButtonsOfEachState) {
	const auto dialog = show();
	const auto size = st::printProgress.size;
	// Settles first, so callers can check straight after a queued call. The fields are compared
	// one by one to let a failure name the button, and the state's name also goes into the name of
	// the shot.
	const auto check = [&](const Shown &expected, const char *name) {
		SCOPED_TRACE(name);
		settle();
		const auto now = shown(dialog);
		EXPECT_EQ(now.pause, expected.pause);
		EXPECT_EQ(now.cancel, expected.cancel);
		EXPECT_EQ(now.resume, expected.resume);
		EXPECT_EQ(now.cutterCancel, expected.cutterCancel);
		EXPECT_EQ(now.hint, expected.hint);
		Tests::CheckWidgetShot(*dialog, QString("progress_") + name, size);
	};
	EXPECT_EQ(dialog->titleLabel.text(), "Printing");
	EXPECT_EQ(dialog->counterLabel.text(), "1/1");
	check({ true, false, false, false, false }, "start");

	dialog->changeStatus(PrintStatusPaused, false);
	check({ false, true, true, false, false }, "paused");
	EXPECT_EQ(dialog->titleLabel.text(), "Print Paused");
	EXPECT_EQ(dialog->stateIcon.printState(), PrintStatusPaused);
	EXPECT_TRUE(dialog->stateIcon.movieLabel()->isHidden());

	dialog->changeStatus(PrintStatusPrinting, false);
	check({ true, false, false, false, false }, "printing");
	EXPECT_EQ(dialog->titleLabel.text(), "Printing");
	EXPECT_FALSE(dialog->stateIcon.movieLabel()->isHidden());

	// The single-print form: the printer waits for its cutter.
	dialog->singlePrintMode = true;
	// Printing brings the pause button back by itself, as the step above checked. With these
	// settings it must stay hidden, and the paused state offers the cutter's cancel button and a
	// hint instead of cancel and resume.
	dialog->pauseHidden = true;
	dialog->pauseButton->hide();
	dialog->changeStatus(PrintStatusPrinting, false);
	check({ false, false, false, false, false }, "single_printing");
	dialog->changeStatus(PrintStatusPaused, false);
	check({ false, false, false, true, true }, "waiting_for_cutter");
	EXPECT_EQ(
		dialog->hintLabel.text(),
		"Press printer cutter to continue printing");

	dialog->setProgress(3, 10);
	dialog->hideBtns();
	check({ false, false, false, false, true }, "last_label");
	EXPECT_EQ(dialog->counterLabel.text(), "3/10");

	// A later state change shows its buttons again.
	dialog->singlePrintMode = false;
	// pauseHidden is still set, which does not matter here, as the paused state shows no pause
	// button anyway.
	dialog->changeStatus(PrintStatusPaused, false);
	check({ false, true, true, false, false }, "paused_after_hide");
}

TEST_F(ProgressDialog, PauseAndResumeShowAtOnceAndCallBackLater) {
	auto waits = Tests::ScopedWaits(1);
	const auto dialog = show();
	dialog->pauseButton->clicked({}, Qt::LeftButton);
	// Not called back from within the click; checked before the events
	// run, as their 10 ms may pass while other start-up work is handled.
	EXPECT_TRUE(_calls.empty());
	settle();
	EXPECT_EQ(dialog->titleLabel.text(), "Print Paused");
	EXPECT_TRUE(dialog->cancelPrintButton->isVisibleTo(dialog));
	// After a click on pause, both buttons are visible but disabled. The test enables them itself
	// further down, before it clicks resume.
	EXPECT_FALSE(dialog->cancelPrintButton->isEnabled());
	EXPECT_FALSE(dialog->resumeButton->isEnabled());
	ASSERT_TRUE(QTest::qWaitFor([&] { return !_calls.empty(); }, kWaitMs));
	EXPECT_EQ(_calls, std::vector<QString>{ "pause" });
	EXPECT_TRUE(dialog->pausedByUser);

	dialog->setResumeEnable(true);
	dialog->setCancelEnable(true);
	settle();
	dialog->resumeButton->clicked({}, Qt::LeftButton);
	settle();
	EXPECT_EQ(dialog->titleLabel.text(), "Printing");
	EXPECT_FALSE(dialog->pauseButton->isEnabled());
	// "pause" is still in the list, so the wait is for a second entry and not for a non-empty
	// list.
	ASSERT_TRUE(QTest::qWaitFor([&] { return _calls.size() == 2; }, kWaitMs));
	EXPECT_EQ(_calls.back(), "resume");

	// Cancel calls back at once.
	dialog->changeStatus(PrintStatusPaused, false);
	settle();
	dialog->cancelPrintButton->clicked({}, Qt::LeftButton);
	// Read with no events run since the click, so a cancel that was merely queued would fail here.
	EXPECT_EQ(_calls.back(), "cancel");
}

TEST_F(ProgressDialog, QueuedCallsKeepTheirOrder) {
	const auto dialog = show();
	// The calls come in pairs whose last one must win: "2/4", printing, and an enabled pause
	// button. Run in another order, they could leave "1/4", the paused title or a disabled button.
	dialog->setProgress(1, 4);
	dialog->setProgress(2, 4);
	dialog->changeStatus(PrintStatusPaused, false);
	dialog->changeStatus(PrintStatusPrinting, false);
	dialog->setPauseEnable(false);
	dialog->setPauseEnable(true);
	// Nothing has run yet.
	EXPECT_EQ(dialog->counterLabel.text(), "1/1");
	settle();
	EXPECT_EQ(dialog->counterLabel.text(), "2/4");
	EXPECT_EQ(dialog->titleLabel.text(), "Printing");
	EXPECT_TRUE(dialog->pauseButton->isEnabled());
}

TEST_F(ProgressDialog, PrinterErrorShowsItsSolutionAndThePausedIcon) {
	auto waits = Tests::ScopedWaits(20);
	const auto printer = connectPrinter(1, "PLH01-E");
	ASSERT_NE(printer, nullptr);
	auto fault = Tests::SimFault();
	fault.kind = Tests::SimFault::Kind::Error;
	fault.value = 5;
	fault.count = -1;
	printer->addFault(fault);
	// setAbnormal takes no argument and goes by the printer's current error, so code 5 has to have
	// arrived before it is called.
	ASSERT_TRUE(waitErrorCode(5));

	const auto dialog = show();
	dialog->setAbnormal();
	settle();
	const auto solution = PrinterErrorHandler().getErrorInfoByKey(5).solution;
	EXPECT_FALSE(solution.isEmpty());
	EXPECT_EQ(dialog->hintLabel.text(), solution);
	EXPECT_TRUE(dialog->hintLabel.isVisibleTo(dialog));
	EXPECT_TRUE(dialog->cancelPrintButton->isVisibleTo(dialog));
	EXPECT_TRUE(dialog->resumeButton->isVisibleTo(dialog));
	EXPECT_EQ(dialog->stateIcon.printState(), PrintStatusPaused);
	EXPECT_FALSE(dialog->stateIcon.movie()->state() == QMovie::Running);
	Tests::CheckWidgetShot(
		*dialog,
		"progress_error5",
		st::printProgress.size,
		{ {
			dialog->titleLabel.text(),
			"Print Paused",
			st::printProgress.stateLabel.textFg->color,
			dialog->titleLabel.geometry() } });

	// With the error cleared the printing state comes back.
	printer->clearFaults();
	ASSERT_TRUE(waitErrorCode(0));
	// The same call works in both directions: with code 5 it showed the error, with code 0 it
	// returns to printing.
	dialog->setAbnormal();
	settle();
	EXPECT_EQ(dialog->stateIcon.printState(), PrintStatusPrinting);
	EXPECT_TRUE(dialog->pauseButton->isVisibleTo(dialog));
}

TEST_F(ProgressDialog, AFailureHoldsItsTextsUntilResume) {
	auto waits = Tests::ScopedWaits(1);
	const auto texts = PrinterErrorHandler();
	const auto dialog = show();
	// Posted before the failure: they change nothing after it.
	dialog->setProgress(2, 5);
	dialog->changeStatus(PrintStatusPrinting, false);
	// The queue keeps its order, so "2/5" is applied first and then replaced by "1 of 5 labels
	// printed." The four calls after this one run while the failure is shown and must leave no
	// trace: no "3/5", and cancel and resume stay despite hideBtns.
	dialog->showFailure(kPrintFailureSilent, 1, 5, true);
	dialog->changeStatus(PrintStatusPaused, false);
	dialog->setAbnormal();
	dialog->setProgress(3, 5);
	dialog->hideBtns();
	settle();
	const auto silent = texts.getErrorInfoByKey(kPrintFailureSilent);
	EXPECT_TRUE(dialog->failureShown());
	EXPECT_EQ(shown(dialog), (Shown{ false, true, true, false, true }));
	EXPECT_EQ(dialog->titleLabel.text(), silent.errorTitle);
	EXPECT_EQ(dialog->counterLabel.text(), "1 of 5 labels printed.");
	EXPECT_EQ(dialog->hintLabel.text(), silent.solution);
	EXPECT_EQ(dialog->stateIcon.printState(), PrintStatusPaused);
	Tests::CheckWidgetShot(
		*dialog,
		"progress_failure_retry",
		st::printProgress.size,
		{ {
			dialog->hintLabel.text(),
			silent.solution,
			QColor(0xD4, 0x30, 0x30),
			dialog->hintLabel.geometry() } });

	// Resume goes back to printing and calls the run's resume.
	dialog->resumeButton->clicked({}, Qt::LeftButton);
	// Leaving the failure takes effect with the queued events, while the resume callback may come
	// later and is waited for separately.
	settle();
	EXPECT_FALSE(dialog->failureShown());
	EXPECT_EQ(dialog->titleLabel.text(), "Printing");
	EXPECT_EQ(shown(dialog), (Shown{ true, false, false, false, false }));
	ASSERT_TRUE(QTest::qWaitFor([&] { return !_calls.empty(); }, kWaitMs));
	EXPECT_EQ(_calls, std::vector<QString>{ "resume" });

	// Without the printer there is nothing to resume or cancel.
	dialog->showFailure(kPrintFailureDisconnected, 0, 5, false);
	settle();
	EXPECT_EQ(shown(dialog), (Shown{ false, false, false, false, true }));
	EXPECT_EQ(
		dialog->titleLabel.text(),
		texts.getErrorInfoByKey(kPrintFailureDisconnected).errorTitle);
	EXPECT_EQ(dialog->counterLabel.text(), "0 of 5 labels printed.");
	Tests::CheckWidgetShot(
		*dialog,
		"progress_failure_gone",
		st::printProgress.size);
}

// Every solution the hint can show gets the lines it needs in every
// language, the dialog growing for it: the column lays the hint out at its
// own width, not at the column's, where "Load a new label roll and close
// the cover." fits on one line and lost its second; and a hint of more
// than two lines had no room in the dialog's fixed height.
TEST_F(ProgressDialog, TheHintShowsEverySolutionWhole) {
	// settle is static, so it can be passed as a plain function for the check to run queued
	// changes itself.
	Tests::CheckEveryHintWhole(show(), settle);
}

TEST_F(ProgressDialog, UnknownErrorCodeGetsTheFallbackTexts) {
	EXPECT_EQ(
		PrinterErrorHandler().getErrorInfoByKey(63).errorTitle,
		"Unknown Error");
	// No printer: the error and pause state read as 0, printing shows.
	const auto dialog = show();
	// The dialog starts out as printing, so it is paused first; otherwise the checks below would
	// pass even if setAbnormal did nothing. The settle in between makes sure the pause was really
	// applied.
	dialog->changeStatus(PrintStatusPaused, false);
	settle();
	dialog->setAbnormal();
	settle();
	EXPECT_EQ(dialog->titleLabel.text(), "Printing");
	EXPECT_TRUE(dialog->pauseButton->isVisibleTo(dialog));
}

} // namespace
