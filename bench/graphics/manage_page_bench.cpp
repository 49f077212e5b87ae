// Loading 1,000 administered templates (one page, no paging) into the
// template-configuration page of the running application, from the list
// request to the last card placed, with the fake server of the tests on
// 127.0.0.1 answering the list: the time per load and the longest time the
// main thread went without running a 5 ms timer (longest_stall_ms).
#include "MainWindow/home/home_pages.h"
#include "MainWindow/home_page.h"
#include "MainWindow/main_widget.h"
#include "base/json.h"
#include "application/application.h"
#include "support/bench_program.h"
#include "support/bench_stall.h"
#include "support/fake_http_server.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>

#include <algorithm>
#include <string>

namespace {

constexpr auto kTemplates = 1000;

[[nodiscard]] json11::Json ListReply() {
	auto rows = json11::Json::array();
	for (auto i = 0; i != kTemplates; ++i) {
		rows.push_back(json11::Json::object{
			{ "templateId", 1000 + i },
			{ "templateName", "Shelf label " + std::to_string(i) },
			{ "imageUrl", "" },
			{ "width", std::to_string(40 + i % 30) },
			{ "height", "30" },
			{ "labelList", json11::Json::array{
				json11::Json::object{ { "labelName", "Roll" } } } },
		});
	}
	return json11::Json::object{ { "rows", rows } };
}

[[nodiscard]] bool Idle(Graphics::Manage *page) {
	if (!page->service()->_mutex.tryLock()) {
		return false;
	}
	page->service()->_mutex.unlock();
	return true;
}

void LoadAll(benchmark::State &state) {
	const auto home = Core::App().mainWidget()->homePage();
	const auto page = home->rightView().manage();
	page->resize(1280, 800);
	auto longest = qint64();
	for (auto _ : state) {
		auto stalls = Bench::StallMeter();
		stalls.start();
		page->clearItems(QString());
		auto waited = QElapsedTimer();
		waited.start();
		while (!(page->grid()->count() == kTemplates && Idle(page))) {
			QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
			if (waited.elapsed() > 60000) {
				state.SkipWithError("the cards were not all placed");
				break;
			}
		}
		const auto gap = stalls.stop();
		state.PauseTiming();
		longest = std::max(longest, gap);
		QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
		state.ResumeTiming();
	}
	state.counters["longest_stall_ms"] = double(longest);
}
BENCHMARK(LoadAll)
	->Unit(benchmark::kMillisecond)
	->UseRealTime()
	->Iterations(3);

} // namespace

int main(int argc, char *argv[]) {
	qputenv("QT_QPA_PLATFORM", "offscreen");
	auto application = QApplication(argc, argv);
	auto folder = QTemporaryDir();
	Bench::UseWorkingFolder(folder.path());
	auto server = Tests::FakeHttpServer();
	server.useAsBaseUrl("/api");
	server.route(
		"/template/listTemplate",
		Tests::FakeResponse::Reply(ListReply()));
	auto program = Bench::Program();
	if (!program.run()) {
		return 1;
	}
	Core::App().mainWidget()->window()->show();
	return Bench::Run(argc, argv);
}
