// Every unsaved tab writes its document on the main thread every 10 s for
// its crash-recovery copy; a save writes it once more. The document of a
// label is its elements' objects plus the header.
#include "Graphics/items/item_bar_code.h"
#include "Graphics/items/item_document_kinds.h"
#include "Graphics/items/item_shape.h"
#include "Graphics/items/item_text.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/view.h"
#include "support/bench_run.h"
#include "support/editor_context_for_tests.h"

#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <array>

namespace {

using namespace Graphics;

[[nodiscard]] std::shared_ptr<Template> Stock() {
	auto label = Core::Label();
	label.labelId = "L-1";
	label.labelName = "Stock";
	label.width = 100.f;
	label.height = 80.f;
	return std::make_shared<Template>("Bench", label, Direction::Normal);
}

// A label of `count` elements: texts, barcodes and shapes in turn.
struct Tab {
	explicit Tab(int count)
	: scene(Stock(), nullptr)
	, view(&scene, 1) {
		for (auto i = 0; i != count; ++i) {
			const auto at = QPointF(10. + (i % 20) * 30., 10. + (i / 20) * 20.);
			auto element = static_cast<Item::Base*>(nullptr);
			if (i % 3 == 0) {
				element = new Item::Text(
					at,
					QString("Item %1").arg(i),
					false,
					false,
					false,
					false);
			} else if (i % 3 == 1) {
				auto doc = Item::BarCodeDoc();
				doc.frame.rect = QRectF(at, QSizeF(160., 60.));
				doc.data = QString::number(100000 + i);
				element = Item::BarCode::fromJson(doc.toJson(), 1.).release();
			} else {
				auto doc = Item::ShapeDoc();
				doc.frame.rect = QRectF(at, QSizeF(40., 30.));
				element = Item::Shape::fromJson(doc.toJson(), 1.).release();
			}
			element->setZValue(scene.generateNextZValue(element->ID()));
			scene.addItem(element);
		}
	}

	Scene scene;
	View view;
};

void WriteDocument500(benchmark::State &state) {
	auto context = Tests::EditorContextForTests();
	auto tab = Tab(500);
	auto keys = std::array<char, 4096>();
	for (auto _ : state) {
		keys.fill(0);
		const auto text = tab.view.contentsJson(
			keys.data(),
			QString(),
			false,
			0).dump();
		benchmark::DoNotOptimize(text);
	}
}
BENCHMARK(WriteDocument500)->Unit(benchmark::kMillisecond);

// The main-thread part of one crash-copy cycle: ten unsaved tabs of 200
// elements each write their documents.
void CrashCopyCycle10x200(benchmark::State &state) {
	auto context = Tests::EditorContextForTests();
	auto tabs = std::vector<std::unique_ptr<Tab>>();
	for (auto i = 0; i != 10; ++i) {
		tabs.push_back(std::make_unique<Tab>(200));
	}
	for (auto _ : state) {
		for (const auto &tab : tabs) {
			const auto row = tab->scene.excelRowIndex();
			const auto text = tab->view.contentsJson(
				nullptr,
				QString(),
				false,
				row).dump();
			benchmark::DoNotOptimize(text);
		}
	}
}
BENCHMARK(CrashCopyCycle10x200)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[]) {
	return Bench::RunIn<QApplication>(argc, argv);
}
