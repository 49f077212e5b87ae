// The update download over the running application's window: a 200 MB
// package from the fake server on 127.0.0.1 streamed into the update
// folder while the progress dialog follows it; MB/s, and how far the peak
// resident memory rose above the memory at the start of the transfer
// (MiB), which stays small since every chunk goes to the disk as it
// arrives.
#include "Dialog/content.h"
#include "Dialog/layer_stack_widget.h"
#include "Dialog/update_dialog.h"
#include "MainWindow/main_widget.h"
#include "application/application.h"
#include "core/settings.h"
#include "support/bench_program.h"
#include "support/bench_resident.h"
#include "support/fake_http_server.h"
#include "ui/platform/platform_installer.h"

#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

namespace {

constexpr auto kPackageSize = 200 * 1024 * 1024;

Tests::FakeHttpServer *Server = nullptr;

void Download(benchmark::State &state) {
	const auto name = "package" + Ui::Platform::InstallerSuffixes().front();
	const auto path = "/pkg/" + name;
	auto response = Tests::FakeResponse::Ok(QByteArray(kPackageSize, 'p'));
	response.chunkSize = 1024 * 1024;
	// The server's own buffers stay at one chunk: what grows is the
	// program's.
	response.paced = true;
	Server->route(path, response);
	const auto url = Server->url(path);
	auto growth = 0.;
	auto saved = qint64();
	for (auto _ : state) {
		state.PauseTiming();
		auto body = object_ptr<Dialog::Update>(
			Core::App().mainWidget()->window(),
			"Bench",
			url,
			"9.0.0");
		const auto dialog = body.data();
		Dialog::show(std::move(body), Dialog::LayerOption::ReplaceAll);
		QCoreApplication::processEvents();
		const auto before = Bench::ResidentMegabytes();
		if (!Bench::ResetPeakResident()) {
			state.SkipWithError("the peak resident memory cannot be reset");
			break;
		}
		state.ResumeTiming();
		dialog->downloadFile();
		state.PauseTiming();
		const auto peak = std::max(
			Bench::PeakResidentMegabytes(),
			Bench::ResidentMegabytes());
		growth = std::max(growth, peak - before);
		saved = QFileInfo(Core::App().settings().updateFolder.current()
			+ name).size();
		Dialog::hideDialog();
		Dialog::hideDialog();
		for (auto i = 0; i != 3; ++i) {
			QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
			QCoreApplication::processEvents();
		}
		state.ResumeTiming();
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * kPackageSize);
	state.counters["rss_growth_MiB"] = growth;
	state.counters["saved_MiB"] = double(saved) / 1048576.;
}
BENCHMARK(Download)
	->Unit(benchmark::kMillisecond)
	->UseRealTime()
	->Iterations(3);

} // namespace

int main(int argc, char *argv[]) {
	qputenv("QT_QPA_PLATFORM", "offscreen");
	qputenv("TAVRIO_UPDATE_OVER_HTTP", "1");
	auto application = QApplication(argc, argv);
	auto folder = QTemporaryDir();
	Bench::UseWorkingFolder(folder.path());
	auto server = Tests::FakeHttpServer();
	server.useAsBaseUrl("/api");
	Server = &server;
	auto program = Bench::Program();
	if (!program.run()) {
		return 1;
	}
	Core::App().mainWidget()->window()->show();
	return Bench::Run(argc, argv);
}
