/*
 * Asks the server for a newer program version and for the sticker catalogue, and keeps the
 * catalogue in memory and in an encrypted cache file. A version reply is first classified, then
 * turned into a prompt. The catalogue is fetched when the server's stamp, joined with the
 * interface language, differs from the stored one; the reply is cached, parsed and announced
 * through stickerDataChanges. State lives in a shared Impl, which catalogue reply handlers hold by
 * their own pointer. Replies from Impl::get are deleted by their finished handlers.
 */
#include "RightBar/sticker_control.h"

#include "Data/data_base_url.h"
#include "Data/data_machine_type.h"
#include "Data/data_manager.h"
#include "Data/data_util.h"
#include "Database/global.h"
#include "Net/rest_client.h"
#include "RightBar/sticker.h"
#include "Storage/storage.h"
#include "Storage/storage_file_utilities.h"
#include "Workspace/prompts.h"
#include "base/basic_types.h"
#include "base/base_file_utilities.h"
#include "base/debug_log.h"
#include "base/json.h"
#include "core/core_settings.h"
#include "core/settings.h"
#include "core/version.h"
#include "crl/crl_wait.h"
#include "lang/lang_keys.h"
#include "ui/widgets/popup_host.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

#include <limits>

namespace RightBar::Sticker {
namespace {

// The system number the version request names this program by.
constexpr auto kSystemType = 4;

// The interface languages the version request knows; others ask in
// English.
[[nodiscard]] int VersionLanguage() {
	using Language = Core::Settings::Language;
	const auto language = Global::hasSettings()
		? int(Global::settings().language())
		: int(Language::English);
	// Numbers 1 to 7 pass unchanged; 0 or 8 would be sent as English.
	return (language >= 1 && language <= 7)
		? language
		: int(Language::English);
}

// The interface language number of the catalogue request and stamp.
[[nodiscard]] int CatalogueLanguage() {
	return Global::hasSettings()
		? int(Global::settings().language())
		: int(Core::Settings::Language::English);
}

// major × 1000000 + minor × 1000 + patch, in 64 bits: a number too large
// for them counts as the largest version.
[[nodiscard]] int64 VersionValue(const QRegularExpressionMatch &match) {
	constexpr auto kLargest = std::numeric_limits<int64>::max();
	auto result = int64(0);
	const auto factors = { int64(1000000), int64(1000), int64(1) };
	auto index = 1;
	for (const auto factor : factors) {
		auto ok = false;
		// Capture 0 is the whole match, so the parts start at 1. For 2.1.3 the sum is 2000000 +
		// 1000 + 3 = 2001003. The order of versions holds while minor and patch stay below 1000.
		const auto part = match.captured(index++).toLongLong(&ok);
		auto scaled = int64();
		if (!ok
			|| __builtin_mul_overflow(part, factor, &scaled)
			|| __builtin_add_overflow(result, scaled, &result)) {
			return kLargest;
		}
	}
	return result;
}

// A missing value or one of another type becomes an empty string, so a typeName that is a number
// fails the check below.
[[nodiscard]] QString Text(const json11::Json &value) {
	return value.is_string()
		? QString::fromStdString(value.string_value())
		: QString();
}

// The cache is used only when every category names itself and lists
// its stickers.
[[nodiscard]] bool UsableCatalogue(const json11::Json &json) {
	if (!json.is_array() || json.array_items().empty()) {
		return false;
	}
	// One bad category rejects the whole catalogue.
	for (const auto &element : json.array_items()) {
		const auto &id = element["typeId"];
		// The type number must be whole and positive: 3.5 reads as the integer 3, which no longer
		// equals it, and is refused. Looking up typeId before the object test is harmless, since
		// json11 returns a null value for a non-object.
		if (!element.is_object()
			|| !id.is_number()
			|| id.number_value() != double(id.int_value())
			|| id.int_value() <= 0
			|| Text(element["typeName"]).isEmpty()
			|| !element["stickerOpenDTOList"].is_array()) {
			return false;
		}
	}
	return true;
}

void ShowLatest(int kind) {
	const auto parent = Ui::HostMainWindow();
	const auto prompts = Workspace::Prompts::Current();
	if (!parent || !prompts) {
		return;
	}
	auto tip = Workspace::Prompts::Tip();
	tip.kind = kind;
	tip.title = tr::lng_soft_update_title(tr::now);
	tip.text = tr::lng_update_latest_version(
		tr::now,
		lt_newVersion,
		QString(AppVersionStr));
	tip.okText = tr::lng_sure(tr::now);
	prompts->showTip(tip, parent, nullptr, nullptr, nullptr);
}

// The user asked: a check that got no usable answer says so.
void ShowCheckFailed() {
	const auto parent = Ui::HostMainWindow();
	const auto prompts = Workspace::Prompts::Current();
	if (!parent || !prompts) {
		return;
	}
	auto tip = Workspace::Prompts::Tip();
	tip.title = tr::lng_soft_update_title(tr::now);
	tip.text = tr::lng_soft_update_net_error(tr::now);
	tip.okText = tr::lng_sure(tr::now);
	prompts->showTip(tip, parent, nullptr, nullptr, nullptr);
}

} // namespace

// Starts a GET and returns the running reply, which the caller must delete. The query map replaces
// any query already in the address.
QNetworkReply *Control::Impl::get(
		const QString &url,
		const QMap<QString, QString> &query) const {
	auto parsed = QUrl(url, QUrl::TolerantMode);
	auto items = QUrlQuery();
	for (auto i = query.cbegin(); i != query.cend(); ++i) {
		items.addQueryItem(i.key(), i.value());
	}
	parsed.setQuery(items);
	auto request = QNetworkRequest(parsed);
	request.setRawHeader("Connection", "close");
	request.setHeader(
		QNetworkRequest::ContentTypeHeader,
		"application/x-www-form-urlencoded");
	// A silent server must not keep the request open for ever.
	request.setTransferTimeout(
		int(crl::wait(Net::RestClient::kGetTimeout)));
	return Net::RestClient::manager()->get(request);
}

// Classifies the reply without showing anything. The result is filled inside the callback, so this
// relies on parseJson running it before it returns; if the callback is not run, the reply goes
// back as constructed.
auto Control::Impl::ReadVersion(const QByteArray &body) -> VersionReply {
	using Kind = VersionReply::Kind;
	auto result = VersionReply();
	Data::DataUtil::parseJson(body, [&](const json11::Json &data) {
		if (!data.is_object()) {
			result.kind = Kind::NoRecord;
			return;
		}
		const auto text = [&](const char *key) {
			const auto &value = data[key];
			return value.is_string()
				? QString::fromStdString(value.string_value())
				: QString();
		};
		result.version = text("versionNum");
		static const auto expression = QRegularExpression(
			"(\\d+)\\.(\\d+)\\.(\\d+)");
		// The pattern is not anchored, so "v2.1.3-beta" is read as 2.1.3, while reply.version
		// keeps the full text.
		const auto match = expression.match(result.version);
		if (!match.hasMatch()) {
			result.kind = Kind::Unreadable;
		} else if (VersionValue(match) <= AppVersion) {
			result.kind = Kind::Latest;
		} else {
			result.kind = Kind::Newer;
			result.note = text("note");
			result.url = text("resourceUrl");
		}
	});
	return result;
}

// An update is offered whether or not the user asked. The other outcomes show a prompt only for a
// manual check, though an unreadable version is logged either way.
void Control::Impl::parseVersion(const QByteArray &body, bool manual) {
	using Kind = VersionReply::Kind;
	const auto reply = ReadVersion(body);
	switch (reply.kind) {
	case Kind::None:
		if (manual) {
			ShowCheckFailed();
		}
		return;
	case Kind::NoRecord:
		if (manual) {
			ShowLatest(0);
		}
		return;
	case Kind::Unreadable:
		LOG(("Error version: %1.").arg(reply.version));
		if (manual) {
			ShowCheckFailed();
		}
		return;
	case Kind::Latest:
		if (manual) {
			ShowLatest(3);
		}
		return;
	case Kind::Newer:
		break;
	}
	if (const auto prompts = Workspace::Prompts::Current()) {
		prompts->offerUpdate(
			Ui::HostMainWindow(),
			reply.note,
			reply.url,
			reply.version);
	}
}

QString Control::Impl::CacheFolder() {
	return gWorkingDir + kCacheFolder;
}

// Folder and name are joined as they are, so any separator between them has to be part of the
// constants.
QString Control::Impl::CachePath() {
	return CacheFolder() + kCacheName;
}

// Returns the cached catalogue, or nothing if the file is missing, does not parse or fails
// UsableCatalogue. A caller can treat all three as having no cache.
std::optional<json11::Json> Control::Impl::ReadCache() {
	const auto path = CachePath();
	if (!QFile::exists(path)) {
		return std::nullopt;
	}
	auto text = Storage::Storage::Impl::readEncryptedFile(path);
	// An empty result from the encrypted reader leads to a second attempt that takes the file as
	// plain UTF-8, limited in size. If that is empty too, parsing fails and the cache is refused.
	if (text.isEmpty()) {
		text = QString::fromUtf8(base::ReadRegularFile(
			path,
			Storage::Storage::Impl::kMaxTemplateFileSize).bytes);
	}
	auto error = std::string();
	auto json = json11::Json::parse(text.toStdString(), error);
	if (!error.empty() || !UsableCatalogue(json)) {
		LOG(("Sticker Error: the sticker cache is not usable."));
		return std::nullopt;
	}
	return json;
}

// Handles a fetched catalogue. An empty or malformed reply leaves the cache file, the list and its
// subscribers untouched.
void Control::Impl::parseAllStickers(const QByteArray &body) {
	Data::DataUtil::parseJson(body, [&](const json11::Json &data) {
		// Only a catalogue with categories replaces the one we have.
		if (!data.is_array() || data.array_items().empty()) {
			return;
		}
		// The folder must exist before the cache is written; mkpath also creates missing parents
		// and accepts a folder that is already there.
		QDir().mkpath(CacheFolder());
		writeCache(data);
		parseJsonToSticker(data);
	});
}

void Control::Impl::writeCache(const json11::Json &array) const {
	using namespace Storage::details;
	// A new salt for each write, so the key is derived anew as well.
	const auto salt = GenerateSalt();
	const auto key = CreateLocalKey(QByteArray(kLocalPasscode), salt);
	auto file = FileWriteDescriptor(kCacheName, CacheFolder(), true);
	// The salt goes first and outside the encrypted block, because a reader needs it to derive the
	// key for what follows.
	file.writeData(salt);
	const auto text = QString::fromStdString(array.dump());
	// The size matches how QDataStream writes a QString: a 4-byte length, then 2 bytes per UTF-16
	// unit. A text of 10 units takes 24 bytes.
	auto data = EncryptedDescriptor(uint32(4 + text.size() * 2));
	data.stream << text;
	file.writeEncrypted(data, key);
}

// Keeps the raw catalogue and builds the category list from it. The raw copy is needed later,
// since getStickerTypeName searches it and not the list.
void Control::Impl::parseJsonToSticker(const json11::Json &array) {
	json = array;
	const auto text = [](const json11::Json &value) {
		return value.is_string()
			? QString::fromStdString(value.string_value())
			: QString();
	};
	auto list = StickerDataList();
	auto index = 0;
	for (const auto &element : array.array_items()) {
		auto category = std::make_shared<StickerData>();
		category->typeId = element["typeId"].is_number()
			? element["typeId"].int_value()
			: 0;
		category->typeIcon = text(element["typeIcon"]);
		category->typeName = text(element["typeName"]);
		// Sticker objects are built for the first category alone. Later categories get their
		// number, icon and name with an empty sticker list, so an empty list here does not mean
		// the server sent none.
		if (index++ == 0) {
			for (const auto &sticker
					: element["stickerOpenDTOList"].array_items()) {
				category->stickers.push_back(MakeSticker(sticker));
			}
		}
		list.push_back(std::move(category));
	}
	// The finished list replaces the old one in one step before the event, so a subscriber that
	// reads stickerDataList sees the new catalogue. The categories are shared pointers, so the
	// copy sent out refers to the same objects.
	stickerDataList = std::move(list);
	stickerDataChanges.fire_copy(stickerDataList);
}

// Missing or wrongly typed fields become 0 or an empty string, so an entry is not skipped. The two
// flags and the thickness of 1 are fixed here and not read from the object.
std::shared_ptr<Sticker> Control::Impl::MakeSticker(
		const json11::Json &object) {
	const auto text = [&](const char *key) {
		const auto &value = object[key];
		return value.is_string()
			? QString::fromStdString(value.string_value())
			: QString();
	};
	const auto &id = object["stickerId"];
	return std::make_shared<Sticker>(
		id.is_number() ? id.int_value() : 0,
		text("typeId"),
		text("stickerName"),
		text("imageUrl"),
		true,
		true,
		1);
}

Control::Control() : _impl(std::make_shared<Impl>()) {
	// The printer models are refreshed once a run, with the catalogue's
	// start; nothing here uses them. Without the application there is no
	// server address to ask.
	if (Global::hasApplication()) {
		Data::Manager::instance()->machineType().reqMachineTypeList(nullptr);
	}
}

// Built on the first call. Whether the application exists at that moment decides if the
// constructor sends its machine list request, as it runs once.
Control &Control::instance() {
	static auto result = Control();
	return result;
}

void Control::checkVersion(bool manual) {
	// The server's address comes from the application's settings: a main
	// widget built without one (a test of its own) asks nothing.
	if (!Global::hasApplication()) {
		return;
	}
	auto query = QMap<QString, QString>();
	query.insert("editor", "0");
	query.insert("languageType", QString::number(VersionLanguage()));
	query.insert("systemType", QString::number(kSystemType));
	const auto reply = _impl->get(Data::baseUrl() + "/version", query);
	if (!reply) {
		return;
	}
	// The reply is also the context object, so the connection ends with it.
	QObject::connect(reply, &QNetworkReply::finished, reply, [=] {
		// A network failure or a refused reply is told only to a user who
		// asked; the check at start stays quiet.
		const auto failed = (reply->error() != QNetworkReply::NoError);
		const auto body = failed ? QByteArray() : reply->readAll();
		// Deletion waits for the event loop, so the error text can still be read below.
		reply->deleteLater();
		// During shutdown the reply is dropped before any prompt could be opened.
		if (QCoreApplication::closingDown()) {
			return;
		} else if (failed) {
			LOG(("Update Error: the version check failed, %1."
				).arg(reply->errorString()));
			if (manual) {
				ShowCheckFailed();
			}
			return;
		}
		Impl::parseVersion(body, manual);
	});
}

void Control::checkIsNeedToUpdateStickers() {
	if (!Global::hasApplication()) {
		return;
	}
	Net::RestClient::get(
		Data::baseUrl() + "/sticker/check-update",
		false,
		{ { "Content-Type", "application/x-www-form-urlencoded" } },
		{},
		[=](QByteArray body) {
			Data::DataUtil::parseJson(body, [&](const json11::Json &data) {
				// Settings are checked here, not before the request, because the answer arrives
				// later and they may be gone by then.
				if (!data.is_string() || !Global::hasSettings()) {
					return;
				}
				auto &settings = Global::settings();
				// The stamp joins the server's text and the language number: "42" with language 1
				// gives "42_1", so a change in either one starts a fetch. Both values go into a
				// single arg call, so a percent sign followed by a digit in the server's text is
				// not taken as a place marker.
				const auto stamp = QString("%1_%2").arg(
					QString::fromStdString(data.string_value()),
					QString::number(CatalogueLanguage()));
				if (stamp == settings.stickerStamp.current()) {
					return;
				}
				// Stored when the fetch starts: a failed fetch is not
				// retried until the stamp or the language changes.
				getStickers();
				settings.stickerStamp = stamp;
				// Written to disk so that the next run compares against this stamp and does not
				// fetch the same catalogue again.
				if (Storage::hasInstance()) {
					Storage::instance().impl().writeSettings();
				}
			});
		},
		nullptr);
}

// Starts the fetch and returns at once. The loading flag goes up before the request and is lowered
// on each way out: no reply object, an error, or the finished handler.
void Control::getStickers() {
	_impl->loading = true;
	auto query = QMap<QString, QString>();
	query.insert("languageType", QString::number(CatalogueLanguage()));
	const auto reply = Global::hasApplication()
		? _impl->get(Data::baseUrl() + "/sticker/index", query)
		: nullptr;
	if (!reply) {
		_impl->loading = false;
		return;
	}
	// The handlers hold their own shared pointer, so the state they write to lives at least as
	// long as the connection.
	const auto impl = _impl;
	QObject::connect(reply, &QNetworkReply::errorOccurred, reply, [=] {
		impl->loading = false;
	});
	QObject::connect(reply, &QNetworkReply::finished, reply, [=] {
		const auto failed = (reply->error() != QNetworkReply::NoError);
		const auto body = failed ? QByteArray() : reply->readAll();
		reply->deleteLater();
		if (!failed && !QCoreApplication::closingDown()) {
			// Subscribers to stickerDataChanges run inside this call, while loading is still true
			// and ready still has its earlier value.
			impl->parseAllStickers(body);
		}
		// Taken from the list and not from this reply's success: after a failed refresh, a
		// catalogue loaded earlier still counts as ready.
		impl->ready = !impl->stickerDataList.empty();
		impl->loading = false;
	});
}

// Finds the category name for a sticker by walking the raw catalogue, because the parsed list
// holds stickers for its first category only. The first match wins. Before any catalogue is parsed
// the array is empty, and the result is an empty string, the same as for an unknown id.
QString Control::getStickerTypeName(int stickerId) const {
	for (const auto &category : _impl->json.array_items()) {
		for (const auto &sticker
				: category["stickerOpenDTOList"].array_items()) {
			const auto &id = sticker["stickerId"];
			if (id.is_number() && id.int_value() == stickerId) {
				const auto &name = category["typeName"];
				return name.is_string()
					? QString::fromStdString(name.string_value())
					: QString();
			}
		}
	}
	return QString();
}

} // namespace RightBar::Sticker
