#include "Data/data_login.h"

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

bool parse(const QByteArray &body, DataCallback onData) {
	return DataUtil::parseJson(body, std::move(onData));
}

} // namespace Data
