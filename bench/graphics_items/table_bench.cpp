// Opening a label reads every table from its element object, and every
// save writes each of them again, laying out the text of every cell.
#include "Graphics/items/item_table.h"
#include "graphics_items/table_fixture.h"
#include "support/bench_run.h"
#include "support/editor_context_for_tests.h"

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsScene>

#include <benchmark/benchmark.h>

namespace {

using namespace Graphics::Item;
using Json = json11::Json;

[[nodiscard]] Json::object Cell(int row, int column) {
	const auto text = "Cell " + std::to_string(row) + '.'
		+ std::to_string(column) + " with a few words";
	return Tests::Cell(row, column, text, {
		{ "isBold", (row + column) % 2 == 0 },
		{ "lineSpacing", 1.2 },
	});
}

// 10 x 10 with two merged blocks: 2 x 2 at (0, 0) and 3 x 2 at (5, 6).
[[nodiscard]] Json::object TableObject() {
	const auto block = [](int row, int column) {
		return (row < 2 && column < 2)
			|| (row >= 5 && row < 8 && column >= 6 && column < 8);
	};
	// The top-left cell stands for its whole block: (5, 6) is an anchor, while (6, 7) lies in the
	// same block but is not.
	const auto anchor = [](int row, int column) {
		return (row == 0 && column == 0) || (row == 5 && column == 6);
	};
	auto cells = Json::array();
	for (auto row = 0; row != 10; ++row) {
		for (auto column = 0; column != 10; ++column) {
			// Covered cells stay out of the top-level list, because their anchor carries them. The
			// blocks hold 4 + 6 cells, so 8 are skipped and 92 of the 100 positions are written.
			if (block(row, column) && !anchor(row, column)) {
				continue;
			}
			auto cell = Cell(row, column);
			if (anchor(row, column)) {
				auto merged = Json::array();
				// Only the two anchors get here, so row 0 means the 2-row block and row 5 the
				// 3-row one. Leaving out the anchor itself gives lists of 3 and 5 cells.
				const auto rows = row ? 3 : 2;
				for (auto r = row; r != row + rows; ++r) {
					for (auto c = column; c != column + 2; ++c) {
						if (r != row || c != column) {
							merged.push_back(Cell(r, c));
						}
					}
				}
				cell["formItemMerge"] = merged;
			}
			cells.push_back(cell);
		}
	}
	return Tests::TableObject(10, 10, cells, { { "y", 10 } });
}

struct Label {
	Label() {
		context.setCurrentScene(&scene);
	}

	Tests::EditorContextForTests context;
	QGraphicsScene scene{ 0., 0., 1000., 600. };
};

void ReadTable(benchmark::State &state) {
	auto label = Label();
	// Built once, so the loop times reading the object and destroying the table, not making the
	// JSON.
	const auto object = TableObject();
	for (auto _ : state) {
		auto table = Table::fromJson(object, 1.);
		benchmark::DoNotOptimize(table);
	}
}
BENCHMARK(ReadTable)->Unit(benchmark::kMillisecond);

void WriteTable(benchmark::State &state) {
	auto label = Label();
	auto table = Table::fromJson(TableObject(), 1.);
	label.scene.addItem(table.get());
	for (auto _ : state) {
		auto object = table->serialization();
		benchmark::DoNotOptimize(object);
	}
	// addItem gave the scene ownership while the local pointer still holds the table; this takes
	// it back before that pointer goes.
	label.scene.removeItem(table.get());
}
BENCHMARK(WriteTable)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[]) {
	return Bench::RunIn<QApplication>(argc, argv);
}
