/*
 * Runs each sign-in step only after the one before it has succeeded, with `account` supplying the
 * address, the code and the expected user id.
 */
#include "support/account_sign_in.h"

#include "Data/data_login.h"
#include "rpl/lifetime.h"
#include "rpl/with_next.h"
#include "support/fake_account.h"
#include "support/fake_http_server.h"

#include <QtCore/QString>

namespace Tests {

bool SignInByCode(Data::Login &session, FakeAccount &account) {
	const auto email = account.user().email;
	auto sent = false;
	auto lifetime = rpl::lifetime();
	// Subscribed before the request, so an event fired during the call still counts. The latest
	// event decides the flag.
	session.codeEvents() | rpl::with_next([&](int event) {
		sent = (event == Data::Login::kCodeSent);
	}, lifetime);
	session.getVerificationCode(
		Data::Login::LoginType::Email,
		email,
		QString(),
		QString());
	if (!SpinUntil([&] { return sent; })) {
		return false;
	}
	const auto code = session.userLogin(
		Data::Login::LoginType::Email,
		email,
		account.codeFor(email));
	// A 200 alone is not enough: the user id must match too.
	return (code == 200) && SpinUntil([&] {
		return session.userInfo().userId == account.user().userId;
	});
}

} // namespace Tests
