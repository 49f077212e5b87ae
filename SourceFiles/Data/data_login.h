#pragma once

#include "Data/data_util.h"
#include "base/has_weak_ptr.h"
#include "rpl/event_stream.h"
#include "rpl/lifetime.h"
#include "rpl/producer.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTimer>

#include <atomic>
#include <memory>
#include <mutex>
#include <tuple>
#include <vector>

class QWidget;

namespace Data {

// The process-wide account session: the session token, the signed-in
// user's record, the session's event streams, the login check and the
// account requests. Its operations and streams belong to the main thread;
// token() and userInfo() may be read from any thread.
class Login final : public base::has_weak_ptr {
public:
	// loginEvents values the session fires itself.
	static constexpr auto kLoginNetworkFailed = -3;
	static constexpr auto kLoginReplyUnusable = -2;
	static constexpr auto kLoginAccepted = 0;
	static constexpr auto kRecordRefreshed = 1;
	static constexpr auto kLogoffFailed = 6;
	// The server declared the session invalid, or the account is gone.
	static constexpr auto kSessionEnded = 7;
	static constexpr auto kLoggedOut = 8;
	static constexpr auto kRecordUpdated = 101;

	// codeEvents values.
	static constexpr auto kCodeSent = 1;
	static constexpr auto kCodeRefused = 2;
	static constexpr auto kCodeNetworkFailed = 3;

	// The check runs this long after the session is made, and again after
	// this long while something is missing.
	static constexpr auto kFirstCheckMs = 500;
	static constexpr auto kCheckPeriodMs = 5000;

	// The signed-in user's record; readers take a copy.
	struct UserInfo {
		// 0 before any record, -1 after the session ended.
		int userId = 0;
		QString nickname;
		QString avatar;
		QString avatarPath;
		QString phone;
		QString email;
		bool isManager = false;
	};

	enum class LoginType {
		Email = 1,
		Phone = 2,
	};

	// What the session asks of the label-stock task, which lives with the
	// dialogs above this floor: the catalogues the home page needs and
	// the task's cached template lists. Main thread.
	class ListTask {
	public:
		virtual ~ListTask() = default;

		[[nodiscard]] virtual bool sceneTypesLoaded() const = 0;
		[[nodiscard]] virtual bool sceneSizesLoaded() const = 0;
		// The label types of every machine type.
		[[nodiscard]] virtual bool labelTypesLoaded() = 0;
		virtual void reqSceneTemplatType() = 0;
		virtual void reqSceneTemplatSize() = 0;
		virtual void getLabelTypeList(int, int, int) = 0;
		virtual QString getCloudTemplate(int kind, QString text, bool) = 0;
		virtual void clearCacheData() = 0;
	};

	// The application installs the task for its lifetime; nullptr leaves
	// the session without one.
	static void SetListTask(Fn<std::shared_ptr<ListTask>()> provider);

	// Made on the main thread or moved there; the login check starts when
	// the application runs.
	Login();
	Login(const Login &other) = delete;
	Login &operator=(const Login &other) = delete;
	~Login();

	[[nodiscard]] static std::shared_ptr<Login> getInstance();

	// Tests put a fresh session in place of the process's one; nullptr
	// makes a new one.
	static void SetInstanceForTests(std::shared_ptr<Login> session);

	// Empty while nobody is signed in; sent as it is in "Authorization".
	// The saved token of the settings is a separate value.
	[[nodiscard]] QString token() const;
	void setToken(const QString &token);

	[[nodiscard]] UserInfo userInfo() const;
	void setUserInfo(const UserInfo &info);

	[[nodiscard]] bool isLogin() const {
		return _isLogin;
	}
	[[nodiscard]] bool userInfoPending() const {
		return _userInfoPending;
	}

	// The number of cloud templates the last cloud list reported; any
	// thread.
	[[nodiscard]] int cloudTemplateTotal() const {
		return _cloudTemplateTotal.load();
	}
	void setCloudTemplateTotal(int total) {
		_cloudTemplateTotal = total;
	}

	[[nodiscard]] rpl::producer<int> codeEvents() const;
	[[nodiscard]] rpl::producer<int> loginEvents() const;
	// (kind, status, row, templateId) of the cloud saves.
	[[nodiscard]] rpl::producer<std::tuple<int, int, int, int>> saveEvents() const;
	void fireLoginEvent(int event);

	// Asks the server for the user record with `token`, or with the saved
	// token when it is empty; `login` tells that the request belongs to a
	// login that just brought that token.
	void getUserInfo(bool login, const QString &token);

	// Ends the session locally; the saved token stays.
	void userLogout();
	// Deletes the account on the server and ends the session.
	void userLogoff();

	// Signs in with a verification code, waiting for the reply in a
	// nested event loop; the reply's code, -1 when it was unreadable or
	// the request failed.
	int userLogin(LoginType type, const QString &account, const QString &code);
	// Asks the server to send a verification code; the outcome arrives on
	// codeEvents.
	void getVerificationCode(
		LoginType type,
		const QString &account,
		const QString &captchaId,
		const QString &captchaText);

	// Clears both tokens and the user record, writes the settings and
	// fires kSessionEnded.
	void endSession();

	// Whether the phone or the e-mail is one of the manager accounts (the
	// setting TAVRIO_MANAGER_ACCOUNTS, comma-separated); empty values
	// never match.
	[[nodiscard]] static bool IsManagerAccount(
		const QString &phone,
		const QString &email);
	[[nodiscard]] static QStringList ManagerAccounts();

	// One row of the recently used templates.
	struct RecentlyUsed {
		int templateId = 0;
		QString templateName;
		QString labelName;
		QString labelSize;
		bool isCloud = false;
	};
	// Reloads the recently used templates from the local table, newest
	// first, at most 50; an empty filter takes every row, another the
	// rows whose template name contains it. Then fires the list event.
	void initRecentlyUsed(const QString &filter);
	[[nodiscard]] const std::vector<RecentlyUsed> &recentlyUsed() const {
		return _recentlyUsed;
	}
	[[nodiscard]] rpl::producer<> recentlyUsedChanges() const;

	// Reloads the local template list; the list is not built yet, so
	// this does nothing but keep its callers' place.
	void initLocalTemplates(const QString &filter);

	// Posts a print-history entry (JSON text) with the token, waiting for
	// the reply, which only the reply check reads; nothing without a
	// token. Any thread.
	void savedPrintRecord(const QString &json);

	// Posts a cloud template (JSON text) to "/savedTemplate/add" or
	// "/savedTemplate/update" with the token; nothing without one. Waits
	// for the reply when `wait`, and then fires the save-ended stream
	// with 9999. A reply with code 200 and a "templateId" in "data" gives
	// the recently used row `recentId` that id and the user; any other
	// outcome deletes the row when `add`. Fires saveEvents (kind, status,
	// recentId, id), status 0, 41116 or 1; `resultKind` 0 counts as 10.
	// The loading layer, the saving view and the cloud list reload are
	// not handled here yet.
	void savedTemplate(
		bool add,
		int recentId,
		const QString &body,
		bool report,
		bool saveAsNew,
		bool wait,
		int resultKind,
		bool showLoading,
		QWidget *parent);

private:
	void loginCheckTask();
	void restartCheck(int ms);
	void userInfoArrived(
		bool login,
		const QString &token,
		const QByteArray &body);
	void resetUserInfo();

	mutable std::mutex _mutex;
	QString _token;
	UserInfo _userInfo;
	bool _isLogin = false;
	bool _userInfoPending = false;
	rpl::lifetime _lifetime;
	rpl::event_stream<int> _codeEvents;
	rpl::event_stream<int> _loginEvents;
	rpl::event_stream<std::tuple<int, int, int, int>> _saveEvents;
	std::atomic<int> _cloudTemplateTotal = 0;
	std::vector<RecentlyUsed> _recentlyUsed;
	rpl::event_stream<> _recentlyUsedChanges;
	QTimer _loginCheckTimer;

};

// The slot getInstance fills once, under its once-flag.
extern std::shared_ptr<Login> login;
extern std::once_flag dataLoginFlag;

// The reply check of every server reply: the reply's numeric "code", or
// -1 when the body is no JSON object with one. A code of 200 with a "data"
// member (null included) hands that member to onData; 20101 leaves onData
// out and ends the session about 100 ms later, on the main thread.
int parse(const QByteArray &body, DataCallback onData = nullptr);

} // namespace Data
