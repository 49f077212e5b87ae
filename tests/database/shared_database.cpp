/*
 * Hands out the handle of the one process-wide database; the first call sets gWorkingDir
 * beforehand, but only if no database is open yet.
 */
#include "shared_database.h"

#include "Database/database.h"
#include "core/settings.h"
#include "support/test_integration.h"

#include <mutex>

namespace Tests {

QString SharedWorkingDir() {
	return TempRoot() + "/work/";
}

Database::Sql::Connection &SharedDatabase() {
	static std::once_flag once;
	std::call_once(once, [] {
		if (!Database::Database::OpenCount()) {
			gWorkingDir = SharedWorkingDir();
		}
	});
	return Database::Database::instance().handle();
}

} // namespace Tests
