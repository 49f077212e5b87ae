/*
 * Fetches font types, font lists and font files from the server, registers font files with Qt and
 * saves the remote catalogue as JSON. Font wraps each caller's callback so that it may be null,
 * and its reply handlers return false for a body of the wrong shape. FontRemoteCache builds on it:
 * a refresh asks for the types, starts one list request per type, stores each answer in
 * _fontTypes, and the last answer calls finish(), which saves the result if any list had fonts and
 * lets the next refresh start.
 */
#include "Data/data_font.h"

#include "Data/data_document.h"
#include "Data/data_endpoints.h"
#include "Data/data_util.h"
#include "Util/json_util.h"
#include "crl/crl_guards.h"
#include "crl/crl_wait.h"

#include <QtCore/QSaveFile>
#include <QtCore/QTimer>
#include <QtCore/QVariant>
#include <QtGui/QFontDatabase>


namespace Data {
namespace {

constexpr auto kAdminFlag = "0";
// Only this page is requested, so a list holds at most kPageSize fonts, while totalCount keeps the
// total the server gave and may be larger.
constexpr auto kPageNumber = "1";
constexpr auto kPageSize = "99";

// Keys of the saved JSON, shared by the writer and the reader below: after a change to one of
// them, files already saved give an empty or zero value for that field.
constexpr auto kTotalCountKey = "totalCount";
constexpr auto kFontIdKey = "fontID";
constexpr auto kFontNameKey = "fontName";
constexpr auto kFontTypeIdKey = "fontTypeID";
constexpr auto kCoverUrlKey = "fontCoverUrl";
constexpr auto kResourceUrlKey = "fontResourceUrl";
constexpr auto kPcCoverUrlKey = "fontPcCoverUrl";
constexpr auto kSavedNameKey = "savedName";
constexpr auto kDownloadingKey = "isDownloading";
constexpr auto kDatabaseNameKey = "fontDatabaseName";
constexpr auto kTypeNameKey = "fontType";
constexpr auto kFontListKey = "fontList";

[[nodiscard]] QString Text(const json11::Json &value) {
	return QString::fromStdString(value.string_value());
}

[[nodiscard]] Font::FontDataPtr ParseFont(
		const json11::Json &item,
		int totalCount) {
	auto result = std::make_shared<Font::FontData>();
	// Describes the whole list, not this font, so each font of one reply carries the same number.
	result->totalCount = totalCount;
	result->fontID = item[KC.fontId].int_value();
	result->fontName = Text(item[KC.fontName]);
	result->fontTypeID = item[KC.fontTypeId].int_value();
	result->fontCoverUrl = Text(item[KC.coverUrl]);
	result->fontResourceUrl = Text(item[KC.resourceUrl]);
	result->fontPcCoverUrl = Text(item[KC.pcCoverUrl]);
	return result;
}

[[nodiscard]] std::vector<Font::FontDataPtr> ParseFonts(
		const json11::Json::array &items,
		int totalCount) {
	auto result = std::vector<Font::FontDataPtr>();
	result.reserve(items.size());
	for (const auto &item : items) {
		result.push_back(ParseFont(item, totalCount));
	}
	return result;
}

} // namespace

void Font::requestFontTypeList(TypeListCallback callback) {
	const auto done = [=](bool ok, std::vector<FontTypePtr> types) {
		if (callback) {
			callback(ok, std::move(types));
		}
	};
	DataUtil::getData(
		DataUtil::url(Endpoints::kListFontType),
		false,
		DataUtil::headers(DataUtil::Label::Form),
		{ { KC.adminFlag, kAdminFlag } },
		[=](const json11::Json &data) {
			// An empty array passes as a success here; refreshRemoteFontList() decides for itself
			// to treat it as a failure.
			if (!data.is_array()) {
				return false;
			}
			auto types = std::vector<FontTypePtr>();
			for (const auto &item : data.array_items()) {
				types.push_back(std::make_shared<FontType>(FontType{
					item[KC.fontTypeId].int_value(),
					Text(item[KC.fontTypeName]),
				}));
			}
			done(true, std::move(types));
			return true;
		},
		[=] { done(false, {}); });
}

// A null type is sent as id -1. The type is handed back to the callback, so a caller with several
// lists under way can tell which one was answered.
void Font::requestFontList(FontListCallback callback, FontTypePtr type) {
	const auto done = [=](bool ok, std::vector<FontDataPtr> fonts) {
		if (callback) {
			callback(ok, std::move(fonts), type);
		}
	};
	DataUtil::getData(
		DataUtil::url(Endpoints::kListFont),
		false,
		DataUtil::headers(DataUtil::Label::Form),
		{
			{ KC.adminFlag, kAdminFlag },
			{ KC.pageNum, kPageNumber },
			{ KC.pageSize, kPageSize },
			{ KC.typeId, QString::number(type ? type->id : -1) },
		},
		[=](const json11::Json &data) {
			// Taken before the object test without harm: indexing a value that is no object gives
			// JSON null.
			const auto &rows = data[KC.rows];
			if (!data.is_object() || !rows.is_array()) {
				return false;
			}
			done(true, ParseFonts(rows.array_items(), data[KC.total].int_value()));
			return true;
		},
		[=] { done(false, {}); });
}

// Unlike the two requests above this one is synchronous, so it holds up the calling thread until
// the reply is in.
void Font::requestFontListByIDList(
		FontsCallback callback,
		const std::vector<int> &ids) {
	const auto done = [=](bool ok, std::vector<FontDataPtr> fonts) {
		if (callback) {
			callback(ok, std::move(fonts));
		}
	};
	const auto body = json11::Json(json11::Json::object{
		{ KC.idList, json11::Json(ids) },
	}).dump();
	DataUtil::postData(
		DataUtil::url(Endpoints::kListFontById),
		QByteArray::fromStdString(body),
		true,
		DataUtil::headers(DataUtil::Label::Json),
		[=](const json11::Json &data) {
			if (!data.is_array()) {
				return false;
			}
			const auto &items = data.array_items();
			// A bare array has no total beside it, so its own length serves: three fonts each get
			// totalCount 3.
			done(true, ParseFonts(items, int(items.size())));
			return true;
		},
		[=] { done(false, {}); });
}

// The cover is not written; qJsonObjectToFontData() builds a new one from the stored address.
QJsonObject Font::fontDataToQJsonObject(const FontData &font) {
	auto result = QJsonObject();
	result.insert(kTotalCountKey, font.totalCount);
	result.insert(kFontIdKey, font.fontID);
	result.insert(kFontNameKey, font.fontName);
	result.insert(kFontTypeIdKey, font.fontTypeID);
	result.insert(kCoverUrlKey, font.fontCoverUrl);
	result.insert(kResourceUrlKey, font.fontResourceUrl);
	result.insert(kPcCoverUrlKey, font.fontPcCoverUrl);
	result.insert(kSavedNameKey, font.savedName);

	// A stored record never claims a download that is not running.
	result.insert(kDownloadingKey, false);
	result.insert(kDatabaseNameKey, font.fontDatabaseName);
	return result;
}

Font::FontDataPtr Font::qJsonObjectToFontData(const QJsonObject &object) {
	// Going through QVariant makes the reading lenient: a missing key gives 0, false or an empty
	// text, and a number kept as the text "12" still reads as 12.
	const auto value = [&](const char *key) {
		return object.value(key).toVariant();
	};
	auto result = std::make_shared<FontData>();
	result->totalCount = value(kTotalCountKey).toInt();
	result->fontID = value(kFontIdKey).toInt();
	result->fontName = value(kFontNameKey).toString();
	result->fontTypeID = value(kFontTypeIdKey).toInt();
	result->fontCoverUrl = value(kCoverUrlKey).toString();
	result->fontResourceUrl = value(kResourceUrlKey).toString();
	result->fontPcCoverUrl = value(kPcCoverUrlKey).toString();
	result->savedName = value(kSavedNameKey).toString();
	// The writer above stores false, so true can only come from an object made elsewhere.
	result->isDownloading = value(kDownloadingKey).toBool();
	result->fontDatabaseName = value(kDatabaseNameKey).toString();
	result->cover = std::make_shared<Document>(
		result->fontPcCoverUrl,
		kCoverFolder,
		true);
	return result;
}

void Font::downloadFontFile(
		FileCallback callback,
		const QString &url,
		const QString &localPath) {
	const auto body = DataUtil::fetchFile(url);
	// Stays without a name unless the whole body was written; the callback's first argument is
	// derived from that name.
	auto file = QFile();
	if (body) {
		auto target = QFile(localPath);
		if (target.open(QIODevice::WriteOnly)) {
			const auto written = (target.write(*body) == body->size());
			target.close();
			if (written) {
				file.setFileName(localPath);
			}
		}
	}
	// The file is closed and local to this method, and a QFile can't be copied, so the callback
	// must use it before returning.
	if (callback) {
		callback(!file.fileName().isEmpty(), file);
	}
}

void Font::downloadFontFileByProgress(
		const QString &url,
		const QString &localPath,
		FileCallback callback,
		ProgressCallback progress) {
	// The body goes to a temporary file beside the target, renamed over
	// it only at a complete transfer: a cut or failed download leaves no
	// partial file that would later look downloaded.
	struct State {
		std::unique_ptr<QSaveFile> file;
		// Set by the first outcome, after which every later event is ignored and the callback
		// can't run twice.
		bool reported = false;
	};
	const auto state = std::make_shared<State>();
	const auto report = [=](bool ok) {
		if (state->reported) {
			return;
		}
		state->reported = true;
		// After a commit the pointer is already null, so only a failed transfer has something to
		// discard.
		if (state->file) {
			state->file->cancelWriting();
			state->file = nullptr;
		}
		if (callback) {
			auto result = QFile(ok ? localPath : QString());
			callback(ok, result);
		}
	};
	// Creates the save file on first need; later calls find it open and just answer true.
	const auto open = [=] {
		if (!state->file) {
			state->file = std::make_unique<QSaveFile>(localPath);
			if (!state->file->open(QIODevice::WriteOnly)) {
				state->file = nullptr;
				return false;
			}
		}
		return true;
	};
	const auto sent = Net::RestClient::download(
		url,
		false,
		[=] {
			if (state->reported) {
				return;
			}
			// A transfer without a body still leaves its (empty) file.
			if (!open() || !state->file->commit()) {
				report(false);
				return;
			}
			// Released before the delay, so that report(true) finds nothing to cancel.
			state->file = nullptr;
			createDelayedTimer(kCompletionDelay, [=] { report(true); });
		},
		[=](QByteArray chunk) {
			if (state->reported) {
				return;
			} else if (!open()
				|| state->file->write(chunk) != qint64(chunk.size())) {
				report(false);
			}
		},
		[=](qint64 received, qint64 total) {
			if (progress && !state->reported) {
				progress(received, total);
			}
		},
		[=](QNetworkReply::NetworkError) { report(false); },
		nullptr);
	// A request that never started may bring no error event, so the failure is reported here; if
	// one did come, the reported flag drops this second call.
	if (!sent) {
		report(false);
	}
}

void Font::createDelayedTimer(crl::time delay, Fn<void()> function) {
	// Without a parent the timer must delete itself, and it fires only while the calling thread
	// runs an event loop.
	const auto timer = new QTimer();
	timer->setSingleShot(true);
	QObject::connect(timer, &QTimer::timeout, timer, [=] {
		if (function) {
			function();
		}
		// Deleted later, not at once, because the timer is still emitting its signal here.
		timer->deleteLater();
	}, Qt::DirectConnection);
	timer->start(int(crl::wait(delay)));
}

int Font::addFontToFontDatabase(const QString &path) {
	const auto id = QFontDatabase::addApplicationFont(path);
	if (id != -1) {
		forgetKnownFamilies();
		return id;
	}
	// Qt did not take the font by its path, so the bytes are read here and offered as data. The
	// result is still -1 when that fails too.
	auto file = QFile(path);
	if (!file.exists() || !file.open(QIODevice::ReadOnly)) {
		return -1;
	}
	const auto bytes = file.readAll();
	file.close();
	const auto result = QFontDatabase::addApplicationFontFromData(bytes);
	forgetKnownFamilies();
	return result;
}

QString Font::fontFamilyNameByID(int id) {
	// An id that is not registered, such as -1, has no families and gives an empty name. Of a file
	// with several families the first is used.
	const auto families = QFontDatabase::applicationFontFamilies(id);
	return families.isEmpty() ? QString() : families.front();
}

FontRemoteCache::FontRemoteCache(const QString &filePath)
: _filePath(filePath) {
}

void FontRemoteCache::refreshRemoteFontList() {
	// A call during a running refresh is dropped, since both would fill the same _fontTypes.
	if (_refreshing) {
		return;
	}
	_refreshing = true;
	// The guard ties the callback to this object: a reply that comes after its destruction is not
	// delivered.
	Font::requestFontTypeList(crl::guard(this, [=](
			bool ok,
			std::vector<Font::FontTypePtr> types) {
		_fontTypes = QJsonArray();
		// No types at all counts as a failure, which leaves the file of an earlier refresh as it
		// is.
		if (!ok || types.empty()) {
			finish(false);
			return;
		}
		const auto &json = Util::JsonUtil::instance();
		// All entries must be in place before the first list request, as setFontList() only fills
		// entries it finds.
		for (const auto &type : types) {
			auto object = QJsonObject();
			json.setValue(object, kFontTypeIdKey, type->id);
			json.setValue(object, kTypeNameKey, type->name);
			_fontTypes.append(object);
		}
		struct Pending {
			int count = 0;
			bool success = false;
		};
		const auto pending = std::make_shared<Pending>();
		// Set in full before any request starts: counted up in the loop, an answer that came at
		// once would reach zero and finish too early.
		pending->count = int(types.size());
		for (const auto &type : types) {
			Font::requestFontList(crl::guard(this, [=](
					bool ok,
					std::vector<Font::FontDataPtr> fonts,
					Font::FontTypePtr listed) {
				if (ok && !fonts.empty()) {
					if (listed) {
						setFontList(listed->id, fonts);
					}
					// One list with fonts is enough to save. If one type of four succeeds, the
					// file still names all four, and three have no font list.
					pending->success = true;
				}
				// Failed and empty lists count down too, otherwise the refresh would never end.
				if (!--pending->count) {
					finish(pending->success);
				}
			}), type);
		}
	}));
}

void FontRemoteCache::setFontList(
		int typeId,
		const std::vector<Font::FontDataPtr> &fonts) {
	for (auto i = 0; i != _fontTypes.size(); ++i) {
		// This is a copy, so the changed object has to be put back at index i below. An id that
		// matches no entry changes nothing.
		auto object = _fontTypes[i].toObject();
		if (object.value(kFontTypeIdKey).toInt() != typeId) {
			continue;
		}
		auto list = QJsonArray();
		for (const auto &font : fonts) {
			list.append(Font::fontDataToQJsonObject(*font));
		}
		Util::JsonUtil::instance().setValue(
			object,
			kFontListKey,
			QVariant(list));
		_fontTypes[i] = object;
		return;
	}
}

void FontRemoteCache::finish(bool write) {
	if (write) {
		Util::JsonUtil::instance().saveJsonToFile(_fontTypes, _filePath);
	}
	_fontTypes = QJsonArray();
	// Cleared on both outcomes, or every later refresh would return at its first test.
	_refreshing = false;
}

} // namespace Data
