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
#include "base/base_file_utilities.h"
#include "core/application.h"
#include "core/launcher.h"
#include "core/settings.h"
#include "support/bench_document.h"
#include "support/bench_label.h"
#include "support/bench_run.h"
#include "support/fixture_sticker.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <memory>
#include <thread>

namespace {

[[nodiscard]] QString DocumentText() {
	return QString::fromStdString(json11::Json(json11::Json::object{
		{ "editorType", 3 },
		{ "direct", 0 },
		{ "size", json11::Json::object{
			{ "labelId", "BENCH-SAVE" },
			{ "labelName", "BENCH-SAVE" },
			{ "isCustom", false },
			{ "direction", 0 },
			{ "width", 50 },
			{ "height", 30 },
		} },
		{ "version", 1000 },
		{ "layers", Bench::MixedLayers() },
		{ "width", 50 },
		{ "height", 30 },
		{ "pageDirect", 0 },
	}).dump());
}

// The application around the benchmark: started as the program starts,
// with one tab of the document open.
class SaveApplication final : public QApplication {
public:
	SaveApplication(int &argc, char **argv) : QApplication(argc, argv) {
		gWorkingDir = _folder.path() + "/work/";
		QDir().mkpath(gWorkingDir);
		Tests::PlaceFixtureSticker();
		_launcher = std::make_unique<Core::Launcher>(1, _arguments);
		base::RegisterBundledResources("Editor.rcc");
		_app = std::make_unique<Core::Application>(_launcher.get());
		std::thread([] { (void)Database::Database::instance(); }).join();
		gScreenScale = 100;
		gConfigScale = 0;
		_app->run();
		const auto path = _folder.filePath("shelf.tavrio");
		if (!Storage::Storage::writeTemplate(path, DocumentText())) {
			return;
		}
		Core::App().mainWidget()->loadTemplateFromFile(path, -1, QString());
		processEvents();
	}
	~SaveApplication() {
		_app = nullptr;
	}

private:
	QTemporaryDir _folder;
	char _program[6] = "bench";
	char *_arguments[2] = { _program, nullptr };
	std::unique_ptr<Core::Launcher> _launcher;
	std::unique_ptr<Core::Application> _app;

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
