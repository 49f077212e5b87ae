#include "Data/data_login.h"

#include "Data/data_endpoints.h"
#include "Data/data_manager.h"
#include "Data/data_util.h"
#include "Database/dao.h"
#include "Database/database.h"
#include "Database/global.h"
#include "Database/sql_layer.h"
#include "Net/rest_client.h"
#include "base/json.h"
#include "base/has_weak_ptr.h"

#include <optional>

namespace Data {
namespace {

constexpr auto kDefaultResultKind = 10;
constexpr auto kQuotaFull = 41116;
constexpr auto kFailed = 1;
constexpr auto kSaveEnded = 9999;

[[nodiscard]] Net::Headers JsonHeaders(const QString &token) {
	return {
		{ "Content-Type", "application/json" },
		{ "Authorization", token },
	};
}

} // namespace

void Login::initLocalTemplates(const QString &/*filter*/) {
}

void Login::savedPrintRecord(const QString &json) {
	const auto token = this->token();
	if (token.isEmpty()) {
		return;
	}
	Net::RestClient::post(
		DataUtil::url(Endpoints::kSavePrintHistory),
		json.toUtf8(),
		true,
		JsonHeaders(token),
		[](QByteArray body) { (void)parse(body); },
		nullptr);
}

void Login::savedTemplate(
		bool add,
		int recentId,
		const QString &body,
		bool /*report*/,
		bool /*saveAsNew*/,
		bool wait,
		int resultKind,
		bool /*showLoading*/,
		QWidget */*parent*/) {
	const auto token = this->token();
	if (token.isEmpty()) {
		return;
	}
	const auto kind = resultKind ? resultKind : kDefaultResultKind;
	const auto weak = base::make_weak(this);
	const auto userId = userInfo().userId;
	const auto dropPlaceholder = [=] {
		if (add && recentId > 0) {
			using Database::Sql::Col;
			Database::Database::instance().handle().deleteObjects(
				"recentlyUsed",
				(Col("id") == int64(recentId)) && (Col("isCloud") == int64(1)));
		}
	};
	const auto fire = [=](int status, int id) {
		if (weak) {
			_saveEvents.fire({ kind, status, recentId, id });
		}
	};
	const auto ended = [=] {
		if (wait) {
			Global::notifySaveTemplateDialogClosed(kSaveEnded);
		}
	};
	Net::RestClient::post(
		Manager::instance()->savedTemplateUrl(add),
		body.toUtf8(),
		wait,
		JsonHeaders(token),
		[=](QByteArray reply) {
			auto id = std::optional<int>();
			const auto code = parse(reply, [&](const json11::Json &data) {
				if (data.is_object() && data["templateId"].is_number()) {
					id = data["templateId"].int_value();
				}
			});
			if (code == KC.success && id && *id > 0) {
				if (recentId > 0) {
					using Database::Sql::Col;
					Database::Database::instance().handle().updateRows(
						"recentlyUsed",
						{
							{ "templateId", int64(*id) },
							{ "userId", int64(userId) },
						},
						Col("id") == int64(recentId));
				}
				fire(0, *id);
			} else {
				dropPlaceholder();
				fire((code == kQuotaFull) ? kQuotaFull : kFailed, 0);
			}
			ended();
		},
		[=](QNetworkReply::NetworkError) {
			fire(kFailed, 0);
			ended();
		});
}

} // namespace Data
