#pragma once

#include "storage/cache/storage_cache_types.h"
#include "storage/storage_encryption.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <cstddef>
#include <cstdint>
#include <vector>

// What every fuzz target shares: the process set-up, the working folder
// and the envelopes of the stored formats, so that a target can hand the
// reader either raw bytes or bytes sealed the way the program writes them.
namespace Fuzz {

// Once per process, from the LLVMFuzzerInitialize defined here: an
// application object, a log integration that builds every line and keeps
// none, and a private working folder as gWorkingDir.
void Start();

// A target that needs widgets defines this to make its QApplication; the
// others get a QCoreApplication.
[[gnu::weak]] void MakeApplication(int &argc, char **argv);

// The working folder, absolute, ending in "/".
[[nodiscard]] QString Folder();

// The input without a copy; valid during the call only.
[[nodiscard]] QByteArray Bytes(const uint8_t *data, std::size_t size);

// The whole file at `path` becomes `bytes`; the folder is made when
// missing. Ends the process when the file cannot be written.
void WriteFile(const QString &path, const QByteArray &bytes);

// Empties the folder (made when missing).
void ClearFolder(const QString &path);

// Inputs of layered targets start with one byte that picks the layer the
// rest of the input stands for.
struct Layered {
	int layer = 0;
	QByteArray rest;
};
[[nodiscard]] Layered SplitLayer(
	const uint8_t *data,
	std::size_t size,
	int layers);

// The layers of a signed local file: the whole file, its body inside the
// signature, or the plaintext inside the encryption.
enum SignedLayer {
	kRawFile,
	kSignedBody,
	kPlaintext,
	kSignedLayers,
};

// The file that a layered input of a signed local file stands for.
[[nodiscard]] QByteArray SignedFileInput(
	const uint8_t *data,
	std::size_t size);

// A signed local file around its body: magic, version, body, signature.
[[nodiscard]] QByteArray SignedFile(const QByteArray &body);

// A signed local file holding a salt and the plaintext encrypted with the
// local key for that salt, as the program writes settings and texts. The
// plaintext gets the length prefix and padding the writer adds.
[[nodiscard]] QByteArray SealedFile(const QByteArray &plaintext);

// The key of the download cache as the program derives it.
[[nodiscard]] const Storage::EncryptionKey &CacheKey();

// The settings the program opens the download cache with.
[[nodiscard]] Storage::Cache::details::Settings CacheSettings();

// An encrypted cache file at `path` whose data area is `data`, written
// through the cache's own file class under the cache key. A data area
// that is not made of whole blocks leaves a partial block at the end.
void WriteCacheFile(const QString &path, const QByteArray &data);

// The wall clock the cache targets run at, in Unix seconds.
inline constexpr auto kCacheNow = int64(1'700'000'000);

// The first 16 bytes of a log: the format and the time-tracking flag the
// settings ask for, written at kCacheNow.
[[nodiscard]] QByteArray CacheLogHeader(
	const Storage::Cache::details::Settings &settings);

// Opens the cache database in `folder` with the cache key, as the data
// session does; then reads each of `keys`, stores one value and reads it
// back; waits for the cleaner and the compactor and closes the database.
void RunCache(
	const QString &folder,
	const Storage::Cache::details::Settings &settings,
	const std::vector<Storage::Cache::Key> &keys = {});

} // namespace Fuzz
