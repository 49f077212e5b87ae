// One keystroke in the start input of the serial-number page with 20
// barcode serial elements selected: every element takes the new start,
// rebuilds its counter text and draws its symbol again, within a 16 ms
// frame.
#include "Data/data_manager.h"
#include "Graphics/items/item_excel.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/view.h"
#include "RightBar/property_change.h"
#include "RightBar/right_bar.h"
#include "RightBar/serial_number.h"
#include "graphics_items/element_fixture.h"
#include "support/bench_run.h"
#include "support/editor_context_for_tests.h"
#include "ui/widgets/line_edit.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace Graphics;

constexpr auto kElements = 20;

[[nodiscard]] std::shared_ptr<Template> Stock() {
	auto label = Core::Label();
	label.labelName = "Stock";
	label.width = 100.f;
	label.height = 60.f;
	return std::make_shared<Template>("Bench", label, Direction::Normal);
}

void StartKeystroke(benchmark::State &state) {
	auto fonts = QTemporaryDir();
	Data::Manager::SetInstanceForTests(
		std::make_shared<Data::Manager>(fonts.path() + '/'));
	auto context = Tests::EditorContextForTests();
	auto layers = json11::Json::array();
	for (auto i = 0; i != kElements; ++i) {
		auto object = Tests::ElementFixture("barcode_serial.json");
		object["mirrorId"] = "";
		object["zIndex"] = 3000 - i;
		layers.push_back(object);
	}
	auto scene = Scene(Stock(), nullptr);
	scene.init(
		json11::Json::object{
			{ "size", json11::Json::object{} },
			{ "layers", layers } },
		1.f,
		0);
	auto view = View(&scene, 1);
	context.setCurrentScene(&scene);
	context.setZoom(100);
	auto items = QList<QGraphicsItem*>();
	for (const auto item : scene.itemList(false)) {
		const auto excel = dynamic_cast<Item::Excel*>(item);
		if (excel && excel->isMatchSerialNumber()) {
			items.push_back(item);
		}
	}
	auto panel = RightBar::RightBar(nullptr, RightBar::Config::All(1000));
	panel.resize(panel.width(), 700);
	panel.propertyChange()->setScene(&scene);
	view.resize(800, 600);
	view.show();
	panel.show();
	panel.onSelectedItemsChanged(items);
	QCoreApplication::processEvents();
	const auto page = static_cast<RightBar::SerialNumber*>(
		panel.getPage(RightBar::SerialNumberPage));
	const auto start = page->inner()->startInput();
	start->setFocus();
	start->setText("1");
	start->end(false);
	QCoreApplication::processEvents();
	for (auto _ : state) {
		QTest::keyClick(start, Qt::Key_7);
		QCoreApplication::processEvents();
		state.PauseTiming();
		QTest::keyClick(start, Qt::Key_Backspace);
		QCoreApplication::processEvents();
		state.ResumeTiming();
	}
	state.counters["elements"] = double(items.size());
	Data::Manager::SetInstanceForTests(nullptr);
}
BENCHMARK(StartKeystroke)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[]) {
	return Bench::RunIn<QApplication>(argc, argv);
}
