#pragma once

#include "Data/data_util.h"
#include "rpl/event_stream.h"
#include "rpl/producer.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <memory>
#include <mutex>
#include <vector>

namespace Data {

// The process-wide account session. Until the account subsystem is built
// it only holds the session token (kept in Core::Settings::token), the
// signed-in user's id and the session event stream; there is no sign-in,
// full user record or template list.
// Main thread only, like the settings it reads.
class Login final {
public:
	// The server declared the session invalid.
	static constexpr auto kSessionEnded = 7;
	// The user logged out on this computer.
	static constexpr auto kLoggedOut = 8;

	// The signed-in user's record; readers take a copy.
	struct UserInfo {
		// 0 before any record, -1 after the session ended.
		int userId = 0;
	};

	Login() = default;
	Login(const Login &other) = delete;
	Login &operator=(const Login &other) = delete;

	[[nodiscard]] static std::shared_ptr<Login> getInstance();

	// Empty while nobody is signed in or before the application exists;
	// sent as it is in "Authorization".
	[[nodiscard]] QString token() const;
	void setToken(const QString &token);

	[[nodiscard]] UserInfo userInfo() const;
	void setUserInfo(const UserInfo &info);

	[[nodiscard]] rpl::producer<int> loginEvents() const;
	void fireLoginEvent(int event);

	// Clears the token and the user record, writes the settings and
	// fires kSessionEnded.
	void endSession();

	// Forgets the signed-in user here: an empty token and user record,
	// then kLoggedOut, on which the holders of the user's data drop it.
	// Writes nothing: the caller writes the settings when it needs to.
	void userLogout();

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

private:
	UserInfo _userInfo;
	rpl::event_stream<int> _loginEvents;
	std::vector<RecentlyUsed> _recentlyUsed;
	rpl::event_stream<> _recentlyUsedChanges;

};

// The slot getInstance fills once, under its once-flag.
extern std::shared_ptr<Login> login;
extern std::once_flag dataLoginFlag;

// The reply check of the account requests: DataUtil::parseJson (onData
// and the end of an expired session), returning the reply's numeric
// "code", or -1 when the body is no JSON object with one.
int parse(const QByteArray &body, DataCallback onData = nullptr);

} // namespace Data
