#include "support/shared_database.h"

#include "Database/database.h"
#include "core/settings.h"
#include "support/test_integration.h"

#include <mutex>
#include <thread>

namespace Tests {

QString SharedWorkingDir() {
	return TempRoot() + "/work/";
}

Database::Sql::Connection &SharedDatabase() {
	static std::once_flag once;
	std::call_once(once, [] {
		if (Database::Database::OpenCount()) {
			return;
		}
		// Opened off the main thread, as the program does, and without
		// moving the working folder of the test that asked first.
		const auto previous = gWorkingDir;
		gWorkingDir = SharedWorkingDir();
		std::thread([] { (void)Database::Database::instance(); }).join();
		gWorkingDir = previous;
	});
	return Database::Database::instance().handle();
}

} // namespace Tests
