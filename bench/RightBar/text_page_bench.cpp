// The text pages must keep up with the user: one keystroke in a content
// box that holds 100,000 characters, written into 1 or 10 texts of a
// cable label's slots, and one step of the pointer over the font list of
// 10 texts, each within a 16 ms frame for plain text. The longest event
// loop turn after a keystroke is reported too, as emoji text lays out
// slowly. The date page's refresh for one tick of a live clock should take
// well under a millisecond.
#include "Data/data_manager.h"
#include "Graphics/items/item_text.h"
#include "Graphics/items/item_time.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/view.h"
#include "RightBar/property_change.h"
#include "RightBar/right_bar.h"
#include "RightBar/text.h"
#include "RightBar/time.h"
#include "support/bench_panel.h"
#include "support/bench_run.h"
#include "support/editor_context_for_tests.h"
#include "support/fake_http_server.h"
#include "ui/widgets/drop_down.h"
#include "ui/widgets/text_edit.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

using namespace Graphics;

constexpr auto kContentLength = 100000;

// A label with `count` texts (or live clocks) and the general editor's
// panel on its scene.
struct Canvas : Bench::PanelCanvas {
	explicit Canvas(int count, bool bound, bool time = false)
	: PanelCanvas([=](Scene &scene) {
		auto result = QList<QGraphicsItem*>();
		for (auto i = 0; i != count; ++i) {
			const auto position = QPointF(2. + i, 2. + i);
			if (time) {
				const auto item = new Item::Time(position);
				item->setIsRealTime(true);
				scene.addItem(item);
				result.push_back(item);
				continue;
			}
			const auto item = scene.addText("Bench", position);
			if (bound) {
				item->setBoundLayoutEnabled();
			}
			result.push_back(item);
		}
		return result;
	}) {
	}

	[[nodiscard]] RightBar::Text *textPage() const {
		return static_cast<RightBar::Text*>(
			panel->getPage(RightBar::TextPage));
	}
};

// One typed character at the end of a full content box, then the event
// loop until it is idle; the longest of those turns is a counter. The
// content is one paragraph, or lines of 80 characters.
void Keystroke(benchmark::State &state) {
	const auto count = int(state.range(0));
	const auto emoji = (state.range(1) != 0);
	const auto lines = (state.range(2) != 0);
	auto canvas = Canvas(count, true);
	const auto box = canvas.textPage()->inner()->content();
	const auto unit = emoji
		? QString::fromUtf8("\xF0\x9F\x98\x80")
		: QStringLiteral("a");
	auto text = QString();
	while (text.size() + unit.size() <= kContentLength - unit.size()) {
		text += (lines && text.size() % 81 == 80) ? QStringLiteral("\n") : unit;
	}
	box->setFocus();
	box->setPlainText(text);
	QCoreApplication::processEvents();
	auto longest = 0.;
	for (auto _ : state) {
		box->moveCursor(QTextCursor::End);
		QTest::keyClick(box, emoji ? Qt::Key_A : Qt::Key_B);
		QElapsedTimer turn;
		turn.start();
		QCoreApplication::processEvents();
		longest = std::max(longest, turn.nsecsElapsed() / 1e6);
		state.PauseTiming();
		QTest::keyClick(box, Qt::Key_Backspace);
		QCoreApplication::processEvents();
		state.ResumeTiming();
	}
	state.counters["texts"] = double(count);
	state.counters["characters"] = double(box->toPlainText().size());
	state.counters["longest_turn_ms"] = longest;
}
BENCHMARK(Keystroke)
	->Args({ 1, 0, 1 })
	->Args({ 10, 0, 1 })
	->Args({ 1, 0, 0 })
	->Args({ 10, 0, 0 })
	->Iterations(3)
	->Unit(benchmark::kMillisecond);
// Emoji text takes seconds per keystroke: one round each.
BENCHMARK(Keystroke)
	->Args({ 1, 1, 1 })
	->Args({ 10, 1, 1 })
	->Args({ 1, 1, 0 })
	->Iterations(1)
	->Unit(benchmark::kMillisecond);

// One step of the pointer to the next family of the font list: every
// bound text takes it and is painted.
void FontHoverStep(benchmark::State &state) {
	auto canvas = Canvas(10, false);
	const auto field = canvas.textPage()->inner()->styleRow()->_fontFamily.data();
	const QString families[] = { "DejaVu Sans", "DejaVu Serif" };
	auto i = 0;
	for (auto _ : state) {
		Q_EMIT field->textHighlighted(families[(i++) % 2]);
		canvas.view->viewport()->repaint();
	}
	state.counters["texts"] = 10.;
}
BENCHMARK(FontHoverStep)->Unit(benchmark::kMillisecond);

// What one second of a live clock costs the date page: the refresh its
// change stream runs, which sets texts only.
void LiveClockTick(benchmark::State &state) {
	auto canvas = Canvas(1, false, true);
	const auto page = static_cast<RightBar::Time*>(
		canvas.panel->getPage(RightBar::TimePage));
	for (auto _ : state) {
		page->onSelectChanged(true);
	}
}
BENCHMARK(LiveClockTick)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char *argv[]) {
	return Bench::RunIn<QApplication>(argc, argv);
}
