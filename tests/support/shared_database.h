#pragma once

#include <QtCore/QString>

namespace Database::Sql {
class Connection;
} // namespace Database::Sql

namespace Tests {

// The working folder under which this test run opens the process's one
// local database.
[[nodiscard]] QString SharedWorkingDir();

// The process's local database, opened under SharedWorkingDir() by the
// first caller.
[[nodiscard]] Database::Sql::Connection &SharedDatabase();

} // namespace Tests
