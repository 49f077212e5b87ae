#pragma once

#include "base/basic_types.h"
#include "core/version.h"

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtCore/QDataStream>
#include <QtCore/QString>

#include <array>
#include <memory>

namespace Storage {

// The 256-byte local key of signed local files. It lives only in memory.
class AuthKey {
public:
	static constexpr auto kSize = 256;
	using Data = std::array<uchar, kSize>;

	explicit AuthKey(const Data &data);

	[[nodiscard]] const Data &data() const;

	// AES-256 key and IGE vector (32 bytes each) for a 16-byte message key.
	void prepareAES(const uchar *msgKey, uchar *aesKey, uchar *aesIV) const;

private:
	Data _data = {};

};

using AuthKeyPtr = std::shared_ptr<AuthKey>;

namespace details {

inline constexpr auto kFileVersion = int32(AppVersion);
inline constexpr char kFileMagic[] = { 'T', 'a', 'v', 'r', 'i', 'o', '$' };
inline constexpr auto kFileMagicSize = int(sizeof(kFileMagic));
inline constexpr auto kSaltSize = 32;

// Every local file is keyed by an empty passcode and the salt stored in
// the file itself: the encryption hides the data from casual reading, it
// does not protect it. Keep these values, they decide the stored format.
inline constexpr auto kLocalPasscode = "";
inline constexpr auto kLocalKeyIterations = 4;
inline constexpr auto kStrongKeyIterations = 4000;

// The 16 bytes that end a signed file: MD5 of the data, its size and
// version (little-endian) and the magic.
[[nodiscard]] QByteArray FileSignature(
	const char *data,
	int size,
	int32 version);

[[nodiscard]] AuthKeyPtr CreateLocalKey(
	const QByteArray &passcode,
	const QByteArray &salt);

// 32 bytes from the cryptographic random source.
[[nodiscard]] QByteArray GenerateSalt();

// AES-256 in IGE mode, `size` a multiple of 16; `iv` is 32 bytes and is
// left unchanged.
void AesIgeEncrypt(
	const uchar *src,
	uchar *dst,
	int size,
	const uchar *key,
	const uchar *iv);
void AesIgeDecrypt(
	const uchar *src,
	uchar *dst,
	int size,
	const uchar *key,
	const uchar *iv);

class FileReadDescriptor final {
public:
	FileReadDescriptor();
	~FileReadDescriptor();

	int32 version = 0;
	QByteArray data;
	QBuffer buffer;
	QDataStream stream;

};

class EncryptedDescriptor final {
public:
	EncryptedDescriptor();
	explicit EncryptedDescriptor(uint32 sizeHint);
	~EncryptedDescriptor();

	// Detaches the stream and closes the buffer before enciphering.
	void finish();

	QByteArray data;
	QBuffer buffer;
	QDataStream stream;

};

// Collects a whole signed file in memory; destruction hands it to the
// write manager (and waits for the write when `sync` is set).
class FileWriteDescriptor final {
public:
	FileWriteDescriptor(
		const QString &name,
		const QString &basePath,
		bool sync = false);
	FileWriteDescriptor(const FileWriteDescriptor &other) = delete;
	FileWriteDescriptor &operator=(const FileWriteDescriptor &other) = delete;
	~FileWriteDescriptor();

	void writeData(const QByteArray &data);
	void writeEncrypted(EncryptedDescriptor &data, const AuthKeyPtr &key);

private:
	void finish();

	const QString _basePath;
	QBuffer _buffer;
	QDataStream _stream;
	QByteArray _safeData;
	QString _path;
	bool _sync = false;
	bool _finished = false;

};

// The encrypted part of a prepared plaintext: message key and ciphertext.
[[nodiscard]] QByteArray PrepareEncrypted(
	EncryptedDescriptor &data,
	const AuthKeyPtr &key);

// The most a signed file of ours is read to.
inline constexpr auto kMaxSignedFileSize = qint64(64) * 1024 * 1024;

[[nodiscard]] bool ReadFile(
	FileReadDescriptor &result,
	const QString &path);
// The same for the bytes of a file already read; `path` names it in logs.
[[nodiscard]] bool ReadFileBytes(
	FileReadDescriptor &result,
	QByteArray bytes,
	const QString &path);

[[nodiscard]] bool DecryptLocal(
	EncryptedDescriptor &result,
	const QByteArray &encrypted,
	const AuthKeyPtr &key);

[[nodiscard]] bool CheckStreamStatus(QDataStream &stream);

// Writes every queued asynchronous write and returns when they are on
// disk; also run when the process exits.
void FinishAsyncWrites();

} // namespace details
} // namespace Storage
