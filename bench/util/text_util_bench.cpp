// Every text item wraps its text again on each edit, and the table and
// the RFID item do so while painting.
#include "ui/text/text_util.h"

#include "Graphics/items/item_font.h"

#include <benchmark/benchmark.h>

namespace {

// Appends whole pieces in turn until the text is long enough, then cuts it to exactly length
// UTF-16 units; the family emoji alone takes 8 of them.
QString MixedText(int length) {
	const auto pieces = QStringList{
		"Label ", QString::fromUtf8("标签打印"), " 0123 ",
		QString::fromUtf8("👨‍👩‍👧"), "word ", QString::fromUtf8("👍🏽"),
		"1\xEF\xB8\x8F\xE2\x83\xA3 ", QString::fromUtf8("🇺🇸"), "end. ",
	};
	auto result = QString();
	for (auto i = 0; result.size() < length; ++i) {
		result += pieces[i % pieces.size()];
	}
	result.truncate(length);
	return result;
}

void AutoSplitMixed(benchmark::State &state) {
	const auto text = MixedText(5000);
	auto font = Graphics::Item::Font();
	font.setPixelSize(24);
	font.setWordWrap(int(state.range(0)));
	for (auto _ : state) {
		// At 24 px only about five full-width characters fit in 120, so the text breaks into many
		// lines.
		auto lines = Util::TextUtil::autoSplitText(text, 120., font);
		benchmark::DoNotOptimize(lines);
	}
}
BENCHMARK(AutoSplitMixed)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void AutoSplitItalicLongParagraph(benchmark::State &state) {
	// One unbroken word of 100000 letters: no space offers a place to wrap, so a break has to fall
	// inside the word.
	const auto text = QString(100000, 'm');
	auto font = Graphics::Item::Font();
	font.setItalic(true);
	for (auto _ : state) {
		auto lines = Util::TextUtil::autoSplitText(text, 20000., font);
		benchmark::DoNotOptimize(lines);
	}
}
BENCHMARK(AutoSplitItalicLongParagraph)->Unit(benchmark::kMillisecond);

} // namespace
