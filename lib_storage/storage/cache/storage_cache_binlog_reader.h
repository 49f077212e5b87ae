#pragma once

#include "storage/cache/storage_cache_types.h"

#include <gsl/span>

#include <vector>

namespace Storage {
class File;
} // namespace Storage

namespace Storage::Cache::details {

// Reads a log block by block and cuts whole records off the bytes read.
// It leaves the file at the first byte not consumed as part of a whole
// record, so the next record written replaces a torn or invalid tail.
class BinlogWrapper {
public:
	using SizeRule = int64 (*)(
		const BinlogWrapper &reader,
		gsl::span<const uchar> data);

	// An `till` of 0 reads up to the file's data size.
	BinlogWrapper(File &binlog, const Settings &settings, int64 till = 0);

	[[nodiscard]] bool readPart();
	[[nodiscard]] gsl::span<const uchar> readRecord(SizeRule readRecordSize);
	void rollBack(int64 rollback);

	[[nodiscard]] bool finished() const;
	[[nodiscard]] bool failed() const;
	[[nodiscard]] const Settings &settings() const;

private:
	void finish(int64 rollback = 0);

	File &_binlog;
	Settings _settings;
	int64 _end = 0;
	std::vector<uchar> _data;
	gsl::span<uchar> _full;
	gsl::span<uchar> _part;
	bool _finished = false;
	bool _failed = false;

};

// The record-size rule of a log, by the store record of its format.
template <typename StoreRecord>
struct BinlogReader {
	static int64 ReadRecordSize(
			const BinlogWrapper &reader,
			gsl::span<const uchar> data) {
		return details::ReadRecordSize(
			data,
			std::is_same_v<StoreRecord, StoreWithTime>,
			reader.settings().maxBundledRecords);
	}
};

} // namespace Storage::Cache::details
