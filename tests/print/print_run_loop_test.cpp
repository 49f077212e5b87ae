#include "Dialog/print_preview.h"
#include "Dialog/progress.h"
#include "Graphics/widgets/view.h"
#include "Printer/do_printing.h"
#include "Printer/printer_error_handler.h"
#include "Printer/usb_printer.h"
#include "print_dialog_fixture.h"
#include "support/scoped_waits.h"
#include "support/sim_printer.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/double_spin_box.h"

#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

using Dialog::PrintPreview;
using Kind = Core::GraphicsType;
using Tests::SimFault;

constexpr auto kRunMs = 30000;

class PrintRunLoopTest : public Tests::PrintDialogSuite {
protected:
	// A printer that printed one page of the plain label, and the bands
	// that page took: faults are placed by bands from there on.
	std::shared_ptr<Tests::SimPrinter> measuredPrinter() {
		const auto printer = connectPrinter(1, "PLN01");
		if (!printer) {
			return nullptr;
		}
		const auto dialog = showDialog(EditorWindowSuite::open(Document()));
		if (!dialog) {
			return nullptr;
		}
		dialog->printButton->clicked({}, Qt::LeftButton);
		if (!QTest::qWaitFor([&] { return !_dialog; }, kRunMs)
			|| printer->pages().size() != 1) {
			return nullptr;
		}
		_bands = printer->bandsReceived();
		return printer;
	}

	// The dialog over the plain label with `copies` copies of its page.
	PrintPreview *openCopies(int copies) {
		const auto dialog = showDialog(EditorWindowSuite::open(Document()));
		if (dialog) {
			dialog->copiesBox->setValue(copies);
		}
		return dialog;
	}

	static void fault(
			Tests::SimPrinter &printer,
			SimFault::Kind kind,
			int value,
			int afterBands,
			int count) {
		auto entry = SimFault();
		entry.kind = kind;
		entry.value = value;
		entry.afterBands = afterBands;
		entry.count = count;
		printer.addFault(entry);
	}

	[[nodiscard]] static bool logged(
			const Tests::SimPrinter &printer,
			const QString &line) {
		return QTest::qWaitFor([&] {
			return printer.logNow().contains(line);
		}, kRunMs);
	}

	// The dialog over the plain label printing `copies` copies, once the
	// printer has the first; null when the run ended before.
	PrintPreview *printing(const Tests::SimPrinter &printer, int copies) {
		const auto dialog = openCopies(copies);
		if (!dialog) {
			return nullptr;
		}
		dialog->printButton->clicked({}, Qt::LeftButton);
		const auto started = QTest::qWaitFor([&] {
			return printer.pagesNow() > 0 || !_dialog;
		}, kRunMs);
		return (started && _dialog) ? dialog : nullptr;
	}

	[[nodiscard]] bool closed() {
		return QTest::qWaitFor([&] { return !_dialog; }, kRunMs);
	}

	int _bands = 0;

};

TEST_F(PrintRunLoopTest, AnErrorHoldsTheRunAndTheCopyIsSentAgain) {
	auto waits = Tests::ScopedWaits(20);
	const auto printer = measuredPrinter();
	ASSERT_NE(printer, nullptr);
	// Error 5 from the first band of the second job, for a few replies.
	fault(*printer, SimFault::Kind::Error, 5, 2 * _bands, 6);
	const auto dialog = openCopies(4);
	ASSERT_NE(dialog, nullptr);
	dialog->printButton->clicked({}, Qt::LeftButton);
	ASSERT_TRUE(QTest::qWaitFor([&] {
		return dialog->printPaused || !_dialog;
	}, kRunMs));
	ASSERT_TRUE(closed());
	// One page of the first run, then the four copies, the failed one
	// sent again.
	const auto &pages = printer->pages();
	ASSERT_EQ(pages.size(), 5u);
	for (auto i = 1; i != 5; ++i) {
		EXPECT_EQ(pages[i].labelIndex, i);
		EXPECT_EQ(pages[i].labelTotal, 4);
	}
	EXPECT_TRUE(printer->violations().isEmpty())
		<< printer->violations().join('\n').toStdString();
}

TEST_F(PrintRunLoopTest, APauseAtThePrinterHoldsUntilItPrintsAgain) {
	auto waits = Tests::ScopedWaits(20);
	const auto printer = measuredPrinter();
	ASSERT_NE(printer, nullptr);
	// Paused for a while from the third job on, then printing again.
	fault(*printer, SimFault::Kind::Pause, 1, 3 * _bands, 20);
	fault(*printer, SimFault::Kind::Pause, 2, 3 * _bands, -1);
	const auto dialog = openCopies(4);
	ASSERT_NE(dialog, nullptr);
	dialog->printButton->clicked({}, Qt::LeftButton);
	ASSERT_TRUE(QTest::qWaitFor([&] {
		return (dialog->printPaused && dialog->progressDialog
			&& dialog->progressDialog->stateIcon.printState()
				== PrintStatusPaused) || !_dialog;
	}, kRunMs));
	ASSERT_TRUE(_dialog);
	EXPECT_LT(printer->pagesNow(), 5);
	ASSERT_TRUE(closed());
	EXPECT_EQ(printer->pages().size(), 5u);
}

TEST_F(PrintRunLoopTest, PauseResumeAndCancelReachThePrinter) {
	auto waits = Tests::ScopedWaits(20);
	const auto printer = connectPrinter(1, "PLN01");
	ASSERT_NE(printer, nullptr);
	const auto dialog = openCopies(50);
	ASSERT_NE(dialog, nullptr);
	dialog->printButton->clicked({}, Qt::LeftButton);
	ASSERT_TRUE(QTest::qWaitFor([&] {
		return printer->pagesNow() > 0;
	}, kRunMs));
	const auto progress = dialog->progressDialog;
	ASSERT_NE(progress, nullptr);

	progress->pauseCallback();
	EXPECT_TRUE(dialog->printPaused);
	ASSERT_TRUE(logged(*printer, "control 1"));
	// Held: the job out is reported, no further job is asked for.
	const auto held = printer->pagesNow();
	QTest::qWait(200);
	EXPECT_LE(printer->pagesNow(), held + 1);

	progress->resumeCallback();
	EXPECT_FALSE(dialog->printPaused);
	ASSERT_TRUE(logged(*printer, "control 2"));

	// A second Print while the run is on starts nothing.
	dialog->printButton->clicked({}, Qt::LeftButton);
	EXPECT_EQ(dialog->printRunStarts, 1);

	progress->cancelCallback();
	ASSERT_TRUE(logged(*printer, "control 3"));
	ASSERT_TRUE(closed());
	EXPECT_EQ(progress, nullptr);
	const auto after = printer->pagesNow();
	QTest::qWait(200);
	EXPECT_EQ(printer->pagesNow(), after);
	EXPECT_LT(after, 50);
}

TEST_F(PrintRunLoopTest, ARefusedJobHoldsTheRunAndCancelEndsIt) {
	auto waits = Tests::ScopedWaits(20);
	// No printer: the session refuses the job with status 6.
	const auto dialog = openCopies(2);
	ASSERT_NE(dialog, nullptr);
	dialog->printButton->clicked({}, Qt::LeftButton);
	ASSERT_TRUE(QTest::qWaitFor([&] {
		return dialog->printPaused && dialog->copyCounter == 0;
	}, kRunMs));
	const auto progress = dialog->progressDialog;
	ASSERT_NE(progress, nullptr);
	EXPECT_TRUE(dialog->nextPagePending);
	progress->cancelCallback();
	ASSERT_TRUE(closed());
	EXPECT_EQ(progress, nullptr);
	EXPECT_EQ(topLayer(), nullptr);
}

TEST_F(PrintRunLoopTest, AJobThePrinterDidNotTakeIsShownAndResumeSendsItAgain) {
	auto waits = Tests::ScopedWaits(20);
	const auto printer = measuredPrinter();
	ASSERT_NE(printer, nullptr);
	// Busy from the third copy on, past the job's limit; the printer
	// stays.
	fault(*printer, SimFault::Kind::Busy, 0, 3 * _bands, -1);
	const auto dialog = openCopies(4);
	ASSERT_NE(dialog, nullptr);
	dialog->printButton->clicked({}, Qt::LeftButton);
	ASSERT_TRUE(QTest::qWaitFor([&] {
		return !_dialog
			|| (dialog->progressDialog
				&& dialog->progressDialog->failureShown());
	}, kRunMs));
	ASSERT_TRUE(_dialog);
	const auto progress = dialog->progressDialog.data();
	EXPECT_EQ(
		progress->titleLabel.text(),
		PrinterErrorHandler().getErrorInfoByKey(
			kPrintFailureNotTaken).errorTitle);
	EXPECT_EQ(progress->counterLabel.text(), "2 of 4 labels printed.");
	// Held: nothing more goes out until the user resumes.
	printer->clearFaults();
	QTest::qWait(200);
	EXPECT_EQ(printer->pagesNow(), 3);
	EXPECT_TRUE(progress->failureShown());
	ASSERT_TRUE(progress->resumeButton->isVisible());
	progress->resumeButton->clicked({}, Qt::LeftButton);
	ASSERT_TRUE(closed());
	// The first run's page, then the four copies, the third sent again.
	const auto &pages = printer->pages();
	ASSERT_EQ(pages.size(), 5u);
	for (auto i = 1; i != 5; ++i) {
		EXPECT_EQ(pages[i].labelIndex, i);
	}
	EXPECT_TRUE(printer->violations().isEmpty())
		<< printer->violations().join('\n').toStdString();
}

TEST_F(PrintRunLoopTest, UnknownStateValuesAreIgnored) {
	auto waits = Tests::ScopedWaits(20);
	const auto printer = connectPrinter(1, "PLN01");
	ASSERT_NE(printer, nullptr);
	const auto dialog = printing(*printer, 4);
	ASSERT_NE(dialog, nullptr);
	// Connection states and job statuses the session never sends: the
	// dialogs stay, and no copy is held or sent again for them.
	const auto worker = Session->worker();
	for (const auto state : { 2, 7, -1 }) {
		worker->notifyConnectionState(state);
	}
	for (const auto status : { 5, 42, -7 }) {
		worker->notifyPrintProgress(1, 1, status);
	}
	settle();
	ASSERT_TRUE(_dialog);
	EXPECT_NE(dialog->progressDialog, nullptr);
	EXPECT_FALSE(dialog->printPaused);
	EXPECT_TRUE(dialog->printButton->isEnabled());
	ASSERT_TRUE(closed()) << printer->log().join('\n').toStdString();
	const auto &pages = printer->pages();
	ASSERT_EQ(pages.size(), 4u);
	for (auto i = 0; i != 4; ++i) {
		EXPECT_EQ(pages[i].labelIndex, i + 1);
	}
	EXPECT_TRUE(printer->violations().isEmpty())
		<< printer->violations().join('\n').toStdString();
}

TEST_F(PrintRunLoopTest, AReportBurstAsksForOnePagePerReportAndNoMore) {
	auto waits = Tests::ScopedWaits(20);
	const auto printer = connectPrinter(1, "PLN01");
	ASSERT_NE(printer, nullptr);
	const auto dialog = printing(*printer, 3);
	ASSERT_NE(dialog, nullptr);
	// Five reports at once, before any of their requests ran: the two
	// copies left are asked for, nothing beyond them.
	const auto worker = Session->worker();
	for (auto i = 0; i != 5; ++i) {
		worker->notifyPrintProgress(1, 1, 0);
	}
	auto counters = QStringList();
	ASSERT_TRUE(QTest::qWaitFor([&] {
		if (const auto progress = _dialog ? _dialog->progressDialog : nullptr) {
			const auto text = progress->counterLabel.text();
			if (!text.isEmpty()
				&& (counters.isEmpty() || counters.back() != text)) {
				counters.push_back(text);
			}
		}
		return !_dialog;
	}, kRunMs));
	// Jobs still queued at the session when the dialogs closed go out.
	QTest::qWait(500);
	const auto &pages = printer->pages();
	ASSERT_EQ(pages.size(), 3u);
	for (auto i = 0; i != 3; ++i) {
		EXPECT_EQ(pages[i].labelIndex, i + 1);
		EXPECT_EQ(pages[i].labelTotal, 3);
	}
	EXPECT_EQ(counters.back(), "3/3") << counters.join(' ').toStdString();
	EXPECT_FALSE(counters.contains("4/3"));
}

} // namespace
