// Opening a label reads every element of its document into the tab's
// editing scene; printing reads it again into a print scene at the
// printer's resolution.
#include "Graphics/widgets/Scene/scene.h"

#include "Graphics/widgets/Template/template.h"
#include "support/bench_document.h"
#include "support/editor_context_for_tests.h"
#include "support/fixture_sticker.h"
#include "ui/style/style_core.h"
#include "ui/style/style_core_font.h"

#include <benchmark/benchmark.h>

namespace {

using Json = json11::Json;

// With `only` null the layers are the mixed set; a kind's name limits them to that kind.
[[nodiscard]] Json Document(const char *only = nullptr) {
	return Json::object{ { "layers", Bench::MixedLayers(only) } };
}

[[nodiscard]] std::shared_ptr<Graphics::Template> Stock() {
	auto label = Core::Label();
	label.width = 50.f;
	label.height = 30.f;
	return std::make_shared<Graphics::Template>(
		"t",
		label,
		Graphics::Direction::Normal);
}

struct Setup {
	Setup() {
		style::internal::StartFonts();
		style::StartManager(100);
		Tests::PlaceFixtureSticker();
	}
};

void ReadIntoScene(
		benchmark::State &state,
		bool print,
		const char *only = nullptr) {
	// Static inside the function, so fonts and style start once per process, at the first
	// benchmark that runs rather than before main(), and later benchmarks reuse them.
	[[maybe_unused]] static const auto setup = Setup();
	auto editor = Tests::EditorContextForTests();
	const auto document = Document(only);
	// A print scene enlarges 203 dpi units to 300 dpi dots: 100 units become about 147.8.
	const auto scale = print ? 300.f / 203.f : 1.f;
	auto elements = 0;
	for (auto _ : state) {
		state.PauseTiming();
		// Each iteration needs its own empty scene, or elements would pile up from one read to the
		// next; building it stays untimed.
		auto scene = print
			? std::make_unique<Graphics::Scene>(
				Stock(), Json(), scale, 1, nullptr,
				false, true, nullptr, true, false)
			: std::make_unique<Graphics::Scene>(Stock(), nullptr);
		state.ResumeTiming();
		scene->parseLayers(document, scale, print ? 1 : 0, false, print);
		state.PauseTiming();
		elements = scene->itemList(false).size();
		// Reset while the timer is paused: left to the end of the loop body, the scene's
		// destruction would count as reading time.
		scene = nullptr;
		state.ResumeTiming();
	}
	state.counters["elements"] = elements;
}

void ReadIntoEditingScene(benchmark::State &state) {
	ReadIntoScene(state, false);
}
BENCHMARK(ReadIntoEditingScene)->Unit(benchmark::kMillisecond);

void ReadIntoPrintScene(benchmark::State &state) {
	ReadIntoScene(state, true);
}
BENCHMARK(ReadIntoPrintScene)->Unit(benchmark::kMillisecond);

// Where the time of the mixed document goes: 200 elements of one kind.
void ReadOneKindIntoEditingScene(benchmark::State &state) {
	const auto name = Bench::kElementCycle[state.range(0)];
	state.SetLabel(name);
	ReadIntoScene(state, false, name);
}
// DenseRange includes both ends, hence the minus one: five kinds would give the indexes 0 to 4.
BENCHMARK(ReadOneKindIntoEditingScene)
	->DenseRange(0, int(std::size(Bench::kElementCycle)) - 1)
	->Unit(benchmark::kMillisecond);

} // namespace
