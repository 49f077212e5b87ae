#pragma once

#include "Storage/storage_file_utilities.h"
#include "base/basic_types.h"

#include "rpl/event_stream.h"

#include <QtCore/QString>

#include <memory>
#include <vector>

namespace base {
enum class FileReadError;
} // namespace base

namespace Core {
class Settings;
} // namespace Core

namespace Data {
class Image;
} // namespace Data

namespace Storage {

// One entry of the recently used pictures file as it is stored, newest
// first; the list holds the picture handles made from them.
struct RecentImage {
	static constexpr auto kLocalImage = 1;
	static constexpr auto kSticker = 2;

	int32 kind = 0;
	QString path;
	int32 stickerId = 0;
	QString stickerType;
	QString stickerName;
	QString stickerUrl;

	friend inline bool operator==(
			const RecentImage &a,
			const RecentImage &b) {
		return (a.kind == b.kind)
			&& (a.path == b.path)
			&& (a.stickerId == b.stickerId)
			&& (a.stickerType == b.stickerType)
			&& (a.stickerName == b.stickerName)
			&& (a.stickerUrl == b.stickerUrl);
	}
};

// The entries of the recent pictures file at `path` as stored, newest
// first, entries of unknown kinds included; a damaged entry ends the list.
// Empty when the file cannot be opened.
[[nodiscard]] std::vector<RecentImage> ReadRecentImages(const QString &path);

// Replaces the recent pictures file at `path` by the entries, newest
// first; false when it could not be written (the old file then stays).
[[nodiscard]] bool WriteRecentImages(
	const QString &path,
	const std::vector<RecentImage> &entries);

// The local files service: the recent pictures, the settings file and the
// local text files (plain JSON, Base64 or signed).
class Storage final {
public:
	class Impl;

	// Reads the recent pictures and the settings file into `settings`.
	explicit Storage(Core::Settings &settings);
	Storage(const Storage &other) = delete;
	Storage &operator=(const Storage &other) = delete;
	~Storage();

	[[nodiscard]] Impl &impl() const;

	// Writes the text as Base64 of its UTF-8 bytes; false when the file
	// could not be written (the previous file is then left as it was).
	[[nodiscard]] static bool writeTemplate(
		const QString &path,
		const QString &text);
	// The bytes writeTemplate puts in the file.
	[[nodiscard]] static QByteArray templateBytes(const QString &text);

private:
	const std::unique_ptr<Impl> _impl;

};

class Storage::Impl final {
public:
	static constexpr auto kMaxRecentImages = 200;

	explicit Impl(Core::Settings &settings);

	// Plain JSON, Base64 text or a signed file with one encrypted text;
	// empty when nothing could be read, with what stopped the read in
	// `error` when it was the file. Only a regular file is read, and no
	// more than kMaxTemplateFileSize of it: no template is that large.
	[[nodiscard]] static QString readEncryptedFile(
		const QString &path,
		base::FileReadError *error = nullptr);
	static constexpr auto kMaxTemplateFileSize = qint64(64) * 1024 * 1024;
	// What the user reads of a document past kMaxTemplateFileSize.
	[[nodiscard]] static QString templateTooLargeText();

	// Queues the whole settings file with the current values.
	void writeSettings();

	// The folder of the local files, ending in "/".
	[[nodiscard]] static QString basePath();
	[[nodiscard]] static QString recentImageFile();

	// Drops the local pictures whose files are gone.
	void removeNotExistsImage();

	// Puts the picture at the front of the recent pictures, dropping its
	// older entries, the local pictures whose files are gone and what
	// lies beyond kMaxRecentImages, and writes the file. The caller fires
	// recentImagesChanged().
	void addRecentImage(std::shared_ptr<Data::Image> image);
	// False when the file could not be written (it is then left as it
	// was).
	[[nodiscard]] bool writeRecentImages() const;

	[[nodiscard]] std::vector<std::shared_ptr<Data::Image>> &recentImages();
	[[nodiscard]] rpl::event_stream<> &recentImagesChanged();

	// Makes picture records of the recent pictures file's entries.
	void readRecentImages();
	void readSettings();

private:
	// False when the payload ended early or held an unknown block.
	[[nodiscard]] bool readSettingsBlocks(QDataStream &stream);

	Core::Settings &_settings;
	std::vector<std::shared_ptr<Data::Image>> _recentImages;
	rpl::event_stream<> _recentImagesChanged;
	QByteArray _settingsSalt;
	AuthKeyPtr _settingsKey;

};

// The service of the running application.
[[nodiscard]] Storage &instance();
// Whether the service is there: not before the application runs, nor
// after it began to shut down.
[[nodiscard]] bool hasInstance();

} // namespace Storage
