// A synchronous signed write blocks its caller (the sticker catalogue
// cache does this on the main thread): measure it for 1 MB.
#include "Storage/storage_file_utilities.h"

#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace Storage::details;

constexpr auto kSize = 1024 * 1024;

void PlainSyncWrite(benchmark::State &state) {
	auto folder = QTemporaryDir();
	const auto data = QByteArray(kSize, 'x');
	for (auto _ : state) {
		auto file = FileWriteDescriptor("plain", folder.path() + '/', true);
		file.writeData(data);
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * kSize);
}
BENCHMARK(PlainSyncWrite)->Unit(benchmark::kMillisecond);

void EncryptedSyncWrite(benchmark::State &state) {
	auto folder = QTemporaryDir();
	const auto salt = GenerateSalt();
	const auto key = CreateLocalKey(QByteArray(kLocalPasscode), salt);
	// Half a million UTF-16 units: about 1 MB of payload.
	const auto text = QString(kSize / 2 - 2, QChar('j'));
	for (auto _ : state) {
		auto file = FileWriteDescriptor(
			"encrypted",
			folder.path() + '/',
			true);
		file.writeData(salt);
		auto data = EncryptedDescriptor(kSize);
		data.stream << text;
		file.writeEncrypted(data, key);
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * kSize);
}
BENCHMARK(EncryptedSyncWrite)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
