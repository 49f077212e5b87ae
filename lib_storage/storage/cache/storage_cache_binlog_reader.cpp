#include "storage/cache/storage_cache_binlog_reader.h"

#include "base/assertion.h"
#include "storage/storage_encrypted_file.h"

#include <algorithm>
#include <cstring>

namespace Storage::Cache::details {
namespace {

// A short log needs no buffer of a whole read block.
[[nodiscard]] std::size_t BlockSize(const Settings &settings, int64 left) {
	return std::size_t(std::clamp(left, int64(0), settings.readBlockSize));
}

} // namespace

BinlogWrapper::BinlogWrapper(
	File &binlog,
	const Settings &settings,
	int64 till)
: _binlog(binlog)
, _settings(settings)
, _end(till ? till : binlog.size())
, _data(BlockSize(settings, _end - binlog.offset()), uchar(0))
, _full(_data)
, _part(_full.subspan(0, 0)) {
}

bool BinlogWrapper::finished() const {
	return _finished;
}

bool BinlogWrapper::failed() const {
	return _failed;
}

const Settings &BinlogWrapper::settings() const {
	return _settings;
}

bool BinlogWrapper::readPart() {
	if (_finished) {
		return false;
	}
	const auto left = _end - _binlog.offset();
	if (left <= 0) {
		finish();
		return false;
	}
	if (!_part.empty() && _part.data() != _full.data()) {
		std::memmove(_full.data(), _part.data(), _part.size());
		_part = _full.subspan(0, _part.size());
	}
	const auto room = int64(_full.size()) - int64(_part.size());
	const auto amount = std::min(left, room);
	Assert(amount > 0);

	const auto readBytes = _binlog.read(
		_full.subspan(_part.size(), std::size_t(amount)));
	if (!readBytes) {
		finish();
		return false;
	}
	_part = _full.subspan(0, _part.size() + readBytes);
	return true;
}

gsl::span<const uchar> BinlogWrapper::readRecord(SizeRule readRecordSize) {
	if (_finished) {
		return {};
	}
	const auto size = readRecordSize(*this, _part);
	if (size == kRecordSizeUnknown || size > int64(_part.size())) {
		return {};
	} else if (size == kRecordSizeInvalid) {
		finish();
		_failed = true;
		return {};
	}
	Assert(size >= 0);
	const auto result = gsl::span<const uchar>(_part.subspan(0, size));
	_part = _part.subspan(size);
	return result;
}

void BinlogWrapper::rollBack(int64 rollback) {
	Expects(rollback >= 0);

	finish(rollback);
	_failed = true;
}

void BinlogWrapper::finish(int64 rollback) {
	Expects(rollback >= 0);

	if (rollback > 0 || !_part.empty()) {
		(void)_binlog.seek(_binlog.offset() - rollback - int64(_part.size()));
	}
	_part = _full.subspan(0, 0);
	_finished = true;
}

} // namespace Storage::Cache::details
