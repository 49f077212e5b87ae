/*
 * Builds expected storage files byte by byte, and gives tests a scratch folder and a switch for
 * debug log lines. SignedFile and Block put their output together from Le32 and Be32. WriteBytes
 * puts bytes on disk and ReadBytes gets them back.
 */
#pragma once

#include "support/test_integration.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <memory>

namespace StorageTests {

inline QByteArray ReadBytes(const QString &path) {
	auto file = QFile(path);
	// An empty result means either an empty file or one that could not be opened.
	return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void WriteBytes(const QString &path, const QByteArray &bytes) {
	QDir().mkpath(QFileInfo(path).absolutePath());
	auto file = QFile(path);
	// A failed assertion returns only from this helper; the caller goes on.
	ASSERT_TRUE(file.open(QIODevice::WriteOnly));
	ASSERT_EQ(file.write(bytes), bytes.size());
}

inline QByteArray Le32(quint32 value) {
	auto result = QByteArray(4, '\0');
	for (auto i = 0; i != 4; ++i) {
		result[i] = char((value >> (8 * i)) & 0xFF);
	}
	return result;
}

inline QByteArray Be32(quint32 value) {
	auto result = QByteArray(4, '\0');
	for (auto i = 0; i != 4; ++i) {
		result[3 - i] = char((value >> (8 * i)) & 0xFF);
	}
	return result;
}

// A signed file built independently of the code under test.
inline QByteArray SignedFile(qint32 version, const QByteArray &data) {
	const auto magic = QByteArray("Tavrio$");
	// The digest covers the length, which the file itself leaves out. For 3 data bytes the file is
	// 7 + 4 + 3 + 16 = 30 bytes.
	const auto signed_ = data
		+ Le32(quint32(data.size()))
		+ Le32(quint32(version))
		+ magic;
	unsigned char md5[EVP_MAX_MD_SIZE];
	auto size = 0u;
	EVP_Digest(
		signed_.constData(),
		size_t(signed_.size()),
		md5,
		&size,
		EVP_md5(),
		nullptr);
	return magic
		+ Le32(quint32(version))
		+ data
		+ QByteArray(reinterpret_cast<const char*>(md5), int(size));
}

inline QByteArray Block(const QByteArray &bytes) {
	return Be32(quint32(bytes.size())) + bytes;
}

// A fresh folder for one test, removed afterwards.
class Folder {
public:
	Folder()
	: _dir(std::make_unique<QTemporaryDir>(
		Tests::TempRoot() + "/storage-XXXXXX")) {
	}
	[[nodiscard]] QString path() const {
		return _dir->path() + '/';
	}

private:
	std::unique_ptr<QTemporaryDir> _dir;

};

// Debug lines are recorded only while a test asks for them.
class DebugLogOn {
public:
	DebugLogOn() {
		Tests::Log().setSkipDebug(false);
	}
	~DebugLogOn() {
		// Turns skipping on whatever it was before, so one object must not live inside another's
		// span.
		Tests::Log().setSkipDebug(true);
	}
};

inline bool LinesContain(const QStringList &lines, const QString &part) {
	for (const auto &line : lines) {
		if (line.contains(part)) {
			return true;
		}
	}
	return false;
}

} // namespace StorageTests
