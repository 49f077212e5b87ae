#pragma once

#include "base/basic_types.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <memory>

namespace Database {
namespace Sql {
class Connection;
} // namespace Sql

// The process-wide owner of the local database file "Tavrio/db/editor.db"
// under the working folder. The first call of instance(), from any thread,
// opens and keys the file and makes sure its eight tables exist.
class Database final {
public:
	[[nodiscard]] static Database &instance();

	// Runs `callback` on the main thread once the first instance() call,
	// made on any thread, has opened the file: at once when it has, else
	// later from the main queue. It opens nothing itself, so a reader
	// that may wait (the lists the window shows as it starts) does not
	// hold the main thread while the file is keyed beside the start.
	// Main thread only.
	static void WhenOpen(Fn<void()> callback);

	[[nodiscard]] Sql::Connection &handle() const;

	// Whether the opening sequence could read the file and make its
	// tables: false for a file that is no database, has another key or
	// cannot be written, which is left as it was found.
	[[nodiscard]] bool usable() const;

	// Path of the file for a working folder, one "/" before "Tavrio".
	[[nodiscard]] static QString PathFor(const QString &workingDir);

	// The cipher key setting: the environment value of
	// "TAVRIO_LOCAL_DATABASE_KEY" when set and not empty, otherwise the
	// shipped key.
	[[nodiscard]] static QByteArray KeySetting();

	// Routes the layer's errors into the application log.
	static void InstallErrorTrace();

	// Opens a file and makes sure every table exists: the opening sequence
	// of instance() without publishing anything. A file that cannot be
	// read gets no table statements; `usable`, when given, tells whether
	// the file can be read and written.
	[[nodiscard]] static std::unique_ptr<Sql::Connection> Open(
		const QString &path,
		const QByteArray &key,
		bool *usable = nullptr);

	// The index of the usage events, over the day and the most telling
	// details: every counted action looks its row up, and the reporter
	// reads by day. It changes no column.
	static constexpr auto kEventTrackingIndex = "eventTrackingRecord_event";
	static bool CreateIndexes(Sql::Connection &connection);

	// How many times instance() ran the opening sequence in this process.
	[[nodiscard]] static int OpenCount();

private:
	class Impl;

	Database();

	std::shared_ptr<Impl> _impl;

	static Database *_instance;

};

} // namespace Database
