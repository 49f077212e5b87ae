/*
 * Drives the print dialog over simulated printers and checks what it shows, when it refuses to
 * print and what a press of Print leaves behind. Most tests walk a table of cases: connect a
 * printer, open the dialog, read its public widgets and flags, then cancel so that the next case
 * gets a fresh dialog. Printer state reaches the program through a worker, so tests that depend on
 * a status or a label id poll for it before opening. Settings and the opened tabs outlive a single
 * dialog, and some tests rely on that to compare several openings.
 */
#include "Dialog/offset_spin_widget.h"
#include "Dialog/print_preview.h"
#include "Dialog/tip_box.h"
#include "Database/global.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/research_view.h"
#include "Graphics/widgets/view.h"
#include "Printer/printer_error_handler.h"
#include "Printer/printer_models.h"
#include "core/core_settings.h"
#include "print_dialog_fixture.h"
#include "support/test_artifacts.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/checkbox.h"
#include "ui/widgets/combo_box.h"
#include "ui/widgets/double_spin_box.h"
#include "ui/widgets/label.h"
#include "styles/style_Dialog.h"

#include <QtCore/QDir>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

namespace {

using Dialog::PrintPreview;
using Tests::SimFault;

// An upper limit, not a delay: qWaitFor returns as soon as its condition holds.
constexpr auto kWaitMs = 20000;

class PrintDialogTest : public Tests::PrintDialogSuite {
protected:
	// Opens the document in a tab once, then shows the dialog over it.
	PrintPreview *open(
			const QByteArray &document = Document(),
			const std::function<void(Graphics::View*)> &before = nullptr) {
		// Tabs are kept by the document's exact bytes, so a loop over cases reuses one tab, and a
		// failed open leaves null here and is tried again next time.
		auto &view = _views[document];
		if (!view) {
			view = EditorWindowSuite::open(document);
		}
		// An ASSERT can't be used in a function that returns a value. A null view goes on to
		// showDialog(), which returns null for the caller to assert on.
		EXPECT_NE(view, nullptr);
		// Runs on every call, also for a tab that was already open, and before the dialog reads
		// the scene.
		if (before && view) {
			before(view);
		}
		return showDialog(view);
	}
	void fault(
			const std::shared_ptr<Tests::SimPrinter> &printer,
			SimFault::Kind kind,
			int value = 0) {
		auto entry = SimFault();
		entry.kind = kind;
		entry.value = value;
		entry.count = -1;
		printer->addFault(entry);
	}
	// Waits until the worker's newest status word has `bits` in its low
	// byte.
	[[nodiscard]] bool waitStatusByte(int bits) {
		// The whole low byte must match: waiting for 0x40 does not end on 0x41, where an error
		// code is added to the busy bit. The status is read anew at each poll.
		return QTest::qWaitFor([&] {
			const auto status = Dialog::CurrentPrinter().status;
			return int(status.statusWord() & 0xFF) == bits;
		}, kWaitMs);
	}
	[[nodiscard]] bool waitLabelId(const QByteArray &id) {
		return QTest::qWaitFor([&] {
			auto status = Dialog::CurrentPrinter().status;
			return Ui::Platform::GetLabelType(status) == QString(id);
		}, kWaitMs);
	}

	std::map<QByteArray, Graphics::View*> _views;

};

TEST_F(PrintDialogTest, DensityRangeFollowsModelNameAndSettings) {
	struct Case {
		int model = 0;
		QString name;
		int density = 0;
		QByteArray block;
		Dialog::DensityRange expected;
	};
	// Models 21, 22 and 25 bring their own starting value and ignore the density of 9. For the
	// others 0x29 (41) has to come out as 9, so bit 0x20 doesn't count, while 18 shows that bit
	// 0x10 does. The "T-HD-2" block lifts 9 to 16 but leaves 18 alone, and its lower-case spelling
	// lifts nothing. A "PLZ" name lowers the minimum to 0, except on model 21, where it is 0
	// anyway.
	const Case cases[] = {
		{ 21, "PLH21", 9, "", { 0, 5, 1 } },
		{ 22, "PLH22", 9, "", { 1, 20, 14 } },
		{ 25, "PLZ25", 9, "", { 0, 20, 14 } },
		{ 1, "PLH01", 9, "", { 1, 20, 9 } },
		{ 1, "PLH01", 0x29, "", { 1, 20, 9 } },
		{ 1, "PLZ01", 0, "", { 0, 20, 0 } },
		{ 1, "PLH01", 9, "T-HD-2", { 1, 20, 16 } },
		{ 1, "PLH01", 18, "T-HD-2", { 1, 20, 18 } },
		{ 1, "PLH01", 9, "T-hd-2", { 1, 20, 9 } },
		{ 0, "", 0, "", { 1, 20, 0 } },
	};
	for (const auto &[model, name, density, block, expected] : cases) {
		SCOPED_TRACE(QString("%1 %2 %3 %4").arg(model).arg(name).arg(
			density).arg(QString::fromLatin1(block)).toStdString());
		// A plain function of its four arguments, so no printer or dialog is needed. The last case
		// shows that it doesn't clamp: the value 0 comes back under a minimum of 1.
		const auto range = Dialog::DensityFor(model, name, density, block);
		EXPECT_EQ(range.minimum, expected.minimum);
		EXPECT_EQ(range.maximum, expected.maximum);
		EXPECT_EQ(range.value, expected.value);
	}
}

TEST_F(PrintDialogTest, DarknessAndCopiesFollowTheConnectedPrinter) {
	auto waits = Tests::ScopedWaits(20);
	struct Case {
		int model = 0;
		QByteArray name;
		int minimum = 0;
		int maximum = 0;
		int value = 0;
	};
	// The full name is reported with its suffix, yet the prefix still decides: "PLH25-A" starts at
	// 1, where the "PLZ25" of the density test starts at 0.
	const Case cases[] = {
		{ 21, "PLH21-A", 0, 5, 1 },
		{ 22, "PLH22-A", 1, 20, 14 },
		{ 25, "PLH25-A", 1, 20, 14 },
		// The session keeps no density of its own: the box's minimum.
		{ 1, "PLH01-A", 1, 20, 1 },
		{ 1, "PLZ01-A", 0, 20, 0 },
	};
	for (const auto &[model, name, minimum, maximum, value] : cases) {
		SCOPED_TRACE(name.toStdString());
		ASSERT_NE(connectPrinter(model, name), nullptr);
		const auto dialog = open();
		ASSERT_NE(dialog, nullptr);
		EXPECT_EQ(int(dialog->darknessBox->minimum()), minimum);
		EXPECT_EQ(int(dialog->darknessBox->maximum()), maximum);
		EXPECT_EQ(int(dialog->darknessBox->value()), value);
		// isVisibleTo() asks whether the widget would show with the dialog, so the result doesn't
		// depend on the window being on screen.
		EXPECT_TRUE(dialog->darknessBox->isVisibleTo(dialog));
		EXPECT_EQ(dialog->printerName, QString::fromLatin1(name));
		EXPECT_EQ(dialog->printerBox->count(), 1);
		EXPECT_EQ(dialog->printerBox->currentText(), QString::fromLatin1(name));
		// With a printer connected its name is the single entry and can't be changed. Without one,
		// below, the box is enabled and holds one blank entry.
		EXPECT_FALSE(dialog->printerBox->isEnabled());
		cancel();
	}

	disconnectPrinter();
	const auto dialog = open();
	ASSERT_NE(dialog, nullptr);
	EXPECT_TRUE(dialog->printerName.isEmpty());
	// The density test's case without a printer carries the value 0 under a minimum of 1; the box
	// reads 1. The value is checked although the box itself is hidden.
	EXPECT_EQ(int(dialog->darknessBox->value()), 1);
	EXPECT_FALSE(dialog->darknessBox->isVisibleTo(dialog));
	EXPECT_FALSE(dialog->darknessTitle->isVisibleTo(dialog));
	EXPECT_EQ(dialog->printerBox->count(), 1);
	EXPECT_EQ(dialog->printerBox->itemText(0), QString());
	EXPECT_TRUE(dialog->printerBox->isEnabled());
	EXPECT_TRUE(dialog->printButton->isEnabled());

	EXPECT_EQ(int(dialog->copiesBox->value()), 1);
	// Out-of-range copies are pulled to the nearer end and not refused: 5000 becomes 999 and -4
	// becomes 1.
	dialog->copiesBox->setValue(5000);
	EXPECT_EQ(int(dialog->copiesBox->value()), 999);
	dialog->copiesBox->setValue(-4);
	EXPECT_EQ(int(dialog->copiesBox->value()), 1);
	Tests::CheckWidgetShot(
		*dialog,
		"print_dialog_no_printer",
		st::printPreview.size,
		{ {
			dialog->printButton->text(),
			"Print",
			st::printPreview.printButton.textFg->color,
			dialog->printButton->geometry() } });
}

TEST_F(PrintDialogTest, ModelNameChoosesTheOptionRows) {
	auto waits = Tests::ScopedWaits(20);
	struct Case {
		int model = 0;
		QByteArray name;
		bool cutter = false;
		bool labelType = false;
		bool cutMode = false;
		bool printMode = false;
		bool cutterModel = false;
		QString firstCutName;
	};
	// The name and the cutter decide together. "PLR01" has the label type row either way but gains
	// the cut modes only with a cutter, "PLV01" gains them with a cutter and is then the one
	// cutter model, and "PLP01" has the print mode in both cases. Models 21, 22 and 25 show none
	// of these rows even with a cutter and a name like "PLR21". The trailing space in "Manual Cut
	// " is part of the text compared.
	const Case cases[] = {
		{ 21, "PLR21", true, false, false, false, false, {} },
		{ 22, "PLC22", true, false, false, false, false, {} },
		{ 25, "PLP25", true, false, false, false, false, {} },
		{ 1, "PLH01", false, true, false, false, false, {} },
		{ 1, "PLN01", false, false, false, false, false, {} },
		{ 1, "PLR01", true, true, true, false, false, "Default" },
		{ 1, "PLR01", false, true, false, false, false, {} },
		{ 1, "PLC01", true, false, true, false, false, "Default" },
		{ 1, "PLV01", true, false, true, false, true, "Manual Cut " },
		{ 1, "PLV01", false, false, false, false, false, {} },
		{ 1, "PLP01", false, false, false, true, false, {} },
		{ 1, "PLP01", true, false, false, true, false, {} },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(QString("%1 %2 %3").arg(c.model).arg(
			QString::fromLatin1(c.name)).arg(c.cutter).toStdString());
		ASSERT_NE(connectPrinter(c.model, c.name, c.cutter), nullptr);
		const auto dialog = open();
		ASSERT_NE(dialog, nullptr);
		EXPECT_EQ(dialog->showLabelType, c.labelType);
		EXPECT_EQ(dialog->showCutMode, c.cutMode);
		EXPECT_EQ(dialog->showPrintMode, c.printMode);
		EXPECT_EQ(dialog->cutterModel, c.cutterModel);
		EXPECT_EQ(dialog->labelTypeBox->isVisibleTo(dialog), c.labelType);
		EXPECT_EQ(dialog->cutModeBox->isVisibleTo(dialog), c.cutMode);
		// The cut mode row takes precedence: `showPrintMode` alone is not enough for the box to be
		// visible.
		EXPECT_EQ(
			dialog->printModeBox->isVisibleTo(dialog),
			c.printMode && !c.cutMode);
		if (c.cutMode) {
			EXPECT_EQ(dialog->cutModeBox->count(), 4);
			EXPECT_EQ(dialog->cutModeBox->itemText(0), c.firstCutName);
		}
		if (c.cutterModel) {
			Tests::CheckWidgetShot(
				*dialog,
				"print_dialog_cutter",
				st::printPreview.size,
				{ {
					dialog->cutModeTitle->text(),
					"Cutter Mode",
					st::printPreview.formLabel.textFg->color,
					dialog->cutModeTitle->geometry() } });
		}
		cancel();
	}
	// A 24-byte printer name without its terminator is read within them.
	const auto full = QByteArray("PLR01-ABCDEFGHIJKLMNOPQR");
	// Makes sure that the name fills the field to its last byte; a shorter one would leave room
	// for a terminator and test nothing.
	ASSERT_EQ(full.size(), 24);
	ASSERT_NE(connectPrinter(1, full, true), nullptr);
	const auto dialog = open();
	ASSERT_NE(dialog, nullptr);
	EXPECT_TRUE(dialog->showCutMode);
	// Reading past the field would make the name longer than 24.
	EXPECT_LE(dialog->printerName.size(), 24);
}

TEST_F(PrintDialogTest, PrintIsHeldByPrinterErrorsAndUnknownLabels) {
	auto waits = Tests::ScopedWaits(20);
	using Kind = SimFault::Kind;
	struct Case {
		QByteArray name;
		QByteArray labelId;
		std::vector<std::pair<Kind, int>> faults;
		int statusByte = 0;
		QString title;
	};
	// The expected texts come from the handler's entry for error 1, the value given to the Error
	// fault below, so rewording that entry doesn't break the test.
	const auto error = PrinterErrorHandler().getErrorInfoByKey(1);
	// Busy (0x40) or working (0x80) alone does not hold printing; busy with error 1 (0x41) does.
	// "PLH01" is held by the label ids "T4unknown0" and "@#T40x30", but "T4Unknown0" passes, so
	// case matters. "PLN01", which has no label type row, prints with the same two ids.
	const Case cases[] = {
		{ "PLH01", "T40x30", { { Kind::Busy, 0 } }, 0x40, {} },
		{ "PLH01", "T40x30", { { Kind::Working, 0 } }, 0x80, {} },
		{ "PLH01", "T40x30", { { Kind::Busy, 0 }, { Kind::Error, 1 } }, 0x41,
			error.errorTitle },
		{ "PLH01", "T4unknown0", {}, 0, "Label Not Recognized" },
		{ "PLH01", "@#T40x30", {}, 0, "Label Not Recognized" },
		{ "PLH01", "T4Unknown0", {}, 0, {} },
		{ "PLN01", "T4unknown0", {}, 0, {} },
		{ "PLN01", "@#T40x30", {}, 0, {} },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE((c.name + " " + c.labelId).toStdString());
		const auto printer = connectPrinter(1, c.name, false, c.labelId);
		ASSERT_NE(printer, nullptr);
		for (const auto &[kind, value] : c.faults) {
			fault(printer, kind, value);
		}
		// Both waits come before the dialog opens, or the press could be judged by the state left
		// from the previous case.
		ASSERT_TRUE(waitStatusByte(c.statusByte));
		ASSERT_TRUE(waitLabelId(c.labelId));
		const auto dialog = open();
		ASSERT_NE(dialog, nullptr);
		// Fires the button's click stream directly, without mouse events. `printRunStarts` then
		// tells whether the press got through the checks.
		dialog->printButton->clicked({}, Qt::LeftButton);
		settle();
		const auto box = tipBox();
		if (c.title.isEmpty()) {
			EXPECT_EQ(box, nullptr);
			EXPECT_EQ(dialog->printRunStarts, 1);
		} else {
			ASSERT_NE(box, nullptr);
			EXPECT_EQ(box->option().title, c.title);
			EXPECT_EQ(box->option().okText, "Confirm");
			EXPECT_TRUE(box->option().cancelText.isEmpty());
			EXPECT_EQ(box->option().kind, 0);
			EXPECT_EQ(dialog->printRunStarts, 0);
			// Of the cases with a message only this one is a printer error, whose text joins
			// subtitle and solution with a line break; the rest are label messages with a fixed
			// text.
			if (c.statusByte == 0x41) {
				EXPECT_EQ(
					box->option().text,
					error.errorSubtitle + '\n' + error.solution);
			} else {
				EXPECT_EQ(box->option().text, "Please Replace Label");
			}
			// The box closes by itself; the dialog stays as it was.
			Dialog::hideDialog();
			settle();
			// Only the message on top may close. Were the dialog gone too, cancel() would return
			// at once and hide it.
			EXPECT_NE(_dialog, nullptr);
		}
		cancel();
	}
	// No printer: the checks pass.
	disconnectPrinter();
	const auto dialog = open();
	dialog->printButton->clicked({}, Qt::LeftButton);
	settle();
	EXPECT_EQ(tipBox(), nullptr);
	// The counter belongs to the dialog, so a new one counts its first press as 1.
	EXPECT_EQ(dialog->printRunStarts, 1);
}

TEST_F(PrintDialogTest, PrintStoresTheChoicesAndInvitesToTheSurvey) {
	auto waits = Tests::ScopedWaits(20);
	auto &settings = _application.settings();
	// The high half is what the presses are expected to replace; the low half, 0xABCD, has to
	// survive them.
	settings.printDialogValue = 0x0203ABCD;
	// Starting from 0 makes the third press below the one that brings the survey.
	settings.printCount = 0;
	settings.surveyUrl = QString("https://survey.invalid/x?version=1");
	settings.surveyAvailable = true;
	settings.surveyClosedInEditor = false;
	auto notices = std::vector<std::tuple<int, int, int, QString>>();
	// Declared after `notices` and so destroyed before it, which ends the subscription while the
	// vector its handler writes to still exists.
	auto lifetime = rpl::lifetime();
	Global::generalNotificationEvents(
	) | rpl::with_next([&](std::tuple<int, int, int, QString> v) {
		notices.push_back(v);
	}, lifetime);

	ASSERT_NE(connectPrinter(1, "PLV01-CUT", true), nullptr);
	// Opened once and kept, because the survey view is looked up on this same view after the
	// dialogs are gone.
	const auto view = EditorWindowSuite::open(Document());
	ASSERT_NE(view, nullptr);
	for (auto press = 0; press != 3; ++press) {
		SCOPED_TRACE(press);
		const auto dialog = showDialog(view);
		ASSERT_NE(dialog, nullptr);
		ASSERT_TRUE(dialog->cutterModel);
		// An unknown stored value preselects the first entry; then the
		// third entry is chosen and stays chosen.
		EXPECT_EQ(dialog->cutModeBox->currentIndex(), press ? 2 : 0);
		dialog->cutModeBox->setCurrentIndex(2);

		// Offsets are copied whether their section is open or not.
		const auto expand = dialog->expandOffsetButton.data();
		// Only the second round opens the section, so rounds one and three change the offsets
		// while it is collapsed.
		if (press == 1) {
			expand->clicked({}, Qt::LeftButton);
			EXPECT_TRUE(dialog->offsetView->isVisibleTo(dialog));
			EXPECT_TRUE(dialog->collapseOffsetButton->isVisibleTo(dialog));
		}
		QTest::mouseClick(
			dialog->offsetView->horizontalSpin->rightButton,
			Qt::LeftButton);
		QTest::mouseClick(
			dialog->offsetView->verticalSpin->leftButton,
			Qt::LeftButton);
		dialog->printButton->clicked({}, Qt::LeftButton);
		// Each dialog begins again at zero: the third round still gives 1 and -1, not 3 and -3.
		// Nothing runs the event loop between the press and these checks, so the offsets, the
		// notice and the pending flag must be set within the click itself.
		EXPECT_EQ(dialog->horizontalOffset, 1);
		EXPECT_EQ(dialog->verticalOffset, -1);
		EXPECT_EQ(notices.size(), (press >= 2) ? 1u : 0u);
		EXPECT_EQ(dialog->researchPending, press >= 2);
		cancel();
		settle();
	}
	ASSERT_EQ(notices.size(), 1u);
	EXPECT_EQ(notices.front(), std::make_tuple(6, 0, 0, QString()));
	ASSERT_NE(view->researchView(), nullptr);
	EXPECT_TRUE(view->researchView()->isVisibleTo(view));

	// Reads the settings back from storage, so a change kept only in memory would fail here.
	const auto saved = _application.readSavedSettings();
	ASSERT_NE(saved, nullptr);
	// From 0x0203ABCD, the top byte becomes the marker 0x17, the next one 0x02 for the third
	// entry, and 0xABCD is kept.
	EXPECT_EQ(uint32(saved->printDialogValue.current()), 0x1702ABCDu);
	EXPECT_EQ(saved->printCount.current(), 3);
	EXPECT_EQ(saved->printInputText.current(), "PLV01-CUT");

	// Without the marker the stored value selects nothing.
	settings.printDialogValue = 0x1802ABCD;
	// 0x1802ABCD still carries the 0x02 of the third entry and differs from the saved value only
	// in its top byte, yet the first entry is selected.
	const auto dialog = showDialog(view);
	EXPECT_EQ(dialog->cutModeBox->currentIndex(), 0);
}

TEST_F(PrintDialogTest, OpeningEndsEditingAndRaisesTheFlag) {
	// The flag is static and shared by all dialogs, so one left raised by an earlier test would
	// show here.
	EXPECT_FALSE(PrintPreview::isInitPrintView);
	const auto view = EditorWindowSuite::open(Document());
	ASSERT_NE(view, nullptr);
	const auto scene = view->labelScene();
	scene->addShape(QPointF(5, 5));
	scene->selectAll();
	// Without a real selection the later check for an empty one would pass whatever the dialog
	// did.
	ASSERT_FALSE(scene->selectedItems().isEmpty());
	const auto dialog = showDialog(view);
	ASSERT_NE(dialog, nullptr);
	EXPECT_TRUE(PrintPreview::isInitPrintView);
	EXPECT_TRUE(scene->selectedItems().isEmpty());
	cancel();
	// Can be checked straight away because cancel() returns only once the dialog is destroyed or
	// its wait has run out.
	EXPECT_FALSE(PrintPreview::isInitPrintView);
}

// Closed, the dialog gives the keys back to where they went before it
// opened: the canvas, not the label page's first field.
TEST_F(PrintDialogTest, ClosingGivesTheKeysBackToTheCanvas) {
	const auto view = EditorWindowSuite::open(Document());
	ASSERT_NE(view, nullptr);
	// Qt reports a focus widget only within the active window, so the window is activated before
	// the focus is set.
	QApplication::setActiveWindow(view->window());
	view->setFocus(Qt::MouseFocusReason);
	ASSERT_TRUE(QTest::qWaitFor([&] {
		return QApplication::focusWidget() == view;
	}, kWaitMs));
	// The width is the witness: a 9 and Return typed into a size field would change it.
	const auto width = view->labelScene()->currentLabel().width;
	// The second dialog finds the layer stack made by the first, hidden.
	for (auto round = 0; round != 2; ++round) {
		SCOPED_TRACE(round);
		ASSERT_NE(showDialog(view), nullptr);
		cancel();
		// Waits for both, as the layer may go before the focus is handed back.
		EXPECT_TRUE(QTest::qWaitFor([&] {
			return !topLayer() && QApplication::focusWidget() == view;
		}, kWaitMs));
		// The keys go to whatever holds the focus, not to `view` by name, so a field that took it
		// wrongly would receive them.
		QTest::keyClicks(QApplication::focusWidget(), "9");
		QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
		settle();
		EXPECT_EQ(view->labelScene()->currentLabel().width, width);
	}
}

TEST_F(PrintDialogTest, DirectionPictureAndStockBackground) {
	// Directions 0 to 3 have a picture; 4 is the first value beyond them and must give an empty
	// label. Each direction makes a different document and so opens its own tab.
	for (auto direction = 0; direction != 5; ++direction) {
		SCOPED_TRACE(direction);
		const auto dialog = open(Document(QSizeF(40., 30.), direction));
		ASSERT_NE(dialog, nullptr);
		const auto pixmap
			= dialog->directionIconLabel->pixmap(Qt::ReturnByValue);
		EXPECT_EQ(!pixmap.isNull(), direction < 4);
		EXPECT_EQ(dialog->labelBackground, nullptr);
		cancel();
	}
	// A preview path that is a folder gives no background either.
	const auto folder = _dir.filePath("preview.png");
	// The path then exists but can't be read as an image, a different case from the unset path in
	// the loop above.
	ASSERT_TRUE(QDir().mkpath(folder));
	// The default document equals the one for direction 0, so this reuses that tab. The label is a
	// copy and must be set back on the scene before the dialog is built.
	const auto dialog = open(Document(), [&](Graphics::View *view) {
		auto label = view->labelScene()->label();
		label.previewLocalPath = folder;
		view->labelScene()->setCurrentLabel(label);
	});
	ASSERT_NE(dialog, nullptr);
	EXPECT_EQ(dialog->labelBackground, nullptr);
}

} // namespace
