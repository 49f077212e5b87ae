// Switching every open tab to another label stock, as "Switch" with
// "Apply to all windows" does: 10 tabs of the 200-element document of
// every kind, switched to continuous paper (the twins and the RFID
// element go) and back to gap paper (the twins are made again). One
// switch is the announcement up to the end of the last tab's clean-up;
// the clean-up's fixed 100 ms delay is shortened to 1 ms, so the figure
// is the work, not the wait.
#include "Database/database.h"
#include "Database/global.h"
#include "Graphics/widgets/tab_widget.h"
#include "Graphics/widgets/view.h"
#include "MainWindow/main_widget.h"
#include "Storage/storage.h"
#include "application/application.h"
#include "crl/crl_wait.h"
#include "support/bench_document.h"
#include "support/bench_label.h"
#include "support/bench_program.h"
#include "support/fixture_sticker.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr auto kTabs = 10;
constexpr auto kCleanUpDelay = crl::time(100);
constexpr auto kTimeoutMs = 10000;

[[nodiscard]] Core::Label Stock(const char *id, int labelType) {
	auto label = Core::Label();
	label.labelId = id;
	label.labelName = id;
	label.width = 50.f;
	label.height = 30.f;
	label.labelType = labelType;
	return label;
}

[[nodiscard]] crl::time ShortCleanUp(crl::time ms) {
	return (ms == kCleanUpDelay) ? 1 : ms;
}

// The application around the benchmarks: started as the program starts,
// with 10 tabs of the document open.
class SwitchApplication final : public QApplication {
public:
	SwitchApplication(int &argc, char **argv) : QApplication(argc, argv) {
		Bench::UseWorkingFolder(_folder.path());
		Tests::PlaceFixtureSticker();
		_program = std::make_unique<Bench::Program>();
		std::thread([] { (void)Database::Database::instance(); }).join();
		Global::insertOrReplaceLabel(Stock("BENCH-GAP", 2));
		const auto path = _folder.filePath("shelf.tavrio");
		const auto text = Bench::DocumentText(
			0,
			"BENCH-GAP",
			"BENCH-GAP",
			QSizeF(50., 30.),
			Bench::MixedLayers());
		if (!_program->run() || !Storage::Storage::writeTemplate(path, text)) {
			return;
		}
		const auto main = Core::App().mainWidget();
		for (auto i = 0; i != kTabs; ++i) {
			main->loadTemplateFromFile(path, -1, QString());
		}
		processEvents();
	}

private:
	QTemporaryDir _folder;
	std::unique_ptr<Bench::Program> _program;

};

[[nodiscard]] std::vector<Graphics::View*> Views() {
	const auto tabs = Core::App().mainWidget()->tabWidget();
	auto result = std::vector<Graphics::View*>();
	for (auto i = 0; i != tabs->count(); ++i) {
		result.push_back(tabs->viewAt(i));
	}
	return result;
}

// Announces the stock for every tab and waits for every clean-up, which
// leaves its tab unsaved.
[[nodiscard]] bool SwitchAll(const Core::Label &stock) {
	const auto views = Views();
	for (const auto view : views) {
		view->setSaved(true);
	}
	Global::notifySwitchLabelChanged(stock, true);
	auto waited = QElapsedTimer();
	waited.start();
	const auto done = [&] {
		for (const auto view : views) {
			if (view->isSaved()) {
				return false;
			}
		}
		return true;
	};
	while (!done() && waited.elapsed() < kTimeoutMs) {
		QCoreApplication::processEvents(QEventLoop::AllEvents);
	}
	return done();
}

void SwitchTenTabs(benchmark::State &state) {
	crl::details::set_wait_mapping(ShortCleanUp);
	const auto views = Views();
	if (views.size() != kTabs) {
		state.SkipWithError("the tabs did not open");
		return;
	}
	const auto continuous = Stock("BENCH-ROLL", 1);
	const auto gap = Stock("BENCH-GAP2", 2);
	auto times = Bench::LabelTimes();
	for (auto _ : state) {
		auto ok = true;
		times.measure([&] { ok = SwitchAll(continuous) && SwitchAll(gap); });
		if (!ok) {
			state.SkipWithError("a clean-up did not run");
			break;
		}
	}
	times.report(state);
	state.counters["tabs"] = double(views.size());
	state.counters["scene_items"] = double(views.front()->scene()->items().size());
	crl::details::set_wait_mapping(nullptr);
}
BENCHMARK(SwitchTenTabs)->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[]) {
	return Bench::RunIn<SwitchApplication>(argc, argv);
}
