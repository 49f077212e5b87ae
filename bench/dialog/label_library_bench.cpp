// The label-stock library's tiles: filling one tile over a 1000 x 600
// preview on disk (it runs inside one 10 ms tick of the list), the time
// from a page of stocks to its last tile filled for 30 and 300 tiles with
// the longest the main thread was held meanwhile, and a page turn against
// the fake server on 127.0.0.1 in the running application's window, from
// the request to the last tile filled. The list fills one tile per 10 ms,
// so a page of 30 takes about 300 ms at least.
#include "Dialog/content.h"
#include "Dialog/label_library.h"
#include "Dialog/label_library_list.h"
#include "Dialog/label_list_item.h"
#include "Dialog/layer_stack_widget.h"
#include "MainWindow/main_widget.h"
#include "application/application.h"
#include "core/core_settings.h"
#include "core/settings.h"
#include "support/bench_program.h"
#include "support/fake_http_server.h"
#include "base/json.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollArea>

#include <algorithm>
#include <vector>

namespace {

constexpr auto kPreviews = 8;

Tests::FakeHttpServer *Server = nullptr;

// A busy picture, so its file is as large as real previews are.
[[nodiscard]] QByteArray Preview(int seed, const char *format) {
	auto image = QImage(1000, 600, QImage::Format_RGB32);
	image.fill(Qt::white);
	{
		auto p = QPainter(&image);
		for (auto i = 0; i != 400; ++i) {
			p.setPen(QColor::fromHsv((seed * 37 + i * 11) % 360, 160, 180));
			p.drawLine(
				(i * 37 + seed) % 1000,
				(i * 53) % 600,
				(i * 71 + seed * 5) % 1000,
				(i * 29 + 300) % 600);
		}
		p.drawText(QRect(0, 0, 1000, 600), Qt::AlignCenter, "LABEL");
	}
	auto bytes = QByteArray();
	auto buffer = QBuffer(&bytes);
	buffer.open(QIODevice::WriteOnly);
	image.save(&buffer, format);
	return bytes;
}

// Stocks whose previews lie in the label folder already, as after their
// first download.
[[nodiscard]] std::vector<Core::Label> Stocks(int count) {
	const auto folder = Core::App().settings().labelFolder.current();
	QDir().mkpath(folder);
	for (auto i = 0; i != kPreviews; ++i) {
		const auto path = folder + QString("bench%1.png").arg(i);
		if (!QFile::exists(path)) {
			auto file = QFile(path);
			file.open(QIODevice::WriteOnly);
			file.write(Preview(i, "PNG"));
		}
	}
	auto result = std::vector<Core::Label>();
	for (auto i = 0; i != count; ++i) {
		auto label = Core::Label();
		label.labelId = QString::number(i);
		label.labelName = QString("Stock %1").arg(i);
		label.width = 50.f;
		label.height = 30.f;
		label.labelType = 2;
		label.previewUrl = QString("https://example.invalid/p/bench%1.png")
			.arg(i % kPreviews);
		result.push_back(label);
	}
	return result;
}

void InitLabel(benchmark::State &state) {
	const auto format = state.range(0) ? "JPEG" : "PNG";
	const auto folder = Core::App().settings().labelFolder.current();
	QDir().mkpath(folder);
	const auto name = QString("one.%1").arg(format).toLower();
	{
		auto file = QFile(folder + name);
		file.open(QIODevice::WriteOnly);
		file.write(Preview(3, format));
	}
	auto label = Core::Label();
	label.labelName = "One stock";
	label.width = 50.f;
	label.height = 30.f;
	label.previewUrl = "https://example.invalid/p/" + name;
	for (auto _ : state) {
		state.PauseTiming();
		auto tile = Dialog::LabelListItem(0, nullptr);
		state.ResumeTiming();
		tile.initLabel(&label);
		benchmark::DoNotOptimize(tile.initialised());
	}
}
BENCHMARK(InitLabel)
	->ArgName("jpeg")
	->Arg(0)
	->Arg(1)
	->Unit(benchmark::kMillisecond);

// Runs the event loop until `done`, returning the longest single pass.
template <typename Done>
[[nodiscard]] double LongestStallUntil(Done &&done) {
	auto longest = 0.;
	auto pass = QElapsedTimer();
	while (!done()) {
		pass.start();
		QCoreApplication::processEvents(QEventLoop::AllEvents);
		longest = std::max(longest, pass.nsecsElapsed() / 1e6);
	}
	return longest;
}

void PageToLastTile(benchmark::State &state) {
	const auto stocks = Stocks(int(state.range(0)));
	auto stall = 0.;
	for (auto _ : state) {
		state.PauseTiming();
		// In a scroll area of the dialog's, as the library holds it.
		auto area = QScrollArea();
		area.setWidgetResizable(true);
		const auto list = new Dialog::LabelLibrary::LabelsListView();
		area.setWidget(list);
		area.resize(804, 430);
		area.show();
		QCoreApplication::processEvents();
		state.ResumeTiming();
		list->addItems(stocks);
		stall = std::max(stall, LongestStallUntil([&] {
			return !list->filling();
		}));
	}
	state.counters["longest_stall_ms"] = stall;
}
BENCHMARK(PageToLastTile)
	->ArgName("tiles")
	->Arg(30)
	->Arg(300)
	->Unit(benchmark::kMillisecond)
	->UseRealTime()
	->Iterations(3);

// The library opened over the window asks for page 1; the server answers
// 30 stocks whose previews are on disk.
void PageTurn(benchmark::State &state) {
	const auto stocks = Stocks(0);
	auto rows = json11::Json::array();
	for (auto i = 0; i != Dialog::LabelLibrary::kPageSize; ++i) {
		rows.push_back(json11::Json::object{
			{ "labelId", QString("B-%1").arg(i).toStdString() },
			{ "labelName", QString("Stock %1").arg(i).toStdString() },
			{ "labelType", 2 },
			{ "width", "50" },
			{ "height", "30" },
			{ "previewUrl", QString("https://example.invalid/p/bench%1.png")
				.arg(i % kPreviews).toStdString() },
		});
	}
	Server->route("/label/listLabel", Tests::FakeResponse::Reply(
		json11::Json::object{ { "total", 300 }, { "rows", rows } }));
	auto stall = 0.;
	for (auto _ : state) {
		auto body = object_ptr<Dialog::LabelLibrary>(
			Dialog::LabelLibrary::Option(),
			Core::App().mainWidget());
		const auto library = body.data();
		Dialog::show(std::move(body), Dialog::LayerOption::ReplaceAll);
		stall = std::max(stall, LongestStallUntil([&] {
			return library->list()->count() == Dialog::LabelLibrary::kPageSize
				&& !library->list()->filling();
		}));
		state.PauseTiming();
		Dialog::hideDialog();
		for (auto i = 0; i != 3; ++i) {
			QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
			QCoreApplication::processEvents();
		}
		state.ResumeTiming();
	}
	state.counters["longest_stall_ms"] = stall;
}
BENCHMARK(PageTurn)
	->Unit(benchmark::kMillisecond)
	->UseRealTime()
	->Iterations(5);

} // namespace

int main(int argc, char *argv[]) {
	qputenv("QT_QPA_PLATFORM", "offscreen");
	auto application = QApplication(argc, argv);
	auto folder = QTemporaryDir();
	Bench::UseWorkingFolder(folder.path());
	auto server = Tests::FakeHttpServer();
	server.useAsBaseUrl("/api");
	server.route("/label/getPreciseLabel", Tests::FakeResponse::Code(500));
	Server = &server;
	auto program = Bench::Program();
	if (!program.run()) {
		return 1;
	}
	Core::App().mainWidget()->window()->show();
	return Bench::Run(argc, argv);
}
