#pragma once

#include "Database/dao.h"
#include "base/basic_types.h"
#include "base/has_weak_ptr.h"
#include "crl/crl_time.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <memory>
#include <vector>

namespace Data {

class Document;

// The client of the server's font catalogue, the font files and the
// registry of downloaded fonts (table "remote_font"). No state; main
// thread only. Every request calls back exactly once.
class Font final {
public:
	struct FontType {
		int id = -1;
		QString name;
	};

	// One font of the catalogue, also in its JSON object form.
	struct FontData {
		int totalCount = 0;
		int fontID = -1;
		QString fontName;
		int fontTypeID = -1;
		QString fontCoverUrl;
		QString fontResourceUrl;
		QString fontPcCoverUrl;
		QString savedName; // the file's name in the font folder
		bool isDownloading = false;
		QString fontDatabaseName; // the family it is registered under
		std::shared_ptr<Document> cover;
	};

	using FontTypePtr = std::shared_ptr<FontType>;
	using FontDataPtr = std::shared_ptr<FontData>;
	using TypeListCallback = Fn<void(bool ok, std::vector<FontTypePtr> types)>;
	using FontListCallback = Fn<void(
		bool ok,
		std::vector<FontDataPtr> fonts,
		FontTypePtr type)>;
	using FontsCallback = Fn<void(bool ok, std::vector<FontDataPtr> fonts)>;

	// The file is valid only during the call: the downloaded file, or an
	// empty one on failure.
	using FileCallback = Fn<void(bool ok, QFile &file)>;
	using ProgressCallback = Fn<void(qint64 received, qint64 total)>;

	// Where the covers of fonts read from their JSON form are kept.
	static constexpr auto kCoverFolder = "Tavrio/File/Font/Cover";

	// How long a finished progressive download waits before it reports.
	static constexpr auto kCompletionDelay = crl::time(500);

	static void requestFontTypeList(TypeListCallback callback);

	// The first page of 99 fonts of the type.
	static void requestFontList(FontListCallback callback, FontTypePtr type);

	// Waits for the reply.
	static void requestFontListByIDList(
		FontsCallback callback,
		const std::vector<int> &ids);

	[[nodiscard]] static QJsonObject fontDataToQJsonObject(
		const FontData &font);

	// Starts fetching the record's cover at once.
	[[nodiscard]] static FontDataPtr qJsonObjectToFontData(
		const QJsonObject &object);

	// Waits for the transfer; the address's query is kept. A body beyond
	// Storage::kMaxFileInMemory fails.
	static void downloadFontFile(
		FileCallback callback,
		const QString &url,
		const QString &localPath);

	// Writes the file as it arrives and reports once: false at the first
	// failure to write or a failed transfer, else true kCompletionDelay
	// after the end.
	static void downloadFontFileByProgress(
		const QString &url,
		const QString &localPath,
		FileCallback callback,
		ProgressCallback progress);

	// Runs the function once, on this thread, after the delay.
	static void createDelayedTimer(crl::time delay, Fn<void()> function);

	// The id in the application font database, or -1.
	[[nodiscard]] static int addFontToFontDatabase(const QString &path);
	[[nodiscard]] static QString fontFamilyNameByID(int id);

	static void addRemoteFontToDatabase(const FontData &font);

	// The row, or an empty row (fontID 0).
	[[nodiscard]] static Database::Dao::RemoteFont remoteFontFromDatabase(
		int id);

	// The first row with that font name or family name, or a row that
	// carries the text as both.
	[[nodiscard]] static Database::Dao::RemoteFont remoteFontFromDatabase(
		const QString &name);

	// The catalogue name of a font or family name; null when none.
	[[nodiscard]] static QString remoteFontName(const QString &name);

	// Whether the font database has the family of the name (the registry's
	// family of a downloaded font, else the name itself). The answers are
	// kept until fonts are added or removed: reading a document asks for
	// every element, and the database lists all of its families each time.
	[[nodiscard]] static bool isFontDatabaseContains(const QString &name);
	// The kept answers are asked again: a font was registered.
	static void forgetKnownFamilies();

	// While one lives on a thread, the registry's rows read there are kept:
	// a document of many texts asks the database once per font, not once
	// per text. A row written on any thread drops what every scope kept.
	class RowsScope final {
	public:
		RowsScope();
		~RowsScope();
		RowsScope(const RowsScope &) = delete;
		RowsScope &operator=(const RowsScope &) = delete;

	};

};

// The file with the whole font catalogue that the font picker reads: one
// object per font type with its fonts. Main thread only.
class FontRemoteCache final : public base::has_weak_ptr {
public:
	static constexpr auto kFileName = "RemoteFontFile";

	explicit FontRemoteCache(const QString &filePath);

	// Fetches every type and its fonts and writes the file when at least
	// one type had fonts; a refresh asked for while one runs is dropped.
	void refreshRemoteFontList();

	[[nodiscard]] const QString &filePath() const {
		return _filePath;
	}
	[[nodiscard]] bool refreshing() const {
		return _refreshing;
	}

private:
	void setFontList(int typeId, const std::vector<Font::FontDataPtr> &fonts);
	void finish(bool write);

	QString _filePath;
	QJsonArray _fontTypes;
	bool _refreshing = false;

};

} // namespace Data
