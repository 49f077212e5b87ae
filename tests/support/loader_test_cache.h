/*
 * Gives loader tests a working cache database and makes its callback-based calls blocking. The
 * constructor opens the database and installs it for loaders; put() and get() then wait on a
 * promise that the database's callback fulfils. Record() ties a loader's event stream to a
 * LoaderEvents, whose ended() turns true on completion or on an error.
 */
#pragma once

#include "Storage/file_download.h"
#include "storage/cache/storage_cache_database.h"
#include "storage/storage_databases.h"
#include "storage/storage_encryption.h"

#include "support/fake_http_server.h"

#include <QtCore/QTemporaryDir>

#include <future>
#include <memory>
#include <optional>

namespace Tests {

// A real cache database in a temporary working folder, acquired through
// the registry and installed as the application's cache for loaders.
class LoaderTestCache {
public:
	LoaderTestCache() {
		_pointer.emplace(_databases.acquire(
			_folder.path() + "/Tavrio/cache/",
			Storage::Cache::details::Settings()));
		(*_pointer)->open(Storage::DeriveCacheKey(QByteArray()));
		Storage::SetAppCacheDatabase([=] { return _pointer->get(); });
	}
	~LoaderTestCache() {
		// Uninstalled first, so that loaders are not handed a database that is closing.
		Storage::SetAppCacheDatabase(nullptr);
		auto closed = std::make_shared<std::promise<void>>();
		(*_pointer)->close([=] { closed->set_value(); });
		closed->get_future().wait();
		_pointer.reset();
	}

	[[nodiscard]] Storage::Cache::Database &database() {
		return **_pointer;
	}

	void put(
			Storage::Cache::Key key,
			QByteArray bytes,
			std::uint8_t tag = 0) {
		// The callback shares the promise, which keeps it alive if the wait returns before
		// set_value() has finished.
		auto done = std::make_shared<std::promise<void>>();
		database().put(
			key,
			Storage::Cache::TaggedValue(std::move(bytes), tag),
			[=](Storage::Cache::Error) { done->set_value(); });
		// The error is dropped: a failed write returns just like a successful one.
		done->get_future().wait();
	}

	[[nodiscard]] Storage::Cache::TaggedValue get(Storage::Cache::Key key) {
		auto result = std::make_shared<
			std::promise<Storage::Cache::TaggedValue>>();
		database().getWithTag(key, [=](Storage::Cache::TaggedValue &&value) {
			result->set_value(std::move(value));
		});
		return result->get_future().get();
	}

	[[nodiscard]] QString folder() const {
		return _folder.path();
	}

private:
	// Declared first and so destroyed last, after the databases that work inside it.
	QTemporaryDir _folder;
	Storage::Databases _databases;
	std::optional<Storage::DatabasePointer> _pointer;

};

// What a loader reported on its stream.
struct LoaderEvents {
	int progress = 0;
	bool done = false;
	std::optional<FileLoader::Error> error;

	[[nodiscard]] bool ended() const {
		return done || error.has_value();
	}
};

// `events` is captured by reference and must outlive the subscription held by `lifetime`.
inline void Record(
		FileLoader &loader,
		LoaderEvents &events,
		rpl::lifetime &lifetime) {
	loader.events().start(
		[&](rpl::empty_value) { ++events.progress; },
		[&](const FileLoader::Error &error) { events.error = error; },
		[&] { events.done = true; },
		lifetime);
}

} // namespace Tests
