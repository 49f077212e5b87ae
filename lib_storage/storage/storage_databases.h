#pragma once

#include "base/binary_guard.h"
#include "storage/cache/storage_cache_database.h"

#include <QtCore/QString>

#include <map>
#include <memory>

namespace Storage {
namespace details {

// Reads the kept entries; defined by the tests only.
struct databases_inspector;

} // namespace details

class Databases;

// The handle to a cache database kept by the registry. It is handed out by
// value and hands the database back to the registry when it goes.
class DatabasePointer {
public:
	DatabasePointer(const DatabasePointer &other) = delete;
	DatabasePointer &operator=(const DatabasePointer &other) = delete;
	DatabasePointer(DatabasePointer &&other) noexcept;
	DatabasePointer &operator=(DatabasePointer &&other) noexcept;
	~DatabasePointer();

	[[nodiscard]] Cache::Database *get() const {
		return _value;
	}
	[[nodiscard]] Cache::Database &operator*() const;
	[[nodiscard]] Cache::Database *operator->() const;
	[[nodiscard]] explicit operator bool() const {
		return (_value != nullptr);
	}

private:
	friend class Databases;

	DatabasePointer(Databases *owner, Cache::Database *value);
	void destroy();

	Cache::Database *_value = nullptr;
	Databases *_owner = nullptr;

};

// The open cache databases of the application, one per folder path.
// A database leaves only after it has closed and its cleaner is done; one
// asked for again before that is taken back into use. Destroying the
// registry waits until every database has closed and its compactor and
// cleaner have stopped. Main thread only.
class Databases {
public:
	Databases() = default;
	Databases(const Databases &other) = delete;
	Databases &operator=(const Databases &other) = delete;
	~Databases();

	[[nodiscard]] DatabasePointer acquire(
		const QString &path,
		const Cache::details::Settings &settings);

private:
	friend class DatabasePointer;
	friend struct details::databases_inspector;

	struct Kept {
		Kept(const QString &path, const Cache::details::Settings &settings);

		std::unique_ptr<Cache::Database> database;
		base::binary_guard destroying;
	};

	void destroy(Cache::Database *database);

	std::map<QString, Kept> _map;

};

} // namespace Storage
