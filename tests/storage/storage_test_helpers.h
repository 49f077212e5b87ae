#pragma once

#include "storage/cache/storage_cache_types.h"
#include "storage/storage_encrypted_file.h"
#include "storage/storage_encryption.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>

#include <gsl/span>

#include <vector>

namespace Tests::Storage {

// A key of `size` bytes, all derived from `seed`.
[[nodiscard]] ::Storage::EncryptionKey MakeKey(
	uchar seed,
	std::size_t size = ::Storage::EncryptionKey::kSize);

[[nodiscard]] QByteArray ReadAll(const QString &path);
void WriteAll(const QString &path, const QByteArray &bytes);
void Truncate(const QString &path, qint64 size);

// Plain bytes of a record or any trivially copyable value.
template <typename Value>
[[nodiscard]] QByteArray Bytes(const Value &value) {
	return QByteArray(reinterpret_cast<const char*>(&value), sizeof(value));
}

[[nodiscard]] inline gsl::span<uchar> Span(QByteArray &bytes) {
	return gsl::span<uchar>(
		reinterpret_cast<uchar*>(bytes.data()),
		std::size_t(bytes.size()));
}

[[nodiscard]] QByteArray FromHex(const char *hex);

// A fresh folder inside the test root, ending with "/".
class TempFolder {
public:
	TempFolder();

	[[nodiscard]] QString path() const;
	[[nodiscard]] QString file(const QString &name) const;

private:
	QTemporaryDir _dir;

};

// Writes an encrypted log: the 16-byte header, then the given plain bytes.
void WriteLog(
	const QString &path,
	const ::Storage::EncryptionKey &key,
	bool trackTime,
	const QByteArray &records);

// The data area of an encrypted file, decrypted.
[[nodiscard]] QByteArray ReadData(
	const QString &path,
	const ::Storage::EncryptionKey &key);

// Replaces plain bytes of an encrypted file's data area in place, as
// another writer would, without taking the file's lock: the stream
// stays the same, so the new plain bytes are the old cipher bytes xor
// the old plain ones xor the new.
void OverwriteData(
	const QString &path,
	const ::Storage::EncryptionKey &key,
	int64 offset,
	const QByteArray &plain);

// Whether some open file description other than ours holds the lock of
// the file, as another process would see it.
[[nodiscard]] bool LockedForOthers(const QString &path);

[[nodiscard]] ::Storage::Cache::details::StoreWithTime MakeStoreWithTime(
	::Storage::Cache::Key key,
	int64 size,
	uint64 relative = 0);

} // namespace Tests::Storage
