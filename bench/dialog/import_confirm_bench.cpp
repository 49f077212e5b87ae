// Confirm in Import Data on a 100,000 x 6 sheet, over a label tab of the
// running application, as the user presses it: from the press until the
// canvas holds its bound elements and has painted them. Each round opens
// a new tab and its dialog from the label's Import Data, waits for the
// dialog to settle (with the first column or every column checked), then
// presses Confirm. ms, and the longest event-loop turn meanwhile (the
// press's own turn included): the goal is no turn over 50 ms.
#include "Database/database.h"
#include "Dialog/dialog_layer_widget.h"
#include "Dialog/layer_stack_widget.h"
#include "Dialog/select_data.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/tab_widget.h"
#include "Graphics/widgets/view.h"
#include "MainWindow/main_widget.h"
#include "Storage/storage.h"
#include "application/application.h"
#include "support/bench_document.h"
#include "support/bench_paint.h"
#include "support/bench_program.h"
#include "support/bench_workbooks.h"
#include "window/window_controller.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QUndoStack>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <thread>

namespace {

constexpr auto kRows = 100000;
constexpr auto kTimeoutMs = 30000;

// The application around the benchmark: started as the program starts,
// with the label's document and the workbook written.
class ConfirmApplication final : public QApplication {
public:
	ConfirmApplication(int &argc, char **argv) : QApplication(argc, argv) {
		Bench::UseWorkingFolder(_folder.path());
		_program = std::make_unique<Bench::Program>();
		std::thread([] { (void)Database::Database::instance(); }).join();
		_label = _folder.filePath("label.tavrio");
		_workbook = _folder.filePath("rows.xlsx");
		Bench::WriteRows(_workbook, kRows);
		const auto text = Bench::DocumentText(
			0,
			"BENCH-CONFIRM",
			"BENCH-CONFIRM",
			QSizeF(50., 30.),
			json11::Json::array());
		if (!_program->run() || !Storage::Storage::writeTemplate(_label, text)) {
			return;
		}
		const auto window = Core::App().mainWidget()->window();
		window->resize(1400, 900);
		window->show();
		processEvents();
		_ready = true;
	}

	[[nodiscard]] bool ready() const {
		return _ready;
	}
	[[nodiscard]] const QString &label() const {
		return _label;
	}
	[[nodiscard]] const QString &workbook() const {
		return _workbook;
	}

private:
	QTemporaryDir _folder;
	std::unique_ptr<Bench::Program> _program;
	QString _label;
	QString _workbook;
	bool _ready = false;

};

ConfirmApplication *Application = nullptr;

[[nodiscard]] Dialog::SelectData *TopSelectData() {
	const auto stack = Core::App().windowController()->widget()->layerStack();
	const auto layer = stack
		? dynamic_cast<Dialog::DialogLayerWidget*>(stack->topLayer())
		: nullptr;
	return layer ? dynamic_cast<Dialog::SelectData*>(layer->content()) : nullptr;
}

template <typename Done>
[[nodiscard]] bool SpinUntil(Done &&done) {
	auto waited = QElapsedTimer();
	waited.start();
	while (!done()) {
		if (waited.elapsed() > kTimeoutMs) {
			return false;
		}
		QCoreApplication::processEvents();
	}
	return true;
}

[[nodiscard]] bool Settled(Dialog::SelectData *dialog) {
	return !dialog->busy()
		&& dialog->loadingDepth() == 0
		&& dialog->lastFinishedGeneration() == dialog->previewGeneration();
}

// columns 1: the first column, as the dialog opens; 6: every column.
void Confirm(benchmark::State &state) {
	if (!Application->ready()) {
		state.SkipWithError("the program did not start");
		return;
	}
	const auto all = (state.range(0) > 1);
	const auto main = Core::App().mainWidget();
	auto longest = 0.;
	auto elements = 0;
	for (auto _ : state) {
		state.PauseTiming();
		const auto view = main->loadTemplateFromFile(
			Application->label(),
			-1,
			QString()).data();
		const auto scene = view ? view->labelScene() : nullptr;
		if (!scene) {
			state.SkipWithError("the tab did not open");
			break;
		}
		scene->importExcel(
			"rows.xlsx",
			Application->workbook(),
			nullptr,
			nullptr,
			nullptr);
		const auto dialog = TopSelectData();
		if (!dialog || !SpinUntil([&] { return Settled(dialog); })) {
			state.SkipWithError("Import Data did not settle");
			break;
		}
		if (all) {
			dialog->checkAllBox()->click();
			if (!SpinUntil([&] { return Settled(dialog); })) {
				state.SkipWithError("Import Data did not settle");
				break;
			}
		}
		const auto confirm = dialog->findChild<QWidget*>("selectDataConfirm");
		const auto steps = view->undoStack()->count();
		auto painter = std::unique_ptr<Bench::PaintWatcher>();
		const auto done = [&] {
			if (!painter) {
				if (view->undoStack()->count() == steps
					|| scene->excelItems().isEmpty()) {
					return false;
				}
				// Bound: the canvas paints what it now holds.
				painter = std::make_unique<Bench::PaintWatcher>(
					view->viewport());
				view->viewport()->update();
			}
			return painter->painted();
		};
		state.ResumeTiming();

		auto waited = QElapsedTimer();
		waited.start();
		auto turn = QElapsedTimer();
		turn.start();
		QTest::mouseClick(confirm, Qt::LeftButton);
		auto slowest = turn.nsecsElapsed() / 1e6;
		while (!done() && waited.elapsed() < kTimeoutMs) {
			turn.start();
			QCoreApplication::processEvents();
			slowest = std::max(slowest, turn.nsecsElapsed() / 1e6);
		}

		state.PauseTiming();
		if (!done()) {
			state.SkipWithError("the canvas was not bound");
			break;
		}
		longest = std::max(longest, slowest);
		elements = int(scene->excelItems().size());
		state.ResumeTiming();
	}
	state.counters["longest_turn_ms"] = longest;
	state.counters["elements"] = elements;
}
BENCHMARK(Confirm)
	->ArgNames({ "columns" })
	->Arg(1)
	->Arg(6)
	->Unit(benchmark::kMillisecond)
	->UseRealTime()
	->Iterations(5);

} // namespace

int main(int argc, char *argv[]) {
	if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
		qputenv("QT_QPA_PLATFORM", "offscreen");
	}
	auto application = ConfirmApplication(argc, argv);
	Application = &application;
	return Bench::Run(argc, argv);
}
