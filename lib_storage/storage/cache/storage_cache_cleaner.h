#pragma once

#include "base/basic_types.h"
#include "base/binary_guard.h"
#include "crl/crl_object_async.h"
#include "storage/cache/storage_cache_types.h"

#include <QtCore/QString>

#include <optional>
#include <vector>

namespace Storage::Cache::details {

class DatabaseObject;

// Deletes the folders of earlier versions, one per step on a queue of its
// own, then the value files of the current version that no record names
// (a write cut short between the value and its record leaves one). It
// stops before the next step once its database lets go.
class CleanerObject {
public:
	CleanerObject(
		crl::weak_on_queue<CleanerObject> weak,
		crl::weak_on_queue<DatabaseObject> database,
		const QString &base,
		const QString &versionPath,
		base::binary_guard &&guard,
		HelperTracker::Token running,
		FnMut<void(Error)> done);

private:
	void start();
	void scheduleNext();
	void removeNext();
	void checkValues();
	void removeUnnamed(std::optional<std::vector<PlaceId>> &&named);
	void done();

	crl::weak_on_queue<CleanerObject> _weak;
	crl::weak_on_queue<DatabaseObject> _database;
	QString _base;
	QString _versionPath;
	QString _errorPath;
	std::vector<QString> _queue;
	std::vector<PlaceId> _values;
	base::binary_guard _guard;
	HelperTracker::Token _running;
	FnMut<void(Error)> _done;

};

class Cleaner {
public:
	Cleaner(
		crl::weak_on_queue<DatabaseObject> database,
		const QString &base,
		const QString &versionPath,
		base::binary_guard &&guard,
		HelperTracker::Token running,
		FnMut<void(Error)> done);

private:
	crl::object_on_queue<CleanerObject> _wrapped;

};

} // namespace Storage::Cache::details
