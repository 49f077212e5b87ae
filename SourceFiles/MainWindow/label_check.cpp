/*
 * Decides whether a print can start and whether the label loaded in the printer fits the open
 * document, and offers to switch the document's label where it doesn't. print() handles the user's
 * command, while checkLabel() runs the automatic check: a deferred decide(), a catalogue lookup
 * where needed, then the prompt from labelHandler(). Both meet in checkCableLabel() for cable
 * documents, which share one pending check whose onFinished resumes a print and whose onResolved
 * continues the automatic check. Replies come late, so the steps compare a generation number, the
 * check object, the current tab and the loaded label again before acting.
 */
#include "MainWindow/label_check.h"

#include "Data/data_label.h"
#include "Database/global.h"
#include "Dialog/confirm.h"
#include "Dialog/label_list_task.h"
#include "Dialog/loading.h"
#include "Dialog/print_preview.h"
#include "Dialog/switch_label.h"
#include "Dialog/tip_box.h"
#include "Graphics/items/item_rfid.h"
#include "Graphics/items/item_text.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/tab_widget.h"
#include "Graphics/widgets/view.h"
#include "Printer/do_printing.h"
#include "Printer/printer_models.h"
#include "Printer/usb_printer.h"
#include "Storage/storage.h"
#include "ToolBar/device_state.h"
#include "ToolBar/tool_bar.h"
#include "ui/text/text_util.h"
#include "Workspace/canvas_factory.h"
#include "base/debug_log.h"
#include "core/core_settings.h"
#include "crl/crl_wait.h"
#include "lang/lang_keys.h"
#include "ui/widgets/toast.h"

#include <QtCore/QTimer>
#include <QtCore/QUuid>

#include <cmath>

namespace {

constexpr auto kCableEditor = int(Workspace::EditorKind::Cable);
constexpr auto kPromptTimeout = crl::time(15000);
constexpr auto kDeviceListDelay = crl::time(1100);
constexpr auto kCableLookupTimeout = crl::time(15000);
// Model values 4, 10 to 14 and 16 to 18 print without the stock match.
constexpr auto kNoStockCheckModels = 0x77C10;
// Last value the mask describes; TakesPartInStockCheck() shifts by nothing larger.
constexpr auto kLastMaskedModel = 18;
constexpr auto kNamedVariantModel = 4;
constexpr auto kNamedVariantStockModel = 19;
// Bit 6 of the status's third byte.
constexpr auto kRfidStatusBit = 22;

[[nodiscard]] bool CustomNames() {
	return Global::hasSettings()
		&& Global::settings().customLabelNames.current();
}

// With custom names off, the printer's code itself is the name that is compared with the
// document's stock.
[[nodiscard]] QString CustomName(const QString &code) {
	return CustomNames()
		? Dialog::LabelListTask::getCustomInputlabelName(code)
		: code;
}

// Needs a live view with a scene and a template, so delayed callers test their QPointer first.
[[nodiscard]] const Core::Label &StockOf(Graphics::View *view) {
	return view->labelScene()->labelTemplate()->label();
}

[[nodiscard]] bool IsCable(Graphics::View *view) {
	return view && view->editorKind() == kCableEditor;
}

// What a catalogue detail must hold to become a stock the editor can
// take: a name, finite sizes a label can have, a known paper kind.
[[nodiscard]] bool UsableDetail(const Data::Label::Detail &detail) {
	constexpr auto kMaxSize = 10000.; // mm
	// Zero passes as a size, while -1, 10000.5 and NaN don't.
	const auto size = [&](double value) {
		return std::isfinite(value) && value >= 0. && value <= kMaxSize;
	};
	return !detail.labelName.trimmed().isEmpty()
		&& size(detail.width)
		&& size(detail.height)
		&& detail.labelType >= 0
		&& detail.labelType <= 2;
}

// The user or another layer may have closed the indicator before the reply comes, so null is a
// normal input.
void CloseLoading(const QPointer<Dialog::Loading> &loading) {
	if (loading) {
		loading->finish();
	}
}

} // namespace

LabelCheck::Seams LabelCheck::DefaultSeams() {
	auto result = Seams();
	result.printer = [] { return ReadSession(); };
	result.delay = [](crl::time ms) { return int(crl::wait(ms)); };
	result.show = [](
			object_ptr<Dialog::Content> content,
			Dialog::LayerOptions options) {
		Dialog::show(std::move(content), options);
	};
	return result;
}

// Takes a snapshot of the printer session; callers that wait for an answer or a reply have to take
// a new one.
PrinterState LabelCheck::ReadSession() {
	auto result = PrinterState();
	const auto printer = Dialog::CurrentPrinter();
	const auto worker = Dialog::SessionWorker();
	result.updating = Ui::Platform::doPrinting::isRunUpdateTask;
	// The task thread runs for as long as a printer is connected: a job
	// runs while it works through its queue.
	result.printing = worker
		&& worker->connected()
		&& (worker->busy() || worker->queuedJobs() > 0);
	// Without a printer the model, name and status keep their defaults, but updating and printing
	// are still reported.
	if (!printer.connected) {
		return result;
	}
	result.connected = true;
	result.model = printer.model;
	result.name = printer.modelName.toUtf8();
	result.status = printer.status;
	return result;
}

// The first reason that holds wins, so the order of the tests decides what the user is told. With
// a connected printer at work and no tab open, the answer is Printing and not NoTab, unless the
// loaded label is unrecognized, which comes before both.
LabelCheck::Refusal LabelCheck::PrintRefusal(
		const PrinterState &state,
		const Document &document) {
	const auto code = Ui::Platform::GetLabelType(state.status);
	if (Ui::Platform::UsbPrinter::isCheckLabel(QString::fromUtf8(state.name))
		&& IsUnknownCode(code)) {
		return Refusal::LabelNotRecognized;
	} else if (!state.connected) {
		return Refusal::NoPrinter;
	} else if (state.updating) {
		return Refusal::Updating;
	} else if (state.printing) {
		return Refusal::Printing;
	} else if (!document.open) {
		return Refusal::NoTab;
	} else if (document.hasRfid && !RfidCapable(state.status)) {
		return Refusal::RfidUnsupported;
	} else if (document.hasRfid && document.rfidInvalid) {
		return Refusal::RfidInvalid;
	}
	return Refusal::None;
}

// Gives the named variant of model 4 a value of its own. Model 4 with a name whose fourth
// character is 'A' becomes 19, which lies above the mask and so takes part in the stock check,
// while a plain 4 hits bit 4 and doesn't. The size test has to precede the access to name[3].
int LabelCheck::StockCheckModel(int model, const QByteArray &name) {
	return (model == kNamedVariantModel
		&& name.size() > 3
		&& name[3] == 'A')
		? kNamedVariantStockModel
		: model;
}

// The range tests must come before the shift, which is undefined for a negative or too large
// count. Value 15 has no bit in 0x77C10 and takes part; value 16 has one and doesn't.
bool LabelCheck::TakesPartInStockCheck(int model, const QByteArray &name) {
	const auto value = StockCheckModel(model, name);
	return value < 0
		|| value > kLastMaskedModel
		|| !(kNoStockCheckModels & (1 << value));
}

// The match is case-sensitive: a code holding "unknown" or starting with "@#" counts as
// unrecognized.
bool LabelCheck::IsUnknownCode(const QString &code) {
	return code.contains(QLatin1String("unknown"), Qt::CaseSensitive)
		|| code.startsWith(QLatin1String("@#"), Qt::CaseSensitive);
}

bool LabelCheck::RfidCapable(const Ui::Platform::DeviceInfo &info) {
	return (info.statusWord() >> kRfidStatusBit) & 1;
}

// An empty result stands for "nothing to compare": no connection, a printer error or an
// unrecognized code. The automatic check relies on this to close its prompt.
QString LabelCheck::InstalledName(const PrinterState &state) {
	if (!state.connected || state.status.errorCode() != 0) {
		return QString();
	}
	const auto code = Ui::Platform::GetLabelType(state.status);
	return IsUnknownCode(code) ? QString() : CustomName(code);
}

// Unlike InstalledName(), this doesn't look at the connection, which PrintRefusal() has already
// settled for print(), and it looks for "unknown" after the custom name is applied. A code
// starting with "@#" is therefore kept and reaches the stock comparison.
QString LabelCheck::PrintLabelName(const PrinterState &state) {
	if (state.status.errorCode() != 0) {
		return QString();
	}
	const auto code = CustomName(Ui::Platform::GetLabelType(state.status));
	return code.contains(QLatin1String("unknown"), Qt::CaseSensitive)
		? QString()
		: code;
}

LabelCheck::LabelCheck(gsl::not_null<MainWidget*> widget, Seams seams)
: _widget(widget)
, _seams(std::move(seams)) {
}

LabelCheck::~LabelCheck() = default;

// The result can be null and can differ from one event-loop turn to the next, so delayed steps
// compare their saved view with it again.
Graphics::View *LabelCheck::currentView() const {
	const auto tabs = _widget->tabWidget();
	return tabs ? tabs->currentView() : nullptr;
}

QWidget *LabelCheck::window() const {
	return _widget->window();
}

// Print command.

void LabelCheck::print() {
	// One snapshot serves both the refusal and the label name, so they judge the same printer
	// state.
	const auto state = _seams.printer();
	const auto view = currentView();
	const auto scene = view ? view->labelScene() : nullptr;
	const auto rfid = scene ? scene->getRfidItem() : nullptr;
	auto document = Document();
	document.open = (view != nullptr);
	document.hasRfid = (rfid != nullptr);
	document.rfidInvalid = rfid && rfid->isErrorRfidContent();
	const auto refusal = PrintRefusal(state, document);
	switch (refusal) {
	case Refusal::LabelNotRecognized: {
		auto args = Dialog::ConfirmArgs();
		args.confirmStyle = st::labelMismatch;
		args.text = tr::lng_editor_msg4(tr::now);
		args.subText = tr::lng_editor_msg5(tr::now);
		args.okText = tr::lng_ok(tr::now);
		args.confirmTitle = true;
		args.okLoading = true;
		args.options = Dialog::LayerOption::Push;
		Dialog::showConfirm(args, [](bool) {}, [] {});
	} return;
	case Refusal::NoPrinter:
		if (const auto toolBar = _widget->activeToolBar()) {
			toolBar->deviceState()->viewDevices(false);
		}
		return;
	// These two end the command without a message.
	case Refusal::Updating:
	case Refusal::NoTab:
		return;
	case Refusal::Printing:
		Ui::Toast::showToast(
			_widget,
			tr::lng_printing(tr::now),
			Ui::Toast::Warning);
		return;
	case Refusal::RfidUnsupported: {
		auto args = Dialog::ConfirmArgs();
		args.confirmStyle = st::noRfidErrorConfirm;
		args.text = tr::lng_default_title(tr::now);
		args.subText = tr::lng_print_preview_no_rfid_error(tr::now);
		args.okText = tr::lng_rfid_delete_button_tips(tr::now);
		args.cancelText = tr::lng_cancel(tr::now);
		args.confirmTitle = true;
		args.okLoading = false;
		args.options = Dialog::LayerOption::Push;
		// The answer comes later, so the widget is tested before this object is touched, and this
		// object must live as long as the widget. The view is looked up again at that point: the
		// RFID element is removed from the tab that is current then, as an undoable step.
		const auto weak = QPointer<MainWidget>(_widget.get());
		Dialog::showConfirm(args, [=](bool) {
			if (!weak) {
				return;
			} else if (const auto view = currentView()) {
				view->labelScene()->removeRfidItemByUndo();
			}
		}, [] {});
	} return;
	case Refusal::RfidInvalid:
		Ui::Toast::showToast(
			_widget,
			tr::lng_print_preview_rfid_content_error(tr::now),
			Ui::Toast::Warning);
		return;
	case Refusal::None:
		break;
	}
	const auto name = PrintLabelName(state);
	const auto continuation = printContinuation(view, state, name);
	// A cable document first has the loaded label looked up for cable support, and the print waits
	// in onFinished. With no known name there is nothing to look up, and the continuation runs at
	// once.
	if (IsCable(view) && !name.isEmpty()) {
		checkCableLabel(view, name, nullptr, continuation);
	} else {
		continuation(false);
	}
}

// Builds the rest of the print command, to run now or after a cable lookup. Its argument is true
// only when the user chose to go on in the cable mismatch prompt, and then the stock comparison is
// skipped.
std::function<void(bool)> LabelCheck::printContinuation(
		Graphics::View *view,
		const PrinterState &state,
		const QString &name) {
	const auto weak = QPointer<MainWidget>(_widget.get());
	const auto guard = QPointer<Graphics::View>(view);
	const auto cable = IsCable(view);
	return [=](bool skipStockCheck) {
		if (!weak) {
			return;
		}
		auto printer = state;
		auto printerName = name;
		if (cable) {
			if (!guard || guard != currentView()) {
				return;
			}
			// The lookup or its prompt may have taken a while, so the state from print() is
			// replaced by a new reading, and a job or a preview begun meanwhile ends this command.
			const auto now = _seams.printer();
			if (Dialog::PrintPreview::isInitPrintView || now.printing) {
				return;
			}
			printer = now;
			printerName = currentInstalledLabelName();
		}
		// The scene goes with its tab: only the guarded view reaches it.
		if (!guard) {
			return;
		}
		// labelCompartRule() is true for names that go together, so the question is asked only for
		// a known, differing label on a model that takes part in the check. An empty name goes
		// straight to the print dialog.
		if (!skipStockCheck
			&& TakesPartInStockCheck(printer.model, printer.name)
			&& !printerName.isEmpty()
			&& !Dialog::LabelListTask::labelCompartRule(
				StockOf(guard).labelName,
				printerName)) {
			auto option = Dialog::TipBox::Option();
			option.kind = 0;
			option.title = tr::lng_default_title(tr::now);
			option.text = tr::lng_label_print_switch_info(tr::now);
			option.okText = tr::lng_switch(tr::now);
			option.cancelText = tr::lng_continue_printing(tr::now);
			Dialog::showTipBox(
				std::make_unique<Dialog::TipBox>(
					option,
					window(),
					[=] {
						if (weak) {
							// Uses the name compared above and not a new reading, so the switch is
							// to the label the user was asked about. It doesn't open the print
							// dialog afterwards.
							switchForPrint(printerName);
						}
					},
					[=] {
						if (weak) {
							openPrintDialog(guard);
						}
					},
					nullptr),
				Dialog::LayerOption::Push);
			return;
		}
		openPrintDialog(guard);
	};
}

// Repeats the tests for a preview or a running job because it can be reached from a prompt that
// stayed open for any length of time.
void LabelCheck::openPrintDialog(QPointer<Graphics::View> view) {
	if (!view
		|| Dialog::PrintPreview::isInitPrintView
		|| _seams.printer().printing) {
		return;
	}
	_seams.show(
		object_ptr<Dialog::PrintPreview>(
			view->labelScene(),
			static_cast<QWidget*>(nullptr)),
		Dialog::LayerOption::Push);
}

// Takes the label from the local table when it is there. Otherwise it needs two requests in a row,
// the catalogue detail and then the preview, under one loading layer.
void LabelCheck::switchForPrint(const QString &name) {
	const auto known = Global::getLabelByName(name);
	if (!known.labelName.isEmpty()) {
		Global::notifySwitchLabelChanged(known, false);
		return;
	}
	const auto loading = Dialog::showLoading(
		_widget,
		Dialog::LayerOption::Push);
	// While this is set checkLabel() returns early, so no automatic prompt appears during the
	// download. Each path that ends the download with the widget alive has to clear it, or the
	// automatic check would stay off.
	_labelDownloading = true;
	const auto weak = QPointer<MainWidget>(_widget.get());
	Data::Label::reqLabelDetail(0, name, [=](
			bool ok,
			std::optional<Data::Label::Detail> detail) {
		if (!weak) {
			return;
		} else if (!ok || !detail || !UsableDetail(*detail)) {
			CloseLoading(loading);
			_labelDownloading = false;
			Ui::Toast::showToast(
				window(),
				Data::Label::LookupFailureText(detail.has_value()),
				Ui::Toast::Failure);
			return;
		}
		downloadAndSwitch(Data::Label::StockOfDetail(*detail), false, loading);
	}, false);
}

void LabelCheck::downloadAndSwitch(
		const Core::Label &stock,
		bool all,
		QPointer<Dialog::Loading> loading) {
	// switchForPrint() hands over the layer it already shows. switchHandler() passes none, and a
	// layer closed meanwhile is null too, so both cases get a new one.
	if (!loading) {
		loading = Dialog::showLoading(_widget, Dialog::LayerOption::Push);
	}
	_labelDownloading = true;
	const auto weak = QPointer<MainWidget>(_widget.get());
	Data::Label::DownloadPreview(stock, true, [=](bool ok) {
		if (!weak) {
			return;
		}
		CloseLoading(loading);
		_labelDownloading = false;
		if (!ok) {
			Ui::Toast::showToast(
				window(),
				tr::lng_switch_label_download_fail(tr::now),
				Ui::Toast::Failure);
			return;
		}
		// The record is stored only once the preview has arrived, and before the switch is
		// announced. A failed download returns above and stores nothing.
		Global::cacheLabel(stock);
		Global::insertOrReplaceLabel(stock);
		Global::notifySwitchLabelChanged(stock, all);
	});
}

// Automatic check.

QString LabelCheck::currentInstalledLabelName() const {
	return InstalledName(_seams.printer());
}

// The view is tested for null on its own, because a closed tab leaves a null pointer that would
// equal a null currentView().
bool LabelCheck::current(const Request &request) const {
	return (_labelCheckGeneration == request.generation)
		&& request.view
		&& (request.view == currentView());
}

// The cable counterpart of current(): it has no generation, so its callers also compare the check
// object with _cableLabelCheck.
bool LabelCheck::usable(const QPointer<Graphics::View> &view) const {
	return view && (view == currentView()) && IsCable(view);
}

// True when a print is waiting for this view's check. Such a check has to end through
// finishCableLabelCheck(), since dropping it would discard the print without running it.
bool LabelCheck::cablePendingWithFinish(Graphics::View *view) const {
	return _cableLabelCheck
		&& (_cableLabelCheck->view == view)
		&& _cableLabelCheck->onFinished;
}

// Without an argument it drops whatever is pending. With one it drops that check only while it is
// still the pending one, so a late callback can't remove its successor. No callback is run.
void LabelCheck::dropCableCheck(
		const std::shared_ptr<MainWidget::CableLabelCheck> &check) {
	if (!check || _cableLabelCheck == check) {
		_cableLabelCheck = nullptr;
	}
}

void LabelCheck::checkLabel() {
	// Counts requests, including those turned away below.
	++_checkLabelRequests;
	if (_labelDownloading) {
		return;
	}
	const auto state = _seams.printer();
	if (Dialog::PrintPreview::isInitPrintView || state.printing) {
		return;
	}
	const auto view = QPointer<Graphics::View>(currentView());
	const auto name = InstalledName(state);
	const auto prompt = _labelCheckDialog.data();
	// The same question is already on screen and can be answered. Returning before the generation
	// is raised keeps that answer valid.
	if (prompt
		&& prompt->isVisible()
		&& prompt->isEnabled()
		&& _labelCheckView == view
		&& _labelCheckName == name) {
		return;
	}
	// From here on, earlier delayed decisions and catalogue replies are stale, as they carry a
	// smaller number.
	const auto generation = ++_labelCheckGeneration;
	if (prompt) {
		// The old prompt may ask about a label that is no longer loaded, so it can't be answered
		// while the new check runs. The watchdog deals with it if no result replaces it or enables
		// it again in time.
		prompt->setEnabled(false);
		const auto guard = QPointer<Dialog::SwitchLabel>(prompt);
		QTimer::singleShot(
			_seams.delay(kPromptTimeout),
			Qt::CoarseTimer,
			_widget,
			[=] { watchdog(generation, guard); });
	}
	// Even a zero delay goes through the event loop, which merges bursts: if three calls raise the
	// generation from 5 to 8, the decisions for 6 and 7 return at once and only 8 goes on.
	QTimer::singleShot(
		_seams.delay(_deviceListOpen ? kDeviceListDelay : 0),
		Qt::PreciseTimer,
		_widget,
		[=] { decide(generation, view); });
}

// Reads the printer again after the delay and chooses one outcome: let a waiting print go on,
// close the old prompt, put the question off, or find the label's record and ask.
void LabelCheck::decide(uint64 generation, QPointer<Graphics::View> view) {
	if (_labelCheckGeneration != generation
		|| !view
		|| view != currentView()) {
		return;
	}
	const auto state = _seams.printer();
	if (InstalledName(state).isEmpty()) {
		if (cablePendingWithFinish(view)) {
			finishCableLabelCheck(_cableLabelCheck, false);
		} else {
			dropCableCheck();
			closeLabelCheckDialog();
		}
		return;
	}
	const auto stock = StockOf(view);
	if (state.status.errorCode() != 0) {
		return;
	}
	// For a printer outside the label check there is nothing to ask, but a waiting print must
	// still get its callback.
	if (!Ui::Platform::UsbPrinter::isCheckLabel(
			QString::fromUtf8(state.name))) {
		if (cablePendingWithFinish(view)) {
			finishCableLabelCheck(_cableLabelCheck, false);
		} else {
			closeLabelCheckDialog();
		}
		return;
	}
	auto name = Ui::Platform::GetLabelType(state.status);
	if (IsUnknownCode(name)) {
		return;
	}
	name = CustomName(name);
	// Both callbacks are null so that the pending check keeps its own. The same name only enables
	// its prompt again; another name starts a new check that takes over the waiting print.
	if (IsCable(view) && cablePendingWithFinish(view)) {
		checkCableLabel(view, name, nullptr, nullptr);
		return;
	}
	if (Dialog::LabelListTask::labelCompartRule(stock.labelName, name)
		|| Global::labelCheckBlocked()) {
		dropCableCheck();
		closeLabelCheckDialog();
		return;
	}
	// No prompt is put over the home page. The flag records that the question is still open.
	if (_widget->isHomePageShown()) {
		Dialog::SwitchLabel::isNeedCheckedAgain = true;
		return;
	}
	Dialog::SwitchLabel::isNeedCheckedAgain = false;
	// Ties the later steps to this check, this tab and this label name; labelHandler() and
	// switchHandler() compare all three again.
	const auto request = Request{ generation, view, name };
	if (IsCable(view)) {
		checkCableLabel(view, name, [=](Core::Label stock, bool fromTable) {
			labelHandler(request, stock, fromTable);
		}, nullptr);
		return;
	}
	const auto known = Global::getLabelByName(name);
	if (!known.labelName.isEmpty()) {
		labelHandler(request, known, true);
		return;
	}
	const auto weak = QPointer<MainWidget>(_widget.get());
	Data::Label::reqLabelDetail(0, name, [=](
			bool ok,
			std::optional<Data::Label::Detail> detail) {
		// A stale reply is dropped silently, since a newer check is at work or the tab has
		// changed. If only the loaded label differs, nobody else may have noticed it, so a new
		// check is started.
		if (!weak || !current(request)) {
			return;
		} else if (currentInstalledLabelName() != request.name) {
			checkLabel();
		} else if (ok && detail && UsableDetail(*detail)) {
			labelHandler(request, Data::Label::StockOfDetail(*detail), false);
		} else {
			closeLabelCheckDialog();
			Ui::Toast::showToast(
				window(),
				Data::Label::LookupFailureText(detail.has_value()),
				Ui::Toast::Failure);
		}
	}, false);
}

void LabelCheck::labelHandler(
		const Request &request,
		const Core::Label &stock,
		bool fromTable) {
	if (!current(request)) {
		return;
	} else if (currentInstalledLabelName() != request.name) {
		checkLabel();
		return;
	}
	const auto tabs = _widget->tabWidget();
	auto option = Dialog::SwitchLabel::Option();
	option.title = tr::lng_label_switch_info(tr::now).arg(request.name);
	// Applying the switch to all documents is offered from two tabs on.
	option.showApplyAll = tabs && tabs->count() >= 2;
	option.labelName = request.name;
	option.cableEditor = false;
	const auto weak = QPointer<MainWidget>(_widget.get());
	auto prompt = object_ptr<Dialog::SwitchLabel>(
		option,
		[=](bool all) {
			if (weak) {
				switchHandler(request, stock, fromTable, all);
			}
		},
		[] {},
		window());
	// Making the prompt waited for the catalogue: a newer check or a
	// closed tab may have made it stale meanwhile.
	if (!weak) {
		return;
	} else if (!current(request)) {
		return;
	} else if (currentInstalledLabelName() != request.name) {
		checkLabel();
		return;
	}
	const auto view = request.view;
	if (IsCable(view)
		&& _cableLabelCheck
		&& _cableLabelCheck->view == view
		&& _cableLabelCheck->stockName == request.name) {
		// Links the prompt to the pending check, so that closing it drops the check. The drop
		// waits one turn and is skipped if the check has another prompt by then. promptShown stays
		// false, which lets a print started meanwhile close this prompt and go on.
		const auto check = _cableLabelCheck;
		check->prompt = prompt.data();
		QObject::connect(prompt.data(), &QObject::destroyed, _widget, [=] {
			QTimer::singleShot(0, _widget, [=] {
				if (_cableLabelCheck == check && !check->prompt) {
					dropCableCheck(check);
				}
			});
		});
	}
	// checkLabel() compares these three with the new situation to tell whether the prompt on
	// screen still fits.
	_labelCheckDialog = prompt.data();
	_labelCheckView = view;
	_labelCheckName = request.name;
	showPrompt(std::move(prompt));
}

void LabelCheck::showPrompt(object_ptr<Dialog::SwitchLabel> prompt) {
	_seams.show(std::move(prompt), Dialog::LayerOption::ReplaceAll);
}

void LabelCheck::switchHandler(
		const Request &request,
		const Core::Label &stock,
		bool fromTable,
		bool all) {
	if (!current(request)
		|| currentInstalledLabelName() != request.name) {
		// The answer is about a situation that has changed.
		checkLabel();
		return;
	} else if (fromTable) {
		Global::notifySwitchLabelChanged(stock, all);
		return;
	}
	downloadAndSwitch(stock, all);
}

// Ends a check that left its prompt disabled for too long. It does nothing once a newer check has
// begun, or the prompt has been replaced, closed or enabled again.
void LabelCheck::watchdog(
		uint64 generation,
		QPointer<Dialog::SwitchLabel> prompt) {
	if (_labelCheckGeneration != generation
		|| !prompt
		|| prompt != _labelCheckDialog
		|| prompt->isEnabled()) {
		return;
	}
	// Makes a late reply stale: if the check ran as generation 7, this makes it 8, and current()
	// refuses the reply that carries 7.
	++_labelCheckGeneration;
	if (_cableLabelCheck && _cableLabelCheck->onFinished) {
		finishCableLabelCheck(_cableLabelCheck, false);
	} else {
		dropCableCheck();
		closeLabelCheckDialog();
	}
}

void LabelCheck::closeLabelCheckDialog() {
	// The fields are cleared before the prompt is closed, so code that runs during the closing no
	// longer finds it as the current prompt.
	const auto prompt = std::exchange(_labelCheckDialog, nullptr);
	_labelCheckView = nullptr;
	_labelCheckName = QString();
	if (prompt) {
		prompt->closeDialog();
	}
}

// Cable label check.

void LabelCheck::checkCableLabel(
		Graphics::View *view,
		const QString &name,
		std::function<void(Core::Label, bool)> onResolved,
		std::function<void(bool)> onFinished) {
	// For another kind of document neither callback is run.
	if (!IsCable(view)) {
		return;
	}
	// One check is pending at a time. A call for the same view and name joins it, and another call
	// replaces it.
	auto pending = _cableLabelCheck;
	// A prompt that exists but is hidden is already on its way out, so its check is not joined.
	if (pending && pending->prompt && !pending->prompt->isVisible()) {
		dropCableCheck(pending);
		pending = nullptr;
	}
	if (pending
		&& pending->view
		&& pending->view == view
		&& pending->stockName == name) {
		if (onResolved) {
			pending->onResolved = std::move(onResolved);
		}
		// checkLabel() may have disabled the prompt. The label turned out to be the same, so it
		// can be answered again.
		if (pending->prompt) {
			pending->prompt->setEnabled(true);
		}
		if (onFinished) {
			pending->onFinished = std::move(onFinished);
			// A print doesn't wait for the ordinary switch prompt: that is closed and the print
			// goes on to its own comparison. The mismatch prompt, marked by promptShown, stays,
			// and its answer decides about the print.
			if (pending->prompt && !pending->promptShown) {
				pending->prompt->closeDialog();
				finishCableLabelCheck(pending, false);
			}
		}
		return;
	}
	if (pending) {
		// A print waiting on the same view moves to the new check unless the caller brings its
		// own. One that waited on another view is not carried over.
		if (pending->view == view && !onFinished) {
			onFinished = std::move(pending->onFinished);
		}
		if (pending->prompt) {
			pending->prompt->setEnabled(false);
		}
	}
	const auto check = std::make_shared<MainWidget::CableLabelCheck>();
	check->view = view;
	check->stockName = name;
	check->onFinished = std::move(onFinished);
	check->onResolved = std::move(onResolved);
	// Must be set before the lookup: a label in the local table is resolved during the call, and
	// cableResolved() ignores a check that isn't the pending one.
	_cableLabelCheck = check;
	const auto weak = QPointer<MainWidget>(_widget.get());
	resolveCableLabel(name, [=](Core::Label stock, bool fromTable) {
		if (weak) {
			cableResolved(check, stock, fromTable);
		}
	}, [=](bool answered) {
		if (weak) {
			cableFailed(check, answered);
		}
	});
}

// Calls exactly one of the two callbacks while the widget lives: `resolved` at once for a label in
// the table, otherwise one of them after the reply or the time-out.
void LabelCheck::resolveCableLabel(
		const QString &name,
		std::function<void(Core::Label, bool)> resolved,
		std::function<void(bool answered)> failed) {
	const auto known = Global::getLabelByName(name);
	if (!known.labelName.isEmpty()) {
		resolved(known, true);
		return;
	}
	// The reply and the time-out race: the first one acts.
	const auto timer = QPointer<QTimer>(new QTimer(_widget));
	timer->setSingleShot(true);
	// Shared, because the lambdas below copy their captures and both must see the same flag.
	const auto done = std::make_shared<bool>(false);
	const auto end = [=] {
		// The first caller gets true and later ones false. If the time-out fires first and the
		// reply comes a second later, the reply finds the flag set and does nothing.
		if (std::exchange(*done, true)) {
			return false;
		}
		if (timer) {
			timer->stop();
			timer->deleteLater();
		}
		return true;
	};
	QObject::connect(timer, &QTimer::timeout, _widget, [=] {
		if (end()) {
			// False tells that no answer came; a reply with an unusable record passes true, which
			// selects another failure text.
			failed(false);
		}
	});
	timer->start(_seams.delay(kCableLookupTimeout));
	const auto weak = QPointer<MainWidget>(_widget.get());
	Data::Label::reqLabelDetail(0, name, [=](
			bool ok,
			std::optional<Data::Label::Detail> detail) {
		if (!weak || !end()) {
			return;
		} else if (ok && detail && UsableDetail(*detail)) {
			resolved(Data::Label::StockOfDetail(*detail), false);
		} else {
			failed(detail.has_value());
		}
	}, false);
}

void LabelCheck::cableResolved(
		const std::shared_ptr<MainWidget::CableLabelCheck> &check,
		const Core::Label &stock,
		bool fromTable) {
	if (_cableLabelCheck != check) {
		return;
	} else if (!usable(check->view)) {
		dropCableCheck(check);
		return;
	} else if (currentInstalledLabelName() != check->stockName) {
		// The loaded stock changed while its record was being found.
		checkLabel();
		// The check stays pending, so decide() can still find a waiting print and pass it to a
		// check of the new label.
		return;
	} else if (!Global::labelSupportsCable(stock.sceneType)) {
		showCableLabelMismatch(check, stock);
		return;
	}
	// A waiting print goes before the switch prompt. It gets false, so the ordinary comparison of
	// names is still made.
	if (check->onFinished) {
		finishCableLabelCheck(check, false);
	} else if (const auto resolved = check->onResolved) {
		resolved(stock, fromTable);
	}
}

void LabelCheck::cableFailed(
		const std::shared_ptr<MainWidget::CableLabelCheck> &check,
		bool answered) {
	if (_cableLabelCheck != check) {
		return;
	} else if (!usable(check->view)) {
		dropCableCheck(check);
	} else if (check->onFinished) {
		// A failed lookup doesn't hold the print back and shows no toast; the continuation
		// compares the names itself.
		finishCableLabelCheck(check, false);
	} else {
		dropCableCheck(check);
		closeLabelCheckDialog();
		if (usable(check->view)) {
			Ui::Toast::showToast(
				window(),
				Data::Label::LookupFailureText(answered),
				Ui::Toast::Failure);
		}
	}
}

// Takes the pointer by value because callers pass _cableLabelCheck itself, which dropCableCheck()
// sets to null before the check is last used.
void LabelCheck::finishCableLabelCheck(
		std::shared_ptr<MainWidget::CableLabelCheck> check,
		bool ok) {
	if (!check || _cableLabelCheck != check) {
		return;
	}
	const auto now = currentInstalledLabelName();
	if (check->onFinished
		&& !now.isEmpty()
		&& now != check->stockName
		&& check->view
		&& check->view == currentView()) {
		// The loaded stock changed meanwhile: the waiting print follows
		// the new one.
		auto finished = std::exchange(check->onFinished, nullptr);
		dropCableCheck(check);
		checkCableLabel(check->view, now, nullptr, std::move(finished));
		return;
	}
	// The callback is taken out and the check and prompt are cleared first, since the callback may
	// open a dialog or start another check. It is not run if the user has moved to another tab.
	const auto finished = std::exchange(check->onFinished, nullptr);
	dropCableCheck(check);
	closeLabelCheckDialog();
	if (usable(check->view) && finished) {
		finished(ok);
	}
}

void LabelCheck::showCableLabelMismatch(
		const std::shared_ptr<MainWidget::CableLabelCheck> &check,
		const Core::Label &label) {
	if (_cableLabelCheck != check) {
		return;
	} else if (!usable(check->view)) {
		dropCableCheck(check);
		return;
	}
	auto option = Dialog::SwitchLabel::Option();
	option.labelName = label.labelName;
	option.cableEditor = true;
	const auto weak = QPointer<MainWidget>(_widget.get());
	auto prompt = object_ptr<Dialog::SwitchLabel>(
		option,
		nullptr,
		[=] {
			// True means the user accepted this label, so a waiting print skips the stock
			// comparison. With no print waiting this just closes the check.
			if (weak) {
				finishCableLabelCheck(check, true);
			}
		},
		window(),
		[=] {
			if (weak) {
				cableExit(check);
			}
		},
		[=] {
			if (weak) {
				cableOpenGeneral(check, label);
			}
		});
	check->prompt = prompt.data();
	// Set for this kind of prompt alone: a print that joins the check now waits for the answer.
	check->promptShown = true;
	_labelCheckDialog = prompt.data();
	_labelCheckView = check->view;
	_labelCheckName = check->stockName;
	// Closed without an answer: the check ends with no callback, one turn
	// later, after a button's own action.
	QObject::connect(prompt.data(), &QObject::destroyed, _widget, [=] {
		QTimer::singleShot(0, _widget, [=] {
			if (_cableLabelCheck == check && !check->prompt) {
				dropCableCheck(check);
			}
		});
	});
	showPrompt(std::move(prompt));
}

void LabelCheck::cableExit(
		const std::shared_ptr<MainWidget::CableLabelCheck> &check) {
	// Dropping the check first discards a waiting print too, as its document is about to close.
	dropCableCheck(check);
	const auto tabs = _widget->tabWidget();
	if (!tabs) {
		return;
	}
	if (const auto view = check->view.data()) {
		tabs->removeTabWithView(view);
	}
	if (!tabs->count()) {
		_widget->setEditorKind(Workspace::EditorKind::Home);
	}
}

void LabelCheck::cableOpenGeneral(
		const std::shared_ptr<MainWidget::CableLabelCheck> &check,
		const Core::Label &stock) {
	// The loaded label changed while the prompt was open, so the chosen record no longer describes
	// it.
	if (currentInstalledLabelName() != check->stockName) {
		checkLabel();
		return;
	}
	dropCableCheck(check);
	if (const auto view = check->view.data()) {
		_widget->openCableInGeneralEditor(view, stock);
	}
}

// Cable label in the general editor.

std::optional<json11::Json::object> LabelCheck::GeneralDocumentOfCable(
		Graphics::View *view,
		int labelType) {
	using Graphics::Item::Text;

	// Turns the bound texts of a cable document into free texts at the same place, and folds a
	// mirrored pair into one. The scene's items and the serialized layers are matched by index.
	const auto scene = view->labelScene();
	auto first = (Text*)nullptr;
	auto second = (Text*)nullptr;
	for (const auto item : scene->itemList(false)) {
		const auto text = dynamic_cast<Text*>(item);
		if (!text) {
			continue;
		}
		// Editing and pending fits are finished before anything is serialized or measured, so the
		// text and its geometry are final.
		text->leaveTextEditing();
		if (!text->isBoundLayout()) {
			continue;
		}
		text->finishPendingFit();
		if (text->boundSlot() == Text::BoundFirst) {
			first = text;
		} else if (text->boundSlot() == Text::BoundSecond) {
			second = text;
		}
	}
	// The second text counts as a mirror of the first when it is read-only and turned by more than
	// 90 degrees: 180 or -180 qualifies, 90 doesn't.
	const auto mirrored = first
		&& second
		&& second->isBoundLayout()
		&& second->boundSlot() == Text::BoundSecond
		&& !second->editable()
		&& std::abs(second->rotation()) > 90.;

	auto document = view->contentsJson(nullptr, QString(), false, 0)
		.object_items();
	const auto layers = document["layers"].array_items();
	const auto items = scene->itemList(false);
	// With different counts the index would pair an element with another one's layer, so the
	// conversion gives up.
	if (items.size() != int(layers.size())) {
		LOG(("Editor Error: the cable label has %1 elements and %2 layers."
			).arg(items.size()
			).arg(layers.size()));
		return std::nullopt;
	}
	auto converted = json11::Json::array();
	for (auto i = 0; i != items.size(); ++i) {
		const auto text = dynamic_cast<Text*>(items[i]);
		// The mirrored text is left out; the first one carries the mirror settings below.
		if (mirrored && text && text == second) {
			continue;
		} else if (!text || !text->isBoundLayout()) {
			converted.push_back(layers[i]);
			continue;
		}
		auto &font = text->fontModel();
		const auto rect = text->paintRect();
		auto lines = text->textList();
		if (lines.isEmpty()) {
			lines = Util::TextUtil::autoSplitText(
				text->text(),
				rect.width(),
				font);
		}
		auto height = Util::TextUtil::paintMeasureTextSize(lines, font)
			.height();
		const auto centre = text->mapToScene(QPointF(
			rect.x() + rect.width() / 2.,
			rect.y() + text->boundContentVerticalOffset() + height / 2.));
		// Raised to 1 after the centre is taken, so a smaller block grows evenly around the same
		// centre.
		height = std::max(height, 1.);
		auto strings = json11::Json::array();
		for (const auto &line : lines) {
			strings.push_back(line.toStdString());
		}
		// Starts from the full serialization, so properties not overwritten here, such as x, are
		// kept.
		auto object = text->serialization();
		object["y"] = centre.y() - height / 2.;
		object["width"] = rect.width();
		object["height"] = height;
		object["stringList"] = strings;
		object["isFixedWidth"] = true;
		object["boundLayout"] = false;
		object["boundSlot"] = 0;
		object["editable"] = true;
		object["autoPixelSize"] = false;
		// Types 0 and 2 get a new mirror id; for another type the id is empty.
		if (mirrored && text == first) {
			object["mirrorId"] = (labelType == 0 || labelType == 2)
				? QUuid::createUuid().toString().toStdString()
				: std::string();
			object["isMirrorSelected"] = false;
		}
		converted.push_back(object);
	}
	document["layers"] = converted;
	return document;
}

void MainWidget::openCableInGeneralEditor(
		Graphics::View *view,
		Core::Label label) {
	if (!view || view != _tabWidget->currentView() || !IsCable(view)) {
		return;
	}
	// Built before anything is changed, so a failed conversion leaves the cable tab and the editor
	// as they were.
	const auto document = LabelCheck::GeneralDocumentOfCable(
		view,
		label.labelType);
	if (!document) {
		return;
	}
	// `label` is this method's own copy, so the new name doesn't reach the caller's record.
	label.templateName = _tabWidget->takeLabelName(false, label.templateName);
	const auto cableTemplate = view->labelScene()->labelTemplate();
	const auto labelTemplate = std::make_shared<Graphics::Template>(
		label.templateName,
		label,
		cableTemplate->direction());
	labelTemplate->setPageDirection(cableTemplate->pageDirection());

	setEditorKind(Workspace::EditorKind::General);
	_tabWidget->impl()->addTab(
		label.templateName,
		labelTemplate,
		json11::Json(*document));
	if (const auto added = _tabWidget->currentView()) {
		added->updateContinuousLabelWidth(false);
		added->setSaved(false);
	}
	// The cable tab goes only after the new one was added, so its content is already carried over.
	_tabWidget->removeTabWithView(view);
	// A label without an id leaves the remembered one unchanged.
	if (Global::hasSettings() && !label.labelId.isEmpty()) {
		Global::settings().currentLabelId = label.labelId;
		Storage::instance().impl().writeSettings();
	}
	showHomePage(false, true);
	checkLabelAfterTemplateCreated();
}
