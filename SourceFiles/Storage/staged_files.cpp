#include "Storage/staged_files.h"

#include "base/debug_log.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtGui/QImage>

namespace Storage {

struct StagedFiles::Entry {
	std::unique_ptr<QSaveFile> file;
	QString path;
	// What the file held before; nothing when there was no file.
	std::optional<QByteArray> before;
};

StagedFiles::StagedFiles() = default;

StagedFiles::~StagedFiles() = default;

bool StagedFiles::add(const QString &path, const QByteArray &bytes) {
	const auto file = open(path);
	if (!file || file->write(bytes) != bytes.size()) {
		LOG(("Save Error: could not write '%1'.").arg(path));
		return false;
	}
	return true;
}

bool StagedFiles::add(const QString &path, const QImage &image) {
	const auto file = image.isNull() ? nullptr : open(path);
	if (!file || !image.save(file, "PNG")) {
		LOG(("Save Error: could not write the preview '%1'.").arg(path));
		return false;
	}
	return true;
}

QSaveFile *StagedFiles::open(const QString &path) {
	auto entry = Entry{ std::make_unique<QSaveFile>(path), path, std::nullopt };
	if (QFileInfo(path).isFile()) {
		// Without the old bytes a failure later could not put them back.
		auto old = QFile(path);
		if (!old.open(QIODevice::ReadOnly)) {
			LOG(("Save Error: could not read the old '%1'.").arg(path));
			return nullptr;
		}
		entry.before = old.readAll();
		if (old.error() != QFileDevice::NoError) {
			LOG(("Save Error: could not read the old '%1'.").arg(path));
			return nullptr;
		}
	}
	if (!entry.file->open(QIODevice::WriteOnly)) {
		return nullptr;
	}
	_entries.push_back(std::move(entry));
	return _entries.back().file.get();
}

bool StagedFiles::commit() {
	for (auto &entry : _entries) {
		if (!entry.file->commit()) {
			LOG(("Save Error: could not replace '%1'.").arg(entry.path));
			restore(_committed);
			return false;
		}
		++_committed;
	}
	return true;
}

void StagedFiles::rollback() {
	restore(_committed);
}

void StagedFiles::restore(int count) {
	for (auto i = count; i != 0;) {
		const auto &entry = _entries[--i];
		if (!entry.before) {
			QFile::remove(entry.path);
			continue;
		}
		auto file = QSaveFile(entry.path);
		if (!file.open(QIODevice::WriteOnly)
			|| file.write(*entry.before) != entry.before->size()
			|| !file.commit()) {
			LOG(("Save Error: could not put back the old '%1'."
				).arg(entry.path));
		}
	}
	_committed = 0;
}

} // namespace Storage
