#include "Data/data_login.h"

#include "Data/data_endpoints.h"
#include "Database/global.h"
#include "Storage/storage.h"
#include "base/debug_log.h"
#include "core/core_settings.h"
#include "crl/crl_guards.h"
#include "crl/crl_on_main.h"
#include "crl/crl_wait.h"
#include "rpl/filter.h"
#include "rpl/with_next.h"
#include "server_settings.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>

#include <atomic>
#include <memory>

namespace Data {
namespace {

constexpr auto kManagerAccountsVariable = "TAVRIO_MANAGER_ACCOUNTS";
constexpr auto kSessionEndDelay = crl::time(100);
constexpr auto kJsonLabel = "application/json";

// The login request's body keys; the code requests' keys.
constexpr auto kUsername = "username";
constexpr auto kCredentials = "credentials";
constexpr auto kPhoneNumber = "phoneNumber";
constexpr auto kCaptchaCode = "captchaCode";
constexpr auto kUuid = "uuid";
constexpr auto kEmailAddress = "emailAddress";

Fn<std::shared_ptr<Login::ListTask>()> ListTaskProvider;
// Set while the program starts (a constant-initialized pointer, so the
// registration works from any file's start-up).
Login::ListTaskSource ProcessListTaskSource = nullptr;

// Qt is not closing down, no quit has begun and the application exists.
[[nodiscard]] bool ApplicationRuns() {
	return !QCoreApplication::closingDown()
		&& !Global::quitStarted()
		&& Global::hasApplication();
}

[[nodiscard]] std::shared_ptr<Login::ListTask> InstalledListTask() {
	return ListTaskProvider ? ListTaskProvider() : nullptr;
}

[[nodiscard]] QString SavedToken() {
	return Global::hasSettings()
		? Global::settings().token.current()
		: QString();
}

void WriteSettings() {
	if (Storage::hasInstance()) {
		Storage::instance().impl().writeSettings();
	}
}

void ClearSavedToken() {
	if (Global::hasSettings()) {
		Global::settings().token = QString();
		WriteSettings();
	}
}

// The token goes into a request header as it is: visible ASCII only.
[[nodiscard]] bool IsTokenText(const QString &token) {
	if (token.isEmpty()) {
		return false;
	}
	for (const auto ch : token) {
		if (ch.unicode() < 0x21 || ch.unicode() > 0x7E) {
			return false;
		}
	}
	return true;
}

[[nodiscard]] QString Text(const json11::Json &value) {
	return QString::fromStdString(value.string_value());
}

[[nodiscard]] QByteArray Body(const json11::Json::object &members) {
	return QByteArray::fromStdString(json11::Json(members).dump());
}

[[nodiscard]] Net::Headers PlainHeaders() {
	return { { "Content-Type", kJsonLabel } };
}

[[nodiscard]] Net::Headers TokenHeaders(const QString &token) {
	return {
		{ "Content-Type", kJsonLabel },
		{ "Authorization", token },
	};
}

// Set while an end waits for its timer: replies that cross (a login and
// the session check) end the session once, not once each.
std::atomic<bool> SessionEndPending = false;

// Lets the next end be scheduled once the waiting one has run or was
// dropped with the application object.
struct SessionEndSlot {
	~SessionEndSlot() {
		SessionEndPending = false;
	}
};

// A worker thread's timer would wait for an event loop that may never run
// again, so the end always runs from the main thread.
void ScheduleSessionEnd() {
	if (SessionEndPending.exchange(true)) {
		return;
	}
	const auto slot = std::make_shared<SessionEndSlot>();
	crl::post_main([slot] {
		const auto app = QCoreApplication::instance();
		if (!app) {
			return;
		}
		QTimer::singleShot(crl::wait(kSessionEndDelay), app, [slot] {
			Login::getInstance()->endSession();
		});
	});
}

} // namespace

std::shared_ptr<Login> login;
std::once_flag dataLoginFlag;

std::shared_ptr<Login::ListTask> Login::installedListTask() {
	return InstalledListTask();
}

void Login::OnPreviewDownloaded(
		ListTask &task,
		QObject *guard,
		int kind,
		Fn<void(int id)> done,
		rpl::lifetime &lifetime) {
	task.previewDownloads(
	) | rpl::filter([=](const std::tuple<int, int, int, QString> &notice) {
		return (std::get<0>(notice) == kind) && (std::get<2>(notice) == 0);
	}) | rpl::with_next([=](
			const std::tuple<int, int, int, QString> &notice) {
		crl::post_main(guard, [=, id = std::get<1>(notice)] {
			done(id);
		});
	}, lifetime);
}

void Login::SetListTask(Fn<std::shared_ptr<ListTask>()> provider) {
	ListTaskProvider = std::move(provider);
}

void Login::RegisterProcessListTask(ListTaskSource source) {
	ProcessListTaskSource = source;
}

std::shared_ptr<Login::ListTask> Login::processListTask() {
	return ProcessListTaskSource ? ProcessListTaskSource() : nullptr;
}

Login::Login() {
	_loginCheckTimer.setSingleShot(true);
	QObject::connect(&_loginCheckTimer, &QTimer::timeout, [=] {
		loginCheckTask();
	});
	if (!ApplicationRuns()) {
		return;
	}
	const auto app = QCoreApplication::instance();
	if (QThread::currentThread() == app->thread()) {
		restartCheck(kFirstCheckMs);
	} else {
		// The timer belongs to the main thread whichever thread asked.
		_loginCheckTimer.moveToThread(app->thread());
		QMetaObject::invokeMethod(&_loginCheckTimer, [=] {
			restartCheck(kFirstCheckMs);
		}, Qt::QueuedConnection);
	}
}

Login::~Login() {
	_loginEvents.fire_done();
	_codeEvents.fire_done();
	_saveEvents.fire_done();
	_recentEmptyChanged.fire_done();
	_cloudCountChanged.fire_done();
}

std::shared_ptr<Login> Login::getInstance() {
	std::call_once(dataLoginFlag, [] {
		std::atomic_store(&login, std::make_shared<Login>());
	});
	// Request threads take the session while a test may replace it.
	return std::atomic_load(&login);
}

void Login::SetInstanceForTests(std::shared_ptr<Login> session) {
	std::call_once(dataLoginFlag, [] {});
	std::atomic_store(
		&login,
		session ? std::move(session) : std::make_shared<Login>());
}

QString Login::token() const {
	const auto lock = std::lock_guard(_mutex);
	return _token;
}

void Login::setToken(const QString &token) {
	const auto lock = std::lock_guard(_mutex);
	_token = token;
}

Login::UserInfo Login::userInfo() const {
	const auto lock = std::lock_guard(_mutex);
	return _userInfo;
}

void Login::setUserInfo(const UserInfo &info) {
	const auto lock = std::lock_guard(_mutex);
	_userInfo = info;
}

bool Login::restoreSavedAccount() {
	if (!Global::hasSettings()) {
		return false;
	}
	const auto &settings = Global::settings();
	const auto token = settings.token.current();
	if (token.isEmpty()) {
		return false;
	}
	auto info = userInfo();
	info.userId = settings.userId.current();
	info.nickname = settings.nickname.current();
	info.avatar = settings.avatar.current();
	info.avatarPath = settings.extraUserText.current();
	info.phone = settings.phone.current();
	info.email = settings.email.current();
	setToken(token);
	setUserInfo(info);
	return true;
}

void Login::resetUserInfo() {
	auto info = UserInfo();
	info.userId = -1;
	setUserInfo(info);
}

rpl::producer<int> Login::codeEvents() const {
	return _codeEvents.events();
}

rpl::producer<int> Login::loginEvents() const {
	return _loginEvents.events();
}

auto Login::saveEvents() const
-> rpl::producer<std::tuple<int, int, int, int>> {
	return _saveEvents.events();
}

void Login::fireLoginEvent(int event) {
	_loginEvents.fire_copy(event);
}

void Login::restartCheck(int ms) {
	_loginCheckTimer.start(int(crl::wait(ms)));
}

void Login::loginCheckTask() {
	auto retry = false;
	const auto runs = ApplicationRuns();
	if (!_isLogin && !_userInfoPending && runs && !SavedToken().isEmpty()) {
		_userInfoPending = true;
		getUserInfo(false, QString());
		retry = true;
	}
	const auto task = runs ? InstalledListTask() : nullptr;
	if (task) {
		if (!task->sceneTypesLoaded()) {
			task->reqSceneTemplatType();
			retry = true;
		}
		if (!task->sceneSizesLoaded()) {
			task->reqSceneTemplatSize();
			retry = true;
		}
		if (!task->labelTypesLoaded()) {
			task->getLabelTypeList(0, 0, 0);
			restartCheck(kCheckPeriodMs);
		} else if (retry) {
			restartCheck(kCheckPeriodMs);
		}
	} else if (retry) {
		restartCheck(kCheckPeriodMs);
	}
	DEBUG_LOG(("Login::loginCheckTask:  waiting 5s......"));
}

void Login::getUserInfo(bool login, const QString &token) {
	if (!ApplicationRuns()) {
		_userInfoPending = false;
		return;
	}
	const auto used = token.isEmpty() ? SavedToken() : token;
	if (used.isEmpty()) {
		_userInfoPending = false;
		return;
	}
	// The check asks for no second record while this one is on its way.
	_userInfoPending = true;
	Net::RestClient::postInBackground(
		DataUtil::url(Endpoints::kUserInfo),
		QByteArray(),
		TokenHeaders(used),
		crl::guard(this, [=](QByteArray body) {
			// A check from the saved token whose token has gone since
			// (an account deletion) must not sign the session back in.
			if (token.isEmpty() && SavedToken() != used) {
				_userInfoPending = false;
				LOG(("Login Info: a user record of an ended session "
					"dropped."));
				return;
			}
			userInfoArrived(login, token, body);
		}),
		crl::guard(this, [=](QNetworkReply::NetworkError) {
			_isLogin = false;
			_userInfoPending = false;
			LOG(("Login Error: the user record request failed."));
		}));
}

void Login::userInfoArrived(
		bool login,
		const QString &token,
		const QByteArray &body) {
	_userInfoPending = false;
	if (!ApplicationRuns()) {
		return;
	}
	auto good = false;
	const auto code = parse(body, [&](const json11::Json &data) {
		if (!data.is_object()) {
			LOG(("Login Error: the user record reply holds no record; "
				"the saved token is dropped."));
			ClearSavedToken();
			return;
		} else if (!data[KC.userId].is_number()) {
			LOG(("Login Error: the user record has no numeric user id."));
			return;
		}
		auto info = userInfo();
		info.userId = data[KC.userId].int_value();
		info.nickname = Text(data[KC.nickname]);
		info.avatar = Text(data[KC.avatar]);
		info.phone = Text(data[KC.phone]);
		info.email = Text(data[KC.email]);
		if (IsManagerAccount(info.phone, info.email)) {
			info.isManager = true;
		}
		auto &settings = Global::settings();
		settings.email = info.email;
		settings.phone = info.phone;
		settings.nickname = info.nickname;
		settings.userId = info.userId;
		settings.avatar = info.avatar;
		{
			const auto lock = std::lock_guard(_mutex);
			_userInfo = info;
			_token = token.isEmpty() ? settings.token.current() : token;
		}
		good = true;
	});
	if (!good || code != KC.success) {
		if (code != KC.success) {
			LOG(("Login Error: the user record was refused, code %1."
				).arg(code));
		}
		_isLogin = false;
		return;
	}
	_isLogin = true;
	if (!token.isEmpty()) {
		Global::settings().token = token;
		WriteSettings();
	}
	if (login) {
		fireLoginEvent(kLoginAccepted);
		if (const auto task = InstalledListTask()) {
			task->getCloudTemplate(0, QString(), false);
		}
	} else {
		fireLoginEvent(kRecordRefreshed);
	}
	fireLoginEvent(kRecordUpdated);
}

void Login::userLogout() {
	setToken(QString());
	resetUserInfo();
	fireLoginEvent(kLoggedOut);
	if (const auto task = InstalledListTask()) {
		task->clearCacheData();
	}
}

void Login::userLogoff() {
	const auto used = token();
	if (used.isEmpty()) {
		fireLoginEvent(kLogoffFailed);
		return;
	}
	const auto endLocally = [=] {
		setToken(QString());
		resetUserInfo();
	};
	const auto sent = Net::RestClient::post(
		DataUtil::url(Endpoints::kLogoff),
		QByteArray(),
		false,
		TokenHeaders(used),
		crl::guard(this, [=](QByteArray body) {
			auto deleted = false;
			const auto code = parse(body, [&](const json11::Json &) {
				deleted = true;
			});
			endLocally();
			ClearSavedToken();
			if (!deleted || code != KC.success) {
				LOG(("Login Error: the account deletion was refused, "
					"code %1.").arg(code));
			}
			fireLoginEvent((deleted && code == KC.success)
				? kSessionEnded
				: kLogoffFailed);
		}),
		crl::guard(this, [=](QNetworkReply::NetworkError) {
			LOG(("Login Error: the account deletion request failed."));
			_isLogin = false;
			endLocally();
			fireLoginEvent(kLogoffFailed);
		}));
	if (!sent) {
		_isLogin = false;
		endLocally();
		fireLoginEvent(kLogoffFailed);
	}
}

int Login::userLogin(
		LoginType type,
		const QString &account,
		const QString &code) {
	const auto path = (type == LoginType::Phone)
		? Endpoints::kLoginPhone
		: Endpoints::kLoginEmail;
	const auto body = Body({
		{ kUsername, account.toStdString() },
		{ kCredentials, code.toStdString() },
	});
	auto result = -1;
	auto replied = false;
	auto good = false;
	const auto sent = Net::RestClient::post(
		DataUtil::url(path),
		body,
		true,
		PlainHeaders(),
		[&](QByteArray reply) {
			replied = true;
			result = parse(reply, [&](const json11::Json &data) {
				if (!data.is_string()) {
					LOG(("Login Error: the login reply holds no "
						"enciphered record."));
					return;
				}
				const auto parsed = DataUtil::decryptData(data);
				if (parsed) {
					DEBUG_LOG(("Login Respone: "));
				}
				const auto &items = parsed
					? parsed->object_items()
					: json11::Json::object();
				const auto user = items.find(KC.userInfo);
				if (user == end(items) || !user->second.is_object()) {
					LOG(("Login Error: the login reply could not be read."));
					setToken(QString());
					resetUserInfo();
					ClearSavedToken();
					return;
				}
				auto info = UserInfo();
				info.userId = user->second[KC.userId].int_value();
				info.nickname = Text(user->second[KC.nickname]);
				info.avatar = Text(user->second[KC.avatar]);
				auto token = Text((*parsed)[KC.token]);
				if (!IsTokenText(token)) {
					LOG(("Login Error: the login reply holds no usable "
						"token."));
					token = QString();
				}
				setToken(token);
				setUserInfo(info);
				if (Global::hasSettings()) {
					Global::settings().token = token;
					WriteSettings();
				}
				good = true;
			});
		},
		[&](QNetworkReply::NetworkError) {
			LOG(("Login Error: the login request failed."));
		});
	if (!sent || !replied) {
		fireLoginEvent(kLoginNetworkFailed);
		return result;
	}
	if (result == KC.success) {
		if (good && !token().isEmpty()) {
			fireLoginEvent(kLoginAccepted);
			getUserInfo(true, QString());
		} else {
			fireLoginEvent(kLoginReplyUnusable);
		}
	} else {
		LOG(("Login Info: the login was refused, code %1.").arg(result));
		fireLoginEvent(result);
	}
	return result;
}

void Login::getVerificationCode(
		LoginType type,
		const QString &account,
		const QString &captchaId,
		const QString &captchaText) {
	const auto phone = (type == LoginType::Phone);
	const auto body = phone
		? Body({
			{ kPhoneNumber, account.toStdString() },
			{ kCaptchaCode, captchaText.toStdString() },
			{ kUuid, captchaId.toStdString() },
		})
		: Body({ { kEmailAddress, account.toStdString() } });
	const auto sent = Net::RestClient::post(
		DataUtil::url(phone
			? Endpoints::kSendCodePhone
			: Endpoints::kSendCodeEmail),
		body,
		false,
		PlainHeaders(),
		crl::guard(this, [=](QByteArray reply) {
			const auto code = parse(reply);
			if (code != KC.success) {
				LOG(("Login Info: no verification code was sent, code %1."
					).arg(code));
			}
			_codeEvents.fire((code == KC.success)
				? kCodeSent
				: kCodeRefused);
		}),
		crl::guard(this, [=](QNetworkReply::NetworkError) {
			LOG(("Login Error: the verification code request failed."));
			_codeEvents.fire_copy(kCodeNetworkFailed);
		}));
	if (!sent) {
		_codeEvents.fire_copy(kCodeNetworkFailed);
	}
}

void Login::endSession() {
	setToken(QString());
	resetUserInfo();
	ClearSavedToken();
	fireLoginEvent(kSessionEnded);
}

QStringList Login::ManagerAccounts() {
	const auto overridden = qEnvironmentVariable(kManagerAccountsVariable);
	const auto text = overridden.isEmpty()
		? QString::fromUtf8(TAVRIO_MANAGER_ACCOUNTS)
		: overridden;
	auto result = QStringList();
	for (const auto &entry : text.split(',')) {
		const auto trimmed = entry.trimmed();
		if (!trimmed.isEmpty()) {
			result.push_back(trimmed);
		}
	}
	return result;
}

bool Login::IsManagerAccount(const QString &phone, const QString &email) {
	const auto accounts = ManagerAccounts();
	return (!phone.isEmpty() && accounts.contains(phone))
		|| (!email.isEmpty() && accounts.contains(email));
}

int parse(const QByteArray &body, DataCallback onData) {
	if (body.isEmpty()) {
		return -1;
	}
	auto error = std::string();
	const auto reply = json11::Json::parse(body.toStdString(), error);
	if (!error.empty() || !reply.is_object()) {
		return -1;
	}
	const auto &code = reply[KC.code];
	if (!code.is_number()) {
		return -1;
	}
	const auto result = code.int_value();
	if (result == kSessionExpiredCode) {
		ScheduleSessionEnd();
		return result;
	}
	const auto &members = reply.object_items();
	const auto data = members.find(KC.data);
	if (result == KC.success && data != end(members) && onData) {
		onData(data->second);
	}
	return result;
}

} // namespace Data
