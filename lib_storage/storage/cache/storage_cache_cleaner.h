#pragma once

#include "base/basic_types.h"
#include "base/binary_guard.h"
#include "crl/crl_object_async.h"
#include "storage/cache/storage_cache_types.h"

#include <QtCore/QString>

#include <vector>

namespace Storage::Cache::details {

// Deletes the folders of earlier versions, one per step on a queue of its
// own, and stops before the next step once its database lets go.
class CleanerObject {
public:
	CleanerObject(
		crl::weak_on_queue<CleanerObject> weak,
		const QString &base,
		base::binary_guard &&guard,
		FnMut<void(Error)> done);

private:
	void start();
	void scheduleNext();
	void removeNext();
	void done();

	crl::weak_on_queue<CleanerObject> _weak;
	QString _base;
	QString _errorPath;
	std::vector<QString> _queue;
	base::binary_guard _guard;
	FnMut<void(Error)> _done;

};

class Cleaner {
public:
	Cleaner(
		const QString &base,
		base::binary_guard &&guard,
		FnMut<void(Error)> done);

private:
	crl::object_on_queue<CleanerObject> _wrapped;

};

} // namespace Storage::Cache::details
