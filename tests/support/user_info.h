#pragma once

#include "Data/data_login.h"

namespace Tests {

// A signed-in user known by the id alone.
[[nodiscard]] inline Data::Login::UserInfo UserWithId(int id) {
	auto result = Data::Login::UserInfo();
	result.userId = id;
	return result;
}

} // namespace Tests
