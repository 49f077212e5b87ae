/*
 * Stores data in files that hold a plain magic and salt followed by one counter-mode stream, with
 * a lock on those opened for writing. Opening derives the cipher state from the key and the file's
 * salt, and only a successful open leaves that state, a position and a data size behind. From then
 * on the cipher offset moves in step with the position in the underlying file, 68 bytes behind it,
 * so work can resume at the start of any block. Reads, writes and truncation on a closed file
 * report failure.
 */
#include "storage/storage_encrypted_file.h"

#include "base/assertion.h"
#include "base/random.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace Storage {
namespace {

constexpr auto kMagicSize = 4;
constexpr char kMagic[kMagicSize + 1] = "TDEF";
constexpr auto kSaltSize = EncryptionKey::kSaltSize;
constexpr auto kFormatSize = 16;

// Unbuffered, so a failed write is seen by the write itself, never later
// by a flush, and the position can be stepped back over what went out.
constexpr auto kReadMode = QIODevice::ReadOnly | QIODevice::Unbuffered;
// Appending reads too: the salt of an existing file has to be known before anything can be added
// to its stream.
constexpr auto kAppendMode = QIODevice::ReadWrite | QIODevice::Unbuffered;
constexpr auto kCreateMode = QIODevice::WriteOnly | QIODevice::Unbuffered;

// The plain magic and salt plus the encrypted part: 4 + 64 + 48 = 116.
static_assert(kMagicSize + kSaltSize + File::kEncryptedHeaderSize
	== File::kHeaderSize);
// 16 + 32 = 48 is three whole cipher blocks, so the data area starts on a block boundary of the
// stream.
static_assert(kFormatSize + kSha256Size == File::kEncryptedHeaderSize);

// Stored inside the encrypted header, this hash tells a wrong key from the right one. It covers
// the format bytes as well, so damage to them also shows up as a mismatch.
[[nodiscard]] std::array<uchar, kSha256Size> KeyCheck(
		const EncryptionKey &key,
		gsl::span<const uchar> salt,
		gsl::span<const uchar> format) {
	return Sha256({
		gsl::span<const uchar>(key.data()),
		salt,
		format,
	});
}

} // namespace

File::Result File::open(
		const QString &path,
		Mode mode,
		const EncryptionKey &key) {
	// The header code expects position 0 and no cipher state, so a reused object drops its
	// previous file first.
	close();

	const auto info = QFileInfo(path);
	if (mode != Mode::Read) {
		const auto folder = info.absoluteDir();
		if (!folder.exists() && !QDir().mkpath(folder.absolutePath())) {
			return Result::Failed;
		}
	}
	_data.setFileName(info.absoluteFilePath());
	const auto result = attemptOpen(mode, key);
	// A failed attempt may already hold the lock or a cipher state; neither may outlive it.
	if (result != Result::Success) {
		close();
	}
	return result;
}

File::Result File::attemptOpen(Mode mode, const EncryptionKey &key) {
	switch (mode) {
	case Mode::Create:
		if (!_fileLock.lock(_data, kCreateMode)) {
			return Result::Locked;
		}
		return writeHeader(key) ? Result::Success : Result::Failed;
	case Mode::Append:
		if (!_fileLock.lock(_data, kAppendMode)) {
			return Result::Locked;
		}
		// An existing file is left positioned at the start of its data, so adding to the end takes
		// a seek to size() first.
		if (_data.size() > 0) {
			return readHeader(key);
		}
		return writeHeader(key) ? Result::Success : Result::Failed;
	case Mode::Read:
		if (!_data.open(kReadMode)) {
			return Result::Failed;
		}
		return readHeader(key);
	}
	Unexpected("Mode in File::attemptOpen.");
}

bool File::writeHeader(const EncryptionKey &key) {
	Expects(!_state.has_value());
	Expects(_data.pos() == 0);

	if (_data.write(kMagic, kMagicSize) != kMagicSize) {
		return false;
	}
	auto salt = std::array<uchar, kSaltSize>();
	base::RandomFill(salt.data(), salt.size());
	// A new salt for each created file gives it its own key stream, even under the same key.
	_state = key.prepareCtrState(salt);

	auto header = std::array<uchar, kEncryptedHeaderSize>();
	const auto format = gsl::span<uchar>(header).subspan(0, kFormatSize);
	const auto check = KeyCheck(key, salt, format);
	std::copy(check.begin(), check.end(), header.begin() + kFormatSize);

	const auto saltWritten = _data.write(
		reinterpret_cast<const char*>(salt.data()),
		salt.size());
	if (saltWritten != kSaltSize) {
		return false;
	}
	// Magic and salt lie outside the stream. Writing the header moves the offset from 0 to 48,
	// which offset() reports as 0.
	_encryptionOffset = 0;
	if (!write(header)) {
		return false;
	}
	_dataSize = 0;
	return true;
}

File::Result File::readHeader(const EncryptionKey &key) {
	Expects(!_state.has_value());
	Expects(_data.pos() == 0);

	if (!_data.seek(kMagicSize)) {
		return Result::Failed;
	}
	auto buffer = std::array<uchar, kSaltSize + kEncryptedHeaderSize>();
	const auto read = _data.read(
		reinterpret_cast<char*>(buffer.data()),
		buffer.size());
	if (read != int64(buffer.size())) {
		return Result::Failed;
	}
	const auto bytes = gsl::span<uchar>(buffer);
	const auto salt = bytes.subspan(0, kSaltSize);
	const auto header = bytes.subspan(kSaltSize);
	_state = key.prepareCtrState(salt);
	_state->process(header, 0);
	_encryptionOffset = kEncryptedHeaderSize;

	const auto format = header.subspan(0, kFormatSize);
	const auto check = KeyCheck(key, salt, format);
	// Compared before the format byte is looked at, since under a wrong key that byte decrypts to
	// noise.
	if (std::memcmp(check.data(), header.data() + kFormatSize, check.size())) {
		return Result::KeyMismatch;
	} else if (format[0] != 0) {
		return Result::Failed;
	}
	const auto full = _data.size() - kHeaderSize;
	// A tail shorter than a block is not counted: a file of 1000 bytes has 884 past the header, of
	// which 880 are data.
	_dataSize = full - (full % kBlockSize);
	return Result::Success;
}

std::size_t File::read(gsl::span<uchar> bytes) {
	Expects(bytes.size() % kBlockSize == 0);

	if (!isOpen()) {
		return 0;
	}
	Expects(_state.has_value());

	const auto read = _data.read(
		reinterpret_cast<char*>(bytes.data()),
		bytes.size());
	if (read <= 0) {
		return 0;
	}
	// A read may end inside a block. Of 40 bytes, 32 are kept and the position steps back by 8, so
	// it stays aligned with the cipher offset.
	const auto whole = read - (read % kBlockSize);
	if (whole != read && !_data.seek(_data.pos() - (read - whole))) {
		return 0;
	}
	if (!whole) {
		return 0;
	}
	_state->process(bytes.subspan(0, whole), _encryptionOffset);
	_encryptionOffset += whole;
	return std::size_t(whole);
}

bool File::write(gsl::span<uchar> bytes) {
	Expects(bytes.size() % kBlockSize == 0);

	if (!isOpen()) {
		return false;
	}
	Expects(_state.has_value());

	const auto size = int64(bytes.size());
	_state->process(bytes, _encryptionOffset);
	_encryptionOffset += size;
	const auto written = _data.write(
		reinterpret_cast<const char*>(bytes.data()),
		size);
	if (written == size) {
		// Overwriting earlier data leaves the size alone; only a write past the end raises it.
		_dataSize = std::max(
			_dataSize,
			_encryptionOffset - kEncryptedHeaderSize);
		return true;
	}
	// The offset goes back first: a second pass over the same part of the stream restores the
	// plain bytes.
	_encryptionOffset -= size;
	_state->process(bytes, _encryptionOffset);
	if (written > 0) {
		// Best effort: the position goes back, the bytes past it are junk
		// that the next write overwrites.
		(void)_data.seek(_data.pos() - written);
	}
	return false;
}

void File::flush() {
	_data.flush();
}

void File::close() {
	_fileLock.unlock();
	_data.close();
	_data.setFileName(QString());
	_encryptionOffset = 0;
	_dataSize = 0;
	_state = std::nullopt;
}

bool File::isOpen() const {
	return _data.isOpen();
}

int64 File::size() const {
	return _dataSize;
}

int64 File::offset() const {
	// On a closed file this is -48, which is reported as 0.
	const auto result = _encryptionOffset - kEncryptedHeaderSize;
	return (result > 0) ? result : 0;
}

bool File::seek(int64 offset) {
	// The end itself is a valid target, for appending. The offset should be a multiple of 16, or
	// the next non-empty read or write fails the precondition of the cipher.
	if (offset < 0 || offset > _dataSize) {
		return false;
	} else if (!_data.seek(kHeaderSize + offset)) {
		return false;
	}
	_encryptionOffset = kEncryptedHeaderSize + offset;
	return true;
}

bool File::truncate() {
	if (!isOpen()) {
		return false;
	}
	const auto at = offset();
	// When the offset is at size(), this also cuts off a partial block left behind the counted
	// data.
	if (!_data.resize(kHeaderSize + at)) {
		return false;
	}
	_dataSize = at;
	return true;
}

bool File::Move(const QString &from, const QString &to) {
	auto source = QFile(from);
	if (!source.exists()) {
		return false;
	}
	auto target = QFile(to);
	if (target.exists()) {
		// Opened without truncating: the target keeps its bytes until the
		// rename replaces it in one step.
		auto lock = base::FileLock();
		if (!lock.lock(target, QIODevice::ReadWrite)) {
			return false;
		}
		lock.unlock();
		target.close();
	}
	// POSIX rename() replaces an existing target atomically, while QFile::rename() refuses to
	// overwrite one.
	return ::rename(
		QFile::encodeName(from).constData(),
		QFile::encodeName(to).constData()) == 0;
}

} // namespace Storage
