// Dragging a selection must keep up with the pointer: every move step runs
// the scene's move, snap, label pull and guide builders on the main thread.
// 200 steps of a 3-element selection over a label of 300 elements, through
// the view's real mouse input; the time per step is reported, with the
// worst step as a counter.
#include "Graphics/items/item_document_kinds.h"
#include "Graphics/items/item_base.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/view.h"
#include "support/bench_run.h"
#include "support/editor_context_for_tests.h"

#include <QtWidgets/QApplication>

// Mouse calls take the window-system route, as a real mouse does: moves
// carry the held button.
#define QTEST_QPA_MOUSE_HANDLING
#include <QtTest/QtTest>

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

using namespace Graphics;

constexpr auto kElements = 300;
constexpr auto kSteps = 200;

[[nodiscard]] std::shared_ptr<Template> Stock() {
	auto label = Core::Label();
	label.labelName = "Stock";
	label.width = 200.f;
	label.height = 150.f;
	return std::make_shared<Template>("Bench", label, Direction::Normal);
}

// A shown editing view over a label of 300 shapes in a grid.
struct Canvas {
	Canvas() : scene(Stock(), nullptr) {
		scene.init(
			json11::Json::object{ { "size", json11::Json::object{} } },
			1.f,
			0);
		view = std::make_unique<View>(&scene, 1);
		context.setCurrentScene(&scene);
		context.setZoom(100);
		for (auto i = 0; i != kElements; ++i) {
			auto doc = Item::ShapeDoc();
			doc.frame.rect = QRectF(
				QPointF(20. + (i % 20) * 75., 20. + (i / 20) * 75.),
				QSizeF(40., 30.));
			const auto element = scene.newItem(
				doc.toJson(),
				1.f,
				0,
				false,
				false,
				false);
			element->setZValue(scene.generateNextZValue(element->ID()));
			scene.addItem(element);
			elements.push_back(element);
		}
		view->resize(800, 600);
		view->show();
		QApplication::setActiveWindow(view.get());
		QCoreApplication::processEvents();
		view->setZoom(100);
		view->setTransform(QTransform());
	}
	~Canvas() {
		view = nullptr;
	}

	[[nodiscard]] QPoint toView(QPointF p) const {
		return view->mapFromScene(p);
	}

	Tests::EditorContextForTests context;
	Scene scene;
	std::unique_ptr<View> view;
	std::vector<Item::Base*> elements;
};

// One drag of kSteps moves per benchmark run; `paint` also repaints the
// viewport after every step, as the screen would.
void DragSelection(benchmark::State &state, bool paint) {
	auto canvas = Canvas();
	const auto picked = std::vector<Item::Base*>{
		canvas.elements[21],
		canvas.elements[22],
		canvas.elements[41],
	};
	canvas.view->centerOn(picked.front());
	auto worst = 0.;
	auto total = 0.;
	auto steps = 0;
	for (auto _ : state) {
		state.PauseTiming();
		canvas.scene.clearSelection();
		for (const auto element : picked) {
			element->setSelected(true);
		}
		canvas.view->viewport()->repaint();
		// A shape's inside is transparent: the press lands on its stroke.
		const auto painted = picked.front()->mapToScene(
			picked.front()->paintRect()).boundingRect();
		const auto from = QPointF(
			painted.left() + 0.5,
			painted.top() + painted.height() / 4.);
		QTest::mousePress(
			canvas.view->viewport(),
			Qt::LeftButton,
			Qt::NoModifier,
			canvas.toView(from));
		const auto startPos = picked.front()->pos();
		state.ResumeTiming();

		auto last = from;
		for (auto i = 1; i <= kSteps; ++i) {
			// Across the neighbouring elements with a sideways wobble, so
			// that snapping and guides have edges to find.
			const auto at = from + QPointF(
				i * 0.75 + ((i % 10 < 5) ? 0. : 2.),
				i * 0.5);
			const auto start = std::chrono::steady_clock::now();
			QTest::mouseMove(canvas.view->viewport(), canvas.toView(at));
			if (paint) {
				canvas.view->viewport()->repaint();
			}
			const auto ms = std::chrono::duration<double, std::milli>(
				std::chrono::steady_clock::now() - start).count();
			worst = std::max(worst, ms);
			total += ms;
			++steps;
			last = at;
		}

		state.PauseTiming();
		const auto moved = (picked.front()->pos() != startPos);
		QTest::mouseRelease(
			canvas.view->viewport(),
			Qt::LeftButton,
			Qt::NoModifier,
			canvas.toView(last));
		// A drag that moved nothing or left no undo step measured nothing.
		if (!moved || canvas.view->undoStack()->count() != 1) {
			state.SkipWithError("the drag did not move the selection");
			break;
		}
		canvas.view->undoStack()->undo();
		canvas.view->undoStack()->clear();
		state.ResumeTiming();
	}
	state.counters["mean_ms_per_step"] = steps ? (total / steps) : 0.;
	state.counters["worst_ms_per_step"] = worst;
	state.counters["steps"] = steps;
}

void DragSelection300(benchmark::State &state) {
	DragSelection(state, false);
}
BENCHMARK(DragSelection300)->Unit(benchmark::kMillisecond);

void DragSelection300Painted(benchmark::State &state) {
	DragSelection(state, true);
}
BENCHMARK(DragSelection300Painted)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[]) {
	return Bench::RunIn<QApplication>(argc, argv);
}
