/*
 * Keeps a list of imported workbook copies and the copies themselves in step. The constructor
 * loads the list into historyArray, and the queries read that array without going back to the
 * history file. A change edits the array, saves it through writeHistory() and only then reports,
 * mostly through DoneLater(). The path of the copy ties an entry to its file, while the display
 * name is what renameHistoryFileName() numbers on a clash.
 */
#include "Data/data_import.h"

#include "Storage/storage.h"
#include "Util/json_util.h"
#include "core/settings.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>

#include <algorithm>

namespace {

constexpr auto kDoneDelay = 100;
constexpr auto kTimeFormat = "yyyy/MM/dd HH:mm";

const auto kData = QStringLiteral("Data");
const auto kFile = QStringLiteral("File");
const auto kFileName = QStringLiteral("FileName");
const auto kIndex = QStringLiteral("Index");
const auto kTime = QStringLiteral("Time");

struct NameParts {
	QString base;
	QString extension;
};

// The base name ends at the first dot, the suffix starts at the last one.
[[nodiscard]] NameParts SplitName(const QString &name) {
	// For example, "book.v2.xlsx" gives the base "book" and the extension ".xlsx".
	const auto info = QFileInfo(name);
	return { info.baseName(), '.' + info.suffix() };
}

void RemoveIfExists(const QString &path) {
	if (!path.isEmpty() && QFile::exists(path)) {
		QFile::remove(path);
	}
}

void DoneLater(std::function<void()> done) {
	// The timer holds the callback and nothing of the DataImport, which may be destroyed before it
	// fires.
	QTimer::singleShot(kDoneDelay, [done = std::move(done)] {
		if (done) {
			done();
		}
	});
}

[[nodiscard]] QString EntryText(const QJsonValue &entry, const QString &key) {
	// An entry that is no object, or lacks the key, gives an empty text, which callers treat as
	// "not set".
	return entry.toObject().value(key).toString();
}

} // namespace

DataImport::DataImport()
: excelFolder(QString("%1Tavrio/File/Excel").arg(gWorkingDir))
, historyFile(QString("%1Tavrio/DataHistory").arg(gWorkingDir)) {
	const auto text = Storage::Storage::Impl::readEncryptedFile(historyFile);
	// The array is still empty here, so an existing file that reads as empty is rewritten with the
	// empty template. A missing file isn't created until the first change.
	if (text.isEmpty() && QFile::exists(historyFile)) {
		writeHistory();
	}
	// Text that doesn't parse leaves the array empty.
	if (auto document = Util::JsonUtil::ReadDocument(text.toUtf8())) {
		historyDocument = std::move(*document);
		historyArray = historyDocument.object().value(kData).toArray();
	}
}

DataImport::~DataImport() = default;

void DataImport::writeHistory() const {
	if (historyArray.isEmpty()) {
		(void)Storage::Storage::writeTemplate(
			historyFile,
			QStringLiteral("{\"Data\": []}"));
		return;
	}
	auto bytes = QJsonDocument(QJsonObject{ { kData, historyArray } }).toJson(
		QJsonDocument::Compact);
	const auto zero = bytes.indexOf('\0');
	if (zero >= 0) {
		bytes.truncate(zero);
	}
	(void)Storage::Storage::writeTemplate(
		historyFile,
		QString::fromUtf8(bytes));
}

void DataImport::addHistoryFile(
		QString name,
		QString file,
		std::function<void(const QString&)> done,
		bool immediate) {
	// Taken before the append, or the new entry would clash with itself.
	const auto displayName = renameHistoryFileName(name);
	// The index is the count at this moment plus one and isn't renumbered when entries are
	// deleted, so lookups go by array position or by path.
	historyArray.append(QJsonObject{
		{ kIndex, historyArray.size() + 1 },
		{ kTime, QDateTime::currentDateTime().toString(kTimeFormat) },
		{ kFile, file },
		{ kFileName, displayName },
	});
	writeHistory();
	if (immediate) {
		if (done) {
			done(displayName);
		}
		return;
	}
	DoneLater([done = std::move(done), displayName] {
		if (done) {
			done(displayName);
		}
	});
}

// Only entries with the same extension count. With "book.xlsx" and "book-1.xlsx" listed,
// "book.xlsx" first raises the counter to 1, then max(1, 1) + 1 makes it 2, and the result is
// "book-2.xlsx". With no match the file name is returned without its folders.
QString DataImport::renameHistoryFileName(const QString &name) const {
	const auto result = QFileInfo(name).fileName();
	const auto wanted = SplitName(name);
	auto counter = 0;
	for (const auto &entry : historyArray) {
		const auto existing = SplitName(EntryText(entry, kFileName));
		if (existing.extension != wanted.extension) {
			continue;
		}
		const auto dash = existing.base.lastIndexOf('-');
		if (dash < 0) {
			if (existing.base == wanted.base) {
				++counter;
			}
		} else if (existing.base.left(dash) == wanted.base) {
			// Not a number (book-abc) counts as 0.
			const auto number = existing.base.mid(dash + 1).toInt();
			counter = std::max(counter, number) + 1;
		}
	}
	return (counter > 0)
		? QString("%1-%2%3").arg(wanted.base).arg(counter).arg(wanted.extension)
		: result;
}

QString DataImport::getLastHistoryFileName() const {
	const auto entry = historyArray.isEmpty()
		? QJsonObject()
		: historyArray.last().toObject();
	// The stored display name wins; the copy's own file name stands in only while that copy
	// exists.
	const auto result = entry.value(kFileName).toString();
	if (!result.isEmpty()) {
		return result;
	}
	const auto path = entry.value(kFile).toString();
	return (!path.isEmpty() && QFile::exists(path))
		? QFileInfo(path).fileName()
		: QString();
}

QString DataImport::readExcelRealName(QString file) const {
	if (file.isEmpty()) {
		return QString();
	}
	for (const auto &entry : historyArray) {
		if (EntryText(entry, kFile) == file) {
			return EntryText(entry, kFileName);
		}
	}
	return QString();
}

QStringList DataImport::initHistoryFileList() const {
	auto result = QStringList();
	// Walks from the back, so with three entries row 0 is position 2. Entries without a path are
	// left out, which shifts the rows after them.
	for (auto i = historyArray.size(); i != 0;) {
		const auto entry = historyArray[--i];
		const auto path = EntryText(entry, kFile);
		if (path.isEmpty()) {
			continue;
		}
		auto name = EntryText(entry, kFileName);
		if (name.isEmpty()) {
			name = QFileInfo(path).fileName();
		}
		result.push_back(QString("%1|%2").arg(path, name));
	}
	return result;
}

void DataImport::deleteHistoryFile(
		const int &position,
		std::function<void()> done) {
	if (position >= historyArray.size()) {
		return;
	}
	// A negative position removes nothing, yet the history is still written and the callback still
	// comes.
	if (position >= 0) {
		// The path is read from the entry, so the file has to go first.
		RemoveIfExists(EntryText(historyArray[position], kFile));
		historyArray.removeAt(position);
	}
	writeHistory();
	DoneLater(std::move(done));
}

void DataImport::deleteHistoryFile(
		const QString &path,
		std::function<void()> done) {
	if (path.isEmpty()) {
		return;
	}
	// The file is removed even when no entry lists it.
	RemoveIfExists(path);
	for (auto i = historyArray.size(); i != 0;) {
		if (EntryText(historyArray[--i], kFile) == path) {
			historyArray.removeAt(i);
			// Only the newest entry with this path goes; the loop must not go on over the
			// shortened array.
			break;
		}
	}
	writeHistory();
	DoneLater(std::move(done));
}

void DataImport::deleteHistoryFileList(
		const QList<int> &positions,
		std::function<void()> done) {
	if (historyArray.isEmpty()) {
		return;
	}
	const auto size = historyArray.size();
	// Files go in a pass of their own, while every position still matches its entry. Positions out
	// of range are ignored.
	for (const auto position : positions) {
		if (position >= 0 && position < size) {
			RemoveIfExists(EntryText(historyArray[position], kFile));
		}
	}
	// From the back, so the positions still to remove stay where they were;
	// a position given twice still removes one entry.
	for (auto position = size; position != 0;) {
		if (positions.contains(--position)) {
			historyArray.removeAt(position);
		}
	}
	writeHistory();
	DoneLater(std::move(done));
}

void DataImport::clearHistoryFile(std::function<void()> done) {
	// Only plain files directly in the folder: a link is never followed,
	// so nothing outside the folder can be reached through one.
	const auto entries = QDir(excelFolder).entryInfoList(
		QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
	for (const auto &entry : entries) {
		if (!entry.isSymLink() && entry.isFile()) {
			QFile::remove(entry.absoluteFilePath());
		}
	}
	// All entries go, also those whose copy lies outside the folder; such files stay on disk.
	historyArray = QJsonArray();
	writeHistory();
	DoneLater(std::move(done));
}
