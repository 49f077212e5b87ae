// The font list of the property panels is a combo box of about a thousand
// names: filling it must take under 20 ms, opening it one frame (16 ms)
// and a typed-ahead step under 1 ms.
#include "ui/widgets/custom_combo_box.h"
#include "support/bench_run.h"
#include "ui/style/style_core.h"
#include "ui/style/style_core_font.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

namespace {

constexpr auto kFonts = 1000;

struct Setup {
	Setup() {
		style::internal::StartFonts();
		style::StartManager(100);
	}
};

[[nodiscard]] QString FontName(int index) {
	static const char *const kStems[] = {
		"Arial", "Courier", "Helvetica", "Noto Sans", "Source Han",
		"Times", "Verdana", "Georgia", "PingFang", "Roboto",
	};
	return QString("%1 %2").arg(kStems[index % 10]).arg(index);
}

void Fill(Ui::CustomComboBox &box) {
	for (auto i = 0; i != kFonts; ++i) {
		box.addItem(FontName(i));
	}
}

void AddThousandItems(benchmark::State &state) {
	[[maybe_unused]] static const auto setup = Setup();
	auto window = QWidget();
	window.resize(400, 600);
	for (auto _ : state) {
		auto box = Ui::CustomComboBox(&window);
		Fill(box);
		benchmark::DoNotOptimize(box.count());
	}
}
BENCHMARK(AddThousandItems)->Unit(benchmark::kMillisecond);

void ShowPopup(benchmark::State &state) {
	[[maybe_unused]] static const auto setup = Setup();
	auto window = QWidget();
	window.setGeometry(0, 0, 400, 600);
	window.show();
	auto box = Ui::CustomComboBox(&window);
	box.move(10, 20);
	box.show();
	Fill(box);
	box.setCurrentIndex(kFonts / 2);
	QApplication::processEvents();
	for (auto _ : state) {
		box.showPopup();
		QApplication::processEvents();
		state.PauseTiming();
		box.hidePopup();
		QApplication::processEvents();
		state.ResumeTiming();
	}
}
BENCHMARK(ShowPopup)->Unit(benchmark::kMillisecond);

void TypeAheadStep(benchmark::State &state) {
	[[maybe_unused]] static const auto setup = Setup();
	auto window = QWidget();
	window.resize(400, 600);
	auto box = Ui::CustomComboBox(&window);
	Fill(box);
	box.setFocus();
	// Each key starts afresh only after a pause, so the prefix grows and
	// each search scans the list.
	const char *const keys[] = { "r", "o", "b", "z" };
	auto i = 0;
	for (auto _ : state) {
		QTest::keyClick(&box, keys[i++ % 4][0]);
		benchmark::DoNotOptimize(box.currentIndex());
	}
}
BENCHMARK(TypeAheadStep)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char *argv[]) {
	return Bench::RunIn<QApplication>(argc, argv);
}
