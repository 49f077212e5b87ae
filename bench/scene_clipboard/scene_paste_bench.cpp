// A paste reads every record of the clipboard, builds its element and
// places it on the label as one undo step.
#include "Graphics/items/item_shape.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/view.h"
#include "support/bench_run.h"
#include "support/editor_context_for_tests.h"

#include <QtCore/QDataStream>
#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

namespace {

[[nodiscard]] std::shared_ptr<Graphics::Template> Stock() {
	auto label = Core::Label();
	label.labelName = "Stock";
	label.width = 100.f;
	label.height = 60.f;
	return std::make_shared<Graphics::Template>(
		"t",
		label,
		Graphics::Direction::Normal);
}

// The records of `count` shapes copied from a label.
[[nodiscard]] QByteArray Payload(int count) {
	auto context = Tests::EditorContextForTests();
	auto scene = Graphics::Scene(Stock(), nullptr);
	scene.init(json11::Json::object{ { "size", json11::Json::object{} } }, 1.f, 0);
	context.setCurrentScene(&scene);
	const auto shape = scene.addShape(QPointF(10., 10.));
	auto result = QByteArray();
	auto stream = QDataStream(&result, QIODevice::WriteOnly);
	// One shape is moved and written again for each record, in rows of 40 at steps of 10: i = 85
	// lands at (50, 20). The records follow one another with no count in front.
	for (auto i = 0; i != count; ++i) {
		shape->setPos(QPointF(i % 40 * 10., i / 40 * 10.));
		stream << shape->toQByteArray();
	}
	return result;
}

void PasteRecords(benchmark::State &state) {
	const auto payload = Payload(int(state.range(0)));
	for (auto _ : state) {
		state.PauseTiming();
		// Every iteration gets a new context, scene and view, so a paste doesn't meet items left
		// by the one before.
		auto context = Tests::EditorContextForTests();
		auto scene = std::make_unique<Graphics::Scene>(Stock(), nullptr);
		scene->init(
			json11::Json::object{ { "size", json11::Json::object{} } },
			1.f,
			0);
		auto view = std::make_unique<Graphics::View>(scene.get(), 1);
		context.setCurrentScene(scene.get());
		// The clipboard takes ownership of the mime data, so each iteration allocates a new object
		// and doesn't delete it.
		const auto data = new QMimeData();
		data->setData(Graphics::kClipboardMimeType, payload);
		QGuiApplication::clipboard()->setMimeData(data);
		state.ResumeTiming();

		scene->paste();
		benchmark::DoNotOptimize(scene->itemList(false).size());

		state.PauseTiming();
		// The view was built on a raw pointer to the scene, so it goes first. Both are torn down
		// with the timer paused.
		view = nullptr;
		scene = nullptr;
		state.ResumeTiming();
	}
}
BENCHMARK(PasteRecords)->Arg(500)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[]) {
	// The clipboard and the view need more than a QCoreApplication.
	return Bench::RunIn<QApplication>(argc, argv);
}
