#include "RightBar/sticker_control.h"

#include "Data/data_base_url.h"
#include "Data/data_util.h"
#include "Database/global.h"
#include "Dialog/tip_box.h"
#include "Dialog/update_dialog.h"
#include "Net/rest_client.h"
#include "RightBar/sticker.h"
#include "base/basic_types.h"
#include "base/debug_log.h"
#include "base/json.h"
#include "core/core_settings.h"
#include "core/version.h"
#include "crl/crl_wait.h"
#include "lang/lang_keys.h"
#include "ui/widgets/popup_host.h"

#include <QtCore/QCoreApplication>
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
	return (language >= 1 && language <= 7)
		? language
		: int(Language::English);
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

void ShowLatest(int kind) {
	const auto parent = Ui::HostMainWindow();
	if (!parent) {
		return;
	}
	auto option = Dialog::TipBox::Option();
	option.kind = kind;
	option.title = tr::lng_soft_update_title(tr::now);
	option.text = tr::lng_update_latest_version(
		tr::now,
		lt_newVersion,
		QString(AppVersionStr));
	option.okText = tr::lng_sure(tr::now);
	Dialog::showTipBox(
		std::make_unique<Dialog::TipBox>(
			option,
			parent,
			nullptr,
			nullptr,
			nullptr),
		Dialog::LayerOption::Push);
}

} // namespace

class Control::Impl final {
public:
	// A plain GET with the query items in key order; the caller deletes
	// the reply. Null when the network layer made none.
	[[nodiscard]] QNetworkReply *get(
		const QString &url,
		const QMap<QString, QString> &query) const;

	// Handles the version reply: the up-to-date message for a manual
	// check, the update dialog for a newer version.
	static void parseVersion(const QByteArray &body, bool manual);

};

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

void Control::Impl::parseVersion(const QByteArray &body, bool manual) {
	Data::DataUtil::parseJson(body, [=](const json11::Json &data) {
		if (!data.is_object()) {
			if (manual) {
				ShowLatest(0);
			}
			return;
		}
		const auto text = [&](const char *key) {
			const auto &value = data[key];
			return value.is_string()
				? QString::fromStdString(value.string_value())
				: QString();
		};
		const auto version = text("versionNum");
		const auto note = text("note");
		const auto url = text("resourceUrl");
		static const auto expression = QRegularExpression(
			"(\\d+)\\.(\\d+)\\.(\\d+)");
		const auto match = expression.match(version);
		if (!match.hasMatch()) {
			LOG(("Error version: %1.").arg(version));
			return;
		}
		if (VersionValue(match) <= AppVersion) {
			if (manual) {
				ShowLatest(3);
			}
			return;
		}
		Dialog::show(
			object_ptr<Dialog::Update>(
				Ui::HostMainWindow(),
				note,
				url,
				version),
			Dialog::LayerOption::Push);
	});
}

Control::Control() : _impl(std::make_shared<Impl>()) {
}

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
	QObject::connect(reply, &QNetworkReply::finished, reply, [=] {
		// A network failure or a refused reply shows nothing.
		const auto failed = (reply->error() != QNetworkReply::NoError);
		const auto body = failed ? QByteArray() : reply->readAll();
		reply->deleteLater();
		if (failed || QCoreApplication::closingDown()) {
			return;
		}
		Impl::parseVersion(body, manual);
	});
}

rpl::producer<Catalogue> Control::catalogueChanges() const {
	return _catalogueChanges.events();
}

void Control::setCatalogue(Catalogue catalogue) {
	_catalogue = std::move(catalogue);
	_catalogueChanges.fire_copy(_catalogue);
}

QString Control::getStickerTypeName(int stickerId) const {
	for (const auto &category : _catalogue) {
		if (!category) {
			continue;
		}
		for (const auto &sticker : category->stickers) {
			if (sticker && sticker->id == stickerId) {
				return category->name;
			}
		}
	}
	return QString();
}

void Control::checkIsNeedToUpdateStickers() {
	++_updateChecks;
}

void Control::loadCatalogue() {
	++_catalogueLoads;
	LOG(("Editor Info: no sticker catalogue to fetch yet."));
}

} // namespace RightBar::Sticker
