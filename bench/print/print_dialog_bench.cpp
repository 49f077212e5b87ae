// The print dialog over the running application's editor window, with the
// printer session on the simulated bus and one printer of resolution code
// 0 or 1 (the second argument) connected:
//   OpenDialog      construct, prepare and the first painted preview, of a
//                   50 x 30 mm label (text, Code 128, QR code, picture) and
//                   a 100 x 150 mm label (QR code, PDF417, 20 text lines,
//                   picture); ms mean and p95.
//   PreviewPaging   the 50 x 30 mm label bound to 100 rows, paged from 1 to
//                   100 with the next arrow; ms per page and the total.
//   JobMainThread   the main thread's work of one job, from the render to
//                   the submit, of the 50 x 30 mm label.
//   LabelsPerMinute a run of 100 copies to a printer that answers at once,
//                   with the run's own wait between jobs.
#include "Data/data_excel_document.h"
#include "Data/data_excel_selected.h"
#include "Database/database.h"
#include "Database/global.h"
#include "Dialog/content.h"
#include "Dialog/print_preview.h"
#include "Graphics/items/item_document_kinds.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/tab_widget.h"
#include "Graphics/widgets/view.h"
#include "MainWindow/main_widget.h"
#include "Printer/printer_models.h"
#include "Printer/usb_printer.h"
#include "Printer/do_printing.h"
#include "Storage/storage.h"
#include "application/application.h"
#include "core/core_settings.h"
#include "core/settings.h"
#include "support/bench_label.h"
#include "support/bench_program.h"
#include "support/sim_printer.h"
#include "support/sim_session.h"
#include "support/sim_usb_bus.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/double_spin_box.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <thread>
#include <vector>

namespace {

constexpr auto kModel = 1;
constexpr auto kWaitMs = 120000;
constexpr auto kRows = 100;

QString Folder;
QString Picture;
std::shared_ptr<Tests::SimUsbBus> Bus;
std::shared_ptr<Ui::Platform::UsbPrinter> Session;
std::shared_ptr<Tests::SimPrinter> Printer;

template <typename Condition>
[[nodiscard]] bool WaitFor(Condition condition, int ms = kWaitMs) {
	auto timer = QElapsedTimer();
	timer.start();
	while (!condition()) {
		if (timer.elapsed() > ms) {
			return false;
		}
		QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
	}
	return true;
}

// Mean, 95th percentile and total of the times, in ms.
void Report(benchmark::State &state, const std::vector<double> &ms) {
	if (ms.empty()) {
		return;
	}
	auto sorted = ms;
	std::sort(sorted.begin(), sorted.end());
	const auto total = std::accumulate(ms.begin(), ms.end(), 0.);
	state.counters["mean_ms"] = total / double(ms.size());
	state.counters["p95_ms"] = sorted[std::min(
		sorted.size() - 1,
		size_t(std::ceil(0.95 * double(sorted.size()))) - 1)];
	state.counters["total_ms"] = total;
	state.counters["n"] = double(ms.size());
}

[[nodiscard]] double Since(const QElapsedTimer &timer) {
	return double(timer.nsecsElapsed()) / 1e6;
}

// A printer of the standard family whose status reports `headVariant`,
// connected through the session as the USB scan connects it.
[[nodiscard]] bool Connect(int headVariant) {
	Tests::DisconnectSimPrinters(*Session, *Bus);

	auto config = Tests::SimPrinterConfig();
	config.model = kModel;
	config.headVariant = headVariant;
	config.labelId = "BENCH";
	Printer = std::make_shared<Tests::SimPrinter>(config);
	return Tests::ConnectSimPrinter(*Session, *Bus, Printer, kModel, "PLN01");
}

[[nodiscard]] json11::Json TextLayer(double x, double y, const QString &text) {
	return json11::Json::object{
		{ "type", 4 },
		{ "x", x },
		{ "y", y },
		{ "width", 220 },
		{ "height", 30 },
		{ "rotationAngle", 0 },
		{ "locked", false },
		{ "zIndex", 2002 },
		{ "data", text.toStdString() },
		{ "stringList", json11::Json::array{ text.toStdString() } },
		{ "textAttribution", json11::Json::object{
			{ "alignment", 0 },
			{ "fontName", "DejaVu Sans" },
			{ "fontSize", 20 },
			{ "lineSpacing", 1.2 },
			{ "isBold", false },
		} },
	};
}

[[nodiscard]] json11::Json PictureLayer(QRectF rect) {
	return json11::Json::object{
		{ "type", 0 },
		{ "x", rect.x() },
		{ "y", rect.y() },
		{ "width", rect.width() },
		{ "height", rect.height() },
		{ "rotationAngle", 0 },
		{ "locked", false },
		{ "zIndex", 1003 },
		{ "data", Picture.toStdString() },
		{ "filterType", 1 },
	};
}

[[nodiscard]] json11::Json BarCodeLayer(QRectF rect, const QString &data) {
	auto doc = Graphics::Item::BarCodeDoc();
	doc.frame.rect = rect;
	doc.data = data;
	return doc.toJson();
}

[[nodiscard]] json11::Json CodeLayer(
		QRectF rect,
		const QString &data,
		Graphics::Item::QrcodeFormat format) {
	auto doc = Graphics::Item::QrCodeDoc();
	doc.frame.rect = rect;
	doc.data = data;
	doc.codes = format;
	return doc.toJson();
}

[[nodiscard]] QByteArray Document(QSizeF mm, json11::Json::array layers) {
	return QByteArray::fromStdString(json11::Json(json11::Json::object{
		{ "direct", 0 },
		{ "editorType", 3 },
		{ "width", mm.width() },
		{ "height", mm.height() },
		{ "layers", layers },
		{ "pageDirect", 0 },
		{ "version", 1000 },
		{ "size", json11::Json::object{
			{ "direction", 0 },
			{ "width", mm.width() },
			{ "height", mm.height() },
			{ "isCustom", true },
			{ "labelId", "" },
			{ "labelName", "Bench" },
		} },
	}).dump());
}

// 50 x 30 mm: a text, a Code 128, a QR code and a picture.
[[nodiscard]] QByteArray SmallLabel() {
	return Document(QSizeF(50., 30.), {
		TextLayer(8, 6, "Batch: A-20261217"),
		BarCodeLayer(QRectF(8, 48, 220, 80), "6901234567892"),
		CodeLayer(
			QRectF(250, 8, 120, 120),
			"https://example.invalid/lot/A-20261217",
			Graphics::Item::QrCodeFormat),
		PictureLayer(QRectF(250, 150, 120, 80)),
	});
}

// 100 x 150 mm: a QR code, a PDF417, 20 text lines and a picture.
[[nodiscard]] QByteArray LargeLabel() {
	auto layers = json11::Json::array{
		CodeLayer(
			QRectF(20, 20, 240, 240),
			"https://example.invalid/lot/A-20261217",
			Graphics::Item::QrCodeFormat),
		CodeLayer(
			QRectF(300, 20, 460, 160),
			"PDF417 shipping label A-20261217 0001",
			Graphics::Item::Pdf417Format),
		PictureLayer(QRectF(500, 900, 260, 200)),
	};
	for (auto i = 0; i != 20; ++i) {
		layers.push_back(TextLayer(
			20,
			300 + i * 40,
			QString("Line %1: shelf %2, lot A-20261217").arg(i + 1).arg(i * 7)));
	}
	return Document(QSizeF(100., 150.), layers);
}

[[nodiscard]] Graphics::TabWidget *Tabs() {
	return Core::App().mainWidget()->tabWidget();
}

[[nodiscard]] Graphics::View *Open(const QByteArray &document) {
	static auto index = 0;
	const auto path = QDir(Folder).filePath(
		QString("label%1.tavrio").arg(++index));
	auto file = QFile(path);
	if (!file.open(QIODevice::WriteOnly) || file.write(document) < 0) {
		return nullptr;
	}
	file.close();
	const auto before = Tabs()->count();
	Core::App().mainWidget()->loadTemplateFromFile(path, -1, QString());
	QCoreApplication::processEvents();
	return (Tabs()->count() > before) ? Tabs()->currentView() : nullptr;
}

void CloseTabs() {
	while (Tabs()->count()) {
		Tabs()->removeTab(Tabs()->count() - 1);
	}
	QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
	QCoreApplication::processEvents();
}

// Binds the Code 128 and the QR code to the columns of `rows` rows.
void Bind(Graphics::View *view, int rows) {
	auto sheet = std::vector<std::vector<QString>>(rows + 1);
	sheet[0] = { "Code", "Link" };
	for (auto r = 1; r <= rows; ++r) {
		sheet[r] = {
			QString("LOT-%1").arg(r, 6, 10, QChar('0')),
			QString("https://example.invalid/lot/%1").arg(r),
		};
	}
	const auto path = QDir(Folder).filePath("rows.xlsx");
	const auto english = Core::Settings::Language::English;
	auto data = Data::DataSheet();
	data.rows = std::move(sheet);
	Data::DataExcelDocument(path, true, english).createExcelFile({ &data });
	const auto workbook = std::make_shared<Data::DataExcelDocument>(
		path,
		false,
		english);
	auto selected = std::make_shared<Data::DataExcelSelected>();
	selected->sheetColTypes = { {
		{ { Core::GraphicsType::BarCode, 0 } },
		{ { Core::GraphicsType::QrCode, 0 } },
	} };
	selected->firstRowAsHeader = true;
	for (auto i = 1; i <= rows; ++i) {
		selected->selectedRows.insert(i);
	}
	selected->setColSelected(0);
	selected->setColSelected(1);
	view->labelScene()->bindExcelText(workbook, selected);
	view->labelScene()->previewExcelText(0);
}

// The dialog over the view's label, shown as the print command shows it.
[[nodiscard]] Dialog::PrintPreview *Show(Graphics::View *view) {
	auto dialog = object_ptr<Dialog::PrintPreview>(
		view->labelScene(),
		static_cast<QWidget*>(nullptr));
	const auto result = dialog.data();
	Dialog::show(std::move(dialog), Dialog::LayerOption::Push);
	return result;
}

[[nodiscard]] bool Close(Dialog::PrintPreview *dialog) {
	auto alive = QPointer<Dialog::PrintPreview>(dialog);
	dialog->cancelButton->clicked({}, Qt::LeftButton);
	return WaitFor([&] { return !alive; }, 10000);
}

// The printer of `code` connected and `document` open in a tab; null with
// the benchmark skipped when either failed.
[[nodiscard]] Graphics::View *Start(
		benchmark::State &state,
		int code,
		const QByteArray &document) {
	if (!Connect(code)) {
		state.SkipWithError("the printer did not connect");
		return nullptr;
	}
	const auto view = Open(document);
	if (!view) {
		state.SkipWithError("the label did not open");
	}
	return view;
}

void OpenDialog(benchmark::State &state) {
	const auto large = (state.range(0) == 1);
	const auto view = Start(
		state,
		int(state.range(1)),
		large ? LargeLabel() : SmallLabel());
	if (!view) {
		return;
	}
	auto ms = std::vector<double>();
	for (auto _ : state) {
		auto timer = QElapsedTimer();
		timer.start();
		const auto dialog = Show(view);
		dialog->repaint();
		ms.push_back(Since(timer));
		state.PauseTiming();
		const auto painted = !dialog->pageRaster().isNull();
		if (!Close(dialog) || !painted) {
			state.SkipWithError("the preview was not painted or closed");
			break;
		}
		state.ResumeTiming();
	}
	Report(state, ms);
	CloseTabs();
}
BENCHMARK(OpenDialog)
	->ArgNames({ "large", "code" })
	->ArgsProduct({ { 0, 1 }, { 0, 1 } })
	->Iterations(20)
	->Unit(benchmark::kMillisecond);

void PreviewPaging(benchmark::State &state) {
	const auto view = Start(state, int(state.range(0)), SmallLabel());
	if (!view) {
		return;
	}
	Bind(view, kRows);
	auto ms = std::vector<double>();
	for (auto _ : state) {
		const auto dialog = Show(view);
		dialog->repaint();
		const auto next = dialog->nextPageButton.data();
		for (auto page = 2; page <= kRows; ++page) {
			auto timer = QElapsedTimer();
			timer.start();
			QTest::mouseClick(next, Qt::LeftButton, {}, next->rect().center());
			dialog->repaint();
			ms.push_back(Since(timer));
		}
		state.PauseTiming();
		const auto last = dialog->currentPage;
		if (!Close(dialog) || last != kRows) {
			state.SkipWithError("the preview did not reach the last row");
			break;
		}
		state.ResumeTiming();
	}
	Report(state, ms);
	CloseTabs();
}
BENCHMARK(PreviewPaging)
	->ArgNames({ "code" })
	->Arg(0)
	->Arg(1)
	->Iterations(1)
	->Unit(benchmark::kMillisecond);

void JobMainThread(benchmark::State &state) {
	constexpr auto kJobs = 50;
	const auto view = Start(state, int(state.range(0)), SmallLabel());
	if (!view) {
		return;
	}
	auto ms = std::vector<double>();
	for (auto _ : state) {
		const auto dialog = Show(view);
		dialog->repaint();
		dialog->initPrintScene();
		const auto before = Printer->pages().size();
		// The first job also writes the print record's picture.
		dialog->print(1, 1, kJobs + 1);
		for (auto i = 0; i != kJobs; ++i) {
			auto timer = QElapsedTimer();
			timer.start();
			dialog->print(1, i + 2, kJobs + 1);
			ms.push_back(Since(timer));
		}
		state.PauseTiming();
		const auto printed = WaitFor([&] {
			return Printer->pages().size() >= before + kJobs + 1;
		});
		if (!printed || !Close(dialog)) {
			state.SkipWithError("the jobs did not print");
			break;
		}
		state.ResumeTiming();
	}
	Report(state, ms);
	CloseTabs();
}
BENCHMARK(JobMainThread)
	->ArgNames({ "code" })
	->Arg(0)
	->Arg(1)
	->Iterations(1)
	->Unit(benchmark::kMillisecond);

void LabelsPerMinute(benchmark::State &state) {
	constexpr auto kCopies = 100;
	const auto view = Start(state, int(state.range(0)), SmallLabel());
	if (!view) {
		return;
	}
	for (auto _ : state) {
		const auto dialog = Show(view);
		dialog->repaint();
		dialog->copiesBox->setValue(kCopies);
		auto alive = QPointer<Dialog::PrintPreview>(dialog);
		const auto before = Printer->pages().size();
		auto timer = QElapsedTimer();
		timer.start();
		dialog->printButton->clicked({}, Qt::LeftButton);
		const auto ended = WaitFor([&] {
			return Printer->pages().size() >= before + kCopies;
		});
		const auto elapsed = Since(timer);
		state.PauseTiming();
		if (!ended || !WaitFor([&] { return !alive; })) {
			state.SkipWithError("the run did not end");
			break;
		}
		state.ResumeTiming();
		state.counters["run_ms"] = elapsed;
		state.counters["labels_per_min"] = kCopies * 60000. / elapsed;
		state.counters["host_ms_per_job"] = elapsed / kCopies - 100.;
	}
	CloseTabs();
}
BENCHMARK(LabelsPerMinute)
	->ArgNames({ "code" })
	->Arg(0)
	->Iterations(1)
	->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[]) {
	qputenv("QT_QPA_PLATFORM", "offscreen");
	auto application = QApplication(argc, argv);
	auto folder = QTemporaryDir();
	Folder = folder.path();
	Bench::UseWorkingFolder(folder.path());
	Picture = Bench::WritePicture(Folder);

	// The session is made on the simulated bus before the start asks for
	// it, as the test launcher makes it.
	const auto sim = Tests::OpenSimSession({ { kModel } });
	if (!sim.session) {
		return 1;
	}
	Bus = sim.bus;
	Session = sim.session;

	auto program = Bench::Program();
	std::thread([] { (void)Database::Database::instance(); }).join();
	const auto started = program.run();
	// A user past the consent and the first-use guide.
	Global::settings().usagePolicyConsent = 0;
	Global::settings().editorGuideDone = 1;
	if (!started) {
		return 1;
	}
	Core::App().mainWidget()->window()->show();
	const auto result = Bench::Run(argc, argv);
	CloseTabs();
	Printer = nullptr;
	Tests::CloseSimSession();
	return result;
}
