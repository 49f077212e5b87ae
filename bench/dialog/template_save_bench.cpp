// One local save of a 200-element label on the main thread, as the save
// command runs it: the document file, the preview picture and the record
// rows, with the lists reloaded. The first save makes the record, every
// later one overwrites it.
#include "Database/database.h"
#include "Dialog/save_template_impl.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/tab_widget.h"
#include "Graphics/widgets/view.h"
#include "MainWindow/main_widget.h"
#include "Storage/storage.h"
#include "application/application.h"
#include "support/bench_document.h"
#include "support/bench_label.h"
#include "support/bench_program.h"
#include "support/fixture_sticker.h"

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <memory>
#include <thread>

namespace {

// The application around the benchmark: started as the program starts,
// with one tab of the document open.
class SaveApplication final : public QApplication {
public:
	SaveApplication(int &argc, char **argv) : QApplication(argc, argv) {
		Bench::UseWorkingFolder(_folder.path());
		Tests::PlaceFixtureSticker();
		_program = std::make_unique<Bench::Program>();
		std::thread([] { (void)Database::Database::instance(); }).join();
		const auto path = _folder.filePath("shelf.tavrio");
		const auto text = Bench::DocumentText(
			3,
			"BENCH-SAVE",
			"BENCH-SAVE",
			QSizeF(50., 30.),
			Bench::MixedLayers());
		if (!_program->run() || !Storage::Storage::writeTemplate(path, text)) {
			return;
		}
		Core::App().mainWidget()->loadTemplateFromFile(path, -1, QString());
		processEvents();
	}

private:
	QTemporaryDir _folder;
	std::unique_ptr<Bench::Program> _program;

};

void SaveTwoHundredElements(benchmark::State &state) {
	const auto view = Core::App().mainWidget()->tabWidget()->currentView();
	if (!view) {
		state.SkipWithError("the tab did not open");
		return;
	}
	auto times = Bench::LabelTimes();
	for (auto _ : state) {
		auto saver = Dialog::SaveTemplateImpl();
		saver.setName("Bench shelf");
		saver.setTemplate(view->labelScene()->labelTemplate());
		auto ok = false;
		times.measure([&] { ok = saver.saveTemplateToLocal(false); });
		if (!ok) {
			state.SkipWithError("the save failed");
			break;
		}
	}
	times.report(state);
	state.counters["elements"] = double(view->labelScene()->itemList(false).size());
}
BENCHMARK(SaveTwoHundredElements)->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[]) {
	return Bench::RunIn<SaveApplication>(argc, argv);
}
