#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <memory>
#include <optional>
#include <vector>

class QImage;
class QSaveFile;

namespace Storage {

// Files written aside and put in place together. Until commit() no old
// file changes; a commit that fails half way, or rollback() after one
// that succeeded, puts back what each file held before and removes the
// files that were new.
class StagedFiles final {
public:
	StagedFiles();
	StagedFiles(const StagedFiles &) = delete;
	StagedFiles &operator=(const StagedFiles &) = delete;
	~StagedFiles();

	[[nodiscard]] bool add(const QString &path, const QByteArray &bytes);
	// The image as PNG.
	[[nodiscard]] bool add(const QString &path, const QImage &image);

	[[nodiscard]] bool commit();
	void rollback();

private:
	struct Entry;

	[[nodiscard]] QSaveFile *open(const QString &path);
	void restore(int count);

	std::vector<Entry> _entries;
	int _committed = 0;

};

} // namespace Storage
