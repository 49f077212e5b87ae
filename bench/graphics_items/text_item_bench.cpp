// Reading a label builds every text item from its element object, and the
// view lays all of them out again on every zoom or stock change; a label
// paints all of its items on every scroll.
#include "Graphics/items/item_emoji_worker.h"
#include "Graphics/items/item_text.h"
#include "support/bench_run.h"
#include "support/editor_context_for_tests.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QTextDocument>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsScene>

#include <benchmark/benchmark.h>

#include <array>

namespace {

using namespace Graphics::Item;

// The same lines go into "stringList" one by one and into "data" joined by newlines, so the two
// must stay in step. Items overlap on a grid of ten columns: index 23 lands at x = 10 + 3 * 30 =
// 100, y = 10 + 2 * 10 = 30.
[[nodiscard]] json11::Json::object Element(int index, int lines) {
	auto list = json11::Json::array();
	auto data = std::string();
	for (auto i = 0; i != lines; ++i) {
		const auto line = "Line " + std::to_string(i) + " of item "
			+ std::to_string(index);
		list.push_back(line);
		data += (i ? "\n" : "") + line;
	}
	return json11::Json::object{
		{ "type", 4 },
		{ "x", 10 + (index % 10) * 30 },
		{ "y", 10 + (index / 10) * 10 },
		{ "width", 200 },
		{ "height", 34 * lines },
		{ "rotationAngle", 0 },
		{ "locked", false },
		{ "zIndex", 2002 + index },
		{ "data", data },
		{ "stringList", list },
		{ "textAttribution", json11::Json::object{
			{ "alignment", index % 4 },
			{ "fontName", "DejaVu Sans" },
			{ "fontSize", 24 },
			{ "lineSpacing", 1.2 },
		} },
	};
}

struct Label {
	Label() {
		context.setCurrentScene(&scene);
	}

	Tests::EditorContextForTests context;
	// Declared after the context, so it is destroyed first, along with the items it owns.
	QGraphicsScene scene{ 0., 0., 400., 240. };
};

void ReadTextItems(benchmark::State &state) {
	auto label = Label();
	auto objects = std::vector<json11::Json::object>();
	for (auto i = 0; i != 200; ++i) {
		objects.push_back(Element(i, 1 + i % 3));
	}
	for (auto _ : state) {
		// Local to the pass, so destroying the 200 items is timed together with reading them.
		auto items = std::vector<std::unique_ptr<Text>>();
		items.reserve(objects.size());
		for (const auto &object : objects) {
			items.push_back(Text::fromJson(object, 1.));
		}
		benchmark::DoNotOptimize(items);
	}
}
BENCHMARK(ReadTextItems)->Unit(benchmark::kMillisecond);

void RefreshSizeTextItems(benchmark::State &state) {
	auto label = Label();
	auto items = std::vector<std::unique_ptr<Text>>();
	for (auto i = 0; i != 200; ++i) {
		items.push_back(Text::fromJson(Element(i, 1 + i % 3), 1.));
	}
	for (auto _ : state) {
		for (const auto &item : items) {
			item->refreshSize();
		}
	}
}
BENCHMARK(RefreshSizeTextItems)->Unit(benchmark::kMillisecond);

// A merge sets a text of many lines on every row: each line's height is
// set, and the text laid out.
void SetManyLineText(benchmark::State &state) {
	const auto lines = int(state.range(0));
	auto label = Label();
	// Released because the scene takes ownership in addItem and deletes the item with the label.
	const auto item = Text::fromJson(Element(0, lines), 1.).release();
	label.scene.addItem(item);
	// Two texts with equal line counts that differ in one letter per line. Alternating them makes
	// every setText a real change of content.
	auto texts = std::array<QString, 2>();
	for (auto i = 0; i != lines; ++i) {
		texts[0] += QString("%1Row A line %2").arg(i ? "\n" : "").arg(i);
		texts[1] += QString("%1Row B line %2").arg(i ? "\n" : "").arg(i);
	}
	auto row = 0;
	for (auto _ : state) {
		item->setText(texts[++row % 2]);
		benchmark::DoNotOptimize(item->boundingRect());
	}
	// One item is one setText call, whatever the number of lines, so the rate reads as rows per
	// second.
	state.SetItemsProcessed(state.iterations());
}
BENCHMARK(SetManyLineText)
	->Arg(1)->Arg(10)->Arg(50)
	->Unit(benchmark::kMicrosecond);

void PaintFiveLineItems(benchmark::State &state) {
	auto label = Label();
	auto items = std::vector<Text*>();
	for (auto i = 0; i != 100; ++i) {
		const auto item = Text::fromJson(Element(i, 5), 1.).release();
		label.scene.addItem(item);
		item->setSelected(false);
		items.push_back(item);
	}
	auto image = QImage(400, 240, QImage::Format_ARGB32_Premultiplied);
	for (auto _ : state) {
		// Clears the last pass, so antialiased edges do not build up. The image has the size of
		// the scene rectangle, so render draws at 1:1.
		image.fill(Qt::white);
		auto p = QPainter(&image);
		label.scene.render(&p);
	}
}
BENCHMARK(PaintFiveLineItems)->Unit(benchmark::kMillisecond);

// Typing in a cable-label slot refits its pixel size after every pause.
void FitCableSlotText(benchmark::State &state) {
	auto label = Label();
	label.context.state(&label.scene).backgroundRect = QRectF(0., 0., 400., 240.);
	auto text = QString();
	for (auto i = 0; text.size() < 500; ++i) {
		text += "word" + QString::number(i) + ' ';
	}
	// Ten words of 6 characters and 63 of 7 make 501, so the cut drops just the last space.
	text.truncate(500);
	const auto item = new Text(QPointF(), text, false, false, false, false);
	label.scene.addItem(item);
	item->setBoundSlot(Text::BoundFirst);
	item->setBoundLayoutEnabled();
	item->setAutoPixelSize(true);
	for (auto _ : state) {
		// From the same start every time, as after a typed character.
		item->setAutoPixelSize(false);
		// Set while automatic sizing is off, so the fit starts from 34 and not from the size the
		// previous pass arrived at.
		item->setPixelSize(34);
		item->setAutoPixelSize(true);
	}
}
BENCHMARK(FitCableSlotText)->Unit(benchmark::kMicrosecond);

// The longest event-loop turn while a long text with emoji is formatted:
// the formatting is spread over turns of ten runs each.
void LongestTurnWhileFormatting(benchmark::State &state) {
	const auto emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
	auto text = QString();
	// The emoji takes two UTF-16 units, so each round adds 5 + 2 + 1 = 8 and 1250 rounds give
	// exactly 10,000. A length that is no multiple of 8 could make the cut below split a surrogate
	// pair.
	while (text.size() < 10'000) {
		text += "word " + emoji + ' ';
	}
	text.truncate(10'000);
	auto font = QFont("DejaVu Sans");
	font.setPixelSize(24);
	// Kept outside the loop, so the counter reports the worst turn of all iterations.
	auto longest = 0.;
	for (auto _ : state) {
		auto document = QTextDocument(text);
		auto worker = EmojiDetectWorker(nullptr);
		auto timer = QElapsedTimer();
		auto turns = QTimer();
		turns.setInterval(0);
		// A zero-interval timer fires once per event-loop turn, so the gap between two timeouts is
		// the length of a turn. The first timeout finds the clock invalid and only starts it. The
		// lambda holds references, so the timer must be destroyed before the clock, as the
		// declaration order ensures.
		QObject::connect(&turns, &QTimer::timeout, [&] {
			if (timer.isValid()) {
				longest = std::max(longest, timer.nsecsElapsed() / 1e6);
			}
			timer.restart();
		});
		turns.start();
		worker.request(&document, font, text);
		// The emptiness test is needed: before any segments exist, 0 < 0 would be false and the
		// loop would end at once.
		while (worker.segments().isEmpty()
			|| worker.progress() < worker.segments().size()) {
			QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
		}
	}
	state.counters["longest_turn_ms"] = longest;
}
BENCHMARK(LongestTurnWhileFormatting)
	->Unit(benchmark::kMillisecond)
	->Iterations(3);

} // namespace

int main(int argc, char *argv[]) {
	return Bench::RunIn<QApplication>(argc, argv);
}
