#include "storage/storage_databases.h"

#include "base/assertion.h"
#include "crl/crl_on_main.h"

#include <future>
#include <memory>
#include <vector>

namespace Storage {

DatabasePointer::DatabasePointer(Databases *owner, Cache::Database *value)
: _value(value)
, _owner(owner) {
}

DatabasePointer::DatabasePointer(DatabasePointer &&other) noexcept
: _value(std::exchange(other._value, nullptr))
, _owner(other._owner) {
}

DatabasePointer &DatabasePointer::operator=(
		DatabasePointer &&other) noexcept {
	if (this != &other) {
		destroy();
		_value = std::exchange(other._value, nullptr);
		_owner = other._owner;
	}
	return *this;
}

DatabasePointer::~DatabasePointer() {
	destroy();
}

Cache::Database &DatabasePointer::operator*() const {
	AssertCustom(_value != nullptr, "\"_value != nullptr\"");

	return *_value;
}

Cache::Database *DatabasePointer::operator->() const {
	AssertCustom(_value != nullptr, "\"_value != nullptr\"");

	return _value;
}

void DatabasePointer::destroy() {
	if (const auto value = std::exchange(_value, nullptr)) {
		AssertCustom(_owner != nullptr, "\"ptr_ != nullptr\"");

		_owner->destroy(value);
	}
}

Databases::Kept::Kept(
	const QString &path,
	const Cache::details::Settings &settings)
: database(std::make_unique<Cache::Database>(path, settings)) {
}

Databases::~Databases() {
	// Nothing may still run on a cache after the application has gone:
	// every database closes and its helpers stop before this returns.
	auto stopped = std::vector<std::future<void>>();
	for (auto &[path, kept] : _map) {
		auto done = std::make_shared<std::promise<void>>();
		stopped.push_back(done->get_future());
		kept.database->stop([=] { done->set_value(); });
	}
	for (const auto &each : stopped) {
		each.wait();
	}
}

DatabasePointer Databases::acquire(
		const QString &path,
		const Cache::details::Settings &settings) {
	if (const auto i = _map.find(path); i != end(_map)) {
		auto &kept = i->second;
		AssertCustom(
			kept.destroying.alive(),
			"\"kept.destroying.alive()\"");

		// Letting go of our half makes the pending removal a no-op.
		kept.destroying = nullptr;
		kept.database->reconfigure(settings);
		return DatabasePointer(this, kept.database.get());
	}
	const auto i = _map.emplace(
		std::piecewise_construct,
		std::forward_as_tuple(path),
		std::forward_as_tuple(path, settings)).first;
	return DatabasePointer(this, i->second.database.get());
}

void Databases::destroy(Cache::Database *database) {
	for (auto &[path, kept] : _map) {
		if (kept.database.get() != database) {
			continue;
		}
		AssertCustom(
			!kept.destroying.alive(),
			"\"!kept.destroying.alive()\"");

		database->close();
		auto guard = kept.destroying.make_guard();

		// Close and the wait go to the same serial queue in this order, so
		// the records are written and the log closed before it completes.
		database->waitForCleaner([
			this,
			guard = std::move(guard),
			path = path
		]() mutable {
			crl::on_main(std::move(guard), [this, path] {
				_map.erase(path);
			});
		});
	}
}

} // namespace Storage
