#pragma once

#include "support/fake_http_server.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <deque>
#include <map>
#include <set>
#include <vector>

namespace Tests {

// The account side of the maker's server, played on one FakeHttpServer:
// verification codes that only the test learns, code logins that answer
// with the enciphered record and a fresh token, the user record for the
// tokens it issued, and the account deletion. The login and code routes
// fail the running test when a request carries "Authorization".
class FakeAccount final {
public:
	static constexpr char kLoginPhone[] = "/login/login/phone";
	static constexpr char kLoginEmail[] = "/login/login/email";
	static constexpr char kUserInfo[] = "/login/login/user/info";
	static constexpr char kSendCodePhone[] = "/login/sendCodePhoneCheck";
	static constexpr char kSendCodeEmail[] = "/login/sendCodeEmail";
	static constexpr char kLogoff[] = "/logoff/off";
	static constexpr char kQrCreate[] = "/qrcode/v1/create";
	static constexpr char kQrConnect[] = "/qrcode/v1/connect";
	static constexpr char kQrDisconnect[] = "/qrcode/v1/disconnect";
	// The user's avatar picture, served by the same server.
	static constexpr char kAvatar[] = "/avatar/4711.png";

	// Tokens and codes begin with these, so tests can look for them where
	// they must not be.
	static constexpr char kTokenMark[] = "fake-session-";
	static constexpr char kCodeMark[] = "C0DE";

	// The server's refusal of a wrong or used code, and of a token it
	// does not know (an ended session).
	static constexpr auto kWrongCode = 40203;
	static constexpr auto kUnknownToken = 20101;

	struct User {
		int userId = 4711;
		QString nickname = "Ada";
		// The constructor points it at kAvatar on the server.
		QString avatar;
		QString phone = "15500000001";
		QString email = "ada@tavrio.test";
	};

	// Routes the account paths on `server`, the QR code paths and the
	// probe of `basePath` (the base address of useAsBaseUrl()).
	explicit FakeAccount(
		FakeHttpServer &server,
		const QString &basePath = QStringLiteral("/api"));
	// The routes outlive it on the server: they answer 503 from then on,
	// for the requests still on their way while the program shuts down.
	~FakeAccount();

	// The user whose record logins and record requests give.
	void setUser(User user) {
		_user = std::move(user);
	}
	[[nodiscard]] const User &user() const {
		return _user;
	}

	// The code the last code request issued for the account; empty when
	// none is open.
	[[nodiscard]] QString codeFor(const QString &account) const;
	// The code of every request so far, used or not.
	[[nodiscard]] const std::vector<QString> &codes() const {
		return _codes;
	}

	// Tokens issued by logins, oldest first; an accepted one is taken by
	// the record and deletion routes until the account is deleted.
	[[nodiscard]] const std::vector<QString> &tokens() const {
		return _tokens;
	}
	// What its logins answered: the Base64 "data" and the deciphered text.
	[[nodiscard]] const std::vector<QByteArray> &loginData() const {
		return _loginData;
	}
	[[nodiscard]] const std::vector<QByteArray> &loginRecords() const {
		return _loginRecords;
	}
	// Takes a token as one issued earlier (a saved token of a past run).
	void acceptToken(const QString &token);

	// While set, every account request has its connection reset.
	void setUnreachable(bool unreachable) {
		_unreachable = unreachable;
	}
	// The code that a record or deletion request with a token it does
	// not know gets (kUnknownToken unless set).
	void refuseUnknownTokensWith(int code) {
		_unknownTokenCode = code;
	}

	// The next answers of a route, in order, instead of its own (after
	// the route's checks); a login answer is sent whatever the code.
	void answerNextLogin(FakeResponse response);
	void answerNextRecord(FakeResponse response);
	void answerNextCode(FakeResponse response);
	void answerNextLogoff(FakeResponse response);
	// QR code replies; a delay applies to the created codes as well.
	void answerNextQrCode(FakeResponse response);
	void setQrDelay(int ms) {
		_qrDelayMs = ms;
	}
	// Delays the answers of the login and probe routes.
	void setLoginDelay(int ms) {
		_loginDelayMs = ms;
	}
	void setProbeDelay(int ms) {
		_probeDelayMs = ms;
	}

	// QR codes issued by "/qrcode/v1/create", oldest first: each holds
	// "+", "/", "=", a blank and a non-ASCII letter.
	[[nodiscard]] const std::vector<QString> &qrCodes() const {
		return _qrCodes;
	}
	// A status message of the scan stream.
	[[nodiscard]] static QByteArray ScanMessage(
		const QByteArray &status,
		const QString &info = QString());
	// Pushes COMPLETE with a fresh accepted token to the open scan
	// streams; returns the token.
	QString completeScan(int *reached = nullptr);

	// The login reply's "data" enciphered as the server does, from the
	// deciphered object.
	[[nodiscard]] static FakeResponse LoginReply(const json11::Json &record);
	// A login reply whose "data" is this text as it is.
	[[nodiscard]] static FakeResponse LoginData(const QByteArray &data);

	// The record the server keeps of the user.
	[[nodiscard]] json11::Json::object record() const;

private:
	[[nodiscard]] FakeResponse login(const FakeRequest &request);
	[[nodiscard]] FakeResponse sendCode(
		const FakeRequest &request,
		const char *accountKey);
	[[nodiscard]] FakeResponse userInfo(const FakeRequest &request);
	[[nodiscard]] FakeResponse logoff(const FakeRequest &request);
	[[nodiscard]] static bool NextAnswer(
		std::deque<FakeResponse> &answers,
		FakeResponse &result);

	FakeHttpServer &_server;
	std::vector<QString> _paths;
	User _user;
	std::map<QString, QString> _openCodes; // account -> code
	std::vector<QString> _codes;
	std::vector<QString> _tokens;
	std::vector<QByteArray> _loginData;
	std::vector<QByteArray> _loginRecords;
	std::set<QString> _accepted;
	std::deque<FakeResponse> _loginAnswers;
	std::deque<FakeResponse> _recordAnswers;
	std::deque<FakeResponse> _codeAnswers;
	std::deque<FakeResponse> _logoffAnswers;
	std::deque<FakeResponse> _qrAnswers;
	std::vector<QString> _qrCodes;
	int _qrDelayMs = 0;
	int _loginDelayMs = 0;
	int _probeDelayMs = 0;
	bool _unreachable = false;
	int _unknownTokenCode = kUnknownToken;

};

} // namespace Tests
