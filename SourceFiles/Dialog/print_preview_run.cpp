#include "Dialog/print_preview.h"

#include "Data/data_excel_document.h"
#include "Data/data_excel_network.h"
#include "Data/data_excel_selected.h"
#include "Database/global.h"
#include "Graphics/document/cloud_pictures.h"
#include "Graphics/document/label_document.h"
#include "Graphics/document/label_pictures.h"
#include "Graphics/items/item_document.h"
#include "Dialog/copy_line_edit.h"
#include "Dialog/print_page_pool.h"
#include "Dialog/progress.h"
#include "Dialog/tip_box.h"
#include "Printer/do_printing.h"
#include "Printer/printer_error_handler.h"
#include "Printer/printer_models.h"
#include "Printer/usb_printer.h"
#include "ui/text/text_util.h"
#include "ui/widgets/popup_host.h"
#include "base/debug_log.h"
#include "core/core_settings.h"
#include "core/dots_per_millimetre.h"
#include "core/graphics_type.h"
#include "crl/crl_on_main.h"
#include "crl/crl_wait.h"
#include "lang/lang_keys.h"
#include "rpl/with_next.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/checkbox.h"
#include "ui/widgets/combo_box.h"
#include "ui/widgets/double_spin_box.h"

#include <QtCore/QDateTime>
#include <QtCore/QTimer>
#include <QtCore/QUuid>

#include <cmath>

// The print run of the print dialog: one job per copy of each page, each
// sent after the previous one was reported, and the dialog's follow-up
// of the printer session's state.
namespace Dialog {
namespace {

constexpr auto kPageDelay = crl::time(100);
constexpr auto kStopDelay = crl::time(100);
constexpr auto kLastPageDelay = crl::time(500);
constexpr auto kStatusSent = Ui::Platform::kPrintSent;
constexpr auto kStatusStopped = Ui::Platform::kPrintStopped;
constexpr auto kPaused = Ui::Platform::kPausePaused;
constexpr auto kPrinting = Ui::Platform::kPausePrinting;
constexpr auto kStopped = Ui::Platform::kPauseStopped;
constexpr auto kDisconnected = 0;
constexpr auto kConnectionLost = 3;
constexpr auto kControlPause = uchar(Ui::Platform::kPausePaused);
constexpr auto kControlResume = uchar(Ui::Platform::kPausePrinting);
constexpr auto kControlStop = uchar(Ui::Platform::kPauseStopped);
constexpr auto kNoLabelType = 7;
constexpr auto kRfidHex = 1;

// The resolution code is the head variant of the printer's status (bits
// 16-18 of its status word, byte 6 of the reply), as the session read it
// at connection: 0 (203 dpi) while no printer is connected.
// The cut box lists its choices in this order; a cutter model's first
// choice prints label by label, any other printer's is its own default.
[[nodiscard]] Ui::Platform::CutOption CutOptionOfChoice(
		int index,
		bool cutterModel) {
	using namespace Ui::Platform;
	switch (index) {
	case 0: return cutterModel ? CutOptionLabelByLabel : CutOptionNone;
	case 1: return CutOptionEachLabel;
	case 2: return CutOptionEndOfRun;
	case 3: return CutOptionOff;
	}
	return CutOptionNone;
}

[[nodiscard]] int ResolutionCode() {
	const auto worker = SessionWorker();
	return (worker && worker->connected()) ? worker->headVariant() : 0;
}

void SetControl(uchar value) {
	if (const auto worker = SessionWorker()) {
		worker->setPendingControl(value);
	}
}

[[nodiscard]] int CurrentErrorCode() {
	return CurrentPrinterStatus().errorCode();
}

[[nodiscard]] bool PausedAtPrinter() {
	const auto worker = SessionWorker();
	return worker
		&& worker->connected()
		&& CurrentPrinterStatus().pauseState() == kPaused;
}

void ShowNotice(const QString &text) {
	const auto window = Ui::HostMainWindow();
	if (!window) {
		return;
	}
	auto option = TipBox::Option();
	option.kind = 1;
	option.title = tr::lng_default_title(tr::now);
	option.text = text;
	option.okText = tr::lng_sure(tr::now);
	showTipBox(
		std::make_unique<TipBox>(option, window, nullptr, nullptr, nullptr),
		LayerOption::ReplaceAll);
}

// What the worker reports of a job; anything else is no report of it.
[[nodiscard]] bool KnownJobStatus(int status) {
	using namespace Ui::Platform;
	switch (status) {
	case kPrintSent:
	case kPrintNotReady:
	case kPrintFailed:
	case kPrintStopped:
	case kPrintBandFailed:
	case kPrintDisconnected:
	case kPrintPrinterError:
	case kPrintRfidFailed:
	case kPrintRefused:
		return true;
	}
	return false;
}

// The printer error text of a job that did not print.
[[nodiscard]] int FailureText(int status, Ui::Platform::ExchangeFailure why) {
	using Ui::Platform::ExchangeFailure;
	if (status == Ui::Platform::kPrintDisconnected) {
		return kPrintFailureDisconnected;
	}
	switch (why) {
	case ExchangeFailure::Gone: return kPrintFailureDisconnected;
	case ExchangeFailure::Silent: return kPrintFailureSilent;
	case ExchangeFailure::Garbled: return kPrintFailureGarbled;
	case ExchangeFailure::None:
	case ExchangeFailure::Other: break;
	}
	return kPrintFailureNotTaken;
}

} // namespace

bool PrintPreview::runActive() const {
	return (progressDialog != nullptr);
}

bool PrintPreview::runGoing() const {
	return _runStarted && !_runEnding && !runFailed;
}

PageOptions PrintPreview::pageOptions() const {
	auto result = PageOptions();
	result.dpi = ResolutionDpi(ResolutionCode());
	result.horizontalOffset = horizontalOffset;
	result.verticalOffset = verticalOffset;
	const auto printer = CurrentPrinter();
	if (!printer.connected) {
		return result;
	}
	result.fixedWidth = Ui::Platform::StartsWithAny(
		printer.modelName,
		Ui::Platform::allow_dev_list()->fixedWidthPrefixes());
	if (const auto worker = SessionWorker()) {
		const auto context = worker->printContext();
		result.headDots = context.headDots;
		result.alignment = context.alignment;
	}
	return result;
}

PrintedPage PrintPreview::runPage(int page, const PageOptions &options) {
	if (page == _runPageNumber && !_runPage.image.isNull()) {
		return _runPage;
	}
	auto result = PrintedPage();
	if (pagePool) {
		if (auto taken = pagePool->take(page)) {
			result = std::move(*taken);
		}
	} else {
		// Rendered again: the same page as the preview's, at the time of
		// printing.
		result = printPages->page(page, options);
	}
	_runPageNumber = page;
	_runPage = result;
	return result;
}

void PrintPreview::startPagePool() {
	stopPagePool();
	const auto document = printPages ? printPages->document() : nullptr;
	if (!document || lastPage < firstPage) {
		return;
	}
	const auto turned = printPages->turned();
	const auto pictures = printPages->pictures();
	const auto options = pageOptions();
	pagePool = std::make_unique<PrintPagePool>(
		firstPage,
		lastPage,
		[=](int page) {
			return PrintPage::Render(
				*document,
				turned,
				page,
				options,
				pictures);
		},
		PrintPagePool::DefaultThreads(),
		PrintPagePool::kDefaultAhead);
}

void PrintPreview::stopPagePool() {
	pagePool = nullptr;
	_runPageNumber = 0;
	_runPage = PrintedPage();
}

void PrintPreview::initPrintScene() {
	if (!recordFilled) {
		fillPrintRecord();
		recordFilled = true;
	}
}

void PrintPreview::fillPrintRecord() {
	const auto &label = printDocument->label;
	// The record's copy is the server's: its pictures go up first, and a
	// picture that could not is named by its path, as one not uploadable.
	auto copy = *printDocument;
	if (const auto failed = Graphics::UploadCloudPictures(copy)) {
		LOG(("PrintPreview: the record names picture \"%1\" by its path."
			).arg(*failed));
	}
	auto options = Graphics::LabelDocument::WriteOptions();
	options.cloud = true;
	options.language = int(Global::settings().language());
	auto text = QString::fromStdString(copy.write(options).dump());

	auto &record = printRecord;
	record.labelType = label.isCustom ? 0 : label.labelType;
	record.labelSize = QString("%1mm*%2mm").arg(label.height).arg(label.width);
	record.labelName = label.labelName;
	if (!label.templateName.isEmpty()) {
		record.templateName = label.templateName;
	}
	record.document = QString::fromLatin1(text.toUtf8().toBase64());
	record.excelFlag = 0;
	record.excelFileId = -1;
	record.rangeStart = 1;
	record.rangeEnd = 1;
	record.width = int(label.width);

	record.printContent = printContents.join('#');

	if (!printDocument->bound()) {
		return;
	}
	const auto localPath = printDocument->workbook->path;
	const auto found = Data::DataExcelNetwork::instance()
		->getFileParamsFromDatabase(localPath);
	record.rangeStart = loopPage;
	record.rangeEnd = lastPage;
	if (!found) {
		record.workbookPath = localPath;
		return;
	}
	record.excelFlag = 1;
	record.excelFileId = found->rFileId;
	if (!found->rFileName.empty()) {
		text.replace(
			localPath,
			QString::fromStdString(found->rFileUrl),
			Qt::CaseSensitive);
		record.document = QString::fromLatin1(text.toUtf8().toBase64());
	}
}

void PrintPreview::printNextPage() {
	LOG(("PrintPreview::printNextPage: start..  "));
	if (runFailed) {
		return;
	} else if (copyCounter >= copiesPerPage && loopPage >= lastPage) {
		// Every job of the run was asked for: a burst of reports handled
		// before their requests ran asks for nothing beyond the range.
		return;
	}
	if (copyCounter < copiesPerPage) {
		++copyCounter;
	} else {
		++loopPage;
		copyCounter = 1;
	}
	const auto total = loopPageCount * copiesPerPage;
	const auto done = (loopPage - firstPage) * copiesPerPage + copyCounter;
	_progressDone = done;
	_progressTotal = total;
	if (progressDialog) {
		progressDialog->setProgress(done, total);
	}
	QTimer::singleShot(
		int(crl::wait(kPageDelay)),
		Qt::PreciseTimer,
		this,
		[=] {
			if (runFailed) {
				return;
			}
			qDebug() << "PrintPreview::printNextPage: start..  " << loopPage;
			print(loopPage, done, total);
		});
	if (copyCounter + 1 >= copiesPerPage
		&& loopPage >= lastPage
		&& progressDialog) {
		progressDialog->hideBtns();
	}
}

void PrintPreview::stopWithMessage(const QString &text, crl::time delay) {
	_runEnding = true;
	if (pagePool) {
		pagePool->cancel();
	}
	const auto progress = progressDialog;
	const auto close = [=] {
		if (progress) {
			progress->closeDialog();
		}
		closeDialog();
		ShowNotice(text);
	};
	QMetaObject::invokeMethod(this, [=] {
		if (delay > 0) {
			QTimer::singleShot(int(crl::wait(delay)), this, close);
		} else {
			close();
		}
	}, Qt::QueuedConnection);
}

void PrintPreview::print(int page, int done, int total) {
	qDebug()
		<< QDateTime::currentDateTime()
		<< "-打印进度" << done << "/" << total
		<< "    pageIndex:" << page;
	LOG(("PrintPreview::print: start..  %1 %2 %3"
		).arg(page
		).arg(done
		).arg(total));
	jobTotal = total;

	const auto options = pageOptions();
	const auto made = runPage(page, options);
	const auto &label = made.label;

	const auto codeRow = [&](int column, const QString &text) {
		const auto &selection = printDocument->selected;
		const auto &rows = selection
			? selection->selectedRows
			: std::set<int>();
		auto row = page;
		if (page >= 1 && page <= int(rows.size())) {
			const auto selected = *std::next(rows.begin(), page - 1);
			const auto header = (selection->firstRowAsHeader ? 1 : 0);
			row = std::max(selected - header + 1, 1);
		}
		return tr::lng_print_barcode_excel_error(tr::now).arg(
			QString::number(column + 1),
			QString::number(row),
			text);
	};
	if (!made.invalid.empty()) {
		const auto &code = made.invalid.front();
		SetControl(kControlStop);
		stopWithMessage(
			(code.bound
				? codeRow(code.column, code.text)
				: tr::lng_print_barcode_error(tr::now).arg(code.text)),
			0);
		return;
	}
	// The payload is checked before the record: a page that cannot print
	// leaves no record of a print.
	auto rfid = Ui::Platform::RfidData();
	if (made.rfid) {
		const auto &text = made.rfid->text;
		const auto type = made.rfid->dataType;
		auto invalid = text.isEmpty();
		if (!invalid && type == kRfidHex) {
			invalid = Util::TextUtil::hasInvalidHex(text);
		} else if (!invalid) {
			invalid = std::any_of(text.begin(), text.end(), [](QChar c) {
				return c.unicode() < 0x20 || c.unicode() > 0x7E;
			});
		}
		if (invalid) {
			stopWithMessage(
				tr::lng_print_preview_rfid_content_error(tr::now),
				kStopDelay);
			return;
		}
		if (made.rfid->storageArea == 1) {
			rfid.dataType1 = type;
			rfid.data1 = text;
		} else {
			rfid.dataType2 = type;
			rfid.data2 = text;
		}
	}

	auto cut = Ui::Platform::CutOptionNone;
	const auto single = [&] {
		_singlePrint = true;
		if (progressDialog) {
			progressDialog->singlePrintMode = true;
			progressDialog->show();
		}
	};
	if (showCutMode
		&& cutModeBox->count() > 0
		&& cutModeBox->currentIndex() >= 0) {
		cut = CutOptionOfChoice(cutModeBox->currentIndex(), cutterModel);
		if (cut == Ui::Platform::CutOptionLabelByLabel) {
			single();
		}
	} else if (showPrintMode) {
		cut = Ui::Platform::CutOptionEndOfRun;
		if (printModeBox->count() > 1 && printModeBox->currentIndex() == 1) {
			cut = Ui::Platform::CutOptionLabelByLabel;
			single();
		}
		if (progressDialog) {
			progressDialog->show();
		}
	}

	auto labelType = Ui::Platform::LabelType(kNoLabelType);
	const auto typeIndex = labelTypeBox->currentIndex();
	if (showLabelType && typeIndex >= 1 && typeIndex <= 3) {
		labelType = Ui::Platform::LabelType(typeIndex - 1);
	}
	const auto density = int(std::lround(darknessBox->value()));

	if (!recordSaved) {
		// The record waits for the run's outcome: it counts only what
		// printed.
		previewImage = rePaintImage(currentPage, false);
		previewImage.setDevicePixelRatio(
			std::max(style::DevicePixelRatio(), 1));
		_recordPicture = previewImage;
		_recordPending = true;
		recordSaved = true;
	}
	LOG(("PrintPreview::print: %1 %2").arg(done).arg(total));

	const auto &image = made.image;
	if (image.isNull()) {
		// A stock without area gives no page: nothing the printer could
		// take goes out, and the run ends.
		LOG(("PrintPreview::print: no page for %1, the run ends.").arg(page));
		closeBothAfter(kStopDelay);
		return;
	}
	const auto &size = label;
	auto request = Ui::Platform::PrintRequest();
	request.image = image;
	request.labelType = labelType;
	request.cutOption = cut;
	request.density = density;
	request.labelIndex = done;
	request.labelTotal = total;
	request.progressIndex = done;
	request.writeRfid = made.rfid.has_value();
	request.rfid = rfid;
	request.labelSize = QSize(int(size.width), int(size.height));
	Ui::Platform::UsbPrinter::getInstance()->print(std::move(request));
}

void PrintPreview::preparePrint() {
	if (allPagesRadio->isChecked()) {
		firstPage = 1;
		lastPage = pageCount;
	} else if (customRangeRadio->isChecked()) {
		firstPage = rangeFromEdit->text().toInt();
		lastPage = rangeToEdit->text().toInt();
	} else {
		firstPage = lastPage = 1;
	}

	_singlePrint = false;
	_progressDone = 0;
	_progressTotal = 0;
	showProgress();

	copiesPerPage = std::max(int(std::lround(copiesBox->value())), 1);
	loopPage = firstPage;
	loopPageCount = lastPage - firstPage + 1;
	copyCounter = 0;
	printPaused = false;
	nextPagePending = false;
	jobTotal = loopPageCount * copiesPerPage;
	printedCount = 0;
	runFailed = false;
	failureCode = 0;
	_runEnding = false;
	_runStarted = true;
	initPrintScene();
	++printRunStarts;
	startPagePool();

	QTimer::singleShot(int(crl::wait(kPageDelay)), this, [=] {
		if (PausedAtPrinter()) {
			nextPagePending = true;
			SetControl(kControlResume);
		} else {
			printNextPage();
		}
	});
}

void PrintPreview::showProgress() {
	const auto pause = [=] {
		printPaused = true;
		SetControl(kControlPause);
	};
	const auto resume = [=] {
		if (runFailed) {
			return;
		} else if (CurrentErrorCode() == 0) {
			// A failure resumed from is over.
			failureCode = 0;
			printPaused = false;
			SetControl(kControlResume);
			if (nextPagePending && !PausedAtPrinter()) {
				// Held by a failed job, not by the printer: no pause
				// state 2 comes to ask for the page again.
				nextPagePending = false;
				QMetaObject::invokeMethod(
					this,
					[=] { printNextPage(); },
					Qt::QueuedConnection);
			}
		} else if (progressDialog) {
			progressDialog->setAbnormal();
		}
	};
	const auto cancel = [=] {
		_runEnding = true;
		if (pagePool) {
			pagePool->cancel();
		}
		SetControl(kControlStop);
		QMetaObject::invokeMethod(this, [=] {
			QTimer::singleShot(int(crl::wait(kStopDelay)), this, [=] {
				if (progressDialog) {
					progressDialog->closeDialog();
				}
				closeDialog();
				Dialog::hideDialog();
			});
		}, Qt::QueuedConnection);
	};
	auto progress = object_ptr<Progress>(pause, resume, cancel);
	progressDialog = progress.data();
	// A run that ended has its outcome known once its dialog goes; one
	// printing when the user closed its dialog goes on, and its record
	// waits for it. A run held by a pause or a failure ends there: nothing
	// would resume it.
	QObject::connect(progress.data(), &QObject::destroyed, this, [=] {
		if (runGoing() && (printPaused || failureCode != 0)) {
			_runEnding = true;
			if (pagePool) {
				pagePool->cancel();
			}
		}
		if (!runGoing()) {
			finishRecord();
		}
	});
	Dialog::show(std::move(progress), LayerOption::Push);
	if (!progressDialog) {
		return;
	}
	if (showPrintMode
		&& printModeBox->count() > 1
		&& printModeBox->currentIndex() == 1) {
		progressDialog->singlePrintMode = true;
		progressDialog->pauseHidden = true;
	}
	if (_singlePrint) {
		progressDialog->singlePrintMode = true;
	}
}

// A run whose progress the user closed prints on unseen: what holds or
// ends it is told in its progress again, with the same words.
void PrintPreview::reshowProgress() {
	if (!progressDialog && runGoing()) {
		LOG(("PrintPreview: the progress of the run is shown again."));
		showProgress();
		if (progressDialog && _progressTotal > 0) {
			progressDialog->setProgress(_progressDone, _progressTotal);
		}
	}
}

void PrintPreview::closeBothAfter(crl::time delay) {
	_runEnding = true;
	if (pagePool) {
		pagePool->cancel();
	}
	QMetaObject::invokeMethod(this, [=] {
		QTimer::singleShot(int(crl::wait(delay)), this, [=] {
			if (progressDialog) {
				progressDialog->closeDialog();
			}
			closeDialog();
		});
	}, Qt::QueuedConnection);
}

void PrintPreview::subscribeToPrinter() {
	printButton->setEnabled(false);
	const auto printer = CurrentPrinter();
	printerName = printer.connected ? printer.name : QString();
	refreshPageView();

	const auto worker = SessionWorker();
	if (!worker) {
		return;
	}
	const auto post = [=](void (PrintPreview::*handler)(int)) {
		return [=](int value) {
			crl::post_main(this, [=] { (this->*handler)(value); });
		};
	};
	worker->connectionState(
	) | rpl::with_next(
		post(&PrintPreview::connectionChanged),
		lifetime());
	worker->pauseState(
	) | rpl::with_next(
		post(&PrintPreview::pauseStateChanged),
		lifetime());
	worker->errorCode(
	) | rpl::with_next(
		post(&PrintPreview::errorCodeChanged),
		lifetime());
	worker->printProgress(
	) | rpl::with_next([=](const std::tuple<int, int, int> &event) {
		// Why a job failed is told while its report fires.
		const auto status = std::get<2>(event);
		const auto why = worker->jobFailure();
		crl::post_main(this, [=] { printJobDone(status, why); });
	}, lifetime());
}

void PrintPreview::connectionChanged(int state) {
	if (state == 1) {
		const auto worker = SessionWorker();
		const auto record = worker
			? worker->connectedPrinter()
			: Ui::Platform::PrinterBaseInfo();
		const auto name = QString::fromLatin1(
			Ui::Platform::RecordText(record.name));
		printerName = name.isEmpty()
			? QString::fromLatin1(Ui::Platform::RecordText(record.modelName))
			: name;
		printButton->setEnabled(true);
		previewDirty = true;
		update();
		return;
	} else if (state != kDisconnected && state != kConnectionLost) {
		LOG(("PrintPreview: connection state %1 ignored.").arg(state));
		return;
	}
	printerName = QString();
	printButton->setEnabled(false);
	if ((runActive() || runGoing()) && !_runEnding) {
		// The run ends with the printer: what printed is shown over the
		// dialog, which keeps the user's choices for the labels left. A
		// failure shown already keeps its reason; else the exchange that
		// dropped the link gives it, whether its job's report came first
		// or not.
		using Ui::Platform::ExchangeFailure;
		const auto worker = SessionWorker();
		const auto why = worker ? worker->linkFailure() : ExchangeFailure::Gone;
		const auto dropped = (why == ExchangeFailure::Silent
			|| why == ExchangeFailure::Garbled)
			? FailureText(Ui::Platform::kPrintFailed, why)
			: int(kPrintFailureDisconnected);
		showRunFailure(failureCode ? failureCode : dropped, false);
		return;
	} else if (failedHere && !runActive()) {
		return;
	}
	if (progressDialog) {
		progressDialog->closeDialog();
	}
	Dialog::hideDialog();
}

bool PrintPreview::heldByFailure() const {
	return runFailed || (progressDialog && progressDialog->failureShown());
}

void PrintPreview::pauseStateChanged(int state) {
	qDebug() << "打印状态变化" << state;
	if (!runActive() || heldByFailure()) {
		// A failure shown waits for the user.
		return;
	}
	if (state == kStopped) {
		closeBothAfter(kStopDelay);
	} else if (state == kPrinting) {
		if (CurrentErrorCode() == 0) {
			printPaused = false;
			progressDialog->changeStatus(PrintStatusPrinting, false);
			progressDialog->setPauseEnable(true);
			if (nextPagePending) {
				nextPagePending = false;
				QMetaObject::invokeMethod(
					this,
					[=] { printNextPage(); },
					Qt::QueuedConnection);
			}
		} else {
			printPaused = true;
			progressDialog->setAbnormal();
			progressDialog->setCancelEnable(true);
			progressDialog->setResumeEnable(true);
		}
	} else if (state == kPaused) {
		printPaused = true;
		progressDialog->changeStatus(PrintStatusPaused, false);
		progressDialog->setCancelEnable(true);
		progressDialog->setResumeEnable(true);
	}
}

void PrintPreview::errorCodeChanged(int code) {
	if (heldByFailure()) {
		// Only Resume goes on from a failure shown.
		printPaused = true;
		return;
	}
	if (code != 0) {
		reshowProgress();
	}
	const auto running = runActive();
	if (running) {
		progressDialog->setAbnormal();
	}
	if (code != 0) {
		printPaused = true;
		return;
	}
	const auto started = runGoing() && (printRunStarts > 0);
	const auto requestNext = [=] {
		if (started) {
			nextPagePending = false;
			QMetaObject::invokeMethod(
				this,
				[=] { printNextPage(); },
				Qt::QueuedConnection);
		}
	};
	const auto paused = PausedAtPrinter();
	if (showPrintMode) {
		if (paused) {
			printPaused = true;
			if (running) {
				progressDialog->changeStatus(PrintStatusPaused, false);
			}
		} else {
			printPaused = false;
			if (running) {
				progressDialog->changeStatus(PrintStatusPrinting, false);
				progressDialog->setPauseEnable(true);
			}
			if (nextPagePending && started) {
				nextPagePending = false;
				requestNext();
			}
		}
	} else if (printPaused) {
		if (paused) {
			if (running) {
				progressDialog->changeStatus(PrintStatusPaused, false);
			}
		} else {
			printPaused = false;
			requestNext();
			if (running) {
				progressDialog->changeStatus(PrintStatusPaused, false);
			}
		}
	}
}

void PrintPreview::printJobDone(
		int status,
		Ui::Platform::ExchangeFailure why) {
	if (!runGoing()) {
		return;
	} else if (!KnownJobStatus(status)) {
		// Neither sent nor failed: the job's own report is still to come,
		// and a copy sent again for it would print twice.
		LOG(("PrintPreview: job status %1 ignored.").arg(status));
		return;
	} else if (runFailed) {
		LOG(("PrintPreview: job status %1 after the run failed.").arg(status));
		return;
	}
	if (status == kStatusSent) {
		printedCount = std::min(printedCount + 1, std::max(jobTotal, 1));
	}
	if (copyCounter >= copiesPerPage
		&& loopPage >= lastPage
		&& status == kStatusSent) {
		finishRecord();
		closeBothAfter(kLastPageDelay);
		return;
	}
	nextPagePending = true;
	if (status == kStatusSent) {
		if (!printPaused) {
			// The page is requested now; it is owed no longer.
			nextPagePending = false;
			QMetaObject::invokeMethod(
				this,
				[=] { printNextPage(); },
				Qt::QueuedConnection);
		}
	} else if (status == kStatusStopped) {
		closeBothAfter(kStopDelay);
	} else {
		printPaused = true;
		--copyCounter;
		// A printer error shows itself through its code.
		if (status != Ui::Platform::kPrintPrinterError) {
			const auto code = FailureText(status, why);
			const auto worker = SessionWorker();
			const auto connected = worker && worker->connected();
			showRunFailure(
				code,
				connected && code != kPrintFailureDisconnected);
		}
	}
}

void PrintPreview::showRunFailure(int code, bool retry) {
	reshowProgress();
	// Without its dialog nothing could resume the run.
	retry = retry && progressDialog;
	LOG(("PrintPreview: the run failed (%1), %2 of %3 labels printed."
		).arg(code
		).arg(printedCount
		).arg(jobTotal));
	failureCode = code;
	failedHere = true;
	if (progressDialog) {
		progressDialog->showFailure(code, printedCount, jobTotal, retry);
	}
	if (!retry) {
		runFailed = true;
		finishRecord();
	}
}

void PrintPreview::finishRecord() {
	if (!_recordPending) {
		return;
	}
	_recordPending = false;
	if (printedCount <= 0) {
		return;
	}
	const auto path = QString("%1%2.png").arg(
		Global::settings().userFolder.current(),
		QUuid::createUuid().toString(QUuid::Id128));
	_recordPicture.save(path);
	printRecord.picturePath = path;
	printRecord.printCount = printedCount;
	LabelListTask::getInstance()->startPrintRecordTask(printRecord);
}

} // namespace Dialog
