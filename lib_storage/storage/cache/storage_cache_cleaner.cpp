#include "storage/cache/storage_cache_cleaner.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace Storage::Cache::details {

CleanerObject::CleanerObject(
	crl::weak_on_queue<CleanerObject> weak,
	const QString &base,
	base::binary_guard &&guard,
	FnMut<void(Error)> done)
: _weak(std::move(weak))
, _base(base)
, _guard(std::move(guard))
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
		_errorPath = VersionFilePath(_base);
		_queue.clear();
		done();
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
		done();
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

void CleanerObject::done() {
	if (!_done) {
		return;
	}
	_done(_errorPath.isEmpty()
		? Error::NoError()
		: Error{ Error::Type::IO, _errorPath });
}

Cleaner::Cleaner(
	const QString &base,
	base::binary_guard &&guard,
	FnMut<void(Error)> done)
: _wrapped(base, std::move(guard), std::move(done)) {
}

} // namespace Storage::Cache::details
