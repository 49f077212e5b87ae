#pragma once

namespace Data {
class Login;
} // namespace Data

namespace Tests {

class FakeAccount;

// Signs the account's e-mail address in through the real code login of
// `session` against the account script: asks for a code, logs in with it
// and waits until the user's record arrived. False when a step failed.
[[nodiscard]] bool SignInByCode(Data::Login &session, FakeAccount &account);

} // namespace Tests
