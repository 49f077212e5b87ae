/*
 * Reads the connected printer afresh through CurrentPrinter() on each check, so no printer state
 * is kept here. checkLabelNameToPrint() is the gate of a run: it ends in a message box or in
 * preparePrint(). checkLabelTypeAndCutModeByPrinterName() starts nothing; it sets the row flags
 * and cut mode names, and refreshPageView() calls it before it places the rows.
 */
#include "Dialog/print_preview.h"

#include "Dialog/tip_box.h"
#include "Printer/printer_error_handler.h"
#include "Printer/printer_models.h"
#include "Printer/usb_printer.h"
#include "lang/lang_keys.h"
#include "ui/widgets/popup_host.h"

// What the connected printer decides in the print dialog: whether a run
// may start at Print, and which model-dependent option rows are shown.
namespace Dialog {
namespace {

void ShowCheckBox(const QString &title, const QString &text) {
	const auto window = Ui::HostMainWindow();
	if (!window) {
		// Without a main window no box appears, yet the caller still returns and the run does not
		// start.
		return;
	}
	auto option = TipBox::Option();
	option.kind = 0;
	option.title = title;
	option.text = text;
	option.okText = tr::lng_sure(tr::now);
	showTipBox(
		std::make_unique<TipBox>(
			option,
			window,
			nullptr,
			nullptr,
			nullptr),
		LayerOption::Push);
}

} // namespace

void PrintPreview::checkLabelNameToPrint() {
	const auto printer = CurrentPrinter();
	const auto errorCode = printer.status.errorCode();
	if (errorCode != 0) {
		const auto info = PrinterErrorHandler().getErrorInfoByKey(errorCode);
		ShowCheckBox(
			info.errorTitle,
			info.errorSubtitle + '\n' + info.solution);
		return;
	}
	auto status = printer.status;
	const auto labelId = Ui::Platform::GetLabelType(status);
	// An id that contains "unknown" or starts with "@#" stops the run, but only on printers whose
	// name isCheckLabel() accepts.
	if (Ui::Platform::UsbPrinter::isCheckLabel(printer.modelName)
		&& (labelId.contains(QLatin1String("unknown"), Qt::CaseSensitive)
			|| labelId.startsWith(QLatin1String("@#"), Qt::CaseSensitive))) {
		ShowCheckBox(
			tr::lng_editor_msg4(tr::now),
			tr::lng_editor_msg5(tr::now));
		return;
	}
	preparePrint();
}

void PrintPreview::checkLabelTypeAndCutModeByPrinterName() {
	using namespace Ui::Platform;
	const auto printer = CurrentPrinter();
	const auto &name = printer.modelName;
	if (name.isEmpty()
		|| printer.model == PrinterModel21
		|| printer.model == PrinterModel22
		|| printer.model == PrinterModel25) {
		showLabelType = false;
		showCutMode = false;
		return;
	}
	showLabelType = true;
	showCutMode = false;
	showPrintMode = false;

	const auto table = allow_dev_list();
	if (StartsWithAny(name, table->noLabelTypePrefixes())) {
		showLabelType = false;
	}
	// The cutter has to be reported by the printer and its name has to be listed. This branch
	// returns early, so a printer with a cut mode row gets no print mode row.
	if (printer.cutter && StartsWithAny(name, table->cutterPrefixes())) {
		showCutMode = true;
		if (StartsWithAny(name, table->secondCutterNamePrefixes())) {
			cutterModel = true;
			// The same position means different modes in the two lists: single cut is at 0 here
			// and at 1 in the other, where 0 is the default. cutterModel records that this list is
			// in use.
			cutModeNames = QStringList{
				tr::lng_print_Q6R_cut_mode_single_cut(tr::now),
				tr::lng_print_Q6R_cut_mode_Continuous_Cut(tr::now),
				tr::lng_print_Q6R_cut_mode_task_cut(tr::now),
				tr::lng_print_Q6R_cut_mode_close(tr::now),
			};
		} else {
			cutModeNames = QStringList{
				tr::lng_print_label_default(tr::now),
				tr::lng_print_cut_mode_single_cut(tr::now),
				tr::lng_print_cut_mode_task_cut(tr::now),
				tr::lng_print_cut_mode_close(tr::now),
			};
		}
		return;
	}
	if (StartsWithAny(name, table->printModePrefixes())) {
		showPrintMode = true;
	}
}

} // namespace Dialog
