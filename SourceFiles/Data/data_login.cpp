#include "Data/data_login.h"

#include "Database/dao.h"
#include "Database/database.h"
#include "Database/sql_layer.h"
#include "Storage/storage.h"
#include "core/application.h"
#include "core/core_settings.h"

namespace Data {

std::shared_ptr<Login> login;
std::once_flag dataLoginFlag;

std::shared_ptr<Login> Login::getInstance() {
	std::call_once(dataLoginFlag, [] {
		login = std::make_shared<Login>();
	});
	return login;
}

QString Login::token() const {
	return Core::Application::Instance
		? Core::App().settings().token.current()
		: QString();
}

void Login::setToken(const QString &token) {
	if (Core::Application::Instance) {
		Core::App().settings().token = token;
	}
}

Login::UserInfo Login::userInfo() const {
	return _userInfo;
}

void Login::setUserInfo(const UserInfo &info) {
	_userInfo = info;
}

rpl::producer<int> Login::loginEvents() const {
	return _loginEvents.events();
}

void Login::fireLoginEvent(int event) {
	_loginEvents.fire_copy(event);
}

void Login::endSession() {
	_userInfo = UserInfo();
	_userInfo.userId = -1;
	if (Core::Application::Instance) {
		setToken(QString());
		Storage::instance().impl().writeSettings();
	}
	fireLoginEvent(kSessionEnded);
}

void Login::userLogout() {
	_userInfo = UserInfo();
	setToken(QString());
	fireLoginEvent(kLoggedOut);
}

void Login::initRecentlyUsed(const QString &filter) {
	constexpr auto kLimit = 50;
	using Database::Sql::FromUtf8;
	const auto rows = Database::Database::instance().handle(
	).getAllObjects<Database::Dao::RecentlyUsed>(
		"recentlyUsed",
		Database::Sql::Expr(),
		{ { "udt", Database::Sql::Order::Descending } });
	_recentlyUsed.clear();
	for (const auto &row : rows) {
		if (int(_recentlyUsed.size()) == kLimit) {
			break;
		}
		auto entry = RecentlyUsed();
		entry.templateId = int(row.templateId);
		entry.templateName = FromUtf8(row.templateName);
		entry.labelName = FromUtf8(row.labelName);
		entry.labelSize = FromUtf8(row.labelSize);
		entry.isCloud = row.isCloud;
		// Matched here, never in the statement: the filter is user text.
		if (!filter.isEmpty() && !entry.templateName.contains(filter)) {
			continue;
		}
		_recentlyUsed.push_back(std::move(entry));
	}
	_recentlyUsedChanges.fire({});
}

rpl::producer<> Login::recentlyUsedChanges() const {
	return _recentlyUsedChanges.events();
}

int parse(const QByteArray &body, DataCallback onData) {
	DataUtil::parseJson(body, std::move(onData));
	auto error = std::string();
	const auto reply = json11::Json::parse(body.toStdString(), error);
	const auto &code = reply[KC.code];
	return (error.empty() && reply.is_object() && code.is_number())
		? code.int_value()
		: -1;
}

} // namespace Data
