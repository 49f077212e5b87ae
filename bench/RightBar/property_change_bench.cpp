// The property panel must keep up with a held font-size button, which
// repeats every 100 ms: one preview step on 200 selected text elements
// should take well under a frame (16 ms). A selection change of those 200
// elements binds and shows their page within a frame too.
#include "Data/data_manager.h"
#include "Graphics/items/item_text.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/view.h"
#include "RightBar/page.h"
#include "RightBar/property_change.h"
#include "RightBar/right_bar.h"
#include "support/bench_document.h"
#include "support/bench_run.h"
#include "support/editor_context_for_tests.h"
#include "support/fake_http_server.h"

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QUndoStack>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace Graphics;

[[nodiscard]] std::shared_ptr<Template> Stock() {
	auto label = Core::Label();
	label.labelName = "Stock";
	label.width = 100.f;
	label.height = 60.f;
	return std::make_shared<Template>("Bench", label, Direction::Normal);
}

// A text page as the property pages fill theirs on bind: the font of
// every bound element is read.
class TextPage final : public RightBar::Page {
public:
	using Page::Page;

	RightBar::PageType type() const override {
		return RightBar::TextPage;
	}
	void bind(QList<QGraphicsItem*> items) override {
		_items = std::move(items);
		_sizes.clear();
		for (const auto item : std::as_const(_items)) {
			if (const auto text = dynamic_cast<Item::Text*>(item)) {
				_sizes.push_back(text->fontModel().pixelSize());
			}
		}
	}

private:
	QList<QGraphicsItem*> _items;
	QList<int> _sizes;

};

// An editing view over 200 text elements, all selected, with the general
// editor's panel bound to its scene.
struct Canvas {
	Canvas() : scene(Stock(), nullptr) {
		server.useAsBaseUrl("/api");
		server.route(
			"/font/listFontType",
			Tests::FakeResponse::Reply(json11::Json::array{}));
		Data::Manager::SetInstanceForTests(
			std::make_shared<Data::Manager>(fonts.path() + '/'));
		RightBar::RegisterPageFactory(RightBar::TextPage, [](
				gsl::not_null<RightBar::RightBar*> panel) {
			return new TextPage(panel);
		});

		scene.init(
			json11::Json::object{ { "size", json11::Json::object{} } },
			1.f,
			0);
		view = std::make_unique<View>(&scene, 1);
		context.setCurrentScene(&scene);
		context.setZoom(100);
		scene.parseLayers(
			json11::Json::object{
				{ "layers", Bench::MixedLayers("text_free.json") },
			},
			1.f,
			0,
			false,
			false);
		for (const auto item : scene.itemList(false)) {
			if (dynamic_cast<Item::Text*>(item)) {
				item->setSelected(true);
				items.push_back(item);
			}
		}
		auto config = RightBar::Config();
		config.labelInfo = config.text = true;
		config.maxFontSize = 1000;
		panel = std::make_unique<RightBar::RightBar>(nullptr, config);
		panel->resize(panel->width(), 700);
		panel->propertyChange()->setScene(&scene);
		view->resize(800, 600);
		view->show();
		panel->show();
		QCoreApplication::processEvents();
	}
	~Canvas() {
		panel = nullptr;
		view = nullptr;
		RightBar::RegisterPageFactory(RightBar::TextPage, nullptr);
		Data::Manager::SetInstanceForTests(nullptr);
	}

	Tests::FakeHttpServer server;
	QTemporaryDir fonts;
	Tests::EditorContextForTests context;
	Scene scene;
	std::unique_ptr<View> view;
	std::unique_ptr<RightBar::RightBar> panel;
	QList<QGraphicsItem*> items;
};

// One step of a held size button: every element shows the next size and
// the undo stack is left alone until the run ends.
void FontSizePreviewStep(benchmark::State &state) {
	auto canvas = Canvas();
	const auto bridge = canvas.panel->propertyChange();
	auto olds = QList<int>();
	for (const auto item : std::as_const(canvas.items)) {
		olds.push_back(
			static_cast<Item::Text*>(item)->fontModel().pixelSize());
	}
	bridge->fontSizePreview = true;
	auto size = 12;
	for (auto _ : state) {
		size = (size >= 40) ? 12 : (size + 1);
		bridge->onFontSizeChanged(canvas.items, olds, size);
	}
	bridge->fontSizePreview = false;
	bridge->commitFontSizePreview();
	state.counters["elements"] = double(canvas.items.size());
	state.counters["undo_steps"] = double(canvas.view->undoStack()->count());
}
BENCHMARK(FontSizePreviewStep)->Unit(benchmark::kMillisecond);

// A selection change to the 200 elements: the text page is bound, shown
// and titled; the change back to an empty selection is not timed.
void SelectionShowsPage(benchmark::State &state) {
	auto canvas = Canvas();
	for (auto _ : state) {
		canvas.panel->onSelectedItemsChanged(canvas.items);
		state.PauseTiming();
		canvas.panel->onSelectedItemsChanged({});
		state.ResumeTiming();
	}
	state.counters["elements"] = double(canvas.items.size());
}
BENCHMARK(SelectionShowsPage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[]) {
	return Bench::RunIn<QApplication>(argc, argv);
}
