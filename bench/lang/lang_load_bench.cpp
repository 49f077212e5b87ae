// The language file is loaded at start-up, before the main window exists:
// measure a full file of every key, as UTF-8 and as UTF-16, and each
// shipped translation.
#include "lang/lang_instance.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A file that cannot be opened and an empty one both give an empty array.
QByteArray ReadFile(const QString &path) {
	auto file = QFile(path);
	return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray EnglishFile() {
	return ReadFile(TAVRIO_LANG_STRINGS);
}

void LoadFullFile(benchmark::State &state, const QByteArray &bytes) {
	auto folder = QTemporaryDir();
	const auto path = folder.filePath("lang.strings");
	auto file = QFile(path);
	// Empty input is reported as an error, so that loading nothing does not pass for a fast
	// result.
	if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly)) {
		state.SkipWithError("no language file");
		return;
	}
	file.write(bytes);
	// Closing flushes the buffered bytes; the loader opens the file by its path and must find all
	// of them.
	file.close();

	// One pack serves every iteration, so its construction is not timed.
	auto pack = Lang::Instance();
	for (auto _ : state) {
		benchmark::DoNotOptimize(pack.loadFromCustomFile(path));
	}
	// Counts bytes as encoded in the file: three ASCII letters are 3 bytes in UTF-8, but 2 + 6 = 8
	// in UTF-16 with its mark.
	state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

void LoadUtf8(benchmark::State &state) {
	LoadFullFile(state, EnglishFile());
}
BENCHMARK(LoadUtf8)->Unit(benchmark::kMicrosecond);

void LoadUtf16(benchmark::State &state) {
	const auto text = QString::fromUtf8(EnglishFile());
	// The byte order mark for little-endian. utf16() gives units in the host's order, so the two
	// agree on a little-endian machine. size() counts 16-bit units, hence the doubling.
	auto bytes = QByteArray("\xFF\xFE", 2);
	bytes.append(
		reinterpret_cast<const char*>(text.utf16()),
		text.size() * 2);
	LoadFullFile(state, bytes);
}
BENCHMARK(LoadUtf16)->Unit(benchmark::kMicrosecond);

void LoadTranslation(benchmark::State &state, const char *code) {
	const auto english = QString(TAVRIO_LANG_STRINGS);
	// Translations are looked up beside the English file: "zh" gives lang_zh.strings in the same
	// folder.
	const auto folder = english.left(english.lastIndexOf('/'));
	LoadFullFile(state, ReadFile(folder + "/lang_" + code + ".strings"));
}
BENCHMARK_CAPTURE(LoadTranslation, zh, "zh")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(LoadTranslation, it, "it")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(LoadTranslation, fr, "fr")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(LoadTranslation, de, "de")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(LoadTranslation, es, "es")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(LoadTranslation, ja, "ja")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(LoadTranslation, pt, "pt")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(LoadTranslation, ko, "ko")->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
