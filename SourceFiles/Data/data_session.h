#pragma once

#include "storage/cache/storage_cache_types.h"
#include "storage/storage_encryption.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <memory>

namespace Storage::Cache {
class Database;
} // namespace Storage::Cache

namespace Data {

// The application's data session: for now it holds the encrypted cache
// database of downloads, opened with the key made from the cache salt.
class Session final {
public:
	// Opens "Tavrio/cache/" in the working folder. With an empty passcode
	// the key is only as secret as the salt, so it obscures, not protects.
	explicit Session(const QByteArray &cacheSalt);
	Session(const Session &other) = delete;
	Session &operator=(const Session &other) = delete;
	~Session();

	[[nodiscard]] Storage::Cache::Database &cache() const;

	[[nodiscard]] static QString CachePath();
	[[nodiscard]] static Storage::Cache::details::Settings CacheSettings();
	[[nodiscard]] static Storage::EncryptionKey CacheKey(
		const QByteArray &cacheSalt);

private:
	std::unique_ptr<Storage::Cache::Database> _cache;

};

} // namespace Data
