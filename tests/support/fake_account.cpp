/*
 * Answers account requests from in-memory state. The constructor installs handlers on the given
 * server that call back into this object, and the destructor replaces them, so the server has to
 * outlive the account. A code request opens a code, a login spends it for a token, and the record
 * and deletion routes take only tokens found in the accepted set. Queued answers step in ahead of
 * a route's own reply and leave the codes and tokens as they were.
 */
#include "support/fake_account.h"

#include "support/test_files.h"

#include <QtCore/QRandomGenerator>

#include <algorithm>

#include <gtest/gtest.h>

namespace Tests {
namespace {

// Draws from 32 characters, leaving out I, O, 0 and 1, which are easily misread. The size less one
// drops the terminating zero, so the index runs from 0 to 31.
[[nodiscard]] QString RandomText(int length) {
	static constexpr char kAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
	auto result = QString();
	for (auto i = 0; i != length; ++i) {
		const auto index = QRandomGenerator::global()->bounded(
			int(sizeof(kAlphabet) - 1));
		result += QChar(kAlphabet[index]);
	}
	return result;
}

[[nodiscard]] QString Text(const json11::Json &value) {
	return QString::fromStdString(value.string_value());
}

// Records a failure without stopping, so the request still gets its answer and the test runs on.
void ExpectNoAuthorization(const FakeRequest &request) {
	if (request.hasHeader("Authorization")) {
		ADD_FAILURE() << "\"Authorization\" sent to "
			<< request.path.toStdString();
	}
}

} // namespace

FakeAccount::FakeAccount(FakeHttpServer &server, const QString &basePath)
: _server(server) {
	// The home page fetches the avatar of a signed-in user: from this
	// machine, never from the record's own host.
	_user.avatar = _server.url(kAvatar);
	_server.route(kAvatar, FakeResponse::Ok(Png(QSize(48, 48), Qt::darkCyan)));
	for (const auto path : { kLoginPhone, kLoginEmail }) {
		_server.route(path, [=](const FakeRequest &request) {
			if (_unreachable) {
				return FakeResponse::Drop();
			}
			auto result = login(request);
			// The longer delay wins: a queued answer of 50 ms with a login delay of 200 ms goes
			// out after 200 ms.
			result.delayMs = std::max(result.delayMs, _loginDelayMs);
			return result;
		});
	}
	_server.route(basePath.isEmpty() ? QString("/") : basePath, [=](
			const FakeRequest &) {
		auto result = FakeResponse::Ok("ok");
		result.delayMs = _probeDelayMs;
		return result;
	});
	_server.route(kQrCreate, [=](const FakeRequest &request) {
		ExpectNoAuthorization(request);
		auto result = FakeResponse();
		// A queued answer adds nothing to _qrCodes, yet the delay below still applies to it.
		if (!NextAnswer(_qrAnswers, result)) {
			const auto code = QString::fromUtf8("QR+/= é-")
				+ RandomText(12);
			_qrCodes.push_back(code);
			result = FakeResponse::EncipheredReply(json11::Json::object{
				{ "qrcode", code.toStdString() },
			});
		}
		result.delayMs = std::max(result.delayMs, _qrDelayMs);
		return result;
	});
	// This answer stays open without a body; completeScan() writes its message into it later.
	_server.route(kQrConnect, FakeResponse::Stream());
	_server.route(kQrDisconnect, FakeResponse::Reply(true));
	_server.route(kSendCodePhone, [=](const FakeRequest &request) {
		return _unreachable
			? FakeResponse::Drop()
			: sendCode(request, "phoneNumber");
	});
	_server.route(kSendCodeEmail, [=](const FakeRequest &request) {
		return _unreachable
			? FakeResponse::Drop()
			: sendCode(request, "emailAddress");
	});
	_server.route(kUserInfo, [=](const FakeRequest &request) {
		return _unreachable ? FakeResponse::Drop() : userInfo(request);
	});
	_server.route(kLogoff, [=](const FakeRequest &request) {
		return _unreachable ? FakeResponse::Drop() : logoff(request);
	});
	// The routes whose handlers use this object. The avatar, connect and disconnect routes hold
	// fixed responses and need no replacing.
	_paths = {
		kLoginPhone, kLoginEmail, kSendCodePhone, kSendCodeEmail,
		kUserInfo, kLogoff, kQrCreate,
	};
	_paths.push_back(basePath.isEmpty() ? QString("/") : basePath);
}

FakeAccount::~FakeAccount() {
	for (const auto &path : _paths) {
		// Code() keeps the HTTP status at 200 and puts 503 into the JSON body.
		_server.route(path, FakeResponse::Code(503));
	}
}

QString FakeAccount::codeFor(const QString &account) const {
	const auto i = _openCodes.find(account);
	return (i != end(_openCodes)) ? i->second : QString();
}

void FakeAccount::acceptToken(const QString &token) {
	_accepted.insert(token);
}

void FakeAccount::answerNextLogin(FakeResponse response) {
	_loginAnswers.push_back(std::move(response));
}

void FakeAccount::answerNextRecord(FakeResponse response) {
	_recordAnswers.push_back(std::move(response));
}

void FakeAccount::answerNextCode(FakeResponse response) {
	_codeAnswers.push_back(std::move(response));
}

void FakeAccount::answerNextLogoff(FakeResponse response) {
	_logoffAnswers.push_back(std::move(response));
}

void FakeAccount::answerNextQrCode(FakeResponse response) {
	_qrAnswers.push_back(std::move(response));
}

QByteArray FakeAccount::ScanMessage(
		const QByteArray &status,
		const QString &info) {
	auto message = json11::Json::object{ { "status", status.toStdString() } };
	// Only a null string leaves "info" out; an empty one is sent as an empty value.
	if (!info.isNull()) {
		message["info"] = info.toStdString();
	}
	// The blank line ends one event of the stream.
	return "data:" + QByteArray::fromStdString(json11::Json(message).dump())
		+ "\n\n";
}

QString FakeAccount::completeScan(int *reached) {
	const auto token = kTokenMark + RandomText(24);
	_tokens.push_back(token);
	// Accepted before the push, so a record request made in reaction to the message finds the
	// token known.
	_accepted.insert(token);
	// The count is 0 when no stream is open; the token is issued and accepted even then.
	const auto count = _server.push(kQrConnect, ScanMessage("COMPLETE", token));
	if (reached) {
		*reached = count;
	}
	return token;
}

FakeResponse FakeAccount::LoginReply(const json11::Json &record) {
	return FakeResponse::EncipheredReply(record);
}

FakeResponse FakeAccount::LoginData(const QByteArray &data) {
	return FakeResponse::Reply(data.toStdString());
}

json11::Json::object FakeAccount::record() const {
	return {
		{ "userId", _user.userId },
		{ "nickname", _user.nickname.toStdString() },
		{ "avatar", _user.avatar.toStdString() },
		{ "phone", _user.phone.toStdString() },
		{ "email", _user.email.toStdString() },
	};
}

// Takes the oldest queued answer. With an empty queue it returns false and leaves `result`
// untouched, and the caller goes on to its own reply.
bool FakeAccount::NextAnswer(
		std::deque<FakeResponse> &answers,
		FakeResponse &result) {
	if (answers.empty()) {
		return false;
	}
	result = std::move(answers.front());
	answers.pop_front();
	return true;
}

FakeResponse FakeAccount::sendCode(
		const FakeRequest &request,
		const char *accountKey) {
	ExpectNoAuthorization(request);
	auto result = FakeResponse();
	// A queued answer opens no code, so codeFor() still gives the previous one.
	if (NextAnswer(_codeAnswers, result)) {
		return result;
	}
	const auto account = Text(request.json()[accountKey]);
	if (account.isEmpty()) {
		return FakeResponse::Code(400);
	}
	const auto code = kCodeMark + RandomText(6);
	// A second request for the same account replaces the open code, and the first stops working;
	// _codes keeps both.
	_openCodes[account] = code;
	_codes.push_back(code);
	return FakeResponse::Reply(json11::Json());
}

FakeResponse FakeAccount::login(const FakeRequest &request) {
	ExpectNoAuthorization(request);
	auto result = FakeResponse();
	if (NextAnswer(_loginAnswers, result)) {
		return result;
	}
	const auto body = request.json();
	const auto account = Text(body["username"]);
	const auto code = Text(body["credentials"]);
	const auto open = _openCodes.find(account);
	// One refusal covers an empty code, an account without an open code and a code that differs.
	// The open code survives a wrong try.
	if (code.isEmpty() || open == end(_openCodes) || open->second != code) {
		return FakeResponse::Code(kWrongCode);
	}
	// Erasing makes the code good for one login.
	_openCodes.erase(open);
	const auto token = kTokenMark + RandomText(24);
	_tokens.push_back(token);
	_accepted.insert(token);
	// This object has no phone or email; those come with record(), which the user info route
	// sends.
	const auto record = json11::Json(json11::Json::object{
		{ "userInfo", json11::Json::object{
			{ "userId", _user.userId },
			{ "nickname", _user.nickname.toStdString() },
			{ "avatar", _user.avatar.toStdString() },
		} },
		{ "token", token.toStdString() },
	});
	// Both lists are filled before the reply is built from them, so a test compares against the
	// very bytes sent.
	_loginRecords.push_back(QByteArray::fromStdString(record.dump()));
	_loginData.push_back(FakeHttpServer::Encipher(_loginRecords.back()));
	return LoginData(_loginData.back());
}

FakeResponse FakeAccount::userInfo(const FakeRequest &request) {
	const auto token = QString::fromUtf8(request.header("Authorization"));
	// The whole header value is the token, with no scheme word in front. The check comes before
	// the queue, so a refused request uses up no queued answer.
	if (!_accepted.count(token)) {
		return FakeResponse::Code(_unknownTokenCode);
	}
	auto result = FakeResponse();
	if (NextAnswer(_recordAnswers, result)) {
		return result;
	}
	return FakeResponse::Reply(record());
}

FakeResponse FakeAccount::logoff(const FakeRequest &request) {
	const auto token = QString::fromUtf8(request.header("Authorization"));
	if (!_accepted.count(token)) {
		return FakeResponse::Code(_unknownTokenCode);
	}
	auto result = FakeResponse();
	if (NextAnswer(_logoffAnswers, result)) {
		return result;
	}
	// Ends every accepted session, not just the one that asked. A queued answer returns above and
	// leaves them all valid.
	_accepted.clear();
	return FakeResponse::Reply(true);
}

} // namespace Tests
