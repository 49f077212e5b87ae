// The visible-columns chooser over the running application's window: one
// filter keystroke on 1,000 columns, which rebuilds the whole grid of
// check boxes; ms per keystroke (typing stays fluid under 100 ms).
#include "Dialog/select_columns.h"
#include "MainWindow/main_widget.h"
#include "application/application.h"
#include "support/bench_program.h"
#include "ui/widgets/search_line_edit.h"

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

namespace {

void FilterKeystroke(benchmark::State &state) {
	const auto count = int(state.range(0));
	auto names = std::vector<QString>();
	for (auto i = 0; i != count; ++i) {
		names.push_back(QString("Column %1").arg(i + 1));
	}
	auto body = object_ptr<Dialog::SelectColumns>(
		Core::App().mainWidget()->window(),
		std::move(names),
		0,
		std::vector<int>{ 0, 1, 2 },
		[](int, std::vector<int>) {});
	const auto dialog = body.data();
	Dialog::show(std::move(body), Dialog::LayerOption::Overlay);
	QCoreApplication::processEvents();
	const auto field = dialog->searchField();
	auto typed = false;
	for (auto _ : state) {
		// "c" and "co" both match every column: each keystroke lays out
		// all of them again, and the next turn of the loop paints them.
		field->setText(typed ? "c" : "co");
		typed = !typed;
		QCoreApplication::processEvents();
	}
	Bench::HideDialog();
}
BENCHMARK(FilterKeystroke)
	->Arg(1000)
	->Unit(benchmark::kMillisecond)
	->UseRealTime()
	->Iterations(20);

} // namespace

int main(int argc, char *argv[]) {
	qputenv("QT_QPA_PLATFORM", "offscreen");
	auto application = QApplication(argc, argv);
	auto folder = QTemporaryDir();
	Bench::UseWorkingFolder(folder.path());
	auto program = Bench::Program();
	if (!program.run()) {
		return 1;
	}
	Core::App().mainWidget()->window()->show();
	return Bench::Run(argc, argv);
}
