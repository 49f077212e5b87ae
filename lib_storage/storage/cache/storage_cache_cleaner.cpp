#include "storage/cache/storage_cache_cleaner.h"

#include "storage/cache/storage_cache_database_object.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <algorithm>

namespace Storage::Cache::details {
namespace {

// Reads `text` into `count` bytes of `place` from `index` on, as
// PlacePath writes them: two hexadecimal digits per byte, the low first.
[[nodiscard]] bool ReadPlaceBytes(
		const QString &text,
		PlaceId &place,
		std::size_t index,
		std::size_t count) {
	if (text.size() != int(2 * count)) {
		return false;
	}
	for (auto i = 0; i + 1 < text.size(); i += 2) {
		const auto digits = QString(text[i + 1]) + text[i];
		auto ok = false;
		const auto value = digits.toUInt(&ok, 16);
		if (!ok) {
			return false;
		}
		place[index++] = uint8(value);
	}
	return true;
}

// Every value file of a version folder, by its place.
[[nodiscard]] std::vector<PlaceId> ListValues(const QString &versionPath) {
	auto result = std::vector<PlaceId>();
	const auto folders = QDir(versionPath).entryList(
		QDir::Dirs | QDir::NoDotAndDotDot);
	for (const auto &folder : folders) {
		auto place = PlaceId();
		if (!ReadPlaceBytes(folder, place, 0, 1)) {
			continue;
		}
		const auto files = QDir(versionPath + folder).entryList(QDir::Files);
		for (const auto &file : files) {
			if (ReadPlaceBytes(file, place, 1, place.size() - 1)
				&& PlacePath(versionPath, place)
					== versionPath + folder + '/' + file) {
				result.push_back(place);
			}
		}
	}
	return result;
}

} // namespace

CleanerObject::CleanerObject(
	crl::weak_on_queue<CleanerObject> weak,
	crl::weak_on_queue<DatabaseObject> database,
	const QString &base,
	const QString &versionPath,
	base::binary_guard &&guard,
	HelperTracker::Token running,
	FnMut<void(Error)> done)
: _weak(std::move(weak))
, _database(std::move(database))
, _base(base)
, _versionPath(versionPath)
, _guard(std::move(guard))
, _running(std::move(running))
, _done(std::move(done)) {
	start();
}

void CleanerObject::start() {
	const auto entries = QDir(_base).entryList(
		QDir::Dirs | QDir::NoDotAndDotDot);
	for (const auto &entry : entries) {
		_queue.push_back(entry);
	}
	const auto version = ReadVersionValue(_base);
	if (!version) {
		// Which folder is current is not known: none of them goes.
		_errorPath = VersionFilePath(_base);
		_queue.clear();
		checkValues();
		return;
	}
	const auto current = QString::number(*version);
	_queue.erase(
		std::remove(begin(_queue), end(_queue), current),
		end(_queue));
	scheduleNext();
}

void CleanerObject::scheduleNext() {
	if (_queue.empty()) {
		checkValues();
		return;
	}
	_weak.with([](CleanerObject &that) {
		if (that._guard.alive()) {
			that.removeNext();
		}
	});
}

void CleanerObject::removeNext() {
	const auto path = _base + _queue.back();
	_queue.pop_back();

	// A link is removed itself: following it would empty its target.
	const auto removed = QFileInfo(path).isSymLink()
		? QFile::remove(path)
		: QDir(path).removeRecursively();
	if (!removed) {
		_errorPath = path;
	}
	scheduleNext();
}

void CleanerObject::checkValues() {
	if (!_guard.alive()) {
		return;
	} else if (_versionPath.isEmpty()) {
		done();
		return;
	}
	// Listed before the database names its values: a file written after
	// the list cannot be taken for one nobody names.
	_values = ListValues(_versionPath);
	if (_values.empty()) {
		done();
		return;
	}
	_database.with([weak = _weak, path = _versionPath](
			DatabaseObject &database) {
		weak.with([named = database.namedPlaces(path)](
				CleanerObject &that) mutable {
			that.removeUnnamed(std::move(named));
		});
	});
}

void CleanerObject::removeUnnamed(
		std::optional<std::vector<PlaceId>> &&named) {
	// Closed meanwhile, or another version open: nothing is known.
	auto values = std::exchange(_values, {});
	if (!named) {
		done();
		return;
	}
	std::sort(begin(*named), end(*named));
	for (const auto &place : values) {
		if (!_guard.alive()) {
			return;
		} else if (std::binary_search(begin(*named), end(*named), place)) {
			continue;
		}
		const auto path = PlacePath(_versionPath, place);
		if (!QFile::remove(path) && QFile::exists(path)) {
			_errorPath = path;
		}
	}
	done();
}

void CleanerObject::done() {
	if (!_done) {
		return;
	}
	_done(_errorPath.isEmpty()
		? Error::NoError()
		: Error{ Error::Type::IO, _errorPath });
}

Cleaner::Cleaner(
	crl::weak_on_queue<DatabaseObject> database,
	const QString &base,
	const QString &versionPath,
	base::binary_guard &&guard,
	HelperTracker::Token running,
	FnMut<void(Error)> done)
: _wrapped(
	std::move(database),
	base,
	versionPath,
	std::move(guard),
	std::move(running),
	std::move(done)) {
}

} // namespace Storage::Cache::details
