#pragma once

#include "base/json.h"
#include "rpl/event_stream.h"
#include "rpl/producer.h"

#include <QtCore/QMap>
#include <QtCore/QString>

#include <memory>
#include <optional>
#include <vector>

class QNetworkReply;

namespace RightBar::Sticker {

class Sticker;

// One category of the sticker catalogue. The catalogue fills `stickers`
// of its first category only; the picker reads the others from the
// catalogue's JSON when it first shows them.
struct StickerData {
	int typeId = 0;
	QString typeIcon;
	QString typeName;
	std::vector<std::shared_ptr<Sticker>> stickers;
};

using StickerDataList = std::vector<std::shared_ptr<StickerData>>;

// The sticker catalogue and the program version check, one per process.
// The catalogue is fetched when the server's stamp differs from the one
// kept in the settings, cached in the sticker folder for the picker and
// published as a whole after every parse. Main thread only.
class Control final {
public:
	class Impl;

	// Made on the first call, which also refreshes the printer models.
	[[nodiscard]] static Control &instance();

	// Asks the server for the newest program version and offers the
	// update when it is newer than this program; `manual` says that the
	// user asked and wants to hear that there is none.
	void checkVersion(bool manual);

	// Asks the server for the catalogue stamp and fetches the catalogue
	// when it differs from the stored one.
	void checkIsNeedToUpdateStickers();
	// Starts one catalogue request.
	void getStickers();

	// The name of the first category of the catalogue's JSON that lists
	// the sticker, empty when none does.
	[[nodiscard]] QString getStickerTypeName(int stickerId) const;

	[[nodiscard]] Impl &impl() const {
		return *_impl;
	}

private:
	Control();

	std::shared_ptr<Impl> _impl;

};

class Control::Impl final {
public:
	// The sticker cache file, relative to the working folder.
	static constexpr auto kCacheFolder = "Tavrio/File/Stickers/";
	static constexpr auto kCacheName = "Sticker.json";
	// The folder and the file inside the working folder, which is the
	// program's current folder, wherever the process was started from.
	[[nodiscard]] static QString CacheFolder();
	[[nodiscard]] static QString CachePath();

	// A plain GET with the query items in key order and the client's get
	// time-out; the caller deletes the reply. Null when the network
	// layer made none.
	[[nodiscard]] QNetworkReply *get(
		const QString &url,
		const QMap<QString, QString> &query) const;

	// A catalogue reply: a non-empty "data" array is cached, then parsed.
	void parseAllStickers(const QByteArray &body);
	// Keeps the array, rebuilds the categories (stickers of the first
	// only) and publishes them.
	void parseJsonToSticker(const json11::Json &array);
	// A catalogue sticker from its JSON object, as the catalogue makes
	// them: missing keys give 0 and empty texts.
	[[nodiscard]] static std::shared_ptr<Sticker> MakeSticker(
		const json11::Json &object);

	// What a version reply says: nothing (no accepted reply), no record,
	// a version text without a number, this program's version or an
	// older one, or a newer one with its note and download address.
	struct VersionReply {
		enum class Kind {
			None,
			NoRecord,
			Unreadable,
			Latest,
			Newer,
		};
		Kind kind = Kind::None;
		QString version;
		QString note;
		QString url;
	};
	[[nodiscard]] static VersionReply ReadVersion(const QByteArray &body);

	// Handles the version reply: the up-to-date message for a manual
	// check, the update dialog for a newer version.
	static void parseVersion(const QByteArray &body, bool manual);

	// The catalogue kept in the cache file: read as the signed file the
	// catalogue writes or as plain UTF-8 text, and used only when every
	// category names itself and lists its stickers.
	[[nodiscard]] static std::optional<json11::Json> ReadCache();

	rpl::event_stream<StickerDataList> stickerDataChanges;
	json11::Json json;
	bool ready = false;
	bool loading = false;
	StickerDataList stickerDataList;

private:
	void writeCache(const json11::Json &array) const;

};

} // namespace RightBar::Sticker
