#pragma once

#include "base/basic_types.h"
#include "crl/crl_object_async.h"
#include "storage/cache/storage_cache_types.h"
#include "storage/storage_encryption.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace Storage::Cache {
namespace details {
class DatabaseObject;
} // namespace details

// The handle to a cache database: every call is posted to the database's
// own queue, in call order, and completions run there.
class Database {
public:
	using Settings = details::Settings;

	Database(
		const QString &path,
		const Settings &settings,
		details::UnixTime unixtime = nullptr);

	void reconfigure(const Settings &settings);
	void open(EncryptionKey &&key, FnMut<void(Error)> &&done = nullptr);
	void close(FnMut<void()> &&done = nullptr);
	void waitForCleaner(FnMut<void()> &&done = nullptr);

	// Closes and calls `done` once its compactor and cleaner have stopped.
	void stop(FnMut<void()> &&done);

	void put(
		const Key &key,
		TaggedValue &&value,
		FnMut<void(Error)> &&done = nullptr);
	void get(const Key &key, FnMut<void(QByteArray&&)> &&done);
	void getWithTag(const Key &key, FnMut<void(TaggedValue&&)> &&done);

	~Database();

private:
	using Implementation = details::DatabaseObject;
	crl::object_on_queue<Implementation> _wrapped;

};

} // namespace Storage::Cache
