#pragma once

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

// The local import history: one entry per workbook copy in the Excel
// folder, linking the copy to the name the user sees. A short-lived value:
// it reads the history once when built and writes it whole after every
// change, so two instances alive at once do not see each other's changes.
//
// Positions are indexes into the history, oldest first. Completion
// callbacks come 100 ms later on the calling thread's event loop, also
// when the instance is gone by then; operations with nothing to do never
// call them.
class DataImport final {
public:
	DataImport();
	~DataImport();

	// Appends an entry for the copy `file` under a clash-free form of the
	// file name in `name`, and reports that display name (at once when
	// `immediate`).
	void addHistoryFile(
		QString name,
		QString file,
		std::function<void(const QString&)> done,
		bool immediate = false);

	// The display name a new entry for `name` would get.
	[[nodiscard]] QString renameHistoryFileName(const QString &name) const;

	[[nodiscard]] QString getLastHistoryFileName() const;

	// The display name of the copy at `file`; empty when it is not listed.
	[[nodiscard]] QString readExcelRealName(QString file) const;

	// "path|display name" per entry, newest first.
	[[nodiscard]] QStringList initHistoryFileList() const;

	void deleteHistoryFile(const int &position, std::function<void()> done);
	void deleteHistoryFile(const QString &path, std::function<void()> done);
	void deleteHistoryFileList(
		const QList<int> &positions,
		std::function<void()> done);

	// Deletes the plain files of the Excel folder and empties the history.
	void clearHistoryFile(std::function<void()> done);

	QString excelFolder;
	QString historyFile;
	QJsonDocument historyDocument;
	QJsonArray historyArray;

private:
	void writeHistory() const;

};
