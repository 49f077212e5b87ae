/*
 * Forwards calls to the database object on its queue. Arguments are copied or moved into the
 * posted task, since the caller's references may be gone when it runs; the tasks are mutable so
 * that keys, values and callbacks can be moved on.
 */
#include "storage/cache/storage_cache_database.h"

#include "storage/cache/storage_cache_database_object.h"

namespace Storage::Cache {

Database::Database(
	const QString &path,
	const Settings &settings,
	details::UnixTime unixtime)
: _wrapped(path, settings, std::move(unixtime)) {
}

void Database::reconfigure(const Settings &settings) {
	_wrapped.with([settings](Implementation &unwrapped) {
		unwrapped.reconfigure(settings);
	});
}

void Database::open(EncryptionKey &&key, FnMut<void(Error)> &&done) {
	_wrapped.with([
		key = std::move(key),
		done = std::move(done)
	](Implementation &unwrapped) mutable {
		unwrapped.open(std::move(key), std::move(done));
	});
}

void Database::close(FnMut<void()> &&done) {
	_wrapped.with([
		done = std::move(done)
	](Implementation &unwrapped) mutable {
		unwrapped.close(std::move(done));
	});
}

void Database::waitForCleaner(FnMut<void()> &&done) {
	_wrapped.with([
		done = std::move(done)
	](Implementation &unwrapped) mutable {
		unwrapped.waitForCleaner(std::move(done));
	});
}

void Database::stop(FnMut<void()> &&done) {
	_wrapped.with([
		done = std::move(done)
	](Implementation &unwrapped) mutable {
		unwrapped.stop(std::move(done));
	});
}

void Database::put(
		const Key &key,
		TaggedValue &&value,
		FnMut<void(Error)> &&done) {
	_wrapped.with([
		key,
		value = std::move(value),
		done = std::move(done)
	](Implementation &unwrapped) mutable {
		unwrapped.put(key, std::move(value), std::move(done));
	});
}

void Database::get(const Key &key, FnMut<void(QByteArray&&)> &&done) {
	// A null callback is passed on as null: wrapped in the lambda below it would look callable and
	// then be invoked empty. The call still counts as an access to the key.
	if (!done) {
		getWithTag(key, nullptr);
		return;
	}
	getWithTag(key, [done = std::move(done)](TaggedValue &&value) mutable {
		done(std::move(value.bytes));
	});
}

void Database::getWithTag(
		const Key &key,
		FnMut<void(TaggedValue&&)> &&done) {
	_wrapped.with([
		key,
		done = std::move(done)
	](Implementation &unwrapped) mutable {
		unwrapped.getWithTag(key, std::move(done));
	});
}

// Defined here because the header only forward-declares the implementation class, which must be
// complete to be destroyed.
Database::~Database() = default;

} // namespace Storage::Cache
