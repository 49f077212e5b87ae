#pragma once

#include "base/basic_types.h"
#include "base/file_lock.h"
#include "storage/storage_encryption.h"

#include <QtCore/QFile>
#include <QtCore/QString>

#include <gsl/span>

#include <optional>

namespace Storage {

// A cache file: "TDEF", a plain random salt, then one AES-256-CTR stream
// holding the format byte, a key check and the data area in whole blocks.
class File {
public:
	enum class Mode {
		Read,
		Append,
		Create,
	};
	enum class Result {
		Failed,
		Locked,
		KeyMismatch,
		Success,
	};

	// Bytes before the data area, and the encrypted part of them.
	static constexpr auto kHeaderSize = 116;
	static constexpr auto kEncryptedHeaderSize = 48;

	[[nodiscard]] Result open(
		const QString &path,
		Mode mode,
		const EncryptionKey &key);

	// Both take whole blocks. A write encrypts the caller's buffer in
	// place; when it fails the buffer, the position and the offset are
	// as they were before.
	[[nodiscard]] std::size_t read(gsl::span<uchar> bytes);
	[[nodiscard]] bool write(gsl::span<uchar> bytes);

	void flush();
	void close();

	[[nodiscard]] bool isOpen() const;
	[[nodiscard]] int64 size() const;
	[[nodiscard]] int64 offset() const;
	[[nodiscard]] bool seek(int64 offset);

	// Cuts the data area at the current offset.
	[[nodiscard]] bool truncate();

	// Renames `from` over `to` in one step; while someone holds the lock
	// of `to` it fails and leaves `to` whole.
	[[nodiscard]] static bool Move(const QString &from, const QString &to);

private:
	[[nodiscard]] Result attemptOpen(Mode mode, const EncryptionKey &key);
	[[nodiscard]] bool writeHeader(const EncryptionKey &key);
	[[nodiscard]] Result readHeader(const EncryptionKey &key);

	QFile _data;
	base::FileLock _fileLock;
	int64 _encryptionOffset = 0;
	int64 _dataSize = 0;
	std::optional<CtrState> _state;

};

} // namespace Storage
