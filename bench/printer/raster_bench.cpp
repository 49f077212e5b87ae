// What a page costs on its way to the printer: (a) rendering the label of
// each data row in one reused print scene, the print dialog's page drawn
// from the label's document, (b) fitting to the head and
// dithering to one bit, (c) copying into head rows and swapping words,
// (d) cutting bands, compressing them and framing them, and (e) the whole
// road from the session's print through the worker's task and the USB
// transport into a simulated printer on a simulated bus. Pages are
// generated: blank, a typical label, and a dithered photograph.
//
// --dump=<file> (before Google Benchmark's own flags) writes the frames of
// the typical 50 x 30 mm label at 300 dpi as they would be sent, one frame
// per line in hexadecimal, and its one-bit page beside them as <file>.pbm.
// --label=<file> writes the full label of row 42 as rendered, a PNG
// picture for a look.
#include "Dialog/print_page.h"
#include "Graphics/document/label_document.h"
#include "Graphics/document/label_pictures.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Printer/do_printing.h"
#include "Printer/printer_models.h"
#include "Printer/printer_protocol.h"
#include "Printer/printer_raster.h"
#include "Printer/printer_records.h"
#include "Printer/usb_printer.h"
#include "core/settings.h"
#include "rpl/lifetime.h"
#include "rpl/with_next.h"
#include "support/bench_label.h"
#include "support/bench_run.h"
#include "support/editor_context_for_tests.h"
#include "support/sim_printer.h"
#include "support/sim_usb_bus.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace Ui::Platform;
using Tests::GeneratedPage;

struct Scenario {
	const char *name;
	double widthMm = 0.;
	double heightMm = 0.;
	int dpi = 0;
	int model = 0;
	int headVariant = 0;
};

// The three page sizes on heads of 576, 1280 and 1248 dots, and the band
// heights 24, 600, 400 and 1364.
constexpr Scenario kScenarios[] = {
	{ "50x30mm@300/576dots/24lines", 50., 30., 300, 1, 0 },
	{ "100x150mm@203/864dots/600lines", 100., 150., 203, 6, 0 },
	{ "100x150mm@203/1280dots/400lines", 100., 150., 203, 6, 1 },
	{ "1m@300/1248dots/105lines", 100., 1000., 300, 9, 0 },
	{ "1m@300/384dots/1364lines", 32., 1000., 300, 3, 0 },
};

constexpr GeneratedPage kPages[] = {
	GeneratedPage::Blank,
	GeneratedPage::Typical,
	GeneratedPage::Photo,
};

constexpr const char *kPageNames[] = { "blank", "typical", "photo" };

// What the print dialog would pass with every page.
constexpr auto kDensity = 8;
constexpr auto kLabelType = 2;
constexpr auto kCutOption = 1;

[[nodiscard]] int Dots(double mm, int dpi) {
	return int(std::lround(mm / 25.4 * dpi));
}

// Made once, outside the measured loops.
[[nodiscard]] const QImage &Rendered(int scenario, int page) {
	static auto cache = std::vector<QImage>(
		std::size(kScenarios) * std::size(kPages));
	auto &result = cache[scenario * std::size(kPages) + page];
	if (result.isNull()) {
		const auto &s = kScenarios[scenario];
		result = Tests::Generate(
			kPages[page],
			Dots(s.widthMm, s.dpi),
			Dots(s.heightMm, s.dpi));
	}
	return result;
}

[[nodiscard]] RasterParameters RasterOf(const Scenario &s) {
	return *RasterParametersFor(s.model, s.headVariant);
}

// Stage (b).
[[nodiscard]] QImage Mono(int scenario, int page) {
	const auto raster = RasterOf(kScenarios[scenario]);
	return FitToHead(
		Rendered(scenario, page),
		raster.headDots,
		raster.alignment,
		true);
}

// Stage (c).
[[nodiscard]] Raster Prepared(const QImage &mono, int scenario) {
	const auto &s = kScenarios[scenario];
	const auto raster = RasterOf(s);
	return PrepareRaster(mono, raster.headBytes, raster.alignment, s.model);
}

struct Framed {
	qint64 rawBytes = 0;
	qint64 sentBytes = 0;
	int frames = 0;
	int overruns = 0;
};

// Stage (d): every band of the page compressed and framed in the model's
// family, in the one reused frame buffer.
Framed FramePage(
		const Raster &raster,
		int model,
		int bandLines,
		BandCompressor &compressor,
		QByteArray &frame) {
	auto result = Framed();
	const auto family = FamilyOf(model);
	const auto plan = FitBands(
		raster.data.get(),
		raster.lines,
		raster.headBytes,
		bandLines,
		family,
		compressor,
		frame);
	for (auto i = 0; i != plan.count; ++i) {
		const auto rows = raster.data.get()
			+ qint64(plan.start(i)) * raster.headBytes;
		const auto size = plan.linesOf(i) * raster.headBytes;
		const auto built = (family == FrameFamily::Prefixed)
			? BuildPrefixedBandFrame(
				frame,
				plan.remainingByte(i, family),
				rows,
				size,
				compressor)
			: BuildBandFrame(
				frame,
				{
					PrintFlags(kDensity, kLabelType, kCutOption),
					1,
					1,
					raster.lines,
					plan.linesOf(i),
					plan.remainingByte(i, family),
				},
				rows,
				size,
				compressor);
		result.rawBytes += size;
		if (!built) {
			++result.overruns;
			continue;
		}
		++result.frames;
		result.sentBytes += frame.size();
	}
	return result;
}

void SetLabel(benchmark::State &state, int scenario, int page) {
	state.SetLabel(std::string(kScenarios[scenario].name)
		+ "/" + kPageNames[page]);
}

void BM_FitAndDither(benchmark::State &state) {
	const auto scenario = int(state.range(0));
	const auto page = int(state.range(1));
	Q_UNUSED(Rendered(scenario, page));
	for (auto _ : state) {
		benchmark::DoNotOptimize(Mono(scenario, page));
	}
	SetLabel(state, scenario, page);
}

// Stage (b) the way Qt alone would take it, for comparison: the image on
// a white head-wide canvas, then Qt's conversion to one bit.
void BM_FitAndDitherQt(benchmark::State &state) {
	const auto scenario = int(state.range(0));
	const auto page = int(state.range(1));
	const auto &image = Rendered(scenario, page);
	const auto raster = RasterOf(kScenarios[scenario]);
	for (auto _ : state) {
		auto canvas = QImage(raster.headDots, image.height(), image.format());
		canvas.fill(Qt::white);
		{
			auto p = QPainter(&canvas);
			const auto spare = raster.headDots - image.width();
			const auto left = (raster.alignment == AlignCentre)
				? spare / 2
				: (raster.alignment == AlignRight)
				? spare
				: 0;
			p.drawImage(QPoint(left, 0), image);
		}
		benchmark::DoNotOptimize(canvas.convertToFormat(QImage::Format_Mono));
	}
	SetLabel(state, scenario, page);
}

void BM_CopyAndSwap(benchmark::State &state) {
	const auto scenario = int(state.range(0));
	const auto page = int(state.range(1));
	const auto mono = Mono(scenario, page);
	for (auto _ : state) {
		benchmark::DoNotOptimize(Prepared(mono, scenario));
	}
	SetLabel(state, scenario, page);
}

void BM_BandsCompressFrame(benchmark::State &state) {
	const auto scenario = int(state.range(0));
	const auto page = int(state.range(1));
	const auto &s = kScenarios[scenario];
	const auto raster = Prepared(Mono(scenario, page), scenario);
	auto compressor = BandCompressor();
	auto frame = QByteArray();
	auto last = Framed();
	for (auto _ : state) {
		last = FramePage(raster, s.model, RasterOf(s).bandLines, compressor, frame);
		benchmark::DoNotOptimize(frame.data());
	}
	state.counters["frames/s"] = benchmark::Counter(
		double(last.frames),
		benchmark::Counter::kIsIterationInvariantRate);
	state.counters["sentMB/s"] = benchmark::Counter(
		double(last.sentBytes) / 1e6,
		benchmark::Counter::kIsIterationInvariantRate);
	state.counters["rawMB/s"] = benchmark::Counter(
		double(last.rawBytes) / 1e6,
		benchmark::Counter::kIsIterationInvariantRate);
	state.counters["ratio"] = last.sentBytes
		? double(last.rawBytes) / double(last.sentBytes)
		: 0.;
	state.counters["bytesSent"] = double(last.sentBytes);
	state.counters["overruns"] = double(last.overruns);
	SetLabel(state, scenario, page);
}

// Stages (b) to (d) as one page goes through them.
void BM_WholePage(benchmark::State &state) {
	const auto scenario = int(state.range(0));
	const auto page = int(state.range(1));
	const auto &s = kScenarios[scenario];
	auto compressor = BandCompressor();
	auto frame = QByteArray();
	auto last = Framed();
	Q_UNUSED(Rendered(scenario, page));
	for (auto _ : state) {
		const auto raster = Prepared(Mono(scenario, page), scenario);
		last = FramePage(raster, s.model, RasterOf(s).bandLines, compressor, frame);
		benchmark::DoNotOptimize(frame.data());
	}
	state.counters["bytesSent"] = double(last.sentBytes);
	state.counters["overruns"] = double(last.overruns);
	SetLabel(state, scenario, page);
}

// Stage (a): the label of each data row rendered in one print scene, as the
// print dialog renders a run of 1000 rows: the bench's label, and with a
// second argument of 1 the full label of a merge (see Bench::PrintLabel).
QString PicturePath;

[[nodiscard]] std::string LabelName(const Scenario &s, bool full) {
	return std::string(s.name) + (full ? "/full" : "/bench");
}

// The label of the state's scenario (first argument), full with a second
// argument of 1; null, and the state told, when it lost an element.
[[nodiscard]] std::unique_ptr<Bench::PrintLabel> LabelOf(
		benchmark::State &state) {
	const auto &s = kScenarios[state.range(0)];
	auto result = std::make_unique<Bench::PrintLabel>(
		s.widthMm,
		s.heightMm,
		s.dpi,
		PicturePath,
		state.range(1) != 0);
	if (!result->complete()) {
		state.SkipWithError("the label lost an element");
		return nullptr;
	}
	return result;
}

void BM_RenderLabel(benchmark::State &state) {
	const auto &s = kScenarios[state.range(0)];
	const auto full = (state.range(1) != 0);
	auto label = LabelOf(state);
	if (!label) {
		return;
	}
	auto times = Bench::LabelTimes();
	auto row = 0;
	for (auto _ : state) {
		times.measure([&] {
			label->setRow(++row);
			benchmark::DoNotOptimize(label->render());
		});
	}
	times.report(state);
	state.SetLabel(LabelName(s, full));
}

// The print dialog's work of one job: the page function from the label's
// document to the one-bit page it hands to the session (render, turn,
// grey, canvas, packed on the head). The document of each row is taken
// from the bench label's scene outside the time, as the dialog takes its
// document once.
void BM_PrintPage(benchmark::State &state) {
	const auto &s = kScenarios[state.range(0)];
	const auto full = (state.range(1) != 0);
	auto label = LabelOf(state);
	if (!label) {
		return;
	}
	const auto raster = RasterOf(s);
	auto options = Dialog::PageOptions();
	options.dpi = s.dpi;
	options.headDots = raster.headDots;
	options.alignment = raster.alignment;
	auto times = Bench::LabelTimes();
	auto pictures = std::shared_ptr<const Graphics::LabelPictures>();
	auto row = 0;
	for (auto _ : state) {
		label->setRow(++row);
		const auto document = Dialog::PrintPage::Prepared(
			label->scene()->document(0));
		pictures = Graphics::LabelPictures::Read(*document, pictures.get());
		times.measure([&] {
			benchmark::DoNotOptimize(Dialog::PrintPage::Render(
				*document,
				false,
				row,
				options,
				pictures));
		});
	}
	times.report(state);
	state.SetLabel(LabelName(s, full));
}

// Stages (a) to (d) for each data row, as a printer job takes the label:
// the session's one-bit page is kept from label to label.
void BM_RenderToFrames(benchmark::State &state) {
	const auto &s = kScenarios[state.range(0)];
	const auto full = (state.range(1) != 0);
	auto label = LabelOf(state);
	if (!label) {
		return;
	}
	const auto raster = RasterOf(s);
	auto compressor = BandCompressor();
	auto frame = QByteArray();
	auto times = Bench::LabelTimes();
	auto last = Framed();
	auto page = QImage();
	auto row = 0;
	for (auto _ : state) {
		times.measure([&] {
			label->setRow(++row);
			DitherToHead(
				label->render(),
				raster.headDots,
				raster.alignment,
				page);
			const auto prepared = PrepareRaster(
				page,
				raster.headBytes,
				raster.alignment,
				s.model);
			last = FramePage(prepared, s.model, raster.bandLines, compressor, frame);
			benchmark::DoNotOptimize(frame.data());
		});
	}
	times.report(state);
	state.counters["bytesSent"] = double(last.sentBytes);
	state.counters["overruns"] = double(last.overruns);
	state.SetLabel(LabelName(s, full));
}

// The process's session, connected to a simulated printer of the model
// over the simulated bus; the progress events it reported so far.
class PrintRoad final {
public:
	explicit PrintRoad(const Scenario &s) {
		Ui::Platform::InstallProductTable(std::make_shared<ProductTable>(
			*ProductTable::Parse(QString(R"({ "products": [
				{ "model": 0, "vendorId": 0, "productId": 0, "name": "" },
				{ "model": %1, "vendorId": 65520, "productId": 257, "name": "BENCH" }
			] })").arg(s.model).toUtf8())));
		const auto bus = Tests::SessionBus();
		_session = UsbPrinter::getInstance();
		bus->reset();
		auto device = Tests::SimUsbDevice();
		device.vendorId = 0xFFF0;
		device.productId = 0x0101;
		device.serialNumber = "BENCH-1";
		auto config = Tests::SimPrinterConfig();
		config.model = s.model;
		config.headVariant = s.headVariant;
		bus->plug(device, std::make_shared<Tests::SimPrinter>(config));

		auto entry = ProductTable::RecordFor(*allow_dev_list()->findByIds(
			0xFFF0,
			0x0101));
		entry.busNumber = device.busNumber;
		entry.deviceAddress = device.deviceAddress;
		entry.viaUsb = 1;
		entry.noAutoConnect = 1;
		SetRecordText(entry.name, "BENCH-1");
		_session->connect(&entry, 0);
		_session->worker()->printProgress(
		) | rpl::with_next([=](std::tuple<int, int, int> progress) {
			++_events;
			if (std::get<2>(progress) != 0) {
				++_failed;
			}
		}, _lifetime);
	}
	~PrintRoad() {
		_lifetime.destroy();
		_session->worker()->stop(0);
	}

	[[nodiscard]] bool connected() const {
		return _session->worker()->connected();
	}
	void print(const QImage &page, int index, int total) {
		auto request = PrintRequest();
		request.image = page;
		request.labelType = LabelType(kLabelType);
		request.cutOption = CutOption(kCutOption);
		request.density = kDensity;
		request.labelIndex = index;
		request.labelTotal = total;
		request.progressIndex = index;
		request.labelSize = QSize(50, 30);
		_session->print(std::move(request));
	}
	// Runs the main thread's queue until that many events came.
	void waitEvents(int count) {
		while (_events < count) {
			QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
		}
	}
	[[nodiscard]] int events() const {
		return _events;
	}
	[[nodiscard]] int failed() const {
		return _failed;
	}

private:
	std::shared_ptr<UsbPrinter> _session;
	rpl::lifetime _lifetime;
	int _events = 0;
	int _failed = 0;

};

// Stage (e): one page from print() to the printer's acceptance of its
// last band, the event that reports it included.
void BM_PrintToPrinter(benchmark::State &state) {
	const auto scenario = int(state.range(0));
	const auto page = int(state.range(1));
	auto road = PrintRoad(kScenarios[scenario]);
	if (!road.connected()) {
		state.SkipWithError("the simulated printer did not connect");
		return;
	}
	const auto &rendered = Rendered(scenario, page);
	auto index = 0;
	for (auto _ : state) {
		++index;
		road.print(rendered, index, index);
		road.waitEvents(index);
	}
	state.counters["failed"] = double(road.failed());
	SetLabel(state, scenario, page);
}

// Stage (e) for a run of 100 copies, queued as the print dialog queues
// them, one job per copy.
void BM_PrintRun(benchmark::State &state) {
	constexpr auto kCopies = 100;
	const auto scenario = int(state.range(0));
	const auto page = int(state.range(1));
	auto road = PrintRoad(kScenarios[scenario]);
	if (!road.connected()) {
		state.SkipWithError("the simulated printer did not connect");
		return;
	}
	const auto &rendered = Rendered(scenario, page);
	for (auto _ : state) {
		const auto base = road.events();
		for (auto copy = 1; copy <= kCopies; ++copy) {
			road.print(rendered, copy, kCopies);
		}
		road.waitEvents(base + kCopies);
	}
	state.counters["jobs/s"] = benchmark::Counter(
		double(kCopies),
		benchmark::Counter::kIsIterationInvariantRate);
	state.counters["failed"] = double(road.failed());
	SetLabel(state, scenario, page);
}

void AllCases(benchmark::internal::Benchmark *bench) {
	for (auto scenario = 0; scenario != int(std::size(kScenarios)); ++scenario) {
		for (auto page = 0; page != int(std::size(kPages)); ++page) {
			bench->Args({ scenario, page });
		}
	}
	bench->Unit(benchmark::kMillisecond);
}

// 1000 labels of 50 x 30 mm at 300 dpi; the large labels beside them.
BENCHMARK(BM_RenderLabel)
	->Args({ 0, 0 })->Args({ 0, 1 })->Iterations(1000)
	->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderLabel)
	->Args({ 1, 0 })->Iterations(200)
	->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderLabel)
	->Args({ 3, 0 })->Iterations(20)
	->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintPage)
	->Args({ 0, 0 })->Args({ 0, 1 })->Iterations(1000)
	->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintPage)
	->Args({ 1, 0 })->Iterations(200)
	->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintPage)
	->Args({ 3, 0 })->Iterations(20)
	->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderToFrames)
	->Args({ 0, 0 })->Args({ 0, 1 })->Iterations(1000)
	->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderToFrames)
	->Args({ 1, 0 })->Iterations(200)
	->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderToFrames)
	->Args({ 3, 0 })->Iterations(20)
	->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FitAndDither)->Apply(AllCases);
BENCHMARK(BM_FitAndDitherQt)->Apply(AllCases);
BENCHMARK(BM_CopyAndSwap)->Apply(AllCases);
BENCHMARK(BM_BandsCompressFrame)->Apply(AllCases);
BENCHMARK(BM_WholePage)->Apply(AllCases);
// The 50 x 30 mm label at 300 dpi: the page the road is measured with.
BENCHMARK(BM_PrintToPrinter)
	->Args({ 0, 0 })
	->Args({ 0, 1 })
	->Args({ 0, 2 })
	->Unit(benchmark::kMillisecond)
	->UseRealTime();
BENCHMARK(BM_PrintRun)
	->Args({ 0, 1 })
	->Unit(benchmark::kMillisecond)
	->UseRealTime();

// The frames of the typical 50 x 30 mm job in its sending order, and its
// page as PBM.
bool Dump(const QString &path) {
	const auto &s = kScenarios[0];
	const auto mono = Mono(0, 1);
	const auto raster = Prepared(mono, 0);
	auto job = Tests::PageJob();
	job.model = s.model;
	job.raster = &raster;
	job.bandLines = RasterOf(s).bandLines;
	job.density = kDensity;
	job.labelType = kLabelType;
	job.cutOption = kCutOption;
	const auto frames = Tests::FramesOfPage(job);
	if (!frames) {
		return false;
	}

	auto out = QFile(path);
	if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
		return false;
	}
	for (const auto &each : *frames) {
		out.write(each.toHex(' ').toUpper() + '\n');
	}
	auto pbm = QFile(path + ".pbm");
	if (!pbm.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
		return false;
	}
	pbm.write(QString("P4\n%1 %2\n").arg(mono.width()).arg(mono.height()).toLatin1());
	const auto rowBytes = (mono.width() + 7) / 8;
	// PBM has 1 for black, as the printer does; the page's colour table may
	// put black at either index.
	const auto invert = (qGray(mono.color(1)) > qGray(mono.color(0)));
	for (auto y = 0; y != mono.height(); ++y) {
		auto row = QByteArray(
			reinterpret_cast<const char*>(mono.constScanLine(y)),
			rowBytes);
		if (invert) {
			for (auto &byte : row) {
				byte = char(~uchar(byte));
			}
		}
		pbm.write(row);
	}
	std::printf(
		"Wrote %d frames to %s and the page to %s.pbm\n",
		int(frames->size()),
		qPrintable(path),
		qPrintable(path));
	return true;
}

} // namespace

int main(int argc, char **argv) {
	qputenv("QT_QPA_PLATFORM", "offscreen");
	auto app = QApplication(argc, argv);
	Bench::Start();
	// The label's elements reach the editor seam, and its picture is a
	// file of its own.
	auto folder = QTemporaryDir();
	gWorkingDir = folder.path() + '/';
	auto editor = std::make_unique<Tests::EditorContextForTests>();
	PicturePath = Bench::WritePicture(folder.path());

	auto dump = QString();
	auto args = std::vector<char*>();
	for (auto i = 0; i != argc; ++i) {
		if (!std::strncmp(argv[i], "--dump=", 7)) {
			dump = QString::fromLocal8Bit(argv[i] + 7);
		} else if (!std::strncmp(argv[i], "--label=", 8)) {
			const auto &s = kScenarios[0];
			auto label = Bench::PrintLabel(
				s.widthMm,
				s.heightMm,
				s.dpi,
				PicturePath,
				true);
			label.setRow(42);
			if (!label.complete()
				|| !label.render().save(QString::fromLocal8Bit(argv[i] + 8))) {
				std::fprintf(stderr, "Could not write %s\n", argv[i] + 8);
				return 1;
			}
		} else {
			args.push_back(argv[i]);
		}
	}
	if (!dump.isEmpty() && !Dump(dump)) {
		std::fprintf(stderr, "Could not write %s\n", qPrintable(dump));
		return 1;
	}
	auto count = int(args.size());
	return Bench::Run(count, args.data());
}
