// Selecting everything on a busy label refreshes the geometry fields and
// the tool bar's selection in the same turn: for a label of 1,000
// elements the two together should stay well under a frame (goal: 5 ms).
#include "Graphics/items/item_document_kinds.h"
#include "Graphics/items/item_base.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/view.h"
#include "ToolBar/item_base_info.h"
#include "ToolBar/tool_bar.h"
#include "support/bench_run.h"
#include "support/editor_context_for_tests.h"

#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace Graphics;

constexpr auto kElements = 1000;

[[nodiscard]] std::shared_ptr<Template> Stock() {
	auto label = Core::Label();
	label.labelName = "Stock";
	label.width = 200.f;
	label.height = 150.f;
	return std::make_shared<Template>("Bench", label, Direction::Normal);
}

// Locals go in reverse order: the host widget first, then the scene, then the context, so the bars
// are gone before the elements they were handed.
void SelectAllOfABusyLabel(benchmark::State &state) {
	auto context = Tests::EditorContextForTests();
	auto scene = Scene(Stock(), nullptr);
	scene.init(
		json11::Json::object{ { "size", json11::Json::object{} } },
		1.f,
		0);
	context.setCurrentScene(&scene);
	for (auto i = 0; i != kElements; ++i) {
		auto doc = Item::ShapeDoc();
		// A grid of 40 columns by 25 rows: i = 999 lands in column 39, row 24, at (1492, 1090).
		// The steps of 38 and 45 exceed the 30 x 30 size, so no two elements overlap.
		doc.frame.rect = QRectF(
			QPointF(10. + (i % 40) * 38., 10. + (i / 40) * 45.),
			QSizeF(30., 30.));
		const auto element = scene.newItem(
			doc.toJson(),
			1.f,
			0,
			false,
			false,
			false);
		element->setZValue(scene.generateNextZValue(element->ID()));
		scene.addItem(element);
		element->setSelected(true);
	}
	auto host = QWidget();
	host.resize(1000, 600);
	const auto bar = new ItemBaseInfo(&host);
	const auto toolBar = new ToolBar::ToolBar(&host);
	bar->setGeometry(0, 0, 1000, bar->height());
	toolBar->setGeometry(0, bar->height(), 1000, 60);
	host.show();
	// Handles the events pending from the first show here, so that they don't fall into the first
	// timed round.
	QApplication::processEvents();
	// Taken once, so gathering the selection from the scene is not part of the measured time.
	const auto all = scene.selectedItemList(false);
	const auto none = QList<QGraphicsItem*>();
	for (auto _ : state) {
		bar->onSelectedItemsChanged(all);
		toolBar->onSelectedItemsChanged(all, false);
		state.PauseTiming();
		// Untimed return to an empty selection, so that each round measures the step from nothing
		// to all elements. Only the two bars are told; the scene keeps its selection.
		bar->onSelectedItemsChanged(none);
		toolBar->onSelectedItemsChanged(none, false);
		state.ResumeTiming();
	}
	// The count really selected, not kElements, so a run that timed fewer elements shows it.
	state.counters["elements"] = double(all.size());
}

} // namespace

BENCHMARK(SelectAllOfABusyLabel)->Unit(benchmark::kMillisecond);

int main(int argc, char *argv[]) {
	return Bench::RunIn<QApplication>(argc, argv);
}
