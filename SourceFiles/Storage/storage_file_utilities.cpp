/*
 * Packs data into signed local files, enciphers parts of them and reads them back. A writer fills
 * an EncryptedDescriptor, PrepareEncrypted turns it into a message key and ciphertext, and
 * FileWriteDescriptor collects such parts and hands the finished bytes to the write thread when it
 * is destroyed. On disk come the magic, the version, the data and an MD5 signature. Reading runs
 * the other way: ReadFile checks that frame and opens a stream over the data, and a part taken
 * from it goes to DecryptLocal. The queue of pending writes is touched on the write thread alone,
 * so it needs no lock.
 */
#include "Storage/storage_file_utilities.h"

#include "base/assertion.h"
#include "base/base_file_utilities.h"
#include "base/debug_log.h"
#include "base/platform/base_platform_file_utilities.h"
#include "base/random.h"
#include "core/hash_md5.h"
#include "crl/crl_object_async.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <deque>
#include <future>
#include <mutex>
#include <optional>

#include <cstring>
#include <unistd.h>

namespace Storage {
namespace {

// Writers and readers share this version because it decides how QDataStream lays out values;
// changing it can make stored files unreadable.
constexpr auto kStreamVersion = QDataStream::Qt_5_1;
// Also the length of the message key in front of each ciphertext, so the ciphertext starts at this
// offset.
constexpr auto kAesBlock = 16;

// Runs AES-256 on single blocks with no chaining of its own; AesIge adds the chaining around it.
// The direction is fixed at construction.
class EcbCipher final {
public:
	EcbCipher(const uchar *key, bool encrypt)
	: _context(EVP_CIPHER_CTX_new()) {
		Assert(_context != nullptr);
		const auto result = EVP_CipherInit_ex(
			_context,
			EVP_aes_256_ecb(),
			nullptr,
			key,
			nullptr,
			encrypt ? 1 : 0);
		Assert(result == 1);
		// With padding on, OpenSSL holds back the latest block when deciphering, and the check in
		// block() that 16 bytes came out would fail.
		EVP_CIPHER_CTX_set_padding(_context, 0);
	}
	// The destructor frees the context, so a copy would free it twice.
	EcbCipher(const EcbCipher &other) = delete;
	EcbCipher &operator=(const EcbCipher &other) = delete;
	~EcbCipher() {
		EVP_CIPHER_CTX_free(_context);
	}

	void block(const uchar *src, uchar *dst) {
		auto written = 0;
		const auto result = EVP_CipherUpdate(
			_context,
			dst,
			&written,
			src,
			kAesBlock);
		Assert(result == 1 && written == kAesBlock);
	}

private:
	EVP_CIPHER_CTX *_context = nullptr;

};

void XorBlock(uchar *target, const uchar *with) {
	for (auto i = 0; i != kAesBlock; ++i) {
		target[i] ^= with[i];
	}
}

// IGE over single ECB blocks: out = cipher(in ^ before) ^ after, then
// before = out and after = in. Enciphering starts with the vector halves
// in order, deciphering with them swapped.
void AesIge(
		const uchar *src,
		uchar *dst,
		int size,
		const uchar *key,
		const uchar *iv,
		bool encrypt) {
	// A partial last block would make the loop read and write past the ends of the buffers.
	Expects(size % kAesBlock == 0);

	auto cipher = EcbCipher(key, encrypt);
	uchar before[kAesBlock];
	uchar after[kAesBlock];
	uchar block[kAesBlock];
	// The first half of the vector stands for the ciphertext block before the first one, the
	// second half for the plaintext block before it. `before` holds the previous output, which is
	// ciphertext when enciphering and plaintext when deciphering, hence the swap.
	std::memcpy(before, iv + (encrypt ? 0 : kAesBlock), kAesBlock);
	std::memcpy(after, iv + (encrypt ? kAesBlock : 0), kAesBlock);
	for (auto offset = 0; offset < size; offset += kAesBlock) {
		std::memcpy(block, src + offset, kAesBlock);
		XorBlock(block, before);
		cipher.block(block, block);
		XorBlock(block, after);
		// src and dst may be the same buffer.
		std::memcpy(after, src + offset, kAesBlock);
		std::memcpy(dst + offset, block, kAesBlock);
		std::memcpy(before, block, kAesBlock);
	}
}

// The byte order is fixed by hand so that files do not depend on the machine: 300, or 0x12C,
// becomes 2C 01 00 00.
void WriteUint32LE(uchar *to, uint32 value) {
	to[0] = uchar(value & 0xFF);
	to[1] = uchar((value >> 8) & 0xFF);
	to[2] = uchar((value >> 16) & 0xFF);
	to[3] = uchar((value >> 24) & 0xFF);
}

uint32 ReadUint32LE(const uchar *from) {
	// The casts come before the shifts because a byte of 0x80 or more shifted by 24 would not fit
	// a signed int.
	return uint32(from[0])
		| (uint32(from[1]) << 8)
		| (uint32(from[2]) << 16)
		| (uint32(from[3]) << 24);
}

QString HexBytes(const QByteArray &bytes) {
	auto result = QStringList();
	for (const auto byte : bytes) {
		// The uchar cast keeps a byte such as 0xE9 from being sign-extended to FFFFFFE9 where char
		// is signed.
		result.push_back(QString("%1")
			.arg(uint(uchar(byte)), 2, 16, QChar('0'))
			.toUpper());
	}
	return result.join(' ');
}

} // namespace

AuthKey::AuthKey(const Data &data) : _data(data) {
}

const AuthKey::Data &AuthKey::data() const {
	return _data;
}

// Hashes the message key together with two separate ranges of the local key, bytes 8 to 43 and 48
// to 83, then mixes both digests into the key and the vector. Both directions call it with the
// same message key, so any change here makes existing files undecipherable.
void AuthKey::prepareAES(
		const uchar *msgKey,
		uchar *aesKey,
		uchar *aesIV) const {
	constexpr auto kMsgKeySize = 16;
	uchar part[52];
	uchar a[SHA256_DIGEST_LENGTH];
	uchar b[SHA256_DIGEST_LENGTH];

	std::memcpy(part, msgKey, kMsgKeySize);
	std::memcpy(part + kMsgKeySize, _data.data() + 8, 36);
	SHA256(part, sizeof(part), a);

	std::memcpy(part, _data.data() + 48, 36);
	std::memcpy(part + 36, msgKey, kMsgKeySize);
	SHA256(part, sizeof(part), b);

	// The AES key takes 8 + 16 + 8 = 32 bytes from the digests a, b, a; the vector takes the same
	// ranges from b, a, b.
	std::memcpy(aesKey, a, 8);
	std::memcpy(aesKey + 8, b + 8, 16);
	std::memcpy(aesKey + 24, a + 24, 8);

	std::memcpy(aesIV, b, 8);
	std::memcpy(aesIV + 8, a + 8, 16);
	std::memcpy(aesIV + 24, b + 24, 8);
}

namespace details {

QByteArray FileSignature(const char *data, int size, int32 version) {
	Expects(size >= 0);

	// Data, size, version and magic have to be fed in this order, as ReadFileBytes compares the
	// result with the signature stored in the file.
	auto md5 = HashMd5(data, uint32(size));
	uchar tail[8];
	WriteUint32LE(tail, uint32(size));
	WriteUint32LE(tail + 4, uint32(version));
	md5.feed(tail, 8);
	md5.feed(kFileMagic, kFileMagicSize);
	return QByteArray(reinterpret_cast<const char*>(md5.result()), 16);
}

// Stretches the passcode and salt to 256 bytes with PBKDF2 over HMAC-SHA1. The iteration count
// depends on whether the passcode is empty, so the same passcode and salt give the same key again.
AuthKeyPtr CreateLocalKey(
		const QByteArray &passcode,
		const QByteArray &salt) {
	const auto iterations = passcode.isEmpty()
		? kLocalKeyIterations
		: kStrongKeyIterations;
	auto key = AuthKey::Data();
	const auto result = PKCS5_PBKDF2_HMAC_SHA1(
		passcode.constData(),
		passcode.size(),
		reinterpret_cast<const uchar*>(salt.constData()),
		salt.size(),
		iterations,
		AuthKey::kSize,
		key.data());
	Assert(result == 1);
	return std::make_shared<AuthKey>(key);
}

QByteArray GenerateSalt() {
	auto result = QByteArray(kSaltSize, Qt::Uninitialized);
	base::RandomFill(result.data(), std::size_t(result.size()));
	return result;
}

void AesIgeEncrypt(
		const uchar *src,
		uchar *dst,
		int size,
		const uchar *key,
		const uchar *iv) {
	AesIge(src, dst, size, key, iv, true);
}

void AesIgeDecrypt(
		const uchar *src,
		uchar *dst,
		int size,
		const uchar *key,
		const uchar *iv) {
	AesIge(src, dst, size, key, iv, false);
}

FileReadDescriptor::FileReadDescriptor() = default;

// Members go in reverse order of declaration: the stream first, then the buffer it reads, then the
// bytes under the buffer.
FileReadDescriptor::~FileReadDescriptor() = default;

EncryptedDescriptor::EncryptedDescriptor() = default;

// Reserves room for the 4-byte length, the hinted payload and the padding, so a good hint avoids
// reallocation: a hint of 21 gives 25, rounded up to 32. The hint is no limit. Writing starts at
// offset 4, and PrepareEncrypted fills in the length later.
EncryptedDescriptor::EncryptedDescriptor(uint32 sizeHint) {
	auto fullSize = qint64(4) + sizeHint;
	if (fullSize % kAesBlock) {
		fullSize += kAesBlock - (fullSize % kAesBlock);
	}
	data.reserve(int(fullSize));
	data.resize(4);
	buffer.setBuffer(&data);
	const auto opened = buffer.open(QIODevice::WriteOnly);
	Assert(opened);
	buffer.seek(4);
	stream.setDevice(&buffer);
	stream.setVersion(kStreamVersion);
}

// May be called repeatedly, as PrepareEncrypted calls it and the destructor does so again. The
// bytes in `data` stay.
void EncryptedDescriptor::finish() {
	if (stream.device()) {
		stream.setDevice(nullptr);
	}
	if (buffer.isOpen()) {
		buffer.close();
	}
	buffer.setBuffer(nullptr);
}

EncryptedDescriptor::~EncryptedDescriptor() {
	finish();
}

// Uses up the descriptor: its stream is detached and its bytes gain a length and padding. With 17
// payload bytes the plaintext is 21 bytes, padded to 32, and the result is 16 + 32 = 48 bytes
// long.
QByteArray PrepareEncrypted(
		EncryptedDescriptor &data,
		const AuthKeyPtr &key) {
	Expects(key != nullptr);

	data.finish();
	auto &plain = data.data;
	Assert(plain.size() >= 4);

	const auto size = plain.size();
	const auto padded = (size % kAesBlock)
		? (size + kAesBlock - (size % kAesBlock))
		: size;
	if (padded != size) {
		plain.resize(padded);
		base::RandomFill(plain.data() + size, std::size_t(padded - size));
	}
	// Stores the length before padding, its own 4 bytes included (21 in the example), so the
	// reader can cut the padding off. It must be in place before the hash, which covers the length
	// and the padding too.
	WriteUint32LE(reinterpret_cast<uchar*>(plain.data()), uint32(size));

	uchar sha1[SHA_DIGEST_LENGTH];
	SHA1(
		reinterpret_cast<const uchar*>(plain.constData()),
		plain.size(),
		sha1);

	auto result = QByteArray(kAesBlock + padded, Qt::Uninitialized);
	const auto bytes = reinterpret_cast<uchar*>(result.data());
	// Keeps the first 16 of the 20 SHA-1 bytes as the message key; it both seeds the AES key and
	// lets DecryptLocal check the result.
	std::memcpy(bytes, sha1, kAesBlock);

	uchar aesKey[32];
	uchar aesIV[32];
	key->prepareAES(bytes, aesKey, aesIV);
	AesIgeEncrypt(
		reinterpret_cast<const uchar*>(plain.constData()),
		bytes + kAesBlock,
		padded,
		aesKey,
		aesIV);
	return result;
}

namespace {

// A complete file body waiting to be written. The path identifies it in the queue, and basePath is
// the folder to create when it is missing.
struct WriteEntry {
	QString basePath;
	QString path;
	QByteArray data;
	QByteArray md5;
};

bool RenameOver(const QString &from, const QString &to) {
	return base::Platform::RenameWithOverwrite(from, to);
}

// Local files may hold sign-in tokens: only the owner reads them.
void MakeOwnerOnly(QFileDevice &file) {
	file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Opens the file and writes magic and version. A failed open is retried once, and only after the
// missing folder has been created; if the folder exists, the cause lies elsewhere and the call
// gives up.
bool WriteHeader(const QString &basePath, QFileDevice &file) {
	if (!file.open(QIODevice::WriteOnly)) {
		const auto dir = QDir(basePath);
		if (dir.exists()) {
			return false;
		} else if (!QDir().mkpath(dir.absolutePath())) {
			return false;
		}
		QFile::setPermissions(
			dir.absolutePath(),
			QFileDevice::ReadOwner
				| QFileDevice::WriteOwner
				| QFileDevice::ExeOwner);
		if (!file.open(QIODevice::WriteOnly)) {
			return false;
		}
	}
	// Set before the first byte is written, so the content does not sit there under wider
	// permissions.
	MakeOwnerOnly(file);
	uchar version[4];
	WriteUint32LE(version, uint32(kFileVersion));
	file.write(kFileMagic, kFileMagicSize);
	file.write(reinterpret_cast<const char*>(version), 4);
	return true;
}

bool WriteBody(QFileDevice &file, const WriteEntry &entry) {
	return (file.write(entry.data) == entry.data.size())
		&& (file.write(entry.md5) == entry.md5.size());
}

// Writes beside the target and renames over it, so the previous file stays until a full
// replacement exists. For "x" the first attempt goes through "xs"; if that cannot be opened or
// committed, "x0" is tried. Runs on the write thread.
void WriteNow(const WriteEntry &entry) {
	const auto safe = entry.path + 's';
	const auto simple = entry.path + '0';
	const auto backup = entry.path + '1';

	auto save = QSaveFile(safe);
	if (WriteHeader(entry.basePath, save)) {
		// The result can be ignored here: QSaveFile remembers a write error and commit() then
		// fails.
		WriteBody(save, entry);
		if (save.commit()) {
			QFile::remove(simple);
			QFile::remove(backup);
			if (!RenameOver(safe, entry.path)) {
				LOG(("Storage Error: Could not rename '%1' to '%2'."
					).arg(safe, entry.path));
			}
			return;
		}
		LOG(("Storage Error: Could not commit '%1'.").arg(safe));
	} else {
		LOG(("Storage Error: Could not open '%1' for writing.").arg(safe));
	}

	// The fallback ends at the plain path too: no reader opens the others.
	auto plain = QFile(simple);
	if (!WriteHeader(entry.basePath, plain)) {
		LOG(("Storage Error: Could not open '%1' for writing.").arg(simple));
		return;
	}
	auto written = WriteBody(plain, entry) && plain.flush();
	if (const auto handle = plain.handle(); handle > 0) {
		// The data is forced to disk before the rename, so that the final name does not come to
		// point at content still in the cache. fsync stands first in the expression so that it
		// runs even after a failed write.
		written = (fsync(handle) == 0) && written;
	}
	plain.close();
	QFile::remove(backup);
	if (!written) {
		// A partial file must not replace the previous one.
		QFile::remove(simple);
		LOG(("Storage Error: Could not write '%1', removing.").arg(simple));
	} else if (!RenameOver(simple, entry.path)) {
		QFile::remove(simple);
		LOG(("Storage Error: Could not rename '%1' to '%2', removing."
			).arg(simple, entry.path));
	}
}

// Holds the queue and does the writing. It lives on the write thread, and its methods run there
// one after another.
class WriteManager final {
public:
	explicit WriteManager(crl::weak_on_thread<WriteManager> weak);

	void writeAsync(WriteEntry &&entry);
	void writeSync(WriteEntry &&entry);
	void writeAll();

private:
	void scheduleWrite();
	void writeScheduled();

	crl::weak_on_thread<WriteManager> _weak;
	std::deque<WriteEntry> _entries;

};

WriteManager::WriteManager(crl::weak_on_thread<WriteManager> weak)
: _weak(std::move(weak)) {
}

// A newer body for a queued path takes the place of the older one, so a burst of saves of one file
// can end in a single write of the latest data.
void WriteManager::writeAsync(WriteEntry &&entry) {
	const auto i = std::find_if(
		_entries.begin(),
		_entries.end(),
		[&](const WriteEntry &queued) { return queued.path == entry.path; });
	if (i != _entries.end()) {
		*i = std::move(entry);
	} else {
		_entries.push_back(std::move(entry));
	}
	scheduleWrite();
}

void WriteManager::writeSync(WriteEntry &&entry) {
	const auto i = std::find_if(
		_entries.begin(),
		_entries.end(),
		[&](const WriteEntry &queued) { return queued.path == entry.path; });
	// A queued older body must go, or its later write would overwrite this newer one.
	if (i != _entries.end()) {
		_entries.erase(i);
	}
	WriteNow(entry);
}

void WriteManager::writeAll() {
	while (!_entries.empty()) {
		writeScheduled();
	}
}

// Posts the write back to this object's own thread instead of writing at once, which leaves time
// for newer bodies to replace queued ones.
void WriteManager::scheduleWrite() {
	_weak.with([](WriteManager &that) {
		that.writeScheduled();
	});
}

void WriteManager::writeScheduled() {
	// Normal case: replaced entries and writeAll() leave more scheduled calls than entries.
	if (_entries.empty()) {
		return;
	}
	const auto entry = std::move(_entries.front());
	_entries.pop_front();
	WriteNow(entry);
}

// Owns the write thread; the process-wide instance drains the queue when
// the process exits, so settings changed just before quitting are kept.
class AsyncWriteManager final {
public:
	AsyncWriteManager() = default;
	AsyncWriteManager(const AsyncWriteManager &other) = delete;
	AsyncWriteManager &operator=(const AsyncWriteManager &other) = delete;
	~AsyncWriteManager();

	void writeAsync(WriteEntry &&entry);
	void writeSync(WriteEntry &&entry);
	void finish();

private:
	crl::object_on_thread<WriteManager> &manager();
	void runAndWait(FnMut<void(WriteManager&)> method);

	// Guards the creation of the manager, not its queue.
	std::mutex _mutex;
	std::optional<crl::object_on_thread<WriteManager>> _manager;

};

AsyncWriteManager::~AsyncWriteManager() {
	finish();
}

// Starts the write thread on first use.
crl::object_on_thread<WriteManager> &AsyncWriteManager::manager() {
	auto lock = std::lock_guard<std::mutex>(_mutex);
	if (!_manager) {
		_manager.emplace();
	}
	return *_manager;
}

// Blocks the caller until the method has run on the write thread. The lambdas capture locals by
// reference, which holds just because of this wait. Calling it from the write thread would wait
// for itself forever.
void AsyncWriteManager::runAndWait(FnMut<void(WriteManager&)> method) {
	auto done = std::promise<void>();
	auto future = done.get_future();
	manager().with([&](WriteManager &that) {
		method(that);
		done.set_value();
	});
	future.wait();
}

void AsyncWriteManager::writeAsync(WriteEntry &&entry) {
	manager().with([entry = std::move(entry)](WriteManager &that) mutable {
		that.writeAsync(std::move(entry));
	});
}

void AsyncWriteManager::writeSync(WriteEntry &&entry) {
	runAndWait([&](WriteManager &that) {
		that.writeSync(std::move(entry));
	});
}

void AsyncWriteManager::finish() {
	{
		// The lock is released before runAndWait(), since manager() takes the same mutex. With no
		// manager there is nothing to flush, and none is started for it.
		auto lock = std::lock_guard<std::mutex>(_mutex);
		if (!_manager) {
			return;
		}
	}
	runAndWait([](WriteManager &that) {
		that.writeAll();
	});
}

AsyncWriteManager &Manager() {
	static auto instance = AsyncWriteManager();
	return instance;
}

void WriteAsync(WriteEntry &&entry) {
	Manager().writeAsync(std::move(entry));
}

void WriteSync(WriteEntry &&entry) {
	Manager().writeSync(std::move(entry));
}

} // namespace

// Folder and name are joined as they are, so basePath must end with a separator.
FileWriteDescriptor::FileWriteDescriptor(
	const QString &name,
	const QString &basePath,
	bool sync)
: _basePath(basePath)
, _path(basePath + name)
, _sync(sync) {
	_buffer.setBuffer(&_safeData);
	const auto opened = _buffer.open(QIODevice::WriteOnly);
	Assert(opened);
	_stream.setDevice(&_buffer);
	_stream.setVersion(kStreamVersion);
}

void FileWriteDescriptor::writeData(const QByteArray &data) {
	if (_finished) {
		return;
	}
	// QDataStream puts a 4-byte length before the bytes, so 5 bytes take 9 and several parts can
	// follow one another in a file.
	_stream << data;
}

void FileWriteDescriptor::writeEncrypted(
		EncryptedDescriptor &data,
		const AuthKeyPtr &key) {
	writeData(PrepareEncrypted(data, key));
}

void FileWriteDescriptor::finish() {
	if (_finished) {
		return;
	}
	_finished = true;

	// The stream and the buffer let go of _safeData before it is signed and moved away.
	_stream.setDevice(nullptr);
	_buffer.close();
	_buffer.setBuffer(nullptr);

	// Must be computed before the entry takes _safeData, which is empty afterwards.
	auto signature = FileSignature(
		_safeData.constData(),
		_safeData.size(),
		kFileVersion);
	auto entry = WriteEntry{
		_basePath,
		_path,
		std::move(_safeData),
		std::move(signature),
	};
	if (_sync) {
		WriteSync(std::move(entry));
	} else {
		WriteAsync(std::move(entry));
	}
}

FileWriteDescriptor::~FileWriteDescriptor() {
	finish();
}

bool ReadFile(FileReadDescriptor &result, const QString &path) {
	if (path.isEmpty()) {
		return false;
	}
	auto read = base::ReadRegularFile(path, kMaxSignedFileSize);
	if (read.error != base::FileReadError::None) {
		DEBUG_LOG(("App Info: failed to open '%1' for reading").arg(path));
		return false;
	}
	return ReadFileBytes(result, std::move(read.bytes), path);
}

// Checks magic, version and signature in turn and fills `result` only when they pass, so a failure
// leaves it untouched. The smallest accepted file has 7 + 4 + 16 = 27 bytes and empty data.
bool ReadFileBytes(
		FileReadDescriptor &result,
		QByteArray bytes,
		const QString &path) {
	if (bytes.size() < kFileMagicSize) {
		DEBUG_LOG(("App Info: failed to read magic from '%1'").arg(path));
		return false;
	}
	const auto magic = bytes.left(kFileMagicSize);
	if (std::memcmp(magic.constData(), kFileMagic, kFileMagicSize) != 0) {
		DEBUG_LOG(("App Info: bad magic %1 in '%2'"
			).arg(HexBytes(magic), path));
		return false;
	}

	if (bytes.size() < kFileMagicSize + 4) {
		DEBUG_LOG(("App Info: failed to read version from '%1'").arg(path));
		return false;
	}
	const auto version = int32(ReadUint32LE(
		reinterpret_cast<const uchar*>(bytes.constData() + kFileMagicSize)));
	// Files of older versions are accepted; the caller finds the number in result.version.
	if (version > kFileVersion) {
		DEBUG_LOG(("App Info: version too big %1 for '%2', my version %3"
			).arg(version).arg(path).arg(kFileVersion));
		return false;
	}

	bytes.remove(0, kFileMagicSize + 4);
	if (bytes.size() < 16) {
		DEBUG_LOG(("App Info: bad file '%1', could not read sign part"
			).arg(path));
		return false;
	}
	const auto dataSize = bytes.size() - 16;
	const auto signature = FileSignature(bytes.constData(), dataSize, version);
	if (std::memcmp(signature.constData(), bytes.constData() + dataSize, 16)) {
		DEBUG_LOG(("App Info: bad file '%1', signature did not match"
			).arg(path));
		return false;
	}

	bytes.resize(dataSize);
	result.version = version;
	result.data = std::move(bytes);
	// The buffer points at result.data, so `result` has to outlive any use of its stream.
	result.buffer.setBuffer(&result.data);
	result.buffer.open(QIODevice::ReadOnly);
	result.stream.setDevice(&result.buffer);
	result.stream.setVersion(kStreamVersion);
	return true;
}

// Expects a message key followed by whole cipher blocks, so at least 32 bytes. `result` is changed
// only on success, and its stream then stands at the first payload byte.
bool DecryptLocal(
		EncryptedDescriptor &result,
		const QByteArray &encrypted,
		const AuthKeyPtr &key) {
	Expects(key != nullptr);

	const auto size = encrypted.size();
	if (size <= kAesBlock || (size % kAesBlock)) {
		LOG(("App Error: bad encrypted part size: %1").arg(size));
		return false;
	}
	const auto fullLength = size - kAesBlock;
	const auto source = reinterpret_cast<const uchar*>(
		encrypted.constData());

	auto decrypted = QByteArray(fullLength, Qt::Uninitialized);
	const auto target = reinterpret_cast<uchar*>(decrypted.data());
	uchar aesKey[32];
	uchar aesIV[32];
	key->prepareAES(source, aesKey, aesIV);
	AesIgeDecrypt(source + kAesBlock, target, fullLength, aesKey, aesIV);

	uchar sha1[SHA_DIGEST_LENGTH];
	SHA1(target, fullLength, sha1);
	// A wrong key and damaged data look the same here: the hash of the deciphered bytes differs
	// from the stored message key.
	if (std::memcmp(sha1, source, kAesBlock) != 0) {
		LOG(("App Info: bad decrypt key, data not decrypted - incorrect password?"));
		return false;
	}

	const auto dataLength = ReadUint32LE(target);
	// The length must end within the last block, as the writer pads by at most 15 bytes: for 32
	// deciphered bytes 17 to 32 pass. The last test matters for a single block, where 1 to 3 would
	// not even cover the length field.
	if (dataLength > uint32(fullLength)
		|| dataLength <= uint32(fullLength - kAesBlock)
		|| dataLength < 4) {
		LOG(("App Error: bad decrypted part size: %1, fullLen: %2, decrypted size: %3"
			).arg(dataLength).arg(fullLength).arg(decrypted.size()));
		return false;
	}

	decrypted.resize(int(dataLength));
	// An earlier use may have left the buffer open on result.data, so it is detached before the
	// bytes are replaced.
	result.finish();
	result.data = std::move(decrypted);
	result.buffer.setBuffer(&result.data);
	result.buffer.open(QIODevice::ReadOnly);
	result.buffer.seek(4);
	result.stream.setDevice(&result.buffer);
	result.stream.setVersion(kStreamVersion);
	return true;
}

void FinishAsyncWrites() {
	Manager().finish();
}

// QDataStream keeps its first error until it is reset, so one check after a run of reads covers
// them together.
bool CheckStreamStatus(QDataStream &stream) {
	if (stream.status() != QDataStream::Ok) {
		LOG(("Bad data stream status: %1").arg(int(stream.status())));
		return false;
	}
	return true;
}

} // namespace details
} // namespace Storage
