/*
 * Builds the keys, files and lock probes that the storage tests share. WriteLog and ReadData go
 * through File and so through its header and cipher, while ReadAll, WriteAll and OverwriteData
 * touch the raw bytes with QFile. Failures are reported as GoogleTest expectations in the calling
 * test.
 */
#include "storage_test_helpers.h"

#include "support/test_integration.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace Tests::Storage {

using namespace ::Storage;

// Byte i is seed * 31 + i * 7 modulo 256, so seed 1 starts with 31, 38, 45.
EncryptionKey MakeKey(uchar seed, std::size_t size) {
	auto bytes = std::vector<uchar>(size);
	for (auto i = std::size_t(0); i != size; ++i) {
		bytes[i] = uchar(seed * 31 + i * 7);
	}
	return EncryptionKey(std::move(bytes));
}

QByteArray ReadAll(const QString &path) {
	auto file = QFile(path);
	EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
	return file.readAll();
}

void WriteAll(const QString &path, const QByteArray &bytes) {
	auto file = QFile(path);
	ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
	ASSERT_EQ(file.write(bytes), bytes.size());
}

void Truncate(const QString &path, qint64 size) {
	ASSERT_TRUE(QFile::resize(path, size)) << path.toStdString();
}

QByteArray FromHex(const char *hex) {
	return QByteArray::fromHex(QByteArray(hex).replace(' ', ""));
}

TempFolder::TempFolder()
: _dir(Tests::TempRoot() + "/storage-XXXXXX") {
	EXPECT_TRUE(_dir.isValid());
}

QString TempFolder::path() const {
	return _dir.path() + '/';
}

QString TempFolder::file(const QString &name) const {
	return path() + name;
}

void WriteLog(
		const QString &path,
		const EncryptionKey &key,
		bool trackTime,
		const QByteArray &records) {
	auto header = Cache::details::BasicHeader();
	if (trackTime) {
		header.flags = Cache::details::BasicHeader::kTrackEstimatedTime;
		header.systemTime = 1000;
	}
	auto bytes = Bytes(header) + records;
	// File is written in whole blocks, so header and records together must fill them, as 16 + 32 =
	// 48 bytes do.
	ASSERT_EQ(bytes.size() % kBlockSize, 0);
	auto file = File();
	ASSERT_EQ(file.open(path, File::Mode::Create, key), File::Result::Success);
	ASSERT_TRUE(file.write(Span(bytes)));
}

QByteArray ReadData(const QString &path, const EncryptionKey &key) {
	auto file = File();
	const auto result = file.open(path, File::Mode::Read, key);
	EXPECT_EQ(result, File::Result::Success) << path.toStdString();
	if (result != File::Result::Success) {
		return {};
	}
	auto bytes = QByteArray(int(file.size()), char(0));
	EXPECT_EQ(file.read(Span(bytes)), std::size_t(bytes.size()));
	return bytes;
}

void OverwriteData(
		const QString &path,
		const EncryptionKey &key,
		int64 offset,
		const QByteArray &plain) {
	// Must be read before the raw bytes change, since the xor below needs the old plain text.
	const auto data = ReadData(path, key);
	auto file = QFile(path);
	ASSERT_TRUE(file.open(QIODevice::ReadWrite));
	const auto at = File::kHeaderSize + offset;
	ASSERT_TRUE(file.seek(at));
	auto bytes = file.read(plain.size());
	ASSERT_EQ(bytes.size(), plain.size());
	for (auto i = 0; i != plain.size(); ++i) {
		bytes[i] = char(bytes[i] ^ data[int(offset) + i] ^ plain[i]);
	}
	ASSERT_TRUE(file.seek(at));
	ASSERT_EQ(file.write(bytes), bytes.size());
}

bool LockedForOthers(const QString &path) {
	const auto descriptor = open(QFile::encodeName(path).constData(), O_RDWR);
	// A file that cannot be opened counts as not locked.
	if (descriptor < 0) {
		return false;
	}
	// Zeroed because F_OFD_GETLK requires l_pid to be 0.
	struct flock request = {};
	request.l_type = F_WRLCK;
	request.l_whence = SEEK_SET;
	request.l_start = 0;
	request.l_len = 4;
	// The kernel sets l_type to F_UNLCK when nothing conflicts, otherwise it describes the lock in
	// the way. Such locks belong to one open file description, so a lock taken elsewhere in this
	// same process counts too.
	const auto queried = (fcntl(descriptor, F_OFD_GETLK, &request) == 0);
	close(descriptor);
	return queried && (request.l_type != F_UNLCK);
}

Cache::details::StoreWithTime MakeStoreWithTime(
		Cache::Key key,
		int64 size,
		uint64 relative) {
	auto result = Cache::details::StoreWithTime();
	result.key = key;
	result.size = Cache::details::PackEntrySize(size);
	result.checksum = 0x12345678;
	result.timeRelative = relative;
	return result;
}

} // namespace Tests::Storage

#include "cache_test_database.h"

#include <QtCore/QDirIterator>

namespace Tests::Storage {

QStringList FilesBelow(const QString &folder) {
	auto result = QStringList();
	auto i = QDirIterator(folder, QDir::Files, QDirIterator::Subdirectories);
	while (i.hasNext()) {
		// `folder` must end with a slash for the names to come out relative. The sort below fixes
		// the order, as QDirIterator promises none.
		result.push_back(i.next().mid(folder.size()));
	}
	result.sort();
	return result;
}

} // namespace Tests::Storage
